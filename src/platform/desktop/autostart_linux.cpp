// Starting at log-in on Linux: a desktop entry in the user's autostart folder, which desktops
// following the XDG autostart rules run at log-in.
#include "platform/desktop/autostart_linux_for_tests.h"

#include <sys/stat.h>

#include <cstdio>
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

// The path quoted as one argument of a command line: inside the quotes ", `, $ and \ take a
// backslash.
std::string command_argument(const std::string& path) {
  std::string quoted = "\"";
  for (const char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// The command line that starts executable with list.
std::string command_line(const std::string& executable, const LoginList& list) {
  return command_argument(executable) +
         (list.data_folder ? std::string(" --user-data")
                           : " --folder " + command_argument(list.folder.string()));
}

// The first control character of text, written as U+XXXX; empty when there is none.
std::string control_character(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') {
      char name[8];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
      return name;
    }
  }
  return {};
}

// The Exec line of the entry that starts executable with list (the program checked already): the
// command line, with the value's own escaping, which doubles every backslash, and % written %%
// (field codes).
std::string exec_line(const std::string& executable, const LoginList& list) {
  std::string exec = "Exec=";
  for (const char c : command_line(executable, list)) {
    if (c == '\\') exec += '\\';
    if (c == '%') exec += '%';
    exec += c;
  }
  return exec;
}

}  // namespace

std::filesystem::path autostart_entry_file(const char* xdg_config_home, const char* home) {
  const std::filesystem::path config = xdg_base_folder(xdg_config_home, home, ".config");
  if (config.empty()) return {};
  return config / "autostart" / "tessarin.desktop";
}

RunningProgram program_behind(const std::filesystem::path& link) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink(link, error);
  if (error) return {{}, AutostartRefusal::program_gone};
  // The link still leads to the running file when that was deleted: its name then ends in
  // " (deleted)", and a new file may have taken the old name. Only the same file counts.
  struct stat running {};
  struct stat named {};
  const bool same = stat(link.c_str(), &running) == 0 && stat(path.c_str(), &named) == 0 &&
                    running.st_dev == named.st_dev && running.st_ino == named.st_ino;
  std::string text = path.string();
  constexpr std::string_view kDeleted = " (deleted)";
  if (!same && text.ends_with(kDeleted)) text.resize(text.size() - kDeleted.size());
  if (!same) return {text, AutostartRefusal::program_gone};
  return {text, AutostartRefusal::none};
}

std::string unstartable_character(const std::string& executable) {
  if (std::string control = control_character(executable); !control.empty()) return control;
  // GLib looks the program up by the Exec line's first word before it expands %%: a path with %
  // is never found, and such an entry never starts.
  if (executable.find('%') != std::string::npos) return "%";
  return {};
}

std::optional<std::string> autostart_entry_text(const std::string& executable,
                                                const LoginList& list) {
  if (!unstartable_character(executable).empty()) return std::nullopt;
  if (!list.data_folder &&
      (list.folder.empty() || !control_character(list.folder.string()).empty())) {
    return std::nullopt;
  }
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tessarin\n"
         "Name[zh_CN]=Tessarin 快捷启动\n" +
         exec_line(executable, list) +
         "\n"
         "Icon=tessarin\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

// Reads the /proc/self/exe link. A program whose path is unknown is named by its command.
std::string start_command(const LoginList& list) {
  if (!list.data_folder && list.folder.empty()) return {};
  const std::string program = program_behind("/proc/self/exe").path;
  return command_line(program.empty() ? "tessarin" : program, list);
}

bool autostart_enabled(const LoginList& list) {
  const std::filesystem::path file = entry_file();
  const RunningProgram program = program_behind("/proc/self/exe");
  if (file.empty() || program.refusal != AutostartRefusal::none) return false;
  std::string text;
  if (!read_whole_file(file, text, kSmallFileLimit).ok()) return false;
  // Only an entry that starts this very program, with this list, counts.
  return ("\n" + text + "\n").find("\n" + exec_line(program.path, list) + "\n") !=
         std::string::npos;
}

AutostartChange set_autostart(bool enabled, const LoginList& list) {
  const std::filesystem::path file = entry_file();
  if (file.empty()) {
    return {Status::failure("neither XDG_CONFIG_HOME nor HOME is set", Problem::no_home_folder)};
  }
  if (!enabled) {
    std::error_code error;
    std::filesystem::remove(file, error);
    return {Status::from_error(error)};
  }
  const RunningProgram program = program_behind("/proc/self/exe");
  if (program.refusal != AutostartRefusal::none) {
    return {Status::failure(program.path), program.refusal, program.path};
  }
  if (std::string character = unstartable_character(program.path); !character.empty()) {
    return {Status::failure(program.path), AutostartRefusal::unstartable_program, character};
  }
  const auto text = autostart_entry_text(program.path, list);
  if (!text) {
    return {Status::failure("the list's folder cannot stand in a desktop entry",
                            Problem::list_folder_unfit)};
  }
  return {write_entry(file, *text)};
}

}  // namespace tessarin::platform
