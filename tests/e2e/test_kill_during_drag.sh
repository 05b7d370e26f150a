# Edit mode: a long drag over a list of a few hundred items rewrites the item file at every row
# it crosses. The program is killed with SIGKILL at a random moment of such a drag, several
# times. Each time the item file must be one complete list holding every item exactly once, and
# the next start must read it, keep every item and start normally, whatever temporary file the
# kill left behind.
#
# KILL_SEED=n repeats the delays of an earlier run (the seed is printed); KILL_RUNS=n kills n times.
source "$(dirname "$0")/lib.sh"

ITEMS=300
RUNS="${KILL_RUNS:-5}"
SEED="${KILL_SEED:-$(((RANDOM << 15) | RANDOM))}"
RANDOM=$SEED
echo "kill seed $SEED (set KILL_SEED=$SEED to repeat)"

DRAG_PID=""
WATCH_PID=""
stop_drag() {
  local pid
  for pid in $DRAG_PID $WATCH_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  DRAG_PID=""
  WATCH_PID=""
  xdotool mouseup 1 2>/dev/null || true
}
# lib.sh's cleanup reads the exit status from $?; errexit is off so that handing it on cannot end
# the trap early.
trap 'rc=$?; set +e; stop_drag; (exit $rc); cleanup' EXIT

write_settings false
write_many_items "$ITEMS"
cp "$WORK/shortcuts.json" "$WORK/generated.json"
# The list as the program writes it: the start-up write-back of a first start.
start_app
stop_app
same_items "$WORK/shortcuts.json" "$WORK/generated.json" || fail "the first start changed the list"
cp "$WORK/shortcuts.json" "$WORK/original.json"

# drag_until_stopped X Y_FIRST Y_LAST: presses on the row at Y_FIRST and sweeps down to Y_LAST
# and back, again and again, never back onto the first row, so that the moved item never
# returns to where it started. Ends after 8 s at most.
drag_until_stopped() {
  # Half a row per step: a new row, and so a rewrite, at about every second step.
  local x=$1 top=$2 bottom=$3 y step=$((ROW_H / 2)) end=$((SECONDS + 8))
  local turn=$((top + 2 * ROW_H)) size=$((ROW_H / 2))
  xdotool mousemove "$x" "$top" mousedown 1
  y=$top
  while ((SECONDS < end)); do
    y=$((y + step))
    if ((y >= bottom)); then
      y=$bottom
      step=$((-size))
    elif ((y <= turn)); then
      y=$turn
      step=$size
    fi
    xdotool mousemove "$x" "$y"
    sleep 0.005
  done
}

# watch_rewrites OUT STOP: counts the replacements of the item file it sees (a new file, a new
# modification time or size) until STOP exists, then writes the count to OUT. A lower bound: two
# rewrites within one poll count once.
watch_rewrites() {
  python3 - "$WORK/shortcuts.json" "$1" "$2" <<'PY'
import os, sys, time
file, out, stop = sys.argv[1:]
def look():
    try:
        s = os.stat(file)
        return (s.st_ino, s.st_mtime_ns, s.st_size)
    except OSError:
        return None
last, count = look(), 0
deadline = time.monotonic() + 30
while not os.path.exists(stop) and time.monotonic() < deadline:
    now = look()
    if now is not None and now != last:
        count += 1
        last = now
    time.sleep(0.002)
open(out, "w").write(f"{count}\n")
PY
}

# start_app looks for a new main window only while APP_WINDOW is empty.
start_again() {
  APP_WINDOW=""
  start_app
}

temporaries() { compgen -G "$WORK/shortcuts.json.tmp*" || true; }

runs_rewritten=0
runs_with_temporary=0
for ((run = 1; run <= RUNS; run++)); do
  cp "$WORK/original.json" "$WORK/shortcuts.json"
  rm -f "$WORK/stop" "$WORK/rewrites"
  start_again
  rows="$(visible_rows)"
  ((rows >= 8)) || fail "the list shows only $rows rows"
  # Between row 1 and the second last whole row: the list never scrolls during the drag.
  x="$(row_x)"
  top="$(row_y 1)"
  bottom="$(row_y $((rows - 2)))"

  # Each run kills at a different moment: one slot of 0.6 s to 3.0 s per run, random inside it.
  delay_ms=$((600 + (run - 1) * 2400 / RUNS + RANDOM % (2400 / RUNS)))

  watch_rewrites "$WORK/rewrites" "$WORK/stop" &
  WATCH_PID=$!
  drag_until_stopped "$x" "$top" "$bottom" &
  DRAG_PID=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  app_running || fail "run $run: the program exited during the drag"
  kill -KILL "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
  touch "$WORK/stop"
  wait "$WATCH_PID" || true
  WATCH_PID=""
  stop_drag
  rewrites="$(cat "$WORK/rewrites" 2>/dev/null || echo 0)"

  # The item file: complete, in the program's layout, every item exactly once.
  same_items "$WORK/shortcuts.json" "$WORK/original.json" || fail "run $run: the item file lost or doubled items"
  check_file_layout
  if same_order "$WORK/shortcuts.json" "$WORK/original.json"; then
    reordered=no
  else
    reordered=yes
    runs_rewritten=$((runs_rewritten + 1))
  fi
  mapfile -t left < <(temporaries)
  left_count=${#left[@]}
  left_sizes=""
  if ((left_count > 0)); then
    runs_with_temporary=$((runs_with_temporary + 1))
    left_sizes=" ($(stat -c '%s' "${left[@]}" | tr '\n' ' ')bytes)"
  fi
  echo "run $run: killed after ${delay_ms} ms, $rewrites rewrites seen, reordered $reordered," \
    "$left_count temporary file(s) left$left_sizes"

  # The next start reads only the item file: a leftover temporary file changes nothing, and
  # one more than a minute old (as after a real crash and a later start) is removed. The
  # start-up write-back of a file the program wrote gives the same bytes.
  cp "$WORK/shortcuts.json" "$WORK/killed.json"
  ((left_count == 0)) || touch -d '2 minutes ago' "${left[@]}"
  start_again
  app_running || fail "run $run: the program did not keep running after the restart"
  same_items "$WORK/shortcuts.json" "$WORK/original.json" || fail "run $run: the restart lost items"
  cmp -s "$WORK/shortcuts.json" "$WORK/killed.json" || fail "run $run: the restart rewrote the list differently"
  [[ -z "$(temporaries)" ]] || fail "run $run: the restart left stale temporary files: $(temporaries)"
  stop_app
done

echo "runs with the list reordered before the kill: $runs_rewritten of $RUNS;" \
  "runs that left a temporary file: $runs_with_temporary of $RUNS"
((runs_rewritten * 2 > RUNS)) || fail "the drag rewrote the file before the kill in only $runs_rewritten of $RUNS runs"
