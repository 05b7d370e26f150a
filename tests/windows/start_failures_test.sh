#!/usr/bin/env bash
# Starts of the shipped zip under Wine that end without a window, on the X display in DISPLAY:
# each says why in the system's error box "启动失败" (Return closes it) and on standard error, and
# ends with status 1. The exe without its lib folder (a zip unpacked without it); a lib folder
# whose Tk scripts are damaged, so that Tk cannot start; a folder held by a copy that never shows
# its window (claim_holder, a copy stuck in its start-up), which the start waits for in vain.
# Where the box's own words are checked, window_texts reads them.
#   start_failures_test.sh ZIP CLAIM_HOLDER_EXE WINDOW_TEXTS_EXE
set -euo pipefail
usage="usage: bash $0 tessarin-VERSION-win64.zip claim_holder.exe window_texts.exe"
zip_file="$(realpath "${1:?$usage}")"
claim_holder="$(realpath "${2:?$usage}")"
window_texts="$(realpath "${3:?$usage}")"
top="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=unpacked_zip.sh
source "$top/tests/windows/unpacked_zip.sh" "$zip_file"
HOLDER_PID=""
trap 'rc=$?; set +e; [[ -z "$HOLDER_PID" ]] || kill "$HOLDER_PID" 2>/dev/null; (exit $rc); unpacked_zip_cleanup' EXIT


# expect_failure_box FOLDER PATTERN [BOX_TEXT...]: starts FOLDER/tessarin.exe in FOLDER; the box
# appears and holds each BOX_TEXT, Return closes it, the start ends with status 1 and its standard
# error matches PATTERN.
expect_failure_box() {
  local folder=$1 pattern=$2 status=0 text
  shift 2
  (cd "$folder" && exec env "${wine_env_locale[@]}" \
    wine "$folder/tessarin.exe" >"$WORK_PARENT/failed.out" 2>"$WORK_PARENT/failed.err") &
  APP_PID=$!
  wait_for_dialog "启动失败"
  [[ -z "$(xdotool search --onlyvisible --name '^Tessarin ' 2>/dev/null)" ]] ||
    fail "a main window appeared"
  # Wine gives a new window the keyboard only with a click: here near the box's top edge, clear
  # of its button.
  settled_place "$DIALOG"
  xdotool mousemove $((PLACE_X + PLACE_W / 2)) $((PLACE_Y + 6)) click 1
  wait_until 10 has_keyboard "$DIALOG" || fail "the box did not take the keyboard: it is on $(keyboard_holder)"
  if (($#)); then
    wine_run "$window_texts" "启动失败" >"$WORK_PARENT/box.txt" || fail "cannot read the box"
    for text in "$@"; do
      grep -qF -- "$text" "$WORK_PARENT/box.txt" || fail "the box does not say $text: $(cat "$WORK_PARENT/box.txt")"
    done
  fi
  answer_dialog Return
  wait "$APP_PID" || status=$?
  APP_PID=""
  ((status == 1)) || fail "the failed start ended with $status"
  grep -q -- "$pattern" "$WORK_PARENT/failed.err" ||
    fail "standard error: $(cat "$WORK_PARENT/failed.err")"
}

echo "== the exe without its lib folder"
nolib="$WORK_PARENT/只有程序"
mkdir -p "$nolib"
cp "$exe" "$nolib/"
expect_failure_box "$nolib" "script libraries are missing"
echo "ok: a start without the lib folder said so in an error box"

echo "== Tk's scripts damaged"
# One of the scripts Tk reads as it starts is gone, as after an unpack that stopped half-way.
damaged="$WORK_PARENT/损坏的 Tk"
cp -a "$WORK" "$damaged"
rm "$damaged/lib/tk8.6/button.tcl"
# The box says so in Chinese, with Tcl's own words (which name the file) after it.
expect_failure_box "$damaged" "button.tcl" "无法启动图形界面" "脚本文件缺失或已损坏" "button.tcl"
echo "ok: a start whose Tk cannot start said so in an error box"

echo "== the copy holding the folder never shows its window"
ready="$WORK_PARENT/holder-ready"
(cd "$WORK" && exec env "${wine_env_locale[@]}" wine "$claim_holder" "$(windows_path "$ready")") &
HOLDER_PID=$!
wait_until 30 test -e "$ready" || fail "claim_holder did not claim the folder"
started=$SECONDS
expect_failure_box "$WORK" "did not show its window in time"
((SECONDS - started >= 10)) || fail "the start gave up after $((SECONDS - started)) s, before its 10 s"
kill "$HOLDER_PID" 2>/dev/null || true
wait "$HOLDER_PID" 2>/dev/null || true
HOLDER_PID=""
echo "ok: a start whose running copy did not answer said so in an error box"
