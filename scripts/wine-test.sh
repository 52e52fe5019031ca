#!/bin/sh
# Runs the Windows test programs of the mingw-w64 build under Wine, headless, in a throw-away
# Wine prefix of their own (under the build folder).
#   scripts/wine-test.sh setup <prefix>           makes the prefix and keeps a Wine server up
#   scripts/wine-test.sh run <prefix> <program.exe> [arguments...]
#   scripts/wine-test.sh stop <prefix>            ends that Wine server
# Without Wine the tests are skipped (exit 77) with a message saying so, unless
# VX_REQUIRE_WINE=1 (as in CI), where a missing Wine is a failure.
set -eu

mode=$1
export WINEPREFIX=$2
shift 2
export WINEDEBUG=-all
# No Mono or Gecko download prompts, no display: nothing in these tests draws.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# VX_WINE names the Wine loader to use instead of looking for one.
find_wine()
{
    for candidate in ${VX_WINE:-wine64 /usr/lib/wine/wine64 /usr/lib64/wine/wine64 wine}; do
        if command -v "$candidate" >/dev/null 2>&1; then
            command -v "$candidate"
            return 0
        fi
    done
    return 1
}

find_wineserver()
{
    for candidate in "$(dirname "$wine")/wineserver64" "$(dirname "$wine")/wineserver" wineserver64 wineserver; do
        if command -v "$candidate" >/dev/null 2>&1; then
            command -v "$candidate"
            return 0
        fi
    done
    return 1
}

if ! wine=$(find_wine); then
    if [ "${VX_REQUIRE_WINE:-0}" = 1 ]; then
        echo "wine-test: Wine is required here (VX_REQUIRE_WINE=1) but wine64 is not installed" >&2
        exit 1
    fi
    echo "wine-test: SKIPPED: the Windows tests need Wine (Debian package wine64), which is not installed"
    exit 77
fi
wineserver=$(find_wineserver || true)

case $mode in
setup)
    mkdir -p "$WINEPREFIX"
    if [ ! -f "$WINEPREFIX/.vx-ready" ]; then
        "$wine" wineboot.exe --init >/dev/null 2>&1 || true
        # Without a display Wine creates no top-level window; its null driver does, headless.
        "$wine" reg.exe add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
        # The server writes the registry out when it ends; the driver counts from the next start.
        [ -z "$wineserver" ] || "$wineserver" -w
        [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-test: wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
        touch "$WINEPREFIX/.vx-ready"
    fi
    # One server for all test programs, so each start costs a fraction of a second instead of
    # seconds; it goes away by itself two minutes after the last program if nobody stops it.
    [ -z "$wineserver" ] || "$wineserver" -p120 </dev/null >/dev/null 2>&1
    # Wine's own background processes start with the first program; let that be this step.
    "$wine" reg.exe query 'HKCU\Software\Wine\Drivers' </dev/null >/dev/null 2>&1 || true
    ;;
run)
    # Wine's background processes, when this program is the one that starts them, inherit its
    # output and outlive it; through a file, the test ends when the program does.
    log=$(mktemp "${TMPDIR:-/tmp}/wine-test.XXXXXX")
    status=0
    "$wine" "$@" </dev/null >"$log" 2>&1 || status=$?
    cat "$log"
    rm -f "$log"
    exit "$status"
    ;;
stop)
    [ -z "$wineserver" ] || "$wineserver" -k 2>/dev/null || true
    ;;
*)
    echo "wine-test: unknown mode $mode" >&2
    exit 2
    ;;
esac
