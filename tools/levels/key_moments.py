#!/usr/bin/env python3
"""The key moments of every level on a tall phone, on one contact sheet.

For each level of the parameter asset, played by the autoplay bot on a 9:19.5 screen
(540 x 1170): the run at its first gates, the full ring before the hand-over, the batteries
flying into the vacbot, the vacbot on its floors and later at its strongest, the goal run, and
the level-complete banner. One row a level, each frame at a third of its size, rendered by
SDL's offscreen driver; the moments come from the level's own game states (a headless run's
report), so the sheet follows the levels as they are.

    python3 tools/levels/key_moments.py build/release/dustdash docs/moments.png [WORK]

Shots already in the work folder WORK are kept, so an interrupted run goes on where it stopped.
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from contact_sheet import ROOT, read_png, write_png  # noqa: E402

SCREEN = "540x1170"
FPS = 60
# Each moment: its name, the state it belongs to and how far into it (seconds; negative counts
# back from the next state).
MOMENTS = [
    ("gates", "CollectorGameState", 3.0),
    ("ring", "BatteryTransferGameState", -0.5),
    ("transfer", "BatteryTransferGameState", 2.0),
    ("floors", "VacbotGameState", 2.5),
    ("strongest", "GoalGameState", -1.0),
    ("goal", "GoalGameState", 1.5),
    ("banner", "CompleteGameState", 0.3),
]


def run(game, level, frames, data, extra):
    cmd = [game, "--window", SCREEN, "--fixed-dt", "0.016666666666666666", "--autoplay",
           "--level", str(level), "--frames", str(frames), "--data-dir", data] + extra
    env = dict(os.environ)
    if "--headless" not in extra:
        env["SDL_VIDEODRIVER"] = "offscreen"
    subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def moment_frames(game, level, work):
    """The frame of each moment of the level's first play, from a headless run."""
    report = os.path.join(work, "report-%d.json" % level)
    if not os.path.exists(report):
        run(game, level, 6000, os.path.join(work, "data-h%d" % level), ["--headless", "--report", report])
    with open(report) as f:
        history = json.load(f)["stateHistory"]
    # The first play of the level: up to its second initialise.
    starts = [i for i, h in enumerate(history) if h["state"] == "InitializeGameState"]
    first = history[:starts[1]] if len(starts) > 1 else history
    frames = []
    for _, state, seconds in MOMENTS:
        at = [i for i, h in enumerate(first) if h["state"] == state]
        if not at:
            frames.append(None)
            continue
        i = at[0]
        if seconds >= 0:
            frames.append(first[i]["frame"] + int(seconds * FPS))
        else:
            previous = first[i - 1]["frame"] if i > 0 else 1
            frames.append(max(previous + 1, first[i]["frame"] + int(seconds * FPS)))
    return frames


def third(width, height, rows):
    out = []
    for y in range(0, height - 2, 3):
        line = bytearray()
        for x in range(0, width - 2, 3):
            for ch in range(3):
                total = sum(rows[y + dy][3 * (x + dx) + ch] for dy in range(3) for dx in range(3))
                line.append((total + 4) // 9)
        out.append(bytes(line))
    return width // 3, height // 3, out


def level_shots(game, level, work):
    frames = moment_frames(game, level, work)
    pngs = [os.path.join(work, "level%d-%s.png" % (level + 1, name)) for name, _, _ in MOMENTS]
    wanted = [(f, p) for f, p in zip(frames, pngs) if f and not os.path.exists(p)]
    if wanted:
        shots = []
        for f, p in wanted:
            shots += ["--shot", "%d:%s" % (f, p)]
        run(game, level, max(f for f, _ in wanted), os.path.join(work, "data-w%d" % level), shots)
    return [p if f else None for f, p in zip(frames, pngs)]


def main():
    game, sheet = sys.argv[1], sys.argv[2]
    with open(os.path.join(ROOT, "assets", "Parameters", "GameParameter.json")) as f:
        count = len(json.load(f)["_levels"])
    work = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp(prefix="dustdash-moments-")
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        levels = list(pool.map(lambda n: level_shots(game, n, work), range(count)))
    cells = [[third(*read_png(p)) if p else None for p in shots] for shots in levels]
    some = next(c for row in cells for c in row if c)
    w, h = some[0], some[1]
    gap, columns = 6, len(MOMENTS)
    width, height = columns * w + (columns + 1) * gap, count * h + (count + 1) * gap
    background = bytes([40, 44, 52])
    canvas = [bytearray(background * width) for _ in range(height)]
    for r, row in enumerate(cells):
        for c, cell in enumerate(row):
            if not cell:
                continue
            cx, cy = gap + c * (w + gap), gap + r * (h + gap)
            for y, line in enumerate(cell[2]):
                canvas[cy + y][3 * cx:3 * (cx + w)] = line
    write_png(sheet, width, height, [bytes(r) for r in canvas])
    print("%s: %d levels, %d moments each (%s)" % (sheet, count, columns,
                                                 ", ".join(n for n, _, _ in MOMENTS)))


if __name__ == "__main__":
    main()
