#!/usr/bin/env bash
# The shipped zip end to end under Wine, on the X display in DISPLAY, with real input: unpacked
# into a folder whose name is Chinese with a blank and started there, as a double-click in
# Explorer would (working directory = the exe's folder). One click runs a batch file once, in its
# own folder; typing jsb and Enter opens the batch file named 记事本; a missing target asks
# "项目不存在" and yes removes it; the pop-up menu's "复制路径" puts the path on the Windows
# clipboard, "打开所在文件夹" opens Wine's file manager on the folder and "以管理员身份运行" runs
# the batch file once more; a web address is typed into the real
# prompt; a drop from an X11 program (tkdnd; Wine turns it into WM_DROPFILES) of a Chinese-named
# .exe, a .url, a folder and a .txt adds exactly the two with their Windows paths; the item file
# is byte for byte what Windows users get (CR LF, UTF-8, backslashes doubled); a second start in
# the same folder hands over to the running copy and ends with status 0; after the running copy is
# ended the hard way (taskkill /F) a new start opens its own window on the same list; a start made
# the moment the closing copy's window left the screen gets a window of its own, round after
# round; at 144 DPI the window is 1.5 times as large (its screenshot goes to
# TESSARIN_SCREENSHOTS when set).
#   e2e_windows_test.sh ZIP CLIPBOARD_TEXT_EXE
set -euo pipefail
zip_file="$(realpath "${1:?usage: bash $0 tessarin-VERSION-win64.zip clipboard_text.exe}")"
clipboard_text="$(realpath "${2:?usage: bash $0 tessarin-VERSION-win64.zip clipboard_text.exe}")"
top="$(cd "$(dirname "$0")/../.." && pwd)"
# The program in a folder whose name is Chinese with a blank; WORK is the program's folder.
# shellcheck source=unpacked_zip.sh
source "$top/tests/windows/unpacked_zip.sh" "$zip_file" "工具 文件夹"
mkdir -p "$WORK_PARENT/marks"
# shellcheck source=wine_ui.sh
source "$top/tests/windows/wine_ui.sh"

# The targets: batch files that append a line (with their working folder) to a marker file, and
# a program that is gone.
marker="$WORK_PARENT/marks/bat.txt"
printf '@echo run [%%CD%%]>>"%s"\r\n' "$(windows_path "$marker")" >"$WORK_PARENT/标记.bat"
found_marker="$WORK_PARENT/marks/jsb.txt"
printf '@echo run>>"%s"\r\n' "$(windows_path "$found_marker")" >"$WORK_PARENT/jsb.bat"
write_list "$WORK/shortcuts.json" \
  file 标记 "$(windows_path "$WORK_PARENT/标记.bat")" \
  file 缺失 "$(windows_path "$WORK_PARENT/gone/缺失.exe")" \
  file 记事本 "$(windows_path "$WORK_PARENT/jsb.bat")"
write_settings true
export TESSARIN_DIALOG_TRANSCRIPT
TESSARIN_DIALOG_TRANSCRIPT="$(windows_path "$WORK_PARENT/dialogs.txt")"
transcript="$WORK_PARENT/dialogs.txt"
# After each step: no dialog of Tessarin's but the step's own (expect_dialogs).
DIALOG_TRANSCRIPT="$transcript"

# Started like a double-click: in its own folder. The process is Wine's, so it can be stopped.
before="$(main_window_ids)"
start_app
await_main_window "$before"

await_list
echo "list at $LIST_X,$LIST_Y ${LIST_W}x$LIST_H, rows from $ROW_TOP, $ROW_H high"

# One click on the batch file's row runs it once.
click_row 0
# cmd.exe creates the marker file before it writes the line: the line is what counts.
runs_of() { grep -c run "$1" 2>/dev/null || true; }
has_run() { (($(runs_of "$1") >= 1)); }
wait_until 60 has_run "$marker" || fail "the batch file did not run"
# A second, unwanted run would come within two seconds.
sleep 2
[[ "$(grep -c run "$marker")" -eq 1 ]] || fail "the batch file ran $(grep -c run "$marker") times"
grep -qixF "run [$(windows_path "$WORK_PARENT")]" <(tr -d '\r' <"$marker") ||
  fail "the batch file ran in another folder: $(cat "$marker")"
expect_dialogs
echo "ok: one click ran the batch file once, in its own folder"

# Typed on the list (which has Tk's focus since the click): jsb finds 记事本 by its initials,
# without opening it, and Enter opens it. The batch file's console took the keyboard; a click on
# the tip line gives it back to the window.
keyboard_to_window
xdotool type --delay 150 jsb
sleep 1
[[ ! -f "$found_marker" ]] || fail "finding 记事本 opened it"
xdotool key Return
wait_until 60 has_run "$found_marker" || fail "jsb and Enter did not open 记事本"
sleep 1
[[ "$(grep -c run "$found_marker")" -eq 1 && "$(grep -c run "$marker")" -eq 1 ]] ||
  fail "after jsb and Enter: 记事本 ran $(grep -c run "$found_marker") times, 标记 $(grep -c run "$marker")"
expect_dialogs
echo "ok: jsb and Enter opened 记事本"

# The missing program: the question, and Return (yes, the default) removes the item.
let_double_click_expire
click_row 1
DIALOG=""
wait_for_dialog "项目不存在"
[[ "$(tail -n 1 "$transcript")" == $'yes_no\t项目不存在'* ]] ||
  fail "the question: $(tail -n 1 "$transcript")"
answer_dialog Return
names_are "标记 记事本" || wait_until 10 names_are "标记 记事本" || fail "items after yes: $(item_names | tr '\n' ' ')"
expect_dialogs "项目不存在"
echo "ok: the missing item was removed after yes"

# The pop-up menu on the batch file's row (entries picked with the keys, past the separator:
# "打开所在文件夹" is 6 steps down, "复制路径" 7, "以管理员身份运行" 8).
let_double_click_expire
menu_entry 0 7
windows_clipboard_is() {
  [[ "$(wine_env_in_locale wine "$clipboard_text" 2>/dev/null)" == "$1" ]]
}
wait_until 20 windows_clipboard_is "$(windows_path "$WORK_PARENT/标记.bat")" ||
  fail "the Windows clipboard after 复制路径: $(wine_env_in_locale wine "$clipboard_text" 2>&1)"
expect_dialogs
echo "ok: 复制路径 put the path on the Windows clipboard"

let_double_click_expire
menu_entry 0 8
ran_twice() { (($(runs_of "$marker") >= 2)); }
wait_until 60 ran_twice || fail "以管理员身份运行 did not run the batch file"
sleep 2
[[ "$(grep -c run "$marker")" -eq 2 ]] || fail "以管理员身份运行 ran it $(($(grep -c run "$marker") - 1)) times"
expect_dialogs
echo "ok: 以管理员身份运行 ran the batch file once"

# The batch file's console took the keyboard: a click on the tip line gives it back (see above).
keyboard_to_window
let_double_click_expire
menu_entry 0 6
folder_window_id() {
  xdotool search --onlyvisible --name "${WORK_PARENT##*/}" 2>/dev/null | head -n 1
}
folder_window() { [[ -n "$(folder_window_id)" ]]; }
wait_until 30 folder_window ||
  fail "no file manager window on the folder: $(xdotool search --onlyvisible --name . getwindowname %@ 2>&1 | head)"
# The file manager would cover the list and keep Wine running after the test. It is closed as a
# user closes it, and the test goes on once its process has ended: whatever Tessarin still asked
# of it has its answer then.
folder_id="$(folder_window_id)"
explorer_pid="$(xdotool getwindowpid "$folder_id" 2>/dev/null)" ||
  fail "the file manager's window names no process"
close_window "$folder_id"
explorer_ended() { ! kill -0 "$explorer_pid" 2>/dev/null; }
wait_until 30 explorer_ended || fail "the file manager did not end after its window was closed"
no_folder_window() { ! folder_window; }
wait_until 20 no_folder_window || fail "the file manager window stayed"
expect_dialogs
echo "ok: 打开所在文件夹 opened Wine's file manager on the folder"

# A web address through the real prompt, typed.
add_web_address "example.org"
names_are "标记 记事本 example.org" || wait_until 10 names_are "标记 记事本 example.org" ||
  fail "items after the prompt: $(item_names | tr '\n' ' ')"
echo "ok: a web address was added through the prompt"

# A drop from an X11 program.
drop="$WORK_PARENT/拖入"
mkdir -p "$drop/带 空格" "$drop/文件夹 x"
touch "$drop/带 空格/程序 中文.exe" "$drop/news.url" "$drop/notes.txt"
start_drag_source "$(file_uris "$drop/带 空格/程序 中文.exe" "$drop/news.url" "$drop/文件夹 x" \
  "$drop/notes.txt")"
drag_to_list
wait_for_dialog "拖入完成"
summary="$(tail -n 1 "$transcript")"
[[ "$summary" == $'info\t拖入完成\t已添加 2 个项目，忽略不支持/不存在 2 个' ]] ||
  fail "summary: $summary"
answer_dialog Return
stop_source
expect_dialogs "拖入完成"
echo "ok: the drop added the .exe and the .url"

# The item file, byte for byte: UTF-8, CR LF, two blanks of indent, backslashes doubled, no
# line end at the end.
python3 - "$WORK/shortcuts.json" "$(windows_path "$WORK_PARENT/标记.bat")" \
  "$(windows_path "$drop/带 空格/程序 中文.exe")" "$(windows_path "$drop/news.url")" \
  "$(windows_path "$WORK_PARENT/jsb.bat")" <<'PY' ||
import json, sys
items = [{"name": "标记", "type": "file", "path": sys.argv[2]},
         {"name": "记事本", "type": "file", "path": sys.argv[5]},
         {"name": "example.org", "type": "url", "path": "https://example.org"},
         {"name": "程序 中文", "type": "file", "path": sys.argv[3]},
         {"name": "news", "type": "url_file", "path": sys.argv[4]}]
want = json.dumps(items, ensure_ascii=False, indent=2).replace("\n", "\r\n").encode("utf-8")
got = open(sys.argv[1], "rb").read()
if got != want:
    sys.exit(f"got {got!r}\nwant {want!r}")
PY
  fail "the item file is not as expected"
echo "ok: the item file is byte-exact"
app_running || fail "the program exited"

# A second start in the same folder hands over to the running copy: it ends with status 0, no
# second main window appears, and the item file stays as it was.
cp "$WORK/shortcuts.json" "$WORK_PARENT/before_second.json"
windows_before="$(xdotool search --onlyvisible --name '^Tessarin ' 2>/dev/null | sort)"
second_status=0
(cd "$WORK" && exec timeout 60 env "${wine_env_locale[@]}" \
  wine "$exe" >"$WORK_PARENT/second.out" 2>&1) || second_status=$?
((second_status == 0)) || fail "the second start ended with status $second_status: $(cat "$WORK_PARENT/second.out")"
sleep 1
windows_after="$(xdotool search --onlyvisible --name '^Tessarin ' 2>/dev/null | sort)"
[[ "$windows_after" == "$windows_before" ]] || fail "a second main window appeared"
cmp -s "$WORK/shortcuts.json" "$WORK_PARENT/before_second.json" || fail "the second start changed the item file"
app_running || fail "the first copy exited"
echo "ok: a second start in the same folder handed over to the running copy"

# Ended the hard way (taskkill /F terminates the process; nothing of its own runs), the copy
# leaves no claim on the folder behind: the next start opens its own window on the same list.
wine_env_in_locale wine taskkill /F /IM tessarin.exe >"$WORK_PARENT/taskkill.out" 2>&1 ||
  fail "taskkill could not end the program: $(cat "$WORK_PARENT/taskkill.out")"
wait_until 20 app_ended || fail "the program was still running after taskkill /F"
wait_until 20 no_main_window || fail "the killed program's window stayed"
start_app
await_main_window ""
cmp -s "$WORK/shortcuts.json" "$WORK_PARENT/before_second.json" ||
  fail "the start after taskkill /F changed the item file"
echo "ok: after taskkill /F a new start in the folder opened its own window"

# Closed as a window manager's close button does, and started again as soon as the closing copy
# has taken its window off the screen, while that process is still ending: it gave up its claim
# before its window went, so the new start opens a window of its own every time. (A start that
# comes before the running copy has even read its close request finds a running copy and hands
# over to it, as it should; when that happens depends on Wine's scheduling, so the test does not
# start then.)
window_off_screen() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
rounds_began=$SECONDS
for round in $(seq 1 20); do
  previous_pid=$APP_PID
  previous_window=$APP_WINDOW
  close_window "$previous_window"
  wait_until 20 window_off_screen "$previous_window" ||
    fail "round $round: the window stayed on the screen after its close"
  start_app
  wait "$previous_pid" 2>/dev/null || true
  # The closed copy is gone with its window (a new window may get the same id as the old one).
  await_main_window ""
done
cmp -s "$WORK/shortcuts.json" "$WORK_PARENT/before_second.json" ||
  fail "closing and starting again changed the item file"
echo "ok: a start right after a close opened its own window in 20 of 20 rounds ($((SECONDS - rounds_began)) s)"

# At 150 % (LogPixels 144, the Wine prefix's setting for this run only, restored at the end) the
# window is 1.5 times as wide and as high as it can be on the screen, and stays on it. Its
# screenshot goes to TESSARIN_SCREENSHOTS when that names a folder (docs/ for the README).
stop_app_hard
use_log_pixels 144
start_app
await_main_window ""
# The window is sized once Tk has its fonts and scaling: measured when it has grown past its
# 96-DPI width (680) and kept the same geometry over two readings.
measure_window() {
  read -r win_x win_y win_w win_h < <(window_box "$APP_WINDOW")
}
window_sized() {
  local previous
  measure_window
  previous="$win_x $win_y $win_w $win_h"
  sleep 0.2
  measure_window
  ((win_w > 700)) && [[ "$win_x $win_y $win_w $win_h" == "$previous" ]]
}
wait_until 30 window_sized || true
measure_window
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w, h}')
echo "window at 144 DPI: ${win_w}x$win_h at $win_x,$win_y on ${screen_w}x$screen_h"
# The frame Wine draws adds a few pixels to the 1020 x 990 of the window's inside.
((win_w >= 1020 && win_w <= 1060)) || fail "the window is $win_w wide at 144 DPI, not 1020"
((win_h >= 990 || win_h >= screen_h - 100)) || fail "the window is only $win_h high at 144 DPI"
((win_x >= 0 && win_y >= 0 && win_x + win_w <= screen_w && win_y + win_h <= screen_h)) ||
  fail "the window is not inside the screen"
if [[ -n "${TESSARIN_SCREENSHOTS:-}" ]]; then
  import -window "$APP_WINDOW" "$TESSARIN_SCREENSHOTS/screenshot-windows-150.png"
fi
echo "ok: at 144 DPI the window is 1.5 times as large and inside the screen"
