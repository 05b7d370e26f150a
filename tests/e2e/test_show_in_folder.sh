# "打开所在文件夹" with a real file manager: on a private session bus where Thunar answers the
# freedesktop file manager interface, a Thunar window opens on the item's folder; on a bus where
# no file manager answers, the folder opens in the default application for folders (a recorder
# registered for inode/directory in a private data and configuration folder).
source "$(dirname "$0")/lib.sh"

source "$(dirname "$0")/private_bus.sh"
# No accessibility bus: Thunar would start one that outlives the test.
export NO_AT_BRIDGE=1

folder="$WORK/目录 [x]"
mkdir -p "$folder"
printf 'notes\n' >"$folder/笔记.txt"
write_items "N=$folder/笔记.txt"
write_settings false

# Thunar: the standard session bus configuration, whose services include Thunar's.
start_bus /usr/share/dbus-1/session.conf
start_app
menu_entry 0 6
thunar_window() { xdotool search --onlyvisible --name "目录 \\[x\\]" >/dev/null 2>&1; }
wait_until 20 thunar_window || fail "no Thunar window on the folder: $(xdotool search --onlyvisible --name . getwindowname %@ 2>&1 | head)"
echo "ok: Thunar opened a window on the folder"
stop_app
stop_bus

# No file manager on the bus: the default application for folders, a recorder.
start_services_bus
mkdir -p "$WORK/data/applications" "$WORK/config"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' "$WORK/marks/recorder" >"$WORK/recorder.sh"
chmod +x "$WORK/recorder.sh"
cat >"$WORK/data/applications/tessarin-recorder.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Recorder
Exec=$WORK/recorder.sh %u
MimeType=inode/directory;
DESKTOP
printf '[Default Applications]\ninode/directory=tessarin-recorder.desktop\n' >"$WORK/config/mimeapps.list"
export XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config"
start_app
menu_entry 0 6
# GIO hands a local folder to the application's %u as its path.
recorded() { [[ -f "$WORK/marks/recorder" && "$(cat "$WORK/marks/recorder")" == "$1" ]]; }
wait_until 10 recorded "$folder" ||
  fail "the default application for folders got: $(cat "$WORK/marks/recorder" 2>&1), not $folder"
echo "ok: without a file manager on the bus the folder opened in the default application"
stop_app

# A file manager that takes the call and never answers: the window goes on meanwhile (a
# double-click runs an item), and once the call has timed out the folder opens in the default
# application for folders. The item's run comes first: the window did not wait for the answer.
cat >"$WORK/silent_file_manager.py" <<'PY'
import sys
from gi.repository import Gio, GLib
node = Gio.DBusNodeInfo.new_for_xml("""<node><interface name="org.freedesktop.FileManager1">
  <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
</interface></node>""")
held = []
def called(connection, sender, path, interface, method, parameters, invocation):
    held.append(invocation)  # never answered
    with open(sys.argv[1], "a") as log:
        log.write(method + "\n")
def bus_acquired(connection, name):
    connection.register_object("/org/freedesktop/FileManager1", node.interfaces[0], called)
def name_acquired(connection, name):
    open(sys.argv[2], "w").close()
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.FileManager1", 0, bus_acquired,
                 name_acquired, None)
GLib.MainLoop().run()
PY
rm -f "$WORK/marks/recorder"
/usr/bin/python3 "$WORK/silent_file_manager.py" "$WORK/marks/file_manager" "$WORK/file_manager_ready" &
SOURCE_PID=$!
wait_until 20 test -f "$WORK/file_manager_ready" || fail "the silent file manager did not start"
write_items "N=$folder/笔记.txt" T
start_app
menu_entry 0 6
wait_until 10 test -f "$WORK/marks/file_manager" || fail "the file manager was not asked"
let_double_click_expire
double_click_row 1
wait_until 20 runs_are "T=1" || fail "the item did not run while the file manager was asked"
[[ ! -f "$WORK/marks/recorder" ]] || fail "the folder opened before the item ran"
wait_until 30 recorded "$folder" ||
  fail "after the file manager's silence the default application got: $(cat "$WORK/marks/recorder" 2>&1)"
echo "ok: the window went on while the file manager did not answer"
app_running || fail "the program exited"
