// The summon loop around the main window: the global hotkey, the tray, the options file and the
// 设置 dialog, and what a summoned window does after it has served.
#pragma once

#include <filesystem>
#include <memory>

#include "app/dialogs.h"
#include "app/summon.h"
#include "platform/desktop/global_hotkey.h"
#include "platform/desktop/tray.h"
#include "storage/options_file.h"
#include "tk/interp.h"
#include "ui/app_launcher.h"

namespace tessarin {

class SummonWindow {
 public:
  // Reads the options file beside window's list and adds 设置 to the pop-up menu and to Ctrl+, .
  // Once the event loop is first idle (or sooner, when the window's close or 设置 needs them),
  // takes the hotkey (telling the user once, from the event loop, when another program holds it)
  // and puts up the tray icon where there is a tray.
  SummonWindow(tk::Interp& interp, AppLauncher& window, Dialogs& dialogs);
  ~SummonWindow();
  SummonWindow(const SummonWindow&) = delete;
  SummonWindow& operator=(const SummonWindow&) = delete;

  // The 设置 dialog; writes the options file and the log-in entry when the user confirms.
  void open_settings();

 private:
  void handle(SummonEvent event);
  void bring_forward();
  void send_back();
  bool window_in_front();
  bool tray_shown() const;
  // Takes the chord of the options; a failure is told in a box once the event loop is idle, once
  // for each chord that fails (the 设置 dialog shows it as not available from then on).
  void take_hotkey();
  // The chord of the options was refused, at once or later by the desktop: told as above.
  void tell_refused(const platform::Status& refused);
  // Takes the hotkey and puts up the tray icon, the first time only.
  void take_system_parts();
  // Gives up the hotkey and the tray icon while the window's display is still there.
  void let_go();

  tk::Interp& interp_;
  AppLauncher& window_;
  Dialogs& dialogs_;
  std::filesystem::path options_file_;
  LauncherOptions options_;
  bool options_too_large_ = false;  // the options file was not read: it is never written
  SummonState state_;
  std::unique_ptr<platform::GlobalHotkey> hotkey_;
  HotkeyChord unavailable_hotkey_;  // the chord last refused and told so; empty: none
  std::unique_ptr<platform::Tray> tray_;
  bool parts_taken_ = false;  // the hotkey and the tray were taken, or never will be
};

}  // namespace tessarin
