#!/usr/bin/env bash
# Checks the .xls writer against LibreOffice, a third reader besides the xlrd and gnumeric
# round trips that run with the tests. LibreOffice is large and not part of the CI machine,
# so this is run by hand:
#
#   scripts/check-xls-libreoffice.sh [--largest] [build-folder]
#
# It installs libreoffice-calc when LibreOffice is missing (apt-get, with sudo unless root),
# builds the sample writer (tests/xls/xls_sample) in the build folder (default: build-xls-lo),
# writes sample workbooks, converts each with `libreoffice --headless --convert-to csv` and
# compares every cell of the CSV with what was written. --largest adds the 65,536 x 35 sheet
# (a few minutes). Exits non-zero on the first workbook that does not read back exactly.
set -euo pipefail
cd "$(dirname "$0")/.."

samples=(texts one_cell long_strings repeated_strings corner_cells)
build=build-xls-lo
for arg in "$@"; do
  case "$arg" in
    --largest) samples+=(largest) ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) build=$arg ;;
  esac
done

if ! command -v libreoffice >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends libreoffice-calc
fi
libreoffice --version

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target xls_sample >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A profile of its own, so a LibreOffice the user has open does not take the job.
profile="file://$work/profile"

for sample in "${samples[@]}"; do
  "$build/tests/xls/xls_sample" "$sample" "$work/$sample.xls" "$work/$sample.expected"
  # 44 = comma, 34 = double quote, 76 = UTF-8
  libreoffice -env:UserInstallation="$profile" --headless \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir "$work" "$work/$sample.xls" >/dev/null 2>&1
  python3 - "$work/$sample.csv" "$work/$sample.expected" "$sample" <<'PY'
import csv, sys
csv_path, expected_path, sample = sys.argv[1:4]
expected = {}
with open(expected_path, encoding="ascii") as f:
    for line in f:
        _, row, column, text = line.split()
        expected[(int(row), int(column))] = bytes.fromhex(text).decode("utf-8")
found = {}
with open(csv_path, encoding="utf-8", newline="") as f:
    for r, fields in enumerate(csv.reader(f)):
        for c, text in enumerate(fields):
            if text:
                found[(r, c)] = text
wrong = [k for k in sorted(set(expected) | set(found)) if expected.get(k) != found.get(k)]
if wrong:
    r, c = wrong[0]
    print("%s: %d cells differ; first at (%d, %d): wrote %r, LibreOffice read %r"
          % (sample, len(wrong), r, c, expected.get((r, c)), found.get((r, c))))
    sys.exit(1)
print("%s: all %d cells read back by LibreOffice" % (sample, len(expected)))
PY
done
