# A click on an item whose target is missing asks "项目不存在", answered with real keys: Escape
# and Tab+Return (the "no" button) keep the item and leave the file untouched; Return (yes, the
# default button) removes the item from the file.
source "$(dirname "$0")/lib.sh"

write_items A "M=$WORK/no such folder/gone.sh" C
write_settings true
start_app
start_tk_reader
cp "$WORK/shortcuts.json" "$WORK/at_start.json"

for no in "Escape" "Tab Return"; do
  let_double_click_expire
  click_row 1
  wait_for_dialog "项目不存在"
  # shellcheck disable=SC2086  # one key per word
  answer_dialog $no
  caught_up
  cmp -s "$WORK/shortcuts.json" "$WORK/at_start.json" || fail "the item file changed after: $no"
done

let_double_click_expire
click_row 1
wait_for_dialog "项目不存在"
answer_dialog Return
wait_until 10 names_are "A C" || fail "items after the answer yes: $(item_names | tr '\n' ' ')"
check_file_layout
expect_runs "A=0 C=0"
app_running || fail "the program exited"
