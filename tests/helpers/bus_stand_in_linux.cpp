// Stand-ins for the desktop's session bus services, for the end-to-end tests: "portal" answers
// as the desktop portal's global shortcuts, "watcher" as a StatusNotifierWatcher with a host
// that reads the items registered with it. Each writes what it saw to LOG, one line at a time,
// and takes commands, one a line, on its standard input.
// It notes "owned NAME" once it holds its name.
//   bus_stand_in portal LOG     commands: activate, spoof, refuse-next
//   bus_stand_in watcher LOG    commands: props, activate, context X Y, layout, click ID,
//                                         restart
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

FILE* log_file = nullptr;
GDBusConnection* bus = nullptr;
GMainLoop* loop = nullptr;

void note(const std::string& line) {
  std::fprintf(log_file, "%s\n", line.c_str());
  std::fflush(log_file);
}

void acquired(GDBusConnection*, const gchar* name, gpointer) {
  note(std::string("owned ") + name);
}

// The handle of a request or session below the portal's path: ":1.42" as "1_42".
std::string handle(const char* kind, const char* sender, const std::string& token) {
  std::string name = sender[0] == ':' ? sender + 1 : sender;
  for (char& c : name) c = c == '.' ? '_' : c;
  return std::string("/org/freedesktop/portal/desktop/") + kind + "/" + name + "/" + token;
}

std::string token_of(GVariant* options, const char* key) {
  const gchar* token = nullptr;
  return g_variant_lookup(options, key, "&s", &token) ? token : "t";
}

// ---- the portal ----

const char* kPortalXml = R"xml(
<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
      <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.Session">
    <method name="Close"/>
  </interface>
</node>)xml";

GDBusNodeInfo* portal_info = nullptr;
std::string client;   // the unique name of the program that made the last session
std::string session;  // the last session bound
bool refuse_next = false;

void respond(const std::string& request, const std::string& to, guint32 code, GVariant* results) {
  g_dbus_connection_emit_signal(bus, to.c_str(), request.c_str(), "org.freedesktop.portal.Request",
                                "Response", g_variant_new("(u@a{sv})", code, results), nullptr);
}

void session_call(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
                  GVariant*, GDBusMethodInvocation* invocation, gpointer data) {
  note(std::string("close ") + path);
  g_dbus_method_invocation_return_value(invocation, nullptr);
  g_dbus_connection_unregister_object(bus, *static_cast<guint*>(data));
}
const GDBusInterfaceVTable kSessionTable = {session_call, nullptr, nullptr, {}};

void portal_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                 const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                 gpointer) {
  const std::string name = method;
  if (name == "CreateSession") {
    GVariant* options = g_variant_get_child_value(parameters, 0);
    const std::string request = handle("request", sender, token_of(options, "handle_token"));
    const std::string made = handle("session", sender, token_of(options, "session_handle_token"));
    g_variant_unref(options);
    // Close is served on the session's path, which goes with it: its registration's id is its
    // data.
    auto* id = new guint(0);
    *id = g_dbus_connection_register_object(
        bus, made.c_str(), portal_info->interfaces[1], &kSessionTable, id,
        [](gpointer data) { delete static_cast<guint*>(data); }, nullptr);
    client = sender;
    note("create " + made + " from " + sender);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(made.c_str()));
    respond(request, sender, 0, g_variant_builder_end(&results));
    return;
  }
  if (name == "BindShortcuts") {
    const gchar* bound_session = nullptr;
    GVariant* shortcuts = nullptr;
    const gchar* parent = nullptr;
    GVariant* options = nullptr;
    g_variant_get(parameters, "(&o@a(sa{sv})&s@a{sv})", &bound_session, &shortcuts, &parent,
                  &options);
    const std::string request = handle("request", sender, token_of(options, "handle_token"));
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
    for (gsize i = 0; i < g_variant_n_children(shortcuts); ++i) {
      const gchar* id = nullptr;
      GVariant* properties = nullptr;
      g_variant_get_child(shortcuts, i, "(&s@a{sv})", &id, &properties);
      const gchar* trigger = "";
      const gchar* description = "";
      g_variant_lookup(properties, "preferred_trigger", "&s", &trigger);
      g_variant_lookup(properties, "description", "&s", &description);
      note(std::string("bind ") + bound_session + " " + id + " " + trigger + " " + description);
      GVariantBuilder given;
      g_variant_builder_init(&given, G_VARIANT_TYPE("a{sv}"));
      g_variant_builder_add(&given, "{sv}", "description", g_variant_new_string(description));
      g_variant_builder_add(&given, "{sv}", "trigger_description", g_variant_new_string(trigger));
      g_variant_builder_add(&list, "(sa{sv})", id, &given);
      g_variant_unref(properties);
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_builder_end(&list));
    const guint32 code = refuse_next ? 1 : 0;
    if (!refuse_next) session = bound_session;
    refuse_next = false;
    respond(request, sender, code, g_variant_builder_end(&results));
    g_variant_unref(shortcuts);
    g_variant_unref(options);
    return;
  }
  g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                             method);
}

GVariant* portal_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GError**, gpointer) {
  return g_variant_new_uint32(1);
}
const GDBusInterfaceVTable kPortalTable = {portal_call, portal_property, nullptr, {}};

void emit_activated(GDBusConnection* from, const char* to) {
  g_dbus_connection_emit_signal(
      from, to, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.GlobalShortcuts",
      "Activated",
      g_variant_new("(ost@a{sv})", session.c_str(), "summon", guint64{0},
                    g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
      nullptr);
  g_dbus_connection_flush_sync(from, nullptr, nullptr);
}

void portal_command(const std::string& command) {
  if (command == "activate") {
    emit_activated(bus, nullptr);
    note("activated " + session);
  } else if (command == "spoof") {
    // Another client of the bus sends the same signal, straight to the program.
    GDBusConnection* other = g_dbus_connection_new_for_address_sync(
        g_getenv("DBUS_SESSION_BUS_ADDRESS"),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    emit_activated(other, client.c_str());
    g_object_unref(other);
    note("spoofed " + session);
  } else if (command == "refuse-next") {
    refuse_next = true;
    note("refusing");
  }
}

// ---- the watcher and its host ----

const char* kWatcherXml = R"xml(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
  </interface>
</node>)xml";

std::string item_name;
std::string item_path = "/StatusNotifierItem";
guint owner_id = 0;

void watcher_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                  const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                  gpointer) {
  if (std::strcmp(method, "RegisterStatusNotifierItem") == 0) {
    const gchar* service = nullptr;
    g_variant_get(parameters, "(&s)", &service);
    item_name = service[0] == '/' ? sender : service;
    if (service[0] == '/') item_path = service;
    note(std::string("registered ") + service + " from " + sender);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* watcher_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* property, GError**, gpointer) {
  if (std::strcmp(property, "IsStatusNotifierHostRegistered") == 0) {
    return g_variant_new_boolean(TRUE);
  }
  if (std::strcmp(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  const gchar* items[] = {item_name.c_str(), nullptr};
  return g_variant_new_strv(items, item_name.empty() ? 0 : 1);
}
const GDBusInterfaceVTable kWatcherTable = {watcher_call, watcher_property, nullptr, {}};

void own_watcher() {
  owner_id = g_bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher",
                                          G_BUS_NAME_OWNER_FLAGS_NONE, acquired, nullptr, nullptr,
                                          nullptr);
}

GVariant* call_item(const char* path, const char* interface, const char* method,
                    GVariant* arguments) {
  GError* error = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(bus, item_name.c_str(), path, interface, method, arguments,
                                  nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (reply == nullptr) {
    note(std::string("error ") + method + " " + error->message);
    g_error_free(error);
  }
  return reply;
}

std::string hex(const guint8* bytes) {
  char text[9];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}

void note_properties() {
  GVariant* reply = call_item(item_path.c_str(), "org.freedesktop.DBus.Properties", "GetAll",
                              g_variant_new("(s)", "org.kde.StatusNotifierItem"));
  if (reply == nullptr) return;
  GVariant* all = g_variant_get_child_value(reply, 0);
  for (const char* key : {"Id", "Title", "Status", "Category"}) {
    const gchar* value = "";
    g_variant_lookup(all, key, "&s", &value);
    note(std::string(key) + "=" + value);
  }
  const gchar* menu = "";
  g_variant_lookup(all, "Menu", "&o", &menu);
  note(std::string("Menu=") + menu);
  const gchar* tip_title = "";
  g_variant_lookup(all, "ToolTip", "(&s@a(iiay)&s&s)", nullptr, nullptr, &tip_title, nullptr);
  note(std::string("ToolTip=") + tip_title);
  GVariant* pixmaps = g_variant_lookup_value(all, "IconPixmap", G_VARIANT_TYPE("a(iiay)"));
  for (gsize i = 0; pixmaps != nullptr && i < g_variant_n_children(pixmaps); ++i) {
    gint32 width = 0;
    gint32 height = 0;
    GVariant* data = nullptr;
    g_variant_get_child(pixmaps, i, "(ii@ay)", &width, &height, &data);
    gsize size = 0;
    const auto* bytes = static_cast<const guint8*>(g_variant_get_fixed_array(data, &size, 1));
    std::string line = "pixmap " + std::to_string(width) + "x" + std::to_string(height) +
                       " bytes " + std::to_string(size);
    if (size == static_cast<gsize>(width) * height * 4 && width > 0) {
      const gsize middle = (static_cast<gsize>(height) * 3 / 4 * width + width / 2) * 4;
      line += " corner " + hex(bytes) + " middle " + hex(bytes + middle);
    }
    note(line);
    g_variant_unref(data);
  }
  if (pixmaps != nullptr) g_variant_unref(pixmaps);
  g_variant_unref(all);
  g_variant_unref(reply);
}

void note_layout() {
  GVariant* reply = call_item("/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                              g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  if (reply == nullptr) return;
  guint32 revision = 0;
  GVariant* root = nullptr;
  g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
  GVariant* children = g_variant_get_child_value(root, 2);
  std::string line = "menu";
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    gint32 id = 0;
    GVariant* properties = nullptr;
    g_variant_get(child, "(i@a{sv}@av)", &id, &properties, nullptr);
    const gchar* label = nullptr;
    const gchar* type = nullptr;
    if (g_variant_lookup(properties, "type", "&s", &type) && std::strcmp(type, "separator") == 0) {
      line += " " + std::to_string(id) + ":-";
    } else if (g_variant_lookup(properties, "label", "&s", &label)) {
      line += " " + std::to_string(id) + ":" + label;
    }
    g_variant_unref(properties);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  note(line);
  g_variant_unref(children);
  g_variant_unref(root);
  g_variant_unref(reply);
}

void watcher_command(const std::string& command) {
  int x = 0;
  int y = 0;
  int id = 0;
  if (command == "props") {
    note_properties();
  } else if (command == "activate") {
    GVariant* reply = call_item(item_path.c_str(), "org.kde.StatusNotifierItem", "Activate",
                                g_variant_new("(ii)", 10, 10));
    if (reply != nullptr) g_variant_unref(reply), note("activated");
  } else if (std::sscanf(command.c_str(), "context %d %d", &x, &y) == 2) {
    GVariant* reply = call_item(item_path.c_str(), "org.kde.StatusNotifierItem", "ContextMenu",
                                g_variant_new("(ii)", x, y));
    if (reply != nullptr) g_variant_unref(reply), note("context asked");
  } else if (command == "layout") {
    note_layout();
  } else if (std::sscanf(command.c_str(), "click %d", &id) == 1) {
    GVariant* reply = call_item("/MenuBar", "com.canonical.dbusmenu", "Event",
                                g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
    if (reply != nullptr) g_variant_unref(reply), note("clicked " + std::to_string(id));
  } else if (command == "restart") {
    // The watcher goes and a new one takes its name, as when the desktop's shell restarts.
    g_bus_unown_name(owner_id);
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    item_name.clear();
    own_watcher();
    note("restarted");
  }
}

gboolean run_command(gpointer data) {
  auto* command = static_cast<std::pair<bool, std::string>*>(data);
  if (command->first) {
    portal_command(command->second);
  } else {
    watcher_command(command->second);
  }
  delete command;
  return G_SOURCE_REMOVE;
}

gboolean end_loop(gpointer) {
  g_main_loop_quit(loop);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s portal|watcher LOG\n", argv[0]);
    return 2;
  }
  const bool portal = std::strcmp(argv[1], "portal") == 0;
  log_file = std::fopen(argv[2], "a");
  if (log_file == nullptr) return 2;
  GError* error = nullptr;
  bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "no session bus: %s\n", error->message);
    return 2;
  }
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(portal ? kPortalXml : kWatcherXml, nullptr);
  if (portal) {
    portal_info = info;
    g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", info->interfaces[0],
                                      &kPortalTable, nullptr, nullptr, nullptr);
    g_bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
                                 acquired, nullptr, nullptr, nullptr);
  } else {
    g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", info->interfaces[0],
                                      &kWatcherTable, nullptr, nullptr, nullptr);
    own_watcher();
  }
  loop = g_main_loop_new(nullptr, FALSE);
  // Commands come on standard input; its end ends the stand-in.
  std::thread([portal] {
    std::string line;
    while (std::getline(std::cin, line)) {
      g_idle_add(run_command, new std::pair<bool, std::string>(portal, line));
    }
    g_idle_add(end_loop, nullptr);
  }).detach();
  g_main_loop_run(loop);
  return 0;
}
