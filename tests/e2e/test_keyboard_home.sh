# Where the keyboard goes, under a window manager (openbox) with a terminal in front: a box the
# program shows while another program is in front (a change of the list from outside) takes the
# keyboard and comes up, and keeps it when the main window is clicked meanwhile, as the program's
# own prompt and 设置 do (what was typed into the prompt stays); once a dialog
# has closed or a button has acted, and whenever the window is activated (its title bar clicked)
# or fetched by a second start, the list has the keyboard, so that typing finds at once; the
# hotkey brings the window from another workspace to the one shown.
# Runs on a display of its own, so that the window manager never meets the other tests.
set -euo pipefail
# shellcheck source=private_desktop.sh
source "$(dirname "$0")/private_desktop.sh" "$1"
export XDG_CONFIG_HOME="$WORK/config"

write_items 记事本 微信 网页
cp "$WORK/shortcuts.json" "$WORK/valid.json"
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"
start_app
start_tk_reader
trap finish_with_reader EXIT

xterm -geometry 80x24+300+300 -title "front terminal" &
PRIVATE_PIDS+=($!)
XTERM_WINDOW="$(timeout 20 xdotool search --sync --name '^front terminal$' | head -n 1)" ||
  fail "the terminal did not appear"
LIST=.list_frame.list_inner.list
tk_is() { [[ "$(tk_read "$1")" == "$2" ]]; }
# The list has Tk's focus and the window the X input focus.
list_has_keyboard() { tk_is focus "$LIST" && has_keyboard "$APP_WINDOW"; }
expect_list_keyboard() {
  wait_until 10 list_has_keyboard ||
    fail "$1: the list does not have the keyboard (Tk's focus '$(tk_read focus)', X's on $(keyboard_holder))"
}
status_is() { [[ "$(tk_read 'set ::tessarin::status_var')" == "$1" ]]; }
# Typing finds at once where the list has the keyboard; Escape ends the find.
expect_typing_finds() {
  xdotool type --delay 80 wx
  wait_until 5 status_is "查找：wx" ||
    fail "$1: typing found nothing: $(tk_read 'set ::tessarin::status_var') (Tk's focus '$(tk_read focus)', X's on $(keyboard_holder))"
  xdotool key Escape
}
terminal_in_front() { activate_window "$XTERM_WINDOW"; }
# await_titled TITLE: waits until a window of the program with that _NET_WM_NAME is on the screen
# (under the window manager it sits inside a frame of its own; Tk names no process on it); sets
# DIALOG.
titled_now() {
  local id
  for id in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
    [[ "$(LC_ALL=C.UTF-8 xprop -id "$id" -notype _NET_WM_NAME 2>/dev/null)" == "_NET_WM_NAME = \"$1\"" ]] &&
      { DIALOG="$id"; return 0; }
  done
  return 1
}
await_titled() { wait_until 20 titled_now "$1" || fail "no window titled \"$1\" appeared"; }

echo "== a box after an outside change, with the terminal in front"
terminal_in_front
printf '[{"name": "A", "type": "fi' >"$WORK/shortcuts.json"
await_titled "提示"
BOX="$DIALOG"
wait_until 10 has_keyboard "$BOX" || fail "the box did not take the keyboard: it is on $(keyboard_holder)"
# A click on the main window while the box is up gives the keyboard back to the box.
settled_place "$APP_WINDOW"
xdotool mousemove $((PLACE_X + PLACE_W / 2)) $((PLACE_Y + PLACE_H - 8)) click 1
sleep 0.5
wait_until 10 has_keyboard "$BOX" ||
  fail "a click on the main window took the keyboard from the box: it is on $(keyboard_holder)"
xdotool key Return
wait_until 20 dialog_gone || fail "Return did not close the box (Tk's focus '$(tk_read focus)', X's on $(keyboard_holder))"
expect_list_keyboard "after the box closed"
# The list read again from a good file, so that no reload ends the find below.
cp "$WORK/valid.json" "$WORK/shortcuts.json"
wait_until 10 tk_is '.list_frame cget -text' "项目列表" ||
  fail "the list was not read again: $(tk_read '.list_frame cget -text')"
expect_typing_finds "after the box closed"
echo "ok: the box took the keyboard, kept it, and gave it to the list when it closed"

echo "== a button that opens a dialog"
# The button's middle on the screen, from Tk.
button_middle() {
  tk_read "set b .btn_frame.btn_inner.$1; list [expr {[winfo rootx \$b] + [winfo width \$b] / 2}] [expr {[winfo rooty \$b] + [winfo height \$b] / 2}]"
}
read -r ADD_X ADD_Y <<<"$(button_middle add_url)"
xdotool mousemove "$ADD_X" "$ADD_Y" click 1
await_titled "添加网址"
wait_until 10 has_keyboard "$DIALOG" || fail "the prompt did not take the keyboard: $(keyboard_holder)"
# A click on the main window while the prompt is up gives the keyboard back to the prompt, and
# what was typed before and after the click is all there.
xdotool type --delay 60 'ab.cn'
wait_until 5 tk_is '.tessarin_prompt.entry get' 'ab.cn' ||
  fail "the prompt holds '$(tk_read '.tessarin_prompt.entry get')'"
settled_place "$APP_WINDOW"
xdotool mousemove $((PLACE_X + PLACE_W / 2)) $((PLACE_Y + PLACE_H - 8)) click 1
wait_until 10 has_keyboard "$DIALOG" ||
  fail "a click on the main window took the keyboard from the prompt: it is on $(keyboard_holder) (Tk's focus, grab, the prompt's last: $(tk_read 'list [focus] [grab current .] [focus -lastfor .tessarin_prompt]'))"
wait_until 10 tk_is focus .tessarin_prompt.entry || fail "Tk's focus is on '$(tk_read focus)'"
xdotool type --delay 60 '/x'
wait_until 5 tk_is '.tessarin_prompt.entry get' 'ab.cn/x' ||
  fail "after the click the prompt holds '$(tk_read '.tessarin_prompt.entry get')'"
xdotool key Escape
wait_until 20 dialog_gone || fail "Escape did not close the prompt"
expect_list_keyboard "after the prompt"
expect_typing_finds "after the prompt"
echo "ok: the prompt kept the keyboard and its text; after it the list has the keyboard"

echo "== 设置, and a click on the main window while it is up"
xdotool key ctrl+comma
await_titled "设置"
SETTINGS="$DIALOG"
wait_until 10 has_keyboard "$SETTINGS" || fail "设置 did not take the keyboard: $(keyboard_holder)"
settled_place "$APP_WINDOW"
xdotool mousemove $((PLACE_X + PLACE_W / 2)) $((PLACE_Y + PLACE_H - 8)) click 1
wait_until 10 has_keyboard "$SETTINGS" ||
  fail "a click on the main window took the keyboard from 设置: it is on $(keyboard_holder)"
xdotool key Escape
wait_until 20 dialog_gone || fail "Escape did not close 设置 (Tk's focus '$(tk_read focus)')"
expect_list_keyboard "after 设置"
expect_typing_finds "after 设置"
echo "ok: 设置 kept the keyboard; after it the list has the keyboard"

echo "== the title bar"
terminal_in_front
settled_place "$APP_WINDOW"
# openbox's title bar runs above the window's own area.
xdotool mousemove $((PLACE_X + PLACE_W / 2)) $((PLACE_Y - 8)) click 1
expect_list_keyboard "after a click on the title bar"
expect_typing_finds "after a click on the title bar"
echo "ok: a click on the title bar gives the list the keyboard"

echo "== a second start"
terminal_in_front
(cd "$WORK" && exec timeout 30 "$TESSARIN" >"$WORK/second.out" 2>&1) ||
  fail "the second start failed: $(cat "$WORK/second.out")"
expect_list_keyboard "after a second start"
wait_until 10 window_active "$APP_WINDOW" || fail "the window is not active after a second start"
expect_typing_finds "after a second start"
echo "ok: a second start gives the list the keyboard"

echo "== the hotkey from another workspace"
xdotool set_num_desktops 2
desktop_of() { xprop -id "$1" -notype _NET_WM_DESKTOP 2>/dev/null | awk '{print $NF}'; }
current_desktop() { xprop -root -notype _NET_CURRENT_DESKTOP | awk '{print $NF}'; }
desktop_is() { [[ "$(desktop_of "$1")" == "$2" ]]; }
xdotool set_desktop_for_window "$APP_WINDOW" 1
wait_until 10 desktop_is "$APP_WINDOW" 1 || fail "the window did not move to the second workspace"
terminal_in_front
[[ "$(current_desktop)" == 0 ]] || fail "the first workspace is not shown"
xdotool key ctrl+alt+space
wait_until 10 desktop_is "$APP_WINDOW" 0 ||
  fail "the hotkey left the window on workspace $(desktop_of "$APP_WINDOW")"
[[ "$(current_desktop)" == 0 ]] || fail "the hotkey switched to workspace $(current_desktop)"
expect_list_keyboard "after the hotkey"
expect_typing_finds "after the hotkey"
echo "ok: the hotkey brought the window to the workspace shown"
shown="$(cut -f 1,2 "$WORK/dialogs.txt" | tr '\t\n' ' |')"
[[ "$shown" == "info 提示|string 添加网址|" ]] || fail "the dialogs shown: $shown"
app_running || fail "the program exited"
