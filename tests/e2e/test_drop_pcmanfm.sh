# A real file manager (PCManFM) as the drag source: all files of a folder are selected with
# Ctrl+A and dragged onto the list. The Windows program, the internet shortcut, the desktop entry
# and the executable shell script are added with their real paths; the text file is not.
source "$(dirname "$0")/lib.sh"

files="$WORK/pcmanfm-files"
mkdir -p "$files" "$WORK/home"
touch "$files/程序 一.exe"
printf '[InternetShortcut]\r\nURL=https://example.com/\r\n' >"$files/站点.url"
printf '[Desktop Entry]\nType=Application\nName=Tool\nName[zh_CN]=工具\nExec=true\n' \
  >"$files/tool.desktop"
printf 'exit 0\n' >"$files/run.sh"
chmod +x "$files/run.sh"
printf 'notes\n' >"$files/notes.txt"
write_items first
write_settings true
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"
export LANGUAGE=zh_CN
start_app

# The file manager with a home and settings of its own, moved beside the program's window.
HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
  pcmanfm --no-desktop "$files" >"$WORK/source.log" 2>&1 &
SOURCE_PID=$!
wait_until 30 window_titled_exists "pcmanfm-files" || fail "PCManFM did not open the folder"
manager="$(windows_titled "pcmanfm-files" | head -n 1)"
xdotool windowmove "$manager" 700 100
sleep 2

# Selects every file, then drags the first icon (the selection goes with it).
xdotool mousemove 1200 450 click 1
focus_window "$manager"
xdotool key ctrl+a
sleep 0.5
drag_to_list $((700 + 206)) $((100 + 96))  # the first icon of the folder view

wait_for_dialog "拖入完成"
summary="$(tail -n 1 "$WORK/dialogs.txt")"
[[ "$summary" == $'info\t拖入完成\t已添加 4 个项目，忽略不支持/不存在 1 个' ]] || fail "summary: $summary"
python3 - "$WORK/shortcuts.json" "$files" <<'PY' || fail "the item file: $(cat "$WORK/shortcuts.json")"
import json, sys
items = sorted((i["name"], i["type"], i["path"]) for i in json.load(open(sys.argv[1], encoding="utf-8"))[1:])
d = sys.argv[2]
want = sorted([("程序 一", "file", d + "/程序 一.exe"), ("站点", "url_file", d + "/站点.url"),
               ("工具", "file", d + "/tool.desktop"), ("run", "file", d + "/run.sh")])
sys.exit(0 if items == want else f"items: {items}")
PY
answer_dialog Return
app_running || fail "the program exited"
[[ -e "$files/notes.txt" && -e "$files/程序 一.exe" ]] || fail "the file manager moved or deleted files"
