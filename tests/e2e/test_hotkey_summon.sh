# The global hotkey under a window manager (openbox) with real keys: with a terminal in front,
# Ctrl+Alt+Space brings the window forward with the list focused; "wx" Enter opens 微信 and the
# window goes back; the hotkey toggles; Escape without a find sends a summoned window back; a
# window fetched otherwise stays after an open; 设置 records a new chord, which works at once.
# With the chord held by another client, the program says so once and runs.
# Runs on a display of its own, so that the window manager never meets the other tests.
set -euo pipefail
# shellcheck source=private_desktop.sh
source "$(dirname "$0")/private_desktop.sh" "$1"
export XDG_CONFIG_HOME="$WORK/config"

write_items 记事本 微信 网页
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"
start_app
start_tk_reader
trap finish_with_reader EXIT

# shellcheck source=summon_helpers.sh
source "$(dirname "$0")/summon_helpers.sh"

wait_until 20 terminal_in_front || fail "the terminal did not take the focus"

# Summoned: typing finds at once, Enter opens, and the window goes back.
summon
xdotool type --delay 80 wx
status_is() { [[ "$(tk_read 'set ::tessarin::status_var')" == "$1" ]]; }
wait_until 5 status_is "查找：wx" || fail "typing found nothing: $(tk_read 'set ::tessarin::status_var')"
xdotool key Return
expect_runs "记事本=0 微信=1 网页=0"
wait_until 10 sent_back || fail "the window stayed after opening (state $(state))"

# The hotkey toggles: forward, then back.
summon
xdotool key ctrl+alt+space
wait_until 10 sent_back || fail "the hotkey again did not send the window back (state $(state))"
summon

# Escape with no find in progress sends a summoned window back; with a find it only ends it.
xdotool type --delay 80 wy
wait_until 5 status_is "查找：wy" || fail "typing found nothing: $(tk_read 'set ::tessarin::status_var')"
xdotool key Escape
sleep 0.5
[[ "$(state)" == normal ]] || fail "Escape during a find sent the window back"
xdotool key Escape
wait_until 10 sent_back || fail "Escape did not send the summoned window back (state $(state))"

# A window fetched in another way (here the window manager, as a taskbar would) stays after an
# open.
wait_until 20 terminal_in_front || fail "the terminal did not take the focus back"
activate_window "$APP_WINDOW"
wait_until 10 list_focused || fail "the window manager did not bring the window back"
xdotool key Return  # opens 网页, which the find "wy" selected
expect_runs "记事本=0 微信=1 网页=1"
[[ "$(state)" == normal ]] || fail "a window not summoned went back after an open"
[[ ! -s "$WORK/dialogs.txt" ]] || fail "unexpected dialogs: $(cat "$WORK/dialogs.txt")"

# 设置 by Ctrl+, : the new chord is recorded by pressing it, written to the options file, and
# taken at once in place of the old one.
# focused_titled TITLE: the window manager gave the focus to the window of that title.
focused_titled() {
  local id
  id="$(xdotool getwindowfocus 2>/dev/null)" || return 1
  [[ "$(LC_ALL=C.UTF-8 xprop -id "$id" -notype _NET_WM_NAME 2>/dev/null)" == "_NET_WM_NAME = \"$1\"" ]]
}
xdotool key ctrl+comma
wait_until 20 focused_titled "设置" || fail "Ctrl+, did not open 设置"
tk_is() { [[ "$(tk_read "$1")" == "$2" ]]; }
wait_until 10 tk_is focus .tessarin_settings.buttons.ok || fail "设置 did not focus 确定"
# From 确定 back over the find choices (four schemes, fuzzy pinyin), the two check boxes,
# 恢复默认 and 不使用 to 录制….
xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab \
  shift+Tab shift+Tab space
wait_until 10 tk_is 'set ::tessarin::settings::recording' 1 || fail "录制… did not start recording"
xdotool key ctrl+alt+k
wait_until 10 tk_is 'set ::tessarin::settings::shown' Ctrl+Alt+K || fail "the chord was not recorded"
xdotool key Return
options_hold() { grep -q '"hotkey": "Ctrl+Alt+K"' "$WORK/launcher_options.json" 2>/dev/null; }
wait_until 20 options_hold || fail "the options file does not hold the new chord: $(cat "$WORK/launcher_options.json" 2>&1)"
wait_until 20 terminal_in_front || fail "the terminal did not take the focus back"
xdotool key ctrl+alt+k
wait_until 10 list_focused || fail "the new hotkey did not bring the list forward"
stop_reader
stop_app
rm "$WORK/launcher_options.json"  # back to the default chord

# Another client holds the chord: one notice naming the key, and the program runs.
python3 "$(dirname "$0")/hotkey_holder.py" space >"$WORK/holder.out" 2>&1 &
PRIVATE_PIDS+=($!)
holder_ready() { grep -qx held "$WORK/holder.out" 2>/dev/null; }
wait_until 20 holder_ready || fail "the holder could not take the chord: $(cat "$WORK/holder.out")"
start_app
notice_shown() { grep -q '无法注册全局快捷键' "$WORK/dialogs.txt" 2>/dev/null; }
wait_until 20 notice_shown || fail "no notice that the key is held elsewhere"
expect_shown "notice" info "提示" \
  "无法注册全局快捷键 Ctrl+Alt+Space，它可能已被其他程序占用。\\n请在“设置”（列表右键菜单或 Ctrl+,）中选择其他快捷键。\\n\\n原因：该快捷键已被其他程序占用"
# The window manager gives the box the focus.
box_focused() { focused_titled "提示"; }
wait_until 20 box_focused || fail "the notice did not take the focus"
xdotool key Return
box_gone() { ! box_focused; }
wait_until 20 box_gone || fail "the notice did not close"
start_tk_reader
trap finish_with_reader EXIT
[[ "$(tk_read 'wm state .')" == normal ]] || fail "the window is not shown after the notice"
[[ "$(grep -c '无法注册全局快捷键' "$WORK/dialogs.txt")" -eq 1 ]] || fail "the notice came more than once"
app_running || fail "the program ended after the notice"

# 设置 shows the held chord as not available; 确定 and 取消 with it unchanged tell nothing again.
for answer in Return Escape; do
  activate_window "$APP_WINDOW"
  xdotool key ctrl+comma
  wait_until 20 focused_titled "设置" || fail "Ctrl+, did not open 设置 ($answer)"
  wait_until 10 tk_is 'set ::tessarin::settings::shown' 'Ctrl+Alt+Space（不可用）' ||
    fail "设置 shows the held chord as $(tk_read 'set ::tessarin::settings::shown')"
  wait_until 10 tk_is focus .tessarin_settings.buttons.ok || fail "设置 did not focus 确定"
  xdotool key "$answer"
  settings_gone() { tk_is 'winfo exists .tessarin_settings' 0; }
  wait_until 10 settings_gone || fail "$answer did not close 设置"
done
sleep 1  # a notice would be shown once the event loop is idle
[[ "$(grep -c '无法注册全局快捷键' "$WORK/dialogs.txt")" -eq 1 ]] || fail "the notice came back after 设置"
