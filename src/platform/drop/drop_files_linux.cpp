// Which dropped files the list takes on Linux: the common extensions, desktop entries, and
// executable programs and scripts; a desktop entry's own name.
#include <filesystem>
#include <memory>
#include <system_error>

#include "model/launchable_files.h"
#include "platform/base/desktop_entry_linux.h"
#include "platform/base/gio_linux.h"
#include "platform/base/paths.h"
#include "platform/drop/drop_files.h"
#include "platform/open/program_kind_linux.h"

namespace tessarin::platform {

namespace {

bool is_desktop_entry_name(const std::string& path) {
  return file_ending(path) == FileEnding::desktop_entry;
}

}  // namespace

bool is_supported_drop_file(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path_from_utf8(path), error)) return false;
  if (dropped_by_name(path) || is_desktop_entry_name(path)) return true;
  return program_kind(path) != ProgramKind::none;
}

std::optional<std::string> own_display_name(const std::string& path) {
  if (!is_desktop_entry_name(path)) return std::nullopt;
  // Without GLib the entry is named after its file, as any other drop.
  const gio::Functions* g = gio::library().functions;
  if (g == nullptr) return std::nullopt;
  const gio::KeyFilePtr keys(g->key_file_new());
  if (!g->key_file_load_from_file(keys.get(), path.c_str(), G_KEY_FILE_NONE, nullptr)) {
    return std::nullopt;
  }
  return desktop_entry_name(*g, keys.get());
}

std::string native_program_patterns() {
  return "*.desktop *.sh";
}

}  // namespace tessarin::platform
