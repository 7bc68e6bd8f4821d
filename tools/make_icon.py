#!/usr/bin/env python3
"""Write the application icon (Thread/common/app.ico) for the thread demos.

The picture is a rounded, dark-outlined light panel holding three coloured
bars of different lengths (blue, orange, green) and a text cursor: several
threads writing lines into one shared buffer.  It is drawn procedurally, so
no binary asset has to be kept in the tree, and the output is byte-identical
on every run (no randomness, no timestamps, standard library only).

The .ico holds nine classic DIB images, 48x48, 32x32 and 16x16 at each of
three depths.  Windows picks the best match for the display:
  * 4 bpp (16-colour VGA palette) for old or 16-colour displays and remote
    sessions running at low colour depth,
  * 8 bpp (256-colour palette) for 256-colour displays,
  * 24 bpp (true colour, smooth shading) for everything modern.
Each image is a BITMAPINFOHEADER (biHeight = 2 * height), a palette for the
indexed depths, the bottom-up XOR bitmap and the 1-bpp AND (transparency) mask.

Usage: make_icon.py [output.ico]   (default: Thread/common/app.ico in the repo)
"""
import os
import struct
import sys

SIZES = (48, 32, 16)
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128),
       (128, 0, 128), (0, 128, 128), (192, 192, 192), (128, 128, 128),
       (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
       (0, 255, 255), (255, 255, 255)]
# 256 entries: the 16 VGA colours, a 6x6x6 colour cube, then a 24-step grey ramp.
PAL256 = (VGA + [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6)
                 for b in range(6)] + [(8 + 10 * i,) * 3 for i in range(24)])

# Geometry in a 16x16 design grid: (x0, y0, x1, y1, region) for bars/cursor.
BARS = [(3, 3, 13, 5, "blue"), (3, 7, 10.5, 9, "orange"), (3, 11, 8, 13, "green")]
CURSOR = (9, 10, 10, 14)
BASE = {"outline": (40, 44, 56), "panel": (248, 248, 244), "blue": (30, 100, 225),
        "orange": (250, 140, 20), "green": (40, 170, 70)}
FLAT16 = {"outline": 0, "panel": 15, "blue": 12, "orange": 9, "green": 2}


def region(x, y):
    """Region name and vertical position t (0 top .. 1 bottom) at (x, y)."""
    qx, qy = max(abs(x - 8) - 4, 0), max(abs(y - 8) - 4, 0)
    d = (qx * qx + qy * qy) ** 0.5 - 4          # rounded square, radius 4
    if d > 0:
        return None, 0
    if d > -1 or (CURSOR[0] <= x < CURSOR[2] and CURSOR[1] <= y < CURSOR[3]):
        return "outline", 0
    for x0, y0, x1, y1, name in BARS:
        r = (y1 - y0) / 2                       # capsule with round ends
        cx = min(max(x, x0 + r), x1 - r)
        if (x - cx) ** 2 + (y - (y0 + r)) ** 2 <= r * r:
            return name, (y - y0) / (y1 - y0)
    return "panel", y / 16


def shade(name, t):
    """Smoothly shaded colour: bars lit from above, panel fading to grey-blue."""
    r, g, b = BASE[name]
    if name == "panel":
        return tuple(c - (c - e) * t for c, e in zip((r, g, b), (214, 220, 232)))
    if name == "outline":
        return r, g, b
    f = 1.25 - 0.5 * t
    return tuple(min(255.0, c * f + 30 * (1 - t)) for c in (r, g, b))


def nearest(rgb, pal, cache={}):
    key = (rgb, len(pal))
    if key not in cache:
        cache[key] = min(range(len(pal)), key=lambda i: sum(
            (a - b) ** 2 for a, b in zip(rgb, pal[i])))
    return cache[key]


def render(size, bpp):
    """Return rows (top-down) of pixel values and of transparency flags."""
    k, n = 16 / size, 4                          # n x n supersampling
    pix, mask = [], []
    for j in range(size):
        prow, mrow = [], []
        for i in range(size):
            name, _ = region((i + 0.5) * k, (j + 0.5) * k)
            mrow.append(name is None)
            if name is None:
                prow.append(0 if bpp < 24 else (0, 0, 0))
            elif bpp == 4:
                prow.append(FLAT16[name])
            else:
                subs = [region((i + (a + 0.5) / n) * k, (j + (b + 0.5) / n) * k)
                        for a in range(n) for b in range(n)]
                cols = [shade(*s) for s in subs if s[0] is not None]
                rgb = tuple(round(sum(c[m] for c in cols) / len(cols)) for m in range(3))
                prow.append(nearest(rgb, PAL256) if bpp == 8 else rgb)
        pix.append(prow)
        mask.append(mrow)
    return pix, mask


def pack_bits(values, bits):
    """Pack small integers MSB-first into bytes, padding the row to 4 bytes."""
    acc, nbits, out = 0, 0, bytearray()
    for v in values:
        acc, nbits = (acc << bits) | v, nbits + bits
        if nbits == 8:
            out.append(acc)
            acc, nbits = 0, 0
    if nbits:
        out.append(acc << (8 - nbits))
    return bytes(out) + b"\0" * (-len(out) % 4)


def dib(size, bpp):
    pix, mask = render(size, bpp)
    xor = b""
    for row in reversed(pix):                    # DIB rows are bottom-up
        if bpp == 24:
            raw = b"".join(bytes((b, g, r)) for r, g, b in row)
            xor += raw + b"\0" * (-len(raw) % 4)
        else:
            xor += pack_bits(row, bpp)
    andm = b"".join(pack_bits([int(m) for m in row], 1) for row in reversed(mask))
    pal = {4: VGA, 8: PAL256, 24: []}[bpp]
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bpp, 0,
                         len(xor) + len(andm), 0, 0, 0, 0)
    return header + b"".join(bytes((b, g, r, 0)) for r, g, b in pal) + xor + andm


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "Thread", "common", "app.ico")
    images = [(s, bpp, dib(s, bpp)) for bpp in (4, 8, 24) for s in SIZES]
    head = struct.pack("<HHH", 0, 1, len(images))
    offset, entries = 6 + 16 * len(images), b""
    for s, bpp, data in images:
        entries += struct.pack("<BBBBHHII", s % 256, s % 256, 16 if bpp == 4 else 0,
                               0, 1, bpp, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(head + entries + b"".join(d for _, _, d in images))


if __name__ == "__main__":
    main()
