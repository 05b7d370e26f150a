# The tray icon of the real program in a real tray (trayer, or stalonetray where installed),
# under a window manager (openbox): with "关闭窗口时最小化到托盘" on, closing the window hides it
# (also a close at once after the start);
# a click on the icon shows it again and the next click hides it; the icon's menu 退出 ends the
# program. Runs on a display of its own, so that the tray never meets the other tests.
set -euo pipefail
# shellcheck source=private_desktop.sh
source "$(dirname "$0")/private_desktop.sh" "$1"

start_tray
wait_until 30 tray_running || fail "the tray did not start: $(cat "$WORK/tray.log"; xwininfo -root -tree | grep -i tray)"

start_app_closing_to_tray
# A close as soon as the window is there, while the icon may still be on its way into the tray,
# hides the window as the options say; the icon then brings it back.
close_window "$APP_WINDOW"
wait_until 10 state_is withdrawn || fail "a close at start did not hide the window: $(tk_read 'wm state .')"
app_running || fail "a close at start ended the program"
wait_until 20 icon_docked || fail "the icon did not appear in the tray"
read -r ICON_X ICON_Y <<<"$(icon_middle)"
click_icon() { xdotool mousemove "$ICON_X" "$ICON_Y" click "$1"; }
click_icon 1
wait_until 10 state_is normal || fail "a click on the icon did not show the window closed at start"
let_double_click_expire

# The window's close (Alt+F4, openbox's own) hides it; the program keeps running.
activate_window "$APP_WINDOW"
xdotool key alt+F4
wait_until 10 state_is withdrawn || fail "closing did not hide the window: $(tk_read 'wm state .')"
app_running || fail "closing ended the program"

click_icon 1
wait_until 10 state_is normal || fail "a click on the icon did not show the window"
let_double_click_expire
click_icon 1
wait_until 10 state_is withdrawn || fail "a second click on the icon did not hide the window"
let_double_click_expire
click_icon 1
wait_until 10 state_is normal || fail "a third click on the icon did not show the window"

# The menu's 退出 ends the program.
click_icon 3
menu_mapped() { [[ "$(tk_read 'winfo ismapped .tessarin_tray_menu')" == 1 ]]; }
wait_until 10 menu_mapped || fail "a right click did not open the menu"
read -r QUIT_X QUIT_Y <<<"$(tk_read 'set m .tessarin_tray_menu; set i [$m index 退出]; list [expr {[winfo rootx $m] + [winfo width $m] / 2}] [expr {[winfo rooty $m] + [$m yposition $i] + 5}]')"
xdotool mousemove "$QUIT_X" "$QUIT_Y" click 1
ended() { ! app_running; }
wait_until 10 ended || fail "退出 did not end the program"
wait "$APP_PID" || fail "the program ended with status $?"
APP_PID=""
