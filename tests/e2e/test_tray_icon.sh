# The tray icon of the real program in a real tray (trayer, or stalonetray where installed),
# under a window manager (openbox): with "关闭窗口时最小化到托盘" on, closing the window hides it
# (also a close at once after the start);
# a click on the icon shows it again and the next click hides it; the icon's menu 退出 ends the
# program; a click raises a window that another covers instead of hiding it; the menu's 设置
# chosen while the window is hidden shows the window and the dialog, which has the keyboard.
# Runs on a display of its own, so that the tray never meets the other tests.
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

# A window covered by another program's is raised by a click on the icon, not hidden; once in
# front, the next click hides it.
settled_place "$APP_WINDOW"
xterm -geometry 100x40+"$PLACE_X"+"$PLACE_Y" -title "covering terminal" &
PRIVATE_PIDS+=($!)
XTERM_WINDOW="$(timeout 20 xdotool search --sync --name '^covering terminal$' | head -n 1)" ||
  fail "the terminal did not appear"
activate_window "$XTERM_WINDOW"
let_double_click_expire
click_icon 1
wait_until 10 has_keyboard "$APP_WINDOW" ||
  fail "a click on the icon did not raise the covered window: state $(tk_read 'wm state .'), keyboard on $(keyboard_holder)"
# The window is above the terminal in the window manager's stacking order (bottom first).
above_terminal() {
  local stacking
  stacking="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //; s/,/ /g')"
  python3 - "$APP_WINDOW" "$XTERM_WINDOW" "$stacking" <<'PY'
import sys
order = [int(w, 16) for w in sys.argv[3].split()]
app, terminal = int(sys.argv[1]), int(sys.argv[2])
sys.exit(0 if app in order and terminal in order and order.index(app) > order.index(terminal) else 1)
PY
}
wait_until 10 above_terminal || fail "the window was not raised above the terminal: $APP_WINDOW $XTERM_WINDOW in $(xprop -root -notype _NET_CLIENT_LIST_STACKING)"
state_is normal || fail "a click on the icon hid the covered window"
let_double_click_expire
click_icon 1
wait_until 10 state_is withdrawn || fail "a click on the icon did not hide the window in front"

# The menu's 设置, chosen while the window is hidden, shows the window and the dialog over it,
# with the keyboard in the dialog; once it closes, the list has the keyboard.
let_double_click_expire
# menu_pick ENTRY: opens the icon's menu and clicks ENTRY.
menu_pick() {
  click_icon 3
  wait_until 10 menu_mapped || fail "a right click did not open the menu"
  read -r PICK_X PICK_Y <<<"$(tk_read "set m .tessarin_tray_menu; set i [\$m index {$1}]; list [expr {[winfo rootx \$m] + [winfo width \$m] / 2}] [expr {[winfo rooty \$m] + [\$m yposition \$i] + 5}]")"
  xdotool mousemove "$PICK_X" "$PICK_Y" click 1
}
menu_mapped() { [[ "$(tk_read 'winfo ismapped .tessarin_tray_menu')" == 1 ]]; }
menu_pick 设置
settings_shown() { [[ "$(tk_read 'winfo viewable .tessarin_settings')" == 1 ]]; }
wait_until 10 settings_shown || fail "设置 from the menu did not show its dialog (window $(tk_read 'wm state .'))"
state_is normal || fail "the window is not shown under 设置"
# Its keys (Return, Escape) are bound on the dialog: Tk's focus anywhere in it will do.
settings_keyboard() { [[ "$(tk_read focus)" == .tessarin_settings* ]] && has_keyboard "$(tk_read 'wm frame .tessarin_settings')"; }
wait_until 10 settings_keyboard ||
  fail "设置 did not take the keyboard (Tk's focus '$(tk_read focus)' last '$(tk_read 'focus -lastfor .tessarin_settings')', X's on $(keyboard_holder))"
xdotool key Escape
settings_gone() { [[ "$(tk_read 'winfo exists .tessarin_settings')" == 0 ]]; }
wait_until 10 settings_gone || fail "Escape did not close 设置"
list_keyboard() { [[ "$(tk_read focus)" == .list_frame.list_inner.list ]] && has_keyboard "$APP_WINDOW"; }
wait_until 10 list_keyboard ||
  fail "the list does not have the keyboard after 设置 (Tk's focus '$(tk_read focus)', X's on $(keyboard_holder))"

# The menu's 退出 ends the program.
click_icon 3
wait_until 10 menu_mapped || fail "a right click did not open the menu"
read -r QUIT_X QUIT_Y <<<"$(tk_read 'set m .tessarin_tray_menu; set i [$m index 退出]; list [expr {[winfo rootx $m] + [winfo width $m] / 2}] [expr {[winfo rooty $m] + [$m yposition $i] + 5}]')"
xdotool mousemove "$QUIT_X" "$QUIT_Y" click 1
ended() { ! app_running; }
wait_until 10 ended || fail "退出 did not end the program"
wait "$APP_PID" || fail "the program ended with status $?"
APP_PID=""
