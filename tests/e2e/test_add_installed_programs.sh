# "添加已安装的程序…" with real keys: from private application folders (a Chinese name, a hidden
# entry, one for another desktop, one already in the list), the dialog lists what a menu shows;
# typed pinyin initials narrow it with a Chinese input method's letters (no input method here),
# Ctrl+Space chooses the row at the cursor, and Enter adds the chosen ones with one summary.
source "$(dirname "$0")/lib.sh"

apps="$WORK/system/applications"
mkdir -p "$apps" "$WORK/home/applications"
entry() {  # FILE NAME [KEY=VALUE...]: a desktop entry with Chinese NAME
  local file="$1" name="$2"
  shift 2
  printf '[Desktop Entry]\nType=Application\nExec=true\nName=%s\nName[zh_CN]=%s\n' "x$name" "$name" >"$apps/$file"
  local line
  for line in "$@"; do printf '%s\n' "$line" >>"$apps/$file"; done
}
entry wechat.desktop 微信
entry music.desktop 网易云音乐
entry terminal.desktop 终端
entry hidden.desktop 隐藏 NoDisplay=true
entry kde.desktop 别处 OnlyShowIn=KDE\;
export XDG_DATA_HOME="$WORK/home" XDG_DATA_DIRS="$WORK/system" XDG_CURRENT_DESKTOP=XFCE
export LANGUAGE=zh_CN
write_items "我的终端=$apps/terminal.desktop"
write_settings false
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"
start_app
start_tk_reader
locate_button "#c9f2c9"

let_double_click_expire
xdotool mousemove "$BUTTON_X" "$BUTTON_Y" click 1
wait_for_dialog "添加已安装的程序"
expect_shown "programs dialog" programs "添加已安装的程序" ""
rows() { tk_read '.tessarin_programs.rows.list get 0 end'; }
[[ "$(rows)" == "网易云音乐 微信 {终端  （已在列表中）}" ]] || fail "the rows offered: $(rows)"

# Initials, one key at a time as a user types them; Ctrl+Space chooses, BackSpace takes back.
type_into_dialog "wyy"
wait_until 10 eval '[[ "$(rows)" == "网易云音乐" ]]' || fail "rows for wyy: $(rows)"
xdotool key ctrl+space BackSpace BackSpace BackSpace
type_into_dialog "wx"
wait_until 10 eval '[[ "$(rows)" == "微信" ]]' || fail "rows for wx: $(rows)"
xdotool key ctrl+space
chosen() { tk_read 'set ::tessarin::programs::chosen'; }
wait_until 10 eval '[[ "$(chosen)" == "已选择 2 个程序" ]]' || fail "chosen: $(chosen)"
answer_dialog Return
wait_for_dialog "添加完成"
expect_shown "summary" info "添加完成" "已添加 2 个项目"
answer_dialog Return
# In the dialog's order, which is by pinyin.
expected='[["我的终端", "file", "'"$apps"'/terminal.desktop"], ["网易云音乐", "file", "'"$apps"'/music.desktop"], ["微信", "file", "'"$apps"'/wechat.desktop"]]'
wait_until 10 items_are_json "$expected" || fail "item file: $(cat "$WORK/shortcuts.json")"

app_running || fail "the program exited"
[[ ! -s "$WORK/app.err" ]] || fail "the program reported errors: $(cat "$WORK/app.err")"
echo "ok: installed programs chosen by typing reached the list"
