# A tray that starts after the program (at log-in programs and the panel start in any order),
# under openbox: before it, 设置 offers no "关闭窗口时最小化到托盘"; once the tray runs, the icon
# stands in it, 设置 offers the choice, closing the window hides it (the options ask for that
# from the start) and a click on the icon shows it again.
set -euo pipefail
# shellcheck source=private_desktop.sh
source "$(dirname "$0")/private_desktop.sh" "$1"

start_app_closing_to_tray

# settings_offer_tray: opens 设置 as the tray menu's entry does, answers whether it shows the
# tray's choice, and closes it again.
settings_offer_tray() {
  tk_read 'after idle {::tessarin::tray::pick settings}' >/dev/null
  settings_shown() {
    [[ "$(tk_read 'expr {[winfo exists .tessarin_settings] && [winfo ismapped .tessarin_settings]}')" == 1 ]]
  }
  wait_until 10 settings_shown || fail "设置 did not open"
  local offered
  offered="$(tk_read 'winfo exists .tessarin_settings.tray')"
  tk_read 'set ::tessarin::settings::answer cancel' >/dev/null
  settings_closed() { [[ "$(tk_read 'winfo exists .tessarin_settings')" == 0 ]]; }
  wait_until 10 settings_closed || fail "设置 did not close"
  [[ "$offered" == 1 ]]
}

! settings_offer_tray || fail "设置 offered the tray's choice while no tray had run"
caught_up
icon_docked && fail "an icon stood on the screen without a tray"

start_tray
wait_until 30 tray_running || fail "the tray did not start: $(cat "$WORK/tray.log")"
wait_until 20 icon_docked || fail "the icon did not appear in the tray that started later"
settings_offer_tray || fail "设置 does not offer the tray's choice once a tray runs"

# The window's close hides it now; the icon brings it back.
close_window "$APP_WINDOW"
wait_until 10 state_is withdrawn || fail "closing did not hide the window: $(tk_read 'wm state .')"
app_running || fail "closing ended the program"
read -r ICON_X ICON_Y <<<"$(icon_middle)"
xdotool mousemove "$ICON_X" "$ICON_Y" click 1
wait_until 10 state_is normal || fail "a click on the icon did not show the window"
