#!/usr/bin/env python3
"""Draws the web page's app icons into web/icons/ as PNGs: the vacbot on a dirty tiled
floor with the clean path it left behind, as the game shows it.

  icon-192.png, icon-512.png       rounded, for the home screen and the install prompt
  icon-maskable-512.png            full bleed, the picture inside the central safe circle
                                   (launchers cut their own shape out of it)
  apple-touch-icon.png             180 x 180, full bleed (the system rounds it)

Shapes are signed distances, so each pixel's coverage comes from one evaluation and the
edges stay soft at every size. Only the standard library is used. Run it again after
changing the drawing: `python3 tools/make_app_icons.py`.
"""
import math
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "icons")

DIRT = (0.42, 0.29, 0.19)
GROUT = (0.30, 0.21, 0.14)
SPECK = (0.22, 0.15, 0.10)
CLEAN = (0.66, 0.84, 0.95)
CLEAN_EDGE = (0.50, 0.70, 0.84)
RIM = (0.25, 0.80, 0.93)
RIM_DARK = (0.13, 0.55, 0.70)
TOP = (0.98, 0.99, 1.0)
EYE = (0.10, 0.11, 0.14)
SHADOW = (0.0, 0.0, 0.0)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def filtered(row, prev, kind):
    """One PNG filter (0 none, 1 sub, 2 up, 4 paeth) of an RGBA row."""
    out = bytearray(len(row))
    for i, x in enumerate(row):
        a = row[i - 4] if i >= 4 else 0
        b = prev[i]
        c = prev[i - 4] if i >= 4 else 0
        pred = (0, a, b, 0, paeth(a, b, c))[kind]
        out[i] = (x - pred) & 0xFF
    return out


def write_png(path, size, rows):
    # Flat art packs best unfiltered, soft gradients with a filter per row: the smaller.
    plain, adaptive = bytearray(), bytearray()
    prev = bytearray(size * 4)
    for row in rows:
        plain.append(0)
        plain.extend(row)
        kinds = {k: filtered(row, prev, k) for k in (0, 1, 2, 4)}
        k = min(kinds, key=lambda k: sum(v if v < 128 else 256 - v for v in kinds[k]))
        adaptive.append(k)
        adaptive.extend(kinds[k])
        prev = row
    data = min((zlib.compress(bytes(raw), 9) for raw in (plain, adaptive)), key=len)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", data) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# --- signed distances in the unit square (0..1, y down); negative inside ----------------
def d_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def d_rounded_square(x, y, inset, r):
    qx = abs(x - 0.5) - (0.5 - inset - r)
    qy = abs(y - 0.5) - (0.5 - inset - r)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def d_polyline(x, y, points, half_width):
    best = 1e9
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        ex, ey = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
        best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
    return best - half_width


def smooth_path(controls, steps=24):
    """A Catmull-Rom curve through `controls` as a polyline."""
    pts = [controls[0]] + controls + [controls[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t +
                                    (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
                                    (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2)))
    out.append(controls[-1])
    return out


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


class Scene:
    """The picture, drawn into a box of the unit square (`scale` around its centre)."""

    def __init__(self, scale):
        self.scale = scale
        rnd = random.Random(7)
        self.specks = [(rnd.random(), rnd.random(), 0.004 + rnd.random() * 0.006) for _ in range(90)]
        self.path = smooth_path([(-0.05, 0.95), (0.18, 0.80), (0.22, 0.60), (0.40, 0.52), (0.56, 0.50)])
        self.bot = (0.60, 0.46, 0.24)

    def color(self, x, y, px):
        """Colour at (x, y) of the unit square; `px` is one pixel in those units."""
        s = self.scale
        u, v = (x - 0.5) / s + 0.5, (y - 0.5) / s + 0.5
        pu = px / s

        def cover(d):
            return max(0.0, min(1.0, 0.5 - d / pu))

        # The dirty floor: tiles with grout and specks of dust.
        c = DIRT
        tile = 0.25
        gu = abs(((u + 0.02) / tile) % 1.0 - 0.5) * tile
        gv = abs(((v + 0.07) / tile) % 1.0 - 0.5) * tile
        grout = min(tile * 0.5 - gu, tile * 0.5 - gv) - 0.006
        c = mix(c, GROUT, cover(grout))
        for sx, sy, sr in self.specks:
            if abs(u - sx) < 0.03 and abs(v - sy) < 0.03:
                c = mix(c, SPECK, 0.8 * cover(d_circle(u, v, sx, sy, sr)))
        # The clean path the vacbot has swept, with its tiles' grout showing through.
        d = d_polyline(u, v, self.path, 0.14)
        if d < pu:
            clean = mix(CLEAN, GROUT, 0.45 * cover(grout))
            c = mix(c, CLEAN_EDGE, cover(d))
            c = mix(c, clean, cover(d + 0.012))
        # The vacbot: a soft shadow, the cyan body, the white top and two eyes.
        bx, by, br = self.bot
        sh = d_circle(u, v, bx + 0.025, by + 0.035, br)
        if sh < 0.06:
            c = mix(c, SHADOW, 0.35 * max(0.0, min(1.0, -sh / 0.06 + 0.5)))
        c = mix(c, RIM_DARK, cover(d_circle(u, v, bx, by + 0.02, br)))
        c = mix(c, RIM, cover(d_circle(u, v, bx, by, br)))
        c = mix(c, TOP, cover(d_circle(u, v, bx - 0.01, by - 0.015, br * 0.78)))
        for ex, ey in ((bx - 0.085, by + 0.01), (bx + 0.06, by - 0.05)):
            c = mix(c, EYE, cover(d_circle(u, v, ex, ey, 0.045)))
        return c


def render(size, scene, rounded):
    px = 1.0 / size
    rows = []
    for j in range(size):
        row = bytearray()
        y = (j + 0.5) * px
        for i in range(size):
            x = (i + 0.5) * px
            a = 1.0
            if rounded:
                a = max(0.0, min(1.0, 0.5 - d_rounded_square(x, y, 0.0, 0.2) / px))
            if a <= 0:
                row.extend((0, 0, 0, 0))
                continue
            r, g, b = scene.color(x, y, px)
            row.extend((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))
        rows.append(row)
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    full = Scene(1.0)
    # Launchers keep at least the circle of 80% of the width: the picture shrinks into it.
    safe = Scene(0.8)
    for name, size, scene, rounded in (("icon-192.png", 192, full, True),
                                       ("icon-512.png", 512, full, True),
                                       ("icon-maskable-512.png", 512, safe, False),
                                       ("apple-touch-icon.png", 180, full, False)):
        write_png(os.path.join(OUT, name), size, render(size, scene, rounded))
        print("wrote", os.path.join("web", "icons", name))


if __name__ == "__main__":
    main()
