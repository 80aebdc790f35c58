#!/usr/bin/env python3
"""Draws the web edition's mark, a small chart in the programs' colours (light
blue axes, a green curve through three red points on black), on a 16 x 16
grid, and writes it enlarged pixel for pixel: favicon.ico (16 and 32 pixels)
and the web app's icons icon-192.png and icon-512.png.
Usage: make_icons.py FOLDER"""
import pathlib
import struct
import sys
import zlib

GRID = 16
BLACK, LIGHT_BLUE, GREEN, RED = (0, 0, 0), (0x55, 0x55, 0xFF), (0x00, 0xAA, 0x00), (0xAA, 0x00, 0x00)


def curve_row(x):
    """The curve's row at column x (3 to 14): rising ever faster from the
    bottom left."""
    return round(12 - 10 * ((x - 3) / 11) ** 2.5)


def mark():
    """The 16 x 16 mark as rows of RGB triples."""
    cells = [[BLACK] * GRID for _ in range(GRID)]
    for y in range(1, 14):
        cells[y][2] = LIGHT_BLUE
    for x in range(2, 15):
        cells[13][x] = LIGHT_BLUE
    # Each column from the curve's row up to the row below the last
    # column's, so that the curve has no gaps.
    for x in range(3, 15):
        below = curve_row(x - 1) if x > 3 else curve_row(x) + 1
        for y in range(curve_row(x), max(below, curve_row(x) + 1)):
            cells[y][x] = GREEN
    for x in (7, 11, 14):
        y = curve_row(x)
        for dx, dy in ((0, 0), (-1, 0), (1, 0), (0, -1), (0, 1)):
            cells[y + dy][x + dx] = RED
    return cells


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(cells, scale):
    """The mark enlarged by the whole scale, as an RGBA PNG."""
    size = GRID * scale
    rows = bytearray()
    for row in cells:
        line = b"\0" + b"".join(bytes(rgb) + b"\xff" for rgb in row for _ in range(scale))
        rows += line * scale
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def ico(images):
    """An icon file holding the PNG images, each (size, bytes)."""
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    return struct.pack("<HHH", 0, 1, len(images)) + entries + data


def main():
    folder = pathlib.Path(sys.argv[1])
    cells = mark()
    (folder / "favicon.ico").write_bytes(ico([(16, png(cells, 1)), (32, png(cells, 2))]))
    for size in (192, 512):
        (folder / f"icon-{size}.png").write_bytes(png(cells, size // GRID))


if __name__ == "__main__":
    main()
