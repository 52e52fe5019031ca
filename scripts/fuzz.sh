#!/usr/bin/env bash
# Builds the libFuzzer targets of the protocol parsers with clang and runs each for N seconds.
# Usage: scripts/fuzz.sh [seconds per target, default 30]
# Corpora stay in build-fuzz/corpus/<target>, so later runs start where earlier ones ended;
# a crashing input is written to build-fuzz/crashes/<target>/.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
dir=build-fuzz
targets=(fuzz_verify fuzz_queries fuzz_record_values fuzz_names)

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DVX_FUZZ=ON -DVX_BUILD_BENCH=OFF >/dev/null || exit 1
cmake --build "$dir" -j"$(nproc)" --target fuzz_targets || exit 1

failed=0
printf '%-20s %12s %10s %8s %s\n' target execs exec/s corpus result
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target"
  crashes="$dir/crashes/$target"
  log="$dir/$target.log"
  mkdir -p "$corpus" "$crashes"
  "$dir/tests/protocol/fuzz/$target" "$corpus" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$crashes/" >"$log" 2>&1
  status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  files=$(find "$corpus" -type f | wc -l)
  if [ $status -eq 0 ]; then
    result="no crash"
  else
    result="CRASH (exit $status, see $log and $crashes)"
    failed=1
  fi
  printf '%-20s %12s %10s %8s %s\n' "$target" "${execs:-?}" "${rate:-?}" "$files" "$result"
done
exit $failed
