"""Writes images in every header variant of BMP and GIF into the folder given.

BMPs of every info-header size (bottom-up and top-down), GIFs whose first frame and logical
screen differ, and ImageMagick's own palette BMP with the OS/2 core header. Prints a JSON list
of [file name, width, height]: the size each one shows once decoded. Pixels are flat, as only
the headers matter.
"""

import json
import os
import struct
import subprocess
import sys


def bmp(header_size, width, height, top_down=False):
    row = bytes([40, 200, 90] * width)
    row += bytes(-len(row) % 4)
    pixels = row * height
    if header_size == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, 24)
    else:
        # The common fields; OS/2 2.x headers of 16 bytes end after the bit count.
        info = struct.pack("<IiiHHIIiiII", header_size, width, -height if top_down else height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
        info = info[:header_size] + bytes(max(0, header_size - len(info)))
    offset = 14 + len(info)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + pixels


def sub_blocks(data):
    return b"".join(bytes([len(data[i : i + 255])]) + data[i : i + 255] for i in range(0, len(data), 255)) + b"\0"


def gif_frame(left, top, width, height):
    """An image descriptor with a two-entry local colour table and all-zero pixels."""
    # Minimum code size 2: clear 4, end 5, three bits a code; a clear before each pixel keeps the table empty.
    codes = [4, 0] * (width * height) + [5]
    bits = sum(code << (3 * i) for i, code in enumerate(codes))
    data = bits.to_bytes((3 * len(codes) + 7) // 8, "little")
    return b"\x2c" + struct.pack("<HHHHB", left, top, width, height, 0x80) + bytes([255, 0, 0, 0, 0, 255]) + b"\x02" + sub_blocks(data)


def gif(screen, frames, colours=0, extensions=b""):
    table = (0x80 | (colours - 1)) if colours else 0
    head = b"GIF89a" + struct.pack("<HHBBB", screen[0], screen[1], table, 0, 0) + bytes(3 << colours if colours else 0)
    return head + extensions + b"".join(gif_frame(*frame) for frame in frames) + b"\x3b"


EXTENSIONS = (
    b"\x21\xf9\x04\x04\x0a\x00\x00\x00"  # graphic control
    + b"\x21\xff" + sub_blocks(b"NETSCAPE2.0")[:-1] + sub_blocks(b"\x01\x00\x00")  # loop forever
    + b"\x21\xfe" + sub_blocks(b"made for the header tests " * 20)  # a comment over two sub-blocks
)


def variants():
    sizes = [12, 16, 40, 52, 56, 64, 108, 124]
    for i, size in enumerate(sizes):
        yield f"bmp-{size}.bmp", bmp(size, 31 + i, 9 + i), (31 + i, 9 + i)
        if size != 12:
            yield f"bmp-{size}-top-down.bmp", bmp(size, 21 + i, 11 + i, top_down=True), (21 + i, 11 + i)
    # Past the 16-bit signed range: the 12-byte header's fields are unsigned.
    yield "bmp-12-wide.bmp", bmp(12, 40000, 1), (40000, 1)
    # The decoder widens the picture to hold the first frame, wherever it lies; later frames are cut.
    yield "gif-screen-larger.gif", gif((50, 60), [(5, 5, 10, 10)], colours=1), (50, 60)
    yield "gif-frame-past-screen.gif", gif((10, 10), [(5, 5, 30, 40)], colours=8), (35, 45)
    yield "gif-zero-screen.gif", gif((0, 0), [(0, 0, 12, 8)]), (12, 8)
    yield "gif-after-extensions.gif", gif((10, 10), [(3, 4, 20, 15), (0, 0, 70, 80)], extensions=EXTENSIONS), (23, 19)


def main():
    folder = sys.argv[1]
    listed = []
    for name, data, (width, height) in variants():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
        listed.append([name, width, height])
    # The kind of file that was refused as 4194431×524289: 8-bit, 12-byte header.
    palette = os.path.join(folder, "bmp-12-palette.bmp")
    subprocess.run(["convert", "-size", "127x64", "gradient:", "-type", "Palette", f"BMP2:{palette}"], check=True)
    listed.append(["bmp-12-palette.bmp", 127, 64])
    print(json.dumps(listed))


main()
