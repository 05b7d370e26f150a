// Calls that may wait on other programs, run on threads of their own, each answered later on the
// interpreter's thread from its event loop.
#pragma once

#include <functional>
#include <memory>

#include "tk/interp.h"

namespace tessarin::tk {

// Made on the interpreter's thread; every answer runs there, from interp's event loop.
class OffThreadCalls {
 public:
  explicit OffThreadCalls(Interp& interp);
  // Answers not given yet are dropped. Calls still running are not waited for: each finishes on
  // its own thread, so whatever a call uses must outlive it.
  ~OffThreadCalls();
  OffThreadCalls(const OffThreadCalls&) = delete;
  OffThreadCalls& operator=(const OffThreadCalls&) = delete;

  // Runs call on a new thread; once it has returned, the event loop runs answer on this thread.
  // An exception thrown by answer becomes a background error of interp, never a crash; one
  // thrown by call is dropped with its answer.
  void run(std::function<void()> call, std::function<void()> answer);

  // Waits until no call is running any more (their answers may still wait in the event queue).
  void wait_for_calls();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace tessarin::tk
