# The XEmbed tray icon in a Wayland session: with the session type set to Wayland (as under
# XWayland) and an X11 tray owning its selection (as Plasma's proxy does), the icon docks there,
# the close hides the window, and clicks on the icon show and hide it.
set -euo pipefail
# shellcheck source=private_desktop.sh
source "$(dirname "$0")/private_desktop.sh" "$1"
export XDG_SESSION_TYPE=wayland
unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR  # no session bus: no watcher to prefer

start_tray
wait_until 30 tray_running || fail "the tray did not start: $(cat "$WORK/tray.log")"
start_app_closing_to_tray
wait_until 20 icon_docked || fail "the icon did not dock in the tray under a Wayland session"
read -r ICON_X ICON_Y <<<"$(icon_middle)"
close_window "$APP_WINDOW"
wait_until 10 state_is withdrawn || fail "the close did not hide the window: $(tk_read 'wm state .')"
xdotool mousemove "$ICON_X" "$ICON_Y" click 1
wait_until 10 state_is normal || fail "a click on the icon did not show the window"
let_double_click_expire
activate_window "$APP_WINDOW"
xdotool mousemove "$ICON_X" "$ICON_Y" click 1
wait_until 10 state_is withdrawn || fail "a second click on the icon did not hide the window"
app_running || fail "the program ended"
echo "ok: the XEmbed icon docks under a Wayland session"
