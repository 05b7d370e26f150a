# The hotkey in a Wayland session through the desktop portal's global shortcuts, against a
# stand-in portal on a private session bus (under openbox, the session type set to Wayland):
# without a portal 设置 gives its advice instead of the hotkey; with one, the program opens a
# session and binds the options' chord there as the preferred trigger; each Activated signal
# of the portal toggles the window as the X11 hotkey does, while the same signal sent by another
# client of the bus is ignored; a chord recorded in 设置 is bound in a new session, the old one
# closed; a chord the desktop declines is told once.
set -euo pipefail
# shellcheck source=private_desktop.sh
source "$(dirname "$0")/private_desktop.sh" "$1"
# shellcheck source=private_bus.sh
source "$(dirname "$0")/private_bus.sh"
# shellcheck source=bus_stand_in.sh
source "$(dirname "$0")/bus_stand_in.sh"
export XDG_SESSION_TYPE=wayland XDG_CONFIG_HOME="$WORK/config"
start_services_bus
write_items 记事本 微信
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"
DIALOG_TRANSCRIPT="$WORK/dialogs.txt"

tk_is() { [[ "$(tk_read "$1")" == "$2" ]]; }
# open_settings: 设置 by Ctrl+, over the window, with Tk's focus on its 确定.
open_settings() {
  activate_window "$APP_WINDOW"
  xdotool key ctrl+comma
  wait_until 20 tk_is 'expr {[winfo exists .tessarin_settings] && [winfo viewable .tessarin_settings]}' 1 || fail "Ctrl+, did not open 设置"
  wait_until 10 tk_is focus .tessarin_settings.buttons.ok || fail "设置 did not focus 确定"
}
settings_gone() { tk_is 'winfo exists .tessarin_settings' 0; }

# No portal on the bus: 设置 says how to bind a key in the desktop's settings instead.
start_app
start_tk_reader
trap finish_with_reader EXIT
open_settings
tk_is 'winfo exists .tessarin_settings.hotkey.advice' 1 || fail "设置 gives no advice without a portal"
tk_is 'winfo exists .tessarin_settings.hotkey.record' 0 || fail "设置 offers a hotkey without a portal"
xdotool key Escape
wait_until 10 settings_gone || fail "Escape did not close 设置"
stop_reader
stop_app

start_stand_in portal
start_app
start_tk_reader
trap finish_with_reader EXIT
# shellcheck source=summon_helpers.sh
source "$(dirname "$0")/summon_helpers.sh"
bound() { grep '^bind ' "$WORK/portal.log" | tail -n 1; }
wait_until 20 stand_in_saw portal '^bind ' || fail "the program bound no shortcut: $(cat "$WORK/portal.log")"
[[ "$(grep -c '^create ' "$WORK/portal.log")" == 1 ]] || fail "not one session: $(cat "$WORK/portal.log")"
session="$(awk '/^create / {print $2}' "$WORK/portal.log")"
[[ "$(bound)" == "bind $session summon CTRL+ALT+space 显示 Tessarin 窗口" ]] ||
  fail "the binding: $(bound)"

# Activated: forward with the list focused, and back on the next one.
wait_until 20 terminal_in_front || fail "the terminal did not take the focus"
stand_in portal activate
wait_until 10 list_focused || fail "Activated did not bring the list forward (state $(state), focus '$(tk_read focus)')"
stand_in portal activate
wait_until 10 sent_back || fail "Activated again did not send the window back (state $(state))"

# The same signal from another client, sent straight to the program, does nothing: the portal's
# own signal after it brings the window forward, and it stays there.
stand_in portal spoof
wait_until 10 stand_in_saw portal '^spoofed ' || fail "the stand-in did not send the spoofed signal"
stand_in portal activate
wait_until 10 list_focused || fail "Activated after the spoofed signal did not bring the window forward (state $(state))"
caught_up
list_focused || fail "the spoofed signal toggled the window (state $(state))"
[[ ! -s "$WORK/dialogs.txt" ]] || fail "unexpected dialogs: $(cat "$WORK/dialogs.txt")"

# 设置 offers the hotkey; a recorded chord is bound in a new session, the old one closed.
open_settings
tk_is 'winfo exists .tessarin_settings.hotkey.record' 1 || fail "设置 does not offer the hotkey with the portal"
# From 确定 back over the find choices (four schemes, fuzzy pinyin), the two check boxes,
# 恢复默认 and 不使用 to 录制….
for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool key shift+Tab; done
xdotool key space
wait_until 10 tk_is 'set ::tessarin::settings::recording' 1 || fail "录制… did not start recording"
xdotool key ctrl+alt+k
wait_until 10 tk_is 'set ::tessarin::settings::shown' Ctrl+Alt+K || fail "the chord was not recorded"
xdotool key Return
wait_until 10 settings_gone || fail "Return did not close 设置"
new_binding() { [[ "$(bound)" == *" summon CTRL+ALT+k 显示 Tessarin 窗口" ]]; }
wait_until 20 new_binding || fail "the new chord was not bound: $(cat "$WORK/portal.log")"
stand_in_saw portal "^close $session\$" || fail "the old session was not closed: $(cat "$WORK/portal.log")"
[[ "$(bound)" != "bind $session "* ]] || fail "the new chord was bound in the old session"
wait_until 20 terminal_in_front || fail "the terminal did not take the focus back"
stand_in portal activate
wait_until 10 list_focused || fail "Activated for the new chord did not bring the list forward"

# The desktop declines the next chord: a notice naming it, once.
stand_in portal refuse-next
wait_until 10 stand_in_saw portal '^refusing$' || fail "the stand-in did not take the command"
open_settings
for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool key shift+Tab; done
xdotool key space
wait_until 10 tk_is 'set ::tessarin::settings::recording' 1 || fail "录制… did not start recording"
xdotool key ctrl+alt+j
wait_until 10 tk_is 'set ::tessarin::settings::shown' Ctrl+Alt+J || fail "the chord was not recorded"
xdotool key Return
notice_shown() { grep -q '无法注册全局快捷键 Ctrl+Alt+J' "$WORK/dialogs.txt" 2>/dev/null; }
wait_until 20 notice_shown || fail "no notice that the desktop declined the chord: $(cat "$WORK/dialogs.txt" 2>&1)"
[[ "$(grep -c '无法注册全局快捷键' "$WORK/dialogs.txt")" -eq 1 ]] || fail "the notice came more than once"
app_running || fail "the program ended after the notice"
echo "ok: the portal's shortcut summons the window"
