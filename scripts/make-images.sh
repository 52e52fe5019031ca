#!/usr/bin/env bash
# Regenerates the shipped images (resources/ui/psblack, resources/image). The results are committed,
# so building the program never needs this. Needs qt6-base-dev, pkg-config and ImageMagick.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
g++ -std=c++20 -O1 -fPIC "$root/scripts/make-images.cpp" -o "$work/make-images" \
  $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make-images" "$root/resources" "$work/icon"
# One .ico with every size Windows asks for, small sizes as bitmaps, 256 px as PNG.
convert "$work"/icon/app_icon_{16,24,32,48,64,256}.png "$root/resources/image/app_icon_trimmed.ico"
echo "images written under $root/resources"
