#!/usr/bin/env python3
"""Gives a HEIF file's primary image a 'colr' property of type nclx (heif-enc writes none).

Usage: heif_nclx.py IN OUT PRIMARIES TRANSFER MATRIX FULL_RANGE
The property is appended to 'ipco' and associated with the primary item in 'ipma'; the boxes
around them grow, and the item locations that point into the file behind them move with it.
"""
import struct
import sys


def children(data, start, end):
    """(type, start, size) of each box from start to end; 32-bit sizes only."""
    at = start
    while at < end:
        size, kind = struct.unpack_from(">I4s", data, at)
        yield kind.decode("latin1"), at, size
        at += size


def find(data, start, end, kind):
    return next((at, size) for name, at, size in children(data, start, end) if name == kind)


def grow(data, at, by):
    struct.pack_into(">I", data, at, struct.unpack_from(">I", data, at)[0] + by)


def move_locations(data, iloc, by, after):
    """Moves the file offsets of items stored in the file (construction method 0) behind `after`."""
    at = iloc + 8
    version = data[at]
    at += 4
    offset_size, length_size = data[at] >> 4, data[at] & 15
    base_size, index_size = data[at + 1] >> 4, (data[at + 1] & 15 if version else 0)
    at += 2
    count_format = ">H" if version < 2 else ">I"
    count = struct.unpack_from(count_format, data, at)[0]
    at += struct.calcsize(count_format)
    formats = {0: None, 4: ">I", 8: ">Q"}

    def field(pos, size, shift):
        if size and shift:
            value = struct.unpack_from(formats[size], data, pos)[0]
            if value >= after:
                struct.pack_into(formats[size], data, pos, value + by)
        return pos + size

    for _ in range(count):
        at += 2 if version < 2 else 4
        method = struct.unpack_from(">H", data, at)[0] & 15 if version else 0
        at += 2 if version else 0
        at += 2  # data reference index
        at = field(at, base_size, method == 0)
        extents = struct.unpack_from(">H", data, at)[0]
        at += 2
        for _ in range(extents):
            at += index_size
            at = field(at, offset_size, method == 0 and base_size == 0)
            at += length_size


def add_nclx(data, primaries, transfer, matrix, full_range):
    data = bytearray(data)
    meta, meta_size = find(data, 0, len(data), "meta")
    body = meta + 12
    pitm, _ = find(data, body, meta + meta_size, "pitm")
    primary = struct.unpack_from(">H" if data[pitm + 8] == 0 else ">I", data, pitm + 12)[0]
    iprp, iprp_size = find(data, body, meta + meta_size, "iprp")
    ipco, ipco_size = find(data, iprp + 8, iprp + iprp_size, "ipco")
    properties = list(children(data, ipco + 8, ipco + ipco_size))
    assert all(name != "colr" for name, _, _ in properties), "the file has a colour box already"
    colr = b"colr" + b"nclx" + struct.pack(">HHHB", primaries, transfer, matrix, full_range << 7)
    colr = struct.pack(">I", 4 + len(colr)) + colr
    index = len(properties) + 1
    ipma, ipma_size = find(data, iprp + 8, iprp + iprp_size, "ipma")
    assert ipco < ipma, "ipma before ipco"
    version, flags = data[ipma + 8], struct.unpack_from(">I", data, ipma + 8)[0] & 0xFFFFFF
    assert flags & 1 or index < 128, "seven-bit property indices"
    association = struct.pack(">H", index) if flags & 1 else bytes([index])
    at = ipma + 16
    for _ in range(struct.unpack_from(">I", data, ipma + 12)[0]):
        item = struct.unpack_from(">H" if version < 1 else ">I", data, at)[0]
        at += 2 if version < 1 else 4
        count = data[at]
        end = at + 1 + count * len(association)
        if item == primary:
            data[at] = count + 1
            break
        at = end
    else:
        raise SystemExit("the primary item has no properties")
    # Later boxes first, so that earlier offsets stay right.
    grown = len(colr) + len(association)
    data[end:end] = association
    grow(data, ipma, len(association))
    data[ipco + ipco_size : ipco + ipco_size] = colr
    grow(data, ipco, len(colr))
    grow(data, iprp, grown)
    grow(data, meta, grown)
    iloc, _ = find(data, body, meta + meta_size + grown, "iloc")
    move_locations(data, iloc, grown, meta + meta_size)
    return bytes(data)


if __name__ == "__main__":
    source, target, *codes = sys.argv[1:]
    with open(source, "rb") as file:
        data = file.read()
    with open(target, "wb") as file:
        file.write(add_nclx(data, *(int(c) for c in codes)))
