// The 设置 dialog, drawn by a fixed Tcl procedure; every value arrives as an argument and the
// chord of a key press is made in C++.
#include "ui/settings_dialog.h"

#include <string>
#include <vector>

#include "app/claim_texts.h"
#include "app/texts.h"
#include "platform/desktop/global_hotkey.h"
#include "ui/screen_sizes.h"

namespace tessarin {

namespace {

// The dialog answers {ok hotkey hide login tray fuzzy scheme} or {cancel}. While the hotkey field
// records, it has the keyboard focus and each key press goes to ::tessarin::chord_of_key, which
// answers the chord's text or "" while it is no chord yet (a modifier alone); Escape stops
// recording. A chord that ::tessarin::chord_refusal refuses (an input method's switch) is not
// taken: the note under the field says why and recording goes on. hotkey_info holds the default
// chord, the note for a hotkey that is not available now (shown until another is chosen), and
// whether the dialog follows the Windows key's presses itself (where Tk's state has no bit for
// it).
constexpr const char* kSettingsProc = R"tcl(
proc ::tessarin::settings_dialog {texts hotkey offer_hotkey offer_tray hide login tray fuzzy scheme
        scale hotkey_info} {
    set w .tessarin_settings
    dict with texts {}
    dict with hotkey_info {}
    foreach {name pixels} {margin 12 gap 6 wrap 360} {
        set $name [expr {round($pixels * $scale)}]
    }
    catch {destroy $w}
    namespace eval ::tessarin::settings {}
    set ::tessarin::settings::answer ""
    set ::tessarin::settings::hotkey $hotkey
    set ::tessarin::settings::none $none
    set ::tessarin::settings::recording 0
    set ::tessarin::settings::win_held 0
    set ::tessarin::settings::follow_win $follow_win
    set ::tessarin::settings::unavailable $unavailable_hotkey
    set ::tessarin::settings::unavailable_mark $unavailable_mark
    set ::tessarin::settings::note $unavailable_note
    set ::tessarin::settings::hide $hide
    set ::tessarin::settings::login $login
    set ::tessarin::settings::tray $tray
    set ::tessarin::settings::fuzzy $fuzzy
    set ::tessarin::settings::scheme $scheme
    ::tessarin::settings::show_hotkey
    set previous_focus [focus]
    toplevel $w
    wm withdraw $w
    wm title $w $title
    wm transient $w .
    wm resizable $w 0 0
    wm protocol $w WM_DELETE_WINDOW [list set ::tessarin::settings::answer cancel]
    labelframe $w.hotkey -text $frame
    if {$offer_hotkey} {
        label $w.hotkey.value -textvariable ::tessarin::settings::shown -relief sunken \
            -width 24 -anchor w -padx $gap -takefocus 0
        button $w.hotkey.record -text $record -command ::tessarin::settings::record
        button $w.hotkey.clear -text $clear -command {::tessarin::settings::choose ""}
        button $w.hotkey.default -text $restore -command \
            [list ::tessarin::settings::choose $default_hotkey]
        label $w.hotkey.hint -text $hint -foreground #666666 -justify left -wraplength $wrap
        label $w.hotkey.note -textvariable ::tessarin::settings::note -foreground #b00000 \
            -justify left -wraplength $wrap
        grid $w.hotkey.value $w.hotkey.record $w.hotkey.clear $w.hotkey.default \
            -padx [list $gap 0] -pady $gap -sticky we
        grid $w.hotkey.hint - - - -sticky w -padx $gap -pady [list 0 $gap]
        grid $w.hotkey.note - - - -sticky w -padx $gap -pady [list 0 $gap]
        bind $w.hotkey.value <KeyPress> {::tessarin::settings::key %K %s; break}
        bind $w.hotkey.value <KeyRelease> {::tessarin::settings::release %K; break}
        # A release that went to another window (the Start menu opened by Win alone) is not
        # seen: leaving the field forgets the Win key.
        bind $w.hotkey.value <FocusOut> {set ::tessarin::settings::win_held 0}
        set ::tessarin::settings::recording_text $recording
    } else {
        label $w.hotkey.advice -text $advice -justify left -wraplength $wrap
        pack $w.hotkey.advice -padx $gap -pady $gap -anchor w
    }
    checkbutton $w.hide -text $hide_text -variable ::tessarin::settings::hide -anchor w
    checkbutton $w.login -text $login_text -variable ::tessarin::settings::login -anchor w
    # Made before the buttons: Tab goes through the widgets in the order they were made, which
    # must be the order on the screen.
    if {$offer_tray} {
        checkbutton $w.tray -text $tray_text -variable ::tessarin::settings::tray -anchor w
    }
    labelframe $w.find -text $find_frame
    checkbutton $w.find.fuzzy -text $fuzzy_text -variable ::tessarin::settings::fuzzy -anchor w
    label $w.find.fuzzy_hint -text $fuzzy_hint -foreground #666666 -justify left \
        -wraplength $wrap -anchor w
    frame $w.find.scheme
    label $w.find.scheme.label -text $scheme_text
    pack $w.find.scheme.label -side left
    foreach {value text} [list off $scheme_off xiaohe $scheme_xiaohe ziranma $scheme_ziranma \
            microsoft $scheme_microsoft] {
        radiobutton $w.find.scheme.$value -text $text -value $value \
            -variable ::tessarin::settings::scheme
        pack $w.find.scheme.$value -side left -padx [list 0 $gap]
    }
    pack $w.find.fuzzy -fill x -padx $gap
    pack $w.find.fuzzy_hint -fill x -padx [list [expr {$gap * 4}] $gap]
    pack $w.find.scheme -fill x -padx $gap -pady $gap
    frame $w.buttons
    button $w.buttons.ok -text $ok -width 8 -default active \
        -command {set ::tessarin::settings::answer ok}
    button $w.buttons.cancel -text $cancel -width 8 \
        -command {set ::tessarin::settings::answer cancel}
    pack $w.hotkey -fill x -padx $margin -pady [list $margin $gap]
    pack $w.hide $w.login -fill x -padx $margin
    if {$offer_tray} {pack $w.tray -fill x -padx $margin}
    pack $w.find -fill x -padx $margin -pady [list $gap 0]
    pack $w.buttons -pady [list $margin $margin]
    pack $w.buttons.ok $w.buttons.cancel -side left -padx $gap
    bind $w <Return> {set ::tessarin::settings::answer ok}
    bind $w <KP_Enter> {set ::tessarin::settings::answer ok}
    bind $w <Escape> {set ::tessarin::settings::answer cancel}
    bind $w <Destroy> {
        if {"%W" eq ".tessarin_settings" && $::tessarin::settings::answer eq ""} {
            set ::tessarin::settings::answer cancel
        }
    }
    ::tk::PlaceWindow $w widget .
    if {[catch {tkwait visibility $w}] || [::tessarin::settings::gone $w]} {return [list cancel]}
    catch {grab $w}
    # Shown while another program may be in front: it takes the keyboard and comes up.
    raise $w
    focus -force $w.buttons.ok
    vwait ::tessarin::settings::answer
    if {[::tessarin::settings::gone $w]} {return [list cancel]}
    catch {grab release $w}
    destroy $w
    if {$previous_focus ne "" && [winfo exists $previous_focus]} {focus $previous_focus}
    if {$::tessarin::settings::answer ne "ok"} {return [list cancel]}
    return [list ok $::tessarin::settings::hotkey $::tessarin::settings::hide \
        $::tessarin::settings::login $::tessarin::settings::tray $::tessarin::settings::fuzzy \
        $::tessarin::settings::scheme]
}
# Whether the dialog no longer exists; once the main window is gone Tk refuses even to tell.
proc ::tessarin::settings::gone {w} {
    expr {[catch {winfo exists $w} exists] || !$exists}
}
proc ::tessarin::settings::show_hotkey {} {
    variable hotkey
    variable none
    variable unavailable
    variable unavailable_mark
    set shown [expr {$hotkey eq "" ? $none : $hotkey}]
    if {$hotkey ne "" && $hotkey eq $unavailable} {append shown $unavailable_mark}
    set ::tessarin::settings::shown $shown
}
# Takes chord (or none, ""): another chord than the unavailable one drops its note.
proc ::tessarin::settings::choose {chord} {
    set ::tessarin::settings::hotkey $chord
    if {$chord ne $::tessarin::settings::unavailable} {set ::tessarin::settings::note ""}
    ::tessarin::settings::stop_recording
}
proc ::tessarin::settings::record {} {
    set ::tessarin::settings::recording 1
    set ::tessarin::settings::win_held 0
    set ::tessarin::settings::shown $::tessarin::settings::recording_text
    focus .tessarin_settings.hotkey.value
}
proc ::tessarin::settings::stop_recording {} {
    set ::tessarin::settings::recording 0
    ::tessarin::settings::show_hotkey
    if {[winfo exists .tessarin_settings.buttons.ok]} {focus .tessarin_settings.buttons.ok}
}
proc ::tessarin::settings::key {keysym state} {
    if {$::tessarin::settings::follow_win && $keysym in {Win_L Win_R}} {
        set ::tessarin::settings::win_held 1
    }
    if {!$::tessarin::settings::recording} {
        # Not recording: the dialog's own keys still work from the field.
        switch -- $keysym {
            Return - KP_Enter {set ::tessarin::settings::answer ok}
            Escape {set ::tessarin::settings::answer cancel}
        }
        return
    }
    if {$keysym eq "Escape"} {
        ::tessarin::settings::stop_recording
        return
    }
    set chord [::tessarin::chord_of_key $keysym $state $::tessarin::settings::win_held]
    if {$chord eq ""} return
    set refusal [::tessarin::chord_refusal $chord]
    if {$refusal ne ""} {
        set ::tessarin::settings::note $refusal
        return
    }
    ::tessarin::settings::choose $chord
}
proc ::tessarin::settings::release {keysym} {
    if {$keysym in {Win_L Win_R}} {set ::tessarin::settings::win_held 0}
}
)tcl";

}  // namespace

// Defines the dialog's Tcl procedures, registers the two C++ commands that its key handling calls,
// packs the texts into lists, and then makes one blocking call whose result list becomes the
// choice. The event loop runs inside that call and current is read again after it, so the objects
// behind both references must stay alive until this returns. A new setting needs a procedure
// argument, a place in the returned list, a new element count and an assignment at the end.
std::optional<SettingsChoice> ask_settings(tk::Interp& interp, const SettingsChoice& current,
                                           const SettingsOffers& offers) {
  // Tcl refuses to create a procedure in a namespace that does not exist, and the script defines
  // ::tessarin::settings::gone and others at its top level. So the namespace comes first; when it
  // exists already, this changes nothing.
  interp.eval_fixed("namespace eval ::tessarin::settings {}");
  // Runs on every opening and only replaces the procedures with the same ones. The state of an
  // earlier dialog does not carry over, because settings_dialog sets its namespace variables from
  // its arguments before it builds the widgets.
  interp.eval_fixed(kSettingsProc);
  const ModifierBits bits = platform::key_state_bits();
  // Called by ::tessarin::settings::key with the keysym, the event's state and the followed
  // Windows key as 0 or 1. The bits are captured by value because the command stays registered
  // after this function and its locals are gone.
  interp.create_command("::tessarin::chord_of_key", [bits](const std::vector<std::string>& args) {
    // An empty answer means "no chord yet": the key procedure returns and recording goes on. Every
    // return spells out std::string so that the lambda's deduced return type is the same on each
    // path.
    if (args.size() != 3) return std::string();
    unsigned state = 0;
    try {
      // Tk's %s is a decimal number as text, so "5" gives 5. stoul throws on text that is no
      // number or is too large; caught here, such a state counts as no chord.
      state = static_cast<unsigned>(std::stoul(args[1]));
    } catch (const std::exception&) {
      return std::string();
    }
    // The third argument can be "1" only where follow_win was passed as 1, that is where
    // bits.super is 0. Elsewhere win_held stays 0 and the state is the only source for that key.
    const auto chord = chord_from_key_press(args[0], state, bits, args[2] == "1");
    // This text is what the dialog shows, hands to chord_refusal and returns on OK, where
    // parse_chord reads it back. The two functions must therefore agree on the format.
    return chord ? chord_text(*chord) : std::string();
  });
  // An empty answer lets the key procedure take the chord; other text goes into the note and
  // recording continues. Only recorded keys pass through here: the clear and default buttons call
  // choose directly.
  interp.create_command("::tessarin::chord_refusal", [](const std::vector<std::string>& args) {
    const auto chord = args.size() == 1 ? parse_chord(args[0]) : std::nullopt;
    // The condition groups as (chord && switches_input_method(*chord)), so an empty optional is
    // never dereferenced. Text that does not parse is not refused here.
    return chord && switches_input_method(*chord) ? texts::hotkey_switches_input_method(args[0])
                                                  : std::string();
  });
  // A flat list of alternating keys and values: "dict with" turns each key into a local variable
  // of the procedure, so a key must match the $name used there. It must also differ from the
  // argument names, or it would overwrite them, hence hide_text beside the argument hide. The
  // advice is built each time but shown only when no hotkey is offered.
  std::vector<tk::Obj> texts = {
      "title",      texts::kSettingsTitle,
      "frame",      texts::kHotkeyFrame,
      "none",       texts::kHotkeyNone,
      "record",     texts::kHotkeyRecord,
      "clear",      texts::kHotkeyClear,
      "recording",  texts::kHotkeyRecording,
      "hint",       texts::kHotkeyHint,
      "advice",     texts::desktop_shortcut_advice(offers.summon_command),
      "hide_text",  texts::kHideAfterOpen,
      "login_text", texts::kStartAtLogin,
      "tray_text",  texts::kCloseToTray,
      "ok",         texts::kOk,
      "cancel",     texts::kCancel,
      "restore",    texts::kHotkeyRestoreDefault,
  };
  // Empty when the hotkey is available. Otherwise it equals the text of the current chord, which
  // is how show_hotkey knows to append the mark, and how choose knows to keep the note when the
  // same chord is picked again.
  const std::string unavailable = offers.unavailable_hotkey ? chord_text(current.hotkey) : "";
  // A stored input method switch (written by hand, or recorded before Alt was read on Windows)
  // is named too, until another chord is chosen.
  std::string note = unavailable.empty() ? "" : texts::kHotkeyUnavailableNote;
  // There is one note label, so the unavailable note wins and the input method is checked only
  // when that note is empty.
  if (note.empty() && switches_input_method(current.hotkey)) {
    note = texts::hotkey_switches_input_method(chord_text(current.hotkey));
  }
  // Unpacked into the same local scope as texts, and after it, so a key used in both lists would
  // take its value from this one.
  const std::vector<tk::Obj> hotkey_info = {
      "default_hotkey",   chord_text(default_hotkey()),  "unavailable_hotkey", unavailable,
      "unavailable_mark", texts::kHotkeyUnavailableMark, "unavailable_note",   note,
      "follow_win",       bits.super == 0 ? "1" : "0",
  };
  // The find choices' texts.
  for (const char* text :
       {"find_frame", texts::kFindFrame, "fuzzy_text", texts::kFuzzyPinyin, "fuzzy_hint",
        texts::kFuzzyPinyinHint, "scheme_text", texts::kDoublePinyin, "scheme_off",
        texts::kDoublePinyinOff, "scheme_xiaohe", texts::kDoublePinyinXiaohe, "scheme_ziranma",
        texts::kDoublePinyinZiranma, "scheme_microsoft", texts::kDoublePinyinMicrosoft}) {
    // Keys and values are appended singly, so the strings must stay in pairs: these 16 make 8
    // pairs after the 14 above, 44 elements in all. One string left out would shift every later
    // pair, and an odd count is no valid dict.
    texts.emplace_back(text);
  }
  // The arguments are positional and must follow the procedure's parameter order, eleven in all.
  // The scale is read anew at each opening: at 1.25 the procedure makes the margin 12 into 15, the
  // gap 6 into 8 (7.5 rounded) and the wrap length 360 into 450.
  const tk::Obj answer = interp.call(
      {"::tessarin::settings_dialog", tk::Obj::list(texts), chord_text(current.hotkey),
       offers.hotkey ? 1 : 0, offers.tray ? 1 : 0, current.hide_after_open ? 1 : 0,
       current.start_at_login ? 1 : 0, current.close_to_tray ? 1 : 0,
       current.find.fuzzy_pinyin ? 1 : 0, double_pinyin_name(current.find.double_pinyin),
       std::to_string(ScreenSizes(interp).scale()), tk::Obj::list(hotkey_info)});
  // On OK the list holds "ok" and six values; a cleared hotkey is still an element, an empty one,
  // so the count stays 7. Cancelling or losing the window gives the single element "cancel".
  const auto parts = interp.split_list(answer.str());
  // The order matters: the optional is tested before it is dereferenced, and the size before
  // front() is read. Past this line the indexes 1 to 6 exist.
  if (!parts || parts->size() != 7 || parts->front() != "ok") return std::nullopt;
  const auto flag = [&interp](const std::string& text) { return interp.to_bool(tk::Obj(text)); };
  // Starts from the struct's defaults, not from current, so a field not assigned below would fall
  // back to its default whenever the user presses OK.
  SettingsChoice choice;
  // Text that does not parse keeps the hotkey the dialog was opened with. Where no hotkey is
  // offered, the text passed in comes back unchanged.
  choice.hotkey = parse_chord(parts->at(1)).value_or(current.hotkey);
  choice.hide_after_open = flag(parts->at(2));
  choice.start_at_login = flag(parts->at(3));
  // Without a tray the checkbutton is not made, and the value passed in returns as it was, so the
  // stored choice survives.
  choice.close_to_tray = flag(parts->at(4));
  choice.find.fuzzy_pinyin = flag(parts->at(5));
  // The radio buttons' values (off, xiaohe, ziranma, microsoft) must be names that
  // double_pinyin_name gives and double_pinyin_named reads. A name that is not known becomes off,
  // not the current scheme.
  choice.find.double_pinyin = double_pinyin_named(parts->at(6)).value_or(DoublePinyin::off);
  return choice;
}

}  // namespace tessarin
