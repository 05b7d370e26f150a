# One window per folder, with the real binary: a second start in the folder of a running copy
# brings that copy's window forward (mapped again after it was iconified, raised, focused) and
# ends with status 0, touching neither file; a start after the running copy was killed with
# SIGKILL opens normally; starts in two folders give two windows, and a start through a symbolic
# link to a folder counts as a start in that folder.
source "$(dirname "$0")/lib.sh"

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

# start_again_in FOLDER: runs a second start there in the foreground; sets SECOND_STATUS.
start_again_in() {
  SECOND_STATUS=0
  (cd "$1" && exec timeout 30 "$TESSARIN" >"$WORK/marks/second.out" 2>"$WORK/marks/second.err") ||
    SECOND_STATUS=$?
}

# Hands over to the running copy in WORK; checks that the start ended with 0, left both files
# alone, and that the running window is viewable and focused and no second one appeared.
expect_hand_over() {
  local folder=$1 before
  before="$(files_state "$WORK")"
  start_again_in "$folder"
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
xdotool windowraise "$other_window" windowfocus --sync "$other_window" 2>/dev/null || true
wait_until 5 topmost_is "$other_window" || fail "cannot raise the other window"
ln -s "$WORK" "$OTHER/link to first"
expect_hand_over "$OTHER/link to first"
wait_until 10 topmost_is "$APP_WINDOW" || fail "the first window was not raised"
[[ "$(main_window_count)" -eq 2 ]] || fail "expected two main windows, found $(main_window_count)"
kill -0 "$OTHER_PID" 2>/dev/null || fail "the copy in the other folder ended"
echo "one window per folder: ok"
