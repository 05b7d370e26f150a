// The StatusNotifierItem's properties: what the host shows of the item (its title, tooltip and
// icon), and that its menu is the dbusmenu object beside it.
#include "platform/desktop/status_notifier_properties_linux.h"

#include <cstdint>

#include "platform/base/gio_linux.h"
#include "platform/desktop/portal_request_linux.h"

namespace tessarin::platform {

// start registers the first interface of this node, so this one has to stay first. The type given
// for a property must be the type of the value status_notifier_property builds for it, and a new
// method that should do something needs its branch in item_call.
const char* const kStatusNotifierItemXml = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="Activate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="SecondaryActivate">
      <arg type="i" direction="in"/><arg type="i" direction="in"/>
    </method>
    <method name="Scroll"><arg type="i" direction="in"/><arg type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg type="s"/></signal>
  </interface>
</node>
)xml";

namespace {

using portal::variant_type;

// The icons as a(iiay): width, height and the pixels as ARGB32 in network byte order.
GVariant* pixmaps(const std::vector<tk::Pixels>& icons) {
  const gio::PortalFunctions& p = *gio::portal_functions();
  const gio::ServiceFunctions& s = *gio::service_functions();
  // The builder is given the full type, so an empty list still ends as a valid a(iiay); the
  // overlay and attention pictures depend on that.
  GVariantBuilder* list = p.variant_builder_new(variant_type("a(iiay)"));
  for (const tk::Pixels& icon : icons) {
    std::vector<guint8> bytes;
    // Four bytes a pixel: a 24 x 24 icon has 576 pixels and takes 2304 bytes.
    bytes.reserve(icon.argb.size() * 4);
    for (const std::uint32_t pixel : icon.argb) {
      // Shifting from the top byte down gives network order whatever the machine's own order is:
      // 0xFF102030 becomes FF 10 20 30.
      for (const int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<guint8>(pixel >> shift));
    }
    // The @ takes an array that is already a GVariant. GLib copies the bytes into it, which it
    // must, as the vector ends with this round of the loop.
    p.variant_builder_add(
        list, "(ii@ay)", icon.width, icon.height,
        s.variant_new_fixed_array(variant_type("y"), bytes.data(), bytes.size(), 1));
  }
  GVariant* value = s.variant_builder_end(list);
  // Frees the builder only; the finished value stands on its own.
  p.variant_builder_unref(list);
  return value;
}

}  // namespace

// Builds a new value at each call and keeps nothing. Names without a branch get an empty string,
// so a new property of any type but s needs a branch of its own.
GVariant* status_notifier_property(const std::string& name, const std::string& tooltip,
                                   const std::vector<tk::Pixels>& icons, const char* menu_path) {
  const gio::PortalFunctions& p = *gio::portal_functions();
  const gio::BusFunctions& bus = *gio::bus_functions();
  if (name == "Category") return bus.variant_new_string("ApplicationStatus");
  if (name == "Id") return bus.variant_new_string("tessarin");
  if (name == "Title") return bus.variant_new_string(tooltip.c_str());
  if (name == "Status") return bus.variant_new_string("Active");
  if (name == "WindowId") return p.variant_new("i", 0);
  if (name == "IconPixmap") return pixmaps(icons);
  // Lists without pictures, not the empty string at the end, because their type is a(iiay).
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return pixmaps({});
  if (name == "ToolTip") {
    // In order: no icon name, no pictures, the tooltip as the title and an empty text below it.
    return p.variant_new("(s@a(iiay)ss)", "", pixmaps({}), tooltip.c_str(), "");
  }
  // False tells the host that the item is more than a menu, so a left click can come as Activate
  // and toggle the window.
  if (name == "ItemIsMenu") return p.variant_new_boolean(FALSE);
  if (name == "Menu") return p.variant_new("o", menu_path);
  return bus.variant_new_string("");  // the names of icons of a theme: none
}

}  // namespace tessarin::platform
