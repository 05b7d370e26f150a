// File drops on Windows: the top-level window of the drop target accepts files
// (DragAcceptFiles), also from Explorer when the program runs elevated, and a window subclass
// hands each WM_DROPFILES's paths to the handler.
#include <windows.h>
// windows.h first: the shell and common-control headers rely on its types.
#include <commctrl.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/wide_text_windows.h"
#include "platform/drop/drop_source_windows_for_tests.h"

namespace tessarin::platform {

namespace {

constexpr UINT_PTR kSubclassId = 0x7E55;

// The paths of one drop in UTF-8, in order. Each path's length is asked first, so a long path
// (beyond MAX_PATH) arrives whole.
std::vector<std::string> dropped_paths(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  paths.reserve(count);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    if (length == 0) continue;
    std::wstring path(length + 1, L'\0');
    const UINT copied = DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(copied);
    if (!path.empty()) paths.push_back(to_utf8(path));
  }
  return paths;
}

class WindowsDropSource : public DropSource {
 public:
  ~WindowsDropSource() override {
    if (window_ != nullptr && IsWindow(window_)) {
      DragAcceptFiles(window_, FALSE);
      RemoveWindowSubclass(window_, &WindowsDropSource::window_proc, kSubclassId);
    }
  }

  // Every drop onto the widget's top-level window goes to the handler (the list is the window's
  // only drop target, so a drop a little beside it is meant for it too).
  bool accept_drops(const std::string& widget, DropHandler handler, DropHover /*hover*/) override {
    if (window_ != nullptr) return false;  // one target per source
    HWND window = nullptr;
    try {
      const std::string top = interp_.call({"winfo", "toplevel", widget}).str();
      // The top level's own window: Tk keeps it for the window's life (its frame can be made
      // anew) and it holds every widget, so drops on any of them reach it.
      const std::string id = interp_.call({"winfo", "id", top}).str();
      window = reinterpret_cast<HWND>(std::strtoull(id.c_str(), nullptr, 0));
    } catch (const tk::TclError&) {
      return false;
    }
    if (window == nullptr || !IsWindow(window)) return false;
    handler_ = std::move(handler);
    if (!SetWindowSubclass(window, &WindowsDropSource::window_proc, kSubclassId,
                           reinterpret_cast<DWORD_PTR>(this))) {
      handler_ = nullptr;
      return false;
    }
    DragAcceptFiles(window, TRUE);
    // A failure here only matters when the program runs elevated; drops then stay away as before.
    if (filter_) {
      for (const UINT message : kDropMessages) filter_(window, message);
    }
    window_ = window;
    return true;
  }

  WindowsDropSource(tk::Interp& interp, MessageFilter filter)
      : interp_(interp), filter_(std::move(filter)) {}

 private:
  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR /*id*/, DWORD_PTR data) {
    auto* self = reinterpret_cast<WindowsDropSource*>(data);
    if (message == WM_DROPFILES) {
      auto drop = reinterpret_cast<HDROP>(wparam);
      std::vector<std::string> paths = dropped_paths(drop);
      // The drop is finished before the handler runs: the source waits for nothing of ours.
      DragFinish(drop);
      if (!paths.empty() && self->handler_) self->handler_(std::move(paths));
      return 0;
    }
    if (message == WM_NCDESTROY) {
      RemoveWindowSubclass(window, &WindowsDropSource::window_proc, kSubclassId);
      self->window_ = nullptr;
    }
    return DefSubclassProc(window, message, wparam, lparam);
  }

  tk::Interp& interp_;
  MessageFilter filter_;
  HWND window_ = nullptr;
  DropHandler handler_;
};

}  // namespace

std::unique_ptr<DropSource> make_drop_source(tk::Interp& interp, MessageFilter filter) {
  return std::make_unique<WindowsDropSource>(interp, std::move(filter));
}

std::unique_ptr<DropSource> make_drop_source(tk::Interp& interp) {
  return make_drop_source(interp, system_message_filter());
}

}  // namespace tessarin::platform
