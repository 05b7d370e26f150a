# A real Chinese input method left in Chinese mode, over XIM, on a session bus of the test's own:
# fcitx5 with pinyin (INPUT_METHOD=ibus: ibus with libpinyin, as test_chinese_input_method_ibus
# runs it). Summoned from a terminal, "wx" Enter opens 微信 once and the window goes back, with no
# candidate window in the way: the list's keys bypass the input method. The name prompt of a
# rename still composes: "tengxun" and space give 腾讯, which is saved; with fcitx5 this comes
# after the input method was restarted under the program.
# The input method keeps its state under HOME and the XDG folders: all of them are in the test's
# folder.
set -euo pipefail
# The window manager comes before XMODIFIERS: it must never talk to the input method, which it
# can hang on when the input method goes away under it.
# shellcheck source=private_desktop.sh
source "$(dirname "$0")/private_desktop.sh" "$1"
# shellcheck source=private_bus.sh
source "$(dirname "$0")/private_bus.sh"
INPUT_METHOD="${INPUT_METHOD:-fcitx5}"
command -v "$INPUT_METHOD" >/dev/null ||
  fail "$INPUT_METHOD is not installed (scripts/setup --test installs it)"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
export XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8

# A bus that starts only dconf (ibus keeps its settings there) on demand: nothing else starts on
# it that the test did not start (the desktop portals, which would mount a folder in
# XDG_RUNTIME_DIR, among them).
mkdir -p "$WORK/bus-services"
cp /usr/share/dbus-1/services/ca.desrt.dconf.service "$WORK/bus-services/" 2>/dev/null || true
write_bus_config "$WORK/bus.conf" "unix:path=$XDG_RUNTIME_DIR/bus" "$WORK/bus-services"
dbus-daemon --config-file="$WORK/bus.conf" --nofork >"$WORK/bus.log" 2>&1 &
PRIVATE_PIDS+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
bus_up() { [[ -S "$XDG_RUNTIME_DIR/bus" ]]; }
wait_until 20 bus_up || fail "the session bus did not start: $(cat "$WORK/bus.log")"

# start_fcitx5: pinyin is the default input method and every window starts in its Chinese mode.
start_fcitx5() {
  mkdir -p "$XDG_CONFIG_HOME/fcitx5"
  cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
PROFILE
  cat >"$XDG_CONFIG_HOME/fcitx5/config" <<'CONFIG'
[Behavior]
ActiveByDefault=True
ShareInputState=All
CONFIG
  fcitx5 --disable=wayland,waylandim,notificationitem >"$WORK/fcitx5.log" 2>&1 &
  FCITX_PID=$!
  PRIVATE_PIDS+=($!)
  fcitx_ready() {
    xprop -root XIM_SERVERS 2>/dev/null | grep -q '@server=fcitx' &&
      grep -q 'Loaded addon pinyin' "$WORK/fcitx5.log"
  }
  wait_until 30 fcitx_ready || fail "fcitx5 did not come up: $(tail -n 5 "$WORK/fcitx5.log")"
  export XMODIFIERS=@im=fcitx
}
# start_ibus: libpinyin as the engine, which starts in its Chinese mode; no panel and no emoji
# picker. ibus-daemon ends with its parent, so it runs under a shell that waits.
start_ibus() {
  bash -c 'ibus-daemon --xim --panel=disable --emoji-extension=disable --replace &
    echo $! >"$1"; wait' _ "$WORK/ibus.pid" >"$WORK/ibus.log" 2>&1 &
  PRIVATE_PIDS+=($!)
  daemon_started() { [[ -s "$WORK/ibus.pid" ]]; }
  wait_until 10 daemon_started || fail "ibus-daemon did not start"
  PRIVATE_PIDS+=("$(cat "$WORK/ibus.pid")")
  # Setting the engine answers a failure even when it took: what it says after is what counts.
  ibus_ready() {
    ibus engine libpinyin >/dev/null 2>&1 || true
    [[ "$(ibus engine 2>/dev/null)" == libpinyin ]] &&
      xprop -root XIM_SERVERS 2>/dev/null | grep -q '@server=ibus'
  }
  wait_until 30 ibus_ready || fail "ibus did not take libpinyin: $(tail -n 5 "$WORK/ibus.log")"
  export XMODIFIERS=@im=ibus
}
"start_$INPUT_METHOD"

write_items 记事本 微信 网页
python3 - "$WORK/shortcuts.json" <<'PY'
import json, sys
items = json.load(open(sys.argv[1], encoding="utf-8"))
items.append({"name": "QQ", "type": "url", "path": "https://qq.example"})
json.dump(items, open(sys.argv[1], "w", encoding="utf-8"), ensure_ascii=False)
PY
export TESSARIN_DIALOG_TRANSCRIPT="$WORK/dialogs.txt"
start_app
start_tk_reader
trap finish_with_reader EXIT

# shellcheck source=summon_helpers.sh
source "$(dirname "$0")/summon_helpers.sh"
status_text() { tk_read 'set ::tessarin::status_var'; }
status_is() { [[ "$(status_text)" == "$1" ]]; }
summon_from_terminal() {
  wait_until 20 terminal_in_front || fail "the terminal did not take the focus"
  summon
}

# The summon loop, twice: the second summon meets the input method's state the first one left.
summon_from_terminal
xdotool type --delay 100 wx
wait_until 5 status_is "查找：wx" || fail "typing found nothing: $(status_text)"
xdotool key Return
expect_runs "记事本=0 微信=1 网页=0"
wait_until 10 sent_back || fail "the window stayed after opening (state $(state))"
summon_from_terminal
xdotool type --delay 100 wy
wait_until 5 status_is "查找：wy" || fail "typing found nothing the second time: $(status_text)"
xdotool key Return
expect_runs "记事本=0 微信=1 网页=1"
wait_until 10 sent_back || fail "the window stayed after the second open (state $(state))"

# fcitx5 restarted under the running program: Tk connects to the new one, and the list still
# takes its keys directly.
if [[ "$INPUT_METHOD" == fcitx5 ]]; then
  kill "$FCITX_PID"
  wait "$FCITX_PID" 2>/dev/null || true
  mv "$WORK/fcitx5.log" "$WORK/fcitx5.first.log"
  start_fcitx5
  summon_from_terminal
  xdotool type --delay 100 wx
  wait_until 5 status_is "查找：wx" || fail "typing found nothing after the restart: $(status_text)"
  xdotool key Escape
fi

# A rename: the name prompt composes with the input method, the list still finds by letters.
summon_from_terminal
xdotool type --delay 100 qq
wait_until 5 status_is "查找：qq" || fail "typing found nothing: $(status_text)"
xdotool key F2
# The prompts are found by Tk's focus: under the window manager their windows are not the
# root's children that wait_for_dialog looks through.
prompt_focused() { [[ "$(tk_read 'focus')" == *.entry && "$(tk_read 'wm title [winfo toplevel [focus]]')" == "$1" ]]; }
wait_until 20 prompt_focused "编辑名称" || fail "the name prompt did not take the focus"
prompt_entry="$(tk_read 'focus')"
# The proposed name is selected: the composed word replaces it.
xdotool type --delay 100 tengxun
xdotool key space
prompt_holds() { [[ "$(tk_read "$prompt_entry get")" == "$1" ]]; }
wait_until 10 prompt_holds 腾讯 || fail "the name prompt did not compose 腾讯: '$(tk_read "$prompt_entry get")'"
xdotool key Return
wait_until 20 prompt_focused "编辑网址" || fail "the address prompt did not take the focus"
xdotool key Return
expected='[["记事本", "file", "'"$WORK"'/targets/记事本.sh"], ["微信", "file", "'"$WORK"'/targets/微信.sh"], ["网页", "file", "'"$WORK"'/targets/网页.sh"], ["腾讯", "url", "https://qq.example"]]'
wait_until 10 items_are_json "$expected" || fail "item file after the rename: $(cat "$WORK/shortcuts.json")"
app_running || fail "the program ended"
