#!/usr/bin/env bash
# Installs what Talvori needs to build and run (no PostgreSQL server), builds it in build/ (the
# folder the tests use too) and starts it. Arguments go to the program (for example
# --data-dir DIR). With --demo first, it runs on the demo restaurant build/demo, made for the
# present moment: a demo made for another day or meal slot is made anew (about 10 seconds).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No screen: run it under Xvfb (apt-get install xvfb), e.g. Xvfb :9 & DISPLAY=:9 $0 $*" >&2
  exit 2
fi
scripts/install-deps.sh run
scripts/configure.sh
demo=()
if [ "${1:-}" = "--demo" ]; then
  shift
  demo=(--data-dir build/demo)
fi
cmake --build build --target talvori talvori-sample
if [ ${#demo[@]} -gt 0 ]; then
  # One year of a 60-room restaurant with 20,000 customers; kept while it is of this day and
  # meal slot, so what was done in it stays until then.
  build/bin/talvori-sample --output build/demo --refresh --years 1 --rooms 60 --customers 20000 --quiet
fi
exec build/bin/talvori "${demo[@]}" "$@"
