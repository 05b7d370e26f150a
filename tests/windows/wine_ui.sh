# Sourced by the Windows tests that drive the program under Wine with real input, after
# tests/e2e/lib.sh (DIALOG, wait_until). Wine draws Tk's widgets inside one X window, so buttons
# are found by colour in a screenshot rather than as X windows. WORK_PARENT is the test's
# scratch folder (the screenshot is written there).

# Starts the program in $WORK as a double-click does (in its own folder), in the background, its
# output in $WORK/app.out and app.err; APP_PID is the process, Wine's, so it can be stopped.
# The layout report of an earlier start goes first.
start_app() {
  rm -f "$LAYOUT_REPORT"
  (cd "$WORK" && exec env "${wine_env_locale[@]}" wine "$exe" >"$WORK/app.out" 2>"$WORK/app.err") &
  APP_PID=$!
}

# DIALOG_TRANSCRIPT: the Unix path of the file TESSARIN_DIALOG_TRANSCRIPT names, when the test
# has Tessarin keep one; DIALOGS_SEEN: how many of its lines the test has accounted for.
DIALOG_TRANSCRIPT="${DIALOG_TRANSCRIPT:-}"
DIALOGS_SEEN=0

# Tessarin keeps the places of its widgets in LAYOUT_REPORT (TESSARIN_LAYOUT_REPORT, as Windows
# programs see the path) once its window is idle after a change of layout: where a test clicks a
# button or the tip line, it clicks where the program itself says the widget is, once the layout
# has settled. (Under Wine Tk's widgets are not X windows, and Tk's send is not there to ask.)
LAYOUT_REPORT="$WORK_PARENT/layout.txt"
export TESSARIN_LAYOUT_REPORT="Z:${LAYOUT_REPORT//\//\\}"
# layout_settled: the report is there, holds the main window, and is as it was at the last look
# (LAYOUT_SEEN), 0.3 s ago.
LAYOUT_SEEN=""
layout_settled() {
  local previous="$LAYOUT_SEEN"
  LAYOUT_SEEN="$(cat "$LAYOUT_REPORT" 2>/dev/null)" || return 1
  [[ "$LAYOUT_SEEN" == .$'\t'* && "$LAYOUT_SEEN" == "$previous" ]] || { sleep 0.3; return 1; }
}
# widget_place NAME: sets WIDGET_X WIDGET_Y WIDGET_W WIDGET_H (on the screen) to the place of the
# main window's widget whose Tk path ends in ".NAME", once the layout has settled.
widget_place() {
  LAYOUT_SEEN=""
  wait_until 30 layout_settled ||
    fail "the window's layout did not settle: $(cat "$LAYOUT_REPORT" 2>&1 | head -n 3)"
  local place
  place="$(awk -F '\t' -v name="$1" '$1 ~ ("\\." name "$") {print $3, $4, $5, $6; exit}' \
    <<<"$LAYOUT_SEEN")"
  [[ -n "$place" ]] || fail "the window shows no widget $1"
  read -r WIDGET_X WIDGET_Y WIDGET_W WIDGET_H <<<"$place"
}
# screen_colour_at X Y: the colour the screen shows there ("#d8f0ff").
screen_colour_at() {
  import -window root -depth 8 -crop "1x1+$1+$2" txt:- 2>/dev/null |
    awk 'NR == 2 {print tolower($3)}'
}
# widget_shows NAME COLOUR: the middle of the widget's left margin shows COLOUR on the screen:
# the window is drawn where the program says its widgets are.
widget_shows() {
  [[ "$(screen_colour_at $((WIDGET_X + 6)) $((WIDGET_Y + WIDGET_H / 2)))" == "$2" ]]
}
# click_button NAME COLOUR: clicks the middle of the button NAME (its last Tk path component),
# once the layout has settled and the screen shows the button's COLOUR there.
click_button() {
  widget_place "$1"
  # Away from the buttons, whose colour changes while the pointer is over one.
  xdotool mousemove 5 5
  wait_until 10 widget_shows "$1" "$2" ||
    fail "the screen does not show the button $1 where the window has it: $(screen_colour_at $((WIDGET_X + 6)) $((WIDGET_Y + WIDGET_H / 2))) at $WIDGET_X,$WIDGET_Y"
  xdotool mousemove $((WIDGET_X + WIDGET_W / 2)) $((WIDGET_Y + WIDGET_H / 2)) click 1
}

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

# keyboard_to_window: gives APP_WINDOW the keyboard with a click on its tip line above the list (a
# label, which takes no focus in Tk and starts nothing), and waits until it has it.
keyboard_to_window() {
  widget_place top_tip
  xdotool mousemove $((WIDGET_X + WIDGET_W / 2)) $((WIDGET_Y + WIDGET_H / 2)) click 1
  wait_until 10 has_keyboard "$APP_WINDOW" ||
    fail "the window $((APP_WINDOW)) did not take the keyboard: it is on $(keyboard_holder)"
}

# Wine gives the keyboard to a new window only once it is clicked (there is no window manager);
# the middle of the prompt is its entry. Waits until the prompt has the keyboard.
click_into_dialog() {
  settled_place "$DIALOG"
  xdotool mousemove $((PLACE_X + PLACE_W / 2)) $((PLACE_Y + PLACE_H / 2)) click 1
  wait_until 10 has_keyboard "$DIALOG" || fail "the prompt did not take the keyboard after a click: it is on $(keyboard_holder)"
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
  click_button add_url "#d8f0ff"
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
  geometry="$(window_box "$APP_WINDOW")"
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
# await_list: waits until the window's layout has settled, is drawn whole and its list found
# (sets LIST_X ... ROW_H) inside the place the program gives its list.
await_list() {
  widget_place list
  LIST_FOUND_LAST=""
  wait_until 20 list_found || fail "cannot find the list with its selected first row"
  ((LIST_X >= WIDGET_X && LIST_Y >= WIDGET_Y && LIST_X + LIST_W <= WIDGET_X + WIDGET_W &&
    LIST_Y + LIST_H <= WIDGET_Y + WIDGET_H)) ||
    fail "the list seen at $LIST_X,$LIST_Y ${LIST_W}x$LIST_H is not where the window has it: $WIDGET_X,$WIDGET_Y ${WIDGET_W}x$WIDGET_H"
}

app_ended() { ! app_running; }
no_main_window() { [[ -z "$(xdotool search --onlyvisible --name '^Tessarin ' 2>/dev/null)" ]]; }
# stop_app_hard: ends the program as taskkill /F does and waits until it and its window are gone.
stop_app_hard() {
  wine_env_in_locale wine taskkill /F /IM tessarin.exe >"$WORK_PARENT/taskkill.out" 2>&1 || true
  wait_until 20 app_ended || fail "the program was still running after taskkill /F"
  wait_until 20 no_main_window || fail "the killed program's window stayed"
}

# use_log_pixels DPI: sets LogPixels in the Wine prefix (the display's scale for the programs
# started after it) for the rest of the test; the value it had is put back when the test ends.
use_log_pixels() {
  local desktop_key='HKCU\Control Panel\Desktop'
  LOG_PIXELS_BEFORE="$( (wine reg query "$desktop_key" /v LogPixels 2>/dev/null || true) |
    awk '$1 == "LogPixels" {print $3}' | tr -d '\r')"
  trap 'rc=$?; set +e; restore_log_pixels; (exit $rc); unpacked_zip_cleanup' EXIT
  wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
    fail "cannot set LogPixels"
}
restore_log_pixels() {
  local desktop_key='HKCU\Control Panel\Desktop'
  if [[ -n "$LOG_PIXELS_BEFORE" ]]; then
    wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$((LOG_PIXELS_BEFORE))" /f \
      >/dev/null 2>&1
  else
    wine reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1
  fi
}
