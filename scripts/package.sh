#!/usr/bin/env bash
# Makes the Debian package build/talvori_<version>_<arch>.deb from the build folder the run and
# test commands share: builds only the programs it holds, then packs them with CPack.
# Install it with: apt install ./build/talvori_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
scripts/configure.sh
cmake --build build --target talvori_package_programs
(cd build && cpack -G DEB)
