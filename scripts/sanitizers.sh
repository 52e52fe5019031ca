#!/usr/bin/env bash
# The whole test suite again under AddressSanitizer + UndefinedBehaviorSanitizer, and the
# threaded tests (label tsan) under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build-address -DCMAKE_BUILD_TYPE=Debug -DVX_WERROR=ON -DVX_SANITIZE=address,undefined \
      -DVX_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++
cmake --build build-address -j"$jobs"
# Qt keeps some allocations until exit on purpose, so leaks are not counted.
ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-address --output-on-failure -j"$jobs"

cmake -S . -B build-thread -DCMAKE_BUILD_TYPE=Debug -DVX_WERROR=ON -DVX_SANITIZE=thread -DVX_BUILD_BENCH=OFF \
      -DCMAKE_CXX_COMPILER=clang++
cmake --build build-thread -j"$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-thread --output-on-failure -j"$jobs" -L tsan --no-tests=ignore
