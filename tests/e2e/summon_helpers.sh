# shellcheck shell=bash
# Sourced by the end-to-end tests of the summon by the hotkey, after private_desktop.sh and once
# the program's Tk state can be read (start_tk_reader): starts a terminal in front of the window
# (XTERM_WINDOW) and defines the checks of the window's state and the summon itself.
xterm -geometry 80x24+200+200 -title "front terminal" &
PRIVATE_PIDS+=($!)
# Under a window manager the top-level windows are its frames: xdotool finds the terminal inside.
# A search fails when a window it looks at goes meanwhile (an input method's panel does): asked
# again until it answers.
terminal_found() {
  XTERM_WINDOW="$(xdotool search --name '^front terminal$' 2>/dev/null | head -n 1)"
  [[ -n "$XTERM_WINDOW" ]]
}
wait_until 20 terminal_found || fail "the terminal did not appear"

state() { tk_read 'wm state .'; }
list_focused() { [[ "$(tk_read 'focus')" == ".list_frame.list_inner.list" && "$(state)" == normal ]]; }
sent_back() { [[ "$(state)" == iconic ]]; }
terminal_in_front() {
  activate_window "$XTERM_WINDOW"
  [[ -z "$(tk_read 'focus')" ]]
}
# summon: the hotkey, and the list has the keyboard focus in the shown window.
summon() {
  xdotool key ctrl+alt+space
  wait_until 10 list_focused || fail "the hotkey did not bring the list forward (state $(state), focus '$(tk_read focus)')"
}
