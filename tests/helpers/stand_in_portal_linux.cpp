// The stand-in portal: org.freedesktop.portal.GlobalShortcuts with its sessions, each request
// answered by a Response signal to the caller, and Activated sent on command.
#include <string>

#include "helpers/bus_stand_in_linux.h"

namespace stand_in {

// The handle of a request or session below the portal's path: ":1.42" as "1_42".
std::string handle(const char* kind, const char* sender, const std::string& token) {
  // With kind "request", sender ":1.42" and token "t" the result is
  // /org/freedesktop/portal/desktop/request/1_42/t. D-Bus allows only letters, digits and
  // underscores between the slashes of an object path, so the colon and dots must go. The token
  // goes in unchanged and has to keep to the same letters.
  std::string name = sender[0] == ':' ? sender + 1 : sender;
  for (char& c : name) c = c == '.' ? '_' : c;
  return std::string("/org/freedesktop/portal/desktop/") + kind + "/" + name + "/" + token;
}

// The lookup borrows the string from options, and the return copies it, so the caller may release
// options afterwards. A missing key, or one that isn't a string, gives "t".
std::string token_of(GVariant* options, const char* key) {
  const gchar* token = nullptr;
  return g_variant_lookup(options, key, "&s", &token) ? token : "t";
}

// The order of the interfaces matters: start_portal registers the first by index 0, and
// CreateSession registers the second by index 1 for each session. GDBus checks a call's arguments
// against these types before it runs the handler, so portal_call unpacks them without checks of
// its own.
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

// Filled by start_portal before any call can come in, and kept for the life of the process, since
// each new session registers an interface out of it.
GDBusNodeInfo* portal_info = nullptr;
std::string client;   // the unique name of the program that made the last session
std::string session;  // the last session bound
// Set by the refuse-next command and cleared by the next BindShortcuts, so one command refuses one
// bind.
bool refuse_next = false;

// The "@a{sv}" takes over the floating reference of results, so callers pass a freshly built
// dictionary and don't release it. The signal goes to the one connection named by to, with the
// request's handle as its path.
void respond(const std::string& request, const std::string& to, guint32 code, GVariant* results) {
  g_dbus_connection_emit_signal(bus, to.c_str(), request.c_str(), "org.freedesktop.portal.Request",
                                "Response", g_variant_new("(u@a{sv})", code, results), nullptr);
}

// Close is the interface's one method, so the method's name isn't looked at. The path is noted
// before the reply, because the reply uses up the invocation that the call's strings belong to.
void session_call(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
                  GVariant*, GDBusMethodInvocation* invocation, gpointer data) {
  note(std::string("close ") + path);
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // The id is read out before the registration goes. Its destroy function then deletes the number
  // behind data, so data mustn't be used after this line.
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
    // Both handles are strings of their own by now, so nothing still points into options.
    g_variant_unref(options);
    // Close is served on the session's path, which goes with it: its registration's id is its
    // data.
    auto* id = new guint(0);
    *id = g_dbus_connection_register_object(
        bus, made.c_str(), portal_info->interfaces[1], &kSessionTable, id,
        [](gpointer data) { delete static_cast<guint*>(data); }, nullptr);
    client = sender;
    note("create " + made + " from " + sender);
    // The method's reply is sent before the Response signal. Messages on one connection keep their
    // order, so the caller learns the request's path before the answer to it arrives.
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
    // The "&" parts borrow from parameters, while the "@" parts are new references that are
    // released at the end of this branch.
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
      // A failed lookup leaves its variable alone, so a shortcut without a trigger or description
      // is noted and answered with an empty one.
      g_variant_lookup(properties, "preferred_trigger", "&s", &trigger);
      g_variant_lookup(properties, "description", "&s", &description);
      note(std::string("bind ") + bound_session + " " + id + " " + trigger + " " + description);
      GVariantBuilder given;
      g_variant_builder_init(&given, G_VARIANT_TYPE("a{sv}"));
      g_variant_builder_add(&given, "{sv}", "description", g_variant_new_string(description));
      g_variant_builder_add(&given, "{sv}", "trigger_description", g_variant_new_string(trigger));
      // Adding given by its address also ends that builder, so the loop starts a new one for each
      // shortcut.
      g_variant_builder_add(&list, "(sa{sv})", id, &given);
      g_variant_unref(properties);
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_builder_end(&list));
    // A refused bind answers with code 1 and still carries the list of shortcuts. It leaves
    // session as it was, so "activate" goes on naming the last session whose bind was accepted.
    const guint32 code = refuse_next ? 1 : 0;
    if (!refuse_next) session = bound_session;
    refuse_next = false;
    respond(request, sender, code, g_variant_builder_end(&results));
    g_variant_unref(shortcuts);
    g_variant_unref(options);
    return;
  }
  // Whatever is neither of the two methods still gets a reply, so no caller waits for its timeout.
  g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                             method);
}

// The interface has a single property, version, so the name asked for isn't checked.
GVariant* portal_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GError**, gpointer) {
  return g_variant_new_uint32(1);
}
const GDBusInterfaceVTable kPortalTable = {portal_call, portal_property, nullptr, {}};

// The connection in from decides which sender the program sees. A null to broadcasts the signal,
// and a name sends it to that connection alone. The shortcut is "summon" each time, with a
// timestamp of 0 and no options.
void emit_activated(GDBusConnection* from, const char* to) {
  g_dbus_connection_emit_signal(
      from, to, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.GlobalShortcuts",
      "Activated",
      g_variant_new("(ost@a{sv})", session.c_str(), "summon", guint64{0},
                    g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
      nullptr);
  // Waits until the signal is written out. The "spoof" command drops its connection right after
  // this call, and the log line that follows should mean that the signal has been sent.
  g_dbus_connection_flush_sync(from, nullptr, nullptr);
}

// Runs on the main loop, like the D-Bus handlers, so the shared variables need no lock. An unknown
// command does nothing.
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
    // This connection has a unique name of its own, not that of the portal's owner. The signal is
    // addressed to client because a directed signal reaches a connection without a match rule that
    // fits its sender.
    emit_activated(other, client.c_str());
    g_object_unref(other);
    note("spoofed " + session);
  } else if (command == "refuse-next") {
    refuse_next = true;
    note("refusing");
  }
}

void start_portal() {
  portal_info = g_dbus_node_info_new_for_xml(kPortalXml, nullptr);
  // The object is exported before the name is asked for, so a program that sees the name owned can
  // call it at once. The "owned" line is written from the main loop, so it comes only once main
  // runs it.
  g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop",
                                    portal_info->interfaces[0], &kPortalTable, nullptr, nullptr,
                                    nullptr);
  g_bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
                               acquired, nullptr, nullptr, nullptr);
}

}  // namespace stand_in
