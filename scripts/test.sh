#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORI_BUILD_TESTS=ON
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
