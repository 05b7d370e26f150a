# One window per folder, with the real binary: a second start in the folder of a running copy
# brings that copy's window forward (mapped again after it was iconified, raised, focused) and
# ends with status 0, touching neither file; a start after the running copy was killed with
# SIGKILL opens normally; starts in two folders give two windows, and a start through a symbolic
# link to a folder counts as a start in that folder. The second start finds the running copy
# whatever its environment says (its claim is an abstract socket that leaves nothing in /tmp for
# a cleaner to remove), and while connections that never send anything are held open to it.
source "$(dirname "$0")/lib.sh"
# Made before any copy starts: a claim file in /tmp is this run's only when it is newer (the
# folder's device and inode, which name it, may be those of an older run's folder).
touch "$WORK/marks/test-start"

OTHER="$WORK/other folder"
OTHER_PID=""
stop_other() {
  if [[ -n "$OTHER_PID" ]]; then
    kill "$OTHER_PID" 2>/dev/null || true
    wait "$OTHER_PID" 2>/dev/null || true
    OTHER_PID=""
  fi
}
# lib.sh's cleanup reads the exit status from $?; errexit is off so that handing it on cannot end
# the trap early.
trap 'rc=$?; set +e; stop_other; (exit $rc); cleanup' EXIT

# The state of both files and of everything named after them (temporary files, backups): inode,
# size and modification time to the nanosecond, so that even a rewrite with the same bytes shows.
files_state() {
  (cd "$1" && stat -c '%n %i %s %.9Y' shortcuts.json* launcher_settings.json*)
}

# Ids of the program's main windows, mapped or not.
main_windows() { xdotool search --name '^Tessarin ' 2>/dev/null | sort; }
main_window_count() { main_windows | wc -l; }
main_window_count_is() { [[ "$(main_window_count)" -eq $1 ]]; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
not_viewable() { ! viewable "$1"; }
has_focus() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$(($1))" ]]; }
# The topmost of the program's main windows (xwininfo lists the root's children top first).
topmost_main_window() {
  local id
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    if main_windows | grep -qx "$((id))"; then
      echo "$((id))"
      return
    fi
  done
}
topmost_is() { [[ "$(topmost_main_window)" == "$(($1))" ]]; }

# start_again_in FOLDER [ENV...]: runs a second start there in the foreground, with the changes
# to its environment that env takes (NAME=VALUE, -u NAME); sets SECOND_STATUS.
start_again_in() {
  SECOND_STATUS=0
  (cd "$1" && exec timeout 30 env "${@:2}" "$TESSARIN" >"$WORK/marks/second.out" \
    2>"$WORK/marks/second.err") || SECOND_STATUS=$?
}

# Hands over to the running copy in WORK (expect_hand_over FOLDER [ENV...]); checks that the start
# ended with 0, left both files alone, and that the running window is viewable and focused and no
# second one appeared.
expect_hand_over() {
  local before
  before="$(files_state "$WORK")"
  start_again_in "$@"
  ((SECOND_STATUS == 0)) || fail "the second start ended with $SECOND_STATUS: $(cat "$WORK/marks/second.err")"
  [[ "$(files_state "$WORK")" == "$before" ]] || fail "the second start touched the files:
before: $before
after:  $(files_state "$WORK")"
  app_running || fail "the running copy ended"
  wait_until 10 viewable "$APP_WINDOW" || fail "the running window was not mapped again"
  wait_until 10 has_focus "$APP_WINDOW" || fail "the running window did not get the focus"
}

write_settings true
write_items A B
start_app
[[ "$(main_window_count)" -eq 1 ]] || fail "expected one main window, found $(main_window_count)"

echo "second start while the window is iconified"
# Iconifying is the window manager's work: it unmaps the window, as here.
xdotool windowunmap "$APP_WINDOW"
wait_until 10 not_viewable "$APP_WINDOW" || fail "the window could not be iconified"
expect_hand_over "$WORK"
[[ "$(main_window_count)" -eq 1 ]] || fail "a second window appeared"
# The list still works after the hand-over: the item file was read by this copy only.
names_are "A B" || fail "the item file changed: $(item_names | tr '\n' ' ')"

echo "start after the running copy was killed with SIGKILL"
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=""
APP_WINDOW=""
wait_until 10 main_window_count_is 0 || fail "the killed copy's window stayed"
start_app
sleep 1
app_running || fail "the start after the kill did not keep running"
expect_hand_over "$WORK"  # this new copy holds the folder now

echo "a start in another folder opens its own window"
mkdir -p "$OTHER"
cp "$WORK/launcher_settings.json" "$OTHER/"
(cd "$OTHER" && exec "$TESSARIN" >"$WORK/marks/other.out" 2>"$WORK/marks/other.err") &
OTHER_PID=$!
wait_until 30 main_window_count_is 2 || fail "the start in another folder opened no window"
sleep 1
kill -0 "$OTHER_PID" 2>/dev/null || fail "the start in another folder ended: $(cat "$WORK/marks/other.err")"
app_running || fail "the first copy ended"
other_window="$(main_windows | grep -vx "$((APP_WINDOW))")"
names_are "A B" || fail "the other folder's copy changed this folder's list"

echo "a start through a symbolic link to the first folder"
xdotool windowraise "$other_window"
wait_until 5 topmost_is "$other_window" || fail "cannot raise the other window"
focus_window "$other_window"
ln -s "$WORK" "$OTHER/link to first"
expect_hand_over "$OTHER/link to first"
wait_until 10 topmost_is "$APP_WINDOW" || fail "the first window was not raised"
[[ "$(main_window_count)" -eq 2 ]] || fail "expected two main windows, found $(main_window_count)"
kill -0 "$OTHER_PID" 2>/dev/null || fail "the copy in the other folder ended"

# The claim of WORK: a socket in the abstract namespace, named after the user and the folder.
identity="$(stat -c '%d:%i' "$WORK")"
claim_name="tessarin/$(id -u)/$identity"
grep -qF " @$claim_name" /proc/net/unix || fail "no claim of the running copy found"

# hold_silent_connections COUNT: opens COUNT connections to the running copy's socket that never
# send anything, and holds them open until stop_silent_connections.
SILENT_PID=""
hold_silent_connections() {
  rm -f "$WORK/marks/held"
  python3 -c '
import socket, sys, time
held = []
for _ in range(int(sys.argv[2])):
    connection = socket.socket(socket.AF_UNIX)
    connection.connect("\0" + sys.argv[1])
    held.append(connection)
open(sys.argv[3], "w").close()
time.sleep(600)
' "$claim_name" "$1" "$WORK/marks/held" &
  SILENT_PID=$!
  wait_until 10 test -e "$WORK/marks/held" || fail "the silent connections were not made"
}
stop_silent_connections() { kill "$SILENT_PID" 2>/dev/null || true; wait "$SILENT_PID" 2>/dev/null || true; }
trap 'rc=$?; set +e; stop_other; stop_silent_connections; (exit $rc); cleanup' EXIT

mkdir -p "$WORK/env/runtime" "$WORK/env/tmp" "$WORK/env/home"
chmod 0700 "$WORK/env/runtime"
# Each case: what it is, what is done before the start (a shell command), and the start's changes
# to its environment.
cases=(
  "another XDG_RUNTIME_DIR|:|XDG_RUNTIME_DIR=$WORK/env/runtime"
  "no XDG_RUNTIME_DIR|:|-u XDG_RUNTIME_DIR"
  "another TMPDIR and HOME|:|TMPDIR=$WORK/env/tmp HOME=$WORK/env/home"
  "its claim leaves nothing in /tmp for a cleaner|[[ ! \"/tmp/tessarin-\$(id -u)/\$identity.socket\" -nt \"\$WORK/marks/test-start\" ]]|"
  "twenty silent connections held open|hold_silent_connections 20|"
)
for case in "${cases[@]}"; do
  IFS='|' read -r what prepare environment <<<"$case"
  echo "second start: $what"
  eval "$prepare" || fail "$what: could not prepare"
  # shellcheck disable=SC2086 # the environment is words for env
  expect_hand_over "$WORK" $environment
  [[ "$(main_window_count)" -eq 2 ]] || fail "$what: expected two main windows, found $(main_window_count)"
  names_are "A B" || fail "$what: the item file changed"
  stop_silent_connections
done
# The window still answers a start after all of them.
expect_hand_over "$WORK"
echo "one window per folder: ok"
