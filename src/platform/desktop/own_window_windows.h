// A hidden top-level window of this program in the Tk thread, for what the system reports to a
// window rather than to Tk: the global hotkey's presses and the tray icon's clicks (Windows only).
#pragma once

#include <windows.h>

#include <deque>
#include <functional>

#include "tk/interp.h"
#include "tk/timer.h"

namespace tessarin::platform {

// Made in the interpreter's thread: Tk's event loop dispatches every message of its thread, so
// the window's messages reach on_message while the event loop runs. The window is top-level
// (not message-only) so that broadcasts such as TaskbarCreated reach it too, and it is never
// shown.
class OwnWindow {
 public:
  // Answers one message; false leaves it to the system's default handling.
  using MessageHandler = std::function<bool(UINT message, WPARAM wparam, LPARAM lparam)>;

  // Throws std::system_error when the system refuses the window.
  OwnWindow(tk::Interp& interp, MessageHandler on_message);
  ~OwnWindow();
  OwnWindow(const OwnWindow&) = delete;
  OwnWindow& operator=(const OwnWindow&) = delete;

  HWND handle() const { return window_; }

  // Runs action from the event loop once the current message is answered, so that what it does
  // (a script, a dialog, an `update`) never runs inside the system's call of the window. An
  // exception it throws becomes a background error of the interpreter. Calls still waiting when
  // the window goes are dropped.
  void run_later(std::function<void()> action);

 private:
  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void run_waiting();

  tk::Interp& interp_;
  MessageHandler on_message_;
  std::deque<std::function<void()>> waiting_;
  tk::Timer timer_;
  HWND window_ = nullptr;
};

}  // namespace tessarin::platform
