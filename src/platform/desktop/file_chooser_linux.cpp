// The desktop's file chooser on Linux: the XDG desktop portal's FileChooser.OpenFile over the
// session bus, its answer (the Response signal of the request it makes) waited for in a GLib main
// context of the calling thread's own. GIO is loaded on the first use.
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/gio_linux.h"
#include "platform/desktop/file_chooser.h"
#include "platform/desktop/portal_request_linux.h"

namespace tessarin::platform {

namespace {

using portal::variant_type;
constexpr const char* kPortal = portal::kName;
constexpr const char* kPortalPath = portal::kPath;
// How long the portal may take to start and put up its dialog; the user's choice has no limit.
constexpr int kPortalStartTimeoutMs = 20000;

// The request's answer, filled by the Response signal.
struct Response {
  bool answered = false;
  guint32 code = 2;
  GVariant* results = nullptr;
};

void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                 GVariant* parameters, gpointer data) {
  auto* response = static_cast<Response*>(data);
  if (response->answered) return;
  gio::portal_functions()->variant_get(parameters, "(u@a{sv})", &response->code,
                                       &response->results);
  response->answered = true;
}

// The patterns of a filter as the portal takes them: (0, glob) each.
GVariantBuilder* patterns_of(const gio::PortalFunctions& p, const FileChooserFilter& filter) {
  GVariantBuilder* patterns = p.variant_builder_new(variant_type("a(us)"));
  for (const std::string& pattern : filter.patterns) {
    p.variant_builder_add(patterns, "(us)", 0u, pattern.c_str());
  }
  return patterns;
}

// OpenFile's options: the token, one or several files, modal, the filters (the first in force)
// and the folder it opens in.
GVariantBuilder* options_of(const gio::PortalFunctions& p, const FileChooserRequest& request,
                            const std::string& token) {
  GVariantBuilder* options = p.variant_builder_new(variant_type("a{sv}"));
  p.variant_builder_add(options, "{sv}", "handle_token",
                        gio::bus_functions()->variant_new_string(token.c_str()));
  p.variant_builder_add(options, "{sv}", "multiple", p.variant_new_boolean(request.multiple));
  p.variant_builder_add(options, "{sv}", "modal", p.variant_new_boolean(TRUE));
  if (!request.filters.empty()) {
    GVariantBuilder* filters = p.variant_builder_new(variant_type("a(sa(us))"));
    for (const FileChooserFilter& filter : request.filters) {
      GVariantBuilder* patterns = patterns_of(p, filter);
      p.variant_builder_add(filters, "(sa(us))", filter.label.c_str(), patterns);
      p.variant_builder_unref(patterns);
    }
    p.variant_builder_add(options, "{sv}", "filters", p.variant_new("a(sa(us))", filters));
    p.variant_builder_unref(filters);
    GVariantBuilder* first = patterns_of(p, request.filters.front());
    p.variant_builder_add(options, "{sv}", "current_filter",
                          p.variant_new("(sa(us))", request.filters.front().label.c_str(), first));
    p.variant_builder_unref(first);
  }
  if (!request.folder.empty()) {
    p.variant_builder_add(options, "{sv}", "current_folder",
                          p.variant_new_bytestring(request.folder.c_str()));
  }
  return options;
}

// Whether the portal still runs (a portal that ended will never answer).
bool portal_running(const gio::BusFunctions& bus, GDBusConnection* connection) {
  GVariant* arguments[] = {bus.variant_new_string(kPortal)};
  GVariant* reply = bus.dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", bus.variant_new_tuple(arguments, 1), variant_type("(b)"),
      G_DBUS_CALL_FLAGS_NONE, kPortalStartTimeoutMs, nullptr, nullptr);
  if (reply == nullptr) return false;
  gboolean running = FALSE;
  gio::portal_functions()->variant_get(reply, "(b)", &running);
  bus.variant_unref(reply);
  return running != FALSE;
}

// The chosen files from the answer's "uris"; addresses that name no local file are left out.
std::vector<std::string> chosen_paths(const gio::PortalFunctions& p, GVariant* results) {
  std::vector<std::string> paths;
  gchar** uris = nullptr;
  if (results == nullptr || !p.variant_lookup(results, "uris", "^as", &uris)) return paths;
  for (gchar** uri = uris; *uri != nullptr; ++uri) {
    const gio::CharPtr path(p.filename_from_uri(*uri, nullptr, nullptr));
    if (path) paths.emplace_back(path.get());
  }
  gio::library().functions->strfreev(uris);
  return paths;
}

gboolean wake(gpointer) {
  return G_SOURCE_CONTINUE;
}

// Sends the request and waits for its answer in context, the thread's own.
FileChooserAnswer ask_portal(const gio::BusFunctions& bus, const gio::PortalFunctions& p,
                             GMainContext* context, const FileChooserRequest& request) {
  GError* raw = nullptr;
  const gio::ObjectPtr<GDBusConnection> connection(
      bus.bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  if (!connection) {
    gio::ErrorPtr error(raw);
    return {};
  }
  // Subscribed before the call, so that an answer sent at once is not missed.
  const std::string token = portal::new_token();
  const std::string handle = portal::handle_path(p, connection.get(), token);
  Response response;
  const guint subscription = p.dbus_connection_signal_subscribe(
      connection.get(), kPortal, "org.freedesktop.portal.Request", "Response", handle.c_str(),
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_response, &response, nullptr);
  GVariantBuilder* options = options_of(p, request, token);
  GVariant* arguments =
      p.variant_new("(ssa{sv})", request.parent_window.c_str(), request.title.c_str(), options);
  p.variant_builder_unref(options);
  GVariant* reply = bus.dbus_connection_call_sync(
      connection.get(), kPortal, kPortalPath, "org.freedesktop.portal.FileChooser", "OpenFile",
      arguments, variant_type("(o)"), G_DBUS_CALL_FLAGS_NONE, kPortalStartTimeoutMs, nullptr, &raw);
  FileChooserAnswer answer;
  if (reply == nullptr) {
    // No portal, or one without a file chooser behind it.
    gio::ErrorPtr error(raw);
    p.dbus_connection_signal_unsubscribe(connection.get(), subscription);
    return answer;
  }
  bus.variant_unref(reply);
  // A wake-up each second to see that the portal still runs.
  GSource* ticks = p.timeout_source_new(1000);
  p.source_set_callback(ticks, wake, nullptr, nullptr);
  p.source_attach(ticks, context);
  auto checked = std::chrono::steady_clock::now();
  bool running = true;
  while (!response.answered && running) {
    p.main_context_iteration(context, TRUE);
    if (std::chrono::steady_clock::now() - checked >= std::chrono::seconds(1)) {
      running = portal_running(bus, connection.get());
      checked = std::chrono::steady_clock::now();
    }
  }
  p.source_destroy(ticks);
  p.source_unref(ticks);
  p.dbus_connection_signal_unsubscribe(connection.get(), subscription);
  if (!response.answered) return answer;  // the portal ended: unavailable
  // 0: chosen; 1: cancelled; 2: ended otherwise, which the user saw as the dialog closing.
  answer.outcome = response.code == 0 ? FileChooserAnswer::Outcome::chosen
                                      : FileChooserAnswer::Outcome::cancelled;
  if (response.code == 0) answer.paths = chosen_paths(p, response.results);
  if (response.results != nullptr) bus.variant_unref(response.results);
  return answer;
}

}  // namespace

bool has_desktop_file_chooser() {
  return true;
}

FileChooserAnswer choose_files_on_desktop(const FileChooserRequest& request) {
  const gio::BusFunctions* bus = gio::bus_functions();
  const gio::PortalFunctions* p = gio::portal_functions();
  if (bus == nullptr || p == nullptr) return {};
  GMainContext* context = p->main_context_new();
  p->main_context_push_thread_default(context);
  FileChooserAnswer answer = ask_portal(*bus, *p, context, request);
  p->main_context_pop_thread_default(context);
  p->main_context_unref(context);
  return answer;
}

std::string file_dialog_start_folder() {
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] == '/' ? home : "";
}

}  // namespace tessarin::platform
