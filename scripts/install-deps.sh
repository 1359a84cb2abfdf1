#!/usr/bin/env bash
# Installs every Debian package Talvori needs to build, run and test.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n qt6-serialport-dev
  libqt6sql6-sqlite libsqlite3-dev sqlite3 libicu-dev
  libxlsxwriter-dev libzip-dev libfreexl-dev libsodium-dev
  fonts-noto-cjk poppler-utils libbenchmark-dev ccache
  libqt6sql6-psql postgresql
  dpkg-dev desktop-file-utils appstream lintian
)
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
