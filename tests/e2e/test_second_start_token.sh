# A second start with the desktop's activation token, under a window manager (openbox), with a
# terminal in front: the running window takes the token as its _NET_STARTUP_ID, comes forward
# with the list focused and ends the launch's startup feedback on the root window; the token may
# come as DESKTOP_STARTUP_ID or XDG_ACTIVATION_TOKEN. A start's request in the format from before
# tokens still brings the window forward.
# Runs on a display of its own, so that the window manager never meets the other tests.
set -euo pipefail
# shellcheck source=private_desktop.sh
source "$(dirname "$0")/private_desktop.sh" "$1"
export XDG_CONFIG_HOME="$WORK/config"

write_items 记事本 微信
start_app
start_tk_reader
trap finish_with_reader EXIT

# shellcheck source=summon_helpers.sh
source "$(dirname "$0")/summon_helpers.sh"

# The startup notification's messages to the root window, as xev sees them.
xev -root -event property >"$WORK/root_events.txt" 2>&1 &
PRIVATE_PIDS+=($!)
# xev listens once a change of a root property of the test's own shows in its log.
xev_listens() {
  xprop -root -f _E2E_XEV_CHECK 8s -set _E2E_XEV_CHECK 1
  grep -q '_E2E_XEV_CHECK' "$WORK/root_events.txt"
}
wait_until 10 xev_listens || fail "xev did not start"
begin_messages() { grep -c '_NET_STARTUP_INFO_BEGIN' "$WORK/root_events.txt" || true; }
begin_messages_are() { [[ "$(begin_messages)" -eq $1 ]]; }

startup_id() { xprop -id "$APP_WINDOW" -notype _NET_STARTUP_ID 2>/dev/null; }
startup_id_is() { [[ "$(startup_id)" == "_NET_STARTUP_ID = \"$1\"" ]]; }
came_forward() { list_focused && window_active "$APP_WINDOW"; }

# second_start WHAT EXPECTED_ID ENV...: with the terminal in front, a second start in WORK with
# the environment changes ENV; the window must carry EXPECTED_ID and come forward, and one more
# startup message must reach the root window.
second_start() {
  local what="$1" expected="$2" before status=0
  shift 2
  echo "second start: $what"
  wait_until 20 terminal_in_front || fail "$what: the terminal did not take the focus"
  before="$(begin_messages)"
  (cd "$WORK" && exec timeout 30 env "$@" "$TESSARIN" >"$WORK/marks/second.out" \
    2>"$WORK/marks/second.err") || status=$?
  ((status == 0)) || fail "$what: the second start ended with $status: $(cat "$WORK/marks/second.err")"
  grep -q 'asked to come forward' "$WORK/marks/second.out" ||
    fail "$what: the second start said: $(cat "$WORK/marks/second.out")"
  wait_until 10 came_forward || fail "$what: the window did not come forward (focus '$(tk_read focus)', state $(state), keyboard on $(keyboard_holder))"
  startup_id_is "$expected" || fail "$what: the window's startup id is: $(startup_id)"
  wait_until 10 begin_messages_are $((before + 1)) ||
    fail "$what: $(( $(begin_messages) - before )) startup messages reached the root window"
}

second_start "DESKTOP_STARTUP_ID" "launcher-42-host-tessarin-0_TIME777" \
  -u XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID=launcher-42-host-tessarin-0_TIME777
second_start "XDG_ACTIVATION_TOKEN with blanks and quotes" 'wayland \"token\" 9' \
  -u DESKTOP_STARTUP_ID 'XDG_ACTIVATION_TOKEN=wayland "token" 9'
second_start "both, the X11 one first" "x11-id_TIME5" \
  DESKTOP_STARTUP_ID=x11-id_TIME5 XDG_ACTIVATION_TOKEN=wayland-token

echo "a token with a line break is not handed over"
wait_until 20 terminal_in_front || fail "the terminal did not take the focus"
before="$(begin_messages)"
(cd "$WORK" && exec timeout 30 env -u XDG_ACTIVATION_TOKEN "DESKTOP_STARTUP_ID=bad
id" "$TESSARIN" >"$WORK/marks/second.out" 2>"$WORK/marks/second.err") ||
  fail "the start with an unusable token failed: $(cat "$WORK/marks/second.err")"
wait_until 10 came_forward || fail "the window did not come forward for a start with an unusable token"
startup_id_is "x11-id_TIME5" || fail "an unusable token changed the startup id: $(startup_id)"
caught_up
begin_messages_are "$before" || fail "a start without a usable token sent a startup message"

echo "a request in the format from before tokens"
wait_until 20 terminal_in_front || fail "the terminal did not take the focus"
claim_name="tessarin/$(id -u)/$(stat -c '%d:%i' "$WORK")"
answer="$(timeout 20 python3 -c '
import socket, sys
connection = socket.socket(socket.AF_UNIX)
connection.connect("\0" + sys.argv[1])
connection.sendall(b"tessarin show-window 2\n" + sys.argv[2].encode())
connection.shutdown(socket.SHUT_WR)
sys.stdout.write(connection.recv(16).decode())
' "$claim_name" "$(stat -c '%d:%i' "$WORK")")"
[[ "$answer" == y ]] || fail "the running copy answered an older start's request with '$answer'"
wait_until 10 came_forward || fail "the window did not come forward for an older start's request"
echo "second start with a token: ok"
