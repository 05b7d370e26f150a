# shellcheck shell=bash
# Sourced by the end-to-end tests that talk to a stand-in of a desktop service (after lib.sh and
# private_bus.sh, with the private bus started): start_stand_in KIND starts the test build's
# bus_stand_in as KIND ("portal" or "watcher") on the bus, logging to $WORK/KIND.log;
# stand_in KIND COMMAND sends it a command; stand_in_saw KIND LINE (a grep pattern) tells whether
# its log has such a line. The stand-ins end with the bus.
STAND_IN="$(dirname "$TESSARIN")/tests/bus_stand_in"
[[ -x "$STAND_IN" ]] || fail "the stand-in is not built: $STAND_IN"

start_stand_in() {
  mkfifo "$WORK/$1.in"
  "$STAND_IN" "$1" "$WORK/$1.log" <"$WORK/$1.in" >"$WORK/$1.out" 2>&1 &
  PRIVATE_PIDS+=($!)
  # Held open for writing, so that the stand-in reads on until the test ends.
  if [[ "$1" == portal ]]; then exec {PORTAL_IN}>"$WORK/$1.in"; else exec {WATCHER_IN}>"$WORK/$1.in"; fi
  local name=org.freedesktop.portal.Desktop
  [[ "$1" == watcher ]] && name=org.kde.StatusNotifierWatcher
  wait_until 20 stand_in_saw "$1" "owned $name" || fail "the $1 stand-in did not start: $(cat "$WORK/$1.out")"
}
stand_in() {
  if [[ "$1" == portal ]]; then echo "$2" >&"$PORTAL_IN"; else echo "$2" >&"$WATCHER_IN"; fi
}
stand_in_saw() { grep -q -- "$2" "$WORK/$1.log" 2>/dev/null; }
