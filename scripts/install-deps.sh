#!/usr/bin/env bash
# Installs what building, running and testing Vantrollix needs on Debian 12.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libhidapi-dev libudev-dev
  libgtest-dev libgmock-dev googletest
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64 wine64
  xvfb xauth fonts-noto-cjk openbox
  python3 python3-xlrd gnumeric
  libxlsxwriter-dev python3-openpyxl
  zlib1g-dev poppler-utils
  libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev sqlite3 postgresql
)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
