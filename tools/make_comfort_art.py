#!/usr/bin/env python3
"""Draws the art of the player comforts (the start hint's hand, the settings gear) into
assets/Textures/UI/ with the HUD art's shapes: `python3 tools/make_comfort_art.py`."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_hud_art import OUT, Canvas, circle, hexc, polygon, rounded_rect  # noqa: E402


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def hand():
    # A pointing hand: the index finger up at the left, the other fingers curled beside it,
    # the thumb across the palm; a dark outline so it reads over any background.
    c = Canvas(128, 160)
    ink = hexc("#3A2A80")

    def shape(d):
        return union(
            rounded_rect(28 - d, 8 - d, 56 + d, 100 + d, 14 + d),     # index finger
            rounded_rect(24 - d, 70 - d, 110 + d, 152 + d, 28 + d),   # palm
            circle(70, 76, 13 + d), circle(88, 80, 13 + d), circle(103, 88, 12 + d),  # curled
        )
    c.fill(shape(7), ink)
    c.fill(shape(0), hexc("#FFFFFF"))
    c.fill(rounded_rect(33, 14, 51, 36, 9), hexc("#FFD7C2"))          # nail
    for x in (79, 96):
        c.fill(rounded_rect(x - 1, 84, x + 1, 100, 1), hexc("#C9C2E8"))  # between the fingers
    thumb = rounded_rect(14, 100, 72, 128, 14)
    c.fill(rounded_rect(8, 94, 78, 134, 20), ink)
    c.fill(thumb, hexc("#FFFFFF"))
    c.save("Hand.png")


def gear():
    c = Canvas(128, 128)
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        cx, cy = 64 + 44 * math.cos(a), 64 + 44 * math.sin(a)
        dx, dy = math.cos(a), math.sin(a)
        px, py = -dy, dx
        w, l = 13, 14
        teeth.append(polygon([(cx - px * w - dx * l, cy - py * w - dy * l),
                              (cx + px * w - dx * l, cy + py * w - dy * l),
                              (cx + px * w * 0.8 + dx * l, cy + py * w * 0.8 + dy * l),
                              (cx - px * w * 0.8 + dx * l, cy - py * w * 0.8 + dy * l)]))
    body = union(circle(64, 64, 44), *teeth)
    hole = circle(64, 64, 18)
    c.fill(lambda x, y: body(x, y) and not hole(x, y), hexc("#FFFFFF"))
    c.save("Gear.png")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    hand()
    gear()
