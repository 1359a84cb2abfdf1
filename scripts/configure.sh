#!/usr/bin/env bash
# Configures build/, the one build folder of the run and test commands, when it is not yet (or
# was configured without the tests, as the run command once did). Once configured,
# "cmake --build build" reconfigures by itself only when a CMakeLists.txt changed, so a second
# run starts at once.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ] || ! grep -q '^TALVORI_BUILD_TESTS:BOOL=ON$' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORI_BUILD_TESTS=ON
fi
