# The tray icon as a StatusNotifierItem, with a stand-in watcher and host on a private session
# bus (under openbox, with no X11 tray): the program registers its item, which shows the
# tooltip's title, the program's icon (ARGB in network byte order) and the menu's entries; the
# host's Activate toggles the window, hidden by the close as the options say; the menu's 设置
# shows its dialog; ContextMenu pops up the Tk menu; a new watcher gets the item again; the
# menu's 退出 ends the program. A session type of Wayland changes none of it.
set -euo pipefail
# shellcheck source=private_desktop.sh
source "$(dirname "$0")/private_desktop.sh" "$1"
# shellcheck source=private_bus.sh
source "$(dirname "$0")/private_bus.sh"
# shellcheck source=bus_stand_in.sh
source "$(dirname "$0")/bus_stand_in.sh"
export XDG_SESSION_TYPE=wayland
start_services_bus
start_stand_in watcher

start_app_closing_to_tray
item="org.kde.StatusNotifierItem-$APP_PID-1"
wait_until 20 stand_in_saw watcher "^registered $item from :" ||
  fail "the item did not register: $(cat "$WORK/watcher.log")"

# What the host reads.
stand_in watcher props
wait_until 10 stand_in_saw watcher '^pixmap 32x32' || fail "no icon: $(cat "$WORK/watcher.log")"
for line in "Id=tessarin" "Title=Tessarin 快捷启动" "ToolTip=Tessarin 快捷启动" "Status=Active" \
  "Menu=/MenuBar"; do
  stand_in_saw watcher "^$line\$" || fail "the host read no $line: $(cat "$WORK/watcher.log")"
done
# The icon's corner is clear and the lower middle its blue (#1f64c8), opaque: alpha comes first.
pixmap="$(grep '^pixmap 32x32' "$WORK/watcher.log")"
[[ "$pixmap" == "pixmap 32x32 bytes 4096 corner 00"* ]] || fail "the icon's corner: $pixmap"
[[ "$pixmap" =~ middle\ ff([0-9a-f]{6})$ ]] || fail "the icon's middle is not opaque: $pixmap"
python3 - "${BASH_REMATCH[1]}" <<'PY' || fail "the icon's middle is not its blue: $pixmap"
import sys
got = bytes.fromhex(sys.argv[1])
sys.exit(0 if all(abs(a - b) <= 24 for a, b in zip(got, bytes.fromhex("1f64c8"))) else 1)
PY
stand_in watcher layout
wait_until 10 stand_in_saw watcher '^menu ' || fail "no menu: $(cat "$WORK/watcher.log")"
stand_in_saw watcher '^menu 1:显示窗口 2:设置 3:- 4:退出$' ||
  fail "the menu's entries: $(grep '^menu' "$WORK/watcher.log")"

# The close hides the window where the host has the icon; Activate brings it back and hides it.
close_window "$APP_WINDOW"
wait_until 10 state_is withdrawn || fail "the close did not hide the window: $(tk_read 'wm state .')"
stand_in watcher activate
wait_until 10 state_is normal || fail "Activate did not show the window"
wait_until 10 has_keyboard "$APP_WINDOW" || fail "the window shown by Activate has no keyboard"
stand_in watcher activate
wait_until 10 state_is withdrawn || fail "a second Activate did not hide the window"

# The menu's 设置 (id 2) shows the window and the dialog over it.
stand_in watcher "click 2"
settings_shown() { [[ "$(tk_read 'expr {[winfo exists .tessarin_settings] && [winfo viewable .tessarin_settings]}')" == 1 ]]; }
wait_until 10 settings_shown || fail "设置 from the menu did not show its dialog"
state_is normal || fail "the window is not shown under 设置"
tk_read 'destroy .tessarin_settings' >/dev/null

# ContextMenu: the host asks the program to show its menu at the place it gives.
stand_in watcher "context 40 50"
menu_mapped() { [[ "$(tk_read 'expr {[winfo exists .tessarin_tray_menu] && [winfo ismapped .tessarin_tray_menu]}')" == 1 ]]; }
wait_until 10 menu_mapped || fail "ContextMenu did not pop up the menu"
[[ "$(tk_read 'list [winfo rootx .tessarin_tray_menu] [winfo rooty .tessarin_tray_menu]')" == "40 50" ]] ||
  fail "the menu is not where the host asked: $(tk_read 'list [winfo rootx .tessarin_tray_menu] [winfo rooty .tessarin_tray_menu]')"
tk_read '.tessarin_tray_menu unpost' >/dev/null
xdotool key Escape

# A new watcher (the desktop's shell restarted) gets the item again.
stand_in watcher restart
wait_until 20 stand_in_saw watcher '^restarted$' || fail "the watcher did not restart"
registrations() { grep -c "^registered $item from" "$WORK/watcher.log"; }
two_registrations() { (($(registrations) >= 2)); }
wait_until 20 two_registrations || fail "the item did not register with the new watcher: $(cat "$WORK/watcher.log")"

# The menu's 退出 (id 4) ends the program.
stand_in watcher "click 4"
ended() { ! app_running; }
wait_until 10 ended || fail "退出 from the menu did not end the program"
wait "$APP_PID" || fail "the program ended with status $?"
APP_PID=""
[[ ! -s "$WORK/app.err" ]] || fail "the program reported errors: $(cat "$WORK/app.err")"
echo "ok: the StatusNotifierItem registers, shows and answers the host"
