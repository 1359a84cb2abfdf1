#!/usr/bin/env bash
# Installs what Talvori needs, builds it in build/ (the folder the tests use too) and starts it.
# Arguments go to the program (for example --data-dir DIR). With --demo first, it runs on the
# demo database build/demo, made once by talvori-sample.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No screen: run it under Xvfb (apt-get install xvfb), e.g. Xvfb :9 & DISPLAY=:9 $0 $*" >&2
  exit 2
fi
scripts/install-deps.sh
scripts/configure.sh
demo=()
if [ "${1:-}" = "--demo" ]; then
  shift
  demo=(--data-dir build/demo)
fi
cmake --build build --target talvori talvori-sample
if [ ${#demo[@]} -gt 0 ] && [ ! -f build/demo/zorvadatabase ]; then
  echo "Making the demo database in build/demo (five years of a 60-room restaurant; about a minute)..."
  build/bin/talvori-sample --output build/demo
fi
exec build/bin/talvori "${demo[@]}" "$@"
