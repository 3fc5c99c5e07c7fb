#!/usr/bin/env python3
"""Draws the programs' icon and writes it as a Windows icon file.

The picture: a timetable sheet (a blue header band over a grid with a few
lessons filled in) and two arrows across it, one each way, for the data going
from the school-management system to the timetabling program and back.

The file holds the sizes Windows asks for, 16, 24, 32, 48 and 256 pixels: the
small ones as 32-bit bitmaps with their mask, which every Windows reads, the
large one as PNG, as Windows stores it since Vista. Standard library only; the
output is the same bytes on every run.

Usage: package/make_icon.py [OUTPUT]   (default: package/TransVestranoBrivo.ico)
"""

import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)
PNG_FROM = 256  # sizes from this one up are stored as PNG

INK = (47, 61, 79)
SHEET = (255, 255, 255)
HEADER = (44, 107, 181)
GRID = (160, 174, 190)
LESSONS = ((253, 214, 146), (178, 222, 190), (196, 211, 240), (244, 190, 196))
EXPORT = (34, 150, 75)   # the arrow to the right
IMPORT = (222, 112, 22)  # the arrow to the left
HALO = (255, 255, 255)


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def arrow(tail, head, cy, shaft, wing, length, grow=0.0):
    """A horizontal arrow from x=tail to x=head; grow widens it for a halo."""
    way = 1 if head > tail else -1
    t, w = shaft + grow, wing + grow
    base = head - way * length
    tip = head + way * grow * 1.8
    start = tail - way * grow
    return polygon([(start, cy - t), (base, cy - t), (base, cy - w), (tip, cy),
                    (base, cy + w), (base, cy + t), (start, cy + t)])


def scene(size):
    """The shapes, back to front, in a unit square, for a picture of size px."""
    px = 1.0 / size
    line = max(px, 0.012)         # grid lines stay at least a pixel wide
    border = max(px * 1.2, 0.03)
    rows, cols = (3, 3) if size < 24 else (4, 4)
    left, top, right, bottom = 0.06, 0.08, 0.94, 0.92
    header = top + 0.2
    shapes = [
        (rounded_rect(left, top, right, bottom, 0.08), INK),
        (rounded_rect(left + border, top + border, right - border, bottom - border,
                      0.06), SHEET),
        (rounded_rect(left + border, top + border, right - border, header, 0.06),
         HEADER),
        (lambda x, y: left + border <= x <= right - border and
         header - 0.06 <= y <= header, HEADER),
    ]
    cell_w = (right - left - 2 * border) / cols
    cell_h = (bottom - border - header) / rows
    filled = ((0, 0), (1, 2), (2, 1), (3, 3), (0, 3), (2, 0))
    for n, (col, row) in enumerate(filled):
        if col < cols and row < rows:
            x0 = left + border + col * cell_w
            y0 = header + row * cell_h
            shapes.append((lambda x, y, x0=x0, y0=y0: x0 <= x <= x0 + cell_w and
                           y0 <= y <= y0 + cell_h, LESSONS[n % len(LESSONS)]))
    for col in range(1, cols):
        x = left + border + col * cell_w
        shapes.append((lambda px_, py_, x=x: abs(px_ - x) <= line / 2 and
                       header <= py_ <= bottom - border, GRID))
    for row in range(1, rows):
        y = header + row * cell_h
        shapes.append((lambda px_, py_, y=y: abs(py_ - y) <= line / 2 and
                       left + border <= px_ <= right - border, GRID))
    halo = max(px, 0.025)
    shaft, wing, length = 0.06, 0.14, 0.18
    for tail, head, cy, colour in ((0.17, 0.83, 0.5, EXPORT), (0.83, 0.17, 0.74, IMPORT)):
        shapes.append((arrow(tail, head, cy, shaft, wing, length, halo), HALO))
        shapes.append((arrow(tail, head, cy, shaft, wing, length), colour))
    return shapes


def render(size):
    """Rows of (r, g, b, a) pixels, each the mean of a grid of samples."""
    shapes = scene(size)
    grid = 4 if size <= 48 else 3
    samples = [((i + 0.5) / grid, (j + 0.5) / grid) for j in range(grid) for i in range(grid)]
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0
            for sx, sy in samples:
                u, v = (x + sx) / size, (y + sy) / size
                colour = None
                for inside, fill in reversed(shapes):
                    if inside(u, v):
                        colour = fill
                        break
                if colour:
                    r += colour[0]
                    g += colour[1]
                    b += colour[2]
                    a += 1
            n = len(samples)
            row.append((r // a, g // a, b // a, 255 * a // n) if a else (0, 0, 0, 0))
        pixels.append(row)
    return pixels


def png(pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(pixels):
    """A 32-bit bitmap as an icon stores it: double height, bottom-up, BGRA,
    then the 1-bit mask (set where the picture is transparent)."""
    size = len(pixels)
    mask_stride = (size + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         size * size * 4 + mask_stride * size, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for r, g, b, a in row)
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def icon(images):
    """The icon file: header, one directory entry per image, the images."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        side = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "TransVestranoBrivo.ico")
    images = []
    for size in SIZES:
        pixels = render(size)
        images.append((size, png(pixels) if size >= PNG_FROM else dib(pixels)))
    with open(output, "wb") as f:
        f.write(icon(images))
    print(output)


if __name__ == "__main__":
    main()
