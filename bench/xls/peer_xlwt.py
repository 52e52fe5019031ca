#!/usr/bin/python3
# The writer's peer in Python: python3-xlwt writes the benchmark's sheet (bench/xls/sheet_texts.h,
# same texts) and prints the figures bench_xls_write prints.
#
# Usage: peer_xlwt.py typical|distinct <rows> <file>
import os
import sys
import time

import xlwt

COLUMNS = 34


def title(column):
    return "列%d (lx)" % column


def typical(row, column):
    if column == 0:
        return "记录%d" % row
    if column == 1:
        return "无频闪" if row % 7 == 0 else "有频闪"
    value = (row * 2654435761 + column * 40503) % (1 << 32) % 100000
    return "%d.%d%d" % (value // 100, value % 100 // 10, value % 10)


def distinct(row, column):
    return "r%dc%d 照度" % (row, column)


def status_bytes(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    return 0


def main():
    kind, rows, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    text = typical if kind == "typical" else distinct
    texts = [[title(c) for c in range(COLUMNS)]]
    texts += [[text(r, c) for c in range(COLUMNS)] for r in range(1, rows + 1)]
    before = status_bytes("VmRSS")
    with open("/proc/self/clear_refs", "w") as clear_refs:
        clear_refs.write("5")

    start = time.perf_counter()
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    for r, row in enumerate(texts):
        for c, cell in enumerate(row):
            sheet.write(r, c, cell)
    written = time.perf_counter()
    book.save(path)
    end = time.perf_counter()

    peak = status_bytes("VmHWM")
    print("cells=%d seconds=%.6f save_seconds=%.6f file_bytes=%d peak_bytes=%d"
          % ((rows + 1) * COLUMNS, end - start, end - written, os.path.getsize(path), max(0, peak - before)))


main()
