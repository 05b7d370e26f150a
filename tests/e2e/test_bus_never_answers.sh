# A session bus that takes the connection and never answers (a hung bus), in a Wayland session
# with an X11 tray: while the program waits on the bus for a watcher and for the portal, its
# window answers keys within a second; 设置 meanwhile shows the advice for a desktop without
# global keys; the tray's icon docks once the bus has had its time, and then the close hides
# the window and a click on the icon brings it back. The program starts no bus of its own and
# ends at once on Ctrl+C, the wait on the bus notwithstanding.
set -euo pipefail
# shellcheck source=private_desktop.sh
source "$(dirname "$0")/private_desktop.sh" "$1"
export XDG_SESSION_TYPE=wayland
unset XDG_RUNTIME_DIR

# The hung bus: accepts every connection, reads what comes, answers nothing; says each accept.
python3 - "$WORK/hung_bus" >"$WORK/hung_bus.log" 2>&1 <<'PY' &
import socket, sys, threading
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
print("listening", flush=True)
held = []
while True:
    client, _ = server.accept()
    held.append(client)
    print("connected", flush=True)
    threading.Thread(target=lambda c=client: [None for _ in iter(lambda: c.recv(4096), b"")],
                     daemon=True).start()
PY
PRIVATE_PIDS+=($!)
hung_bus_says() { grep -qx "$1" "$WORK/hung_bus.log"; }
wait_until 10 hung_bus_says listening || fail "the hung bus did not start: $(cat "$WORK/hung_bus.log")"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/hung_bus"

start_tray
wait_until 30 tray_running || fail "the tray did not start: $(cat "$WORK/tray.log")"
printf '{"hotkey": "Ctrl+Alt+space", "hide_after_open": true, "close_to_tray": true}' \
  >"$WORK/launcher_options.json"
write_items 记事本 微信 网页
(cd "$WORK" && exec "$TESSARIN" >"$WORK/app.out" 2>"$WORK/app.err") &
APP_PID=$!
wait_until 30 main_window >/dev/null || fail "the main window did not appear"
APP_WINDOW="$(main_window)"
start_tk_reader
trap finish_with_reader EXIT
wait_until 10 hung_bus_says connected || fail "the program never connected to the bus"

# The program now waits on the bus. The window answers keys meanwhile, each within a second.
activate_window "$APP_WINDOW"
wait_until 10 list_selected_with_keyboard 0 || fail "the list has not the keyboard at start"
xdotool key Down
wait_until 1 list_selected_with_keyboard 1 || fail "Down was not handled within a second"
xdotool key Down
wait_until 1 list_selected_with_keyboard 2 || fail "a second Down was not handled within a second"

# 设置 opens at once and offers no hotkey (the portal has not answered); its note says why.
tk_is() { [[ "$(tk_read "$1")" == "$2" ]]; }
xdotool key ctrl+comma
wait_until 5 tk_is 'expr {[winfo exists .tessarin_settings] && [winfo viewable .tessarin_settings]}' 1 ||
  fail "Ctrl+, did not open 设置 while the bus was silent"
tk_is 'winfo exists .tessarin_settings.hotkey.advice' 1 || fail "设置 gives no advice"
tk_is 'winfo exists .tessarin_settings.hotkey.record' 0 || fail "设置 offers a hotkey unanswered"
wait_until 10 tk_is focus .tessarin_settings.buttons.ok || fail "设置 did not focus 确定"
xdotool key Escape
wait_until 10 tk_is 'winfo exists .tessarin_settings' 0 || fail "Escape did not close 设置"

# No answer: tktray's icon, and the close to the tray with it.
wait_until 10 icon_docked || fail "the icon never docked while the bus stayed silent"
read -r ICON_X ICON_Y <<<"$(icon_middle)"
close_window "$APP_WINDOW"
wait_until 10 state_is withdrawn || fail "the close did not hide the window: $(tk_read 'wm state .')"
xdotool mousemove "$ICON_X" "$ICON_Y" click 1
wait_until 10 state_is normal || fail "a click on the icon did not show the window"

# Nothing started beside the program (no bus launched for it), and it ends on Ctrl+C.
[[ -z "$(ps -o pid= --ppid "$APP_PID")" ]] || fail "the program started: $(ps -o pid,args --ppid "$APP_PID")"
kill -INT "$APP_PID"
app_ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
wait_until 5 app_ended || fail "the program did not end on Ctrl+C while the bus was silent"
echo "ok: the window goes on while the bus never answers"
