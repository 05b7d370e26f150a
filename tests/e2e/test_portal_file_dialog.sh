# The add dialog as the desktop's own: on a private session bus with the desktop portal and its
# GTK file chooser (xdg-desktop-portal, xdg-desktop-portal-gtk), "添加快捷方式/程序" opens the
# portal's dialog (a window of another process, not Tk's), with the program's filters; a file
# chosen there by its typed path reaches the name prompt and the list; cancelling it adds nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/private_bus.sh"

for program in /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gtk; do
  [[ -x "$program" ]] || fail "$program is not installed (scripts/setup --test installs it)"
done
# The GTK portal serves GNOME sessions; no accessibility bus, which would outlive the test.
export XDG_CURRENT_DESKTOP=GNOME NO_AT_BRIDGE=1 GTK_A11Y=none
export HOME="$WORK/home"
mkdir -p "$HOME"
# A bus that starts only the portal, its GTK file chooser and its permission store: the document
# portal would mount a file system in the home folder that outlives the test.
mkdir -p "$WORK/services"
for service in org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.gtk \
  org.freedesktop.impl.portal.PermissionStore; do
  cp "/usr/share/dbus-1/services/$service.service" "$WORK/services/"
done
start_services_bus "$WORK/services"

pick="$WORK/选择"
mkdir -p "$pick"
printf '#!/bin/sh\necho run >> "%s"\n' "$WORK/marks/tool" >"$pick/工具 1.sh"
chmod +x "$pick/工具 1.sh"
write_items
write_settings false
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"
launch_app
start_tk_reader
locate_button "#90ee90"

open_add_dialog() {
  let_double_click_expire
  xdotool mousemove "$BUTTON_X" "$BUTTON_Y" click 1
  # The portal starts on the first request: the first dialog may take a while.
  wait_for_dialog "选择快捷方式或程序"
  expect_shown "file dialog" open_files "选择快捷方式或程序" ""
  [[ "$(xdotool getwindowpid "$DIALOG" 2>/dev/null)" != "$APP_PID" ]] ||
    fail "the dialog is the program's own, not the portal's"
  [[ "$(tk_read 'winfo exists .__tk_filedialog')" == 0 ]] || fail "Tk's dialog opened"
}

# Cancelled: nothing is added and no other dialog follows.
open_add_dialog
answer_dialog Escape
caught_up
[[ "$(tail -n 1 "$WORK/dialogs.txt")" == open_files* ]] ||
  fail "a dialog followed the cancel: $(tail -n 1 "$WORK/dialogs.txt")"
items_are_json '[]' || fail "the cancel changed the item file: $(cat "$WORK/shortcuts.json")"

# A path typed into GTK's location box: the name prompt proposes the file's name.
open_add_dialog
focus_window "$DIALOG"
xdotool key ctrl+l
sleep 0.5
type_into_dialog "$pick/工具 1.sh"
sleep 0.5
answer_dialog Return
wait_for_dialog "项目名称"
expect_shown "name prompt" string "项目名称" "请输入显示名称："
[[ "$(tk_read '.tessarin_prompt.entry get')" == "工具 1" ]] ||
  fail "the proposed name: $(tk_read '.tessarin_prompt.entry get')"
answer_dialog Return
wait_until 10 items_are_json '[["工具 1", "file", "'"$pick"'/工具 1.sh"]]' ||
  fail "item file after the portal's choice: $(cat "$WORK/shortcuts.json")"

app_running || fail "the program exited"
[[ ! -s "$WORK/app.err" ]] || fail "the program reported errors: $(cat "$WORK/app.err")"
echo "ok: the portal's dialog chose a file for the list"
