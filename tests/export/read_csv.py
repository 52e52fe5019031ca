#!/usr/bin/env python3
"""Reads a CSV file with Python's csv module (RFC 4180 dialect, UTF-8 with or without its
byte-order mark) and prints every field.

Usage: read_csv.py FILE.csv

Output: cell <row> <column> s <text as UTF-8 in hex>, rows and columns from 0, empty fields
included; size <rows> <widest row>.
"""
import csv
import sys


def main():
    rows = 0
    widest = 0
    with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
        for r, fields in enumerate(csv.reader(f, strict=True)):
            rows = r + 1
            widest = max(widest, len(fields))
            for c, text in enumerate(fields):
                sys.stdout.write("cell %d %d s %s\n" % (r, c, text.encode("utf-8").hex()))
    print("size %d %d" % (rows, widest))


if __name__ == "__main__":
    main()
