# Names and paths made of Tcl syntax ([exec ...], $env(...), braces, quotes, backslashes, %)
# stay plain text: nothing runs at start or on a click, the item file keeps them verbatim, and a
# click on such an item (its target is missing) asks the not-found question rather than failing
# in Tcl. Answering yes each time removes exactly the clicked item, found by its verbatim path.
source "$(dirname "$0")/lib.sh"

special_items=(
  file '[exec touch x]' '[exec touch x]'
  file '$env(HOME) $::tcl_version' '$env(HOME)/gone'
  file '{braces} } {' "$WORK/no {such}/ }{ gone"
  file 'say "hi" \ C:\Temp\' 'C:\Temp\"q"\x.bat'
  file '100% %y %W [pwd]; exit' "$WORK/%s%d;exit"
)
write_list "$WORK/expected.json" "${special_items[@]}"
write_list "$WORK/shortcuts.json" "${special_items[@]}"

# items_are_expected_from K: the item file holds the expected items from the K-th on, verbatim.
items_are_expected_from() {
  python3 - "$WORK" "$1" <<'EOF'
import json, sys
work, k = sys.argv[1], int(sys.argv[2])
want = [(i["name"], i["path"]) for i in json.load(open(work + "/expected.json", encoding="utf-8"))][k:]
got = [(i["name"], i["path"]) for i in json.load(open(work + "/shortcuts.json", encoding="utf-8"))]
sys.exit(0 if got == want else 1)
EOF
}

write_settings true
start_app
items_are_expected_from 0 || fail "the item file written at start differs: $(cat "$WORK/shortcuts.json")"
check_file_layout

count="$(python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))))' "$WORK/expected.json")"
for ((k = 0; k < count; k++)); do
  let_double_click_expire
  click_row 0
  wait_for_dialog "项目不存在"
  answer_dialog Return
  wait_until 10 items_are_expected_from $((k + 1)) ||
    fail "after removing item $k the item file is: $(cat "$WORK/shortcuts.json")"
done

app_running || fail "the program exited"
[[ ! -e "$WORK/x" ]] || fail "a name or path was run as a Tcl command"
[[ ! -s "$WORK/app.err" ]] || fail "the program reported errors"
