#!/usr/bin/env bash
# Takes the README screenshots: the demo, maximized under a small window manager on a virtual
# screen, after it has read its records, in Chinese and in English, at 1366x768, at 1920x1080
# and at scale 2 (a 2732x1536 screen with QT_SCALE_FACTOR=2, so 1366x768 in Qt's units).
# Each shot runs in a network namespace of its own (the one-copy guard is per namespace) with
# an empty configuration folder (no remembered language or window size).
# Needs root or user namespaces, xvfb, openbox and ImageMagick; usage: take-screenshots.sh <build dir>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
demo="$(cd "${1:?build directory}" && pwd)/bin/vantrollix-demo"

shoot() { # <output> <screen> <scale> [demo options...]
  local out=$1 screen=$2 scale=$3; shift 3
  local config; config="$(mktemp -d)"
  unshare -rn env XDG_CONFIG_HOME="$config" QT_SCALE_FACTOR="$scale" \
    xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
    openbox --sm-disable 2>/dev/null & wm=$!
    sleep 1
    "$0" --autoload "${@:2}" & app=$!
    sleep 8
    import -window root "$1"
    kill $app; wait $app || true
    kill $wm; wait $wm 2>/dev/null || true' "$demo" "$out" "$@"
  rm -rf "$config"
}

for language in zh en; do
  options=(); [ "$language" = en ] && options=(--english)
  shoot "$here/records-$language.png" 1920x1080 1 "${options[@]}"
  shoot "$here/records-$language-1366x768.png" 1366x768 1 "${options[@]}"
  shoot "$here/records-$language-scale2.png" 2732x1536 2 "${options[@]}"
done
echo "written: $(cd "$here" && ls records-*.png | tr '\n' ' ')"
