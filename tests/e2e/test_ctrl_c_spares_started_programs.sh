# Ctrl-C in the terminal that started Tessarin (SIGINT to its process group) ends Tessarin, but
# not what it started: a program started directly, a desktop entry's application and its link,
# a document's default application, an internet shortcut's and a web address's browser each
# keep running. Every one of them is a script that notes its kind and process id, then sleeps.
source "$(dirname "$0")/lib.sh"

started="$WORK/marks/started"
sleeper="$WORK/sleeper.sh"
printf '#!/bin/sh\necho "$1 $$" >> "%s"\nexec sleep 60\n' "$started" >"$sleeper"
printf '#!/bin/sh\nexec "%s" program\n' "$sleeper" >"$WORK/program.sh"
chmod +x "$sleeper" "$WORK/program.sh"

default_applications "$sleeper browser" "$sleeper viewer"

printf '[Desktop Entry]\nType=Application\nName=App\nExec=%s entry\n' "$sleeper" >"$WORK/app.desktop"
printf '[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.com/link\n' >"$WORK/link.desktop"
# An entry outside the menus' folders runs once it is executable.
chmod +x "$WORK/app.desktop"
printf 'some text\n' >"$WORK/letter.txt"
printf '[InternetShortcut]\r\nURL=https://example.com/shortcut\r\n' >"$WORK/site.url"
write_list "$WORK/shortcuts.json" \
  file 程序 "$WORK/program.sh" \
  file 应用 "$WORK/app.desktop" \
  file 链接 "$WORK/link.desktop" \
  file 文档 "$WORK/letter.txt" \
  url_file 站点 "$WORK/site.url" \
  url 网址 https://example.com/address
write_settings true
expected="browser,browser,browser,entry,program,viewer"
kinds() { cut -d' ' -f1 "$started" 2>/dev/null | sort | paste -sd,; }
pids() { cut -d' ' -f2 "$started" 2>/dev/null; }
# The sleeping programs outlive the test if it fails; end them with it.
trap 'rc=$?; set +e; kill $(pids) 2>/dev/null || true; (exit $rc); cleanup' EXIT

# As a shell with job control starts a command: in a process group of its own, with SIGINT
# handled by default. APP_PID is the group's id.
set -m
start_app
set +m
[[ "$(ps -o pgid= -p "$APP_PID" | tr -d ' ')" == "$APP_PID" ]] || fail "not a process group of its own"

locate_button "#add8e6"
xdotool mousemove "$BUTTON_X" "$BUTTON_Y" click 1
all_started() { [[ "$(kinds)" == "$expected" ]]; }
wait_until 10 all_started || fail "started: $(cat "$started" 2>&1)"

kill -INT -- "-$APP_PID"
status=0
wait "$APP_PID" || status=$?
APP_PID=""
((status == 128 + 2)) || fail "Tessarin did not end by SIGINT (status $status)"
sleep 0.5
# Running, not a zombie that nobody has collected yet.
alive() { [[ -r "/proc/$1/stat" && "$(cut -d' ' -f3 "/proc/$1/stat")" != Z ]]; }
ended=""
for pid in $(pids); do
  alive "$pid" || ended+="$(grep " $pid\$" "$started"); "
done
[[ -z "$ended" ]] || fail "ended with Tessarin: $ended"
