#!/usr/bin/env python3
"""Reads an .xls file with gnumeric's ssconvert and prints its cells, for the round-trip tests.

Usage: read_with_gnumeric.py FILE.xls

ssconvert turns the workbook into Gnumeric's uncompressed XML, which keeps every sheet and
the exact row and column of each cell (its CSV export drops leading empty rows and columns).
Output is the same as read_with_xlrd.py without the sst line:
  sheet <name>
  cell <row> <column> <text>
Exits with status 1 when ssconvert fails or complains, or a cell is not text.
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

GNM = "{http://www.gnumeric.org/v10.dtd}"
VALUE_STRING = "60"


def fail(message):
    print("read_with_gnumeric: " + message, file=sys.stderr)
    sys.exit(1)


def hex_text(text):
    return text.encode("utf-8").hex()


def cells_of(xml_path):
    """Streams through the XML, so a sheet of millions of cells does not sit in memory as a tree."""
    path = []  # tags of the open elements
    name = ""
    for event, element in ET.iterparse(xml_path, events=("start", "end")):
        if event == "start":
            path.append(element.tag)
            continue
        path.pop()
        parent = path[-1] if path else None
        if element.tag == GNM + "Name" and parent == GNM + "Sheet":
            name = element.text or ""
            yield "sheet " + hex_text(name)
        elif element.tag == GNM + "Cell":
            row, column = int(element.get("Row")), int(element.get("Col"))
            if element.get("ValueType") != VALUE_STRING:
                fail("cell (%d, %d) of %r has value type %s, not text" % (row, column, name, element.get("ValueType")))
            yield "cell %d %d %s" % (row, column, hex_text(element.text or ""))
            element.clear()
        elif element.tag == GNM + "Sheet":
            element.clear()


def main():
    path = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        xml_path = os.path.join(folder, "book.xml")
        run = subprocess.run(
            ["ssconvert", "--export-type=Gnumeric_XmlIO:sax:0", path, xml_path],
            capture_output=True,
            text=True,
        )
        if run.returncode != 0 or run.stderr.strip():
            fail("ssconvert exited with %d: %s" % (run.returncode, run.stderr))
        for line in cells_of(xml_path):
            sys.stdout.write(line + "\n")


if __name__ == "__main__":
    main()
