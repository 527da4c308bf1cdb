"""Reads a PNG's chunks, checks each CRC, and inflates its image data in pieces, so that a large
file is checked without holding its pixels: prints header fields and the inflated byte count."""
import json
import struct
import sys
import zlib

data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
at, crcs_good, header, inflater, inflated = 8, True, None, zlib.decompressobj(), 0
while at < len(data):
    (length,) = struct.unpack(">I", data[at : at + 4])
    kind, body = data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
    (crc,) = struct.unpack(">I", data[at + 8 + length : at + 12 + length])
    crcs_good &= zlib.crc32(kind + body) == crc
    if kind == b"IHDR":
        header = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        piece = inflater.decompress(body, 1 << 24)
        while piece:
            inflated += len(piece)
            piece = inflater.decompress(inflater.unconsumed_tail, 1 << 24)
    at += 12 + length
inflated += len(inflater.flush())
assert inflater.eof, "the zlib stream does not end"
width, height, depth, colour = header
print(json.dumps({"width": width, "height": height, "colourType": colour, "depth": depth, "crcsGood": crcs_good, "inflated": inflated}))
