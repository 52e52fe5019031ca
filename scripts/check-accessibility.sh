#!/usr/bin/env bash
# Starts the demo window under Xvfb with the accessibility bus on, in a network namespace of its
# own (the one-copy guard is per namespace) and an empty configuration folder, and checks its
# AT-SPI tree with scripts/atspi-dump.py. Needs xvfb, at-spi2-core, python3-pyatspi, dbus-x11.
# Usage: check-accessibility.sh <build dir> [demo options...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
demo="$(cd "${1:?build directory}" && pwd)/bin/vantrollix-demo"; shift
config="$(mktemp -d)"; trap 'rm -rf "$config"' EXIT
unshare -rn env XDG_CONFIG_HOME="$config" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  xvfb-run -a -s "-screen 0 1366x768x24" dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!
  sleep 1
  "$0" --autoload "${@:2}" & app=$!
  sleep 6
  status=0; /usr/bin/python3 "$1/atspi-dump.py" vantrollix-demo || status=$?
  kill $app; wait $app 2>/dev/null || true
  kill $bus; wait $bus 2>/dev/null || true
  exit $status' "$demo" "$here" "$@"
