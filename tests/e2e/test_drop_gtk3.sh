# A real GTK 3 drag source (its drag icon under the pointer, as in GTK 3 file managers) drops
# Linux programs onto the list: a desktop entry (named as it names itself in the user's
# language), an ELF program, a "#!" script, a shell script without "#!", an internet shortcut and
# a Windows program are added; a text document with an execute bit is not. Then a source that
# quits as soon as it has handed its data over: the program survives answering a window that is
# gone, shows the summary and keeps the item.
source "$(dirname "$0")/lib.sh"

drop="$WORK/拖 入"
mkdir -p "$drop"
printf '[Desktop Entry]\nType=Application\nName=Editor\nName[zh_CN]=编辑器\nExec=true\n' \
  >"$drop/editor.desktop"
cp /bin/true "$drop/tool"
printf '#!/bin/sh\nexit 0\n' >"$drop/with-shebang"
printf 'exit 0\n' >"$drop/plain.sh"
printf 'Dear reader,\n' >"$drop/letter.txt"
printf '[InternetShortcut]\r\nURL=https://example.com/\r\n' >"$drop/站点.url"
touch "$drop/程序.exe" "$drop/late.bat"
chmod +x "$drop/tool" "$drop/with-shebang" "$drop/plain.sh" "$drop/letter.txt"
write_items first
write_settings true
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"
export LANGUAGE=zh_CN

# start_source [--quit-after-data] PATH...: the GTK 3 drag source offering the paths.
start_source() {
  local options=()
  if [[ "$1" == --quit-after-data ]]; then options=("$1"); shift; fi
  local uris=() line
  while IFS= read -r line; do uris+=("${line%$'\r'}"); done < <(file_uris "$@")
  /usr/bin/python3 "$(dirname "$0")/gtk3_drag_source.py" "${options[@]}" "${uris[@]}" \
    >"$WORK/source.log" 2>&1 &
  SOURCE_PID=$!
  wait_until 20 window_titled_exists "gtk3 drag source" || {
    cat "$WORK/source.log" >&2
    fail "the GTK 3 drag source did not appear"
  }
  sleep 0.5
}

items_are() {  # the expected "name|type|path" lines, in order
  local got
  got="$(python3 -c '
import json, sys
for i in json.load(open(sys.argv[1], encoding="utf-8")):
    print(i["name"] + "|" + i["type"] + "|" + i["path"])
' "$WORK/shortcuts.json" | tail -n +2)"
  [[ "$got" == "$(printf '%s\n' "$@")" ]]
}

start_app
start_source "$drop/editor.desktop" "$drop/tool" "$drop/with-shebang" "$drop/plain.sh" \
  "$drop/letter.txt" "$drop/站点.url" "$drop/程序.exe"
drag_to_list
wait_for_dialog "拖入完成"
summary="$(tail -n 1 "$WORK/dialogs.txt")"
[[ "$summary" == $'info\t拖入完成\t已添加 6 个项目，忽略不支持/不存在 1 个' ]] || fail "summary: $summary"
items_are "编辑器|file|$drop/editor.desktop" "tool|file|$drop/tool" \
  "with-shebang|file|$drop/with-shebang" "plain|file|$drop/plain.sh" \
  "站点|url_file|$drop/站点.url" "程序|file|$drop/程序.exe" ||
  fail "the item file after the drop: $(cat "$WORK/shortcuts.json")"
answer_dialog Return
stop_source

# The source is gone before the drop is answered: the answer goes to a window that no longer
# exists, which must not end the program.
start_source --quit-after-data "$drop/late.bat"
drag_to_list
wait_for_dialog "拖入完成"
summary="$(tail -n 1 "$WORK/dialogs.txt")"
[[ "$summary" == $'info\t拖入完成\t已添加 1 个项目' ]] || fail "summary: $summary"
wait_until 10 bash -c "! kill -0 $SOURCE_PID 2>/dev/null" || fail "the drag source did not quit"
answer_dialog Return
sleep 1
app_running || fail "the program ended after the drop"
grep -q "late.bat" "$WORK/shortcuts.json" || fail "the item was not kept"
! grep -q "X Error" "$WORK/app.err" || fail "an X error was printed: $(cat "$WORK/app.err")"
