# A real drag and drop from another program: a small tkdnd drag source offers text/uri-list
# data the way a file manager does (file:// addresses, percent-encoded UTF-8), and the files
# land on the list of the real program. A Chinese-named program in a folder whose name has a
# blank and Chinese characters arrives whole; the folder, the text file and the duplicate are
# counted in the one summary, and the list is tinted while the files are over it. A second drop while a question waits is held until it is answered. With tkdnd broken, the program starts, takes no drop, and the
# "添加网址" button still adds an item.
source "$(dirname "$0")/lib.sh"

drop="$WORK/drop"
mkdir -p "$drop/带 空格" "$drop/folder {x}"
touch "$drop/带 空格/程序 中文.exe" "$drop/news.url" "$drop/notes.txt" "$drop/already.lnk" \
  "$drop/it's \"quoted\" {b}.bat"
write_items "already=$drop/already.lnk"
write_settings true
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"

uri_list="$(file_uris "$drop/带 空格/程序 中文.exe" "$drop/news.url" "$drop/folder {x}" "$drop/notes.txt" \
  "$drop/already.lnk" "$drop/it's \"quoted\" {b}.bat")"
start_source() { start_drag_source "$uri_list"; }

items_as_expected() {
  python3 - "$WORK/shortcuts.json" "$drop" <<'PY'
import json, sys
items = [(i["name"], i["type"], i["path"]) for i in json.load(open(sys.argv[1], encoding="utf-8"))]
d = sys.argv[2]
want = [("already", "file", d + "/already.lnk"),
        ("程序 中文", "file", d + "/带 空格/程序 中文.exe"),
        ("news", "url_file", d + "/news.url"),
        ("it's \"quoted\" {b}", "file", d + "/it's \"quoted\" {b}.bat")]
sys.exit(0 if items == want else f"items: {items}")
PY
}

# The list's colour below its rows, on the screen.
list_colour() {
  import -window root -depth 8 -crop "1x1+$((LIST_X + LIST_W - 30))+$((LIST_Y + LIST_H - 8))" \
    txt:- 2>/dev/null | awk 'NR == 2 {print tolower($3)}'
}
record_list_colour() { DRAGGED_OVER="$(list_colour)"; }

start_app
start_source
locate_rows
idle_colour="$(list_colour)"
# While the files are dragged over it, the list is tinted; it is its own colour again after.
WHILE_DRAGGING=record_list_colour drag_to_list
[[ "$DRAGGED_OVER" == "#dcecff" && "$idle_colour" != "#dcecff" ]] ||
  fail "the list during the drag: $DRAGGED_OVER (before it: $idle_colour)"
wait_for_dialog "拖入完成"
[[ "$(list_colour)" == "$idle_colour" ]] || fail "the list after the drop: $(list_colour)"
summary="$(tail -n 1 "$WORK/dialogs.txt")"
[[ "$summary" == $'info\t拖入完成\t已添加 3 个项目，跳过重复 1 个，忽略不支持/不存在 2 个' ]] ||
  fail "summary: $summary"
items_as_expected || fail "the item file after the drop: $(cat "$WORK/shortcuts.json")"
check_file_layout
answer_dialog Return

# A drop that arrives while the question about a missing target waits is held: the question
# stays and gets the user's own answer, and the drop's summary comes after it.
rm "$drop/news.url"
let_double_click_expire
click_row 2
wait_for_dialog "项目不存在"
question="$DIALOG"
# Onto the first row: the question sits over the middle of the window.
drag_to_list 1100 160 "$(row_y 0)"
sleep 1
xwininfo -id "$question" 2>/dev/null | grep -q 'Map State: IsViewable' ||
  fail "the question went away during the drop"
[[ "$(tail -n 1 "$WORK/dialogs.txt")" == $'yes_no\t项目不存在'* ]] ||
  fail "a dialog opened over the question: $(tail -n 1 "$WORK/dialogs.txt")"
answer_dialog Return
news_removed() { [[ "$(item_names | tr '\n' ' ')" == "already 程序 中文 it's \"quoted\" {b} " ]]; }
wait_until 10 news_removed || fail "items after the answer yes: $(item_names | tr '\n' ' ')"
wait_for_dialog "拖入完成"
summary="$(tail -n 1 "$WORK/dialogs.txt")"
[[ "$summary" == $'info\t拖入完成\t跳过重复 3 个，忽略不支持/不存在 3 个' ]] ||
  fail "summary of the held drop: $summary"
answer_dialog Return
stop_app
stop_source

# tkdnd present but not loadable: the program starts all the same and a drop does nothing.
mkdir -p "$WORK/broken/tkdnd"
echo 'package ifneeded tkdnd 99.0 {error "this tkdnd is broken"}' >"$WORK/broken/tkdnd/pkgIndex.tcl"
cp "$WORK/shortcuts.json" "$WORK/before_broken.json"
: >"$WORK/dialogs.txt"
APP_WINDOW=""
TCLLIBPATH="$WORK/broken" start_app
start_source
drag_to_list
sleep 2
cmp -s "$WORK/shortcuts.json" "$WORK/before_broken.json" || fail "the item file changed"
[[ ! -s "$WORK/dialogs.txt" ]] || fail "a dialog was shown: $(cat "$WORK/dialogs.txt")"
app_running || fail "the program exited"

stop_source
locate_button "#d8f0ff"
xdotool mousemove "$BUTTON_X" "$BUTTON_Y" click 1
wait_for_dialog "添加网址"
type_into_dialog "example.org"
answer_dialog Return
wait_for_dialog "项目名称"
answer_dialog Return
last_item_is_web_address() {
  python3 -c '
import json, sys
items = json.load(open(sys.argv[1], encoding="utf-8"))
sys.exit(items[-1] != {"name": "example.org", "type": "url", "path": "https://example.org"})
' "$WORK/shortcuts.json"
}
wait_until 10 last_item_is_web_address || fail "the button added nothing: $(cat "$WORK/shortcuts.json")"
