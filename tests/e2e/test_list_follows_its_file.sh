# Another writer of shortcuts.json while the window runs, with real input: an item appended
# outside shows up by itself (a watch, not a poll of seconds: waited for up to 10 s, which a
# loaded machine may need, rather than timed); an outside append followed at once by Ctrl+Down
# keeps the outside item and says so in a box; an unreadable outside file is byte for byte the
# same after a click on 上移, and is kept under a backup name when the user changes the list
# after the notice. "At once" is exact: the program is stopped while the file is written and the
# input is queued, so its watch cannot take the change in first.
source "$(dirname "$0")/lib.sh"
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"

write_items A B C
write_settings false
start_app
start_tk_reader
locate_button "#f0f0f0" 0
up_x=$BUTTON_X up_y=$BUTTON_Y


# append_outside NAME: the item file as another writer leaves it, NAME appended, written in place.
append_outside() {
  python3 - "$WORK/shortcuts.json" "$1" <<'PY'
import json, sys
items = json.load(open(sys.argv[1], encoding="utf-8"))
items.append({"name": sys.argv[2], "type": "file", "path": "/outside/" + sys.argv[2]})
open(sys.argv[1], "w", encoding="utf-8").write(json.dumps(items, ensure_ascii=False))
PY
}

# last_dialog_is TITLE TEXT-PART: the transcript's last box has that title and that text in it.
last_dialog_is() {
  local last
  last="$(tail -n 1 "$WORK/dialogs.txt" 2>/dev/null)"
  [[ "$last" == info$'\t'"$1"$'\t'*"$2"* ]]
}

wait_until 10 rows_shown_are 3 || fail "the list does not show three rows at start: $(rows_shown)"

# 1. Idle: an item appended outside shows up by itself.
append_outside D
wait_until 10 rows_shown_are 4 || fail "the appended item was not shown: $(rows_shown) rows"
[[ ! -s "$WORK/dialogs.txt" ]] || fail "a box after an idle reload: $(cat "$WORK/dialogs.txt")"
click_row 3
wait_until 5 list_selected_with_keyboard 3 || fail "a click on row 3 did not select it"
xdotool key ctrl+c
wait_until 5 clipboard_is "/outside/D" || fail "row 3 is not the appended item"
echo "ok: an outside append shows up by itself"

# 2. An outside append followed at once by Ctrl+Down: the move is not made, the outside item
# stays, and a box says so.
let_double_click_expire
click_row 0
wait_until 5 list_selected_with_keyboard 0 || fail "a click on row 0 did not select it"
kill -STOP "$APP_PID"
append_outside E
xdotool key ctrl+Down
kill -CONT "$APP_PID"
wait_for_dialog "提示"
last_dialog_is "提示" "已在别处被修改" || fail "the box: $(tail -n 1 "$WORK/dialogs.txt")"
answer_dialog Return
names_are "A B C D E" || fail "the item file after Ctrl+Down: $(item_names | tr '\n' ' ')"
wait_until 5 rows_shown_are 5 || fail "the window does not show the file's five rows"
echo "ok: an outside append followed at once by Ctrl+Down keeps the outside item and says so"

# 3. An unreadable outside file and a click on 上移: the file stays byte for byte as it is.
let_double_click_expire
click_row 1
wait_until 5 list_selected_with_keyboard 1 || fail "a click on row 1 did not select it"
printf '[{"name": "A", "type": "fi' >"$WORK/invalid.json"
kill -STOP "$APP_PID"
cp "$WORK/invalid.json" "$WORK/shortcuts.json"
xdotool mousemove "$up_x" "$up_y" click 1
kill -CONT "$APP_PID"
wait_for_dialog "提示"
last_dialog_is "提示" "无法读取" || fail "the box: $(tail -n 1 "$WORK/dialogs.txt")"
last_dialog_is "提示" "刚才的操作没有执行" || fail "the box: $(tail -n 1 "$WORK/dialogs.txt")"
answer_dialog Return
caught_up
cmp -s "$WORK/shortcuts.json" "$WORK/invalid.json" || fail "the unreadable file was changed"
[[ ! -e "$WORK/shortcuts.json.bak" ]] || fail "a copy was kept before any change of the user's"
echo "ok: an unreadable outside file stays as it is after 上移"

# After the notice, 上移 is the user's change: the unreadable file is kept first, then written.
xdotool mousemove "$up_x" "$up_y" click 1
wait_for_dialog "提示"
last_dialog_is "提示" "shortcuts.json.bak" || fail "the box: $(tail -n 1 "$WORK/dialogs.txt")"
answer_dialog Return
cmp -s "$WORK/shortcuts.json.bak" "$WORK/invalid.json" || fail "the kept copy differs"
wait_until 5 names_are "B A C D E" || fail "the item file after 上移: $(item_names | tr '\n' ' ')"
check_file_layout
echo "ok: the unreadable file is kept under a backup name before the user's change is written"
app_running || fail "the program exited"
