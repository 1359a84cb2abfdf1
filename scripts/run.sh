#!/usr/bin/env bash
# Installs what Talvori needs, builds it and starts it. Arguments go to the program
# (for example --data-dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORI_BUILD_TESTS=OFF
cmake --build build
exec build/bin/talvori "$@"
