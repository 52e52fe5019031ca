#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, the Windows build's tests under
# Wine included, then the threaded tests again under ThreadSanitizer and the dialog-lifetime
# tests under AddressSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# Here the Wine tests (label "wine") must run; on a developer's machine without Wine they skip.
export VX_REQUIRE_WINE=1
# The library tests run against a throw-away PostgreSQL cluster too, and here they must.
pg_dir=$(mktemp -d)
trap 'scripts/postgres-cluster.sh stop "$pg_dir"' EXIT
VX_TEST_POSTGRESQL=$(scripts/postgres-cluster.sh start "$pg_dir")
export VX_TEST_POSTGRESQL VX_REQUIRE_POSTGRESQL=1

cmake -S . -B build-ci -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_WERROR=ON
cmake --build build-ci -j"$jobs"
ctest --test-dir build-ci --output-on-failure -j"$jobs"

scripts/sanitizers.sh
