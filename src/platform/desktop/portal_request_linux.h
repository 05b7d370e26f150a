// What every request to the desktop portal shares: its names on the bus, the handle its answer
// comes on, and a token no other request of this process has.
#pragma once

#include <gio/gio.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/base/gio_linux.h"

namespace tessarin::platform::portal {

inline constexpr const char* kName = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPath = "/org/freedesktop/portal/desktop";

// A type string as GLib's type; G_VARIANT_TYPE would call a checking function of GLib that the
// program does not link.
inline const GVariantType* variant_type(const char* text) {
  return reinterpret_cast<const GVariantType*>(text);
}

// The name the portal gives a request (or a session): its handle below the portal's path, from
// this connection's unique name (":1.42" as "1_42") and the token. kind: "request" or "session".
inline std::string handle_path(const gio::PortalFunctions& p, GDBusConnection* connection,
                               const std::string& token, const char* kind = "request") {
  std::string sender = p.dbus_connection_get_unique_name(connection);
  if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
  for (char& c : sender) c = c == '.' ? '_' : c;
  return std::string(kPath) + "/" + kind + "/" + sender + "/" + token;
}

// A token no other request of this process has.
inline std::string new_token() {
  static std::atomic<unsigned> counter{0};
  return "tessarin_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

}  // namespace tessarin::platform::portal
