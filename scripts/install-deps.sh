#!/usr/bin/env bash
# Installs the Debian packages Talvori needs:
#   scripts/install-deps.sh run       to build and run it: compiler, Qt, libraries, fonts, and of
#                                     PostgreSQL only the client side (Qt's driver, pg_dump and
#                                     pg_restore for backups) - no server, so none is started
#   scripts/install-deps.sh package   the same and what making the Debian package needs
#   scripts/install-deps.sh [test]    all of that and what the tests and benchmarks need, the
#                                     PostgreSQL server they start a throw-away cluster of included
set -euo pipefail
mode=${1:-test}
run_packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n qt6-serialport-dev
  libqt6sql6-sqlite libsqlite3-dev sqlite3 libicu-dev
  libxlsxwriter-dev libzip-dev libfreexl-dev libsodium-dev
  fonts-noto-cjk
  libqt6sql6-psql postgresql-client libpq-dev
)
package_packages=(dpkg-dev)
test_packages=(
  postgresql poppler-utils libbenchmark-dev
  desktop-file-utils appstream lintian
  xvfb dbus-x11 at-spi2-core python3-pyatspi
)
case "$mode" in
run) packages=("${run_packages[@]}") ;;
package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
*) echo "usage: $0 [run|package|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
