#pragma once

#include <filesystem>
#include <optional>

#include "storage/safe_file.h"

namespace tessarin {

// The settings map: its one key, "single_click_launch".
struct Settings {
  bool single_click_launch = true;
};

// Never fails: a missing, unusable or non-object file gives single-click mode on.
Settings load_settings(const std::filesystem::path& file);

// Rewrites the settings file whole; the caller may ignore the failure.
std::optional<WriteFailure> write_settings(const std::filesystem::path& file,
                                           const Settings& settings,
                                           const WriteFaults& faults = {});

}  // namespace tessarin
