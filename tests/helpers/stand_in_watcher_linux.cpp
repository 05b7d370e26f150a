// The stand-in watcher and host: org.kde.StatusNotifierWatcher, which notes each item that
// registers, and the host's reads and calls of the item on command.
#include <cstdio>
#include <cstring>
#include <string>

#include "helpers/bus_stand_in_linux.h"

namespace stand_in {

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

// Empty until an item registers. The last one to register is the one that the commands read and
// call.
std::string item_name;
std::string item_path = "/StatusNotifierItem";
// Kept so that "restart" can give the name up again.
guint owner_id = 0;

void watcher_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                  const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                  gpointer) {
  if (std::strcmp(method, "RegisterStatusNotifierItem") == 0) {
    const gchar* service = nullptr;
    g_variant_get(parameters, "(&s)", &service);
    // An item may register by object path or by bus name. "/Item" from ":1.42" gives the name
    // ":1.42" and the path "/Item"; "org.example.Item" gives that name and leaves item_path as it
    // stands.
    item_name = service[0] == '/' ? sender : service;
    if (service[0] == '/') item_path = service;
    note(std::string("registered ") + service + " from " + sender);
  }
  // Registering a host comes straight here: it is answered but not noted. Neither method returns a
  // value, so one empty reply serves both.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* watcher_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* property, GError**, gpointer) {
  if (std::strcmp(property, "IsStatusNotifierHostRegistered") == 0) {
    return g_variant_new_boolean(TRUE);
  }
  if (std::strcmp(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  // What is left is the list of items. Before an item registers the length is 0, which gives an
  // empty list rather than a list with one empty name.
  const gchar* items[] = {item_name.c_str(), nullptr};
  return g_variant_new_strv(items, item_name.empty() ? 0 : 1);
}
const GDBusInterfaceVTable kWatcherTable = {watcher_call, watcher_property, nullptr, {}};

// Called at the start and again by "restart". Each time the bus grants the name, acquired writes a
// new "owned" line.
void own_watcher() {
  owner_id = g_bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher",
                                          G_BUS_NAME_OWNER_FLAGS_NONE, acquired, nullptr, nullptr,
                                          nullptr);
}

// Takes over the floating arguments and returns a reply that the caller must release. Null means
// that the call failed and the error is already in the log. It blocks the main loop for up to 5000
// ms, so registrations that arrive meanwhile are handled afterwards.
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
  // Eight hex digits and the closing zero. The bytes ff 33 66 cc give "ff3366cc", and bytes must
  // point to at least four.
  char text[9];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}

void note_properties() {
  GVariant* reply = call_item(item_path.c_str(), "org.freedesktop.DBus.Properties", "GetAll",
                              g_variant_new("(s)", "org.kde.StatusNotifierItem"));
  if (reply == nullptr) return;
  // GetAll answers with a tuple around the dictionary, so the dictionary is its first child.
  GVariant* all = g_variant_get_child_value(reply, 0);
  for (const char* key : {"Id", "Title", "Status", "Category"}) {
    // A property that is missing or isn't a string is logged with nothing after the "=", so each
    // key still gets its line.
    const gchar* value = "";
    g_variant_lookup(all, key, "&s", &value);
    note(std::string(key) + "=" + value);
  }
  const gchar* menu = "";
  // Menu is an object path on the bus, which "&s" would not match.
  g_variant_lookup(all, "Menu", "&o", &menu);
  note(std::string("Menu=") + menu);
  const gchar* tip_title = "";
  // The null pointers skip the tooltip's icon name, its pixmaps and its text, leaving the title.
  g_variant_lookup(all, "ToolTip", "(&s@a(iiay)&s&s)", nullptr, nullptr, &tip_title, nullptr);
  note(std::string("ToolTip=") + tip_title);
  // Null when the property is missing or of another type, hence the tests for null in the loop and
  // before the release.
  GVariant* pixmaps = g_variant_lookup_value(all, "IconPixmap", G_VARIANT_TYPE("a(iiay)"));
  for (gsize i = 0; pixmaps != nullptr && i < g_variant_n_children(pixmaps); ++i) {
    gint32 width = 0;
    gint32 height = 0;
    GVariant* data = nullptr;
    g_variant_get_child(pixmaps, i, "(ii@ay)", &width, &height, &data);
    gsize size = 0;
    // Points into data, so the samples have to be taken before data is released below.
    const auto* bytes = static_cast<const guint8*>(g_variant_get_fixed_array(data, &size, 1));
    std::string line = "pixmap " + std::to_string(width) + "x" + std::to_string(height) +
                       " bytes " + std::to_string(size);
    // A pixel is four bytes, so 16x16 needs 1024. Where the byte count doesn't fit the stated
    // size, the line gives the count without samples.
    if (size == static_cast<gsize>(width) * height * 4 && width > 0) {
      // The sample lies three quarters down and halfway across. For 16x16 that is row 12, column
      // 8: (12 * 16 + 8) * 4 = 800. Dividing before multiplying by width keeps the offset on a
      // whole row.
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
  // Asks for the menu from its root, 0, to any depth, -1, with an empty list of names, which
  // stands for all properties.
  GVariant* reply = call_item("/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                              g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  if (reply == nullptr) return;
  guint32 revision = 0;
  GVariant* root = nullptr;
  g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
  GVariant* children = g_variant_get_child_value(root, 2);
  std::string line = "menu";
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    // Each child comes boxed in a variant, which has to be opened before its fields can be read.
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    gint32 id = 0;
    GVariant* properties = nullptr;
    // The null skips the child's own children, so only the top level of the menu is logged.
    g_variant_get(child, "(i@a{sv}@av)", &id, &properties, nullptr);
    const gchar* label = nullptr;
    const gchar* type = nullptr;
    // Separators are told by their type before a label is looked for. A menu could give "menu
    // 1:Open 2:- 3:Quit"; an entry that has neither is left out of the line.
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
    // The comma puts both the release and the note under the if. On failure call_item has already
    // logged the error, and "activated" isn't written.
    if (reply != nullptr) g_variant_unref(reply), note("activated");
  } else if (std::sscanf(command.c_str(), "context %d %d", &x, &y) == 2) {
    GVariant* reply = call_item(item_path.c_str(), "org.kde.StatusNotifierItem", "ContextMenu",
                                g_variant_new("(ii)", x, y));
    if (reply != nullptr) g_variant_unref(reply), note("context asked");
  } else if (command == "layout") {
    note_layout();
  } else if (std::sscanf(command.c_str(), "click %d", &id) == 1) {
    // The event carries a value and a timestamp that are both 0; the id is one that "layout"
    // printed.
    GVariant* reply = call_item("/MenuBar", "com.canonical.dbusmenu", "Event",
                                g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
    if (reply != nullptr) g_variant_unref(reply), note("clicked " + std::to_string(id));
  } else if (command == "restart") {
    // The watcher goes and a new one takes its name, as when the desktop's shell restarts.
    g_bus_unown_name(owner_id);
    // Sends out what is queued on the connection before the name is asked for again.
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    // The new watcher knows no item, so the program has to register again before a command can
    // reach it. The exported object stays registered throughout; only the name changes hands.
    item_name.clear();
    own_watcher();
    note("restarted");
  }
}

void start_watcher() {
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
  // Exported before the name is taken, so a program that reacts to the name finds the object
  // there.
  g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", info->interfaces[0],
                                    &kWatcherTable, nullptr, nullptr, nullptr);
  own_watcher();
}

}  // namespace stand_in
