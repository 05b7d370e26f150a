# Edit mode: a real drag with the left button moves an item row by row, rewrites the item file
# in its own layout, and opens nothing.
source "$(dirname "$0")/lib.sh"

write_items A B C D E
write_settings false
start_app
names_are "A B C D E" || fail "unexpected items at start: $(item_names | tr '\n' ' ')"

# Press on row 1 (B), move down in small steps to row 3, release there.
x="$(row_x)"
from="$(row_y 1)"
to="$(row_y 3)"
xdotool mousemove "$x" "$from" mousedown 1
for ((y = from + 2; y <= to; y += 2)); do
  xdotool mousemove "$x" "$y"
  sleep 0.03
done
xdotool mouseup 1

wait_until 10 names_are "A C D B E" || fail "items after the drag: $(item_names | tr '\n' ' ')"
check_file_layout
expect_runs "A=0 B=0 C=0 D=0 E=0"
names_are "A C D B E" || fail "items changed after the drag: $(item_names | tr '\n' ' ')"

# The moved item can be dragged back up to where it was.
from="$(row_y 3)"
to="$(row_y 1)"
xdotool mousemove "$x" "$from" mousedown 1
for ((y = from - 2; y >= to; y -= 2)); do
  xdotool mousemove "$x" "$y"
  sleep 0.03
done
xdotool mouseup 1
wait_until 10 names_are "A B C D E" || fail "items after dragging back: $(item_names | tr '\n' ' ')"
expect_runs "A=0 B=0 C=0 D=0 E=0"
check_file_layout
