#!/usr/bin/env python3
"""Writes a PNG of a fixed pattern in any colour type, bit depth and interlace.

usage: make_test_png.py OUT WIDTH HEIGHT COLOR_TYPE BIT_DEPTH INTERLACE TRNS

COLOR_TYPE is the PNG colour type (0 grey, 2 RGB, 3 palette, 4 grey+alpha,
6 RGBA), INTERLACE 0 or 1 (Adam7), TRNS 0 or 1 (write a transparency chunk).
"""
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def sample(x, y, channel, depth):
    return (x * 37 + y * 91 + channel * 53 + x * y) % (1 << depth)


def pack_row(samples, depth):
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out = bytearray()
    per_byte = 8 // depth
    for i in range(0, len(samples), per_byte):
        byte = 0
        group = samples[i:i + per_byte]
        for k, s in enumerate(group):
            byte |= s << (8 - depth * (k + 1))
        out.append(byte)
    return bytes(out)


def image_rows(xs, ys, channels, depth):
    raw = bytearray()
    for y in ys:
        samples = [sample(x, y, c, depth) for x in xs for c in range(channels)]
        raw.append(0)
        raw += pack_row(samples, depth)
    return raw


def main():
    out, width, height, color_type, depth, interlace, trns = sys.argv[1:8]
    width, height, color_type, depth = int(width), int(height), int(color_type), int(depth)
    interlace, trns = int(interlace), int(trns)
    channels = CHANNELS[color_type]

    data = bytearray()
    if interlace:
        for x0, y0, dx, dy in ADAM7:
            xs = list(range(x0, width, dx))
            ys = list(range(y0, height, dy))
            if xs and ys:
                data += image_rows(xs, ys, channels, depth)
    else:
        data += image_rows(list(range(width)), list(range(height)), channels, depth)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, interlace))
    if color_type == 3:
        entries = 1 << depth
        png += chunk(b"PLTE", bytes(v for i in range(entries) for v in ((i * 17) % 256, (i * 101) % 256, (i * 29) % 256)))
        if trns:
            png += chunk(b"tRNS", bytes((i * 40) % 256 for i in range(min(entries, 5))))
    elif trns and color_type == 0:
        png += chunk(b"tRNS", struct.pack(">H", sample(1, 0, 0, depth)))
    elif trns and color_type == 2:
        png += chunk(b"tRNS", struct.pack(">HHH", *(sample(1, 0, c, depth) for c in range(3))))
    png += chunk(b"IDAT", zlib.compress(bytes(data), 9))
    png += chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
