# shellcheck shell=bash
# Sourced by the end-to-end tests that need a desktop of their own (a window manager, a tray, a
# terminal in front), before anything else: starts an Xvfb of their own, sources the shared
# helpers (lib.sh) with the program's path, and starts openbox on it. Every helper program the
# test starts is added to PRIVATE_PIDS and ended, in the reverse order, with the display at the
# end; the session is an X11 one, whatever session the tests were started from.
#   source private_desktop.sh PROGRAM
private_desktop_top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../scripts/xvfb-env
source "$private_desktop_top/scripts/xvfb-env"
xvfb_start
PRIVATE_PIDS=()
stop_private_display() {
  local i pid
  for ((i = ${#PRIVATE_PIDS[@]} - 1; i >= 0; i--)); do
    pid="${PRIVATE_PIDS[i]}"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  xvfb_stop
}
trap stop_private_display EXIT
# shellcheck source=lib.sh
source "$private_desktop_top/tests/e2e/lib.sh" "$1"
trap 'cleanup; stop_private_display' EXIT
unset WAYLAND_DISPLAY XDG_SESSION_TYPE

openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
PRIVATE_PIDS+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until 20 wm_running || fail "openbox did not start: $(cat "$WORK/openbox.log")"

# The exit trap once the test reads the program's Tk state (start_tk_reader): keeps the exit
# status for the cleanup, which prints the program's errors after a failure.
finish_with_reader() {
  local rc=$?
  set +e
  stop_reader
  (exit "$rc")
  cleanup
  stop_private_display
}

# start_tray: starts a system tray (stalonetray where installed, else trayer); it is running
# once it owns the system tray's selection of the screen (an empty trayer panel may show no
# window of its own at all): tray_running.
start_tray() {
  if command -v stalonetray >/dev/null; then
    stalonetray --icon-size 32 >"$WORK/tray.log" 2>&1 &
  else
    trayer --edge top --align left --widthtype request --height 32 >"$WORK/tray.log" 2>&1 &
  fi
  PRIVATE_PIDS+=($!)
}
tray_running() {
  python3 - <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
display = x.XOpenDisplay(None)
if not display:
    sys.exit(2)
sys.exit(0 if x.XGetSelectionOwner(display, x.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0)) else 1)
PY
}

# The middle of the program's tray icon on the screen, from the window that carries the tooltip
# as its name; empty until the tray shows it.
icon_middle() {
  LC_ALL=C.UTF-8 xwininfo -root -tree | awk '/"Tessarin 快捷启动"/ {
    split($(NF - 1), size, /[x+-]/); split($NF, at, /[+]/)
    print at[2] + int(size[1] / 2), at[3] + int(size[2] / 2); exit }'
}
icon_docked() { [[ -n "$(icon_middle)" ]]; }

# The main window: titled "Tessarin ..." as the tray icon is, which is told apart by its name.
main_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Tessarin ' 2>/dev/null || true); do
    [[ "$(xdotool getwindowname "$id")" == "Tessarin 快捷启动" ]] || { echo "$id"; return 0; }
  done
  return 1
}

# start_app_closing_to_tray: starts the program on one item with options that close the window
# to the tray, waits for its window (APP_WINDOW) shown, and starts reading its Tk state
# (state_is STATE: the main window's wm state).
start_app_closing_to_tray() {
  printf '{"hotkey": "", "hide_after_open": true, "close_to_tray": true}' >"$WORK/launcher_options.json"
  write_items 记事本
  (cd "$WORK" && exec "$TESSARIN" >"$WORK/app.out" 2>"$WORK/app.err") &
  APP_PID=$!
  wait_until 30 main_window >/dev/null || fail "the main window did not appear"
  APP_WINDOW="$(main_window)"
  start_tk_reader
  trap finish_with_reader EXIT
  wait_until 10 state_is normal || fail "the window is not shown at start: $(tk_read 'wm state .')"
}
state_is() { [[ "$(tk_read 'wm state .')" == "$1" ]]; }
