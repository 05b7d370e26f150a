# The window on screens of their own (each test display is an Xvfb started here): on a desktop of
# two monitors side by side (RandR monitors on one 2732 x 768 screen) the window opens wholly on
# the monitor with the pointer, right or left; on a 1366 x 768 screen at 200 % (192 DPI) it fits
# the screen with the list showing at least three whole rows and no line of a panel cut.
source "$(dirname "$0")/lib.sh"
# shellcheck source=../../scripts/xvfb-env
source "$(dirname "$0")/../../scripts/xvfb-env"
trap 'rc=$?; set +e; (exit $rc); cleanup; xvfb_stop' EXIT

write_items 甲 乙 丙 丁 戊 己 庚 辛 壬 癸
write_settings false

# inside X Y WIDTH HEIGHT: the main window lies wholly inside that rectangle.
inside() {
  local x y w h
  read -r x y w h < <(window_box "$APP_WINDOW")
  ((x >= $1 && y >= $2 && x + w <= $1 + $3 && y + h <= $2 + $4))
}

# Two monitors of 1366 x 768 side by side (the server keeps them: xvfb_start's servers never
# reset when their last client leaves).
xvfb_start 2732x768x24 -dpi 96
xrandr --setmonitor left 1366/361x768/203+0+0 none >/dev/null
xrandr --setmonitor right 1366/361x768/203+1366+0 screen >/dev/null
[[ "$(xrandr --listmonitors | head -n 1)" == "Monitors: 2" ]] ||
  fail "the display did not take two monitors: $(xrandr --listmonitors)"

# Right first: a window at the system's own place (the top left corner) is on the left monitor.
for side in right left; do
  if [[ $side == right ]]; then monitor_x=1366; else monitor_x=0; fi
  xdotool mousemove $((monitor_x + 683)) 600
  start_app
  inside "$monitor_x" 0 1366 768 ||
    fail "with the pointer on the $side monitor the window is at $(window_box "$APP_WINDOW") (x y width height)"
  echo "ok: with the pointer on the $side monitor the window is on it: $(window_box "$APP_WINDOW")"
  stop_app
done
xvfb_stop

# 1366 x 768 at 200 %.
xvfb_start 1366x768x24 -dpi 192
launch_app
inside 0 0 1366 768 || fail "the window at 200 % is not inside the screen: $(window_box "$APP_WINDOW")"

# Every widget is an X window, made when it is first shown (none is hidden at the start): each
# one is shown and lies wholly inside its parent. A panel too low for its lines leaves them
# hanging out of it; a part that gets no room at all is hidden by Tk.
cut_windows() {
  python3 - "$APP_WINDOW" <<'PY'
import re, subprocess, sys
tree = subprocess.run(["xwininfo", "-tree", "-id", sys.argv[1]], capture_output=True, text=True,
                      check=True).stdout.splitlines()
# Each window's line: its id, size, place in its parent, place on the screen; one level of the
# tree is three more blanks of indent.
stack, cut = [], []
for line in tree:
    m = re.match(r"(\s+)(0x[0-9a-f]+) .*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)$", line)
    if not m:
        continue
    indent = len(m.group(1))
    window = (m.group(2), *map(int, m.group(3, 4, 5, 6)))
    while stack and stack[-1][0] >= indent:
        stack.pop()
    parent = stack[-1][1] if stack else None
    stack.append((indent, window))
    if parent is None:
        continue
    _, w, h, x, y = window
    where = f"{window[0]} {w}x{h}+{x}+{y} in {parent[0]} {parent[1]}x{parent[2]}"
    state = subprocess.run(["xwininfo", "-id", window[0]], capture_output=True, text=True).stdout
    if "IsViewable" not in state:
        cut.append(where + " (hidden)")
    elif x < 0 or y < 0 or x + w > parent[1] or y + h > parent[2]:
        cut.append(where)
print("\n".join(cut))
PY
}
none_cut() { [[ -z "$(cut_windows)" ]]; }
wait_until 10 none_cut || fail "windows hidden or past their parent's edge at 200 %: $(cut_windows)"
# The list: three whole rows at least, each showing its item.
locate_rows
whole_rows=$(visible_rows)
((whole_rows >= 3)) || fail "the list shows $whole_rows whole rows at 200 % ($LIST_H px, rows $ROW_H px)"
shown=$(rows_shown)
((shown >= 3)) || fail "the list shows $shown items at 200 %"
echo "ok: at 200 % on 1366 x 768 the window ($(window_box "$APP_WINDOW")) shows $whole_rows whole rows and no cut line"

app_running || fail "the program exited"
[[ ! -s "$WORK/app.err" ]] || fail "the program reported errors"
