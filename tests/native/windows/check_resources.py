#!/usr/bin/env python3
"""Compiles src/windows/velmora.rc with mingw's windres and checks the compiled resources:
the icon group's order and entries, the version block's numbers and strings, the manifest."""
import struct
import subprocess
import sys
import unittest
from pathlib import Path

WINDRES, SOURCE, OUT = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def read_id(data, offset):
    """A resource type or name: 0xFFFF + number, or a NUL-terminated UTF-16 string."""
    if struct.unpack_from("<H", data, offset)[0] == 0xFFFF:
        return struct.unpack_from("<H", data, offset + 2)[0], offset + 4
    end = offset
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def parse_res(data):
    """(type, name, language) -> bytes for every entry of a .res file."""
    resources, offset = {}, 0
    while offset < len(data):
        size, header = struct.unpack_from("<II", data, offset)
        kind, at = read_id(data, offset + 8)
        name, at = read_id(data, at)
        at = (at + 3) & ~3
        _, _, language = struct.unpack_from("<IHH", data, at)
        body = offset + header
        if size or kind != 0:
            resources[(kind, name, language)] = data[body:body + size]
        offset = (body + size + 3) & ~3
    return resources


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    width, height, depth, color = struct.unpack_from(">IIBB", data, 16)
    return width, height, depth, color


def version_strings(block):
    """The VALUE name/text pairs of the version block's string tables."""
    text = block.decode("utf-16-le", errors="replace")
    pairs = {}
    for key in ("CompanyName", "FileDescription", "FileVersion", "ProductName", "ProductVersion"):
        at = text.find(key + "\0")
        if at >= 0:
            rest = text[at + len(key) + 1:].lstrip("\0")
            pairs[key] = rest.split("\0", 1)[0]
    return pairs


class WindowsResources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        OUT.mkdir(parents=True, exist_ok=True)
        res = OUT / "velmora.res"
        subprocess.run([WINDRES, "--preprocessor=cpp", "-I", str(SOURCE / "src/windows"), "-O", "res",
                        str(SOURCE / "src/windows/velmora.rc"), str(res)], check=True)
        cls.resources = parse_res(res.read_bytes())

    def get(self, kind, name):
        self.assertIn((kind, name, 1033), self.resources, f"resource {kind}/{name} in language 1033")
        return self.resources[(kind, name, 1033)]

    def test_icon_group_lists_six_png_icons_in_order(self):
        group = self.get(RT_GROUP_ICON, 32512)
        reserved, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual((reserved, kind, count), (0, 1, 6))
        entries = [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i) for i in range(count)]
        self.assertEqual([e[0] for e in entries], [32, 16, 24, 48, 64, 0])
        self.assertEqual([e[1] for e in entries], [32, 16, 24, 48, 64, 0])
        self.assertEqual({(e[4], e[5]) for e in entries}, {(1, 32)})
        self.assertEqual([e[7] for e in entries], [1, 2, 3, 4, 5, 6])
        for size, entry in zip([32, 16, 24, 48, 64, 256], entries):
            icon = self.get(RT_ICON, entry[7])
            self.assertEqual(len(icon), entry[6])
            self.assertEqual(png_size(icon), (size, size, 8, 6))  # 8-bit RGBA
        self.assertEqual(self.get(RT_ICON, 1), (SOURCE / "icons/32x32.png").read_bytes())

    def test_version_block(self):
        block = self.get(RT_VERSION, 1)
        at = block.find(struct.pack("<I", 0xFEEF04BD))
        self.assertGreater(at, 0)
        fixed = struct.unpack_from("<13I", block, at)
        file_ms, file_ls, product_ms, product_ls = fixed[2:6]
        self.assertEqual((file_ms, file_ls, product_ms, product_ls), (0x00000002, 0, 0x00000002, 0))
        self.assertEqual(fixed[8], 0x40004)  # VOS_NT_WINDOWS32
        self.assertEqual(fixed[9], 1)  # VFT_APP
        self.assertIn("000004B0".encode("utf-16-le"), block)  # language 0000, code page 04B0
        self.assertEqual(version_strings(block), {
            "CompanyName": "quorvane", "FileDescription": "Velmora", "FileVersion": "0.2.0",
            "ProductName": "Velmora", "ProductVersion": "0.2.0"})
        name = "Translation\0".encode("utf-16-le")
        value = (block.find(name) + len(name) + 3) & ~3
        self.assertEqual(struct.unpack_from("<HH", block, value), (0x0000, 0x04B0))

    def test_manifest_asks_only_for_common_controls_6(self):
        manifest = self.get(RT_MANIFEST, 1).decode("utf-8")
        self.assertIn('name="Microsoft.Windows.Common-Controls" version="6.0.0.0"', manifest.replace("\n", " ").replace("  ", " "))
        self.assertEqual(manifest.count("<dependency>"), 1)
        for absent in ("requestedExecutionLevel", "dpiAware", "compatibility"):
            self.assertNotIn(absent, manifest)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
