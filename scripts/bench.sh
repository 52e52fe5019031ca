#!/usr/bin/env bash
# Builds the benchmarks in Release (in build-bench, beside the usual build) and prints one table:
# each figure of the program beside its peer or floor measured in the same run. Figures never
# fail anything. From a clean clone on two cores about ten minutes, half of it the build.
#
# Usage: scripts/bench.sh   (VX_BENCH_BUILD=<dir> builds elsewhere, VX_BENCH_JOBS=<n> limits the build jobs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VX_BENCH_BUILD:-$root/build-bench}

"$root/scripts/install-deps.sh"
# The peers the figures are measured against, and the X server the window runs on. A peer that
# cannot be installed shows as missing in the table; the rest still runs.
peers=(python3-xlwt libspreadsheet-writeexcel-perl libole-storage-lite-perl libxlsxwriter-dev xvfb xauth)
missing=()
for p in "${peers[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}" ||
    echo "bench.sh: could not install ${missing[*]}; their figures will be missing" >&2
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p "$build"
echo "building in $build (its log: $build/bench-build.log)..." >&2
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=ON "${launcher[@]}" &&
       cmake --build "$build" --target vx_bench -j"${VX_BENCH_JOBS:-$(nproc)}"; } >"$build/bench-build.log" 2>&1; then
  tail -n 30 "$build/bench-build.log" >&2
  exit 1
fi

# Files go to memory where there is a tmpfs, so the disk does not time the writers.
scratch=$(mktemp -d /dev/shm/vx-bench.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
run=(/usr/bin/python3 "$root/bench/run_bench.py" "$build" "$scratch")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}"
else
  [ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
  "${run[@]}"
fi
