# shellcheck shell=bash
# Sourced by the end-to-end tests that need a session bus of their own, after lib.sh: start_bus
# starts one, and the bus with every program it started is ended when the test ends;
# write_bus_config writes the configuration of such a bus.
BUS_PID=""
# Ends the private bus and the programs it started (Thunar and its settings daemon, which the bus
# leaves to run on their own), each by the process id the bus knows it by.
stop_bus() {
  local rc=$? name pid
  if [[ -n "$BUS_PID" ]]; then
    for name in $(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.ListNames 2>/dev/null | grep -o '":[0-9.]*"' | tr -d '"' || true); do
      pid="$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
        awk '/uint32/ {print $2}' || true)"
      if [[ -n "$pid" ]]; then kill "$pid" 2>/dev/null || true; fi
    done
    kill "$BUS_PID" 2>/dev/null || true
    BUS_PID=""
  fi
  return $rc
}
CLEANUP_HOOKS+=(stop_bus)

# start_bus CONFIG: a session bus of its own; sets DBUS_SESSION_BUS_ADDRESS and BUS_PID.
start_bus() {
  local info
  info="$(dbus-daemon --config-file="$1" --fork --print-address=1 --print-pid=1)" ||
    fail "cannot start a session bus"
  DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$info")"
  BUS_PID="$(sed -n 2p <<<"$info")"
  export DBUS_SESSION_BUS_ADDRESS
}

# write_bus_config FILE LISTEN [SERVICE_FOLDER]: writes to FILE the configuration of a session
# bus that listens at LISTEN (a D-Bus server address), takes clients by their user id (EXTERNAL)
# and starts only the services of SERVICE_FOLDER (none without it).
write_bus_config() {
  local services=""
  [[ -n "${3:-}" ]] && services="  <servicedir>$3</servicedir>"
  cat >"$1" <<XML
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$2</listen>
  <auth>EXTERNAL</auth>
$services
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
XML
}

# start_services_bus [SERVICE_FOLDER]: a session bus of its own that starts only the services of
# SERVICE_FOLDER (none without it), as start_bus does; its configuration in $WORK/bus.conf.
start_services_bus() {
  write_bus_config "$WORK/bus.conf" unix:tmpdir=/tmp "${1:-}"
  start_bus "$WORK/bus.conf"
}
