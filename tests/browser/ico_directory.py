#!/usr/bin/env python3
"""Reads an ICO file's header and directory and the PNG header of each image; prints JSON."""
import json
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read(path):
    data = open(path, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    entries = []
    for i in range(count):
        width, height, colours, zero, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        png = data[offset : offset + size]
        ihdr_ok = png[:8] == PNG_SIGNATURE and png[12:16] == b"IHDR"
        png_width, png_height = struct.unpack_from(">II", png, 16) if ihdr_ok else (None, None)
        entries.append(
            {
                "width": width,
                "height": height,
                "colours": colours,
                "reserved": zero,
                "planes": planes,
                "bits": bits,
                "size": size,
                "offset": offset,
                "png": ihdr_ok and png.endswith(b"IEND\xaeB`\x82"),
                "pngWidth": png_width,
                "pngHeight": png_height,
            }
        )
    return {"length": len(data), "reserved": reserved, "type": kind, "count": count, "entries": entries}


if __name__ == "__main__":
    json.dump(read(sys.argv[1]), sys.stdout)
