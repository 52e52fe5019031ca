#!/usr/bin/env python3
"""Reads a CGATS.17 file with a small parser written from the format's description (a file type
line, keyword lines, KEYWORD declarations for keywords of one's own, a data format section and
NUMBER_OF_SETS sets of NUMBER_OF_FIELDS values) and prints it as JSON: the file type, the
keywords, the fields and the rows (numbers as float.hex()). Fails where the file breaks a rule:
an undeclared keyword, a count that does not match, a row of the wrong length."""
import json
import shlex
import sys

STANDARD = {"ORIGINATOR", "DESCRIPTOR", "CREATED", "MANUFACTURER", "PROD_DATE", "SERIAL", "MATERIAL",
            "INSTRUMENTATION", "MEASUREMENT_SOURCE", "PRINT_CONDITIONS", "NUMBER_OF_FIELDS",
            "NUMBER_OF_SETS", "KEYWORD", "FILE_DESCRIPTOR"}


def main(path):
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f]
    file_type = lines[0].strip()
    keywords, declared, fields, rows = {}, set(), [], []
    state, expected_fields, expected_sets = "header", None, None
    for line in lines[1:]:
        words = shlex.split(line, comments=True, posix=True)
        if not words:
            continue
        if state == "format":
            if words == ["END_DATA_FORMAT"]:
                state = "header"
            else:
                fields.extend(words)
            continue
        if state == "data":
            if words == ["END_DATA"]:
                state = "done"
                continue
            if len(words) != len(fields):
                raise SystemExit("row of %d values for %d fields" % (len(words), len(fields)))
            row = {}
            for name, word in zip(fields, words):
                row[name] = float(word).hex() if name.startswith("SPEC_") else word
            rows.append(row)
            continue
        key = words[0]
        if key == "BEGIN_DATA_FORMAT":
            state = "format"
        elif key == "BEGIN_DATA":
            state = "data"
        elif key == "KEYWORD":
            declared.add(words[1])
        elif key == "NUMBER_OF_FIELDS":
            expected_fields = int(words[1])
        elif key == "NUMBER_OF_SETS":
            expected_sets = int(words[1])
        else:
            if key not in STANDARD and key not in declared:
                raise SystemExit("undeclared keyword " + key)
            keywords[key] = words[1]
    if state != "done":
        raise SystemExit("no END_DATA")
    if expected_fields != len(fields) or expected_sets != len(rows):
        raise SystemExit("counts do not match: %r fields, %r sets" % (expected_fields, expected_sets))
    print(json.dumps({"type": file_type, "keywords": keywords, "fields": fields, "rows": rows}))


main(sys.argv[1])
