#!/usr/bin/env bash
# usage: [SMOKE_ENGINE=postgresql PGHOST=… PGPORT=… PGUSER=…] smoke.sh TALVORI DRIVER.py [driver arguments]
# Runs the built program on a fresh database (SQLite in a new data directory, or a new database
# on the PostgreSQL server named by libpq's variables) under a virtual screen of its own (Xvfb
# picks a free display), with a D-Bus session and an accessibility bus of its own, and lets the
# driver act on it through the accessibility bus as a person would. Ends everything it started,
# by process id, and removes its folder and database. The driver's exit status is the test's.
set -u
talvori=$1
driver=$2
work=$(mktemp -d /tmp/talvori-smoke.XXXXXX)
pids=()
finish() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
  [ -n "${SMOKE_PG_DATABASE:-}" ] && psql -X -q -d postgres -c "DROP DATABASE IF EXISTS $SMOKE_PG_DATABASE" >/dev/null 2>&1
  rm -rf "$work"
}
trap finish EXIT

for tool in Xvfb dbus-launch /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "smoke: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "smoke: python3-pyatspi is missing"; exit 1; }

# The display Xvfb found free, read from the descriptor it writes it to.
mkfifo "$work/display"
exec {display_fd}<>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x900x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
display=
read -r -t 20 -u "$display_fd" display
# Its socket, too: the number can come a moment before the server takes connections.
for _ in $(seq 200); do
  [ -n "$display" ] && [ -S "/tmp/.X11-unix/X$display" ] && break
  sleep 0.05
done
if [ -z "$display" ] || [ ! -S "/tmp/.X11-unix/X$display" ]; then
  echo "smoke: Xvfb did not start (display \"$display\")"
  cat "$work/xvfb.log"
  exit 1
fi
export DISPLAY=":$display"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Talvori" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)

export SMOKE_DATA="$work/restaurant" SMOKE_CALLER_SOCKET="$work/runtime/talvori-callerid" SMOKE_PDF="$work/prints"
mkdir -p "$SMOKE_PDF"
{
if [ "${SMOKE_ENGINE:-sqlite}" = postgresql ]; then
  export SMOKE_PG_DATABASE="talvori_smoke_$$_$RANDOM"
  printf '[database]\nengine=postgresql\nhost=%s\nport=%s\nname=%s\nuser=%s\n\n' \
    "$PGHOST" "${PGPORT:-5432}" "$SMOKE_PG_DATABASE" "$PGUSER"
fi
cat <<INI
[callerid]
source=socket
socket=$SMOKE_CALLER_SOCKET

[printing]
pdfDirectory=$SMOKE_PDF
INI
} >"$XDG_CONFIG_HOME/Talvori/Talvori.ini"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb LANG=zh_CN.UTF-8
"$talvori" --data-dir "$SMOKE_DATA" >"$work/talvori.log" 2>&1 &
pids+=($!)

/usr/bin/python3 "$driver" "$(basename "$talvori")" "${@:3}"
status=$?
if [ "$status" -ne 0 ]; then
  echo "--- talvori's output (display $DISPLAY)"
  tail -n 40 "$work/talvori.log"
  echo "--- Xvfb's output"
  tail -n 10 "$work/xvfb.log"
fi
exit "$status"
