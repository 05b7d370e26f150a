// Calls on threads of their own whose answers come back through Tcl's event queue: the thread
// queues an event for the interpreter's thread and wakes its notifier.
#include "tk/off_thread_calls.h"

#include <tcl.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace tessarin::tk {

struct OffThreadCalls::Shared {
  Tcl_Interp* interp;
  Tcl_ThreadId owner;
  std::mutex mutex;
  std::condition_variable calls_ended;
  bool open = true;  // false once the OffThreadCalls is gone: answers are dropped
  int running = 0;
};

namespace {

// An answer on its way to the interpreter's thread. Tcl sees only the header, and frees the
// event itself once it has been handled.
struct AnswerEvent {
  Tcl_Event header;
  const void* calls;  // the Shared of the OffThreadCalls that made it
  Tcl_Interp* interp;
  std::function<void()>* answer;
};

// Runs on the interpreter's thread, from its event loop.
int deliver(Tcl_Event* header, int /*flags*/) {
  auto* event = reinterpret_cast<AnswerEvent*>(header);
  const std::unique_ptr<std::function<void()>> answer(std::exchange(event->answer, nullptr));
  Interp::run_event_handler(event->interp, *answer);
  return 1;
}

// Takes the answers of one OffThreadCalls out of the queue, unanswered.
int drop_answer_of(Tcl_Event* header, ClientData calls) {
  if (header->proc != &deliver) return 0;
  auto* event = reinterpret_cast<AnswerEvent*>(header);
  if (event->calls != calls) return 0;
  delete std::exchange(event->answer, nullptr);
  return 1;
}

}  // namespace

OffThreadCalls::OffThreadCalls(Interp& interp) : shared_(std::make_shared<Shared>()) {
  shared_->interp = interp.raw();
  shared_->owner = Tcl_GetCurrentThread();
}

OffThreadCalls::~OffThreadCalls() {
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->open = false;
  }
  // No thread queues an answer any more: those already queued go unanswered.
  Tcl_DeleteEvents(&drop_answer_of, shared_.get());
}

void OffThreadCalls::run(std::function<void()> call, std::function<void()> answer) {
  // Made here, on the interpreter's thread, as Tcl's allocator wants for events it frees there.
  auto* event = static_cast<AnswerEvent*>(static_cast<void*>(ckalloc(sizeof(AnswerEvent))));
  event->header.proc = &deliver;
  event->header.nextPtr = nullptr;
  event->calls = shared_.get();
  event->interp = shared_->interp;
  event->answer = new std::function<void()>(std::move(answer));
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    ++shared_->running;
  }
  std::thread([shared = shared_, call = std::move(call), event]() mutable {
    bool returned = true;
    try {
      std::exchange(call, nullptr)();
    } catch (...) {
      returned = false;
    }
    const std::lock_guard<std::mutex> lock(shared->mutex);
    if (returned && shared->open) {
      Tcl_ThreadQueueEvent(shared->owner, &event->header, TCL_QUEUE_TAIL);
      Tcl_ThreadAlert(shared->owner);
    } else {
      // Nobody will take this answer: the window is gone, or the call failed unexpectedly.
      delete event->answer;
      ckfree(reinterpret_cast<char*>(event));
    }
    --shared->running;
    shared->calls_ended.notify_all();
  }).detach();
}

void OffThreadCalls::wait_for_calls() {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->calls_ended.wait(lock, [this] { return shared_->running == 0; });
}

}  // namespace tessarin::tk
