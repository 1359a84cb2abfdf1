#!/usr/bin/env bash
# Takes the README's screenshots from the real program on a virtual screen (Xvfb):
#   scripts/screenshots.sh [OUTDIR]      (default docs/screenshots)
# It builds talvori and talvori-sample like the run command, makes a small demo restaurant for
# the present moment and an empty one in a temporary folder, starts talvori on each, logs in as
# 0 / 1 by typing into the login window, and saves each screen as a PNG. Nothing of the user's
# settings or data is touched (HOME points into the temporary folder).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots}")
scripts/install-deps.sh run
tools=()
for tool in Xvfb:xvfb xdotool:xdotool import:imagemagick; do
  command -v "${tool%%:*}" >/dev/null || tools+=("${tool#*:}")
done
if [ ${#tools[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${tools[@]}"
fi
scripts/configure.sh
cmake --build build --target talvori talvori-sample
mkdir -p "$out"

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# A free display number, chosen by the server itself.
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
export DISPLAY=:$(head -n 1 "$work/display")

echo "Making a demo restaurant (one year, 60 rooms, 20,000 customers) for now..."
build/bin/talvori-sample --output "$work/demo" --years 1 --rooms 60 --customers 20000 --quiet

# shot NAME SECONDS TALVORI-ARGS...: starts talvori, logs in, waits, saves the screen, ends it.
shot() {
  local name=$1 settle=$2
  shift 2
  build/bin/talvori "$@" >"$work/$name.log" 2>&1 &
  app_pid=$!
  local login=
  for _ in $(seq 100); do
    login=$(xdotool search --name '^Talvori 登录$' 2>/dev/null | head -n 1 || true)
    [ -n "$login" ] && break
    sleep 0.2
  done
  [ -n "$login" ] || { cat "$work/$name.log" >&2; echo "screenshots.sh: no login window for $name" >&2; exit 1; }
  sleep 0.5
  if [ "$name" = login ]; then
    import -window "$login" "$out/$name.png"
  else
    xdotool windowfocus --sync "$login" type --delay 50 '0'
    xdotool key Tab
    xdotool type --delay 50 '1'
    xdotool key Return
    sleep "$settle"
    import -window root "$out/$name.png"
  fi
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  echo "  $out/$name.png"
}

shot login 0 --data-dir "$work/demo"
shot room-board 4 --data-dir "$work/demo"
shot front-desk-list 4 --data-dir "$work/demo" --form TfrmDestineList
shot booking 4 --data-dir "$work/demo" --form TfrmDestine
shot empty-restaurant 4 --data-dir "$work/empty"
shot empty-rooms 4 --data-dir "$work/empty" --form TfrmRoom

# A PostgreSQL server that does not answer: told over the login window.
mkdir -p "$work/unreachable/Talvori"
printf '[database]\nengine=postgresql\nhost=%s\nname=talvori\n' "$work/no-server" \
  >"$work/unreachable/Talvori/Talvori.ini"
XDG_CONFIG_HOME=$work/unreachable build/bin/talvori >"$work/unreachable.log" 2>&1 &
app_pid=$!
for _ in $(seq 100); do
  xdotool search --name '^提醒$' >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 0.5
import -window root "$out/server-unreachable.png"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=
echo "  $out/server-unreachable.png"
