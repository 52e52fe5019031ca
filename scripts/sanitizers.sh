#!/usr/bin/env bash
# The threaded tests again under ThreadSanitizer, the GUI lifetime tests under AddressSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
for san in thread address; do
  label=$([ $san = thread ] && echo tsan || echo asan)
  dir=build-$san
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DVX_WERROR=ON -DVX_SANITIZE=$san -DVX_BUILD_BENCH=OFF \
        -DCMAKE_CXX_COMPILER=clang++
  cmake --build "$dir" -j"$jobs"
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ASAN_OPTIONS="detect_leaks=0" \
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" -L "$label" --no-tests=ignore
done
