#!/usr/bin/env python3
"""Reads an .xlsx file with LibreOffice (headless) and prints every cell's text as LibreOffice
shows it, its number formats applied.

Usage: read_xlsx_libreoffice.py FILE.xlsx

Output: shown <row> <column> <text as UTF-8 in hex>, rows and columns from 0.
LibreOffice runs with a profile of its own, so a LibreOffice the user has open does not take the
job. Exits with status 1 when the conversion fails.
"""
import csv
import glob
import os
import subprocess
import sys
import tempfile


def main():
    path = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        # 44 = comma, 34 = double quote, 76 = UTF-8; cells are saved as shown by default.
        run = subprocess.run(
            ["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "profile"), "--headless",
             "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", folder, path],
            capture_output=True, text=True, timeout=300)
        found = glob.glob(os.path.join(folder, "*.csv"))
        if run.returncode != 0 or len(found) != 1:
            print("read_xlsx_libreoffice: conversion failed (%d): %s %s" % (run.returncode, run.stdout, run.stderr),
                  file=sys.stderr)
            sys.exit(1)
        with open(found[0], encoding="utf-8", newline="") as f:
            for r, fields in enumerate(csv.reader(f)):
                for c, text in enumerate(fields):
                    if text:
                        sys.stdout.write("shown %d %d %s\n" % (r, c, text.encode("utf-8").hex()))


if __name__ == "__main__":
    main()
