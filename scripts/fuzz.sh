#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# each for SECONDS, one after the other on one core, then prints a table per target.
#
# Usage: scripts/fuzz.sh [--merge] [SECONDS per target, default 30] [TARGET...]
#
# Each target starts from the committed inputs in tests/fuzz/corpus/<target> (read only) and from
# what earlier runs found in build-fuzz/corpus/<target>, where new inputs go. A crashing input is
# written to build-fuzz/crashes/<target>/; fix the fault, then copy the input into the committed
# corpus so the replay test keeps it fixed. --merge afterwards adds to the committed corpus only
# the found inputs that reach code the committed ones do not (keep it small: review the diff).
set -uo pipefail
cd "$(dirname "$0")/.."

merge=0
if [ "${1:-}" = --merge ]; then
  merge=1
  shift
fi
seconds=${1:-30}
shift || true
dir=build-fuzz
all_targets=(fuzz_verify fuzz_queries fuzz_record_values fuzz_names fuzz_config_tables fuzz_transport
             fuzz_download fuzz_value_text fuzz_xls_workbook fuzz_reference_import fuzz_text_exports)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DVX_FUZZ=ON -DVX_BUILD_BENCH=OFF >/dev/null || exit 1
cmake --build "$dir" -j"${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}" || exit 1

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0

if [ $merge -eq 1 ]; then
  for target in "${targets[@]}"; do
    before=$(find "tests/fuzz/corpus/$target" -type f | wc -l)
    "$dir/tests/fuzz/$target" -merge=1 "tests/fuzz/corpus/$target" "$dir/corpus/$target" \
        >"$dir/$target.merge.log" 2>&1 || { echo "$target: merge failed, see $dir/$target.merge.log"; failed=1; }
    after=$(find "tests/fuzz/corpus/$target" -type f | wc -l)
    echo "$target: committed corpus $before -> $after inputs"
  done
  exit $failed
fi

printf '%-20s %10s %8s %6s %7s %7s  %s\n' target runs exec/s cov ft corpus result
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target"
  crashes="$dir/crashes/$target"
  log="$dir/$target.log"
  mkdir -p "$corpus" "$crashes"
  # -timeout: an input that takes seconds is a finding too (a hostile meter must not stall a read).
  "$dir/tests/fuzz/$target" "$corpus" "tests/fuzz/corpus/$target" -max_total_time="$seconds" -timeout=20 \
      -print_final_stats=1 -artifact_prefix="$crashes/" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  # The last status line ("#N DONE cov: C ft: F corp: ...") has the final coverage.
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  files=$(( $(find "$corpus" -type f | wc -l) + $(find "tests/fuzz/corpus/$target" -type f | wc -l) ))
  if [ $status -eq 0 ]; then
    result="no crash"
  else
    result="CRASH (exit $status, see $log and $crashes)"
    failed=1
  fi
  printf '%-20s %10s %8s %6s %7s %7s  %s\n' "$target" "${runs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$files" "$result"
done
exit $failed
