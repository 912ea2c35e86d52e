#!/usr/bin/env python3
"""Write a tiny TrueType font, the seed of the FreeType font target.

No font on the system is small enough to fuzz well, so this one is built
from scratch: an outlined .notdef, a triangle for "A", a box with a hole for
"g", a composite of both for U+6F22 and an empty space, with one kerning
pair, in the tables FreeType needs to open, size and render it.
    fuzz/make_truetype_seed.py OUTPUT.ttf
"""
import struct
import sys

UNITS_PER_EM = 1000
ASCENDER, DESCENDER = 800, -200


def simple_glyph(contours):
    """A simple glyph of on-curve points, each contour a list of (x, y)."""
    points = [point for contour in contours for point in contour]
    xs, ys = [x for x, _ in points], [y for _, y in points]
    data = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for contour in contours:
        end += len(contour)
        data += struct.pack(">H", end)
    data += struct.pack(">H", 0)  # no instructions
    data += bytes([0x01] * len(points))  # on curve, two-byte deltas
    for axis in (0, 1):
        previous = 0
        for point in points:
            data += struct.pack(">h", point[axis] - previous)
            previous = point[axis]
    return data


def composite_glyph(parts, box):
    """A composite glyph of (glyph index, dx, dy) parts."""
    data = struct.pack(">hhhhh", -1, *box)
    for number, (glyph, dx, dy) in enumerate(parts):
        flags = 0x0001 | 0x0002  # word arguments, x/y offsets
        if number + 1 < len(parts):
            flags |= 0x0020  # more components
        data += struct.pack(">HHhh", flags, glyph, dx, dy)
    return data


def pad(data):
    return data + b"\0" * (-len(data) % 4)


def cmap_table(mapping):
    """A Windows Unicode cmap with one format 4 subtable, one segment a character."""
    codes = sorted(mapping) + [0xFFFF]
    deltas = [(mapping[code] - code) % 0x10000 for code in codes[:-1]] + [1]
    count = len(codes)
    search = 2 * (1 << (count.bit_length() - 1))
    selector = (search // 2).bit_length() - 1
    body = struct.pack(">HHHH", 2 * count, search, selector, 2 * count - search)
    body += struct.pack(">%dH" % count, *codes) + b"\0\0"
    body += struct.pack(">%dH" % count, *codes)
    body += struct.pack(">%dH" % count, *deltas)
    body += struct.pack(">%dH" % count, *([0] * count))
    subtable = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + subtable


def font():
    glyphs = [
        simple_glyph([[(50, 0), (50, 700), (450, 700), (450, 0)]]),
        simple_glyph([[(0, 0), (300, 700), (600, 0)]]),
        simple_glyph([[(50, -200), (50, 500), (450, 500), (450, -200)],
                      [(150, -100), (350, -100), (350, 400), (150, 400)]]),
        composite_glyph([(1, 0, 0), (2, 500, 0)], (0, -200, 950, 700)),
        b"",
    ]
    advances = [(500, 50), (600, 0), (500, 50), (1000, 0), (300, 0)]
    mapping = {0x20: 4, 0x41: 1, 0x67: 2, 0x6F22: 3}

    glyf, offsets = b"", []
    for glyph in glyphs:
        offsets.append(len(glyf))
        glyf += pad(glyph)
    offsets.append(len(glyf))

    tables = {
        b"head": struct.pack(">IIIIHHQQhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, UNITS_PER_EM,
                             0, 0, 0, -200, 950, 700, 0, 8, 2, 1, 0),
        b"hhea": struct.pack(">IhhhHhhhhhh4hhH", 0x00010000, ASCENDER, DESCENDER, 0, 1000, 0, 0, 950, 1, 0, 0,
                             0, 0, 0, 0, 0, len(advances)),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, len(glyphs), 8, 2, 11, 3, 2, 0, 0, 0, 0, 0, 0, 2, 1),
        b"hmtx": b"".join(struct.pack(">Hh", *metric) for metric in advances),
        b"cmap": cmap_table(mapping),
        b"loca": b"".join(struct.pack(">I", offset) for offset in offsets),
        b"glyf": glyf,
        # One horizontal pair, "A" then "g" closer by 80 units: version, one
        # subtable of format 0 (its version, length, coverage, the pair list).
        b"kern": struct.pack(">HH", 0, 1) + struct.pack(">HHHHHHHHHh", 0, 20, 0x0001, 1, 6, 0, 0, 1, 2, -80),
    }

    count = len(tables)
    search = 16 * (1 << (count.bit_length() - 1))
    header = struct.pack(">IHHHH", 0x00010000, count, search, (search // 16).bit_length() - 1, 16 * count - search)
    offset = len(header) + 16 * count
    directory, body = b"", b""
    for tag in sorted(tables):
        data = tables[tag]
        padded = pad(data)
        checksum = sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF
        directory += struct.pack(">4sIII", tag, checksum, offset + len(body), len(data))
        body += padded
    return header + directory + body


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(font())
