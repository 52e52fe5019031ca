#!/usr/bin/env python3
"""Checks a records JSON file against the CSV of the same records, both written by vantrollix-cli.

Usage: check_json_against_csv.py RECORDS.json RECORDS.csv [--spectrum]

Every record of the JSON must carry the instrument's identity and its number; every value must
be a number (or null with a named sentinel kind, or with the kind of value that is not finite), and its "text" must be the CSV's cell in the
same row and column. With --spectrum each record must hold 31 values at 400, 410, ... 700 nm,
and each value, shown with its decimals, the CSV's cell. Prints "ok <records>" or the first
difference, and exits 1 on a difference.
"""
import csv
import json
import sys

SENTINELS = {"no_flash", "has_flash", "no_data"}
NOT_FINITE = {"nan", "inf", "-inf"}


def fail(message):
    print(message)
    sys.exit(1)


def main():
    json_path, csv_path = sys.argv[1:3]
    spectrum = "--spectrum" in sys.argv[3:]
    with open(json_path, encoding="utf-8") as f:
        records = json.load(f)
    with open(csv_path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    header, rows = rows[0], rows[1:]
    if not isinstance(records, list) or len(records) != len(rows):
        fail("%d records in the JSON, %d rows in the CSV" % (len(records), len(rows)))
    for r, (record, row) in enumerate(zip(records, rows)):
        for key in ("serial_number", "meter_number", "family", "firmware", "mode", "number"):
            if key not in record:
                fail("record %d has no %s" % (r, key))
        if record["number"] != r + 1:
            fail("record %d is numbered %r" % (r, record["number"]))
        named = "name" in record
        if spectrum:
            points = record["spectrum"]
            if [p["wavelength_nm"] for p in points] != list(range(400, 701, 10)):
                fail("record %d: wavelengths %r" % (r, [p["wavelength_nm"] for p in points]))
            cells = row[2:] if named else row[1:]
            for point, cell in zip(points, cells):
                if point["value"] is None and point.get("not_finite") in NOT_FINITE:
                    if point["not_finite"] != cell:
                        fail("record %d at %d nm: %s in the JSON, %s in the CSV" % (r, point["wavelength_nm"], point["not_finite"], cell))
                    continue
                value = point["value"] if point["value"] is not None else 0.0
                if point["value"] is None and point.get("sentinel") not in SENTINELS:
                    fail("record %d: %r" % (r, point))
                shown = "%.*f" % (point["decimals"], value)
                if float(shown) != float(cell):
                    fail("record %d at %d nm: %s in the JSON, %s in the CSV" % (r, point["wavelength_nm"], shown, cell))
            continue
        cells = row[1:] if named else row
        # A name a spreadsheet would take for a formula is written to CSV behind a "'".
        if named and record["name"] != row[0] and "'" + record["name"] != row[0]:
            fail("record %d: name %r, CSV %r" % (r, record["name"], row[0]))
        values = list(record["values"].values())
        if len(values) != len(cells):
            fail("record %d: %d values, %d cells" % (r, len(values), len(cells)))
        for value, cell, title in zip(values, cells, header[1:] if named else header):
            if value["text"] != cell:
                fail("record %d, %s: text %r, CSV %r" % (r, title, value["text"], cell))
            if "probe_key" in value:
                continue
            if value["value"] is None:
                if value.get("sentinel") not in SENTINELS and value.get("not_finite") not in NOT_FINITE:
                    fail("record %d, %s: null without a sentinel kind: %r" % (r, title, value))
            elif not isinstance(value["value"], (int, float)) or isinstance(value["value"], bool):
                fail("record %d, %s: %r is no number" % (r, title, value["value"]))
    print("ok %d" % len(records))


if __name__ == "__main__":
    main()
