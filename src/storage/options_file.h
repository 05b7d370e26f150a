// The options file: the hotkey and the window's behaviour around it, in a file of its own beside
// the list (launcher_options.json), read strictly and written whole.
#pragma once

#include <filesystem>

#include "model/hotkey_chord.h"
#include "model/pinyin_spellings.h"
#include "platform/files/safe_file.h"

namespace tessarin {

inline constexpr const char* kOptionsFileName = "launcher_options.json";

// Starting at log-in is not kept here: it is the log-in entry itself.
struct LauncherOptions {
  HotkeyChord hotkey = default_hotkey();  // empty: no hotkey
  bool hide_after_open = true;            // a summoned window goes back after opening an item
  bool close_to_tray = false;             // closing the window hides it where a tray exists
  FindOptions find{};                     // how typing finds Chinese names: fuzzy, double pinyin

  bool operator==(const LauncherOptions&) const = default;
};

// Never fails: a missing or damaged file gives the defaults, and a key that is missing or holds a
// value of the wrong kind gives that option's default (the others are kept); so does a
// double-pinyin scheme of another name.
// A file of more than kSmallFileLimit bytes is not read; too_large, when given, says so.
LauncherOptions load_options(const std::filesystem::path& file, bool* too_large = nullptr);

// Rewrites the options file whole through the safe save.
platform::Status write_options(const std::filesystem::path& file, const LauncherOptions& options);

}  // namespace tessarin
