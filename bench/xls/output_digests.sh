#!/usr/bin/env bash
# Prints the SHA-256 of the workbooks the writer makes for a fixed set of sheets: every
# round-trip fixture of the tests, the largest sheet, and the benchmark's two sheets. Run it
# before and after a change to the writer; the two lists must be the same.
#
# Usage: bench/xls/output_digests.sh <build-dir>   (built with the tests and the benchmarks)
set -euo pipefail
build=${1:?usage: $0 <build-dir>}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for fixture in texts one_cell corner_cells long_strings repeated_strings several_sheets largest; do
  "$build/tests/xls/xls_sample" "$fixture" "$out/$fixture.xls" "$out/$fixture.txt"
done
for sheet in typical distinct; do
  for rows in 1 2000 65535; do
    "$build/bench/xls/bench_xls_write" "$sheet" "$rows" "$out/$sheet-$rows.xls" >/dev/null
  done
done
(cd "$out" && sha256sum -- *.xls)
