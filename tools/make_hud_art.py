#!/usr/bin/env python3
"""Draws the HUD's art (flat, bright, rounded) into assets/Textures/UI/ as PNGs.

Shapes are filled with 4x4 supersampling for soft edges; only the standard library is
used. Run it again after changing a shape: `python3 tools/make_hud_art.py`.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Textures", "UI")
SS = 4


def write_png(path, w, h, pixels):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(pixels[y * w + x])

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]  # premultiplied

    def fill(self, inside, color):
        """Composites `color` (r, g, b, a in 0..1) over the pixels where inside(x, y)."""
        r, g, b, a = color
        w, h = self.w, self.h
        step = 1.0 / SS
        offs = [(i + 0.5) * step for i in range(SS)]
        for y in range(h):
            for x in range(w):
                hits = 0
                for oy in offs:
                    py = y + oy
                    for ox in offs:
                        if inside(x + ox, py):
                            hits += 1
                if not hits:
                    continue
                cov = a * hits / (SS * SS)
                p = self.px[y * w + x]
                k = 1.0 - cov
                p[0] = r * cov + p[0] * k
                p[1] = g * cov + p[1] * k
                p[2] = b * cov + p[2] * k
                p[3] = cov + p[3] * k

    def save(self, name):
        out = []
        for p in self.px:
            a = p[3]
            if a <= 0:
                out.append(bytes((255, 255, 255, 0)))
                continue
            out.append(bytes(int(round(min(1.0, c / a) * 255)) for c in p[:3]) +
                       bytes((int(round(a * 255)),)))
        write_png(os.path.join(OUT, name), self.w, self.h, out)


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def polygon(points):
    n = len(points)

    def inside(x, y):
        c = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def grown(points, d):
    """The polygon pushed out by about d along its vertex normals (an outline)."""
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    out = []
    n = len(points)
    for i in range(n):
        px, py = points[i]
        ax, ay = points[i - 1]
        bx, by = points[(i + 1) % n]
        # Average of the two edge normals pointing away from the centre.
        def normal(ex, ey):
            l = math.hypot(ex, ey) or 1
            nx, ny = ey / l, -ex / l
            if (px - cx) * nx + (py - cy) * ny < 0:
                nx, ny = -nx, -ny
            return nx, ny
        n1 = normal(px - ax, py - ay)
        n2 = normal(bx - px, by - py)
        mx, my = n1[0] + n2[0], n1[1] + n2[1]
        l = math.hypot(mx, my) or 1
        out.append((px + mx / l * d * 1.4, py + my / l * d * 1.4))
    return out


def star(cx, cy, r0, r1, points=5, turn=-90):
    pts = []
    for i in range(points * 2):
        a = math.radians(turn + i * 180 / points)
        r = r1 if i % 2 == 0 else r0
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def panel():
    # White so that images tint it; sliced with a 40-pixel border.
    c = Canvas(96, 96)
    c.fill(rounded_rect(0, 0, 96, 96, 40), (1, 1, 1, 1))
    c.save("RoundedPanel.png")


def coin():
    c = Canvas(128, 128)
    c.fill(circle(64, 66, 60), hexc("#C77800"))             # edge, seen below the face
    c.fill(circle(64, 60, 58), hexc("#FFB300"))             # rim
    c.fill(circle(64, 60, 44), hexc("#FFD54A"))             # face
    c.fill(ring(64, 60, 36, 42), hexc("#F5A300"))           # embossed ring
    c.fill(polygon(star(64, 60, 12, 26)), hexc("#F5A300"))  # stamped star
    c.fill(lambda x, y: (x - 44) ** 2 / 90 + (y - 34) ** 2 / 30 <= 1, hexc("#FFFFFF", 0.55))
    c.save("Coin.png")


def bolt():
    c = Canvas(128, 128)
    shape = [(74, 6), (24, 72), (58, 72), (46, 122), (104, 48), (68, 48), (84, 6)]
    c.fill(polygon(grown(shape, 7)), hexc("#3A2A80"))
    c.fill(polygon(shape), hexc("#FFE03A"))
    c.fill(polygon([(74, 12), (34, 66), (50, 66), (78, 14)]), hexc("#FFFFFF", 0.5))
    c.save("Bolt.png")


def battery():
    # The ring's count: the game's battery standing up, green body, dark top, metal cap.
    c = Canvas(72, 128)
    c.fill(rounded_rect(4, 14, 68, 124, 14), hexc("#123A22"))   # outline
    c.fill(rounded_rect(24, 4, 48, 20, 5), hexc("#123A22"))
    c.fill(rounded_rect(28, 8, 44, 18, 3), hexc("#C9CED6"))     # terminal
    c.fill(rounded_rect(10, 20, 62, 118, 10), hexc("#3BD45A"))  # body
    c.fill(rounded_rect(10, 20, 62, 44, 8), hexc("#22262E"))    # top band
    c.fill(polygon([(40, 54), (24, 84), (36, 84), (30, 108), (50, 74), (38, 74), (44, 54)]),
           hexc("#FFE03A"))                                       # bolt
    c.fill(rounded_rect(16, 48, 22, 112, 3), hexc("#FFFFFF", 0.35))
    c.save("Battery.png")


def banner_star():
    c = Canvas(128, 128)
    pts = star(64, 68, 26, 58)
    c.fill(polygon(grown(pts, 6)), hexc("#FFFFFF"))
    c.fill(polygon(pts), hexc("#FFC62A"))
    c.fill(polygon(star(64, 68, 12, 28)), hexc("#FFE27A"))
    c.save("Star.png")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    panel()
    coin()
    bolt()
    battery()
    banner_star()
