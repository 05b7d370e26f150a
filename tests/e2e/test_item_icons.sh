#!/usr/bin/env bash
# The rows' icons from a real icon theme, read back from the screen: a private theme (the only
# data folder the program sees) holds one icon as PNG at 16 and at 24 px in two colours, and one
# only as SVG; desktop entries name them. At 96 DPI the row shows the 16 px picture, at 144 DPI
# (Xft.dpi, as desktops scale) the 24 px one, never the small one stretched; the SVG is drawn at
# either size; a name no theme holds gives the generic program icon; a gone entry shows greyed.
#   test_item_icons.sh /path/to/tessarin
source "$(dirname "$0")/lib.sh"

share="$WORK/share"
theme="$share/icons/hicolor"
mkdir -p "$theme/16x16/apps" "$theme/24x24/apps" "$theme/scalable/apps" "$WORK/entries" \
  "$WORK/config"
cat >"$theme/index.theme" <<'EOF'
[Icon Theme]
Name=Hicolor
Directories=16x16/apps,24x24/apps,scalable/apps

[16x16/apps]
Size=16
Type=Threshold

[24x24/apps]
Size=24
Type=Threshold

[scalable/apps]
Size=48
MinSize=8
MaxSize=512
Type=Scalable
EOF
convert -size 16x16 xc:'#ff0000' "PNG32:$theme/16x16/apps/tessarin-test-sized.png"
convert -size 24x24 xc:'#00c000' "PNG32:$theme/24x24/apps/tessarin-test-sized.png"
cat >"$theme/scalable/apps/tessarin-test-drawn.svg" <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <rect width="48" height="48" fill="#0000ff"/>
</svg>
EOF
# entry NAME ICON: a desktop entry naming ICON.
entry() {
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=true\nIcon=%s\n' "$1" "$2" \
    >"$WORK/entries/$1.desktop"
}
entry sized tessarin-test-sized
entry drawn tessarin-test-drawn
entry unknown tessarin-test-no-such-icon
write_list "$WORK/shortcuts.json" \
  file 按尺寸 "$WORK/entries/sized.desktop" \
  file 矢量 "$WORK/entries/drawn.desktop" \
  file 无图标 "$WORK/entries/unknown.desktop" \
  file 已删除 "$WORK/entries/gone.desktop"
write_settings false
# Only this theme: no desktop's theme setting, no other data folder.
export XDG_DATA_DIRS="$share" XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config"
unset XDG_CURRENT_DESKTOP

# The X resources as they were, put back at the end: the display may serve the tests after this.
resources_before="$(xrdb -query 2>/dev/null || true)"
restore_resources() {
  if [[ -n "$resources_before" ]]; then
    xrdb -load <<<"$resources_before"
  else
    xrdb -remove 2>/dev/null || true
  fi
}
CLEANUP_HOOKS+=(restore_resources)

# row_pixels ROW: the colours of the pixels along the middle of row ROW's first 60 pixels, one
# per line as rrggbb, where the icon is drawn before the row's text.
row_pixels() {
  import -window root -depth 8 -crop "60x1+$LIST_X+$(row_y "$1")" txt:- 2>/dev/null |
    awk 'NR > 1 { c = tolower($3); sub(/^#/, "", c); print substr(c, 1, 6) }'
}
# count_of ROW COLOUR: how many of those pixels have exactly COLOUR.
count_of() { row_pixels "$1" | grep -cx "$2" || true; }
# shows ROW COLOUR COUNT: at least COUNT pixels of that colour.
shows() { (($(count_of "$1" "$2") >= $3)); }
# colourful ROW: some pixel whose red, green and blue differ by more than 24 (the generic
# program icon's blue title bar); greyed pictures have none.
colourful() {
  local colour r g b hi lo
  for colour in $(row_pixels "$1" | sort -u); do
    r=$((16#${colour:0:2})) g=$((16#${colour:2:2})) b=$((16#${colour:4:2}))
    hi=$((r > g ? r : g)) hi=$((hi > b ? hi : b))
    lo=$((r < g ? r : g)) lo=$((lo < b ? lo : b))
    ((hi - lo > 24)) && return 0
  done
  return 1
}
# drawn ROW: the row's strip has some pixel other than the list's background and its selection.
drawn() { (($(row_pixels "$1" | sort -u | wc -l) > 2)); }

# check_rows SIZE COLOUR_OF_THAT_SIZE OTHER_COLOUR
check_rows() {
  local size=$1 colour=$2 other=$3
  wait_until 15 shows 0 "$colour" $((size - 2)) ||
    fail "at $size px the sized icon is not shown: $(row_pixels 0 | sort | uniq -c | sort -rn | head -5 | tr '\n' ' ')"
  ((size == 24)) || ! shows 0 "$other" 1 || fail "at $size px the other size's picture shows too"
  # Exactly the icon's width of its colour: a 16 px picture stretched to 24 would be red.
  (($(count_of 0 "$colour") <= size)) || fail "the sized icon is wider than $size px"
  wait_until 15 shows 1 0000ff $((size - 2)) || fail "at $size px the SVG icon is not drawn"
  (($(count_of 1 0000ff) <= size)) || fail "the SVG icon is wider than $size px"
  wait_until 15 drawn 2 || fail "the row without a known icon shows nothing"
  colourful 2 || fail "the row without a known icon does not show the generic program icon"
  ! shows 2 0000ff 1 && ! shows 2 ff0000 1 || fail "the unknown icon shows another's picture"
  wait_until 15 drawn 3 || fail "the gone item shows no icon"
  ! colourful 3 || fail "the gone item's icon is not greyed"
}

echo "at 96 DPI"
start_app
check_rows 16 ff0000 00c000
stop_app

echo "at 144 DPI (Xft.dpi)"
xrdb -merge <<<"Xft.dpi: 144"
start_app
check_rows 24 00c000 ff0000
echo "item icons: ok"
