// The tray icon on Windows: Shell_NotifyIconW with the program's icon, whose clicks come as a
// message of our choosing to a hidden window of our own in the Tk thread. A left click shows or
// hides the window, a right click opens the menu; the icon is added again whenever the taskbar
// starts anew (Explorer restarted, or started after this program at log-in). The first icon is
// added from a thread of its own: the call waits for the taskbar's answer, which the window's
// thread has no need to wait for.
#include <windows.h>
// windows.h first: the shell header relies on its types.
#include <shellapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/base/message_filter_windows.h"
#include "platform/base/wide_text_windows.h"
#include "platform/desktop/own_window_windows.h"
#include "platform/desktop/tray.h"
#include "platform/desktop/tray_windows_for_tests.h"

namespace tessarin::platform {
namespace {

enum MenuCommand : UINT { kShowWindow = 1, kOpenSettings, kQuit };

// The program's icon at the size of the notification area: the icon resource that Tk's windows
// use too (named "tk"); null in a program without it. The caller destroys it.
HICON load_program_icon() {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"tk", IMAGE_ICON,
                                       GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                       LR_DEFAULTCOLOR));
}

class WindowsTray final : public Tray {
 public:
  WindowsTray(tk::Interp& interp, TrayActions actions)
      : actions_(std::move(actions)),
        taskbar_created_(RegisterWindowMessageW(L"TaskbarCreated")),
        quit_asked_(RegisterWindowMessageW(kQuitMessageName)),
        icon_(load_program_icon()),
        window_(interp, [this](UINT message, WPARAM, LPARAM lparam) {
          return on_message(message, lparam);
        }) {
    // A program run as administrator hears the taskbar's restart only when it lets it through.
    if (const MessageFilter allow = system_message_filter(); allow && taskbar_created_ != 0) {
      allow(window_.handle(), taskbar_created_);
    }
    std::wstring wide;
    to_wide(actions_.labels.tooltip, wide);
    tooltip_ = wide;
    // Where no taskbar runs yet the icon comes once it announces itself (TaskbarCreated). The
    // thread reads only what is fixed by now (the window, the icon, the tooltip).
    try {
      first_add_ = std::thread([this] { add_icon(); });
    } catch (const std::system_error&) {
      add_icon();  // no thread to be had: the window's thread waits instead
    }
  }

  ~WindowsTray() override {
    // An icon still being added would stay behind after the delete.
    if (first_add_.joinable()) first_add_.join();
    NOTIFYICONDATAW data = icon_data();
    Shell_NotifyIconW(NIM_DELETE, &data);
    if (icon_ != nullptr) DestroyIcon(icon_);
  }

  // The taskbar is Windows' own: a window hidden to it is never lost.
  bool seen_tray() const override { return true; }

 private:
  NOTIFYICONDATAW icon_data() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_.handle();
    data.uID = kTrayIconId;
    return data;
  }

  void add_icon() const {
    NOTIFYICONDATAW data = icon_data();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    // The system's shared application icon (IDI_APPLICATION) where the program has none.
    data.hIcon = icon_ != nullptr ? icon_ : LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
    // The tooltip is cut to the field's size, always ending in NUL.
    const std::size_t length = std::min(tooltip_.size(), std::size(data.szTip) - 1);
    std::copy_n(tooltip_.begin(), length, data.szTip);
    data.szTip[length] = L'\0';
    Shell_NotifyIconW(NIM_ADD, &data);
  }

  bool on_message(UINT message, LPARAM lparam) {
    if (taskbar_created_ != 0 && message == taskbar_created_) {
      // After the first add, so that the icon is not added twice at once.
      if (first_add_.joinable()) first_add_.join();
      add_icon();
      return true;
    }
    // The installer or uninstaller asks the program to end before it replaces its files.
    if (quit_asked_ != 0 && message == quit_asked_) {
      run(actions_.quit);
      return true;
    }
    if (message != kTrayCallbackMessage) return false;
    // The classic notification: lparam is the mouse message over the icon.
    switch (static_cast<UINT>(lparam)) {
      case WM_LBUTTONDBLCLK:
        // A double click is one click: the button's release after it does not toggle again.
        after_double_click_ = true;
        break;
      case WM_LBUTTONUP:
        if (!std::exchange(after_double_click_, false)) run(actions_.toggle_window);
        break;
      case WM_RBUTTONUP:
      case WM_CONTEXTMENU:
        show_menu();
        break;
      default:
        break;
    }
    return true;
  }

  // The menu at the pointer. The window is made the foreground one first and a message is
  // posted to it after, so that the menu closes when the user clicks elsewhere (as the system's
  // documentation of TrackPopupMenu asks for a notification icon's menu).
  void show_menu() {
    const HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    const auto append = [menu](UINT id, const std::string& label) {
      std::wstring wide;
      to_wide(label, wide);
      AppendMenuW(menu, MF_STRING, id, wide.c_str());
    };
    append(kShowWindow, actions_.labels.show_window);
    append(kOpenSettings, actions_.labels.open_settings);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    append(kQuit, actions_.labels.quit);
    SetMenuDefaultItem(menu, kShowWindow, FALSE);
    POINT point{};
    GetCursorPos(&point);
    SetForegroundWindow(window_.handle());
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN,
                       point.x, point.y, 0, window_.handle(), nullptr));
    PostMessageW(window_.handle(), WM_NULL, 0, 0);
    DestroyMenu(menu);
    switch (chosen) {
      case kShowWindow:
        run(actions_.show_window);
        break;
      case kOpenSettings:
        run(actions_.open_settings);
        break;
      case kQuit:
        run(actions_.quit);
        break;
      default:
        break;
    }
  }

  void run(const std::function<void()>& action) {
    if (action) window_.run_later(action);
  }

  TrayActions actions_;
  UINT taskbar_created_;
  UINT quit_asked_;
  HICON icon_;
  std::wstring tooltip_;
  bool after_double_click_ = false;
  OwnWindow window_;
  // Last: started once everything it reads is made, and joined before any of it goes.
  std::thread first_add_;
};

}  // namespace

std::unique_ptr<Tray> make_tray(tk::Interp& interp, TrayActions actions) {
  return std::make_unique<WindowsTray>(interp, std::move(actions));
}

}  // namespace tessarin::platform
