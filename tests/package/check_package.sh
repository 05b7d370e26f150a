#!/usr/bin/env bash
# Checks the Debian package as a user gets it: builds it (scripts/package, which runs lintian),
# unpacks it into a temporary root, checks its contents, validates its desktop entry and
# AppStream metadata, and starts the unpacked program through its desktop entry as a desktop
# does (GIO's launcher, run from the home folder) under the X display in DISPLAY, with HOME and
# XDG_DATA_HOME pointing at temporary folders. The list must land in the data folder, and a
# second start from elsewhere must find it again.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
# The package script's output is shown whole (lintian's findings); its last line is the path.
package_output="$("$top/scripts/package")"
printf '%s\n' "$package_output"
deb="${package_output##*$'\n'}"
[[ -f "$deb" ]] || { echo "scripts/package printed no package: $deb" >&2; exit 1; }

root="$(mktemp -d)"
dpkg-deb -x "$deb" "$root"
# The shared end-to-end helpers, run on the unpacked program; they clean WORK up at exit.
# shellcheck source=../e2e/lib.sh
source "$top/tests/e2e/lib.sh" "$root/usr/bin/tessarin"
trap 'cleanup; rm -rf "$root"' EXIT
app_id=io.github.tessarin.tessarin
desktop_file="$root/usr/share/applications/$app_id.desktop"

echo "== contents"
for file in usr/bin/tessarin "usr/share/applications/$app_id.desktop" \
  "usr/share/metainfo/$app_id.metainfo.xml" usr/share/icons/hicolor/scalable/apps/tessarin.svg \
  usr/share/man/man1/tessarin.1.gz usr/share/doc/tessarin/copyright; do
  [[ -s "$root/$file" ]] || fail "the package lacks /$file"
done
[[ -x "$TESSARIN" ]] || fail "/usr/bin/tessarin is not executable"
for size in 16 22 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/tessarin.png"
  [[ "$(identify -format '%wx%h' "$png" 2>/dev/null)" == "${size}x${size}" ]] ||
    fail "no ${size}x${size} PNG icon at $png"
done
depends="$(dpkg-deb --field "$deb" Depends)"
for dependency in libtk8.6 libtcl8.6 libicu libglib2.0-0 libstdc++6 tkdnd fonts-noto-cjk; do
  [[ "$depends" == *"$dependency"* ]] || fail "Depends lacks $dependency: $depends"
done
zcat "$root/usr/share/man/man1/tessarin.1.gz" | grep -qF -- '\-\-user\-data' ||
  fail "the manual page does not describe --user-data"

echo "== validation"
desktop-file-validate "$desktop_file"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app_id.metainfo.xml"
# The metadata together with the desktop entry and icons it refers to.
appstreamcli validate-tree --no-net --pedantic "$root"

echo "== command line"
set +e
"$TESSARIN" --help >"$WORK/help.txt" 2>&1
help_status=$?
"$TESSARIN" --no-such-option >"$WORK/wrong.txt" 2>&1
wrong_status=$?
set -e
((help_status == 0)) && grep -q -- '--user-data' "$WORK/help.txt" || fail "--help: $(cat "$WORK/help.txt")"
version="$("$TESSARIN" --version 2>&1)" && [[ "$version" =~ ^Tessarin\ [0-9]+\.[0-9]+\.[0-9]+$ ]] ||
  fail "--version: $version"
((wrong_status == 2)) && grep -q "无法识别的参数“--no-such-option”" "$WORK/wrong.txt" ||
  fail "an unknown argument gave $wrong_status: $(cat "$WORK/wrong.txt")"

echo "== start from the desktop entry"
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/data"
mkdir -p "$HOME"
data="$XDG_DATA_HOME/tessarin"

# The process whose program is the unpacked binary: GIO's launcher does not hand out its id.
find_app_pid() {
  local exe
  for exe in /proc/[0-9]*/exe; do
    if [[ "$(readlink "$exe" 2>/dev/null)" == "$TESSARIN" ]]; then
      APP_PID="${exe#/proc/}"
      APP_PID="${APP_PID%/exe}"
      return 0
    fi
  done
  return 1
}

# launch_from_menu FOLDER: starts the program from its desktop entry with FOLDER as the working
# directory, the unpacked bin/ first in PATH; waits for the main window.
launch_from_menu() {
  local before
  before="$(main_window_ids)"
  (cd "$1" && PATH="$root/usr/bin:$PATH" gio launch "$desktop_file" >>"$WORK/app.out" 2>>"$WORK/app.err")
  wait_until 20 find_app_pid || fail "the desktop entry started no program"
  await_main_window "$before"
}
app_gone() { ! kill -0 "$APP_PID" 2>/dev/null; }
stop_launched_app() {
  kill "$APP_PID"
  wait_until 10 app_gone || fail "the program did not end"
  APP_PID=""
}

launch_from_menu "$HOME"
[[ "$(xprop -id "$APP_WINDOW" WM_CLASS)" == *'"Tessarin"' ]] ||
  fail "StartupWMClass does not match the window's class: $(xprop -id "$APP_WINDOW" WM_CLASS)"
[[ -d "$data" ]] || fail "the data folder $data was not made"
[[ "$(stat -c %a "$data")" == 700 ]] || fail "the data folder's mode is $(stat -c %a "$data")"
wait_until 10 test -f "$data/launcher_settings.json" || fail "no settings file in $data"

# Adding a web address through the real prompts writes the list into the data folder.
locate_button "#d8f0ff"
xdotool mousemove "$BUTTON_X" "$BUTTON_Y" click 1
wait_for_dialog "添加网址"
type_into_dialog "example.org/packaged"
answer_dialog Return
wait_for_dialog "项目名称"
answer_dialog Return
wait_until 10 grep -q 'https://example.org/packaged' "$data/shortcuts.json" 2>/dev/null ||
  fail "the added address is not in $data/shortcuts.json"
stop_launched_app

# A second start from another folder finds the same list: its first row is there, selected.
mkdir -p "$WORK/elsewhere"
launch_from_menu "$WORK/elsewhere"
locate_rows
stop_launched_app

leftovers="$(find "$HOME" "$WORK/elsewhere" -name '*.json' -not -path "$data/*")"
[[ -z "$leftovers" ]] || fail "files written outside the data folder: $leftovers"
echo "The package checks passed."
