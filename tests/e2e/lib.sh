# Shared helpers for the end-to-end tests, sourced by each tests/e2e/test_*.sh.
# A test runs the real binary in a temporary folder under the X display in DISPLAY and drives
# it with real pointer and keyboard input (xdotool). Launch targets are small scripts that
# append a line to a marker file, so an opened item is observed for real.
set -euo pipefail

TESSARIN="$(realpath "${1:?usage: bash $0 /path/to/tessarin}")"
[[ -x "$TESSARIN" ]] || { echo "not an executable: $TESSARIN" >&2; exit 2; }
[[ -n "${DISPLAY:-}" ]] || { echo "DISPLAY is not set" >&2; exit 2; }

WORK="$(mktemp -d)"
mkdir -p "$WORK/targets" "$WORK/marks"
APP_PID=""
APP_WINDOW=""

stop_app() {
  if [[ -n "$APP_PID" ]]; then
    kill "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=""
  fi
}
# A second program a test drives (a drag source); stopped like the program under test.
SOURCE_PID=""
# Keeps the exit status, so that a cleanup after it still sees a failure.
stop_source() {
  local rc=$?
  [[ -z "$SOURCE_PID" ]] || { kill "$SOURCE_PID" 2>/dev/null || true; wait "$SOURCE_PID" 2>/dev/null || true; }
  SOURCE_PID=""
  return $rc
}
# Functions that the clean-up also runs, after the program has ended (a private session bus and
# what it started, for one): they outlive the test otherwise, whatever exit trap is set later.
CLEANUP_HOOKS=()
cleanup() {
  local rc=$? hook
  xdotool keyup ctrl mouseup 1 2>/dev/null || true  # never leave a key or button held
  stop_source
  stop_app
  for hook in "${CLEANUP_HOOKS[@]}"; do "$hook" || true; done
  if ((rc != 0)); then
    echo "--- program stdout ---" >&2
    cat "$WORK/app.out" >&2 2>/dev/null || true
    echo "--- program stderr ---" >&2
    cat "$WORK/app.err" >&2 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# A failure keeps what the screen showed: a screenshot (and the transcript of Tessarin's dialogs,
# when the test keeps one in DIALOG_TRANSCRIPT) in a folder of its own under TMPDIR, which the
# test's clean-up spares.
DIALOG_TRANSCRIPT="${DIALOG_TRANSCRIPT:-}"
fail() {
  local kept
  kept="$(mktemp -d "${TMPDIR:-/tmp}/tessarin-failure.XXXXXX")"
  import -window root "$kept/screen.png" 2>/dev/null || true
  if [[ -n "$DIALOG_TRANSCRIPT" && -f "$DIALOG_TRANSCRIPT" ]]; then
    cp "$DIALOG_TRANSCRIPT" "$kept/dialogs.txt"
  fi
  echo "FAIL: $*" >&2
  echo "the screen at the failure: $kept/screen.png" >&2
  exit 1
}

# wait_until SECONDS COMMAND...: polls COMMAND every 0.1 s; false when it never succeeded.
wait_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

write_settings() {  # true or false
  printf '{"single_click_launch": %s}' "$1" >"$WORK/launcher_settings.json"
}

# make_target NAME: an executable script that appends one line to marks/NAME; prints its path.
make_target() {
  local path="$WORK/targets/$1.sh"
  printf '#!/bin/sh\necho run >> "%s"\n' "$WORK/marks/$1" >"$path"
  chmod +x "$path"
  printf '%s' "$path"
}

# write_list FILE TYPE NAME PATH [TYPE NAME PATH ...]: an item list in FILE, one item per three
# words, in order. Every text is written as JSON text (quotes, backslashes and control characters
# escaped; other characters kept as UTF-8), whatever it holds.
write_list() {
  python3 - "$@" <<'PY'
import json, sys
out, words = sys.argv[1], sys.argv[2:]
if len(words) % 3:
    sys.exit("write_list: the items come in threes: TYPE NAME PATH")
items = [{"name": words[i + 1], "type": words[i], "path": words[i + 2]}
         for i in range(0, len(words), 3)]
open(out, "w", encoding="utf-8").write(json.dumps(items, ensure_ascii=False))
PY
}

# write_items NAME[=PATH] ...: shortcuts.json with one "file" item per name, in order; an item
# without a path gets a target of its own that leaves a marker when it runs.
write_items() {
  local words=() item name path
  for item in "$@"; do
    name="${item%%=*}"
    if [[ "$item" == *=* ]]; then path="${item#*=}"; else path="$(make_target "$name")"; fi
    words+=(file "$name" "$path")
  done
  write_list "$WORK/shortcuts.json" "${words[@]}"
}

# marker_count NAME: how many times the target NAME has run.
marker_count() {
  if [[ -f "$WORK/marks/$1" ]]; then wc -l <"$WORK/marks/$1"; else echo 0; fi
}

# runs_are "A=1 B=0 ...": every named target has run exactly that often.
runs_are() {
  local pair
  for pair in $1; do
    [[ "$(marker_count "${pair%%=*}")" -eq "${pair#*=}" ]] || return 1
  done
}

# expect_runs "A=1 B=0 ...": waits until the counts are reached, then one more second (a second,
# unwanted run would arrive within it) and checks them again.
expect_runs() {
  wait_until 10 runs_are "$1" || true
  sleep 1
  runs_are "$1" || fail "expected runs $1, got: $(for n in "$WORK"/marks/*; do [[ -e $n ]] && printf '%s=%s ' "${n##*/}" "$(wc -l <"$n")"; done)"
}

app_running() { [[ -n "$APP_PID" ]] && kill -0 "$APP_PID" 2>/dev/null; }

# Ids of the top-level windows whose _NET_WM_NAME is exactly $1. Tk puts the UTF-8 title there;
# its WM_NAME, which xdotool matches, is in the locale's encoding and useless for Chinese titles.
# xprop prints UTF-8 only in a UTF-8 locale.
windows_titled() {
  local id
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    if [[ "$(LC_ALL=C.UTF-8 xprop -id "$id" -notype _NET_WM_NAME 2>/dev/null)" == "_NET_WM_NAME = \"$1\"" ]]; then
      echo "$id"
    fi
  done
}
window_titled_exists() { [[ -n "$(windows_titled "$1")" ]]; }

# wait_for_dialog TITLE: waits until a window with that title is mapped; sets DIALOG.
wait_for_dialog() {
  local deadline=$((SECONDS + 20))
  DIALOG=""
  while ((SECONDS <= deadline)); do
    app_running || fail "the program exited while waiting for \"$1\""
    # A window of that title that is gone from the screen (an earlier dialog's) may remain.
    for DIALOG in $(windows_titled "$1"); do
      xwininfo -id "$DIALOG" | grep -q 'Map State: IsViewable' && return 0
    done
    DIALOG=""
    sleep 0.1
  done
  [[ -f "$WORK/dialogs.txt" ]] && tail -n 3 "$WORK/dialogs.txt" >&2
  fail "no window titled \"$1\" appeared"
}

# has_keyboard WINDOW: the X input focus is on WINDOW (an id as xwininfo prints it) or inside it.
# Where the focus follows the pointer (PointerRoot, 1) or rests on the root window, the X server
# gives the keys to the window under the pointer. The root is where the focus falls back when
# the window that had it goes (under Wine, a batch file's console that ended).
has_keyboard() {
  local focus root
  focus="$(xdotool getwindowfocus -f 2>/dev/null)" || return 1
  root=$(($(xwininfo -root | awk '/Window id:/ {print $4}')))
  if ((focus == 1 || focus == root)); then
    focus="$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p')"
  fi
  while [[ -n "$focus" ]] && ((focus != 0 && focus != root)); do
    ((focus == $1)) && return 0
    focus="$(xwininfo -id "$focus" -children 2>/dev/null | awk '/Parent window id:/ {print $4}')"
  done
  return 1
}

# keyboard_holder: the window the X input focus is on, with its name, for a failure's message.
keyboard_holder() {
  local focus
  focus="$(xdotool getwindowfocus -f 2>/dev/null)" || { echo "none"; return; }
  echo "$focus ($(xdotool getwindowname "$focus" 2>/dev/null))," \
    "pointer over $(xdotool getmouselocation 2>/dev/null)"
}

# window_box WINDOW: where WINDOW is on the screen now: "X Y WIDTH HEIGHT".
window_box() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
# settled_place WINDOW: sets PLACE_X PLACE_Y PLACE_W PLACE_H once two looks 0.2 s apart find
# WINDOW at the same place with the same size (a window just shown may still be placed or sized
# anew, and a click aimed meanwhile would land elsewhere); fails when it does not settle.
settled_place() {
  local now previous="" deadline=$((SECONDS + 20))
  while ((SECONDS <= deadline)); do
    now="$(window_box "$1" 2>/dev/null)" || now=""
    [[ -n "$now" && "$now" == "$previous" ]] && {
      read -r PLACE_X PLACE_Y PLACE_W PLACE_H <<<"$now"
      return 0
    }
    previous="$now"
    sleep 0.2
  done
  fail "the window $(($1)) did not settle on the screen (last seen at: ${now:-nowhere})"
}

# request_until SECONDS STATE XDOTOOL_COMMAND WINDOW: asks for a change of WINDOW with xdotool's
# command (windowfocus, windowactivate) and waits for STATE WINDOW; asks again every 2 s, since a
# request can be refused (the window not viewable yet) or lost (its receiver busy); false when
# the state never came.
request_until() {
  local deadline=$((SECONDS + $1))
  "$2" "$4" && return 0
  while ((SECONDS <= deadline)); do
    xdotool "$3" "$4" 2>/dev/null || true  # the state below decides
    wait_until 2 "$2" "$4" && return 0
  done
  return 1
}

# focus_window WINDOW: gives WINDOW the X input focus (as a window manager would; none runs here)
# and waits until it has it: a key typed before then would reach another window.
focus_window() {
  request_until 10 has_keyboard windowfocus "$1" ||
    fail "the window $(($1)) did not take the keyboard: it is on $(keyboard_holder)"
}

# window_active WINDOW: the window manager names WINDOW its active window, and WINDOW has the X
# input focus. The window manager acts on its own idea of the active window (its key bindings,
# such as Alt+F4, close that one), the X server sends the keys to the focus: both must agree.
window_active() {
  local active
  active="$(xprop -root -notype _NET_ACTIVE_WINDOW 2>/dev/null | awk '{print $NF}')"
  [[ "$active" == 0x* ]] && ((active == $1)) && has_keyboard "$1"
}
# activate_window WINDOW: asks the window manager to activate WINDOW (as a click on its taskbar
# entry does) and waits until it is active; fails with a screenshot when it never becomes so.
activate_window() {
  request_until 20 window_active windowactivate "$1" ||
    fail "the window manager did not activate the window $(($1)): the keyboard is on $(keyboard_holder), active $(xprop -root -notype _NET_ACTIVE_WINDOW)"
}

# answer_dialog KEY...: gives the keyboard focus to DIALOG (there is no window manager to do it)
# and types the keys; then waits until the dialog is gone.
answer_dialog() {
  focus_window "$DIALOG"
  xdotool key "$@"
  wait_until 20 dialog_gone || fail "the dialog did not close after: $*"
}
dialog_gone() { ! xwininfo -id "$DIALOG" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# start_app: runs the program in WORK; waits for its main window and finds the list rows.
start_app() {
  launch_app
  locate_rows
}
# launch_app: runs the program in WORK and waits for its main window.
launch_app() {
  local before
  before="$(main_window_ids)"
  (cd "$WORK" && exec "$TESSARIN" >"$WORK/app.out" 2>"$WORK/app.err") &
  APP_PID=$!
  await_main_window "$before"
}

# The ids of the program's main windows now open.
main_window_ids() { xdotool search --name '^Tessarin ' 2>/dev/null || true; }

# await_main_window IDS: waits until a main window of the program APP_PID that is not among IDS
# is visible; sets APP_WINDOW.
await_main_window() {
  local before="$1"
  local deadline=$((SECONDS + 30)) id
  APP_WINDOW=""
  while ((SECONDS <= deadline)) && [[ -z "$APP_WINDOW" ]]; do
    if ! app_running; then
      local status=0
      wait "$APP_PID" 2>/dev/null || status=$?
      fail "the program exited at start with status $status"
    fi
    for id in $(xdotool search --onlyvisible --name '^Tessarin ' 2>/dev/null || true); do
      grep -qx "$id" <<<"$before" || APP_WINDOW="$id"
    done
    sleep 0.1
  done
  [[ -n "$APP_WINDOW" ]] || fail "the main window did not appear"
}

# locate_rows: sets LIST_X LIST_Y LIST_W LIST_H (the list on the screen) and ROW_TOP ROW_H (first
# row's top inside the list, row height).
# Tk widgets are real X windows: the list is by far the largest window of the main window that
# has no children of its own. Row 0 is selected after start, so a one-pixel column of the list
# (at its right end, clear of the texts) shows the selection band: its first long run of a
# non-background colour is row 0, and its length is the row height. Nothing depends on fonts.
# list_geometry: the list's window and where it is ("ID X Y W H"): the largest window of the
# main window without children of its own.
list_geometry() {
  xwininfo -tree -id "$APP_WINDOW" | python3 -c '
import re, sys
lines = sys.stdin.read().splitlines()
best = None
for i, line in enumerate(lines):
    m = re.match(r"\s+(0x[0-9a-f]+) .*\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)$", line)
    if not m:
        continue
    has_children = i + 1 < len(lines) and re.match(r"\s+\d+ child", lines[i + 1])
    w, h = int(m.group(2)), int(m.group(3))
    if not has_children and (best is None or w * h > best[0]):
        best = (w * h, m.group(1), m.group(4), m.group(5), w, h)
if best is None:
    sys.exit(1)
print(*best[1:])
'
}
# list_settled: the list is where it was at the last look (LIST_GEOMETRY), 0.2 s ago. A window
# just shown may still be taking its final layout (the packer's rounds, the fit to a short
# screen): a place read meanwhile would aim clicks at the wrong rows.
list_settled() {
  local previous="$LIST_GEOMETRY"
  LIST_GEOMETRY="$(list_geometry)" || return 1
  [[ "$LIST_GEOMETRY" == "$previous" ]] || { sleep 0.2; return 1; }
}
locate_rows() {
  local geometry
  LIST_GEOMETRY=""
  wait_until 20 list_settled || fail "cannot find the list window, or it does not settle"
  geometry="$LIST_GEOMETRY"
  local list_id
  read -r list_id LIST_X LIST_Y LIST_W LIST_H <<<"$geometry"
  local deadline=$((SECONDS + 20)) band=""
  while ((SECONDS <= deadline)); do
    band="$(import -window "$list_id" -crop "1x${LIST_H}+$((LIST_W - 8))+0" txt:- 2>/dev/null |
      awk 'NR > 1 { c[NR - 2] = $3; n[$3]++ }
        END {
          for (k in n) if (n[k] > best) { best = n[k]; bg = k }
          for (i = 0; i in c; i = j) {
            for (j = i; (j in c) && c[j] == c[i]; j++) {}
            if (c[i] != bg && j - i >= 5) { print i, j - i; exit }
          }
        }')"
    [[ -n "$band" ]] && break
    sleep 0.2
  done
  [[ -n "$band" ]] || fail "cannot see the selected first row in the list"
  read -r ROW_TOP ROW_H <<<"$band"
  ((ROW_TOP < 8 && ROW_H >= 8 && ROW_H < 60)) || fail "implausible rows: top $ROW_TOP, height $ROW_H"
}

# Screen position of the middle of row $1 (x a little into the texts).
row_x() { echo $((LIST_X + 60)); }
row_y() { echo $((LIST_Y + ROW_TOP + $1 * ROW_H + ROW_H / 2)); }

# Gestures on row $1. Each starts by moving the pointer there, so no two gestures at different
# rows can merge into one double-click.
click_row() { xdotool mousemove "$(row_x)" "$(row_y "$1")" click 1; }
double_click_row() { xdotool mousemove "$(row_x)" "$(row_y "$1")" click --repeat 2 --delay 80 1; }
ctrl_click_row() {
  xdotool mousemove "$(row_x)" "$(row_y "$1")"
  xdotool keydown ctrl click 1 keyup ctrl
}
# Before a gesture at a row where the last one ended: lets Tk's double-click time run out.
let_double_click_expire() { sleep 0.7; }

# item_names: the names in shortcuts.json, one per line.
item_names() {
  python3 -c 'import json, sys; [print(i["name"]) for i in json.load(open(sys.argv[1], encoding="utf-8"))]' \
    "$WORK/shortcuts.json"
}
names_are() { [[ "$(item_names 2>/dev/null | tr '\n' ' ')" == "$1 " ]]; }

# The item file's own layout: CR LF line ends, no line feed alone, no line end after the last "]".
check_file_layout() {
  local file="$WORK/shortcuts.json"
  python3 - "$file" <<'EOF' || fail "$file is not laid out with CR LF and no final line end"
import sys
data = open(sys.argv[1], "rb").read()
ok = data.endswith(b"]") and b"\r\n" in data and data.count(b"\n") == data.count(b"\r\n")
sys.exit(0 if ok else 1)
EOF
}

# write_many_items COUNT: shortcuts.json with COUNT "file" items with distinct names and paths
# (the paths need not exist), written at once without making targets.
write_many_items() {
  python3 - "$WORK/shortcuts.json" "$1" <<'PY'
import json, sys
items = [{"name": f"item {i:04d} 文件", "type": "file", "path": f"/nonexistent/tessarin/{i:04d}.txt"}
         for i in range(int(sys.argv[2]))]
open(sys.argv[1], "w", encoding="utf-8").write(json.dumps(items, ensure_ascii=False))
PY
}

# same_items FILE REFERENCE: FILE is one complete JSON list (strict UTF-8) holding the items of
# REFERENCE, each exactly as often, in any order; prints what differs otherwise.
same_items() {
  python3 - "$1" "$2" <<'PY'
import collections, json, sys
def items(path):
    value = json.loads(open(path, "rb").read().decode("utf-8"))
    if not isinstance(value, list):
        sys.exit(f"{path}: not a list")
    return collections.Counter((i["name"], i["type"], i["path"]) for i in value)
got, want = items(sys.argv[1]), items(sys.argv[2])
if got != want:
    sys.exit(f"{sys.argv[1]}: {sum(got.values())} items; missing {list((want - got).elements())[:5]}, "
             f"extra {list((got - want).elements())[:5]}")
PY
}

# same_order FILE REFERENCE: both JSON lists hold the same items in the same order.
same_order() {
  python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1], encoding="utf-8")) != json.load(open(sys.argv[2], encoding="utf-8")))' "$1" "$2"
}

# rows_shown: how many rows of the list show something, counted from the top (after locate_rows,
# or with LIST_X LIST_Y LIST_H ROW_TOP ROW_H set otherwise): a row shows something when a strip at
# the start of its text has more than the one colour of the list's background.
rows_shown() {
  import -window root -crop "60x$((LIST_H - ROW_TOP))+$((LIST_X + 4))+$((LIST_Y + ROW_TOP))" txt:- 2>/dev/null |
    python3 -c '
import collections, re, sys
row_h = int(sys.argv[1])
pixels = collections.defaultdict(set)
for line in sys.stdin:
    m = re.match(r"(\d+),(\d+):.*?(#[0-9A-Fa-f]{6})", line)
    if m:
        pixels[int(m.group(2)) // row_h].add(m.group(3))
# The background is in every row, filled or not; a row that shows something has more.
count = 0
while len(pixels.get(count, ())) > 1:
    count += 1
print(count)
' "$ROW_H"
}
rows_shown_are() { [[ "$(rows_shown)" == "$1" ]]; }

# visible_rows: how many whole rows the list shows (after locate_rows).
visible_rows() { echo $(((LIST_H - ROW_TOP) / ROW_H)); }

# locate_button COLOUR [NTH]: sets BUTTON_X BUTTON_Y to the middle of the one button of the main
# window whose background has that colour ("#d8f0ff"), or of the NTH of those (0 the leftmost,
# by rows top to bottom) when several share it. Widgets are real X windows: among the windows of
# the main window without children of their own, the one whose pixel 6 px in from its left edge,
# half-way down, has the colour. Call it while the pointer is not over a button (a button under
# the pointer shows its active colour).
locate_button() {
  local shot="$WORK/locate.ppm" found="" previous="" deadline=$((SECONDS + 20))
  # The button counts as found once two looks in a row find it at the same place: a window just
  # shown may still be taking its final layout.
  while ((SECONDS <= deadline)) && [[ -z "$found" || "$found" != "$previous" ]]; do
    previous="$found"
    xwininfo -tree -id "$APP_WINDOW" >"$WORK/locate.tree"
    import -window root -depth 8 "ppm:$shot" || fail "cannot take a screenshot"
    found="$(python3 - "$1" "$WORK/locate.tree" "$shot" "${2:-}" <<'PYEOF'
import re, sys
colour, tree, shot, nth = sys.argv[1].lower(), sys.argv[2], sys.argv[3], sys.argv[4]
data = open(shot, "rb").read()
m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
width, pixels = int(m.group(1)), data[m.end():]
lines = open(tree).read().splitlines()
hits = []
for i, line in enumerate(lines):
    m = re.match(r"\s+(0x[0-9a-f]+) .*\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)$", line)
    if not m or (i + 1 < len(lines) and re.match(r"\s+\d+ child", lines[i + 1])):
        continue
    w, h, x, y = map(int, m.group(2, 3, 4, 5))
    at = ((y + h // 2) * width + x + 6) * 3
    if "#%02x%02x%02x" % tuple(pixels[at:at + 3]) == colour:
        hits.append((x + w // 2, y + h // 2))
if nth:
    hits = sorted(hits, key=lambda hit: (hit[1], hit[0]))[int(nth):int(nth) + 1]
if len(hits) != 1:
    sys.exit(1)
print(*hits[0])
PYEOF
)" || sleep 0.2
  done
  [[ -n "$found" && "$found" == "$previous" ]] ||
    fail "no single button of colour $1 at a settled place (last seen: ${found:-none})"
  read -r BUTTON_X BUTTON_Y <<<"$found"
}

# type_into_dialog TEXT: gives the keyboard focus to DIALOG and types TEXT (UTF-8) into it.
type_into_dialog() {
  focus_window "$DIALOG"
  xdotool type --delay 40 -- "$1"
}

# file_uris PATH...: the paths as a text/uri-list, the way file managers write it (file://
# addresses, percent-encoded UTF-8, CR LF after each).
file_uris() {
  python3 -c '
import sys, urllib.parse
print("".join("file://" + urllib.parse.quote(p) + "\r\n" for p in sys.argv[1:]), end="")
' "$@"
}

# drag_to_list [X Y [TO_Y]]: presses at X Y (default 1100 160, inside the drag source windows of
# the tests) and moves in steps onto the list (its middle, or the screen height TO_Y), then
# releases. A test that looks at the screen during the drag names a command in WHILE_DRAGGING: it
# runs once the pointer has rested on the list, the button still held.
drag_to_list() {
  local from_x=${1:-1100} from_y=${2:-160} step
  local to_x=$((LIST_X + LIST_W / 2)) to_y=${3:-$((LIST_Y + LIST_H / 2))}
  xdotool mousemove "$from_x" "$from_y"
  sleep 0.3
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10 11 12; do
    sleep 0.15
    xdotool mousemove $((from_x - (from_x - to_x) * step / 12)) $((from_y + (to_y - from_y) * step / 12))
  done
  sleep 0.4
  xdotool mousemove $((to_x + 2)) $((to_y + 2))
  sleep 0.4
  [[ -z "${WHILE_DRAGGING:-}" ]] || $WHILE_DRAGGING
  xdotool mouseup 1
}

# start_drag_source URI_LIST: a second program, a yellow window titled "drag source" at 1000,100
# (where drag_to_list starts), that offers URI_LIST as text/uri-list through tkdnd; sets
# SOURCE_PID once the window is there. Its script and log go to WORK.
start_drag_source() {
  cat >"$WORK/source.tcl" <<'TCL'
package require tkdnd
wm title . "drag source"
wm geometry . 200x120+1000+100
label .src -text "drag me" -background yellow
pack .src -fill both -expand 1
tkdnd::drag_source register .src DND_Files
# Read from a variable: tkdnd replaces %-sequences in the binding script itself.
set ::uris [lindex $argv 0]
bind .src <<DragInitCmd>> {list copy text/uri-list $::uris}
TCL
  wish8.6 "$WORK/source.tcl" "$1" >"$WORK/source.log" 2>&1 &
  SOURCE_PID=$!
  wait_until 20 window_titled_exists "drag source" || fail "the drag source did not appear"
  sleep 0.5
}

# default_applications BROWSER VIEWER: the desktop's default applications for the program started
# after it, from a private XDG tree beside the system's MIME database: the command BROWSER opens
# https addresses and VIEWER text files, each given the address or file as its last word.
default_applications() {
  local xdg="$WORK/xdg"
  mkdir -p "$xdg/data/applications" "$xdg/config"
  printf '[Desktop Entry]\nType=Application\nName=Browser\nExec=%s %%u\nMimeType=x-scheme-handler/https;\n' \
    "$1" >"$xdg/data/applications/test-browser.desktop"
  printf '[Desktop Entry]\nType=Application\nName=Viewer\nExec=%s %%f\nMimeType=text/plain;\n' \
    "$2" >"$xdg/data/applications/test-viewer.desktop"
  printf '[Default Applications]\nx-scheme-handler/https=test-browser.desktop\ntext/plain=test-viewer.desktop\n' \
    >"$xdg/config/mimeapps.list"
  export XDG_DATA_HOME="$xdg/data" XDG_DATA_DIRS="$xdg/data:/usr/share"
  export XDG_CONFIG_HOME="$xdg/config" XDG_CONFIG_DIRS="$xdg/config"
}

# close_window ID: asks the window to close as a window manager's close button does (a
# WM_DELETE_WINDOW message of the WM_PROTOCOLS kind); does not wait for it to go.
close_window() {
  python3 - "$(($1))" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]
class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = XEvent()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.c_void_p]
if not x.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XSync(display, 0)
PY
}

# menu_entry ROW DOWNS: opens the pop-up menu on row ROW with a real right-click and picks the
# entry DOWNS presses of the Down key from the top (the menu's keyboard traversal skips the
# separator), with Return.
menu_entry() {
  local before
  before="$(viewable_top_windows)"
  xdotool mousemove "$(row_x)" "$(row_y "$1")" click 3
  # The keys go to the menu once it is posted: a top-level window that was not on the screen.
  wait_until 20 new_viewable_top_window "$before" || fail "no pop-up menu on row $1"
  local i
  for ((i = 0; i < $2; i++)); do xdotool key Down; done
  xdotool key Return
}

# The ids of the top-level windows on the screen, one a line.
viewable_top_windows() {
  local id
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "$id"; fi
  done
}
# new_viewable_top_window IDS: a top-level window is on the screen that is not among IDS.
new_viewable_top_window() {
  local id
  for id in $(viewable_top_windows); do
    grep -qx "$id" <<<"$1" || return 0
  done
  return 1
}

# clipboard_is TEXT: the X clipboard holds exactly TEXT (as UTF-8 text).
clipboard_is() { [[ "$(timeout 5 xclip -o -selection clipboard -target UTF8_STRING 2>/dev/null)" == "$1" ]]; }

# start_tk_reader: lets tk_read SCRIPT answer the result of a fixed script in the program's
# interpreter (Tk's send over X), through one wish that stays running, so that a read takes
# milliseconds (and never outlasts a pause the test waits within).
start_tk_reader() {
  coproc READER { exec wish8.6; }
  READER_PID_KEPT=$READER_PID
  trap 'stop_reader; cleanup' EXIT
  echo 'wm withdraw .; puts [lsearch -inline -glob [winfo interps] tessarin*]; flush stdout' >&"${READER[1]}"
  read -r -t 20 TK_APP <&"${READER[0]}" || fail "no answer from wish"
  [[ -n "$TK_APP" ]] || fail "the program's interpreter is not registered for send"
}
# Keeps the exit status for the cleanup after it.
stop_reader() {
  local rc=$?
  kill "$READER_PID_KEPT" 2>/dev/null || true
  return $rc
}
tk_read() {
  printf 'puts [string map {"\n" " "} [send {%s} {%s}]]; flush stdout\n' "$TK_APP" "$1" >&"${READER[1]}"
  local answer
  read -r -t 20 answer <&"${READER[0]}" || fail "no answer from the program to: $1"
  printf '%s' "$answer"
}

# caught_up: returns once the program has handled every event that reached it before now: the
# answer to Tk's send comes through the program's event queue behind them, and its idle work is
# done first. A check that something did not happen (no dialog, no change) follows it instead of
# a pause. Needs start_tk_reader.
caught_up() { tk_read 'update idletasks' >/dev/null; }

# list_selected_with_keyboard ROW: the list has Tk's keyboard focus and only ROW selected.
list_selected_with_keyboard() {
  [[ "$(tk_read 'list [focus] [.list_frame.list_inner.list selection]')" == \
    ".list_frame.list_inner.list $1" ]]
}

# expect_shown WHAT KIND TITLE TEXT: the last dialog the program opened, from the transcript that
# TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt" makes it write.
expect_shown() {
  local shown
  shown="$(tail -n 1 "$WORK/dialogs.txt")"
  [[ "$shown" == "$2"$'\t'"$3"$'\t'"$4" ]] || fail "the $1 was: $shown"
}

# items_are_json JSON: the item file holds exactly these items (a JSON list of [name, type, path]).
items_are_json() {
  python3 - "$WORK/shortcuts.json" "$1" <<'PY'
import json, sys
got = [[i["name"], i["type"], i["path"]] for i in json.load(open(sys.argv[1], encoding="utf-8"))]
sys.exit(0 if got == json.loads(sys.argv[2]) else 1)
PY
}
