#!/usr/bin/env bash
# The rows' icons of the shipped zip under Wine, read back from the screen: a program with icons
# of its own (icon_sample.exe: its first icon one solid colour per size, 16 px red, 24 px green,
# its second 16 px magenta), a shortcut with an icon location of its own (the second icon), a
# shortcut without one (its target's), an internet shortcut whose IconFile names the second icon,
# and two web addresses (the default browser's picture, the same in both rows). At 96 DPI the
# rows show the 16 px pictures; at 144 DPI (LogPixels, the Wine prefix's setting for this run
# only, restored at the end) the program's 24 px one, never the 16 px one stretched. The window
# at 96 DPI goes to TESSARIN_SCREENSHOTS/screenshot-windows.png when that names a folder.
#   item_icons_windows_test.sh ZIP ICON_SAMPLE_EXE MAKE_SHORTCUT_EXE
set -euo pipefail
usage="usage: bash $0 tessarin-VERSION-win64.zip icon_sample.exe make_shortcut.exe"
zip_file="$(realpath "${1:?$usage}")"
icon_sample="$(realpath "${2:?$usage}")"
make_shortcut="$(realpath "${3:?$usage}")"
top="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=unpacked_zip.sh
source "$top/tests/windows/unpacked_zip.sh" "$zip_file" "程序"
# shellcheck source=wine_ui.sh
source "$top/tests/windows/wine_ui.sh"

items="$WORK_PARENT/图标"
mkdir -p "$items"
cp "$icon_sample" "$items/icon_sample.exe"
sample="$(windows_path "$items/icon_sample.exe")"
wine_env_in_locale wine "$make_shortcut" "$(windows_path "$items/自带图标.lnk")" "$sample" \
  "$sample" 1 >"$WORK_PARENT/shortcut.out" 2>&1 ||
  fail "cannot write the shortcut with an icon location: $(cat "$WORK_PARENT/shortcut.out")"
wine_env_in_locale wine "$make_shortcut" "$(windows_path "$items/目标图标.lnk")" "$sample" \
  >"$WORK_PARENT/shortcut.out" 2>&1 ||
  fail "cannot write the shortcut without one: $(cat "$WORK_PARENT/shortcut.out")"
# Written as Windows writes an internet shortcut: in the system's code page (GBK for the Chinese
# locale the program runs in), which is how Windows reads one back.
printf '[InternetShortcut]\r\nURL=https://example.com/\r\nIconFile=%s\r\nIconIndex=1\r\n' \
  "$sample" | iconv -f UTF-8 -t GBK >"$items/站点.url"
write_list "$WORK/shortcuts.json" \
  file 示例程序 "$sample" \
  file 自带图标 "$(windows_path "$items/自带图标.lnk")" \
  file 目标图标 "$(windows_path "$items/目标图标.lnk")" \
  url_file 站点 "$(windows_path "$items/站点.url")" \
  url 网站示例甲 https://example.org \
  url 网站示例乙 https://example.net
write_settings false

# row_pixels ROW: the colours along the middle of row ROW's first 60 pixels, one per line as
# rrggbb, where the icon is drawn before the row's text.
row_pixels() {
  import -window root -depth 8 -crop "60x1+$LIST_X+$(row_y "$1")" txt:- 2>/dev/null |
    awk 'NR > 1 { c = tolower($3); sub(/^#/, "", c); print substr(c, 1, 6) }'
}
count_of() { row_pixels "$1" | grep -cx "$2" || true; }
# shows ROW COLOUR COUNT: at least COUNT of those pixels have exactly COLOUR.
shows() { (($(count_of "$1" "$2") >= $3)); }
# icon_pixels ROW SIZE: those of the pixels where the icons are drawn (ICON_LEFT, found from the
# program's row, and SIZE on), before any of the row's text.
icon_pixels() { row_pixels "$1" | sed -n "$((ICON_LEFT + 1)),$((ICON_LEFT + $2))p"; }
# drawn ROW SIZE: a picture there, not the list's white background alone (an unselected row).
drawn() { (($(icon_pixels "$1" "$2" | grep -cvx ffffff) >= 4)); }
same_icons() { [[ "$(icon_pixels "$1" "$3")" == "$(icon_pixels "$2" "$3")" ]]; }
colours_of() { row_pixels "$1" | sort | uniq -c | sort -rn | head -5 | tr '\n' ' '; }

# expect_icon ROW COLOUR SIZE WHAT: the row shows SIZE pixels (2 fewer for an edge that Wine
# smooths) of COLOUR, and no more: a smaller picture stretched would be wider.
expect_icon() {
  wait_until 15 shows "$1" "$2" $(($3 - 2)) || fail "at $3 px $4 is not shown: $(colours_of "$1")"
  (($(count_of "$1" "$2") <= $3)) || fail "at $3 px $4 is wider than $3 px: $(colours_of "$1")"
}

# check_rows SIZE COLOUR_OF_THE_PROGRAM OTHER_COLOUR
check_rows() {
  local size=$1 colour=$2 other=$3
  ((ROW_H >= size)) || fail "the rows are $ROW_H px high, lower than the $size px icons"
  expect_icon 0 "$colour" "$size" "the program's own icon"
  ICON_LEFT=$(($(row_pixels 0 | grep -nx -m 1 "$colour" | cut -d: -f1) - 1))
  ! shows 0 "$other" 1 || fail "at $size px the program's row shows its other size's picture too"
  expect_icon 2 "$colour" "$size" "the target's icon of the shortcut without one of its own"
  ! shows 2 ff00ff 1 || fail "the shortcut without an icon location shows the second icon"
  if ((size == 16)); then
    expect_icon 1 ff00ff 16 "the shortcut's own icon location"
    expect_icon 3 ff00ff 16 "the internet shortcut's IconFile"
  else
    # The second icon has no 24 px image: one of its own (16 or 32 px) fitted to 24.
    local row
    for row in 1 3; do
      wait_until 15 own_icon_fitted "$row" "$size" ||
        fail "at $size px row $row does not show the second icon: $(colours_of "$row")"
    done
  fi
  if shows 1 "$colour" 1 || shows 3 "$colour" 1; then
    fail "a row with an icon of its own shows the program's first icon"
  fi
  # Both web addresses (unselected rows, as the list's background is white) show the browser's
  # picture, the same pixels.
  wait_until 15 drawn 4 "$size" || fail "the web address shows no icon: $(icon_pixels 4 "$size" | tr '\n' ' ')"
  wait_until 15 same_icons 4 5 "$size" ||
    fail "the two web addresses show different pictures: $(icon_pixels 4 "$size" | tr '\n' ' ') / $(icon_pixels 5 "$size" | tr '\n' ' ')"
}
# own_icon_fitted ROW SIZE: about SIZE pixels of the second icon's colours (magenta, cyan).
own_icon_fitted() {
  local n
  n=$(($(count_of "$1" ff00ff) + $(count_of "$1" 00ffff)))
  ((n >= $2 - 2 && n <= $2))
}

echo "at 96 DPI"
before="$(main_window_ids)"
start_app
await_main_window "$before"
await_list
echo "list at $LIST_X,$LIST_Y ${LIST_W}x$LIST_H, rows $ROW_H high"
check_rows 16 ff0000 00ff00
if [[ -n "${TESSARIN_SCREENSHOTS:-}" ]]; then
  import -window "$APP_WINDOW" "$TESSARIN_SCREENSHOTS/screenshot-windows.png"
fi
echo "ok: the 16 px pictures at 96 DPI"

stop_app_hard
use_log_pixels 144
echo "at 144 DPI"
start_app
await_main_window ""
await_list
echo "list at $LIST_X,$LIST_Y ${LIST_W}x$LIST_H, rows $ROW_H high"
check_rows 24 00ff00 ff0000
echo "ok: the 24 px pictures at 144 DPI"
