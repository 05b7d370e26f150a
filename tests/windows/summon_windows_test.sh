#!/usr/bin/env bash
# The summon loop of the shipped zip under Wine, on the X display in DISPLAY, with real keys:
# with Wine's notepad in front, a second start gives the list the keyboard at once (wx Enter
# opens); closing the window hides it to the tray where the options say so; with notepad in front
# and holding the keyboard, the default hotkey (Ctrl+Alt+Space) brings the Tessarin window
# forward with the keyboard in it; typing wx and Enter opens the item 微信 (a batch file that
# leaves a mark) and the window goes back (hidden: there is a tray); the hotkey twice brings the
# window and sends it back. 开机时自动启动 ticked in 设置 (Ctrl+,) writes the Run value that
# starts this exe with its folder's list (--folder), unticked removes it; 设置 takes the keyboard by itself, and
# once it closes the list has it. The tray icon stands in Wine's tray window, a left click on it
# shows the window, and raises it where notepad covers it; its menu's 设置, chosen while the
# window is hidden, shows the dialog with the keyboard and leaves the hotkey working; its 显示窗口,
# and a click on the window, with notepad in front, give the list the keyboard; a box shown while
# notepad is in front (an unreadable outside change) comes up over it with the keyboard and keeps
# it when the main window is clicked; its 退出 ends the program.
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
marks_are() { [[ "$(grep -c run "$marker" 2>/dev/null)" -eq $1 ]]; }
# open_wx N: types wx and Enter, which opens 微信 where the list has the keyboard; waits for its
# Nth mark.
open_wx() {
  xdotool type --delay 150 wx
  xdotool key Return
  wait_until 20 marks_are "$1" ||
    fail "wx and Enter did not open 微信 (marks: $(grep -c run "$marker" 2>/dev/null)); the keyboard is on $(keyboard_holder)"
}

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

echo "== a second start from notepad, the first bring-forward of this run"
(cd "$WORK" && exec env LOCPATH="$wine_env_locale_path" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 \
  timeout 60 wine "$exe" >"$WORK_PARENT/second.out" 2>&1) ||
  fail "the second start failed: $(cat "$WORK_PARENT/second.out")"
wait_until 10 has_keyboard "$APP_WINDOW" ||
  fail "a second start did not give the window the keyboard: it is on $(keyboard_holder)"
open_wx 1
window_shown || fail "the window fetched by a second start went after an open"
expect_dialogs
echo "ok: a second start gave the list the keyboard at once"

# Closing the window hides it to the tray (chosen in the options file); the program runs on.
close_window "$APP_WINDOW"
wait_until 10 window_hidden || fail "closing the window did not hide it to the tray"
app_running || fail "closing the window ended the program"

notepad_in_front

echo "== the hotkey from notepad"
hotkey
wait_until 10 has_keyboard "$APP_WINDOW" ||
  fail "the hotkey did not bring the window forward: the keyboard is on $(keyboard_holder)"
window_shown || fail "the window has the keyboard but is not shown"
open_wx 2
wait_until 10 window_hidden || fail "the window stayed after opening from the summoned window"
sleep 1
marks_are 2 || fail "微信 ran $(grep -c run "$marker") times"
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
# dialog_keys_reach: moves the pointer over DIALOG, without a click. Wine, with no window manager,
# leaves the X focus following the pointer and hands the keys that reach one of the program's
# windows to the window the program focused: the dialog's keys acting then shows that the dialog
# took the keyboard by itself.
dialog_keys_reach() {
  settled_place "$DIALOG"
  xdotool mousemove $((PLACE_X + 3)) $((PLACE_Y + 3))
  wait_until 10 has_keyboard "$DIALOG" || fail "the keys do not reach the dialog: they go to $(keyboard_holder)"
}
# toggle_login: opens 设置 with Ctrl+, and ticks or unticks 开机时自动启动 with the keyboard: the
# dialog opens with the keyboard (no click into it needed) on 确定; before it come the find
# choices (the four double-pinyin schemes and fuzzy pinyin), then the tray's box and
# 开机时自动启动; Return confirms.
toggle_login() {
  xdotool key ctrl+comma
  wait_for_dialog "设置"
  dialog_keys_reach
  xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space Return
  wait_until 10 dialog_gone || fail "设置 did not close after Return"
}
run_value_is() { [[ "$(run_value | tr '[:upper:]' '[:lower:]')" == "$(tr '[:upper:]' '[:lower:]' <<<"$1")" ]]; }
toggle_login
# The program runs in its own folder, not in the data folder: the entry starts that list.
wait_until 20 run_value_is "\"$(windows_path "$exe")\" --folder \"$(windows_path "$WORK")\"" ||
  fail "ticking 开机时自动启动 wrote '$(run_value)'"
toggle_login
wait_until 20 run_value_is "" || fail "unticking 开机时自动启动 left '$(run_value)'"
echo "ok: 开机时自动启动 in 设置 wrote the Run value for this exe and removed it"
# Once 设置 has closed the list has the keyboard again; the summoned window goes after the open.
open_wx 3
wait_until 10 window_hidden || fail "the window stayed after opening once 设置 had closed"
echo "ok: after 设置 the list has the keyboard"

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
# A window covered by another program's is raised by a click on the icon, not hidden: notepad
# is put over the window and given the keyboard.
(exec env LOCPATH="$wine_env_locale_path" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine notepad \
  >/dev/null 2>&1) &
NOTEPAD_PID=$!
wait_until 30 find_notepad || fail "Wine's notepad did not appear"
settled_place "$APP_WINDOW"
xdotool windowmove "$notepad_window" $((PLACE_X + 20)) $((PLACE_Y + 20))
notepad_in_front
let_double_click_expire
xdotool mousemove "$icon_x" "$icon_y" click 1
# Raised: above notepad among the root window's children (xwininfo lists them top first).
above_notepad() {
  local id
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    ((id == notepad_window)) && return 1
    ((id == APP_WINDOW)) && return 0
  done
  return 1
}
wait_until 10 above_notepad || fail "a click on the icon did not raise the covered window (shown: $(window_shown && echo yes || echo no))"
sleep 1
window_shown || fail "a click on the icon hid the covered window"
# The list has the keyboard: with the pointer over the window, wx Enter opens 微信.
settled_place "$APP_WINDOW"
xdotool mousemove $((PLACE_X + 5)) $((PLACE_Y + 5))
open_wx 4
stop_notepad
NOTEPAD_PID=""
echo "ok: a click on the tray icon raised the covered window"
# Without a window manager the window shown covers the tray: it goes back first. With notepad
# gone, a click into the window's margin makes it the foreground one again.
xdotool mousemove $((PLACE_X + 5)) $((PLACE_Y + 5)) click 1
wait_until 10 has_keyboard "$APP_WINDOW" || fail "the window did not take the keyboard: $(keyboard_holder)"
hotkey
wait_until 10 window_hidden || fail "the hotkey did not send the window back after the click"

# open_menu: a right click on the icon opens its menu (a new window on the screen); sets MENU_X,
# MENU_Y, MENU_W, MENU_H. Its entries: 显示窗口, 设置, a separator, 退出.
open_menu() {
  before_menu="$(viewable_top_windows)"
  xdotool mousemove "$icon_x" "$icon_y" click 3
  wait_until 10 find_menu || fail "no menu after a right click on the tray icon"
  settled_place "$menu_window"
  MENU_X=$PLACE_X MENU_Y=$PLACE_Y MENU_W=$PLACE_W MENU_H=$PLACE_H
}
menu_window=""
find_menu() {
  local id
  for id in $(viewable_top_windows); do
    grep -qx "$id" <<<"$before_menu" || { menu_window="$id"; return 0; }
  done
  return 1
}

echo "== 设置 from the tray menu while the window is hidden"
let_double_click_expire
open_menu
# The entries share the menu's height but for its border and the thin separator: 设置 is the
# second of three rows.
xdotool mousemove $((MENU_X + MENU_W / 2)) $((MENU_Y + (MENU_H - 10) / 2)) click 1
wait_for_dialog "设置"
window_shown || fail "the window is not shown under 设置"
dialog_keys_reach
xdotool key Escape
wait_until 10 dialog_gone || fail "设置 did not close on Escape"
# The list has the keyboard once 设置 has closed.
settled_place "$APP_WINDOW"
xdotool mousemove $((PLACE_X + 5)) $((PLACE_Y + 5))
open_wx 5
# The hotkey is held again: it sends the window in front back and brings it once more.
xdotool click 1
wait_until 10 has_keyboard "$APP_WINDOW" || fail "the window did not take the keyboard: $(keyboard_holder)"
hotkey
wait_until 10 window_hidden || fail "the hotkey did not work after 设置 from the tray"
# Wine sees the keys only where one of its windows has them: the pointer rests on its tray.
xdotool mousemove "$icon_x" "$icon_y"
hotkey
wait_until 10 window_shown || fail "the hotkey did not bring the window after 设置 from the tray"
hotkey
wait_until 10 window_hidden || fail "the hotkey did not send the window back"
expect_dialogs
echo "ok: 设置 from the tray showed its dialog with the keyboard, and the hotkey works after it"
echo "== the tray's 显示窗口 and a click on the window, with notepad in front"
# Notepad away from the window and the tray, so that it covers neither.
(exec env "${wine_env_locale[@]}" wine notepad >/dev/null 2>&1) &
NOTEPAD_PID=$!
wait_until 30 find_notepad || fail "Wine's notepad did not appear"
xdotool windowmove "$notepad_window" 760 420
notepad_in_front
let_double_click_expire
open_menu
# 显示窗口 is the first of the three rows.
xdotool mousemove $((MENU_X + MENU_W / 2)) $((MENU_Y + (MENU_H - 10) / 6 + 2)) click 1
wait_until 10 window_shown || fail "显示窗口 did not show the window"
# With the pointer over the window, without a click (see dialog_keys_reach), the keys reach the
# list: wx Enter opens 微信.
settled_place "$APP_WINDOW"
xdotool mousemove $((PLACE_X + 5)) $((PLACE_Y + 5))
wait_until 10 has_keyboard "$APP_WINDOW" ||
  fail "显示窗口 did not give the window the keyboard: it is on $(keyboard_holder)"
open_wx 6
# Activated by a click on a part of it that takes no focus (its tip line: with no window manager
# there is no title bar), the window gives the list the keyboard.
notepad_in_front
keyboard_to_window
open_wx 7
expect_dialogs
echo "ok: 显示窗口 and a click on the window give the list the keyboard"

echo "== a box shown while notepad is in front"
# An outside change that cannot be read: the program's box takes the keyboard and comes up over
# notepad; a click on the main window while it is up leaves the keyboard with the box.
cp "$WORK/shortcuts.json" "$WORK_PARENT/valid.json"
printf '[{"name": "A", "type": "fi' >"$WORK_PARENT/invalid.json"
copy_over() {
  wine_run cmd /c copy /y "$(windows_path "$1")" "$(windows_path "$WORK/shortcuts.json")" \
    >/dev/null 2>&1 || fail "cmd /c copy failed"
}
xdotool windowmove "$notepad_window" 760 420
notepad_in_front
copy_over "$WORK_PARENT/invalid.json"
wait_for_dialog "提示"
BOX="$DIALOG"
# The pointer over the box, without a click (see dialog_keys_reach): the keys reach the box.
settled_place "$BOX"
xdotool mousemove $((PLACE_X + 3)) $((PLACE_Y + 3))
wait_until 10 has_keyboard "$BOX" || fail "the box did not take the keyboard: it is on $(keyboard_holder)"
box_above_notepad() {
  local id
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    ((id == notepad_window)) && return 1
    ((id == BOX)) && return 0
  done
  return 1
}
box_above_notepad || fail "the box is behind notepad"
widget_place top_tip
xdotool mousemove $((WIDGET_X + WIDGET_W / 2)) $((WIDGET_Y + WIDGET_H / 2)) click 1
sleep 0.5
settled_place "$BOX"
xdotool mousemove $((PLACE_X + 3)) $((PLACE_Y + 3))
wait_until 10 has_keyboard "$BOX" ||
  fail "a click on the main window took the keyboard from the box: it is on $(keyboard_holder)"
xdotool key Return
wait_until 10 dialog_gone || fail "Return did not close the box: the keyboard is on $(keyboard_holder)"
marks_are 7 || fail "Return opened an item instead of closing the box"
expect_dialogs 提示
copy_over "$WORK_PARENT/valid.json"
stop_notepad
NOTEPAD_PID=""
# The list read again: wx Enter opens 微信 from it.
keyboard_to_window
wait_until 20 bash -c "xdotool type --delay 150 wx; xdotool key Return; sleep 1; [[ \$(grep -c run '$marker') -ge 8 ]]" ||
  fail "the list was not read again"
xdotool key Escape
echo "ok: the box took the keyboard from notepad and kept it"

# The menu's last entry, 退出, sits at its bottom edge.
let_double_click_expire
open_menu
xdotool mousemove $((MENU_X + MENU_W / 2)) $((MENU_Y + MENU_H - 8)) click 1
wait_until 20 bash -c "! kill -0 $APP_PID 2>/dev/null" || fail "退出 in the tray menu did not end the program"
status=0
wait "$APP_PID" || status=$?
APP_PID=""
((status == 0)) || fail "the program ended with status $status after 退出"
expect_dialogs
echo "ok: the tray icon stands in Wine's tray, a click shows the window, 退出 ends the program"
