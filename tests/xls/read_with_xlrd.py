#!/usr/bin/env python3
"""Reads an .xls file with xlrd and prints what it finds, for the writer's round-trip tests.

Usage: read_with_xlrd.py FILE.xls

Output, one item per line, texts as hex of their UTF-8 bytes:
  sheet <name>
  cell <row> <column> <text>
  sst <cstTotal> <cstUnique>

Besides the cells, it walks the raw records of the Workbook stream (through xlrd's own
compound-file reader) and checks what xlrd itself does not: no record is longer than 8,224
bytes, no string header is cut from its first character, cstTotal counts the LABELSST cells,
and every EXTSST entry points at the string it indexes. Any complaint exits with status 1.
"""
import io
import struct
import sys

import xlrd
from xlrd import compdoc

MAX_RECORD_BODY = 8224
SST, CONTINUE, EXTSST, LABELSST = 0x00FC, 0x003C, 0x00FF, 0x00FD


def fail(message):
    print("read_with_xlrd: " + message, file=sys.stderr)
    sys.exit(1)


def hex_text(text):
    return text.encode("utf-8").hex()


def records_of(stream):
    records = []
    pos = 0
    while pos + 4 <= len(stream):
        rtype, size = struct.unpack_from("<HH", stream, pos)
        if size > MAX_RECORD_BODY:
            fail("record 0x%04X at %d has %d bytes" % (rtype, pos, size))
        records.append((rtype, pos, stream[pos + 4 : pos + 4 + size]))
        pos += 4 + size
    return records


def string_starts(pieces, unique):
    """Stream offset and in-record offset (from the record header) of every SST string."""
    starts = []
    index = 0
    _, rec_pos, body = pieces[0]
    p = 8
    for i in range(unique):
        if p == len(body):
            index += 1
            _, rec_pos, body = pieces[index]
            p = 0
        if p + 3 > len(body):
            fail("header of string %d is split between records" % i)
        starts.append((rec_pos + 4 + p, 4 + p))
        count, options = struct.unpack_from("<HB", body, p)
        p += 3
        if options & ~0x01:
            fail("string %d has unexpected options 0x%02X" % (i, options))
        width = 2 if options & 0x01 else 1
        if count > 0 and len(body) - p < width:
            fail("string %d has its header without its first character" % i)
        left = count
        while True:
            take = min(left, (len(body) - p) // width)
            p += take * width
            left -= take
            if left == 0:
                break
            index += 1
            _, rec_pos, body = pieces[index]
            options = body[0]
            width = 2 if options & 0x01 else 1
            p = 1
    return starts


def check_raw_records(path):
    log = io.StringIO()
    with open(path, "rb") as f:
        doc = compdoc.CompDoc(f.read(), logfile=log)
    stream = doc.get_named_stream("Workbook")
    if log.getvalue().strip():
        fail("compound file: " + log.getvalue())
    records = records_of(stream)
    sst_at = [i for i, r in enumerate(records) if r[0] == SST]
    if len(sst_at) != 1:
        fail("expected one SST record, found %d" % len(sst_at))
    first = sst_at[0]
    pieces = [records[first]]
    while records[first + len(pieces)][0] == CONTINUE:
        pieces.append(records[first + len(pieces)])
    total, unique = struct.unpack_from("<II", pieces[0][2], 0)
    starts = string_starts(pieces, unique)

    labels = sum(1 for r in records if r[0] == LABELSST)
    if total != labels:
        fail("cstTotal is %d but there are %d LABELSST cells" % (total, labels))

    ext_type, _, ext = records[first + len(pieces)]
    if ext_type != EXTSST:
        fail("SST is not followed by EXTSST")
    (bucket,) = struct.unpack_from("<H", ext, 0)
    entries = [struct.unpack_from("<IHH", ext, 2 + 8 * k) for k in range((len(ext) - 2) // 8)]
    expected = starts[::bucket] if bucket else []
    if len(entries) != len(expected):
        fail("EXTSST has %d entries for %d buckets" % (len(entries), len(expected)))
    for k, ((ib, cb, _), (stream_pos, in_record)) in enumerate(zip(entries, expected)):
        if (ib, cb) != (stream_pos, in_record):
            fail("EXTSST entry %d is (%d, %d), string is at (%d, %d)" % (k, ib, cb, stream_pos, in_record))
    return total, unique


def main():
    path = sys.argv[1]
    log = io.StringIO()
    book = xlrd.open_workbook(path, logfile=log)
    if log.getvalue().strip():
        fail("xlrd: " + log.getvalue())
    out = []
    for sheet in book.sheets():
        out.append("sheet " + hex_text(sheet.name))
        for r in range(sheet.nrows):
            for c, cell in enumerate(sheet.row(r)):
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                if cell.ctype != xlrd.XL_CELL_TEXT:
                    fail("cell (%d, %d) of %r is of type %d, not text" % (r, c, sheet.name, cell.ctype))
                out.append("cell %d %d %s" % (r, c, hex_text(cell.value)))
    total, unique = check_raw_records(path)
    out.append("sst %d %d" % (total, unique))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
