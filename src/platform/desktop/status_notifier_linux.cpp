// The StatusNotifierItem: the item and its menu exported on the session bus from the bus thread,
// under a name of its own, and registered with the watcher (again whenever a new watcher takes
// the watcher's name). The host's calls reach the window's thread as the same choices as the
// XEmbed icon's clicks and menu.
#include "platform/desktop/status_notifier_linux.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <utility>

#include "platform/base/gio_linux.h"
#include "platform/desktop/bus_thread_linux.h"
#include "platform/desktop/dbus_menu_linux.h"
#include "platform/desktop/portal_request_linux.h"
#include "platform/desktop/status_notifier_properties_linux.h"
#include "platform/desktop/tray_menu_linux.h"

namespace tessarin::platform {

namespace {

using portal::variant_type;
// Serves as the bus name and as the interface name in the registration call.
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
// The item is registered by bus name alone, with no path, so a host has to find it at this one.
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
// Bounds each bus call here, the blocking one in status_notifier_watcher_runs too. The window
// waits only 3000 ms for that answer before it settles on the other icon, so an answer after four
// seconds still arrives but is passed over.
constexpr int kCallTimeoutMs = 5000;

// What the bus thread serves. Made on the window's thread before the bus thread sees it, then
// only read there, apart from `registered`.
struct Item {
  GDBusConnection* connection = nullptr;
  // on_named replaces it with the connection's unique name when the bus does not grant this one.
  std::string name;  // the item's own name on the bus
  std::string tooltip;
  std::vector<DbusMenuEntry> menu;
  std::vector<tk::Pixels> icons;
  // Runs the choice ("toggle", "show", ...; "menu" with the place to pop the menu up at) on the
  // window's thread.
  std::function<void(std::function<void()>)> to_window;
  // Holds a plain pointer to the tray, so it may only run through to_window, on the window's
  // thread.
  std::function<void(const std::string& which, int x, int y)> choose;
  GDBusNodeInfo* item_info = nullptr;
  GDBusNodeInfo* menu_info = nullptr;
  // Zero in the three ids, like null in the two infos above, means not made; stop relies on that
  // to undo a start that returned early.
  guint item_id = 0;
  guint menu_id = 0;
  guint watcher_subscription = 0;
  // Set and read on the bus thread alone, so it needs no atomic. Replies still on their way when
  // stop runs look at it before they act.
  bool ended = false;
  // Atomic because the bus thread writes it while seen_tray reads it on the window's thread.
  std::atomic<bool> registered{false};
};
using ItemPtr = std::shared_ptr<Item>;

// The queued work takes its own copy of choose and the values, so it does not depend on the Item
// still being there. Choices from the menu carry no place and leave x and y at 0.
void choose_later(Item& item, const std::string& which, int x = 0, int y = 0) {
  item.to_window([choose = item.choose, which, x, y] { choose(which, x, y); });
}

GVariant* item_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* property, GError**, gpointer data) {
  // The user data is a heap-allocated shared pointer, hence the two dereferences; it keeps the
  // Item alive as long as the registration does.
  const Item& item = **static_cast<ItemPtr*>(data);
  return status_notifier_property(property, item.tooltip, item.icons, kMenuPath);
}

void item_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  Item& item = **static_cast<ItemPtr*>(data);
  const gio::PortalFunctions& p = *gio::portal_functions();
  const std::string name = method;
  // The arguments are unpacked only for these two methods, which both take two integers; Scroll
  // takes an integer and a string, which "(ii)" would not fit. ContextMenu at 100, 200 ends as
  // tk_popup at 100, 200, while for Activate the place is carried along and ignored by pick.
  if (name == "Activate" || name == "ContextMenu") {
    gint32 x = 0;
    gint32 y = 0;
    p.variant_get(parameters, "(ii)", &x, &y);
    choose_later(item, name == "Activate" ? "toggle" : "menu", x, y);
  }
  // SecondaryActivate (a middle click) and Scroll ask for nothing of this program.
  gio::service_functions()->dbus_method_invocation_return_value(invocation, nullptr);
}

void menu_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  Item& item = **static_cast<ItemPtr*>(data);
  const gio::ServiceFunctions& s = *gio::service_functions();
  std::vector<std::string> picked;
  std::string error;
  // A null reply means the call failed and error holds the D-Bus error, which is sent as both name
  // and message.
  GVariant* reply = dbus_menu_call(item.menu, method, parameters, &picked, &error);
  if (reply == nullptr) {
    s.dbus_method_invocation_return_dbus_error(invocation, error.c_str(), error.c_str());
  } else {
    s.dbus_method_invocation_return_value(invocation, reply);
  }
  // Queued after the reply is given, so the host has its answer before a choice such as "quit" can
  // take effect.
  for (const std::string& which : picked) choose_later(item, which);
}

GVariant* menu_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* property, GError**, gpointer) {
  return dbus_menu_property(property);
}

// The item's interface declares its properties read-only, so there is no setter.
const GDBusInterfaceVTable kItemTable = {item_call, item_property, nullptr, {}};
const GDBusInterfaceVTable kMenuTable = {menu_call, menu_property, nullptr, {}};

// GLib calls this when it drops a registration or the subscription, which gives up that one's
// share of the Item.
void delete_item(gpointer data) {
  delete static_cast<ItemPtr*>(data);
}

void on_registered(GObject*, GAsyncResult* result, gpointer data) {
  // Takes over the pointer allocated for this one call, so it is freed on each way out.
  const std::unique_ptr<ItemPtr> item(static_cast<ItemPtr*>(data));
  GError* raw = nullptr;
  GVariant* reply =
      gio::service_functions()->dbus_connection_call_finish((*item)->connection, result, &raw);
  const gio::ErrorPtr error(raw);
  // No watcher, an error or a timeout: nothing is retried here, as a watcher that starts later
  // triggers a new registration.
  if (reply == nullptr) return;
  gio::bus_functions()->variant_unref(reply);
  // stop may have run while the call was under way; without the check the flag would turn true
  // again after stop cleared it.
  if (!(*item)->ended) (*item)->registered = true;
}

// Reached from on_named and from on_watcher_changed, either of which can still come after stop,
// hence the check of ended.
void register_with_watcher(const ItemPtr& item) {
  if (item->ended) return;
  const gio::PortalFunctions& p = *gio::portal_functions();
  gio::service_functions()->dbus_connection_call(
      item->connection, kWatcher, "/StatusNotifierWatcher", kWatcher, "RegisterStatusNotifierItem",
      p.variant_new("(s)", item->name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
      nullptr, on_registered, new ItemPtr(item));
}

// A watcher took the watcher's name (Plasma's shell restarted, or the first one started).
void on_watcher_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer data) {
  const ItemPtr& item = *static_cast<ItemPtr*>(data);
  const gchar* owner = nullptr;
  // The signal carries the name, its old owner and its new one. Only the new owner is taken, as a
  // pointer into parameters that must not outlive them. It is empty when a watcher leaves, and
  // then nothing is done and registered stays as it was.
  gio::portal_functions()->variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &owner);
  if (owner != nullptr && *owner != '\0') register_with_watcher(item);
}

void on_named(GObject*, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<ItemPtr> item(static_cast<ItemPtr*>(data));
  GError* raw = nullptr;
  GVariant* reply =
      gio::service_functions()->dbus_connection_call_finish((*item)->connection, result, &raw);
  const gio::ErrorPtr error(raw);
  // Stays 0 when the call failed, so a failure takes the same fallback as a refused name.
  guint32 answer = 0;
  if (reply != nullptr) {
    gio::portal_functions()->variant_get(reply, "(u)", &answer);
    gio::bus_functions()->variant_unref(reply);
  }
  // Not the primary owner: the watcher takes the connection's unique name, whose item is found
  // at the usual path.
  if (answer != 1) {
    (*item)->name = gio::portal_functions()->dbus_connection_get_unique_name((*item)->connection);
  }
  register_with_watcher(*item);
}

// On the bus thread: exports the item and its menu, takes the name, and registers.
void start(const ItemPtr& item) {
  const gio::ServiceFunctions& s = *gio::service_functions();
  const gio::PortalFunctions& p = *gio::portal_functions();
  item->item_info = s.dbus_node_info_new_for_xml(kStatusNotifierItemXml, nullptr);
  item->menu_info = s.dbus_node_info_new_for_xml(kDbusMenuXml, nullptr);
  // An early return here or below leaves the cleaning up to stop, which skips whatever is still
  // null or 0.
  if (item->item_info == nullptr || item->menu_info == nullptr) return;
  item->item_id =
      s.dbus_connection_register_object(item->connection, kItemPath, item->item_info->interfaces[0],
                                        &kItemTable, new ItemPtr(item), delete_item, nullptr);
  item->menu_id =
      s.dbus_connection_register_object(item->connection, kMenuPath, item->menu_info->interfaces[0],
                                        &kMenuTable, new ItemPtr(item), delete_item, nullptr);
  if (item->item_id == 0 || item->menu_id == 0) return;
  // Subscribed before the name is requested, so a watcher that starts meanwhile is not missed. The
  // bus is asked only for changes of kWatcher's owner. Registration itself waits for on_named,
  // when both objects are already exported.
  item->watcher_subscription = p.dbus_connection_signal_subscribe(
      item->connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
      "/org/freedesktop/DBus", kWatcher, G_DBUS_SIGNAL_FLAGS_NONE, on_watcher_changed,
      new ItemPtr(item), delete_item);
  // DBUS_NAME_FLAG_DO_NOT_QUEUE: 4.
  s.dbus_connection_call(
      item->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", p.variant_new("(su)", item->name.c_str(), 4u), variant_type("(u)"),
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, on_named, new ItemPtr(item));
}

// On the bus thread: the item leaves the bus; the watcher sees its name go.
void stop(const ItemPtr& item) {
  const gio::ServiceFunctions& s = *gio::service_functions();
  const gio::PortalFunctions& p = *gio::portal_functions();
  // Comes first, so that a late reply or signal finds the item ended and does not register it
  // again.
  item->ended = true;
  item->registered = false;
  if (item->watcher_subscription != 0) {
    p.dbus_connection_signal_unsubscribe(item->connection, item->watcher_subscription);
  }
  if (item->item_id != 0) s.dbus_connection_unregister_object(item->connection, item->item_id);
  if (item->menu_id != 0) s.dbus_connection_unregister_object(item->connection, item->menu_id);
  // Has no callback: nothing waits for the answer.
  s.dbus_connection_call(item->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "ReleaseName",
                         p.variant_new("(s)", item->name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                         kCallTimeoutMs, nullptr, nullptr, nullptr);
  if (item->item_info != nullptr) s.dbus_node_info_unref(item->item_info);
  if (item->menu_info != nullptr) s.dbus_node_info_unref(item->menu_info);
}

// The window thread's side: it owns the Tk menu and the command behind it, and shares the Item
// with the bus thread.
class StatusNotifierTray final : public Tray {
 public:
  StatusNotifierTray(tk::Interp& interp, TrayActions actions, std::vector<tk::Pixels> icons)
      : interp_(interp),
        actions_(std::move(actions)),
        to_window_(interp),
        item_(std::make_shared<Item>()) {
    const TrayMenuLabels& labels = actions_.labels;
    interp_.eval_fixed("namespace eval ::tessarin::tray {}");
    interp_.eval_fixed(kTrayMenuScript);
    interp_.create_command("::tessarin::tray::pick", [this](const std::vector<std::string>& args) {
      if (args.size() == 1) pick(args[0]);
      return std::string();
    });
    // Labels and choice names alternate. item_->menu below lists the same entries for hosts that
    // draw the menu themselves, so a change to one belongs in the other.
    interp_.call({"::tessarin::tray::make_menu",
                  tk::Obj::list({labels.show_window, "show", labels.open_settings, "settings", "",
                                 "", labels.quit, "quit"}),
                  "::tessarin::tray::pick"});
    item_->connection = session_bus();
    // The process id keeps two running copies apart: process 4321 asks for
    // org.kde.StatusNotifierItem-4321-1.
    item_->name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
    item_->tooltip = labels.tooltip;
    item_->menu = {{labels.show_window, "show"},
                   {labels.open_settings, "settings"},
                   {"", ""},
                   {labels.quit, "quit"}};
    item_->icons = std::move(icons);
    item_->to_window = to_window_.sender();
    item_->choose = [this](const std::string& which, int x, int y) {
      if (which == "menu") {
        interp_.call({"tk_popup", ".tessarin_tray_menu", x, y});
      } else {
        pick(which);
      }
    };
    // Must stay last, since the Item is filled without a lock. The work holds the shared pointer
    // and not this, so the Item can outlive the tray.
    run_on_bus_thread([item = item_] { start(item); });
  }

  ~StatusNotifierTray() override {
    // stop runs later with its own share of the Item, so the window does not wait for the bus.
    run_on_bus_thread([item = item_] { stop(item); });
    try {
      interp_.call({"destroy", ".tessarin_tray_menu"});
      // Renaming to an empty name deletes the command, whose callback holds this.
      interp_.call({"rename", "::tessarin::tray::pick", ""});
    } catch (const tk::TclError&) {
      // the interpreter is on its way out: the menu goes with it
    }
  }

  bool seen_tray() const override { return item_->registered; }

 private:
  void pick(const std::string& which) {
    // A copy: the tray may be gone when the action returns.
    const std::function<void()> action = actions_.of(which);
    // Null for a name that TrayActions does not know.
    if (action) action();
  }

  tk::Interp& interp_;
  TrayActions actions_;
  // Work sent through it is dropped once it is gone, which keeps a late choice from reaching a
  // destroyed tray.
  ToWindowThread to_window_;
  ItemPtr item_;
};

}  // namespace

bool status_notifier_watcher_runs() {
  GDBusConnection* connection = session_bus();
  if (connection == nullptr || gio::service_functions() == nullptr) return false;
  const gio::BusFunctions& bus = *gio::bus_functions();
  GVariant* arguments[] = {bus.variant_new_string(kWatcher)};
  GVariant* reply = bus.dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", bus.variant_new_tuple(arguments, 1), variant_type("(b)"),
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
  if (reply == nullptr) return false;
  // A gboolean is an int, and variant_get writes a whole one, so a C++ bool would be too small.
  gboolean runs = FALSE;
  gio::portal_functions()->variant_get(reply, "(b)", &runs);
  bus.variant_unref(reply);
  return runs != FALSE;
}

std::unique_ptr<Tray> make_status_notifier(tk::Interp& interp, TrayActions actions,
                                           std::vector<tk::Pixels> icons) {
  // On null the caller falls back to tktray's icon.
  if (session_bus() == nullptr || gio::service_functions() == nullptr) return nullptr;
  return std::make_unique<StatusNotifierTray>(interp, std::move(actions), std::move(icons));
}

}  // namespace tessarin::platform
