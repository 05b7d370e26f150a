// The menu over dbusmenu: a root (id 0) whose children are the entries, ids 1 onwards, each with
// its label (or the separator type); the layout never changes, so its revision stays 1.
#include "platform/desktop/dbus_menu_linux.h"

#include "platform/base/gio_linux.h"
#include "platform/desktop/portal_request_linux.h"

namespace tessarin::platform {

// Answers the dbusmenu interface from a plain list of entries, keeping no state of its own between
// calls. The XML declares the signatures, and dbus_menu_call unpacks the parameters of a call by
// method name, checks the ids against the list and builds the reply with the helpers in between.
// Clicks are not carried out here: their actions are appended to the caller's list, to be run
// where the caller chooses. The GIO function tables are used without a null check, so GIO must
// have loaded before a call comes in.
const char* const kDbusMenuXml = R"xml(
<node>
  <interface name="com.canonical.dbusmenu">
    <method name="GetLayout">
      <arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="as" direction="in"/>
      <arg type="u" direction="out"/><arg type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" direction="in"/><arg type="as" direction="in"/>
      <arg type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="in"/>
      <arg type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" direction="in"/><arg type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" direction="in"/><arg type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" direction="in"/><arg type="ai" direction="out"/><arg type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})"/><arg type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated"><arg type="u"/><arg type="i"/></signal>
    <signal name="ItemActivationRequested"><arg type="i"/><arg type="u"/></signal>
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
  </interface>
</node>
)xml";

namespace {

using portal::variant_type;
constexpr guint32 kRevision = 1;

// The root counts as known, so with three entries ids 0 to 3 pass, and with an empty menu just 0.
// The sign is tested first because a negative id would turn into a huge number in the cast.
bool known(const std::vector<DbusMenuEntry>& entries, gint32 id) {
  return id >= 0 && static_cast<std::size_t>(id) <= entries.size();
}

// The properties of item id (0: the root), as a{sv}.
GVariant* properties_of(const std::vector<DbusMenuEntry>& entries, gint32 id) {
  const gio::PortalFunctions& p = *gio::portal_functions();
  const gio::BusFunctions& bus = *gio::bus_functions();
  GVariantBuilder* properties = p.variant_builder_new(variant_type("a{sv}"));
  if (id == 0) {
    p.variant_builder_add(properties, "{sv}", "children-display",
                          bus.variant_new_string("submenu"));
  } else {
    // Id 1 is entries[0]. There is no range check here, so callers pass an id that known() has
    // accepted or one counted from the list itself.
    const DbusMenuEntry& entry = entries[static_cast<std::size_t>(id) - 1];
    if (entry.label.empty()) {
      p.variant_builder_add(properties, "{sv}", "type", bus.variant_new_string("separator"));
    } else {
      p.variant_builder_add(properties, "{sv}", "label",
                            bus.variant_new_string(entry.label.c_str()));
    }
    p.variant_builder_add(properties, "{sv}", "enabled", p.variant_new_boolean(TRUE));
    p.variant_builder_add(properties, "{sv}", "visible", p.variant_new_boolean(TRUE));
  }
  // Ending the builder yields a floating value, which the container or reply it is put into takes
  // over; the unref below frees just the builder.
  GVariant* value = gio::service_functions()->variant_builder_end(properties);
  p.variant_builder_unref(properties);
  return value;
}

// Item id with its children (the root's are the entries; entries have none), as (ia{sv}av).
GVariant* layout_of(const std::vector<DbusMenuEntry>& entries, gint32 id, gint32 depth) {
  const gio::PortalFunctions& p = *gio::portal_functions();
  GVariantBuilder* children = p.variant_builder_new(variant_type("av"));
  // Depth 0 asks for the item alone. Any other depth, -1 for no limit included, gives the same
  // result, as the tree is one level deep.
  if (id == 0 && depth != 0) {
    for (std::size_t i = 1; i <= entries.size(); ++i) {
      p.variant_builder_add(children, "v", layout_of(entries, static_cast<gint32>(i), 0));
    }
  }
  // The @ hands over the finished properties, while the plain av takes the builder and ends it, so
  // children needs no variant_builder_end of its own.
  GVariant* value = p.variant_new("(i@a{sv}av)", id, properties_of(entries, id), children);
  p.variant_builder_unref(children);
  return value;
}

// Adds the action of a clicked entry to picked. The root, separators and events other than
// "clicked" are passed over without an error, and the id is checked before it is used as an index.
void click(const std::vector<DbusMenuEntry>& entries, gint32 id, const char* event,
           std::vector<std::string>* picked) {
  if (id <= 0 || !known(entries, id) || std::string(event) != "clicked") return;
  const DbusMenuEntry& entry = entries[static_cast<std::size_t>(id) - 1];
  if (!entry.label.empty()) picked->push_back(entry.action);
}

// The ids of an ai value, the known ones and the unknown ones.
void split_ids(const std::vector<DbusMenuEntry>& entries, GVariant* ids, std::vector<gint32>* good,
               std::vector<gint32>* bad) {
  const gio::ServiceFunctions& s = *gio::service_functions();
  for (gsize i = 0; i < s.variant_n_children(ids); ++i) {
    gint32 id = 0;
    s.variant_get_child(ids, i, "i", &id);
    (known(entries, id) ? good : bad)->push_back(id);
  }
}

// The element type is given apart from the data, so an empty list still makes a proper ai value.
GVariant* id_array(const std::vector<gint32>& ids) {
  return gio::service_functions()->variant_new_fixed_array(variant_type("i"), ids.data(),
                                                           ids.size(), sizeof(gint32));
}

}  // namespace

// The format strings below must agree with the signatures in kDbusMenuXml: GVariant does not
// convert between types, so a change to one needs the same change in the other. Both picked and
// error are written through without a null check.
GVariant* dbus_menu_call(const std::vector<DbusMenuEntry>& entries, const std::string& method,
                         GVariant* parameters, std::vector<std::string>* picked,
                         std::string* error) {
  const gio::PortalFunctions& p = *gio::portal_functions();
  const gio::ServiceFunctions& s = *gio::service_functions();
  const gio::BusFunctions& bus = *gio::bus_functions();
  if (method == "GetLayout") {
    gint32 parent = 0;
    gint32 depth = -1;
    // The null skips the list of wanted property names, so the reply carries all the properties of
    // each item whatever was asked for.
    p.variant_get(parameters, "(ii@as)", &parent, &depth, nullptr);
    if (!known(entries, parent)) {
      *error = "com.canonical.dbusmenu.Error.UnknownItem";
      return nullptr;
    }
    return p.variant_new("(u@(ia{sv}av))", kRevision, layout_of(entries, parent, depth));
  }
  if (method == "GetGroupProperties") {
    GVariant* ids = nullptr;
    p.variant_get(parameters, "(@ai@as)", &ids, nullptr);
    std::vector<gint32> good;
    std::vector<gint32> bad;
    split_ids(entries, ids, &good, &bad);
    // Reading with @ gave a reference of our own, which is released once the ids are copied out.
    bus.variant_unref(ids);
    GVariantBuilder* items = p.variant_builder_new(variant_type("a(ia{sv})"));
    // Unknown ids are left out of the reply rather than failing the call: with three entries,
    // asking for 2 and 9 answers for 2 alone.
    for (const gint32 id : good) {
      p.variant_builder_add(items, "(i@a{sv})", id, properties_of(entries, id));
    }
    GVariant* value = p.variant_new("(a(ia{sv}))", items);
    p.variant_builder_unref(items);
    return value;
  }
  if (method == "GetProperty") {
    gint32 id = 0;
    const gchar* name = nullptr;
    // The & borrows the string from parameters, so name is valid as long as parameters is and must
    // not be freed.
    p.variant_get(parameters, "(i&s)", &id, &name);
    if (!known(entries, id)) {
      *error = "com.canonical.dbusmenu.Error.UnknownItem";
      return nullptr;
    }
    GVariant* properties = properties_of(entries, id);
    GVariant* value = nullptr;
    // "@*" accepts a value of any type and returns a reference of its own, so value outlives the
    // dictionary released next.
    const bool found = p.variant_lookup(properties, name, "@*", &value);
    bus.variant_unref(properties);
    if (!found) {
      *error = "com.canonical.dbusmenu.Error.UnknownProperty";
      return nullptr;
    }
    // The new tuple takes its own reference to value, which is why ours is dropped afterwards.
    GVariant* reply = p.variant_new("(v)", value);
    bus.variant_unref(value);
    return reply;
  }
  if (method == "Event") {
    gint32 id = 0;
    const gchar* event = nullptr;
    p.variant_get(parameters, "(i&s@vu)", &id, &event, nullptr, nullptr);
    if (!known(entries, id)) {
      *error = "com.canonical.dbusmenu.Error.UnknownItem";
      return nullptr;
    }
    // An event on the root or a separator gets the same empty reply as a click; it just adds
    // nothing to picked.
    click(entries, id, event, picked);
    return p.variant_new("()");
  }
  if (method == "EventGroup") {
    GVariant* events = nullptr;
    p.variant_get(parameters, "(@a(isvu))", &events);
    std::vector<gint32> bad;
    for (gsize i = 0; i < s.variant_n_children(events); ++i) {
      gint32 id = 0;
      const gchar* event = nullptr;
      // The event name points into the data of events, so events is released after the loop, not
      // before.
      s.variant_get_child(events, i, "(i&s@vu)", &id, &event, nullptr, nullptr);
      if (known(entries, id)) {
        click(entries, id, event, picked);
      } else {
        // One unknown id does not stop the others: with three entries, clicks on 1 and 9 pick the
        // action of entry 1 and return 9.
        bad.push_back(id);
      }
    }
    bus.variant_unref(events);
    return p.variant_new("(@ai)", id_array(bad));
  }
  if (method == "AboutToShow") {
    return p.variant_new("(b)", FALSE);  // the entries never change
  }
  if (method == "AboutToShowGroup") {
    GVariant* ids = nullptr;
    p.variant_get(parameters, "(@ai)", &ids);
    std::vector<gint32> good;
    std::vector<gint32> bad;
    split_ids(entries, ids, &good, &bad);
    bus.variant_unref(ids);
    // The first list names the items whose content must be read again, which is none; the second
    // returns the unknown ids.
    return p.variant_new("(@ai@ai)", id_array({}), id_array(bad));
  }
  *error = "org.freedesktop.DBus.Error.UnknownMethod";
  return nullptr;
}

// The types returned must match those that kDbusMenuXml declares for the properties. IconThemePath
// is an empty array of strings, not a null value, since null stands for an unknown name.
GVariant* dbus_menu_property(const std::string& name) {
  const gio::PortalFunctions& p = *gio::portal_functions();
  const gio::BusFunctions& bus = *gio::bus_functions();
  if (name == "Version") return p.variant_new("u", 3u);
  if (name == "TextDirection") return bus.variant_new_string("ltr");
  if (name == "Status") return bus.variant_new_string("normal");
  if (name == "IconThemePath") return bus.variant_new_strv(nullptr, 0);
  return nullptr;
}

}  // namespace tessarin::platform
