# Finding an item by typing on the real keyboard: wyy selects 网易云音乐 (not 网页, which only
# wy finds) without opening it in single-click mode, Enter opens it, and Enter after a find that
# matches nothing opens nothing; the status text shows the find, says when nothing matches, and
# shows the mode again after Enter and after a pause.
# Keys held with Ctrl are no find. The status text and the selection are read through Tk's send.
source "$(dirname "$0")/lib.sh"

write_items 记事本 网页 网易云音乐 微信
write_settings true
start_app

start_tk_reader
status_text() { tk_read 'set ::tessarin::status_var'; }
status_is() { [[ "$(status_text)" == "$1" ]]; }
selected_row() { tk_read '.list_frame.list_inner.list selection'; }
mode_text="$(status_text)"
[[ "$mode_text" == 当前模式：* ]] || fail "unexpected status text at start: $mode_text"

# The click that gives the list the focus opens row 0 in this mode.
click_row 0
expect_runs "记事本=1 网页=0 网易云音乐=0 微信=0"

# Held with Ctrl, a letter starts no find.
xdotool key ctrl+w
caught_up
status_is "$mode_text" || fail "Ctrl+W started a find: $(status_text)"

xdotool type --delay 120 wyy
wait_until 5 status_is "查找：wyy" || fail "status after wyy: $(status_text)"
[[ "$(selected_row)" == 2 ]] || fail "wyy selected row $(selected_row)"
xdotool type --delay 120 z
wait_until 5 status_is "查找：wyyz（无匹配）" || fail "status after wyyz: $(status_text)"
[[ "$(selected_row)" == 2 ]] || fail "the selection moved without a match: $(selected_row)"
xdotool key BackSpace
wait_until 5 status_is "查找：wyy" || fail "status after BackSpace: $(status_text)"
expect_runs "记事本=1 网页=0 网易云音乐=0 微信=0"  # found, not opened
xdotool key Return
expect_runs "记事本=1 网页=0 网易云音乐=1 微信=0"
status_is "$mode_text" || fail "status after Enter: $(status_text)"

# Enter while nothing matches ends the find and opens nothing: x selects 微信 by its second
# character, xyzzy then matches nothing and the selection stays on 微信. The next Enter, with
# the find over, opens 微信 once; had the first one opened it too, it would have run twice.
xdotool type --delay 120 xyzzy
wait_until 5 status_is "查找：xyzzy（无匹配）" || fail "status after xyzzy: $(status_text)"
[[ "$(selected_row)" == 3 ]] || fail "xyzzy left row $(selected_row) selected"
xdotool key Return
wait_until 5 status_is "$mode_text" || fail "Enter did not end the find: $(status_text)"
xdotool key Return
expect_runs "记事本=1 网页=0 网易云音乐=1 微信=1"

# After a pause of about 1.5 s the find ends by itself; typing then starts afresh.
xdotool type --delay 120 wx
wait_until 5 status_is "查找：wx" || fail "status after wx: $(status_text)"
[[ "$(selected_row)" == 3 ]] || fail "wx selected row $(selected_row)"
wait_until 4 status_is "$mode_text" || fail "the find did not end after a pause: $(status_text)"
xdotool type --delay 120 jsb
wait_until 5 status_is "查找：jsb" || fail "status after jsb: $(status_text)"
[[ "$(selected_row)" == 0 ]] || fail "jsb selected row $(selected_row)"
xdotool key Escape
wait_until 5 status_is "$mode_text" || fail "status after Escape: $(status_text)"
expect_runs "记事本=1 网页=0 网易云音乐=1 微信=1"

app_running || fail "the program exited"
