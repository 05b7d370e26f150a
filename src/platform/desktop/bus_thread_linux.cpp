// The bus thread: a GLib main loop on a context of its own, started once; and the hand-over to
// the window's thread through a call of OffThreadCalls that waits for work.
#include "platform/desktop/bus_thread_linux.h"

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/gio_linux.h"

namespace tessarin::platform {

namespace {

std::once_flag starting;
GMainContext* bus_context = nullptr;

void start_thread() {
  const gio::ServiceFunctions* s = gio::service_functions();
  if (s == nullptr) return;
  const gio::PortalFunctions& p = *gio::portal_functions();
  bus_context = p.main_context_new();
  // Runs to the end of the process: the loop is never quit.
  std::thread([s, &p] {
    p.main_context_push_thread_default(bus_context);
    s->main_loop_run(s->main_loop_new(bus_context, FALSE));
  }).detach();
}

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_function(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

bool run_on_bus_thread(std::function<void()> fn) {
  std::call_once(starting, start_thread);
  if (bus_context == nullptr) return false;
  gio::service_functions()->main_context_invoke_full(bus_context, G_PRIORITY_DEFAULT, run_once,
                                                     new std::function<void()>(std::move(fn)),
                                                     delete_function);
  return true;
}

// Whether the session has a bus to connect to: its address in the environment, or the usual
// socket in the runtime folder. Without one GIO would start a bus of its own through dbus-launch,
// which outlives the program.
bool session_bus_known() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  return runtime != nullptr && *runtime == '/' &&
         std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

GDBusConnection* session_bus() {
  static GDBusConnection* const connection = []() -> GDBusConnection* {
    if (!session_bus_known()) return nullptr;
    const gio::BusFunctions* bus = gio::bus_functions();
    if (bus == nullptr) return nullptr;
    GError* raw = nullptr;
    GDBusConnection* made = bus->bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
    const gio::ErrorPtr error(raw);
    return made;
  }();
  return connection;
}

struct ToWindowThread::Queue {
  std::mutex mutex;
  std::condition_variable ready;
  std::vector<std::function<void()>> work;
  bool open = true;
};

ToWindowThread::ToWindowThread(tk::Interp& interp)
    : queue_(std::make_shared<Queue>()), calls_(interp) {
  wait_for_work();
}

ToWindowThread::~ToWindowThread() {
  const std::lock_guard<std::mutex> lock(queue_->mutex);
  queue_->open = false;
  queue_->work.clear();
  queue_->ready.notify_all();
}

std::function<void(std::function<void()>)> ToWindowThread::sender() const {
  return [queue = queue_](std::function<void()> work) {
    const std::lock_guard<std::mutex> lock(queue->mutex);
    if (!queue->open) return;
    queue->work.push_back(std::move(work));
    queue->ready.notify_all();
  };
}

// One waiting call at a time: it returns with what was handed over, which runs here once the next
// call waits. The work may end this object: each piece first checks that it is still open.
void ToWindowThread::wait_for_work() {
  auto taken = std::make_shared<std::vector<std::function<void()>>>();
  calls_.run(
      [queue = queue_, taken] {
        std::unique_lock<std::mutex> lock(queue->mutex);
        queue->ready.wait(lock, [&] { return !queue->work.empty() || !queue->open; });
        taken->swap(queue->work);
      },
      [this, queue = queue_, taken] {
        {
          const std::lock_guard<std::mutex> lock(queue->mutex);
          if (!queue->open) return;
        }
        wait_for_work();
        for (const std::function<void()>& work : *taken) {
          {
            const std::lock_guard<std::mutex> lock(queue->mutex);
            if (!queue->open) return;
          }
          work();
        }
      });
}

}  // namespace tessarin::platform
