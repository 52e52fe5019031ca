#!/usr/bin/env python3
"""Reads an .xlsx file with openpyxl and prints what a spreadsheet user would meet.

Usage: read_xlsx_openpyxl.py FILE.xlsx [--values-only]

Output, one item a line, texts and formats as UTF-8 in hex:
  sheet <name>
  cell <row> <column> s <text>               a text cell
  cell <row> <column> n <number> <format>    a number cell and its number format
  bold <row> <column>                        a cell in a bold font
  freeze <cell>                              the top-left cell of the unfrozen part
  width <column> <width>                     a column width that was set
  size <rows> <columns>
Rows and columns count from 0. --values-only reads in openpyxl's streaming mode (cells, no
formats or widths), for sheets too large to hold as objects.
"""
import sys

import openpyxl


def hex_text(text):
    return text.encode("utf-8").hex()


def main():
    path = sys.argv[1]
    streaming = "--values-only" in sys.argv[2:]
    book = openpyxl.load_workbook(path, read_only=streaming)
    for sheet in book.worksheets:
        print("sheet " + hex_text(sheet.title))
        if not streaming:
            print("freeze %s" % (sheet.freeze_panes or "none"))
            for letter, dimension in sorted(sheet.column_dimensions.items()):
                if dimension.width:
                    column = openpyxl.utils.column_index_from_string(letter) - 1
                    for c in range(column, (dimension.max or column + 1)):
                        print("width %d %r" % (c, dimension.width))
        rows = 0
        columns = 0
        out = []
        for r, row in enumerate(sheet.iter_rows()):
            rows = r + 1
            for c, cell in enumerate(row):
                value = cell.value
                if value is None:
                    continue
                columns = max(columns, c + 1)
                if isinstance(value, str):
                    out.append("cell %d %d s %s" % (r, c, hex_text(value)))
                elif isinstance(value, (int, float)) and not isinstance(value, bool):
                    out.append("cell %d %d n %r %s" % (r, c, float(value), hex_text(cell.number_format)))
                else:
                    print("read_xlsx_openpyxl: cell (%d, %d) holds %r" % (r, c, value), file=sys.stderr)
                    sys.exit(1)
                if not streaming and cell.font is not None and cell.font.b:
                    out.append("bold %d %d" % (r, c))
            if len(out) > 10000:
                sys.stdout.write("\n".join(out) + "\n")
                out = []
        if out:
            sys.stdout.write("\n".join(out) + "\n")
        print("size %d %d" % (rows, columns))


if __name__ == "__main__":
    main()
