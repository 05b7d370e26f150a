// Showing a file in its folder on Linux: the freedesktop file manager interface's ShowItems on
// the session bus (the bus starts an installed file manager that is not running), else the folder
// in the default application for folders. GIO is loaded on the first use.
#include "platform/open/show_in_folder_linux.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "platform/base/gio_linux.h"

namespace tessarin::platform {
namespace {

using gio::CharPtr;
using gio::ErrorPtr;

// How long the file manager may take to start and answer; the calling thread waits meanwhile.
constexpr int kFileManagerTimeoutMs = 10000;

// Asks the file manager that owns org.freedesktop.FileManager1 to show uri selected in its
// folder. False when there is no session bus or no file manager answered.
bool ask_file_manager(const gio::BusFunctions& bus, const char* uri) {
  GError* raw = nullptr;
  gio::ObjectPtr<GDBusConnection> connection(bus.bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  if (!connection) {
    ErrorPtr error(raw);
    return false;
  }
  const gchar* const uris[] = {uri};
  // ShowItems(as uris, s startup_id); the call takes the floating tuple.
  GVariant* arguments[] = {bus.variant_new_strv(uris, 1), bus.variant_new_string("")};
  GVariant* reply = bus.dbus_connection_call_sync(
      connection.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", bus.variant_new_tuple(arguments, 2), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kFileManagerTimeoutMs, nullptr, &raw);
  if (reply == nullptr) {
    ErrorPtr error(raw);
    return false;
  }
  bus.variant_unref(reply);
  return true;
}

Status failed_gerror(const GError* error) {
  return Status::failure(error != nullptr && error->message != nullptr ? error->message : "");
}

}  // namespace

Status show_in_file_manager(const std::string& target) {
  // No file has an empty name or one with a NUL byte.
  if (target.empty() || target.find('\0') != std::string::npos) return Status::missing({});
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(target, error);
  if (error) return Status::from_error(error);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return Status::missing({});
    return Status::failure(std::strerror(err),
                           problem_of(std::error_code(err, std::generic_category())));
  }

  const gio::Library& library = gio::library();
  if (library.functions == nullptr) return library.failure;
  const gio::Functions& g = *library.functions;
  GError* raw = nullptr;
  CharPtr uri(g.filename_to_uri(path.c_str(), nullptr, &raw));
  if (!uri) {
    ErrorPtr owned(raw);
    return failed_gerror(raw);
  }
  if (const gio::BusFunctions* bus = gio::bus_functions();
      bus != nullptr && ask_file_manager(*bus, uri.get())) {
    return {};
  }

  // No file manager answered: the folder itself, in the default application for folders.
  CharPtr folder_uri(g.filename_to_uri(path.parent_path().c_str(), nullptr, &raw));
  if (!folder_uri) {
    ErrorPtr owned(raw);
    return failed_gerror(raw);
  }
  if (g.app_info_launch_default_for_uri(folder_uri.get(), nullptr, &raw)) return {};
  ErrorPtr owned(raw);
  if (g.error_matches(raw, g.io_error_quark(), G_IO_ERROR_NOT_FOUND)) return Status::missing({});
  return failed_gerror(raw);
}

}  // namespace tessarin::platform
