# Sourced by the Windows tests that drive the program under Wine with real input, after
# tests/e2e/lib.sh (DIALOG, wait_until). Wine draws Tk's widgets inside one X window, so buttons
# are found by colour in a screenshot rather than as X windows. WORK_PARENT is the test's
# scratch folder (the screenshot is written there).

# A failure keeps what the screen showed: a screenshot (and the transcript of Tessarin's dialogs,
# when the test keeps one) in a folder of its own under TMPDIR, which the test's clean-up spares.
# Starts the program in $WORK as a double-click does (in its own folder), in the background, its
# output in $WORK/app.out and app.err; APP_PID is the process, Wine's, so it can be stopped.
start_app() {
  (cd "$WORK" && exec env LOCPATH="$wine_env_locale_path" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 \
    wine "$exe" >"$WORK/app.out" 2>"$WORK/app.err") &
  APP_PID=$!
}

fail() {
  local kept
  kept="$(mktemp -d "${TMPDIR:-/tmp}/tessarin-failure.XXXXXX")"
  import -window root "$kept/screen.png" 2>/dev/null || true
  if [[ -n "${DIALOG_TRANSCRIPT:-}" && -f "$DIALOG_TRANSCRIPT" ]]; then
    cp "$DIALOG_TRANSCRIPT" "$kept/dialogs.txt"
  fi
  echo "FAIL: $*" >&2
  echo "the screen at the failure: $kept/screen.png" >&2
  exit 1
}

# DIALOG_TRANSCRIPT: the Unix path of the file TESSARIN_DIALOG_TRANSCRIPT names, when the test
# has Tessarin keep one; DIALOGS_SEEN: how many of its lines the test has accounted for.
DIALOG_TRANSCRIPT="${DIALOG_TRANSCRIPT:-}"
DIALOGS_SEEN=0

# expect_dialogs [TITLE...]: since the last call Tessarin showed exactly dialogs of these titles,
# in this order (none without a title); fails at once with a screenshot otherwise. Tessarin
# writes each dialog to the transcript before it opens.
expect_dialogs() {
  [[ -n "$DIALOG_TRANSCRIPT" ]] || return 0
  local lines=() line title titles=()
  if [[ -f "$DIALOG_TRANSCRIPT" ]]; then
    mapfile -t lines < <(tail -n +$((DIALOGS_SEEN + 1)) "$DIALOG_TRANSCRIPT")
  fi
  for line in "${lines[@]}"; do
    IFS=$'\t' read -r _ title _ <<<"$line"
    titles+=("$title")
  done
  [[ "${titles[*]}" == "$*" ]] ||
    fail "Tessarin showed the dialogs [${lines[*]}], expected [${*}]"
  DIALOGS_SEEN=$((DIALOGS_SEEN + ${#lines[@]}))
}

# locate_colour_button COLOUR: sets BUTTON_X BUTTON_Y to the middle of the button of that colour
# ("#d8f0ff"); false while no such button is on the screen.
locate_colour_button() {
  local found
  import -window root -depth 8 "ppm:$WORK_PARENT/shot.ppm" || return 1
  found="$(python3 - "$WORK_PARENT/shot.ppm" "$1" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
width, height, px = int(m.group(1)), int(m.group(2)), data[m.end():]
c = bytes.fromhex(sys.argv[2].lstrip("#"))
xs, ys = [], []
for y in range(height):
    row = px[y * width * 3:(y + 1) * width * 3]
    for x in range(width):
        if row[x * 3:x * 3 + 3] == c:
            xs.append(x); ys.append(y)
if not xs or max(xs) - min(xs) > 300 or max(ys) - min(ys) > 80:
    sys.exit(1)
print((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)
PY
)" || return 1
  read -r BUTTON_X BUTTON_Y <<<"$found"
}

# keyboard_to_window: gives APP_WINDOW the keyboard with a click on its tip line above the list (a
# label, which takes no focus in Tk and starts nothing), and waits until it has it.
keyboard_to_window() {
  local x y w
  read -r x y w < <(xwininfo -id "$APP_WINDOW" | awk '/Absolute upper-left X/ {x=$NF}
    /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} END {print x, y, w}')
  xdotool mousemove $((x + w / 2)) $((y + 18)) click 1
  wait_until 10 has_keyboard "$APP_WINDOW" ||
    fail "the window $((APP_WINDOW)) did not take the keyboard: it is on $(keyboard_holder)"
}

# Wine gives the keyboard to a new window only once it is clicked (there is no window manager);
# the middle of the prompt is its entry. Waits until the prompt has the keyboard.
click_into_dialog() {
  local x y w h
  read -r x y w h < <(xwininfo -id "$DIALOG" | awk '/Absolute upper-left X/ {x=$NF}
    /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  wait_until 10 has_keyboard "$DIALOG" || fail "the prompt did not take the keyboard after a click: it is on $(keyboard_holder)"
}

# has_keyboard WINDOW: the X input focus is on WINDOW (an id as xwininfo prints it) or inside it.
# Where the focus follows the pointer (PointerRoot, 1) or rests on the root window, the X server
# gives the keys to the window under the pointer. The root is where the focus falls back when
# the window that had it goes (a batch file's console that ended), and a click on a window Wine
# still counts as active does not move it from there.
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

# prompt_shown TITLE: a window of that title is on the screen.
prompt_shown() {
  local id
  for id in $(windows_titled "$1"); do
    xwininfo -id "$id" | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

# add_web_address ADDRESS: adds ADDRESS through the real prompt of the button "添加网址" (typed,
# then its proposed name taken with Return). A prompt that does not come is a failure, and so is
# any other dialog of Tessarin's.
add_web_address() {
  # A click given to a window that Wine has not made active yet (just shown, or after another
  # program had the keyboard) may only activate it; with the keyboard in it, the click counts.
  keyboard_to_window
  xdotool mousemove 5 795
  wait_until 10 locate_colour_button "#d8f0ff" || fail "no button of the colour of 添加网址"
  xdotool mousemove "$BUTTON_X" "$BUTTON_Y" click 1
  if ! wait_until 20 prompt_shown "添加网址"; then
    expect_dialogs "添加网址"
    fail "no prompt after a click on 添加网址"
  fi
  wait_for_dialog "添加网址"
  type_into_dialog "$1"
  answer_dialog Return
  wait_for_dialog "项目名称"
  click_into_dialog
  answer_dialog Return
  expect_dialogs "添加网址" "项目名称"
}

# locate_list: the list on the screen (sets LIST_X LIST_Y LIST_W LIST_H ROW_TOP ROW_H through
# list_found). Wine draws Tk's widgets inside one X window, so the list is found in a
# screenshot as the largest white area of the main window with the band of the selected row 0
# (selected after start) on top of it; the band's height is the row height.
locate_list() {
  local geometry
  geometry="$(xwininfo -id "$APP_WINDOW" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')"
  import -window root -depth 8 "ppm:$WORK_PARENT/shot.ppm" || return 1
  python3 - "$WORK_PARENT/shot.ppm" $geometry <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
width, px = int(m.group(1)), data[m.end():]
wx, wy, ww, wh = map(int, sys.argv[2:6])
def at(x, y):
    i = (y * width + x) * 3
    return px[i:i + 3]
white = b"\xff\xff\xff"
def longest(cells):
    best, start, run = (0, 0), None, 0
    for n, cell in enumerate(cells + [False]):
        if cell:
            start = n if start is None else start
        elif start is not None:
            best = max(best, (n - start, start))
            start = None
    return best[1], best[0]
cx = wx + ww // 2
top, height = longest([at(cx, y) == white for y in range(wy, wy + wh)])
top += wy
left, w = longest([at(x, top + height // 2) == white for x in range(wx, wx + ww)])
left += wx
# Row 0 is selected: its band sits on the white area's top edge (the longest white run starts
# below it); the run of the band's colour up from there is one row.
band = at(cx, top - 1)
row_h = 0
while row_h < 80 and at(cx, top - 1 - row_h) == band:
    row_h += 1
if not 8 <= row_h < 60:
    sys.exit(1)
top -= row_h
height += row_h
row_top = 0
print(left, top, w, height, row_top, row_h)
PY
}
# list_found: the list is found, and where it was found the last time (Wine draws a new window
# bit by bit: a picture taken meanwhile shows the list's white area larger than it ends up).
LIST_FOUND_LAST=""
list_found() {
  read -r LIST_X LIST_Y LIST_W LIST_H ROW_TOP ROW_H < <(locate_list) && [[ -n "$ROW_H" ]] ||
    return 1
  local previous="$LIST_FOUND_LAST"
  LIST_FOUND_LAST="$LIST_X $LIST_Y $LIST_W $LIST_H $ROW_TOP $ROW_H"
  [[ "$LIST_FOUND_LAST" == "$previous" ]]
}
# await_list: waits until the window is drawn whole and its list found (sets LIST_X ... ROW_H).
await_list() {
  LIST_FOUND_LAST=""
  wait_until 20 list_found || fail "cannot find the list with its selected first row"
}
