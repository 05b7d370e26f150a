#!/usr/bin/env bash
# The summon loop of the shipped zip under Wine, on the X display in DISPLAY, with real keys:
# closing the window hides it to the tray where the options say so; with Wine's notepad in front
# and holding the keyboard, the default hotkey (Ctrl+Alt+Space) brings the Tessarin window
# forward with the keyboard in it; typing wx and Enter opens the item 微信 (a batch file that
# leaves a mark) and the window goes back (hidden: there is a tray); the hotkey twice brings the
# window and sends it back. 开机时自动启动 ticked in 设置 (Ctrl+,) writes the Run value that
# starts this exe with --user-data, unticked removes it. The tray icon stands in Wine's tray
# window, a left click on it shows the window, and its menu's 退出 ends the program.
#   summon_windows_test.sh ZIP
set -euo pipefail
zip_file="$(realpath "${1:?usage: bash $0 tessarin-VERSION-win64.zip}")"
top="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=unpacked_zip.sh
source "$top/tests/windows/unpacked_zip.sh" "$zip_file" "工具 文件夹"
mkdir -p "$WORK_PARENT/marks"
# shellcheck source=wine_ui.sh
source "$top/tests/windows/wine_ui.sh"

marker="$WORK_PARENT/marks/wx.txt"
printf '@echo run>>"%s"\r\n' "$(windows_path "$marker")" >"$WORK_PARENT/wx.bat"
python3 - "$WORK/shortcuts.json" "$(windows_path "$WORK_PARENT/wx.bat")" <<'PY'
import json, sys
items = [{"name": "记事本", "type": "url", "path": "https://example.org"},
         {"name": "微信", "type": "file", "path": sys.argv[2]}]
open(sys.argv[1], "w", encoding="utf-8").write(json.dumps(items, ensure_ascii=False))
PY
write_settings true
# The default hotkey, and a closed window hidden to the tray (off by default).
printf '{\r\n  "hotkey": "Ctrl+Alt+Space",\r\n  "hide_after_open": true,\r\n  "close_to_tray": true\r\n}' \
  >"$WORK/launcher_options.json"
export TESSARIN_DIALOG_TRANSCRIPT
TESSARIN_DIALOG_TRANSCRIPT="$(windows_path "$WORK_PARENT/dialogs.txt")"
DIALOG_TRANSCRIPT="$WORK_PARENT/dialogs.txt"

NOTEPAD_PID=""
stop_notepad() {
  [[ -z "$NOTEPAD_PID" ]] || { kill "$NOTEPAD_PID" 2>/dev/null || true; wait "$NOTEPAD_PID" 2>/dev/null || true; }
}
# The start at log-in: the text of the value "Tessarin" under the Run key, empty without one.
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
run_value() {
  wine_run reg query "$run_key" /v Tessarin 2>/dev/null | iconv -f gbk -t utf-8 | tr -d '\r' |
    sed -n 's/^    Tessarin    REG_[A-Z_]*    //p'
}
# A failed step must not leave the prefix starting this test's program at log-in.
remove_run_value() {
  [[ -z "$(run_value)" ]] || wine_run reg delete "$run_key" /v Tessarin /f >/dev/null 2>&1 || true
}
trap 'rc=$?; set +e; stop_notepad; remove_run_value; (exit $rc); unpacked_zip_cleanup' EXIT

before="$(main_window_ids)"
start_app
await_main_window "$before"
expect_dialogs

window_shown() { xwininfo -id "$APP_WINDOW" 2>/dev/null | grep -q 'Map State: IsViewable'; }
window_hidden() { ! window_shown; }

hotkey() { xdotool key --clearmodifiers ctrl+alt+space; }

# Closing the window hides it to the tray (chosen in the options file); the program runs on.
close_window "$APP_WINDOW"
wait_until 10 window_hidden || fail "closing the window did not hide it to the tray"
app_running || fail "closing the window ended the program"

# Wine's notepad, in front with the keyboard (clicked into: there is no window manager).
notepad_window=""
find_notepad() {
  notepad_window="$(xdotool search --onlyvisible --pid "$NOTEPAD_PID" 2>/dev/null | head -n 1)" ||
    true
  [[ -z "$notepad_window" ]] &&
    notepad_window="$(xdotool search --onlyvisible --name '记事本|Notepad' 2>/dev/null | head -n 1)" || true
  [[ -n "$notepad_window" ]]
}
(exec env "${wine_env_locale[@]}" wine notepad \
  >/dev/null 2>&1) &
NOTEPAD_PID=$!
wait_until 30 find_notepad || fail "Wine's notepad did not appear"
notepad_in_front() {
  settled_place "$notepad_window"
  xdotool mousemove $((PLACE_X + PLACE_W / 2)) $((PLACE_Y + PLACE_H / 2)) click 1
  wait_until 10 has_keyboard "$notepad_window" ||
    fail "notepad did not take the keyboard: it is on $(keyboard_holder)"
}
notepad_in_front

echo "== the hotkey from notepad"
hotkey
wait_until 10 has_keyboard "$APP_WINDOW" ||
  fail "the hotkey did not bring the window forward: the keyboard is on $(keyboard_holder)"
window_shown || fail "the window has the keyboard but is not shown"
xdotool type --delay 150 wx
xdotool key Return
wait_until 20 test -f "$marker" || fail "wx and Enter did not open 微信"
wait_until 10 window_hidden || fail "the window stayed after opening from the summoned window"
[[ "$(grep -c run "$marker")" -eq 1 ]] || fail "微信 ran $(grep -c run "$marker") times"
expect_dialogs
echo "ok: the hotkey brought the window forward from notepad, wx Enter opened 微信, the window went"

echo "== the hotkey twice"
notepad_in_front
hotkey
wait_until 10 has_keyboard "$APP_WINDOW" || fail "the hotkey did not bring the window again"
hotkey
wait_until 10 window_hidden || fail "the hotkey did not send the window back"
app_running || fail "the program ended"
echo "ok: the hotkey toggles"

echo "== 开机时自动启动 in 设置"
[[ -z "$(run_value)" ]] || fail "the prefix starts something at log-in already: $(run_value)"
hotkey
wait_until 10 has_keyboard "$APP_WINDOW" || fail "the hotkey did not bring the window again"
# toggle_login: opens 设置 with Ctrl+, and ticks or unticks 开机时自动启动 with the keyboard: the
# dialog opens with the keyboard on 确定, the box before it is the tray's and the one before that
# is 开机时自动启动; Return confirms.
toggle_login() {
  xdotool key ctrl+comma
  wait_for_dialog "设置"
  # A click into the dialog's margin, clear of every control, gives it the keyboard.
  settled_place "$DIALOG"
  xdotool mousemove $((PLACE_X + 3)) $((PLACE_Y + 3)) click 1
  wait_until 10 has_keyboard "$DIALOG" || fail "设置 did not take the keyboard: it is on $(keyboard_holder)"
  xdotool key shift+Tab shift+Tab space Return
  wait_until 10 dialog_gone || fail "设置 did not close after Return"
}
run_value_is() { [[ "$(run_value | tr '[:upper:]' '[:lower:]')" == "$(tr '[:upper:]' '[:lower:]' <<<"$1")" ]]; }
toggle_login
wait_until 20 run_value_is "\"$(windows_path "$exe")\" --user-data" ||
  fail "ticking 开机时自动启动 wrote '$(run_value)'"
toggle_login
wait_until 20 run_value_is "" || fail "unticking 开机时自动启动 left '$(run_value)'"
echo "ok: 开机时自动启动 in 设置 wrote the Run value for this exe and removed it"
hotkey
wait_until 10 window_hidden || fail "the hotkey did not send the window back after 设置"

echo "== the tray"
# Notepad goes: nothing of it may cover the tray.
stop_notepad
NOTEPAD_PID=""
# Wine shows the notification area in a window of its own where the X display has no tray,
# titled "Wine System Tray", its icons in square cells from its left edge: the program's is the
# only one, in the first.
tray_window=""
find_tray() {
  tray_window="$(xdotool search --onlyvisible --name '^Wine System Tray$' 2>/dev/null | head -n 1)" ||
    true
  [[ -n "$tray_window" ]]
}
wait_until 20 find_tray || fail "no tray window of Wine's on the screen"
settled_place "$tray_window"
tx=$PLACE_X ty=$PLACE_Y tw=$PLACE_W th=$PLACE_H
echo "tray window $tray_window at $tx,$ty ${tw}x$th"
# A left click on the icon shows the hidden window.
icon_x=$((tx + th / 2)) icon_y=$((ty + th / 2))
xdotool mousemove "$icon_x" "$icon_y" click 1
wait_until 10 window_shown || fail "a click on the tray icon did not show the window"
# Without a window manager the window shown covers the tray: it goes back first.
hotkey
wait_until 10 window_hidden || fail "the hotkey did not send the window back after the click"
# A right click opens its menu (a new window on the screen); its last entry is 退出.
before_menu="$(viewable_top_windows)"
xdotool mousemove "$icon_x" "$icon_y" click 3
menu_window=""
find_menu() {
  local id
  for id in $(viewable_top_windows); do
    grep -qx "$id" <<<"$before_menu" || { menu_window="$id"; return 0; }
  done
  return 1
}
wait_until 10 find_menu || fail "no menu after a right click on the tray icon"
settled_place "$menu_window"
mx=$PLACE_X my=$PLACE_Y mw=$PLACE_W mh=$PLACE_H
# The menu's last entry, 退出, sits at its bottom edge.
xdotool mousemove $((mx + mw / 2)) $((my + mh - 8)) click 1
wait_until 20 bash -c "! kill -0 $APP_PID 2>/dev/null" || fail "退出 in the tray menu did not end the program"
status=0
wait "$APP_PID" || status=$?
APP_PID=""
((status == 0)) || fail "the program ended with status $status after 退出"
expect_dialogs
echo "ok: the tray icon stands in Wine's tray, a click shows the window, 退出 ends the program"
