#!/usr/bin/env python3
"""Checks the spectral files of a download against the JSON of the same records, all written by
vantrollix-cli: the TM-27 documents (a .spdx or a .zip of them) and the CGATS table are read by
the independent readers in tests/exchange, and every point must hold the meter's number that the
JSON gives, bit for bit (a point without a measured value 0, as the spectral table shows it).

Usage: check_spectra_against_json.py RECORDS.json SPECTRA.spdx|SPECTRA.zip TABLE.cgats
Prints "ok <records>" or the first difference, and exits 1 on a difference.
"""
import json
import os
import struct
import subprocess
import sys

READERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "exchange")


def fail(message):
    print(message)
    sys.exit(1)


def stored(value):
    """The meter's single-precision number that the JSON's shortest text stands for, widened."""
    return struct.unpack("<f", struct.pack("<f", value if value is not None else 0.0))[0].hex()


def read_with(script, path):
    out = subprocess.run([sys.executable, os.path.join(READERS, script), path], capture_output=True, text=True)
    if out.returncode != 0:
        fail("%s refuses %s: %s%s" % (script, path, out.stdout, out.stderr))
    return json.loads(out.stdout)


def main():
    json_path, tm27_path, cgats_path = sys.argv[1:4]
    with open(json_path, encoding="utf-8") as f:
        records = json.load(f)
    documents = read_with("read_tm2714.py", tm27_path)["members"]
    table = read_with("read_cgats.py", cgats_path)
    if table["type"] != "SPECT" or table["keywords"].get("SPECTRAL_BANDS") != "31":
        fail("CGATS header %r %r" % (table["type"], table["keywords"]))
    if len(documents) != len(records) or len(table["rows"]) != len(records):
        fail("%d records, %d documents, %d CGATS rows" % (len(records), len(documents), len(table["rows"])))
    for record, row in zip(records, table["rows"]):
        identifier = "%d-%d" % (record["serial_number"], record["number"])
        document = documents[""] if "" in documents else documents.get(identifier + ".spdx")
        if document is None or document["header"].get("UniqueIdentifier") != identifier:
            fail("no document for record %s" % identifier)
        expected = [stored(p["value"]) for p in record["spectrum"]]
        if [p[1] for p in document["points"]] != expected:
            fail("record %s: TM-27 %r, JSON %r" % (identifier, document["points"], expected))
        if [p[0] for p in document["points"]] != [float(nm) for nm in range(400, 701, 10)]:
            fail("record %s: wavelengths %r" % (identifier, [p[0] for p in document["points"]]))
        quantity = "irradiance" if record["spectrum"][0]["unit"] == "mW/m²/nm" else "relative"
        if document["quantity"] != quantity:
            fail("record %s: quantity %s for unit %r" % (identifier, document["quantity"], record["spectrum"][0]["unit"]))
        if row["SAMPLE_ID"] != str(record["number"]) or row["SAMPLE_NAME"] != record.get("name", ""):
            fail("CGATS row %r for record %s" % ({k: row[k] for k in ("SAMPLE_ID", "SAMPLE_NAME")}, identifier))
        if [row["SPEC_%d" % nm] for nm in range(400, 701, 10)] != expected:
            fail("record %s: CGATS values differ" % identifier)
    print("ok", len(records))


main()
