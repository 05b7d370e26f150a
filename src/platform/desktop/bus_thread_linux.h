// The session bus's own thread, on which this program's D-Bus objects and subscriptions are
// served, and the way back from it to the window's thread.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>

#include "tk/interp.h"
#include "tk/off_thread_calls.h"

namespace tessarin::platform {

// Runs fn on the bus thread: a thread of its own whose GLib main context is its thread-default
// one, so that what fn subscribes to or registers on a connection is delivered there. Starts the
// thread on first use (loading GIO); it runs to the end of the process. False, and fn not run,
// where GIO or one of its functions is missing.
bool run_on_bus_thread(std::function<void()> fn);

// Whether the session has a bus to connect to (its address in the environment, or the usual
// socket in the runtime folder); asks nothing of the bus.
bool session_bus_known();

// The session bus's connection (the process's shared one), or null where there is no bus.
// Unowned: it lives to the end of the process. The first call connects, which may wait on the
// bus for seconds: best made on the bus thread.
GDBusConnection* session_bus();

// Work handed from any thread to the window's thread, where it runs from the event loop. A call
// of the window's OffThreadCalls waits for the first piece; what is handed over after this is
// gone is dropped.
class ToWindowThread {
 public:
  explicit ToWindowThread(tk::Interp& interp);
  ~ToWindowThread();
  ToWindowThread(const ToWindowThread&) = delete;
  ToWindowThread& operator=(const ToWindowThread&) = delete;

  // A function that any thread may call, as often as it likes, also after this is gone.
  std::function<void(std::function<void()>)> sender() const;

 private:
  struct Queue;
  void wait_for_work();

  std::shared_ptr<Queue> queue_;
  tk::OffThreadCalls calls_;
};

}  // namespace tessarin::platform
