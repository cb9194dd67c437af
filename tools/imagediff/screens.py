#!/usr/bin/env python3
"""Screenshots of every level at fixed frames, and the comparison of two such sets.

    python3 tools/imagediff/screens.py take GAME OUT [--window 540x960] [--levels 0,1,...]
    python3 tools/imagediff/screens.py compare BEFORE AFTER [--tolerance 8] [--allow 0.5]
                                       [--imagediff build/release/dustdash_imagediff]

"take" plays each level with the autoplay bot at 1/60 s a frame, rendered on SDL's offscreen
driver, and keeps the frames named below (the phases' start frames come from a headless run
of the same level): <OUT>/level<N>-<moment>.png. Shots already there are kept, so an
interrupted run goes on where it stopped.

"compare" runs dustdash_imagediff on every shot the two folders share, writes the marked
differences to <AFTER>/diff/, prints one line per shot and exits 1 when any shot has more
than --allow percent of its pixels off by more than --tolerance (of 255) in some channel.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys

FPS = 60
# Moments of a level: (name, phase the frame counts from, frames after the phase starts).
MOMENTS = [
    ("start", "WaitForInputGameState", 20),
    ("run", "CollectorGameState", 7 * FPS),
    ("transfer", "BatteryTransferGameState", FPS),
    ("floors", "VacbotGameState", int(2.5 * FPS)),
    ("goal", "GoalGameState", 2 * FPS),
    ("banner", "CompleteGameState", FPS // 3),
]


def run(game, level, frames, data, extra, window=None):
    cmd = [game, "--fixed-dt", "0.016666666666666666", "--autoplay", "--level", str(level),
           "--frames", str(frames), "--data-dir", data] + extra
    if window:
        cmd += ["--window", window]
    env = dict(os.environ)
    if "--headless" not in extra:
        env["SDL_VIDEODRIVER"] = "offscreen"
    subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def phase_starts(game, level, work):
    """The first frame of each state of the level, from a headless run."""
    report = os.path.join(work, "report-%d.json" % level)
    if not os.path.exists(report):
        data = os.path.join(work, "data-headless-%d" % level)
        run(game, level, 6000, data, ["--headless", "--report", report])
    with open(report) as f:
        history = json.load(f)["stateHistory"]
    starts = {}
    for h in history:
        starts.setdefault(h["state"], h["frame"])
    return starts


def take(args):
    os.makedirs(args.out, exist_ok=True)
    work = os.path.join(args.out, "work")
    os.makedirs(work, exist_ok=True)
    levels = [int(x) for x in args.levels.split(",")]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        starts = dict(zip(levels, pool.map(lambda n: phase_starts(args.game, n, work), levels)))
        jobs = []
        for n in levels:
            for name, phase, after in MOMENTS:
                if phase not in starts[n]:
                    continue
                png = os.path.join(args.out, "level%d-%s.png" % (n + 1, name))
                if os.path.exists(png):
                    continue
                frame = starts[n][phase] + after
                data = os.path.join(work, "data-%d-%s" % (n, name))
                jobs.append(pool.submit(run, args.game, n, frame, data,
                                        ["--screenshot", png] + args.game_option, args.window))
        for job in jobs:
            job.result()
    print("%s: %d levels" % (args.out, len(levels)))


def compare(args):
    diff_dir = os.path.join(args.after, "diff")
    os.makedirs(diff_dir, exist_ok=True)
    names = sorted(f for f in os.listdir(args.before)
                   if f.endswith(".png") and os.path.exists(os.path.join(args.after, f)))
    if not names:
        print("no shots in common between %s and %s" % (args.before, args.after))
        return 2
    worst = 0
    for name in names:
        cmd = [args.imagediff, os.path.join(args.before, name), os.path.join(args.after, name),
               "--tolerance", str(args.tolerance), "--allow", str(args.allow),
               "--diff", os.path.join(diff_dir, name)]
        result = subprocess.run(cmd, capture_output=True, text=True)
        print("%-22s %s" % (name, (result.stdout or result.stderr).strip()))
        worst = max(worst, result.returncode)
    return worst


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    t = sub.add_parser("take")
    t.add_argument("game")
    t.add_argument("out")
    t.add_argument("--window", default="540x960")
    t.add_argument("--levels", default="0,1,2,3,4,5,6,7")
    t.add_argument("--jobs", type=int, default=4)
    t.add_argument("--game-option", action="append", default=[],
                   help="passed to the game for every shot (for example --no-batching)")
    c = sub.add_parser("compare")
    c.add_argument("before")
    c.add_argument("after")
    c.add_argument("--tolerance", type=int, default=8)
    c.add_argument("--allow", type=float, default=0.5)
    here = os.path.dirname(os.path.abspath(__file__))
    c.add_argument("--imagediff",
                   default=os.path.join(here, "..", "..", "build", "release", "dustdash_imagediff"))
    args = parser.parse_args()
    if args.command == "take":
        take(args)
        return 0
    return compare(args)


if __name__ == "__main__":
    sys.exit(main())
