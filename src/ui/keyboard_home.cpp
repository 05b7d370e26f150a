// The keyboard's home in the main window (the list) and in an open dialog.
#include "ui/keyboard_home.h"

#include "platform/desktop/keyboard_focus.h"

namespace tessarin {

namespace {

// A modal dialog holds the grab while it waits: it keeps the keyboard, raised above the main
// window. Otherwise the list takes it, once the window is on the screen. With steal set (a
// dialog just shown), the dialog takes the keyboard even from another program, and nothing else
// is done; without, only while the keyboard is in one of the program's windows, as the system
// sees it: Tk ignores the keyboard coming to a window that a grab shuts out, and no change of
// the focus that was not the user's may take the keyboard from another program.
constexpr const char* kKeyboardHome = R"tcl(
proc ::tessarin::keyboard_home {steal} {
    if {[catch {grab current .} grabbed]} return
    if {!$steal && ![::tessarin::program_has_keyboard]} return
    if {$grabbed ne ""} {
        set top [winfo toplevel $grabbed]
        if {$top ne "." && [winfo class $top] ne "Menu"} {
            raise $top
            focus -force [::tessarin::dialog_focus $top]
        }
        return
    }
    if {!$steal && [winfo ismapped .] && [winfo exists $::tessarin::keyboard_home_list]} {
        focus -force $::tessarin::keyboard_home_list
    }
}
# The widget of dialog top that had the keyboard last; where that is the dialog itself (a focus
# asked for while the program was in the background may not be kept), its default button, on
# which Return acts.
proc ::tessarin::dialog_focus {top} {
    set last [focus -lastfor $top]
    if {$last ne $top} {return $last}
    set widgets [winfo children $top]
    while {[llength $widgets] > 0} {
        set widgets [lassign $widgets widget]
        if {[winfo class $widget] in {Button TButton} && [$widget cget -default] eq "active"} {
            return $widget
        }
        lappend widgets {*}[winfo children $widget]
    }
    return $top
}
# Run once the event that asked for it is handled; delay lets the window manager finish moving
# the focus first.
proc ::tessarin::keyboard_home_later {steal {delay idle}} {
    foreach pending {0 1} {after cancel [list ::tessarin::keyboard_home $pending]}
    after $delay [list ::tessarin::keyboard_home $steal]
}
# The main window as a whole gains the keyboard (activated by the window manager, back from a
# dialog of the program's own): Tk reports it on the top level itself only when the keyboard
# comes from outside the window; a move between its widgets is reported on those.
bind . <FocusIn> {+if {"%W" eq "."} {::tessarin::keyboard_home_later 0}}
# The keyboard leaves a dialog: for the main window, which a click gave it while the dialog is
# still up, or because the dialog closed.
bind all <FocusOut> {+
    if {"%W" ne "." && [winfo exists %W] && "%W" eq [winfo toplevel %W]} {
        ::tessarin::keyboard_home_later 0 50
    }
}
# The keyboard reaches a dialog from outside and Tk puts it on the dialog itself, where no key of
# the dialog's own buttons acts: on to the widget it had last, or the default button.
bind all <FocusIn> {+
    if {"%W" ne "." && [winfo exists %W] && "%W" eq [winfo toplevel %W] && [focus] eq "%W"} {
        ::tessarin::keyboard_home_later 0
    }
}
# A dialog comes on the screen: Tk's message boxes on X11 set their grab and focus before they
# are mapped, and a focus set while the program is in the background, or (under Wine) before the
# system shows the window, does not take effect. The dialog takes the keyboard once it is up, and
# again a moment later.
bind all <Map> {+
    if {"%W" ne "." && [winfo exists %W] && "%W" eq [winfo toplevel %W]
            && [winfo class %W] ne "Menu" && ![wm overrideredirect %W]} {
        after idle {::tessarin::keyboard_home 1}
        after 150 {::tessarin::keyboard_home 1}
    }
}
)tcl";

}  // namespace

void keep_keyboard_home(tk::Interp& interp, const std::string& list) {
  interp.create_command("::tessarin::program_has_keyboard", [&interp](const auto&) {
    return std::string(platform::program_has_keyboard_focus(interp) ? "1" : "0");
  });
  interp.call({"set", "::tessarin::keyboard_home_list", list});
  interp.eval_fixed(kKeyboardHome);
}

}  // namespace tessarin
