# Adding a web address through the real prompts: a click on the "添加网址" button, an address
# typed without a scheme, a name typed over the proposed one (with Chinese and blanks around it),
# and the item file gets the new item with "https://" put in front. The same address again in
# other letter case is refused with the real "该网址已存在。" box; Escape at either prompt
# changes nothing.
source "$(dirname "$0")/lib.sh"

write_items A
write_settings true
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"
start_app
start_tk_reader
locate_button "#d8f0ff"

# click_add_url: presses the button and waits for the address prompt.
click_add_url() {
  let_double_click_expire
  xdotool mousemove "$BUTTON_X" "$BUTTON_Y" click 1
  wait_for_dialog "添加网址"
}

# A typed address and a typed name.
click_add_url
expect_shown "address prompt" string "添加网址" "请输入网址（以 http:// 或 https:// 开头）："
type_into_dialog "Example.org/Path"
answer_dialog Return
wait_for_dialog "项目名称"
expect_shown "name prompt" string "项目名称" "请输入显示名称："
# The proposed name is selected, so typing replaces it.
type_into_dialog "  Site 例子　"
answer_dialog Return
expected='[["A", "file", "'"$WORK"'/targets/A.sh"], ["Site 例子", "url", "https://Example.org/Path"]]'
wait_until 10 items_are_json "$expected" || fail "item file after adding: $(cat "$WORK/shortcuts.json")"
check_file_layout
grep -q 'Site 例子' "$WORK/shortcuts.json" || fail "the name is not stored as UTF-8 text"
cp "$WORK/shortcuts.json" "$WORK/after_add.json"

# The same address in other letter case: named first, then refused.
click_add_url
type_into_dialog "EXAMPLE.ORG/path"
answer_dialog Return
wait_for_dialog "项目名称"
answer_dialog Return
wait_for_dialog "提示"
expect_shown "duplicate box" info "提示" "该网址已存在。"
answer_dialog Return
caught_up
cmp -s "$WORK/shortcuts.json" "$WORK/after_add.json" || fail "a duplicate changed the item file"

# Escape at the address prompt, then Escape at the name prompt: no box, no change.
click_add_url
type_into_dialog "other.example"
answer_dialog Escape
caught_up
window_titled_exists "项目名称" && fail "Escape at the address prompt went on to the name"
click_add_url
type_into_dialog "other.example"
answer_dialog Return
wait_for_dialog "项目名称"
answer_dialog Escape
caught_up
window_titled_exists "提示" && fail "Escape at the name prompt showed a box"
cmp -s "$WORK/shortcuts.json" "$WORK/after_add.json" || fail "a cancelled prompt changed the file"

# The program still takes the next address.
click_add_url
type_into_dialog "http://b.example"
answer_dialog Return
wait_for_dialog "项目名称"
answer_dialog Return
expected="${expected%]}"', ["b.example", "url", "http://b.example"]]'
wait_until 10 items_are_json "$expected" || fail "item file after the last addition: $(cat "$WORK/shortcuts.json")"

app_running || fail "the program exited"
[[ ! -s "$WORK/app.err" ]] || fail "the program reported errors"
