// The portal's global shortcuts: a session per chord (CreateSession), the chord bound in it
// (BindShortcuts), each answered by its request's Response signal, and the Activated signal of
// the bound shortcut. Everything on the bus happens on the bus thread; presses and refusals go to
// the window's thread.
#include "platform/desktop/portal_shortcuts_linux.h"

#include <cstdint>
#include <string>
#include <utility>

#include "platform/base/gio_linux.h"
#include "platform/desktop/bus_thread_linux.h"
#include "platform/desktop/portal_request_linux.h"

namespace tessarin::platform {

namespace {

using portal::variant_type;
constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kShortcutId = "summon";
// The portal may have to start, and the desktop to ask the user, before it answers a call.
constexpr int kCallTimeoutMs = 20000;
constexpr int kOfferTimeoutMs = 5000;

// What the bus thread knows of the portal and of this program's session. Used only there, after
// the window's thread made it.
struct Shortcuts {
  GDBusConnection* connection = nullptr;
  std::string portal_owner;  // the portal's unique name: its signals are only taken from it
  std::string session;       // the session of the chord held; empty: none
  unsigned generation = 0;   // counts take(): an answer to an older one is stale
  guint activated = 0;       // the subscription to Activated
  std::function<void(std::function<void()>)> to_window;
  std::function<void()> on_press;
  DesktopShortcut desktop;
};

// The answer to one request: code 0 success, 1 cancelled by the user, 2 ended otherwise; a
// failed call has code 2 and the bus's error words.
using Answer = std::function<void(guint32 code, GVariant* results, const std::string& error)>;

struct Pending {
  std::shared_ptr<Shortcuts> shortcuts;
  Answer answer;
  guint subscription = 0;
  bool done = false;
};
using PendingPtr = std::shared_ptr<Pending>;

void finish(const PendingPtr& pending, guint32 code, GVariant* results, const std::string& error) {
  if (pending->done) return;
  pending->done = true;
  gio::portal_functions()->dbus_connection_signal_unsubscribe(pending->shortcuts->connection,
                                                              pending->subscription);
  pending->answer(code, results, error);
}

void on_response(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
                 GVariant* parameters, gpointer data) {
  const PendingPtr pending = *static_cast<PendingPtr*>(data);
  if (sender == nullptr || pending->shortcuts->portal_owner != sender) return;
  const gio::PortalFunctions& p = *gio::portal_functions();
  guint32 code = 2;
  GVariant* results = nullptr;
  p.variant_get(parameters, "(u@a{sv})", &code, &results);
  finish(pending, code, results, "");
  if (results != nullptr) gio::bus_functions()->variant_unref(results);
}

void on_called(GObject*, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingPtr> pending(static_cast<PendingPtr*>(data));
  GError* raw = nullptr;
  GVariant* reply = gio::service_functions()->dbus_connection_call_finish(
      (*pending)->shortcuts->connection, result, &raw);
  const gio::ErrorPtr error(raw);
  if (reply != nullptr) {
    gio::bus_functions()->variant_unref(reply);
    return;
  }
  finish(*pending, 2, nullptr, error ? error->message : "the portal did not answer");
}

void delete_pending(gpointer data) {
  delete static_cast<PendingPtr*>(data);
}

// Calls method of the portal with arguments (whose options carry token as handle_token), and
// runs answer with its Response. Subscribed before the call, so that no answer is missed.
void request(const std::shared_ptr<Shortcuts>& shortcuts, const char* method, GVariant* arguments,
             const std::string& token, Answer answer) {
  const gio::PortalFunctions& p = *gio::portal_functions();
  const gio::ServiceFunctions& s = *gio::service_functions();
  auto pending = std::make_shared<Pending>();
  pending->shortcuts = shortcuts;
  pending->answer = std::move(answer);
  const std::string path = portal::handle_path(p, shortcuts->connection, token);
  pending->subscription = p.dbus_connection_signal_subscribe(
      shortcuts->connection, shortcuts->portal_owner.c_str(), "org.freedesktop.portal.Request",
      "Response", path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_response,
      new PendingPtr(pending), delete_pending);
  s.dbus_connection_call(shortcuts->connection, portal::kName, portal::kPath, kInterface, method,
                         arguments, variant_type("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                         nullptr, on_called, new PendingPtr(pending));
}

// Whether the portal answers for its global shortcuts (their "version"). Waits on the bus.
bool portal_answers(GDBusConnection* connection) {
  if (gio::service_functions() == nullptr) return false;
  const gio::BusFunctions& bus = *gio::bus_functions();
  GVariant* arguments[] = {bus.variant_new_string(kInterface), bus.variant_new_string("version")};
  GVariant* reply = bus.dbus_connection_call_sync(
      connection, portal::kName, portal::kPath, "org.freedesktop.DBus.Properties", "Get",
      bus.variant_new_tuple(arguments, 2), variant_type("(v)"), G_DBUS_CALL_FLAGS_NONE,
      kOfferTimeoutMs, nullptr, nullptr);
  if (reply == nullptr) return false;
  bus.variant_unref(reply);
  return true;
}

// The portal's unique name now, or "" where none runs.
std::string portal_owner(GDBusConnection* connection) {
  const gio::BusFunctions& bus = *gio::bus_functions();
  GVariant* arguments[] = {bus.variant_new_string(portal::kName)};
  GVariant* reply = bus.dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "GetNameOwner", bus.variant_new_tuple(arguments, 1), variant_type("(s)"),
      G_DBUS_CALL_FLAGS_NONE, kOfferTimeoutMs, nullptr, nullptr);
  if (reply == nullptr) return "";
  const gchar* owner = nullptr;
  gio::portal_functions()->variant_get(reply, "(&s)", &owner);
  std::string name = owner != nullptr ? owner : "";
  bus.variant_unref(reply);
  return name;
}

GVariantBuilder* options_with_token(const gio::PortalFunctions& p, const std::string& token) {
  GVariantBuilder* options = p.variant_builder_new(variant_type("a{sv}"));
  p.variant_builder_add(options, "{sv}", "handle_token",
                        gio::bus_functions()->variant_new_string(token.c_str()));
  return options;
}

void close_session(Shortcuts& shortcuts) {
  if (shortcuts.session.empty()) return;
  gio::service_functions()->dbus_connection_call(
      shortcuts.connection, portal::kName, shortcuts.session.c_str(),
      "org.freedesktop.portal.Session", "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
      kCallTimeoutMs, nullptr, nullptr, nullptr);
  shortcuts.session.clear();
}

void refuse(const std::shared_ptr<Shortcuts>& shortcuts, const std::string& reason) {
  shortcuts->to_window([on_refused = shortcuts->desktop.on_refused, reason] {
    if (on_refused) on_refused(Status::failure(reason));
  });
}

// The portal's words for a request that did not succeed.
std::string refusal(guint32 code, const std::string& error, const char* step) {
  if (!error.empty()) return std::string(step) + ": " + error;
  return std::string(step) + (code == 1 ? ": declined" : ": ended without binding the shortcut");
}

// Whether a successful answer binds this program's shortcut: the shortcuts it lists include it
// (the user may have left it out in the desktop's dialog); an answer without the list is taken
// at its word.
bool binds_ours(GVariant* results) {
  const gio::PortalFunctions& p = *gio::portal_functions();
  const gio::ServiceFunctions& s = *gio::service_functions();
  GVariant* bound = nullptr;
  if (results == nullptr || !p.variant_lookup(results, "shortcuts", "@a(sa{sv})", &bound)) {
    return true;
  }
  bool ours = false;
  for (gsize i = 0; i < s.variant_n_children(bound) && !ours; ++i) {
    const gchar* id = nullptr;
    s.variant_get_child(bound, i, "(&s@a{sv})", &id, nullptr);
    ours = id != nullptr && std::string(id) == kShortcutId;
  }
  gio::bus_functions()->variant_unref(bound);
  return ours;
}

void bind_in(const std::shared_ptr<Shortcuts>& shortcuts, const std::string& session,
             const std::string& trigger, unsigned generation) {
  const gio::PortalFunctions& p = *gio::portal_functions();
  GVariantBuilder* list = p.variant_builder_new(variant_type("a(sa{sv})"));
  GVariantBuilder* properties = p.variant_builder_new(variant_type("a{sv}"));
  const gio::BusFunctions& bus = *gio::bus_functions();
  p.variant_builder_add(properties, "{sv}", "description",
                        bus.variant_new_string(shortcuts->desktop.purpose.c_str()));
  p.variant_builder_add(properties, "{sv}", "preferred_trigger",
                        bus.variant_new_string(trigger.c_str()));
  p.variant_builder_add(list, "(sa{sv})", kShortcutId, properties);
  p.variant_builder_unref(properties);
  const std::string token = portal::new_token();
  GVariantBuilder* options = options_with_token(p, token);
  GVariant* arguments = p.variant_new("(oa(sa{sv})sa{sv})", session.c_str(), list, "", options);
  p.variant_builder_unref(list);
  p.variant_builder_unref(options);
  request(shortcuts, "BindShortcuts", arguments, token,
          [shortcuts, generation](guint32 code, GVariant* results, const std::string& error) {
            if (generation != shortcuts->generation) return;
            if (code == 0 && binds_ours(results)) return;
            close_session(*shortcuts);
            refuse(shortcuts, refusal(code, error, "BindShortcuts"));
          });
}

void on_activated(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
                  GVariant* parameters, gpointer data) {
  auto& shortcuts = **static_cast<std::shared_ptr<Shortcuts>*>(data);
  if (sender == nullptr || shortcuts.portal_owner != sender || shortcuts.session.empty()) return;
  const gchar* session = nullptr;
  const gchar* id = nullptr;
  guint64 timestamp = 0;
  GVariant* options = nullptr;
  gio::portal_functions()->variant_get(parameters, "(&o&st@a{sv})", &session, &id, &timestamp,
                                       &options);
  if (options != nullptr) gio::bus_functions()->variant_unref(options);
  if (shortcuts.session != session || std::string(id) != kShortcutId) return;
  shortcuts.to_window(shortcuts.on_press);
}

void delete_shortcuts(gpointer data) {
  delete static_cast<std::shared_ptr<Shortcuts>*>(data);
}

// On the bus thread: gives up the session held so far and binds trigger in a new one.
void bind(const std::shared_ptr<Shortcuts>& shortcuts, const std::string& trigger) {
  const unsigned generation = ++shortcuts->generation;
  if (shortcuts->connection == nullptr) return;  // no bus after all: nothing was held
  close_session(*shortcuts);
  if (trigger.empty()) return;
  const gio::PortalFunctions& p = *gio::portal_functions();
  shortcuts->portal_owner = portal_owner(shortcuts->connection);
  if (shortcuts->portal_owner.empty()) {
    refuse(shortcuts, "the desktop portal does not run");
    return;
  }
  if (shortcuts->activated == 0) {
    shortcuts->activated = p.dbus_connection_signal_subscribe(
        shortcuts->connection, portal::kName, kInterface, "Activated", portal::kPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, on_activated, new std::shared_ptr<Shortcuts>(shortcuts),
        delete_shortcuts);
  }
  const std::string token = portal::new_token();
  GVariantBuilder* options = options_with_token(p, token);
  p.variant_builder_add(options, "{sv}", "session_handle_token",
                        gio::bus_functions()->variant_new_string(portal::new_token().c_str()));
  GVariant* arguments = p.variant_new("(a{sv})", options);
  p.variant_builder_unref(options);
  request(
      shortcuts, "CreateSession", arguments, token,
      [shortcuts, trigger, generation](guint32 code, GVariant* results, const std::string& error) {
        const gio::PortalFunctions& p = *gio::portal_functions();
        const gchar* session = nullptr;
        if (code == 0 && results != nullptr &&
            !p.variant_lookup(results, "session_handle", "&s", &session)) {
          p.variant_lookup(results, "session_handle", "&o", &session);
        }
        if (session == nullptr) {
          if (generation == shortcuts->generation) {
            refuse(shortcuts, refusal(code, error, "CreateSession"));
          }
          return;
        }
        shortcuts->session = session;
        if (generation != shortcuts->generation) {
          close_session(*shortcuts);  // a later take() came meanwhile
          return;
        }
        bind_in(shortcuts, session, trigger, generation);
      });
}

class PortalHotkey final : public GlobalHotkey {
 public:
  // Connecting to the bus and the portal's answer may take seconds: both on the bus thread,
  // the answer handed back to the window's thread. Nothing else reaches the bus thread before
  // them, so every bind there sees the connection.
  PortalHotkey(tk::Interp& interp, std::function<void()> on_press, DesktopShortcut desktop)
      : to_window_(interp), shortcuts_(std::make_shared<Shortcuts>()) {
    shortcuts_->to_window = to_window_.sender();
    shortcuts_->on_press = std::move(on_press);
    shortcuts_->desktop = std::move(desktop);
    // `this` is used only in work handed to the window's thread, dropped once this is gone.
    run_on_bus_thread([this, shortcuts = shortcuts_] {
      shortcuts->connection = session_bus();
      const bool offered =
          shortcuts->connection != nullptr && portal_answers(shortcuts->connection);
      shortcuts->to_window([this, offered] {
        offered_ = offered;
        if (shortcuts_->desktop.on_answer) shortcuts_->desktop.on_answer();
      });
    });
  }

  ~PortalHotkey() override {
    run_on_bus_thread([shortcuts = shortcuts_] {
      bind(shortcuts, "");
      if (shortcuts->activated != 0) {
        gio::portal_functions()->dbus_connection_signal_unsubscribe(shortcuts->connection,
                                                                    shortcuts->activated);
        shortcuts->activated = 0;
      }
    });
  }

  bool offered() const override { return offered_; }

  Status take(const HotkeyChord& chord) override {
    if (!offered_) return Status::success();  // nothing is held until the portal answers
    const std::string trigger = portal_trigger(chord);
    if (!run_on_bus_thread([shortcuts = shortcuts_, trigger] { bind(shortcuts, trigger); })) {
      return chord.empty() ? Status::success()
                           : Status::failure("GIO cannot be loaded", Problem::gio_missing);
    }
    return Status::success();
  }

 private:
  ToWindowThread to_window_;
  std::shared_ptr<Shortcuts> shortcuts_;
  bool offered_ = false;
};

}  // namespace

std::string portal_trigger(const HotkeyChord& chord) {
  if (chord.empty()) return "";
  std::string trigger;
  if (chord.control) trigger += "CTRL+";
  if (chord.alt) trigger += "ALT+";
  if (chord.shift) trigger += "SHIFT+";
  if (chord.super) trigger += "LOGO+";
  return trigger + chord.key;
}

bool portal_shortcuts_offered() {
  static const bool offered = [] {
    GDBusConnection* connection = session_bus();
    return connection != nullptr && portal_answers(connection);
  }();
  return offered;
}

std::unique_ptr<GlobalHotkey> make_portal_hotkey(tk::Interp& interp, std::function<void()> on_press,
                                                 DesktopShortcut desktop) {
  if (!session_bus_known()) return nullptr;
  return std::make_unique<PortalHotkey>(interp, std::move(on_press), std::move(desktop));
}

}  // namespace tessarin::platform
