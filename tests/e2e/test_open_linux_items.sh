# Items opened for real on Linux, with a recording browser and text viewer as the default
# applications: an internet shortcut opens the address inside it in the browser; a shell script
# without "#!" runs with /bin/sh in its own folder; a program reached through a link runs in the
# link's folder; a text document with an execute bit opens in the viewer and is never run; an
# internet shortcut without an address shows an error in Chinese that names the file; a desktop
# entry that is not executable, outside the menus' folders, is not run, and the error gives the
# name it calls itself and its command. The program links no GLib: GIO comes into the process with the first open, not at start.
source "$(dirname "$0")/lib.sh"

# The default applications: a recording browser and text viewer.
for app in browser viewer; do
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$WORK/marks/$app" >"$WORK/$app.sh"
  chmod +x "$WORK/$app.sh"
done
default_applications "$WORK/browser.sh" "$WORK/viewer.sh"
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"

items="$WORK/项目"
mkdir -p "$items/工具" "$WORK/links"
printf '[InternetShortcut]\r\nURL=https://example.com/路径\r\n' >"$items/站点.url"
printf 'pwd -P >> "%s"\n' "$WORK/marks/script" >"$items/工具/run.sh"
printf '#!/bin/sh\npwd -P >> "%s"\n' "$WORK/marks/linked" >"$items/工具/program"
ln -s "../项目/工具/program" "$WORK/links/program"
printf 'echo ran >> "%s"\n' "$WORK/marks/document-ran" >"$items/letter.txt"
printf '[InternetShortcut]\r\nIconIndex=0\r\n' >"$items/空.url"
printf '#!/bin/sh\necho ran >> "%s"\n' "$WORK/marks/entry-ran" >"$WORK/entry.sh"
chmod +x "$WORK/entry.sh"
printf '[Desktop Entry]\nType=Application\nName=报告\nExec=%s\n' "$WORK/entry.sh" \
  >"$items/报告.pdf.desktop"
chmod +x "$items/工具/run.sh" "$items/工具/program" "$items/letter.txt"
write_list "$WORK/shortcuts.json" \
  url_file 站点 "$items/站点.url" \
  file 脚本 "$items/工具/run.sh" \
  file 链接 "$WORK/links/program" \
  file 文档 "$items/letter.txt" \
  url_file 空 "$items/空.url" \
  file 报告 "$items/报告.pdf.desktop"
write_settings true
if ldd "$TESSARIN" | grep -E 'lib(glib|gobject|gio|gmodule)-2\.0'; then
  fail "the program links GLib"
fi
gio_loaded() { grep -q '/libgio-2\.0\.so' "/proc/$APP_PID/maps"; }
# GIO is loaded on first use: once the window is idle the rows' icons use it (a document's
# type, the default browser), so it is not asked for here before anything is opened.
start_app

locate_button "#add8e6"
xdotool mousemove "$BUTTON_X" "$BUTTON_Y" click 1
wait_for_dialog "错误"
error="$(tail -n 1 "$WORK/dialogs.txt")"
[[ "$error" == $'error\t错误\t打开失败：\\n'"$items/空.url"$'\\n\\n原因：网址快捷方式“空.url”中没有可用的网址（需要 [InternetShortcut] 节中的 URL= 行）' ]] ||
  fail "error: $error"
answer_dialog Return
wait_for_dialog "未运行"
refused="$(tail -n 1 "$WORK/dialogs.txt")"
[[ "$refused" == $'error\t未运行\t'*"$items/报告.pdf.desktop"*"“报告”"*"$WORK/entry.sh"* ]] ||
  fail "refusal: $refused"
answer_dialog Return

marks_are() {
  [[ "$(cat "$WORK/marks/browser" 2>/dev/null)" == "https://example.com/路径" &&
    "$(cat "$WORK/marks/script" 2>/dev/null)" == "$(realpath "$items/工具")" &&
    "$(cat "$WORK/marks/linked" 2>/dev/null)" == "$(realpath "$WORK/links")" &&
    "$(cat "$WORK/marks/viewer" 2>/dev/null)" == "$items/letter.txt" ]]
}
wait_until 10 marks_are || fail "what ran: $(head "$WORK"/marks/* 2>&1)"
gio_loaded || fail "the items were opened, yet GIO is not in the process"
sleep 1
[[ ! -e "$WORK/marks/document-ran" ]] || fail "the document was run as commands"
[[ ! -e "$WORK/marks/entry-ran" ]] || fail "the desktop entry ran"
marks_are || fail "something ran twice: $(head "$WORK"/marks/* 2>&1)"
app_running || fail "the program exited"
