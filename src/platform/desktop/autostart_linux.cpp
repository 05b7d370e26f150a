// Starting at log-in on Linux: a desktop entry in the user's autostart folder, which desktops
// following the XDG autostart rules run at log-in.
#include "platform/desktop/autostart_linux_for_tests.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/base/xdg_folders_linux.h"
#include "platform/desktop/autostart.h"
#include "platform/files/safe_file.h"

namespace tessarin::platform {

namespace {

std::filesystem::path entry_file() {
  return autostart_entry_file(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

// Writes the entry by the safe save, so that a crash leaves the old entry or the new one, never
// half of one; the autostart folder is made first when it is missing.
Status write_entry(const std::filesystem::path& file, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return Status::from_error(error);
  return write_file_safely(file, text);
}

// The real path of the running program.
std::optional<std::string> own_executable() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path.string();
}

}  // namespace

std::filesystem::path autostart_entry_file(const char* xdg_config_home, const char* home) {
  const std::filesystem::path config = xdg_base_folder(xdg_config_home, home, ".config");
  if (config.empty()) return {};
  return config / "autostart" / "tessarin.desktop";
}

std::optional<std::string> autostart_entry_text(const std::string& executable) {
  // The path is one quoted argument: inside the quotes ", `, $ and \ take a backslash; then the
  // value's own escaping doubles every backslash, and % is written %% (field codes).
  std::string quoted = "\"";
  for (const char c : executable) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') return std::nullopt;
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string exec;
  for (const char c : quoted) {
    if (c == '\\') exec += '\\';
    if (c == '%') exec += '%';
    exec += c;
  }
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tessarin\n"
         "Name[zh_CN]=Tessarin 快捷启动\n"
         "Exec=" +
         exec +
         " --user-data\n"
         "Icon=tessarin\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool autostart_enabled() {
  const std::filesystem::path file = entry_file();
  std::error_code error;
  return !file.empty() && std::filesystem::exists(file, error);
}

Status set_autostart(bool enabled) {
  const std::filesystem::path file = entry_file();
  if (file.empty())
    return Status::failure("neither XDG_CONFIG_HOME nor HOME is set", Problem::no_home_folder);
  if (!enabled) {
    std::error_code error;
    std::filesystem::remove(file, error);
    return Status::from_error(error);
  }
  const auto executable = own_executable();
  if (!executable)
    return Status::failure("cannot find the path of this program", Problem::own_path_unknown);
  const auto text = autostart_entry_text(*executable);
  if (!text)
    return Status::failure("the path of this program cannot stand in a desktop entry",
                           Problem::own_path_unfit);
  return write_entry(file, *text);
}

}  // namespace tessarin::platform
