#!/usr/bin/env python3
"""Writes an ICC v2 RGB display profile from published chromaticities and a transfer curve.

Usage: rgb_profile.py OUT rx ry gx gy bx by wx wy TRANSFER
TRANSFER is "srgb" (the IEC 61966-2-1 curve) or "smpte240m" (SMPTE 240M's inverse), each as a
1024-entry table, or a gamma such as "2.2".
The colorants are adapted to the D50 connection space by the Bradford transform, as ICC asks.
"""
import struct
import sys

D50 = (0.9642, 1.0, 0.8249)
BRADFORD = ((0.8951, 0.2664, -0.1614), (-0.7502, 1.7135, 0.0367), (0.0389, -0.0685, 1.0296))


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def inverse(m):
    (a, b, c), (d, e, f), (g, h, i) = m
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    return [
        [(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det],
        [(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det],
        [(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det],
    ]


def xyz(x, y):
    return [x / y, 1.0, (1 - x - y) / y]


def colorants(rx, ry, gx, gy, bx, by, wx, wy):
    """Columns of the RGB to D50 XYZ matrix."""
    primaries = [xyz(rx, ry), xyz(gx, gy), xyz(bx, by)]
    columns = [[primaries[j][i] for j in range(3)] for i in range(3)]
    scale = apply(inverse(columns), xyz(wx, wy))
    to_xyz = [[columns[i][j] * scale[j] for j in range(3)] for i in range(3)]
    source = apply(BRADFORD, xyz(wx, wy))
    target = apply(BRADFORD, D50)
    cone = [[target[i] / source[i] if i == j else 0.0 for j in range(3)] for i in range(3)]
    adapt = mul(inverse(BRADFORD), mul(cone, BRADFORD))
    to_d50 = mul(adapt, to_xyz)
    return [[to_d50[i][j] for i in range(3)] for j in range(3)]


def s15(v):
    return struct.pack(">i", round(v * 65536))


def xyz_tag(v):
    return b"XYZ " + bytes(4) + b"".join(s15(c) for c in v)


CURVES = {
    "srgb": lambda x: x / 12.92 if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4,
    "smpte240m": lambda x: x / 4 if x < 4 * 0.0228 else ((x + 0.1115) / 1.1115) ** (1 / 0.45),
}


def curve_tag(transfer):
    if transfer in CURVES:
        table = [round(CURVES[transfer](i / 1023) * 65535) for i in range(1024)]
        return b"curv" + bytes(4) + struct.pack(">I", len(table)) + struct.pack(f">{len(table)}H", *table)
    return b"curv" + bytes(4) + struct.pack(">IH", 1, round(float(transfer) * 256))


def text_tag(text):
    ascii_text = text.encode("ascii") + b"\0"
    return b"desc" + bytes(4) + struct.pack(">I", len(ascii_text)) + ascii_text + bytes(4 + 4 + 3 + 67)


def profile(values, transfer):
    red, green, blue = colorants(*values)
    curve = curve_tag(transfer)
    tags = [
        (b"desc", text_tag("test RGB")),
        (b"cprt", b"text" + bytes(4) + b"no copyright\0"),
        (b"wtpt", xyz_tag(D50)),
        (b"rXYZ", xyz_tag(red)),
        (b"gXYZ", xyz_tag(green)),
        (b"bXYZ", xyz_tag(blue)),
        (b"rTRC", curve),
        (b"gTRC", curve),
        (b"bTRC", curve),
    ]
    offset = 128 + 4 + 12 * len(tags)
    table, data = b"", b""
    for signature, body in tags:
        while (offset + len(data)) % 4:
            data += b"\0"
        table += signature + struct.pack(">II", offset + len(data), len(body))
        data += body
    body = struct.pack(">I", len(tags)) + table + data
    size = 128 + len(body)
    header = (
        struct.pack(">I", size)
        + bytes(4)
        + bytes([2, 0x10, 0, 0])
        + b"mntrRGB XYZ "
        + struct.pack(">6H", 2024, 1, 1, 0, 0, 0)
        + b"acsp"
        + bytes(4 + 4 + 4 + 4 + 8 + 4)
        + s15(D50[0])
        + s15(D50[1])
        + s15(D50[2])
        + bytes(4)
        + bytes(16 + 28)
    )
    assert len(header) == 128
    return header + body


if __name__ == "__main__":
    out, *numbers, transfer = sys.argv[1:]
    with open(out, "wb") as file:
        file.write(profile([float(n) for n in numbers], transfer))
