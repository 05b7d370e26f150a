#!/usr/bin/env bash
# The shipped zip under Wine, on the X display in DISPLAY, with real input: a file that is not
# there (in a folder that is, and in one that is not), typed into the name box of the real file
# dialog of "添加快捷方式/程序", is refused with a box that names it, and nothing is added; a file
# that is there, typed the same way, still goes on to the name prompt.
#   add_missing_file_windows_test.sh ZIP
set -euo pipefail
zip_file="$(realpath "${1:?usage: bash $0 tessarin-VERSION-win64.zip}")"
top="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=unpacked_zip.sh
source "$top/tests/windows/unpacked_zip.sh" "$zip_file"
# shellcheck source=wine_ui.sh
source "$top/tests/windows/wine_ui.sh"

printf '@echo run\r\n' >"$WORK_PARENT/there.bat"
printf '[{"name": "example.org", "type": "url", "path": "https://example.org"}]' \
  >"$WORK/shortcuts.json"
write_settings false
export TESSARIN_DIALOG_TRANSCRIPT
TESSARIN_DIALOG_TRANSCRIPT="$(windows_path "$WORK_PARENT/dialogs.txt")"
DIALOG_TRANSCRIPT="$WORK_PARENT/dialogs.txt"

before="$(main_window_ids)"
start_app
await_main_window "$before"
await_list

# type_into_file_dialog PATH: opens the file dialog with a click on "添加快捷方式/程序" and types
# PATH into its name box (which has the dialog's focus when it opens) and Return. The dialog
# takes the keyboard once its title bar is clicked (there is no window manager).
type_into_file_dialog() {
  click_button add_file "#90ee90"
  wait_for_dialog "选择快捷方式或程序"
  settled_place "$DIALOG"
  xdotool mousemove $((PLACE_X + PLACE_W / 2)) $((PLACE_Y + 8)) click 1
  wait_until 10 has_keyboard "$DIALOG" || fail "the file dialog did not take the keyboard: it is on $(keyboard_holder)"
  xdotool type --delay 60 -- "$1"
  answer_dialog Return
}

# A file that is not there, in a folder that is and in one that is not: refused with a box
# naming it, and nothing added.
for missing in "$(windows_path "$WORK_PARENT")\\fake.bat" 'C:\nothere\fake.bat'; do
  type_into_file_dialog "$missing"
  wait_for_dialog "文件不存在"
  box="$(tail -n 1 "$DIALOG_TRANSCRIPT")"
  [[ "$box" == $'error\t文件不存在\t'*"$missing"* ]] || fail "the box: $box"
  answer_dialog Return
  expect_dialogs "选择快捷方式或程序" "文件不存在"
  names_are "example.org" || fail "items after the missing file: $(item_names | tr '\n' ' ')"
done
echo "ok: the missing files were refused with a box that names them"

# The file that is there goes on to the name prompt; its proposed name is taken.
type_into_file_dialog "$(windows_path "$WORK_PARENT/there.bat")"
wait_for_dialog "项目名称"
click_into_dialog
answer_dialog Return
expect_dialogs "选择快捷方式或程序" "项目名称"
wait_until 10 names_are "example.org there" || fail "items after adding there.bat: $(item_names | tr '\n' ' ')"
echo "ok: the file that is there was added"
app_running || fail "the program exited"
