"""Reads a ZIP archive with Python's zipfile and reports what it finds, as JSON on stdout.

For every entry: zipfile's view of the central record, the raw local header and data
descriptor behind it, and the entry's bytes (read through zipfile, which checks the CRC).
"""
import base64
import json
import struct
import sys
import zipfile

path = sys.argv[1]
raw = open(path, "rb").read()
with zipfile.ZipFile(path) as archive:
    entries = []
    for info in archive.infolist():
        offset = info.header_offset
        local = struct.unpack("<IHHHHHIIIHH", raw[offset : offset + 30])
        name_length = local[9]
        data_at = offset + 30 + name_length
        descriptor = struct.unpack("<IIII", raw[data_at + info.compress_size : data_at + info.compress_size + 16])
        entries.append(
            {
                "name": info.filename,
                "rawName": base64.b64encode(raw[offset + 30 : data_at]).decode(),
                "flags": info.flag_bits,
                "createSystem": info.create_system,
                "createVersion": info.create_version,
                "extractVersion": info.extract_version,
                "method": info.compress_type,
                "externalAttr": info.external_attr,
                "crc": info.CRC,
                "size": info.file_size,
                "compressedSize": info.compress_size,
                "offset": offset,
                "dateTime": list(info.date_time),
                "extra": info.extra.hex(),
                "comment": info.comment.hex(),
                "local": list(local),
                "descriptor": list(descriptor),
                "data": base64.b64encode(archive.read(info)).decode(),
            }
        )
    end = struct.unpack("<IHHHHIIH", raw[-22:])
    print(json.dumps({"firstBad": archive.testzip(), "entries": entries, "end": list(end), "length": len(raw)}))
