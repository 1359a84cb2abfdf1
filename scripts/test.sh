#!/usr/bin/env bash
# Installs what the tests need, builds everything in build/ (shared with the run command) and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/configure.sh
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
