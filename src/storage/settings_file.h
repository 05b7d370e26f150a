// The settings file: one preference, read leniently and written exactly.
#pragma once

#include <filesystem>
#include <string>

#include "platform/files/safe_file.h"

namespace tessarin {

// The settings map: its one key, "single_click_launch".
struct Settings {
  bool single_click_launch = true;
};

// Never fails: a missing, unusable or non-object file gives single-click mode on. A file of more
// than kSmallFileLimit bytes is not read; too_large, when given, says so.
Settings load_settings(const std::filesystem::path& file, bool* too_large = nullptr);

// Rewrites the settings file whole; the caller may ignore the failure.
platform::Status write_settings(const std::filesystem::path& file, const Settings& settings,
                                const platform::WriteFaults& faults = {});

// As write_settings, but writes nothing when the file holds those very bytes already (what a
// start does: a read-only folder then costs nothing, and sync clients see no change).
platform::Status write_settings_unless_same(const std::filesystem::path& file,
                                            const Settings& settings);

// The settings file's exact bytes (35 bytes when on, 36 when off).
std::string format_settings_file(bool single_click_launch);

}  // namespace tessarin
