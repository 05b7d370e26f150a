# Adding files through the real file dialog of the "添加快捷方式/程序" button (Tk's own dialog on
# Linux), driven by the keyboard: several files typed into its name box at once are added in the
# order typed, each under its file's name, with the duplicate and the unsupported file passed over
# and one summary box; one file still goes on to the name prompt, which proposes its file's name. A file that is not there is
# refused by the dialog itself, which names it, and nothing is added.
source "$(dirname "$0")/lib.sh"

pick="$WORK/pick"
mkdir -p "$pick"
for name in zeta alpha old one; do
  printf '#!/bin/sh\necho run >> "%s"\n' "$WORK/marks/$name" >"$pick/$name.sh"
  chmod +x "$pick/$name.sh"
done
echo "not a program" >"$pick/notes.txt"
write_items "old=$pick/old.sh"
write_settings false
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"
# No session bus, so no desktop portal: Tk's own dialog, which opens in the home folder (the
# test's own), never in the working folder.
unset DBUS_SESSION_BUS_ADDRESS
export HOME="$WORK/home"
mkdir -p "$HOME"
start_app
start_tk_reader
locate_button "#90ee90"

open_add_dialog() {
  let_double_click_expire
  xdotool mousemove "$BUTTON_X" "$BUTTON_Y" click 1
  wait_for_dialog "选择快捷方式或程序"
  expect_shown "file dialog" open_files "选择快捷方式或程序" ""
}

# Four files typed as a list of names: added in that order, not in the dialog's sorted order.
open_add_dialog
folder="$(tk_read 'set ::tk::dialog::file::__tk_filedialog(selectPath)')"
[[ "$folder" == "$HOME" ]] || fail "the dialog opened in $folder, not in the home folder $HOME"
# Sized for the display as the main window is: 640 x 440 pixels at 96 DPI grown by its scale.
scale="$(tk_read 'expr {max(1.0, round([tk scaling] / (96 / 72.0) * 4) / 4.0)}')"
dialog_size() { tk_read 'list [winfo width .__tk_filedialog] [winfo height .__tk_filedialog]'; }
expected_size="$(tk_read "list [expr {round(640 * $scale)}] [expr {round(440 * $scale)}]")"
wait_until 10 eval '[[ "$(dialog_size)" == "$expected_size" ]]' ||
  fail "the dialog's size $(dialog_size), not $expected_size"
type_into_dialog "\"$pick/zeta.sh\" \"$pick/old.sh\" \"$pick/notes.txt\" \"$pick/alpha.sh\""
answer_dialog Return
wait_for_dialog "添加完成"
expect_shown "summary" info "添加完成" "已添加 2 个项目，跳过重复 1 个，忽略不支持/不存在 1 个"
answer_dialog Return
expected='[["old", "file", "'"$pick"'/old.sh"], ["zeta", "file", "'"$pick"'/zeta.sh"], ["alpha", "file", "'"$pick"'/alpha.sh"]]'
wait_until 10 items_are_json "$expected" || fail "item file after adding several: $(cat "$WORK/shortcuts.json")"

# A file that is not there: the dialog's own warning names it and the dialog stays open.
message_of_warning() { tk_read 'if {[winfo exists .__tk_filedialog.__tk__messagebox.msg]} {.__tk_filedialog.__tk__messagebox.msg cget -text}'; }
has_warning() { [[ -n "$(message_of_warning)" ]]; }
open_add_dialog
dialog_window="$DIALOG"
type_into_dialog "$pick/fake.sh"
xdotool key Return
wait_until 10 has_warning || fail "no warning about the missing file"
[[ "$(message_of_warning)" == *"$pick/fake.sh"* ]] || fail "the warning does not name the file: $(message_of_warning)"
tk_read '.__tk_filedialog.__tk__messagebox.ok invoke' >/dev/null
wait_until 10 eval '! has_warning' || fail "the warning stayed"
DIALOG="$dialog_window"
answer_dialog Escape
items_are_json "$expected" || fail "the missing file changed the item file: $(cat "$WORK/shortcuts.json")"
[[ "$(tail -n 1 "$WORK/dialogs.txt")" == open_files* ]] || fail "a dialog followed the refusal: $(tail -n 1 "$WORK/dialogs.txt")"

# One file goes on to the name prompt, as before.
open_add_dialog
type_into_dialog "$pick/one.sh"
answer_dialog Return
wait_for_dialog "项目名称"
expect_shown "name prompt" string "项目名称" "请输入显示名称："
[[ "$(tk_read '.tessarin_prompt.entry get')" == "one" ]] || fail "the proposed name: $(tk_read '.tessarin_prompt.entry get')"
answer_dialog Return
expected="${expected%]}"', ["one", "file", "'"$pick"'/one.sh"]]'
wait_until 10 items_are_json "$expected" || fail "item file after adding one: $(cat "$WORK/shortcuts.json")"

app_running || fail "the program exited"
[[ ! -s "$WORK/app.err" ]] || fail "the program reported errors"
