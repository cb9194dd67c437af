#!/usr/bin/env python3
"""Draws the dirty floors' clean surface: 5 x 5 glazed tiles with grout, one texture per
10-unit floor (a tile per 2 units). Writes assets/Textures/FloorTiles.png.

    tools/make_floor_tiles.py [output.png]
"""
import random
import struct
import sys
import zlib

SIZE = 512
TILES = 5


def png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/Textures/FloorTiles.png"
    rnd = random.Random(7)
    base = (0.52, 0.70, 0.80)  # glazed blue
    tints = [[rnd.uniform(-0.035, 0.035) for _ in range(TILES)] for _ in range(TILES)]
    tile = SIZE / TILES
    grout = 5.0
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            tx, ty = int(x // tile), int(y // tile)
            fx, fy = x - tx * tile, y - ty * tile
            edge = min(fx, fy, tile - fx, tile - fy)
            if edge < grout / 2:
                c = (0.40, 0.44, 0.48)
            else:
                t = tints[ty][tx]
                # A soft bevel towards the grout and a faint diagonal gloss.
                bevel = min(1.0, (edge - grout / 2) / 6.0)
                gloss = 0.04 * max(0.0, 1.0 - abs((fx + fy) / tile - 0.7) * 3.0)
                c = tuple(min(1.0, (v + t) * (0.9 + 0.1 * bevel) + gloss) for v in base)
            row.extend(int(round(v * 255)) for v in c)
        rows.append(row)
    png(out, SIZE, SIZE, rows)


if __name__ == "__main__":
    main()
