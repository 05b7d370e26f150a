// The 设置 dialog: the hotkey (recorded by pressing it), hiding after an open, starting at log-in,
// where a tray exists closing to the tray, and how typing finds Chinese names.
#pragma once

#include <optional>
#include <string>

#include "model/hotkey_chord.h"
#include "model/pinyin_spellings.h"
#include "tk/interp.h"

namespace tessarin {

struct SettingsChoice {
  HotkeyChord hotkey;
  bool hide_after_open = true;
  bool start_at_login = false;
  bool close_to_tray = false;
  FindOptions find{};
};

struct SettingsOffers {
  bool hotkey = true;          // false: the desktop allows no global key (Wayland); advice instead
  std::string summon_command;  // the advice's command, which starts this very list
  bool tray = false;           // the close-to-tray choice, where a tray exists
  // The current hotkey could not be taken (another program holds it): shown as not available.
  bool unavailable_hotkey = false;
};

// Shows the dialog modal over the main window, starting from current, and runs the event loop
// until it closes; the choice on 确定, nothing on 取消 or when it is closed otherwise.
std::optional<SettingsChoice> ask_settings(tk::Interp& interp, const SettingsChoice& current,
                                           const SettingsOffers& offers);

}  // namespace tessarin
