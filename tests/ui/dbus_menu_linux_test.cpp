// Tests of the tray menu's dbusmenu answers and of the chord in the portal's shortcut syntax:
// what a host sees of the entries, which events choose one, and the errors for what is not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/gio_linux.h"
#include "platform/desktop/dbus_menu_linux.h"
#include "platform/desktop/portal_shortcuts_linux.h"

namespace tessarin::platform {
namespace {

// An entry's id is its place in this list counted from 1, and id 0 is the root. The empty label
// makes the separator, which takes an id too: "show" is 1, "settings" 2, the separator 3 and
// "quit" 4. Adding or moving an entry shifts the ids written out in the tests below.
const std::vector<DbusMenuEntry> kEntries = {
    {"显示窗口", "show"}, {"设置", "settings"}, {"", ""}, {"退出", "quit"}};

class DbusMenu : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no call is made without the
  // loaded functions.
  void SetUp() override {
    // The menu's answers go through GIO as the program loads it.
    ASSERT_NE(gio::service_functions(), nullptr);
  }

  // The call's reply as GLib prints it ("" for an error, which is then in error_).
  std::string call(const std::string& method, GVariant* parameters) {
    // Both are cleared so that a test making several calls sees only what the latest one chose or
    // reported.
    picked_.clear();
    error_.clear();
    // g_variant_new returns a floating reference. Sinking it gives this method a reference of its
    // own, which keeps the parameters alive through the call and is released once after it.
    GVariant* sunk = g_variant_ref_sink(parameters);
    GVariant* reply = dbus_menu_call(kEntries, method, sunk, &picked_, &error_);
    g_variant_unref(sunk);
    if (reply == nullptr) return "";
    reply = g_variant_ref_sink(reply);
    // FALSE leaves out type annotations at the top level, but GLib still annotates inside a
    // variant. So an entry nested in the layout ends in "@av []", while one asked for as the
    // parent ends in a plain "[]".
    gchar* text = g_variant_print(reply, FALSE);
    const std::string printed = text;
    g_free(text);
    g_variant_unref(reply);
    return printed;
  }

  std::vector<std::string> picked_;
  std::string error_;
};

TEST_F(DbusMenu, TheLayoutHoldsTheEntriesInOrderWithTheSeparator) {
  // The arguments are the parent id, the depth (-1 for all levels) and the wanted property names.
  // The empty name list brings back all of an entry's properties.
  const std::string root =
      call("GetLayout", g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  EXPECT_EQ(root,
            "(1, (0, {'children-display': <'submenu'>}, "
            "[<(1, {'label': <'显示窗口'>, 'enabled': <true>, 'visible': <true>}, @av [])>, "
            "<(2, {'label': <'设置'>, 'enabled': <true>, 'visible': <true>}, @av [])>, "
            "<(3, {'type': <'separator'>, 'enabled': <true>, 'visible': <true>}, @av [])>, "
            "<(4, {'label': <'退出'>, 'enabled': <true>, 'visible': <true>}, @av [])>]))");
  // Depth 0: the root alone; an entry as the parent: the entry, no children.
  EXPECT_EQ(call("GetLayout", g_variant_new("(ii@as)", 0, 0, g_variant_new_strv(nullptr, 0))),
            "(1, (0, {'children-display': <'submenu'>}, []))");
  EXPECT_EQ(call("GetLayout", g_variant_new("(ii@as)", 4, -1, g_variant_new_strv(nullptr, 0))),
            "(1, (4, {'label': <'退出'>, 'enabled': <true>, 'visible': <true>}, []))");
  // Id 5 is one past the last entry.
  EXPECT_EQ(call("GetLayout", g_variant_new("(ii@as)", 5, -1, g_variant_new_strv(nullptr, 0))), "");
  EXPECT_EQ(error_, "com.canonical.dbusmenu.Error.UnknownItem");
}

TEST_F(DbusMenu, OnlyAClickOnAnEntryChoosesIt) {
  struct Case {
    int id;
    const char* event;
    std::vector<std::string> picked;
    const char* error;
  };
  const std::vector<Case> cases = {
      {2, "clicked", {"settings"}, ""},
      {4, "clicked", {"quit"}, ""},
      {4, "hovered", {}, ""},  // a host tells of other events too: none chooses
      {3, "clicked", {}, ""},  // the separator
      {0, "clicked", {}, ""},  // the root
      {9, "clicked", {}, "com.canonical.dbusmenu.Error.UnknownItem"},
      {-1, "clicked", {}, "com.canonical.dbusmenu.Error.UnknownItem"},
  };
  for (const Case& c : cases) {
    const std::string reply =
        call("Event", g_variant_new("(isvu)", c.id, c.event, g_variant_new_string(""), 0u));
    EXPECT_EQ(picked_, c.picked) << c.id << " " << c.event;
    EXPECT_EQ(error_, c.error) << c.id << " " << c.event;
    // An empty error string means success, for which the reply is the empty tuple "()". With an
    // error, call() returns "".
    EXPECT_EQ(reply, *c.error ? "" : "()") << c.id << " " << c.event;
  }
}

TEST_F(DbusMenu, AGroupOfEventsChoosesEachAndNamesTheUnknownIds) {
  GVariantBuilder* events = g_variant_builder_new(G_VARIANT_TYPE("a(isvu)"));
  // The unknown 7 stands between two valid ids, so "quit" is chosen only if the group carries on
  // past it.
  for (const int id : {1, 7, 4}) {
    g_variant_builder_add(events, "(isvu)", id, "clicked", g_variant_new_string(""), 0u);
  }
  // g_variant_new ends the builder but leaves the caller's reference to it, hence the unref that
  // follows.
  GVariant* parameters = g_variant_new("(a(isvu))", events);
  g_variant_builder_unref(events);
  EXPECT_EQ(call("EventGroup", parameters), "([7],)");
  EXPECT_EQ(picked_, (std::vector<std::string>{"show", "quit"}));
}

TEST_F(DbusMenu, PropertiesOfAnEntryAndUnknownOnes) {
  EXPECT_EQ(call("GetProperty", g_variant_new("(is)", 2, "label")), "(<'设置'>,)");
  EXPECT_EQ(call("GetProperty", g_variant_new("(is)", 3, "type")), "(<'separator'>,)");
  EXPECT_EQ(call("GetProperty", g_variant_new("(is)", 2, "icon-name")), "");
  EXPECT_EQ(error_, "com.canonical.dbusmenu.Error.UnknownProperty");
  // "label" is a known property, so here the error comes from the id.
  EXPECT_EQ(call("GetProperty", g_variant_new("(is)", 8, "label")), "");
  EXPECT_EQ(error_, "com.canonical.dbusmenu.Error.UnknownItem");
  EXPECT_EQ(call("Frobnicate", g_variant_new("()")), "");
  EXPECT_EQ(error_, "org.freedesktop.DBus.Error.UnknownMethod");
}

TEST(PortalTrigger, ModifiersInTheShortcutSyntaxThenTheKeysym) {
  struct Case {
    HotkeyChord chord;
    const char* trigger;
  };
  // The modifiers come out in a fixed order, CTRL, ALT, SHIFT, LOGO, with super written as LOGO.
  // The key follows in its own spelling.
  const std::vector<Case> cases = {
      {{.control = true, .alt = true, .key = "space"}, "CTRL+ALT+space"},
      {{.shift = true, .super = true, .key = "F12"}, "SHIFT+LOGO+F12"},
      {{.control = true, .alt = true, .shift = true, .super = true, .key = "k"},
       "CTRL+ALT+SHIFT+LOGO+k"},
      {{.alt = true, .key = "grave"}, "ALT+grave"},
      {{.control = true}, ""},  // no key: no chord
  };
  for (const Case& c : cases) EXPECT_EQ(portal_trigger(c.chord), c.trigger) << c.trigger;
}

}  // namespace
}  // namespace tessarin::platform
