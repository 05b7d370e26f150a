# A start made the moment the previous copy was told to close gets a window of its own, every time:
# the closing copy gives up its claim before its window goes and never answers a later start with
# a window that is going; the later start ends only on such an answer, and otherwise starts. Twenty
# rounds of closing the window (as a window manager's close button does) and starting again at
# once; each copy works on the same list, which stays whole.
source "$(dirname "$0")/lib.sh"

write_settings true
write_items A B
start_app
for round in $(seq 1 20); do
  previous_pid=$APP_PID
  previous_window=$APP_WINDOW
  close_window "$previous_window"
  (cd "$WORK" && exec "$TESSARIN" >"$WORK/app.out" 2>"$WORK/app.err") &
  APP_PID=$!
  status=0
  wait "$previous_pid" || status=$?
  ((status == 0)) || fail "round $round: the closed copy ended with $status"
  # The closed copy is gone with its window (a new window may get the same id as the old one).
  await_main_window ""
  app_running || fail "round $round: the new copy ended: $(cat "$WORK/app.out" "$WORK/app.err")"
done
names_are "A B" || fail "the list changed: $(item_names | tr '\n' ' ')"
echo "a start right after a close got its own window in 20 of 20 rounds: ok"
