#!/usr/bin/env bash
# The user's own TCL_LIBRARY reaches the programs started from the list, under Wine with the
# shipped zip: Tessarin points TCL_LIBRARY at its own libraries while Tcl starts, then gives back
# the user's value, or removes it when the user had none. A batch file, the list's one item, is
# started with one click and writes the TCL_LIBRARY it got into a marker: once without the
# variable before Tessarin starts, once with it.
#   tcl_library_test.sh ZIP
set -euo pipefail
zip_file="$(realpath "${1:?usage: bash $0 tessarin-VERSION-win64.zip}")"
top="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=unpacked_zip.sh
source "$top/tests/windows/unpacked_zip.sh" "$zip_file"
# shellcheck source=wine_ui.sh
source "$top/tests/windows/wine_ui.sh"

marker="$WORK_PARENT/marker.txt"
printf '@echo [%%TCL_LIBRARY%%]>"%s"\r\n' "$(windows_path "$marker")" >"$WORK_PARENT/show.bat"
python3 - "$WORK/shortcuts.json" "$(windows_path "$WORK_PARENT/show.bat")" <<'PY'
import json, sys
json.dump([{"name": "show", "type": "file", "path": sys.argv[2]}], open(sys.argv[1], "w"))
PY
write_settings true

no_main_window() { [[ -z "$(xdotool search --onlyvisible --name '^Tessarin ' 2>/dev/null)" ]]; }

# run_once VALUE EXPECTED: starts Tessarin with TCL_LIBRARY=VALUE (unset when empty), clicks the
# list (its only row opens, whichever part of the list is clicked) and checks the marker.
run_once() {
  local variable=(-u TCL_LIBRARY) before got
  [[ -n "$1" ]] && variable=("TCL_LIBRARY=$1")
  rm -f "$marker" "$LAYOUT_REPORT"
  before="$(main_window_ids)"
  (cd "$WORK" && exec env "${variable[@]}" "${wine_env_locale[@]}" \
    wine "$exe" >"$WORK_PARENT/app.out" 2>"$WORK_PARENT/app.err") &
  APP_PID=$!
  await_main_window "$before"
  await_list
  click_row 0
  wait_until 20 test -s "$marker" || fail "the batch file did not run (TCL_LIBRARY '$1')"
  got="$(tr -d '\r\n' <"$marker")"
  [[ "$got" == "$2" ]] || fail "with TCL_LIBRARY '$1' before the start the batch file got '$got'"
  echo "ok: with TCL_LIBRARY '$1' before the start the batch file got '$got'"
  stop_app
  wait_until 20 no_main_window || fail "the window stayed after the program was stopped"
}

run_once "" "[]"
run_once 'C:\My Tcl\lib\tcl8.6' '[C:\My Tcl\lib\tcl8.6]'
