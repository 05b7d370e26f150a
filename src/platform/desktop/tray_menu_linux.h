// The tray icon's Tk menu on Linux, the same for the XEmbed icon and the StatusNotifierItem.
#pragma once

namespace tessarin::platform {

// Defines ::tessarin::tray::make_menu {entries command}: makes .tessarin_tray_menu anew from a
// list of label and choice pairs (an empty label: a separator); choosing an entry runs
// `command choice` once the event is handled (it may end the tray, and the menu with it). The
// labels are list values, never part of a script.
inline constexpr const char* kTrayMenuScript = R"tcl(
proc ::tessarin::tray::make_menu {entries command} {
    catch {destroy .tessarin_tray_menu}
    menu .tessarin_tray_menu -tearoff 0
    foreach {label which} $entries {
        if {$label eq ""} {
            .tessarin_tray_menu add separator
        } else {
            .tessarin_tray_menu add command -label $label \
                -command [list after idle [list {*}$command $which]]
        }
    }
}
)tcl";

}  // namespace tessarin::platform
