# Single-click mode with a real pointer: a click, a double-click and a Ctrl+click each open the
# row's item exactly once.
source "$(dirname "$0")/lib.sh"

write_items A B C
write_settings true
start_app

click_row 1
expect_runs "A=0 B=1 C=0"

double_click_row 2
expect_runs "A=0 B=1 C=1"

ctrl_click_row 0
expect_runs "A=1 B=1 C=1"

# The same row again, once Tk no longer counts it as part of a double-click.
let_double_click_expire
click_row 0
expect_runs "A=2 B=1 C=1"

app_running || fail "the program exited"
