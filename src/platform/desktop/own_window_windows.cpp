// The hidden window of our own in the Tk thread: one window class, registered once, whose
// procedure hands each message to the OwnWindow that made the window.
#include "platform/desktop/own_window_windows.h"

#include <system_error>
#include <utility>

#include "platform/base/wide_text_windows.h"

namespace tessarin::platform {
namespace {

constexpr wchar_t kClassName[] = L"TessarinOwnWindow";

}  // namespace

OwnWindow::OwnWindow(tk::Interp& interp, MessageHandler on_message)
    : interp_(interp),
      on_message_(std::move(on_message)),
      timer_(interp, [this] { run_waiting(); }) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &OwnWindow::window_proc;
  window_class.hInstance = instance;
  window_class.lpszClassName = kClassName;
  // A second registration answers ERROR_CLASS_ALREADY_EXISTS: the class of the first serves.
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw std::system_error(windows_error(GetLastError()), "RegisterClassExW");
  }
  // A tool window is never listed on the taskbar or in Alt+Tab, should anything show it.
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"Tessarin", WS_POPUP, 0, 0, 0, 0,
                            nullptr, nullptr, instance, this);
  if (window_ == nullptr) {
    throw std::system_error(windows_error(GetLastError()), "CreateWindowExW");
  }
}

OwnWindow::~OwnWindow() {
  // The procedure must not reach this object while the window goes (WM_DESTROY and the like).
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void OwnWindow::run_later(std::function<void()> action) {
  waiting_.push_back(std::move(action));
  timer_.start(0);
}

void OwnWindow::run_waiting() {
  // Each call on its own, so that one that fails does not drop the others; one that arrives
  // meanwhile restarts the timer and runs next time.
  std::deque<std::function<void()>> calls;
  calls.swap(waiting_);
  for (const auto& call : calls) tk::Interp::run_event_handler(interp_.raw(), call);
}

LRESULT CALLBACK OwnWindow::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<OwnWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && self->on_message_ && self->on_message_(message, wparam, lparam)) {
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace tessarin::platform
