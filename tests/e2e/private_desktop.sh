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
