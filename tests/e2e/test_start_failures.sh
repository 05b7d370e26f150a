# A start that ends without a window says why where the user looks: an error box titled "启动失败"
# (and the reason on standard error), closed with Return, after which the start ends with status
# 1. Made here: the data folder cannot be made, the working folder was removed, the copy running
# in the folder does not answer.
# Without a display Tk cannot start and no box can be shown: the reason goes to standard error
# alone and the start ends at once.
source "$(dirname "$0")/lib.sh"
trap 'rc=$?; set +e; [[ -n "$APP_PID" ]] && kill -CONT "$APP_PID" 2>/dev/null; (exit $rc); cleanup' EXIT

main_window_count() { { xdotool search --onlyvisible --name '^Tessarin ' 2>/dev/null || true; } | wc -l; }

# expect_failure_box FOLDER PATTERN COMMAND...: runs COMMAND (the program, perhaps behind env) in
# FOLDER; the box appears while no new main window does, Return closes it, the start ends with
# status 1 and its standard error matches PATTERN.
expect_failure_box() {
  local folder=$1 pattern=$2 windows status=0
  shift 2
  windows="$(main_window_count)"
  (cd "$folder" && exec "$@" >"$WORK/failed.out" 2>"$WORK/failed.err") &
  local pid=$! saved_pid=$APP_PID
  APP_PID=$pid
  wait_for_dialog "启动失败"
  [[ "$(main_window_count)" -eq "$windows" ]] || fail "a main window appeared"
  answer_dialog Return
  wait "$pid" || status=$?
  APP_PID=$saved_pid
  ((status == 1)) || fail "the failed start ended with $status"
  grep -q -- "$pattern" "$WORK/failed.err" || fail "standard error: $(cat "$WORK/failed.err")"
}

echo "the data folder cannot be made"
touch "$WORK/not a folder"
expect_failure_box "$WORK" "not a folder" env XDG_DATA_HOME="$WORK/not a folder" "$TESSARIN" --user-data

echo "the working folder was removed"
mkdir "$WORK/removed"
expect_failure_box "$WORK" "current folder cannot be used" \
  sh -c 'cd removed && rmdir ../removed && exec "$0"' "$TESSARIN"
[[ ! -e "$WORK/removed" ]] || fail "the removed folder came back"

echo "the running copy does not answer"
write_settings true
write_items A
start_app
kill -STOP "$APP_PID"
expect_failure_box "$WORK" "did not answer" "$TESSARIN"
kill -CONT "$APP_PID"
app_running || fail "the running copy ended"

echo "no display"
stop_app
status=0
(cd "$WORK" && exec timeout 20 env -u DISPLAY "$TESSARIN" >"$WORK/failed.out" 2>"$WORK/failed.err") || status=$?
((status == 1)) || fail "without a display the start ended with $status"
grep -q "display" "$WORK/failed.err" || fail "standard error: $(cat "$WORK/failed.err")"
echo "start failures: ok"
