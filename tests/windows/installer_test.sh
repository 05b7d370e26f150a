#!/usr/bin/env bash
# The Windows installer (written by scripts/build-windows) under Wine, in a throwaway copy of the
# project's prefix, on the X display in DISPLAY: a silent install puts the zip's files, the
# Start menu shortcut (tessarin.exe --user-data) and the uninstall entry in place, and no start
# at log-in unless /AUTOSTART ticks it (then the Run value starts the installed exe); the
# shortcut's command, started from an unrelated folder, keeps an item added through the real
# prompt in %LOCALAPPDATA%\Tessarin; an install over a running copy stops without touching it;
# installing again replaces the program and leaves the list alone; the quiet uninstall command
# removes program, shortcuts, entry and the start at log-in and keeps the list; then the
# interactive installer is clicked through its Chinese pages (with the desktop shortcut ticked
# and the program started from its last page; its licence page names the button it has); the
# uninstaller, started while that program runs, says to quit it from the tray and, cancelled,
# changes nothing. The installer and uninstaller
# carry icon, version and manifest. A silent install into a folder of another program's files is
# refused and changes nothing; an uninstall leaves the files a user put into the install folder.
#   installer_test.sh SETUP_EXE ZIP WINDOW_TEXTS_EXE
# With INSTALLER_SCREENSHOT=FILE.png it also keeps a picture of two of the Chinese pages.
set -euo pipefail
setup="$(realpath "${1:?usage: bash $0 tessarin-VERSION-setup.exe tessarin-VERSION-win64.zip}")"
zip_file="$(realpath "${2:?usage: bash $0 tessarin-VERSION-setup.exe tessarin-VERSION-win64.zip}")"
window_texts="$(realpath "${3:?usage: bash $0 SETUP_EXE ZIP window_texts.exe}")"
for file in "$setup" "$zip_file" "$window_texts"; do
  [[ -f "$file" ]] || { echo "missing: $file (scripts/build-windows writes it)" >&2; exit 2; }
done
top="$(cd "$(dirname "$0")/../.." && pwd)"
version="$(basename "$zip_file" -win64.zip)"
version="${version#tessarin-}"

WORK_PARENT="$(mktemp -d)"
(cd "$WORK_PARENT" && unzip -q "$zip_file")
shipped="$WORK_PARENT/tessarin-$version-win64"
# The shared helpers (waiting, dialogs, keys) on the unzipped program; it is not started from
# there: everything below starts what the installer put in place.
source "$top/tests/e2e/lib.sh" "$shipped/tessarin.exe"
# shellcheck source=wine_ui.sh
source "$top/tests/windows/wine_ui.sh"
# shellcheck source=../../scripts/wine-env
source "$top/scripts/wine-env"
wine_env_prepare
# At the end: the copy's Wine processes are stopped (never the shared prefix's) and it is removed.
stop_copy() {
  if [[ "$WINEPREFIX" == "$WORK_PARENT/prefix" ]]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
}
trap 'cleanup; wine_env_release_desktop; stop_copy; rm -rf "$WORK_PARENT"' EXIT
# The installs go into a copy of the prefix: the shared one stays as it was made. Wine's menu
# builder is off, or each Start menu shortcut would become an entry of this machine's menu.
cp -a "$WINEPREFIX" "$WORK_PARENT/prefix"
export WINEPREFIX="$WORK_PARENT/prefix"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
# Wine links the profile's Desktop, Documents, ... to the Unix home: in the copy they become
# folders of its own, so nothing lands in this machine's home.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [[ -L "$link" ]]; then rm "$link" && mkdir "$link"; fi
done
wine_env_in_locale wineserver -p
wine_env_warm_up
# Wine's desktop stays open from here to the end, as Explorer keeps it on Windows: the program's
# first start comes right after the installer's end.
wine_env_hold_desktop "$WORK_PARENT/holding" || fail "the desktop holder did not start"

# A folder of the current user as Windows names it, and as a Unix path.
windows_folder() { wine_run cmd /c echo "%$1%" | tr -d '\r'; }
unix_path() { wine_run winepath -u "$1" 2>/dev/null | tr -d '\r' | sed 's:/$::'; }
local_appdata_windows="$(windows_folder LOCALAPPDATA)"
install_windows="$local_appdata_windows\\Programs\\Tessarin"
install="$(unix_path "$install_windows")"
data="$(unix_path "$local_appdata_windows\\Tessarin")"
start_menu="$(unix_path "$(windows_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")"
desktop="$(unix_path "$(windows_folder USERPROFILE)\\Desktop")"
shortcut_name="Tessarin 快捷启动"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessarin'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
[[ -n "$install" && -n "$data" && -n "$start_menu" && -n "$desktop" ]] ||
  fail "cannot find the user's folders in the prefix"

/usr/bin/python3 "$top/tests/windows/pe_resources.py" "$setup" Tessarin "$version" ||
  fail "the installer lacks its resources"

# The program's files are exactly the zip's, with the uninstaller beside them.
program_files_as_shipped() {
  diff -r --exclude=uninstall.exe "$shipped" "$install" >"$WORK_PARENT/files.diff" ||
    fail "the installed files differ from the zip's: $(head -n 5 "$WORK_PARENT/files.diff")"
  [[ -s "$install/uninstall.exe" ]] || fail "no uninstall.exe"
}
# check_shortcut FILE: FILE starts the installed tessarin.exe with --user-data and its icon.
check_shortcut() {
  [[ -f "$1" ]] || fail "no shortcut $1"
  python3 "$top/tests/windows/read_lnk.py" "$1" >"$WORK_PARENT/lnk.json"
  python3 - "$WORK_PARENT/lnk.json" "$install_windows\\tessarin.exe" <<'PY' ||
import json, sys
link, exe = json.load(open(sys.argv[1], encoding="utf-8")), sys.argv[2]
assert (link["target"] or "").lower() == exe.lower(), link
assert link.get("arguments") == "--user-data", link
assert link.get("icon", "").lower().startswith(exe.lower()), link
PY
    fail "the shortcut $1 is not right: $(cat "$WORK_PARENT/lnk.json")"
}
# The uninstall entry's values, as reg prints them in the Chinese code page.
query_uninstall_entry() {
  wine_run reg query "$uninstall_key" 2>/dev/null | iconv -f gbk -t utf-8 | tr -d '\r'
}
entry_value() { sed -n "s/^    $1    REG_[A-Z_]*    //p" "$WORK_PARENT/entry.txt"; }
check_uninstall_entry() {
  query_uninstall_entry >"$WORK_PARENT/entry.txt" || fail "no uninstall entry $uninstall_key"
  local name want
  while IFS=$'\t' read -r name want; do
    [[ "$(entry_value "$name")" == "$want" ]] ||
      fail "uninstall entry: $name is '$(entry_value "$name")', expected '$want'"
  done <<EOF
DisplayName	$shortcut_name
DisplayIcon	$install_windows\\tessarin.exe,0
DisplayVersion	$version
Publisher	The Tessarin developers
InstallLocation	$install_windows
UninstallString	"$install_windows\\uninstall.exe"
QuietUninstallString	"$install_windows\\uninstall.exe" /S
EOF
  # The size Windows shows, in KiB: within a tenth of what the folder holds.
  local size actual
  size=$(($(entry_value EstimatedSize)))
  actual=$(du -sk --apparent-size "$install" | cut -f1)
  ((size * 10 >= actual * 9 && size * 10 <= actual * 11)) ||
    fail "EstimatedSize is $size KiB; the folder holds $actual KiB"
}

# The start at log-in: the text of the value "Tessarin" under the Run key, empty without one.
run_value() {
  wine_run reg query "$run_key" /v Tessarin 2>/dev/null | iconv -f gbk -t utf-8 | tr -d '\r' |
    sed -n 's/^    Tessarin    REG_[A-Z_]*    //p'
}
no_autostart() {
  [[ -z "$(run_value)" ]] || fail "$1: the start at log-in is there: $(run_value)"
}

echo "== silent install"
wine_run "$setup" /S || fail "the silent install ended with status $?"
program_files_as_shipped
check_shortcut "$start_menu/$shortcut_name.lnk"
[[ ! -e "$desktop/$shortcut_name.lnk" ]] || fail "a desktop shortcut was made without being asked for"
no_autostart "installed without /AUTOSTART"
check_uninstall_entry
/usr/bin/python3 "$top/tests/windows/pe_resources.py" "$install/uninstall.exe" Tessarin "$version" ||
  fail "the uninstaller lacks its resources"
echo "ok: files, Start menu shortcut and uninstall entry in place"

echo "== started through the shortcut, from an unrelated folder"
elsewhere="$WORK_PARENT/别的 文件夹"
mkdir -p "$elsewhere"
read -r -a shortcut_arguments < <(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["arguments"])' \
  "$WORK_PARENT/lnk.json")
(cd "$elsewhere" && exec env "${wine_env_locale[@]}" \
  wine "$install_windows\\tessarin.exe" "${shortcut_arguments[@]}" >"$WORK/app.out" 2>"$WORK/app.err") &
APP_PID=$!
await_main_window ""
add_web_address "example.org"
list_is_example() {
  python3 - "$data/shortcuts.json" <<'PY' 2>/dev/null
import json, sys
items = json.load(open(sys.argv[1], encoding="utf-8"))
sys.exit(items != [{"name": "example.org", "type": "url", "path": "https://example.org"}])
PY
}
wait_until 10 list_is_example || fail "the list in $data: $(cat "$data/shortcuts.json" 2>&1)"
for folder in "$elsewhere" "$install"; do
  [[ ! -e "$folder/shortcuts.json" ]] || fail "a list was written into $folder"
done
echo "ok: the item landed in %LOCALAPPDATA%\\Tessarin\\shortcuts.json"
cp -a "$data" "$WORK_PARENT/data-before"

# Windows does not let a running program's file be replaced: the installer says so and stops
# (silently: with status 2) before changing anything.
status=0
wine_run "$setup" /S || status=$?
((status == 2)) || fail "installing over the running program ended with status $status"
program_files_as_shipped
app_running || fail "the program ended during the refused install"
stop_app
echo "ok: an install over the running program stopped and changed nothing"

echo "== installed again over it, with the start at log-in ticked"
# What an older version left behind is replaced; the list stays as it is.
echo "old" >"$install/LICENSE.txt"
touch "$install/lib/tk8.6/left-by-an-older-version.tcl"
wine_run "$setup" /S /AUTOSTART || fail "the second install ended with status $?"
program_files_as_shipped
check_shortcut "$start_menu/$shortcut_name.lnk"
check_uninstall_entry
diff -r "$WORK_PARENT/data-before" "$data" || fail "installing again changed $data"
[[ "$(run_value)" == "\"$install_windows\\tessarin.exe\" --user-data" ]] ||
  fail "the start at log-in is '$(run_value)'"
echo "ok: the program was replaced, the list untouched, the start at log-in in place"
# The program's 设置 may since have made it start a list in a folder of its own: still this
# installation's start at log-in, which its uninstaller removes.
wine_run reg add "$run_key" /v Tessarin /t REG_SZ \
  /d "\"$install_windows\\tessarin.exe\" --folder \"C:\\lists\\我的 列表\"" /f >/dev/null ||
  fail "cannot write the Run value"
[[ "$(run_value)" == *"--folder"* ]] || fail "the Run value written for the test is '$(run_value)'"

echo "== silent uninstall (the quiet uninstall command)"
# The uninstaller copies itself away and returns at once; the copy does the work.
(cd "$elsewhere" && wine_run "$install_windows\\uninstall.exe" /S) || fail "the uninstaller ended with status $?"
# Its last step removes the uninstall entry: once that is gone, everything else must be too.
entry_gone() { ! query_uninstall_entry | grep -q DisplayName; }
wait_until 30 entry_gone || fail "the uninstall entry is still there"
[[ ! -e "$install" ]] || fail "the install folder is still there: $(find "$install" | head)"
[[ ! -e "$start_menu/$shortcut_name.lnk" ]] || fail "the Start menu shortcut is still there"
no_autostart "after uninstalling"
diff -r "$WORK_PARENT/data-before" "$data" || fail "the uninstaller changed $data"
echo "ok: program, shortcut, entry and start at log-in gone, the list kept"

echo "== the interactive installer, clicked through"
(exec env "${wine_env_locale[@]}" wine "$setup" \
  >"$WORK/setup.out" 2>&1) &
APP_PID=$!
wait_for_dialog "Tessarin 安装"
settled_place "$DIALOG"
wx=$PLACE_X wy=$PLACE_Y ww=$PLACE_W wh=$PLACE_H
page_shot() { import -window root -crop "${ww}x$wh+$wx+$wy" +repage "$1"; }
# pixels_apart A B: how many pixels differ between the pictures A and B; a great many when B is
# no picture.
pixels_apart() {
  local count
  count="$(compare -metric AE "$1" "$2" null: 2>&1)" || true
  if [[ "$count" =~ ^[0-9]+$ ]]; then echo "$count"; else echo 999999999; fi
}
# The page shown is stable and differs from the picture $1.
# A blinking caret (a line of a few pixels) counts as no change either way.
page_changed_from() {
  page_shot "$WORK_PARENT/now.png" && sleep 0.3 && page_shot "$WORK_PARENT/again.png" &&
    (($(pixels_apart "$WORK_PARENT/now.png" "$1") > 100)) &&
    (($(pixels_apart "$WORK_PARENT/now.png" "$WORK_PARENT/again.png") <= 40))
}
# click_then_page X Y NAME: clicks at X Y inside the installer's window (negative: from its right
# or bottom edge) and waits for the next page; keeps a picture of it as NAME.png.
shots="$WORK_PARENT/pages"
mkdir -p "$shots"
click_then_page() {
  local x=$1 y=$2
  ((x >= 0)) || x=$((ww + x))
  ((y >= 0)) || y=$((wh + y))
  xdotool mousemove $((wx + x)) $((wy + y)) click 1
  wait_until 20 page_changed_from "$shots/$current.png" || fail "no page after $current"
  current=$3
  cp "$WORK_PARENT/now.png" "$shots/$current.png"
}
# The buttons sit at the window's lower right: the next (install, finish) button 164 px from
# its right edge, all 31 px from its bottom; the desktop shortcut's box is the second of the
# components list.
next_x=-164 button_y=-31
current=welcome
wait_until 20 page_changed_from /dev/null
cp "$WORK_PARENT/now.png" "$shots/welcome.png"
click_then_page $next_x $button_y licence
# Every button the page's texts name in brackets ("[我接受(I)]", with its access key; "[PgDn]"
# is a key) is a button it shows, its label without the "&", and the page does name one.
wine_run "$window_texts" Tessarin >"$WORK_PARENT/licence.txt" || fail "cannot read the licence page"
python3 - "$WORK_PARENT/licence.txt" <<'PY' || fail "the licence page: $(cat "$WORK_PARENT/licence.txt")"
import re, sys
windows = [line.rstrip("\n").split("\t", 1) for line in open(sys.argv[1], encoding="utf-8") if "\t" in line]
buttons = {text.replace("&", "") for kind, text in windows if kind == "Button"}
named = [name for kind, text in windows if kind == "Static" for name in re.findall(r"\[([^]]*\([A-Z]\))\]", text)]
assert named and all(name in buttons for name in named), (named, buttons)
PY
click_then_page $next_x $button_y components
desktop_box_x=214 desktop_box_y=212
click_then_page $desktop_box_x $desktop_box_y components-ticked
click_then_page $next_x $button_y folder
# Installing shows the progress page, then the last page by itself: it is known by the picture
# down its left side, which only the first and the last page have.
left_colour() { convert "$1" -format '%[pixel:p{40,200}]' info:; }
last_page_shown() {
  page_changed_from "$shots/folder.png" &&
    [[ "$(left_colour "$WORK_PARENT/now.png")" == "$(left_colour "$shots/welcome.png")" ]]
}
xdotool mousemove $((wx + ww + next_x)) $((wy + wh + button_y)) click 1
# Unpacking the Tcl library's thousands of small files takes minutes on a loaded machine.
wait_until 180 last_page_shown || fail "the last page did not come after the install"
cp "$WORK_PARENT/now.png" "$shots/finished.png"
# The last page's button starts the program (its box is ticked): the list of before appears.
before="$(main_window_ids)"
xdotool mousemove $((wx + ww + next_x)) $((wy + wh + button_y)) click 1
setup_status=0
wait "$APP_PID" || setup_status=$?
((setup_status == 0)) || fail "the interactive installer ended with status $setup_status"
APP_PID=""
program_files_as_shipped
check_shortcut "$start_menu/$shortcut_name.lnk"
check_shortcut "$desktop/$shortcut_name.lnk"
check_uninstall_entry
no_autostart "installed with the box left as it was"
program_window() { [[ -n "$(xdotool search --onlyvisible --name '^Tessarin ' 2>/dev/null)" ]]; }
wait_until 30 program_window || fail "the program did not start from the last page"
diff -r "$WORK_PARENT/data-before" "$data" || fail "the program changed $data at start"
echo "ok: installed through the Chinese pages with a desktop shortcut; the program started"

echo "== the uninstaller while the program runs"
# The uninstaller first offers to end the program; declined, its question says to quit it from
# the tray icon (closing the window may only hide it there), and its Cancel leaves everything in
# place.
wine_run "$install_windows\\uninstall.exe" || fail "the uninstaller ended with status $?"
uninstaller_shown() {
  # NSIS's Chinese caption ends in a blank.
  UNINSTALLER="$(windows_titled "Tessarin 卸载 " | head -n 1)"
  [[ -n "$UNINSTALLER" ]] && xwininfo -id "$UNINSTALLER" | grep -q 'Map State: IsViewable'
}
wait_until 30 uninstaller_shown || fail "the uninstaller showed no window"
settled_place "$UNINSTALLER"
wx=$PLACE_X wy=$PLACE_Y ww=$PLACE_W wh=$PLACE_H
current=uninstall-confirm
wait_until 20 page_changed_from /dev/null
cp "$WORK_PARENT/now.png" "$shots/$current.png"
# Its confirm page's 卸载 button sits where the installer's next button does.
xdotool mousemove $((wx + ww + next_x)) $((wy + wh + button_y)) click 1
# question_box: sets QUESTION to the uninstaller's box, a window of its own apart from the
# uninstaller's, once one is shown.
question_box() {
  local id
  QUESTION=""
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    [[ "$id" != "$UNINSTALLER" &&
      "$(LC_ALL=C.UTF-8 xprop -id "$id" -notype _NET_WM_NAME 2>/dev/null)" == '_NET_WM_NAME = "Tessarin 卸载'* ]] &&
      xwininfo -id "$id" | grep -q 'Map State: IsViewable' && QUESTION="$id"
  done
  [[ -n "$QUESTION" ]]
}
# answer_question KEY...: a click on the box's text gives it the keyboard, then the keys answer it.
answer_question() {
  question_box || fail "the question is no window of its own"
  settled_place "$QUESTION"
  xdotool mousemove $((PLACE_X + PLACE_W / 2)) $((PLACE_Y + 20)) click 1
  sleep 0.5
  xdotool key "$@"
}
end_offered() {
  wine_run "$window_texts" "Tessarin" >"$WORK_PARENT/offer.txt" 2>/dev/null &&
    grep -q $'^Button\t是' "$WORK_PARENT/offer.txt" &&
    grep -q $'^Button\t否' "$WORK_PARENT/offer.txt"
}
wait_until 30 end_offered ||
  fail "no offer to end the running program: $(cat "$WORK_PARENT/offer.txt" 2>&1)"
grep -q $'^Static\t.*是：退出 Tessarin 并继续' "$WORK_PARENT/offer.txt" ||
  fail "the offer does not say what 是 does: $(cat "$WORK_PARENT/offer.txt")"
# 否, the second button: Tab moves the keyboard to it, the space bar presses it.
answer_question Tab space
still_running_asked() {
  wine_run "$window_texts" "Tessarin" >"$WORK_PARENT/still-running.txt" 2>/dev/null &&
    grep -q $'^Button\t取消' "$WORK_PARENT/still-running.txt" &&
    grep -q $'^Button\t重试' "$WORK_PARENT/still-running.txt"
}
wait_until 30 still_running_asked ||
  fail "no question about the running program: $(cat "$WORK_PARENT/still-running.txt" 2>&1)"
grep -q $'^Static\t.*托盘图标 → 退出' "$WORK_PARENT/still-running.txt" ||
  fail "the question does not say to quit from the tray: $(cat "$WORK_PARENT/still-running.txt")"
# Escape is the question's Cancel, once a click on its text has given it the keyboard: the
# uninstaller stops, and its 取消 button (64 px from the window's right edge) ends it.
answer_question Escape
stopped_shown() {
  page_shot "$WORK_PARENT/now.png" &&
    (($(pixels_apart "$WORK_PARENT/now.png" "$shots/uninstall-confirm.png") > 100))
}
wait_until 20 stopped_shown || fail "the uninstaller did not stop after the question"
# The first click may only make the window the active one again, after the question had it.
cancel_closes() {
  xdotool mousemove $((wx + ww - 64)) $((wy + wh + button_y)) click 1
  sleep 1
  ! uninstaller_shown
}
wait_until 30 cancel_closes || fail "the cancelled uninstaller did not close"
program_files_as_shipped
check_uninstall_entry
program_window || fail "the program ended while the uninstaller asked"
echo "ok: the uninstaller said to quit from the tray and, cancelled, changed nothing"

echo "== the uninstaller ends the running program"
# The offer's 是 (its default button, Return) asks the program to quit as its tray's 退出 does:
# it ends of itself and the uninstall goes on.
# The program's own windows, before the uninstaller's (also titled "Tessarin …") appear.
program_windows="$(xdotool search --onlyvisible --name '^Tessarin ' 2>/dev/null)"
[[ -n "$program_windows" ]] || fail "the program shows no window"
wine_run "$install_windows\\uninstall.exe" || fail "the uninstaller ended with status $?"
wait_until 30 uninstaller_shown || fail "the uninstaller showed no window"
settled_place "$UNINSTALLER"
wx=$PLACE_X wy=$PLACE_Y ww=$PLACE_W wh=$PLACE_H
wait_until 20 page_changed_from /dev/null
xdotool mousemove $((wx + ww + next_x)) $((wy + wh + button_y)) click 1
wait_until 30 end_offered ||
  fail "no offer to end the running program: $(cat "$WORK_PARENT/offer.txt" 2>&1)"
answer_question Return
program_gone() {
  local id
  for id in $program_windows; do
    ! xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || return 1
  done
}
wait_until 30 program_gone || fail "the program did not end when the uninstaller asked it to"
wait_until 60 entry_gone || fail "the uninstall did not go on after the program ended"
[[ ! -e "$install/tessarin.exe" ]] || fail "the program file is still there"
diff -r "$WORK_PARENT/data-before" "$data" || fail "the program's quit changed $data"
# The last page's 完成 button sits where the next button does; a first click may only make the
# window the active one again.
finish_closes() {
  xdotool mousemove $((wx + ww + next_x)) $((wy + wh + button_y)) click 1
  sleep 1
  ! uninstaller_shown
}
wait_until 30 finish_closes || fail "the uninstaller's last page did not close"
echo "ok: the uninstaller ended the program it was asked to end, and uninstalled"
# Installed again, for what follows.
wine_run "$setup" /S || fail "the silent install ended with status $?"

echo "== a folder of another program's files, and files of the user's in the install folder"
# Typed by hand, a folder that holds another program's files (some named as Tessarin's are) is
# refused before anything changes: silently, with status 2. (No blank in the folder's name: NSIS
# reads /D= only unquoted, and Wine quotes an argument with a blank.)
others_windows="$local_appdata_windows\\Programs\\别的程序"
others="$(unix_path "$others_windows")"
[[ -n "$others" ]] || fail "no Unix path for $others_windows"
mkdir -p "$others/lib/tk8.6"
for file in tool.exe LICENSE.txt lib/tk8.6/tk.tcl; do echo "theirs" >"$others/$file"; done
cp -a "$others" "$WORK_PARENT/others-before"
status=0
wine_run "$setup" /S "/D=$others_windows" || status=$?
((status == 2)) || fail "installing into a folder of other files ended with status $status"
diff -r "$WORK_PARENT/others-before" "$others" || fail "the refused install changed $others"
check_shortcut "$start_menu/$shortcut_name.lnk"
check_uninstall_entry
echo "ok: a folder of other files was refused and left as it was"
# Installed into a new folder that the user then keeps files of their own in, beside the program
# and in its script folder: the uninstaller removes what the installer wrote, and only that.
own_windows="$local_appdata_windows\\Programs\\我的工具"
own="$(unix_path "$own_windows")"
[[ -n "$own" ]] || fail "no Unix path for $own_windows"
wine_run "$setup" /S "/D=$own_windows" || fail "installing into a new folder ended with status $?"
[[ -f "$own/tessarin.exe" && -f "$own/lib/tk8.6/tk.tcl" ]] || fail "nothing installed in $own"
echo "mine" >"$own/笔记.txt"
echo "mine" >"$own/lib/tk8.6/mine.tcl"
# The start at log-in as the program's 设置 writes it for a copy of the program elsewhere (an
# unzipped one): the uninstaller leaves it, as it is that copy's.
other_run='"C:\Tools\tessarin.exe" --user-data'
wine_run reg add "$run_key" /v Tessarin /t REG_SZ /d "$other_run" /f \
  >/dev/null || fail "cannot write the Run value"
[[ "$(run_value)" == "$other_run" ]] || fail "the Run value written for the test is not there"
(cd "$elsewhere" && wine_run "$own_windows\\uninstall.exe" /S) || fail "the uninstaller ended with status $?"
wait_until 30 entry_gone || fail "the uninstall entry is still there"
[[ "$(run_value)" == "$other_run" ]] ||
  fail "uninstalling removed another copy's start at log-in: '$(run_value)'"
wine_run reg delete "$run_key" /v Tessarin /f >/dev/null || fail "cannot remove the Run value"
left="$(cd "$own" && find . -type f | LC_ALL=C sort | paste -sd' ')"
[[ "$left" == "./lib/tk8.6/mine.tcl ./笔记.txt" ]] || fail "after uninstalling, $own holds: $left"
[[ "$(cat "$own/笔记.txt" "$own/lib/tk8.6/mine.tcl")" == $'mine\nmine' ]] || fail "the user's files changed"
echo "ok: the uninstaller left the user's files in the install folder"

if [[ -n "${INSTALLER_SCREENSHOT:-}" ]]; then
  convert "$shots/welcome.png" "$shots/components-ticked.png" -bordercolor white -border 8 \
    +append "$INSTALLER_SCREENSHOT"
fi
