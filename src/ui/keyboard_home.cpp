// The keyboard's home in the main window (the list) and in an open dialog.
#include "ui/keyboard_home.h"

#include "platform/desktop/keyboard_focus.h"

namespace tessarin {

namespace {

// A dialog that holds the grab while it waits (a message box, a prompt, 设置) keeps the keyboard,
// raised above the main window. With no dialog, the list takes it, once the window is on the
// screen. With steal set (a message box just shown), the box takes the keyboard even from another
// program, and nothing else is done; without, only while the keyboard is in one of the program's
// windows, as the system sees it: Tk ignores the keyboard coming to a window that a grab shuts
// out, and no change of the focus that was not the user's may take the keyboard from another
// program. A dialog of the program's own gets it back only on the widget it had last, never on
// its top level, where the keys typed would be lost.
constexpr const char* kKeyboardHome = R"tcl(
proc ::tessarin::keyboard_home {steal} {
    if {[catch {grab current .} grabbed]} return
    if {!$steal && ![::tessarin::program_has_keyboard]} return
    if {$grabbed ne ""} {
        set top [winfo toplevel $grabbed]
        if {$steal ? [::tessarin::kept_dialog $top] : [::tessarin::modal_dialog $top]} {
            set target [::tessarin::dialog_focus $top]
            if {$target eq $top && [winfo class $top] ne "Dialog"} return
            raise $top
            focus -force $target
        }
        return
    }
    if {$steal || ![winfo ismapped .] || ![winfo exists $::tessarin::keyboard_home_list]} return
    # A dialog on its way (made, not yet holding the grab) takes the keyboard itself.
    foreach w [winfo children .] {
        if {[::tessarin::kept_dialog $w]} return
    }
    focus -force $::tessarin::keyboard_home_list
}
# The widget of dialog top that had the keyboard last. Where that is a message box itself (the
# focus it asked for while the program was in the background is not kept), its default button,
# on which Return acts; the program's own dialogs bind their keys on the dialog itself.
proc ::tessarin::dialog_focus {top} {
    set last [focus -lastfor $top]
    if {$last ne $top || [winfo class $top] ne "Dialog"} {return $last}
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
# Whether w is one of the dialogs whose keyboard is looked after here: Tk's message boxes (class
# Dialog on X11). The program's own prompts take the keyboard themselves when shown, Tk's file
# dialog sets its focus itself, and menus and tooltips come and go by themselves.
proc ::tessarin::kept_dialog {w} {
    expr {[::tessarin::modal_dialog $w] && [winfo class $w] eq "Dialog"}
}
# Whether w is a dialog window of the program's (a top level other than the main window, a menu
# or a tooltip): one that holds the grab gets the keyboard back when the main window takes it.
# Tk's file dialogs are left to themselves: each focus given to the file dialog's name field
# selects its text, so that the next key typed would replace it.
proc ::tessarin::modal_dialog {w} {
    if {$w eq "." || ![winfo exists $w] || $w ne [winfo toplevel $w]} {return 0}
    if {[winfo class $w] in {Menu TkFDialog TkChooseDir} || [wm overrideredirect $w]} {return 0}
    return 1
}
# The main window as a whole gains the keyboard (activated by the window manager, back from a
# dialog of the program's own): Tk reports it on the top level itself only when the keyboard
# comes from outside the window; a move between its widgets is reported on those.
bind . <FocusIn> {+if {"%W" eq "."} {::tessarin::keyboard_home_later 0}}
# The keyboard leaves a message box: for the main window, which a click gave it while the box
# is still up, or because the box closed. The same for a dialog of the program's own when the
# keyboard leaves it as a whole (not for a widget inside it, NotifyInferior, whose focus the
# dialog sets itself).
bind all <FocusOut> {+
    if {[::tessarin::kept_dialog %W] ||
        ("%d" ni {NotifyInferior NotifyPointer} && [::tessarin::modal_dialog %W])} {
        ::tessarin::keyboard_home_later 0 50
    }
}
# The keyboard reaches a message box from outside and Tk puts it on the box itself, where no key
# of its buttons acts: on to its default button.
bind Dialog <FocusIn> {+
    if {[::tessarin::kept_dialog %W] && [focus] eq "%W"} {::tessarin::keyboard_home_later 0}
}
# A message box comes on the screen: Tk's message boxes on X11 set their grab and focus before
# they are mapped, and a focus set while the program is in the background does not take effect.
# The box takes the keyboard once it is up, and again a moment later.
bind all <Map> {+
    if {[::tessarin::kept_dialog %W]} {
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
