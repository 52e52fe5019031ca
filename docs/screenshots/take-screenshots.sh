#!/usr/bin/env bash
# Takes the README screenshots: the demo, maximized on a 1920x1080 virtual screen under a small
# window manager, after it has read its records, once in Chinese and once in English.
# Needs xvfb, openbox and ImageMagick; usage: take-screenshots.sh <build dir>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
demo="$(cd "${1:?build directory}" && pwd)/bin/vantrollix-demo"

shoot() { # <output> [demo options...]
  local out=$1; shift
  xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    openbox --sm-disable 2>/dev/null & wm=$!
    sleep 1
    "$0" --autoload "${@:2}" & app=$!
    sleep 8
    import -window root "$1"
    kill $app; wait $app || true
    kill $wm; wait $wm 2>/dev/null || true' "$demo" "$out" "$@"
}

shoot "$here/records-zh.png"
shoot "$here/records-en.png" --english
echo "written: $here/records-zh.png $here/records-en.png"
