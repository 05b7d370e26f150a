# Edit mode with a real pointer: a plain click opens nothing; a Ctrl+click and a double-click
# each open the row's item exactly once.
source "$(dirname "$0")/lib.sh"

write_items A B C
write_settings false
start_app

click_row 1
expect_runs "A=0 B=0 C=0"

ctrl_click_row 0
expect_runs "A=1 B=0 C=0"

double_click_row 2
expect_runs "A=1 B=0 C=1"

# A click right after a Ctrl+click on the same row still opens nothing.
let_double_click_expire
ctrl_click_row 1
let_double_click_expire
click_row 1
expect_runs "A=1 B=1 C=1"

app_running || fail "the program exited"
