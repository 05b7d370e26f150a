// The desktop's open actions on Linux: programs are started directly in their own folder, desktop
// entries, internet shortcuts and every other file go through GIO, loaded on the first of them.
// Nothing here runs a shell on a command line; a shell script without "#!" is handed to /bin/sh
// as a file.

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/launchable_files.h"
#include "platform/base/gio_linux.h"
#include "platform/open/child_reaper_linux.h"
#include "platform/open/desktop_entry_trust_linux.h"
#include "platform/open/internet_shortcut.h"
#include "platform/open/opener.h"
#include "platform/open/program_kind_linux.h"
#include "platform/open/program_start_linux.h"
#include "platform/open/show_in_folder_linux.h"

namespace tessarin::platform {
namespace {

using gio::CharPtr;
using gio::ErrorPtr;

Status failed(std::string reason) {
  return Status::failure(std::move(reason));
}

Status failed_errno(int err) {
  return Status::failure(std::strerror(err),
                         problem_of(std::error_code(err, std::generic_category())));
}

Status failed_gerror(const GError* error) {
  return failed(error != nullptr && error->message != nullptr ? error->message : "");
}

// Runs in each program GLib starts for us, between fork and exec (so only async-signal-safe
// calls): a session of its own, as programs started directly get, so that Ctrl-C in the terminal
// that started the launcher, or that terminal closing, does not end the program too.
void start_own_session(gpointer) {
  setsid();
}

// Starts the application of app with uris (null for none) as our child in a session of its own;
// the reaper thread collects it when it ends. GLib starts it as our child rather than through a
// second, short-lived child (a fork less of the whole launcher per open). An application that
// the session bus activates is started by the bus instead, already apart from us.
Status launch_application(const gio::Functions& g, GDesktopAppInfo* app, GList* uris) {
  const auto reap = [](GDesktopAppInfo*, GPid pid, gpointer) { reap_when_done(pid); };
  GError* raw = nullptr;
  if (!g.desktop_app_info_launch_uris_as_manager(
          app, uris, nullptr,
          static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
          start_own_session, nullptr, reap, nullptr, &raw)) {
    ErrorPtr error(raw);
    return failed_gerror(raw);
  }
  return {};
}

// The desktop's application for an address, looked up as GLib's own default launch does: the
// handler of its scheme, else the default application for the file it names. Null when there is
// none.
gio::ObjectPtr<GDesktopAppInfo> default_application(const gio::Functions& g, const char* uri) {
  const CharPtr scheme(g.uri_parse_scheme(uri));
  GAppInfo* found =
      scheme && *scheme != '\0' ? g.app_info_get_default_for_uri_scheme(scheme.get()) : nullptr;
  if (found == nullptr) {
    const gio::ObjectPtr<GFile> file(g.file_new_for_uri(uri));
    GError* raw = nullptr;
    found = g.file_query_default_handler(file.get(), nullptr, &raw);
    ErrorPtr error(raw);
  }
  gio::ObjectPtr<GAppInfo> app(found);
  if (!app || !g.type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(app.get()),
                                          g.desktop_app_info_get_type())) {
    return nullptr;
  }
  return gio::ObjectPtr<GDesktopAppInfo>(reinterpret_cast<GDesktopAppInfo*>(app.release()));
}

// Opens a file:// or other address in the application the desktop has chosen for it, started in
// a session of its own. Where no such application is found, GLib's own default launch decides
// (inside a sandbox it asks the desktop portal) and gives the reason it fails.
Status open_uri(const gio::Functions& g, const char* uri, bool missing_is_not_found) {
  if (const gio::ObjectPtr<GDesktopAppInfo> app = default_application(g, uri)) {
    GList uris{const_cast<char*>(uri), nullptr, nullptr};
    return launch_application(g, app.get(), &uris);
  }
  GError* raw = nullptr;
  if (g.app_info_launch_default_for_uri(uri, nullptr, &raw)) return {};
  ErrorPtr error(raw);
  if (missing_is_not_found && g.error_matches(raw, g.io_error_quark(), G_IO_ERROR_NOT_FOUND)) {
    return Status::missing({});
  }
  return failed_gerror(raw);
}

// A desktop entry of type Application starts its application, when it may; one of type Link
// opens its address, as file managers do (as an internet shortcut does, it runs no command).
Status open_desktop_entry(const gio::Functions& g, const std::string& path) {
  gio::KeyFilePtr keys(g.key_file_new());
  GError* raw = nullptr;
  if (!g.key_file_load_from_file(keys.get(), path.c_str(), G_KEY_FILE_NONE, &raw)) {
    ErrorPtr error(raw);
    return failed_gerror(raw);
  }
  CharPtr type(g.key_file_get_string(keys.get(), G_KEY_FILE_DESKTOP_GROUP,
                                     G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr));
  if (type && std::string_view(type.get()) == G_KEY_FILE_DESKTOP_TYPE_LINK) {
    CharPtr url(g.key_file_get_string(keys.get(), G_KEY_FILE_DESKTOP_GROUP,
                                      G_KEY_FILE_DESKTOP_KEY_URL, nullptr));
    if (!url || *url == '\0')
      return Status::failure("a link without an address", Problem::link_without_address);
    // The entry itself exists: a link to something missing is a failure of the entry.
    return open_uri(g, url.get(), false);
  }

  gio::ObjectPtr<GDesktopAppInfo> app(g.desktop_app_info_new_from_filename(path.c_str()));
  if (!app) {
    return Status::failure("not an application", Problem::not_an_application);
  }
  // Anyone can write an entry that calls itself a document: one from outside the menus runs
  // only once the user has let it, and the refusal shows what it calls itself and would run.
  if (!desktop_entry_may_run(g, path)) {
    CharPtr name(g.key_file_get_locale_string(keys.get(), G_KEY_FILE_DESKTOP_GROUP,
                                              G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr));
    CharPtr command(g.key_file_get_string(keys.get(), G_KEY_FILE_DESKTOP_GROUP,
                                          G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr));
    return Status::untrusted(name ? name.get() : "", command ? command.get() : "");
  }
  return launch_application(g, app.get(), nullptr);
}

// An internet shortcut opens the address inside it in the default browser, as the Windows shell
// does; the file itself is only read.
Status open_internet_shortcut(const gio::Functions& g, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return failed_errno(errno != 0 ? errno : EIO);
  // A real shortcut is a few lines; a huge file is not read whole.
  std::string content(std::size_t{1} << 20, '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  if (in.bad()) return failed_errno(EIO);
  content.resize(static_cast<std::size_t>(in.gcount()));
  const std::optional<std::string> address = internet_shortcut_address(content);
  const std::string name = path.substr(path.rfind('/') + 1);
  if (!address) {
    return Status::failure("no address in " + name, Problem::shortcut_without_address, name);
  }
  // The shortcut exists: an address that leads nowhere is a failure of the shortcut.
  return open_uri(g, address->c_str(), false);
}

// The loaded GIO, or the reason it cannot be had.
const gio::Functions* loaded_gio(Status& failure) {
  const gio::Library& library = gio::library();
  if (library.functions == nullptr) failure = library.failure;
  return library.functions;
}

class LinuxOpener final : public Opener {
 public:
  Status open_target(const std::string& target) override {
    // No file has an empty name or one with a NUL byte; passing either on would name something
    // else (the working folder, or a shorter path).
    if (target.empty() || target.find('\0') != std::string::npos) {
      return Status::missing({});
    }

    // An absolute path is never read as an option by anything it reaches.
    std::string path = target;
    if (path.front() != '/') {
      std::string folder;
      if (Status status = current_folder(folder); !status.ok()) return status;
      path = (folder == "/" ? "" : folder) + "/" + target;
    }

    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
      const int err = errno;
      if (err == ENOENT || err == ENOTDIR) return Status::missing({});
      return failed_errno(err);
    }

    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    const FileEnding ending = S_ISREG(st.st_mode) ? file_ending(name) : FileEnding::none;
    const bool desktop_entry = ending == FileEnding::desktop_entry;
    const bool internet_shortcut = ending == FileEnding::internet_shortcut;
    if (desktop_entry || internet_shortcut) {
      Status failure;
      const gio::Functions* g = loaded_gio(failure);
      if (g == nullptr) return failure;
      return desktop_entry ? open_desktop_entry(*g, path) : open_internet_shortcut(*g, path);
    }
    // The mode bits and the content decide, not access(): for root, access() grants X_OK to any
    // file with an execute bit. Whatever is neither program nor script opens in its default
    // application: no text is run as commands by guess.
    switch (program_kind(path)) {
      case ProgramKind::program:
        return start_program(path, {}, folder_of(path));
      case ProgramKind::shell_script:
        return start_program("/bin/sh", {path}, folder_of(path));
      case ProgramKind::script:
      case ProgramKind::none:
        break;
    }

    Status failure;
    const gio::Functions* g = loaded_gio(failure);
    if (g == nullptr) return failure;
    GError* raw = nullptr;
    CharPtr uri(g->filename_to_uri(path.c_str(), nullptr, &raw));
    if (!uri) {
      ErrorPtr error(raw);
      return failed_gerror(raw);
    }
    return open_uri(*g, uri.get(), true);
  }

  Status open_web_address(const std::string& address) override {
    // An address is handed to a browser as a command-line word: one that starts with "-" would
    // be read as an option, and one with a NUL byte would be cut short.
    if (address.empty() || address.front() == '-' || address.find('\0') != std::string::npos) {
      return failed("这不是可以打开的网址");
    }
    Status failure;
    const gio::Functions* g = loaded_gio(failure);
    if (g == nullptr) return failure;
    return open_uri(*g, address.c_str(), false);
  }

  // The pop-up menu's actions on a target.
  Status show_in_folder(const std::string& target) override { return show_in_file_manager(target); }
  // Desktops share no consent prompt for this: the menu does not offer it.
  bool can_run_as_administrator() const override { return false; }
  Status run_as_administrator(const std::string&) override {
    return Status::failure("no run as administrator here", Problem::no_administrator_run);
  }
};

}  // namespace

std::unique_ptr<Opener> make_system_opener() {
  return std::make_unique<LinuxOpener>();
}

}  // namespace tessarin::platform
