#!/usr/bin/env bash
# The shipped zip under Wine, on the X display in DISPLAY, with real input, while another writer
# changes shortcuts.json with Windows' own copy command: an item appended by a batch file while
# the window is idle shows up by itself; an outside append (cmd /c copy) while an edit's name
# prompt waits keeps the outside item, drops the edit and says so in a box; an unreadable outside
# file written the same way stays byte for byte as it is, and is kept under a backup name when the
# user changes the list (Ctrl+Up, 上移's key) after the notice.
#   outside_change_windows_test.sh ZIP
set -euo pipefail
zip_file="$(realpath "${1:?usage: bash $0 tessarin-VERSION-win64.zip}")"
top="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=unpacked_zip.sh
source "$top/tests/windows/unpacked_zip.sh" "$zip_file"
# shellcheck source=wine_ui.sh
source "$top/tests/windows/wine_ui.sh"

# list_json FILE NAME...: a list of "file" items with those names, as another program writes it.
list_json() {
  local file=$1
  shift
  python3 - "$file" "$@" <<'PY'
import json, sys
items = [{"name": n, "type": "file", "path": "C:\\outside\\" + n + ".exe"} for n in sys.argv[2:]]
open(sys.argv[1], "w", encoding="utf-8", newline="\r\n").write(json.dumps(items, indent=2))
PY
}
list_json "$WORK/shortcuts.json" A B C
list_json "$WORK_PARENT/four.json" A B C D
list_json "$WORK_PARENT/five.json" A B C D E
printf '[{"name": "A", "type": "fi' >"$WORK_PARENT/invalid.json"
printf '@copy /y "%s" "%s" >nul\r\n' "$(windows_path "$WORK_PARENT/four.json")" \
  "$(windows_path "$WORK/shortcuts.json")" >"$WORK_PARENT/append.bat"
write_settings false
export TESSARIN_DIALOG_TRANSCRIPT
TESSARIN_DIALOG_TRANSCRIPT="$(windows_path "$WORK_PARENT/dialogs.txt")"
transcript="$WORK_PARENT/dialogs.txt"
# copy_over FROM: Windows' copy command puts FROM in the place of the item file.
copy_over() {
  wine cmd /c copy /y "$(windows_path "$1")" "$(windows_path "$WORK/shortcuts.json")" \
    >/dev/null 2>&1 || fail "cmd /c copy failed"
}
last_box_says() { [[ "$(tail -n 1 "$transcript" 2>/dev/null)" == info$'\t提示\t'*"$1"* ]]; }

before="$(main_window_ids)"
start_app
await_main_window "$before"
await_list
wait_until 10 rows_shown_are 3 || fail "the list does not show three rows at start: $(rows_shown)"

# 1. Idle: a batch file appends an item; it shows up by itself.
wine cmd /c "$(windows_path "$WORK_PARENT/append.bat")" >/dev/null 2>&1 || fail "append.bat failed"
appended=$(date +%s%N)
cmp -s "$WORK/shortcuts.json" "$WORK_PARENT/four.json" || fail "append.bat did not copy"
# The watch looks twice a second; each look at the screen takes a while under load (a screenshot),
# so the test allows 10 s and prints the time it saw.
while ! rows_shown_are 4; do
  (($(date +%s%N) - appended < 10000000000)) || fail "the appended item was not shown within 10 s"
  sleep 0.05
done
[[ ! -s "$transcript" ]] || fail "a box after an idle reload: $(cat "$transcript")"
echo "ok: an item appended by a batch file shows up by itself, after $((($(date +%s%N) - appended) / 1000000)) ms"

# edit_name_while ACTION...: F2 on the selected item; while the name prompt waits runs ACTION,
# then changes the name, and keeps the path ("否") when asked whether to choose it again. A change
# of the file that comes while a dialog is open is taken in only after it, so the edit's own write
# is the first to meet the outside change, however Wine schedules the program's timers.
edit_name_while() {
  xdotool key F2
  wait_for_dialog "编辑名称"
  "$@"
  click_into_dialog
  xdotool key End
  xdotool type --delay 40 -- "改"
  answer_dialog Return
  wait_for_dialog "编辑路径"
  answer_dialog n
}

# 2. cmd /c copy appends while the name prompt waits: the edit is not made and a box says so.
click_row 0
edit_name_while copy_over "$WORK_PARENT/five.json"
wait_for_dialog "提示"
last_box_says "已在别处被修改" || fail "the box: $(tail -n 1 "$transcript")"
answer_dialog Return
cmp -s "$WORK/shortcuts.json" "$WORK_PARENT/five.json" || fail "the outside file was changed"
wait_until 5 rows_shown_are 5 || fail "the window does not show the file's five rows"
echo "ok: an outside append during an edit keeps the outside item, drops the edit and says so"

# 3. An unreadable outside file during an edit: the file stays byte for byte as it is.
let_double_click_expire
click_row 1
edit_name_while copy_over "$WORK_PARENT/invalid.json"
wait_for_dialog "提示"
last_box_says "刚才的操作没有执行" || fail "the box: $(tail -n 1 "$transcript")"
answer_dialog Return
sleep 1
cmp -s "$WORK/shortcuts.json" "$WORK_PARENT/invalid.json" || fail "the unreadable file was changed"
[[ ! -e "$WORK/shortcuts.json.bak" ]] || fail "a copy was kept before any change of the user's"
echo "ok: an unreadable outside file stays as it is after an edit"

# After the notice, Ctrl+Up is the user's change: the file is kept first, then the list written.
let_double_click_expire
click_row 1
sleep 0.5
xdotool key ctrl+Up
wait_for_dialog "提示"
last_box_says "shortcuts.json.bak" || fail "the box: $(tail -n 1 "$transcript")"
answer_dialog Return
cmp -s "$WORK/shortcuts.json.bak" "$WORK_PARENT/invalid.json" || fail "the kept copy differs"
wait_until 5 names_are "B A C D E" || fail "the item file after Ctrl+Up: $(item_names | tr '\n' ' ')"
check_file_layout
echo "ok: the unreadable file is kept under a backup name before the user's change is written"
app_running || fail "the program exited"
