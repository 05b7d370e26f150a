# A real drop onto an empty list lands on the advice that lies over it, centred, and is added as
# any drop: the advice takes drops as the list does, and goes once the list has items.
source "$(dirname "$0")/lib.sh"

drop="$WORK/drop"
mkdir -p "$drop"
touch "$drop/程序.exe"
write_items
write_settings true
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"
launch_app
start_tk_reader
hint=.list_frame.list_inner.empty_hint
[[ "$(tk_read "winfo ismapped $hint")" == 1 ]] || fail "the empty list shows no advice"
read -r LIST_X LIST_Y LIST_W LIST_H <<<"$(tk_read 'set l .list_frame.list_inner.list
  list [winfo rootx $l] [winfo rooty $l] [winfo width $l] [winfo height $l]')"
# The middle of the list is on the advice.
under="$(tk_read "winfo containing $((LIST_X + LIST_W / 2 + 2)) $((LIST_Y + LIST_H / 2 + 2))")"
[[ "$under" == "$hint" ]] || fail "the middle of the empty list is $under, not the advice"
start_drag_source "$(file_uris "$drop/程序.exe")"
drag_to_list
wait_for_dialog "拖入完成"
expect_shown "summary" info "拖入完成" "已添加 1 个项目"
answer_dialog Return
items_are_json '[["程序", "file", "'"$drop"'/程序.exe"]]' ||
  fail "the item file after the drop: $(cat "$WORK/shortcuts.json")"
[[ "$(tk_read "winfo ismapped $hint")" == 0 ]] || fail "the advice stayed over a list with an item"

app_running || fail "the program exited"
[[ ! -s "$WORK/app.err" ]] || fail "the program reported errors: $(cat "$WORK/app.err")"
echo "ok: a drop on the empty list's advice was added"
