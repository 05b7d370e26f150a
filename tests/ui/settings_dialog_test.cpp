// Tests of the 设置 dialog on a real Tk window: what it offers, what it answers, and recording a
// chord from key presses. A script waits until the dialog holds the grab (it then waits for the
// user) and acts as the user would.
#include "ui/settings_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/global_hotkey.h"
#include "tk/interp.h"

namespace tessarin {
namespace {

// Runs script once the dialog waits for the user; its result is kept in ::seen.
void when_dialog_waits(tk::Interp& interp, const std::string& script) {
  interp.set_var("::user_script", script);
  interp.eval_fixed(R"(
    set ::seen ""
    proc ::act_when_waiting {} {
        if {[grab current .] ne ".tessarin_settings"} {
            after 20 ::act_when_waiting
            return
        }
        set ::seen [uplevel #0 $::user_script]
    }
    after 20 ::act_when_waiting
  )");
}

TEST(SettingsDialogTest, OffersWhatTheDesktopHasAndAnswersTheChoice) {
  struct Case {
    SettingsOffers offers;
    std::string widgets;  // which of the hotkey field, the advice and the tray box exist
  };
  const std::vector<Case> cases = {
      {{.hotkey = true, .tray = false}, "1 0 0"},
      {{.hotkey = false, .tray = false}, "0 1 0"},  // Wayland: advice instead of a key
      {{.hotkey = true, .tray = true}, "1 0 1"},
  };
  tk::Interp interp;
  interp.eval_fixed("update");  // the dialog is transient for the main window: shown after it
  const SettingsChoice current{.hotkey = default_hotkey(),
                               .hide_after_open = true,
                               .start_at_login = false,
                               .close_to_tray = false};
  for (const Case& c : cases) {
    when_dialog_waits(interp, R"(
      set w .tessarin_settings
      set found [list [winfo exists $w.hotkey.value] [winfo exists $w.hotkey.advice] \
          [winfo exists $w.tray]]
      $w.hide invoke
      $w.login invoke
      if {[winfo exists $w.tray]} {$w.tray invoke}
      $w.buttons.ok invoke
      set found
    )");
    const auto choice = ask_settings(interp, current, c.offers);
    EXPECT_EQ(interp.get_var("::seen").str(), c.widgets);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->hotkey, default_hotkey());
    EXPECT_FALSE(choice->hide_after_open);
    EXPECT_TRUE(choice->start_at_login);
    EXPECT_EQ(choice->close_to_tray, c.offers.tray);
  }
  // The advice names the command that starts this list, with its quotes, given as it is: what a
  // list's folder holds is never read as Tcl.
  const std::string command = R"("/opt/tessarin" --folder "/home/ada/[list] $x {y")";
  when_dialog_waits(interp, R"(
    set advice [.tessarin_settings.hotkey.advice cget -text]
    .tessarin_settings.buttons.ok invoke
    set advice
  )");
  ASSERT_TRUE(ask_settings(interp, current, {.hotkey = false, .summon_command = command}));
  const std::string advice = interp.get_var("::seen").str();
  EXPECT_NE(advice.find("命令填写：\n" + command + "\n"), std::string::npos) << advice;
  EXPECT_NE(advice.find("请求"), std::string::npos) << advice;

  // Cancel, Escape and closing the window answer nothing. Tk gives a key event to the window
  // that has the keyboard focus, and the system gives the dialog the focus only a moment after
  // it asked for it (under Wine, seconds later on a busy machine): Escape is pressed once the
  // focus is there, and a focus that never comes ends the dialog with a failure, not a hang.
  interp.eval_fixed(R"(
    proc ::press_escape_when_focused {tries} {
        set ok .tessarin_settings.buttons.ok
        if {[focus] eq $ok} {
            event generate $ok <Escape>
        } elseif {$tries > 1500} {
            set ::no_focus "the dialog never got the keyboard focus"
            destroy .tessarin_settings
        } else {
            after 20 [list ::press_escape_when_focused [incr tries]]
        }
    }
  )");
  for (const char* user : {".tessarin_settings.buttons.cancel invoke",
                           "focus -force .tessarin_settings.buttons.ok\n"
                           "::press_escape_when_focused 0",
                           "destroy .tessarin_settings"}) {
    interp.set_var("::no_focus", "");
    when_dialog_waits(interp, user);
    EXPECT_FALSE(ask_settings(interp, current, {}).has_value()) << user;
    EXPECT_EQ(interp.get_var("::no_focus").str(), "") << user;
  }
}

// The find choices start as they are and answer what the user clicks, the other choices kept.
TEST(SettingsDialogTest, FindChoicesStartFromTheCurrentOnesAndAnswerTheClicks) {
  struct Case {
    FindOptions current;
    std::string shown;   // the fuzzy box and the scheme as the dialog starts
    std::string clicks;  // the buttons clicked, under .tessarin_settings.find
    FindOptions answer;
  };
  const std::vector<Case> cases = {
      {{}, "0 off", "", {}},
      {{}, "0 off", "fuzzy scheme.xiaohe", {true, DoublePinyin::xiaohe}},
      {{}, "0 off", "scheme.ziranma", {false, DoublePinyin::ziranma}},
      {{true, DoublePinyin::microsoft}, "1 microsoft", "scheme.off", {true, DoublePinyin::off}},
      {{false, DoublePinyin::xiaohe},
       "0 xiaohe",
       "scheme.microsoft fuzzy",
       {true, DoublePinyin::microsoft}},
  };
  tk::Interp interp;
  interp.eval_fixed("update");
  for (const Case& c : cases) {
    interp.set_var("::clicks", c.clicks);
    when_dialog_waits(interp, R"(
      set shown [list $::tessarin::settings::fuzzy $::tessarin::settings::scheme]
      foreach button $::clicks {.tessarin_settings.find.$button invoke}
      .tessarin_settings.buttons.ok invoke
      set shown
    )");
    const SettingsChoice current{
        .hotkey = default_hotkey(), .hide_after_open = false, .find = c.current};
    const auto choice = ask_settings(interp, current, {});
    EXPECT_EQ(interp.get_var("::seen").str(), c.shown) << c.clicks;
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->find, c.answer) << c.clicks;
    EXPECT_FALSE(choice->hide_after_open);
    EXPECT_EQ(choice->hotkey, default_hotkey());
  }
}

TEST(SettingsDialogTest, RecordsTheChordThatIsPressed) {
  struct Case {
    std::string presses;  // calls of the field's key handler: keysym and Tk's state
    std::string hotkey;   // the answer's chord
  };
  // Tk's state as this system reports it; the Windows key by its own bit where Tk has one, else
  // by its press, which the dialog follows.
  const ModifierBits bits = platform::key_state_bits();
  const auto state = [&bits](bool control, bool alt) {
    return std::to_string((control ? bits.control : 0) | (alt ? bits.alt : 0));
  };
  const auto with_win = [&bits](const std::string& keysym) {
    return bits.super != 0 ? "{" + keysym + " " + std::to_string(bits.super) + "}"
                           : "{Win_L 0} {" + keysym + " 0}";
  };
  const std::vector<Case> cases = {
      // Modifiers first, then the key.
      {"{Control_L 0} {Alt_L " + state(true, false) + "} {k " + state(true, true) + "}",
       "Ctrl+Alt+K"},
      {"{k 0} " + with_win("F9"), "Win+F9"},  // a key alone is no chord yet
      {"{Escape 0} {k " + state(true, true) + "}", "Ctrl+Alt+Space"},  // Escape stops recording
      {"{grave " + state(false, true) + "}", "Alt+`"},
  };
  tk::Interp interp;
  interp.eval_fixed("update");
  for (const Case& c : cases) {
    interp.set_var("::presses", c.presses);
    when_dialog_waits(interp, R"(
      .tessarin_settings.hotkey.record invoke
      foreach press $::presses {::tessarin::settings::key {*}$press}
      .tessarin_settings.buttons.ok invoke
    )");
    const auto choice = ask_settings(interp, {.hotkey = default_hotkey()}, {});
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(chord_text(choice->hotkey), c.hotkey) << c.presses;
  }
  // An input method's switch is refused with a note and recording goes on; 恢复默认 takes the
  // default chord.
  const struct {
    std::string script;
    std::string hotkey;
    std::string note;  // the start of the note under the field
  } refusals[] = {
      {".tessarin_settings.hotkey.record invoke\n"
       "::tessarin::settings::key space " +
           state(true, false) +
           "\n"
           "set ::note $::tessarin::settings::note\n"
           "set ::still $::tessarin::settings::recording\n"
           "::tessarin::settings::key k " +
           state(true, true),
       "Ctrl+Alt+K", "Ctrl+Space 用于切换输入法"},
      {".tessarin_settings.hotkey.record invoke\n"
       "foreach press {" +
           with_win("space") +
           "} {::tessarin::settings::key {*}$press}\n"
           "set ::note $::tessarin::settings::note\n"
           "set ::still $::tessarin::settings::recording\n"
           ".tessarin_settings.hotkey.default invoke",
       "Ctrl+Alt+Space", "Win+Space 用于切换输入法"},
  };
  for (const auto& r : refusals) {
    interp.set_var("::note", "");
    interp.set_var("::still", "");
    when_dialog_waits(interp, r.script + "\n.tessarin_settings.buttons.ok invoke");
    const auto choice = ask_settings(interp, {.hotkey = *parse_chord("Win+F9")}, {});
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(chord_text(choice->hotkey), r.hotkey);
    EXPECT_EQ(interp.get_var("::note").str().rfind(r.note, 0), 0U)
        << interp.get_var("::note").str();
    EXPECT_EQ(interp.get_var("::still").str(), "1");
  }
  // 不使用 takes none.
  when_dialog_waits(interp, R"(
    .tessarin_settings.hotkey.clear invoke
    .tessarin_settings.buttons.ok invoke
  )");
  const auto none = ask_settings(interp, {.hotkey = default_hotkey()}, {});
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->hotkey.empty());
}

// A hotkey that another program holds shows as not available, with a note, until another is
// chosen; choosing it again keeps the mark.
TEST(SettingsDialogTest, AnUnavailableHotkeyShowsAsNotAvailable) {
  tk::Interp interp;
  interp.eval_fixed("update");
  when_dialog_waits(interp, R"(
    set seen [list $::tessarin::settings::shown [expr {$::tessarin::settings::note ne ""}]]
    .tessarin_settings.hotkey.default invoke
    lappend seen $::tessarin::settings::shown [expr {$::tessarin::settings::note ne ""}]
    .tessarin_settings.hotkey.clear invoke
    lappend seen $::tessarin::settings::shown [expr {$::tessarin::settings::note ne ""}]
    .tessarin_settings.buttons.cancel invoke
    set seen
  )");
  EXPECT_FALSE(
      ask_settings(interp, {.hotkey = default_hotkey()}, {.unavailable_hotkey = true}).has_value());
  EXPECT_EQ(interp.get_var("::seen").str(),
            "Ctrl+Alt+Space（不可用） 1 Ctrl+Alt+Space（不可用） 1 无 0");
  // Available: no mark, no note.
  when_dialog_waits(interp, R"(
    set seen [list $::tessarin::settings::shown [expr {$::tessarin::settings::note ne ""}]]
    .tessarin_settings.buttons.cancel invoke
    set seen
  )");
  EXPECT_FALSE(ask_settings(interp, {.hotkey = default_hotkey()}, {}).has_value());
  EXPECT_EQ(interp.get_var("::seen").str(), "Ctrl+Alt+Space 0");
  // A stored input method switch is named until another chord is chosen.
  when_dialog_waits(interp, R"(
    set seen [list [string match "Ctrl+Space 用于切换输入法*" $::tessarin::settings::note]]
    .tessarin_settings.hotkey.default invoke
    lappend seen $::tessarin::settings::note
    .tessarin_settings.buttons.cancel invoke
    set seen
  )");
  EXPECT_FALSE(ask_settings(interp, {.hotkey = *parse_chord("Ctrl+Space")}, {}).has_value());
  EXPECT_EQ(interp.get_var("::seen").str(), "1 {}");
}

}  // namespace
}  // namespace tessarin
