# Tcl's and Tk's C headers are included only in src/tk and in the X11 files that work on Tk's
# own X connection and event stream (named below, as in the README's Layout); any other file
# that includes them fails this check, with its name.
#   bash tk_headers_test.sh SRC_FOLDER
set -euo pipefail
cd "$1"
allowed=(
  platform/desktop/global_hotkey_linux.cpp
  platform/desktop/input_method_linux.cpp
  platform/desktop/keyboard_focus_linux.cpp
  platform/desktop/startup_notice_linux.cpp
  platform/desktop/window_place_linux.cpp
  platform/display/look_linux.cpp
  platform/display/monitors_linux.cpp
)
found=0
while IFS= read -r file; do
  file="${file#./}"
  [[ "$file" == tk/* ]] && continue
  for name in "${allowed[@]}"; do [[ "$file" == "$name" ]] && continue 2; done
  echo "includes Tcl's or Tk's C headers outside src/tk: src/$file"
  found=1
done < <(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](tcl|tk|tkPlatDecls|tkInt|tclInt)\.h[>"]' .)
exit "$found"
