#!/usr/bin/env python3
"""Reads an .xlsx file with gnumeric's ssconvert: the cells and their types from Gnumeric's XML,
and every cell's text as gnumeric shows it (its number formats applied) from a CSV export.

Usage: read_xlsx_gnumeric.py FILE.xlsx

Output, texts as UTF-8 in hex, rows and columns from 0:
  cell <row> <column> s <text>
  cell <row> <column> n <number> 00      (gnumeric's XML keeps no format per cell)
  shown <row> <column> <text>
Exits with status 1 when ssconvert fails or complains.
"""
import csv
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

GNM = "{http://www.gnumeric.org/v10.dtd}"
VALUE_FLOAT = "40"
VALUE_STRING = "60"


def fail(message):
    print("read_xlsx_gnumeric: " + message, file=sys.stderr)
    sys.exit(1)


def hex_text(text):
    return text.encode("utf-8").hex()


def convert(args):
    run = subprocess.run(["ssconvert"] + args, capture_output=True, text=True)
    if run.returncode != 0 or run.stderr.strip():
        fail("ssconvert exited with %d: %s" % (run.returncode, run.stderr))


def cells(xml_path):
    for _, element in ET.iterparse(xml_path, events=("end",)):
        if element.tag != GNM + "Cell":
            continue
        row, column = int(element.get("Row")), int(element.get("Col"))
        kind = element.get("ValueType")
        if kind == VALUE_STRING:
            yield "cell %d %d s %s" % (row, column, hex_text(element.text or ""))
        elif kind == VALUE_FLOAT:
            yield "cell %d %d n %r 00" % (row, column, float(element.text))
        else:
            fail("cell (%d, %d) has value type %s" % (row, column, kind))
        element.clear()


def main():
    path = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        xml_path = os.path.join(folder, "book.xml")
        csv_path = os.path.join(folder, "shown.csv")
        convert(["--export-type=Gnumeric_XmlIO:sax:0", path, xml_path])
        convert(["--export-type=Gnumeric_stf:stf_assistant",
                 "-O", "format=preserve", path, csv_path])
        for line in cells(xml_path):
            sys.stdout.write(line + "\n")
        with open(csv_path, encoding="utf-8", newline="") as f:
            for r, fields in enumerate(csv.reader(f)):
                for c, text in enumerate(fields):
                    if text:
                        # gnumeric draws the minus of a negative number as U+2212; the digits
                        # are what is compared.
                        text = text.replace("\u2212", "-")
                        sys.stdout.write("shown %d %d %s\n" % (r, c, hex_text(text)))


if __name__ == "__main__":
    main()
