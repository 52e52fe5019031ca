#!/usr/bin/env python3
"""Reads IES TM-27-14 spectral data documents (a .spdx, or every .spdx in a .zip) with Python's
own XML parser, written from the format's published element list, and prints what it found as
JSON: the header fields, the spectral quantity and each point's wavelength and value (the value
as float.hex(), so that a test can compare it bit for bit). Fails on a document that is not
well-formed, has another root or namespace, or lacks a field the format requires."""
import json
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = "{http://www.ies.org/iestm2714}"
HEADER = ["Manufacturer", "CatalogNumber", "Description", "DocumentCreator", "UniqueIdentifier",
          "MeasurementEquipment", "Laboratory", "ReportNumber", "ReportDate", "DocumentCreationDate",
          "Comments"]
REQUIRED = ["Description", "DocumentCreator", "DocumentCreationDate"]
QUANTITIES = ["absorptance", "exitance", "flux", "intensity", "irradiance", "radiance", "reflectance",
              "relative", "transmittance", "R-Factor", "T-Factor", "other"]


def document(data):
    root = ET.fromstring(data)
    if root.tag != NS + "IESTM2714":
        raise SystemExit("root is " + root.tag)
    if root.get("version") != "1.0":
        raise SystemExit("version is " + str(root.get("version")))
    children = [c.tag for c in root]
    if children != [NS + "Header", NS + "SpectralDistribution"]:
        raise SystemExit("root holds " + repr(children))
    header = root.find(NS + "Header")
    tags = [c.tag[len(NS):] for c in header]
    if [t for t in HEADER if t in tags] != tags:
        raise SystemExit("header fields unknown or out of order: " + repr(tags))
    for name in REQUIRED:
        if name not in tags:
            raise SystemExit("required header field missing: " + name)
    distribution = root.find(NS + "SpectralDistribution")
    quantity = distribution.findtext(NS + "SpectralQuantity")
    if quantity not in QUANTITIES:
        raise SystemExit("spectral quantity " + repr(quantity))
    points = [[float(p.get("wavelength")), float(p.text).hex()]
              for p in distribution.findall(NS + "SpectralData")]
    return {"header": {t: header.findtext(NS + t) for t in tags}, "quantity": quantity, "points": points}


def main(path):
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as archive:
            bad = archive.testzip()
            if bad is not None:
                raise SystemExit("bad CRC in " + bad)
            members = {name: document(archive.read(name)) for name in archive.namelist()}
        print(json.dumps({"members": members}))
    else:
        with open(path, "rb") as f:
            print(json.dumps({"members": {"": document(f.read())}}))


main(sys.argv[1])
