# The list's keys and the pop-up menu's "复制路径", with real input: Ctrl+C and the menu entry put
# the selected item's path on the clipboard (read back by another X client); Ctrl+Down moves the
# item and saves at once; F2 opens the edit's name prompt; Delete asks "确认移除" and Return
# (yes) removes the item.
source "$(dirname "$0")/lib.sh"

write_items A B "C=$WORK/targets/带 空格 [x] \$y.txt"
write_settings false
start_app
start_tk_reader

# The keyboard goes to the list once it is clicked (edit mode: a click only selects).
click_row 2
wait_until 5 list_selected_with_keyboard 2 || fail "a click on row 2 did not select it with the keyboard"
xdotool key ctrl+c
wait_until 5 clipboard_is "$WORK/targets/带 空格 [x] \$y.txt" ||
  fail "the clipboard after Ctrl+C: $(xclip -o -selection clipboard 2>&1)"
echo "ok: Ctrl+C copied the path"

let_double_click_expire
click_row 0
wait_until 5 list_selected_with_keyboard 0 || fail "a click on row 0 did not select it"
menu_entry 0 7
wait_until 5 clipboard_is "$WORK/targets/A.sh" ||
  fail "the clipboard after 复制路径: $(xclip -o -selection clipboard 2>&1)"
echo "ok: 复制路径 copied the path"

xdotool key ctrl+Down
wait_until 10 names_are "B A C" || fail "items after Ctrl+Down: $(item_names | tr '\n' ' ')"
check_file_layout
xdotool key ctrl+Up
wait_until 10 names_are "A B C" || fail "items after Ctrl+Up: $(item_names | tr '\n' ' ')"
echo "ok: Ctrl+Down and Ctrl+Up moved the item and saved"

xdotool key F2
wait_for_dialog "编辑名称"
answer_dialog Escape
echo "ok: F2 opened the name prompt"

xdotool key Delete
wait_for_dialog "确认移除"
answer_dialog Return
wait_until 10 names_are "B C" || fail "items after Delete, Return: $(item_names | tr '\n' ' ')"
expect_runs "A=0 B=0"
echo "ok: Delete and Return removed the item"
app_running || fail "the program exited"
