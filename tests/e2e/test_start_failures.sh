# A start that ends without a window says why where the user looks: an error box titled "启动失败"
# (and the reason on standard error), closed with Return, after which the start ends with status
# 1. Made here: the data folder cannot be made, the working folder was removed, the copy running
# in the folder does not answer, another user holds the one-window claim's name and every
# folder it could fall back to. Another user's folders alone block nothing. A claim that cannot
# be made at all (its name taken, its folders read-only) is no reason to end: the window opens
# and says so in an information box. The claim cases run as root, each in a mount namespace of
# its own where the claim's folders are replaced, so nothing outside it changes.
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

# The claim's cases run the program behind this command, which mounts an empty tmpfs with the
# options in its first argument over both folders that may hold the claim while another user
# holds its name: the one under /tmp (the second argument) and the one in the home (the third).
claim_place="/tmp/tessarin-$(id -u)"
home_place="$(getent passwd "$(id -u)" | cut -d: -f6)/.tessarin-claims"
in_claim_namespace=(unshare -m sh -c \
  'mount -t tmpfs -o "$0" tessarin-claim "$1" && mount -t tmpfs -o "$0" tessarin-claim "$2" &&
   exec "$3"')
# squat_name: another user (nobody) takes the claim's name for WORK, an abstract socket, until
# unsquat_name.
SQUAT_PID=""
squat_name() {
  local name
  name="tessarin/$(id -u)/$(stat -c %d:%i "$WORK")"
  setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -c '
import socket, sys, time
held = socket.socket(socket.AF_UNIX)
held.bind("\0" + sys.argv[1])
held.listen(1)
time.sleep(600)
' "$name" &
  SQUAT_PID=$!
  wait_until 10 grep -qF " @$name" /proc/net/unix || fail "the squatter did not take the name"
}
unsquat_name() { kill "$SQUAT_PID" 2>/dev/null || true; wait "$SQUAT_PID" 2>/dev/null || true; }
trap 'rc=$?; set +e; [[ -n "$APP_PID" ]] && kill -CONT "$APP_PID" 2>/dev/null; unsquat_name; (exit $rc); cleanup' EXIT
if [[ "$(id -u)" -eq 0 && ! -d "/run/user/0" ]]; then
  mkdir -p -m 0700 "$claim_place"
  made_home_place=false
  [[ -d "$home_place" ]] || { mkdir -m 0700 "$home_place" && made_home_place=true; }
  stop_app

  echo "another user's claim folders block nothing while the claim's name is free"
  (cd "$WORK" && exec "${in_claim_namespace[@]}" uid=65534,mode=0700 "$claim_place" "$home_place" \
    "$TESSARIN" >"$WORK/app.out" 2>"$WORK/app.err") &
  APP_PID=$!
  await_main_window ""
  stop_app

  squat_name
  echo "the claim's name and every folder for it belong to another user"
  expect_failure_box "$WORK" "belongs to another user" \
    "${in_claim_namespace[@]}" uid=65534,mode=0700 "$claim_place" "$home_place" "$TESSARIN"
  grep -q "another user holds the claim's name" "$WORK/failed.err" ||
    fail "standard error: $(cat "$WORK/failed.err")"

  echo "the claim cannot be made: the window opens and says so"
  export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"
  (cd "$WORK" && exec "${in_claim_namespace[@]}" ro,mode=0700 "$claim_place" "$home_place" \
    "$TESSARIN" >"$WORK/app.out" 2>"$WORK/app.err") &
  APP_PID=$!
  wait_for_dialog "提示"
  answer_dialog Return
  await_main_window ""
  grep -q "单窗口检查不可用" "$WORK/dialogs.txt" || fail "the box said: $(cat "$WORK/dialogs.txt")"
  grep -q "without the one-window guard" "$WORK/app.err" || fail "standard error: $(cat "$WORK/app.err")"
  unset TESSARIN_DIALOG_TRANSCRIPT
  unsquat_name
  ! $made_home_place || rmdir "$home_place"
else
  echo "the claim's cases: skipped (they need root and no /run/user/0)"
fi

echo "no display"
stop_app
status=0
(cd "$WORK" && exec timeout 20 env -u DISPLAY "$TESSARIN" >"$WORK/failed.out" 2>"$WORK/failed.err") || status=$?
((status == 1)) || fail "without a display the start ended with $status"
grep -q "display" "$WORK/failed.err" || fail "standard error: $(cat "$WORK/failed.err")"
echo "start failures: ok"
