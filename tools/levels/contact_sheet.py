#!/usr/bin/env python3
"""Screenshots of every level, played by the autoplay bot, on one contact sheet.

For each level of the parameter asset: one frame of the runner on its track and one of the
vacbot on its floors, rendered by SDL's offscreen driver; both at half size, two levels a row.

    python3 tools/levels/contact_sheet.py build/release/dustdash docs/levels.png [WORK]

Shots already in the work folder WORK are kept, so an interrupted run goes on where it stopped.
"""
import concurrent.futures
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
FPS = 60
RUN_FRAME = 7 * FPS          # seven seconds into the run
FLOOR_DELAY = int(2.5 * FPS)  # two and a half seconds into the vacbot's phase


def run(game, level, frames, work, extra):
    data = os.path.join(work, "data-%d-%d" % (level, frames))
    cmd = [game, "--fixed-dt", "0.0166667", "--autoplay", "--level", str(level),
           "--frames", str(frames), "--data-dir", data] + extra
    env = dict(os.environ)
    if "--headless" not in extra:
        env["SDL_VIDEODRIVER"] = "offscreen"
    subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def vacbot_frame(game, level, work):
    """The frame at which the level's vacbot phase starts, from a headless run."""
    report = os.path.join(work, "report-%d.json" % level)
    if not os.path.exists(report):
        run(game, level, 6000, work, ["--headless", "--report", report])
    with open(report) as f:
        history = json.load(f)["stateHistory"]
    return next(h["frame"] for h in history if h["state"] == "VacbotGameState")


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and color in (2, 6), "8-bit RGB or RGBA only"
            bpp = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                cur[i] = (cur[i] + a) & 255
            elif kind == 2:
                cur[i] = (cur[i] + b) & 255
            elif kind == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(b"".join(bytes(cur[j:j + 3]) for j in range(0, stride, bpp)))
        prev = cur
    return width, height, rows


def half(width, height, rows):
    out = []
    for y in range(0, height - 1, 2):
        a, b = rows[y], rows[y + 1]
        line = bytearray()
        for x in range(0, width - 1, 2):
            for ch in range(3):
                i, j = 3 * x + ch, 3 * (x + 1) + ch
                line.append((a[i] + a[j] + b[i] + b[j] + 2) // 4)
        out.append(bytes(line))
    return width // 2, height // 2, out


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    game, sheet = sys.argv[1], sys.argv[2]
    with open(os.path.join(ROOT, "assets", "Parameters", "GameParameter.json")) as f:
        count = len(json.load(f)["_levels"])
    work = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp(prefix="dustdash-sheet-")
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        floors = list(pool.map(lambda n: vacbot_frame(game, n, work), range(count)))
        shots = []
        for n in range(count):
            for kind, frame in (("run", RUN_FRAME), ("floors", floors[n] + FLOOR_DELAY)):
                png = os.path.join(work, "level%d-%s.png" % (n + 1, kind))
                if os.path.exists(png):
                    shots.append((png, None))
                    continue
                shots.append((png, pool.submit(run, game, n, frame, work, ["--screenshot", png])))
        for _, job in shots:
            if job:
                job.result()
    images = [half(*read_png(png)) for png, _ in shots]
    w, h = images[0][0], images[0][1]
    gap, columns = 6, 4
    rows_of_cells = (len(images) + columns - 1) // columns
    width, height = columns * w + (columns + 1) * gap, rows_of_cells * h + (rows_of_cells + 1) * gap
    background = bytes([40, 44, 52])
    canvas = [bytearray(background * width) for _ in range(height)]
    for k, (_, _, rows) in enumerate(images):
        cx, cy = gap + (k % columns) * (w + gap), gap + (k // columns) * (h + gap)
        for y, r in enumerate(rows):
            canvas[cy + y][3 * cx:3 * (cx + w)] = r
    write_png(sheet, width, height, [bytes(r) for r in canvas])
    print("%s: %d levels" % (sheet, count))


if __name__ == "__main__":
    main()
