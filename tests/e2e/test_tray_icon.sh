# The tray icon of the real program in a real tray (trayer, or stalonetray where installed),
# under a window manager (openbox): with "关闭窗口时最小化到托盘" on, closing the window hides it
# (also a close at once after the start);
# a click on the icon shows it again and the next click hides it; the icon's menu 退出 ends the
# program. Runs on a display of its own, so that the tray never meets the other tests.
set -euo pipefail
# shellcheck source=private_desktop.sh
source "$(dirname "$0")/private_desktop.sh" "$1"

if command -v stalonetray >/dev/null; then
  stalonetray --icon-size 32 >"$WORK/tray.log" 2>&1 &
else
  trayer --edge top --align left --widthtype request --height 32 >"$WORK/tray.log" 2>&1 &
fi
PRIVATE_PIDS+=($!)
# The tray is running once it owns the system tray's selection of the screen (an empty trayer
# panel may show no window of its own at all).
tray_running() {
  python3 - <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
display = x.XOpenDisplay(None)
if not display:
    sys.exit(2)
sys.exit(0 if x.XGetSelectionOwner(display, x.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0)) else 1)
PY
}
wait_until 30 tray_running || fail "the tray did not start: $(cat "$WORK/tray.log"; xwininfo -root -tree | grep -i tray)"

printf '{"hotkey": "", "hide_after_open": true, "close_to_tray": true}' >"$WORK/launcher_options.json"
write_items 记事本
(cd "$WORK" && exec "$TESSARIN" >"$WORK/app.out" 2>"$WORK/app.err") &
APP_PID=$!
# The main window: titled "Tessarin ..." as the icon is, which is told apart by its name.
main_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Tessarin ' 2>/dev/null || true); do
    [[ "$(xdotool getwindowname "$id")" == "Tessarin 快捷启动" ]] || { echo "$id"; return 0; }
  done
  return 1
}
wait_until 30 main_window >/dev/null || fail "the main window did not appear"
APP_WINDOW="$(main_window)"
start_tk_reader
trap finish_with_reader EXIT

# The middle of the icon on the screen, from the window that carries the tooltip as its name;
# empty until the tray shows it.
icon_middle() {
  LC_ALL=C.UTF-8 xwininfo -root -tree | awk '/"Tessarin 快捷启动"/ {
    split($(NF - 1), size, /[x+-]/); split($NF, at, /[+]/)
    print at[2] + int(size[1] / 2), at[3] + int(size[2] / 2); exit }'
}
icon_docked() { [[ -n "$(icon_middle)" ]]; }
state_is() { [[ "$(tk_read 'wm state .')" == "$1" ]]; }
wait_until 10 state_is normal || fail "the window is not shown at start: $(tk_read 'wm state .')"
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
