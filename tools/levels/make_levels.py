#!/usr/bin/env python3
"""Writes Dustdash's designed levels (assets/Levels/LevelN.json), their look materials
(assets/Materials/Looks/) and the parameter asset's level list.

Each level is described below as a few lists: the track's length and look, battery patterns,
gate pairs, floors, enemies and the goal row's values. The generator lays them out on the
templates under assets/Prefabs/ and checks that the goal row ends in a pickup no reachable
power pays. Level4 is made by hand (the tests' own level): the generator only gives it its sky and its
props beside the track, which leave its play as it is.

    python3 tools/levels/make_levels.py      # from the top of the tree; commit what it writes
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
BATTERY_POWER = 10

# --- looks: track colours, rails, ground, sky, props at the sides -------------------------
LOOKS = {
    "Meadow": dict(light=[0.97, 0.88, 0.70], dark=[0.98, 0.74, 0.46], rail=[1.0, 0.45, 0.35],
                   ground=[0.45, 0.82, 0.42], goal=[0.36, 0.42, 0.62],
                   sky=[[0.30, 0.58, 0.92], [0.72, 0.87, 0.98]], prop="tree",
                   propColors=[[0.30, 0.68, 0.32], [0.55, 0.36, 0.22]]),
    "Beach": dict(light=[0.99, 0.93, 0.76], dark=[0.55, 0.85, 0.88], rail=[0.98, 0.62, 0.25],
                  ground=[0.96, 0.86, 0.60], goal=[0.20, 0.52, 0.70],
                  sky=[[0.18, 0.62, 0.90], [0.80, 0.94, 0.98]], prop="palm",
                  propColors=[[0.25, 0.72, 0.40], [0.72, 0.52, 0.32]]),
    "Sunset": dict(light=[0.98, 0.82, 0.70], dark=[0.90, 0.55, 0.52], rail=[0.52, 0.30, 0.62],
                   ground=[0.62, 0.70, 0.38], goal=[0.45, 0.28, 0.52],
                   sky=[[0.42, 0.36, 0.72], [1.00, 0.72, 0.55]], prop="cone",
                   propColors=[[0.95, 0.60, 0.30], [0.60, 0.40, 0.30]]),
    "Candy": dict(light=[0.99, 0.90, 0.95], dark=[0.75, 0.88, 0.99], rail=[0.95, 0.40, 0.65],
                  ground=[0.70, 0.90, 0.70], goal=[0.62, 0.40, 0.78],
                  sky=[[0.55, 0.62, 0.95], [0.98, 0.85, 0.95]], prop="lollipop",
                  propColors=[[0.98, 0.45, 0.60], [0.95, 0.95, 0.95]]),
    "Snow": dict(light=[0.94, 0.97, 1.00], dark=[0.72, 0.82, 0.95], rail=[0.30, 0.50, 0.85],
                 ground=[0.92, 0.95, 0.98], goal=[0.35, 0.45, 0.70],
                 sky=[[0.50, 0.64, 0.82], [0.88, 0.92, 0.97]], prop="pine",
                 propColors=[[0.20, 0.50, 0.42], [0.45, 0.32, 0.25]]),
    "Desert": dict(light=[0.98, 0.86, 0.62], dark=[0.90, 0.66, 0.42], rail=[0.40, 0.62, 0.55],
                   ground=[0.93, 0.75, 0.48], goal=[0.62, 0.38, 0.28],
                   sky=[[0.35, 0.60, 0.88], [0.98, 0.88, 0.70]], prop="cactus",
                   propColors=[[0.36, 0.64, 0.36], [0.80, 0.55, 0.38]]),
    "Park": dict(light=[0.97, 0.88, 0.70], dark=[0.98, 0.74, 0.46], rail=[1.0, 0.45, 0.35],
                 ground=[0.45, 0.82, 0.42], goal=[0.36, 0.42, 0.62],
                 sky=[[0.34, 0.62, 0.95], [0.80, 0.92, 0.99]], prop="flower",
                 propColors=[[0.98, 0.80, 0.30], [0.35, 0.62, 0.30]]),
    "Night": dict(light=[0.78, 0.80, 0.95], dark=[0.55, 0.58, 0.85], rail=[0.98, 0.80, 0.30],
                  ground=[0.22, 0.40, 0.38], goal=[0.18, 0.22, 0.45],
                  sky=[[0.08, 0.10, 0.30], [0.40, 0.35, 0.62]], prop="lamp",
                  propColors=[[1.0, 0.92, 0.55], [0.30, 0.30, 0.38]]),
}

# --- the levels ---------------------------------------------------------------------------
# batteries: ("row", x, z0, count, gap) | ("curve", z0, z1, amplitude, waves, count)
#            | ("cluster", x, z) | ("zigzag", z0, count, gap)
# gates:     (z, left, right) with ("+", n) / ("-", n) on x = -GATE_X / +GATE_X
# floors:    (z, width, depth, columns, rows) in world units (the floor's plane is 10 x 10 at
#            scale 1); the cells spread over the floor's longer side
# enemies:   (x, z, power) — the template follows from the power
# goal:      how many pickups the row holds before its last, which no reachable power pays;
#            their values climb toward the power of a well-played run, so a better run eats
#            further and a good one eats all of them
#
# The rules every level keeps (LevelRules checks them on the built levels; the autoplay tests
# play them): the vacbot starts off the floors, so nothing pays before the first touch; the
# gates of a row stand apart, so a run down the middle passes neither; a run brings at most
# MOST_BATTERIES to the vacbot (a transfer under 6 s); every enemy leaves a lane beside it. The
# middle of the track belongs to the idle player, who taps once and lets the runner and the
# vacbot go straight on: from the third level on most levels put a stronger enemy on the centre
# line. The careless player, who runs into red gates and stronger enemies, fails every level
# from the third on: each has enemies stronger than such a run can be where it meets them.
LEVELS = [
    dict(file="Level1", look="Meadow", track=40,
         batteries=[("row", 0, 3, 5, 1.2), ("row", -2.95, 11, 4, 1.1), ("row", 0, 25, 5, 1.1),
                    ("row", 2.95, 33, 3, 1.1)],
         gates=[(19, ("+", 4), ("-", 2))],
         floors=[(56, 6.5, 6.5, 3, 3)],
         enemies=[(-1.8, 54, 10), (1.8, 61, 20)],
         goal=5),
    dict(file="Level2", look="Beach", track=46,
         batteries=[("row", 0, 3, 4, 1.2), ("curve", 19, 28, 2.8, 0.5, 5), ("row", -1.8, 36, 4, 1.0)],
         gates=[(14, ("+", 5), ("+", 2)), (32, ("-", 3), ("+", 4))],
         floors=[(60, 8, 6, 4, 3), (72, 6, 8, 3, 4)],
         enemies=[(-2, 59, 10), (2.5, 64, 30), (0, 70, 20), (-2.8, 75, 300)],
         goal=7),
    dict(file="Level3", look="Sunset", track=52,
         batteries=[("zigzag", 3, 6, 1.6), ("cluster", -2.95, 22)],
         gates=[(14, ("+", 6), ("-", 4)), (34, ("-", 5), ("+", 5))],
         floors=[(64, 9, 7, 4, 3), (76, 7, 7, 3, 3), (88, 9, 6, 5, 3)],
         enemies=[(-2.5, 62, 20), (2.8, 67, 40), (0, 76, 150), (-2.8, 82, 90),
                  (2.5, 88, 350), (-1.5, 93, 30)],
         goal=8),
    "Level4",  # made by hand (the flow tests play it); only dressed here
    dict(file="Level5", look="Candy", track=62,
         batteries=[("row", -2.95, 3, 4, 1.1), ("curve", 14, 24, 3.0, 1, 6)],
         gates=[(10, ("+", 5), ("-", 3)), (30, ("+", 4), ("+", 2)), (46, ("-", 6), ("+", 4))],
         floors=[(74, 10, 7, 5, 3), (87, 6, 10, 3, 5), (101, 9, 9, 4, 4)],
         enemies=[(-2, 72, 30), (2.5, 78, 60), (0, 84, 200), (-2.8, 91, 120),
                  (2.8, 96, 400), (0, 101, 50), (-2.5, 106, 250)],
         goal=8),
    dict(file="Level6", look="Snow", track=70,
         batteries=[("curve", 3, 10, 3.0, 0.5, 4), ("row", 0, 20, 3, 1.0), ("row", 2.95, 38, 4, 1.0)],
         gates=[(14, ("-", 4), ("+", 5)), (30, ("+", 4), ("-", 5)), (52, ("+", 2), ("+", 3)),
                (64, ("-", 6), ("-", 2))],
         floors=[(84, 8, 6, 4, 3), (95, 10, 6, 5, 3), (107, 6, 8, 3, 4), (119, 9, 7, 4, 3)],
         enemies=[(-2.5, 82, 40), (2.5, 87, 160), (0, 93, 60), (-2.8, 99, 90),
                  (2.8, 105, 300), (0, 111, 120), (-2.5, 117, 500), (2.5, 122, 150)],
         goal=9),
    dict(file="Level7", look="Desert", track=78,
         batteries=[("zigzag", 3, 5, 1.4), ("row", 2.95, 44, 4, 1.0)],
         gates=[(16, ("+", 5), ("-", 5)), (36, ("-", 4), ("+", 4)), (54, ("+", 3), ("+", 2)),
                (70, ("-", 8), ("+", 2))],
         floors=[(92, 10, 8, 5, 4), (106, 7, 7, 3, 3), (118, 9, 6, 4, 3), (130, 10, 9, 5, 4)],
         enemies=[(-2.5, 90, 50), (2.8, 95, 250), (0, 100, 80), (-2.8, 105, 160),
                  (2.5, 110, 400), (0, 116, 200), (-2.5, 122, 700), (2.5, 128, 250),
                  (0, 135, 300)],
         goal=9),
    dict(file="Level8", look="Night", track=88,
         batteries=[("curve", 3, 9, 3.0, 0.5, 3), ("cluster", 0, 20)],
         gates=[(12, ("+", 4), ("-", 4)), (28, ("-", 5), ("+", 3)), (44, ("+", 2), ("+", 3)),
                (60, ("-", 8), ("+", 2)), (74, ("+", 2), ("-", 3))],
         floors=[(102, 10, 7, 5, 3), (115, 7, 9, 3, 4), (128, 10, 6, 5, 3), (140, 8, 8, 4, 4),
                 (153, 10, 7, 5, 3)],
         enemies=[(-2.5, 100, 60), (2.5, 106, 300), (0, 111, 100), (-2.8, 118, 220),
                  (2.8, 123, 500), (0, 130, 250), (-2.5, 136, 1000), (2.5, 141, 380),
                  (0, 146, 450), (-2.5, 156, 1200), (2.5, 162, 200)],
         goal=10),
]

# Where the two gates of a row stand: their triggers (3.5 wide) leave a gap in the middle wider
# than the runner's ring of batteries.
GATE_X = 2.95
# The most batteries a run may bring to the vacbot: 0.2 s apart, they fly in in under 6 s.
MOST_BATTERIES = 24
# How far the vacbot stands past the end of the track, and the room it keeps to the first floor.
VACBOT_AHEAD = 6
VACBOT_CLEAR = 2


def dump(value, indent=0):
    """JSON as the hand-made files have it: short lists and objects on one line."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= 96 or not isinstance(value, (list, dict)) or not value:
        return flat
    pad, inner = " " * indent, " " * (indent + 4)
    if isinstance(value, list):
        return "[\n" + ",\n".join(inner + dump(v, indent + 4) for v in value) + "\n" + pad + "]"
    return "{\n" + ",\n".join(inner + json.dumps(k) + ": " + dump(v, indent + 4)
                               for k, v in value.items()) + "\n" + pad + "}"


def r(v):
    return round(v, 3)


def material(name, color, shader="Lit"):
    path = os.path.join(ROOT, "Materials", "Looks", name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps({"shader": shader, "colors": {"_BaseColor": color + [1]}}) + "\n")
    return "Materials/Looks/" + name


def cube(name, pos, scale, mat, mesh="Meshes/Cube", shadows=True, rotation=None):
    o = {"name": name, "transform": {"position": [r(v) for v in pos],
                                     "scale": [r(v) for v in scale]},
         "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [mat]}]}
    if rotation:
        o["transform"]["rotation"] = rotation
    if not shadows:
        o["components"][0]["castShadows"] = False
    return o


def prop(kind, name, x, z, mats):
    """A prop beside the track, built from primitives."""
    a, b = mats
    parts = {
        "tree": [("Trunk", [0, 1, 0], [0.4, 1, 0.4], b, "Meshes/Cylinder"),
                 ("Crown", [0, 2.6, 0], [2.2, 2.2, 2.2], a, "Meshes/Sphere")],
        "palm": [("Trunk", [0, 1.6, 0], [0.35, 1.6, 0.35], b, "Meshes/Cylinder"),
                 ("Leaves", [0, 3.3, 0], [2.8, 0.5, 2.8], a, "Meshes/Sphere")],
        "cone": [("Bush", [0, 0.8, 0], [1.8, 1.6, 1.8], a, "Meshes/Sphere"),
                 ("Stone", [0.9, 0.3, 0.6], [0.9, 0.6, 0.9], b, "Meshes/Sphere")],
        "lollipop": [("Stick", [0, 1.2, 0], [0.15, 1.2, 0.15], b, "Meshes/Cylinder"),
                     ("Candy", [0, 2.7, 0], [1.6, 1.6, 0.5], a, "Meshes/Sphere")],
        "pine": [("Trunk", [0, 0.6, 0], [0.35, 0.6, 0.35], b, "Meshes/Cylinder"),
                 ("Low", [0, 1.7, 0], [2.2, 1.2, 2.2], a, "Meshes/Sphere"),
                 ("High", [0, 2.8, 0], [1.4, 1.1, 1.4], a, "Meshes/Sphere")],
        "cactus": [("Stem", [0, 1.3, 0], [0.6, 1.3, 0.6], a, "Meshes/Capsule"),
                   ("Arm", [0.55, 1.5, 0], [0.35, 0.6, 0.35], a, "Meshes/Capsule"),
                   ("Rock", [-0.9, 0.25, 0.4], [1.0, 0.5, 0.8], b, "Meshes/Sphere")],
        "flower": [("Stem", [0, 0.7, 0], [0.12, 0.7, 0.12], b, "Meshes/Cylinder"),
                   ("Bloom", [0, 1.6, 0], [1.1, 0.5, 1.1], a, "Meshes/Sphere"),
                   ("Leaf", [0.4, 0.5, 0], [0.6, 0.15, 0.3], b, "Meshes/Sphere")],
        "lamp": [("Post", [0, 1.6, 0], [0.15, 1.6, 0.15], b, "Meshes/Cylinder"),
                 ("Light", [0, 3.3, 0], [0.7, 0.7, 0.7], a, "Meshes/Sphere")],
    }[kind]
    return {"name": name, "transform": {"position": [r(x), 0, r(z)]},
            "children": [cube(n, p, s, m, mesh) for n, p, s, m, mesh in parts]}


def side_props(look, mats, end_z):
    """Props on both sides of the track, off its edges, from behind the start to the end."""
    props = []
    z, k = -4, 0
    while z < end_z:
        for side in (-1, 1):
            x = side * (7.5 + 2.5 * ((k * 7 + (side > 0)) % 3))
            props.append(prop(look["prop"], "Prop%d%s" % (k, "R" if side > 0 else "L"),
                              x, z + (2.5 if side > 0 else 0), mats))
        z += 9
        k += 1
    return props


def sky_tint(look):
    return {"type": "SkyTint", "skyTop": look["sky"][0] + [1], "skyHorizon": look["sky"][1] + [1],
            "ambientSky": [r(0.35 + 0.4 * c) for c in look["sky"][1]] + [1],
            "ambientGround": [r(0.25 + 0.3 * c) for c in look["ground"]] + [1]}


def dress(name, look_name, end_z):
    """Gives a hand-made level its sky and props, replacing earlier ones."""
    path = os.path.join(ROOT, "Levels", name + ".json")
    with open(path) as f:
        level = json.load(f)
    look = LOOKS[look_name]
    mats = [material(look_name + "PropA", look["propColors"][0]),
            material(look_name + "PropB", look["propColors"][1])]
    level["components"] = [c for c in level["components"] if c["type"] != "SkyTint"]
    level["components"].append(sky_tint(look))
    level["children"] = [c for c in level["children"] if c.get("name") != "Props"]
    level["children"].insert(1, {"name": "Props", "children": side_props(look, mats, end_z)})
    with open(path, "w") as f:
        f.write(dump(level) + "\n")


def battery_positions(patterns):
    out = []
    for p in patterns:
        if p[0] == "row":
            _, x, z0, n, gap = p
            out += [(x, z0 + i * gap) for i in range(n)]
        elif p[0] == "curve":
            _, z0, z1, amp, waves, n = p
            for i in range(n):
                t = i / (n - 1)
                out.append((amp * math.sin(t * waves * 2 * math.pi), z0 + (z1 - z0) * t))
        elif p[0] == "cluster":
            _, x, z = p
            out += [(x, z), (x - 0.6, z + 0.5), (x + 0.6, z + 0.5), (x - 0.3, z + 1.1),
                    (x + 0.3, z + 1.1), (x, z + 1.7)]
        elif p[0] == "zigzag":
            _, z0, n, gap = p
            out += [((-2.5 if i % 2 else 2.5) * (0.4 + 0.6 * ((i // 2) % 2)), z0 + i * gap)
                    for i in range(n)]
        else:
            raise ValueError(p)
    return [(max(-4.3, min(4.3, x)), z) for x, z in out]


def enemy_template(power):
    return ("Prefabs/Enemies/EnemySmall" if power < 200 else
            "Prefabs/Enemies/EnemyBig" if power < 600 else "Prefabs/Enemies/EnemyBoss")


def build(spec, index):
    look = LOOKS[spec["look"]]
    name = spec["file"]
    lk = spec["look"]
    mats = dict(light=material(lk + "TrackLight", look["light"]),
                dark=material(lk + "TrackDark", look["dark"]),
                rail=material(lk + "Rail", look["rail"]),
                ground=material(lk + "Ground", look["ground"]),
                goal=material(lk + "GoalGround", look["goal"]),
                propA=material(lk + "PropA", look["propColors"][0]),
                propB=material(lk + "PropB", look["propColors"][1]))
    track = spec["track"]
    vac_z = track + VACBOT_AHEAD
    floors, enemies = spec["floors"], spec["enemies"]
    last_z = max([f[0] + f[2] / 2 for f in floors] + [e[1] for e in enemies])
    goal_event = last_z + 5
    goal_z = goal_event + 3
    n_goal = spec["goal"] + 1
    end_z = goal_z + 4 + 3.2 * n_goal + 4

    # The road: pieces of 10 in two tones from behind the start to the goal's start.
    road = []
    z = -10
    i = 0
    while z < goal_z:
        depth = min(10, goal_z - z)
        piece = {"template": "Prefabs/Track/TrackPiece", "name": "TrackPiece%d" % i,
                 "transform": {"position": [0, -0.25, r(z + depth / 2)],
                               "scale": [10, 0.5, r(depth)]},
                 "components": [{"type": "MeshRenderer",
                                 "materials": [mats["dark"] if i % 2 else mats["light"]]}]}
        road.append(piece)
        z += depth
        i += 1
    mid, length = (goal_z - 10) / 2, goal_z + 10
    for side, x in (("Left", -5.2), ("Right", 5.2)):
        road.append({"template": "Prefabs/Track/TrackRail", "name": "Rail" + side,
                     "transform": {"position": [x, 0.05, r(mid)], "scale": [0.4, 0.6, r(length)]},
                     "components": [{"type": "MeshRenderer", "materials": [mats["rail"]]}]})
    road.append({"template": "Prefabs/Track/Ground",
                 "transform": {"position": [0, -1.5, r(end_z / 2)],
                               "scale": [40, 1, r(max(30, (end_z + 80) / 10))]},
                 "components": [{"type": "MeshRenderer", "materials": [mats["ground"]]}]})

    props = side_props(look, [mats["propA"], mats["propB"]], end_z)

    batteries = [{"template": "Prefabs/Objects/Battery", "name": "Battery%d" % j,
                  "transform": {"position": [r(x), 0, r(z)]}}
                 for j, (x, z) in enumerate(battery_positions(spec["batteries"]))]
    gates = []
    for j, (z, left, right) in enumerate(spec["gates"]):
        for (sign, n), x, side in ((left, -GATE_X, "L"), (right, GATE_X, "R")):
            if sign == "+":
                gates.append({"template": "Prefabs/Objects/AdditionGate",
                              "name": "Gate%d%sPlus%d" % (j, side, n),
                              "transform": {"position": [x, 0, z]},
                              "components": [{"type": "AdditionGate", "_additionAmount": n}]})
            else:
                gates.append({"template": "Prefabs/Objects/SubstractionGate",
                              "name": "Gate%d%sMinus%d" % (j, side, n),
                              "transform": {"position": [x, 0, z]},
                              "components": [{"type": "SubstractionGate", "_subAmount": n}]})

    area = []
    for j, (z, w, d, cols, rows) in enumerate(floors):
        area.append({"template": "Prefabs/Floors/DirtyFloor", "id": "floor%d" % j,
                     "name": "Floor%d" % j,
                     "transform": {"position": [0, 0.01, z], "scale": [r(w / 10), 1, r(d / 10)]},
                     "components": [{"type": "DirtyFloor", "_column": cols, "_row": rows,
                                     "_spacing": r(10 / max(cols, rows))}]})
    for j, (x, z, power) in enumerate(enemies):
        area.append({"template": enemy_template(power), "id": "enemy%d" % j,
                     "name": "Enemy%d" % j, "transform": {"position": [x, 0, z]},
                     "components": [{"type": "Enemy", "_power": power}]})

    # Nothing pays before the first touch: the vacbot stands off the floors.
    first_floor = min(z - d / 2 for z, w, d, c, rr in floors)
    assert first_floor >= vac_z + VACBOT_CLEAR, (name, first_floor, vac_z)
    # The transfer stays short: the start battery, every one lying, the better gate of a row.
    most = 1 + len(batteries) + sum(max(n if s == "+" else 0 for s, n in (l, rr))
                                    for _, l, rr in spec["gates"])
    assert most <= MOST_BATTERIES, (name, most)

    # Upper bound of the vacbot's power: every battery, every addition, every enemy.
    reachable = BATTERY_POWER * (1 + len(batteries) +
                                 sum(n for _, l, rr in spec["gates"] for s, n in (l, rr)
                                     if s == "+")) + sum(e[2] for e in enemies)
    # What a well-played run reaches: every battery, the better gate of each pair, and the
    # enemies in the order the vacbot meets them, each as soon as its power allows.
    par = BATTERY_POWER * (1 + len(batteries) + sum(
        max(n if s == "+" else 0 for s, n in (l, rr)) for _, l, rr in spec["gates"]))
    for _, _, power in sorted(enemies, key=lambda e: e[1]):
        par += power if power <= par else 0
    # A good run misses a battery or two and meets the enemies a little later than it could:
    # the row climbs to a little under the par, so that it eats the row up to its last.
    count = spec["goal"]
    top = par * 0.85
    values = [max(10, round(top * (0.06 + 0.94 * (j / (count - 1)) ** 1.3) / 10) * 10)
              for j in range(count)]
    values.append(10000 if reachable < 10000 else 10 ** len(str(reachable)))
    assert values[-1] > reachable and values == sorted(values), name

    goal = [{"name": "GoalGround", "transform": {"position": [0, -0.25, r((goal_z + end_z) / 2)],
                                                 "scale": [10, 0.5, r(end_z - goal_z)]},
             "components": [{"type": "BoxCollider"},
                            {"type": "MeshRenderer", "mesh": "Meshes/Cube",
                             "materials": [mats["goal"]]}]}]
    for side, x in (("Left", -5.2), ("Right", 5.2)):
        goal.append(cube("GoalRail" + side, [x, 0.05, (goal_z + end_z) / 2],
                         [0.4, 0.6, end_z - goal_z], mats["rail"]))
    for j, v in enumerate(values):
        z = goal_z + 4 + 3.2 * j
        goal.append(cube("Stripe%d" % j, [0, 0.005, z - 1.6], [10, 0.01, 0.12],
                         "Materials/GoalStripe"))
        goal.append({"template": "Prefabs/Goal/GoalPickup", "name": "GoalPickup%d" % j,
                     "transform": {"position": [0, 0, r(z)]},
                     "components": [{"type": "GoalObject", "_powerValue": v}]})

    level = {
        "name": name,
        "components": [
            {"type": "Level", "_collector": "collector", "_vacbotEvent": "vacbotEvent",
             "_goalEvent": "goalEvent", "_vacbot": "vacbot",
             "_maxPower": max(300, round(par * 0.6 / 50) * 50),
             "_transitionGroup": "transitionGroup",
             "_canvases": ["floor%d" % j for j in range(len(floors))],
             "_enemies": ["enemy%d" % j for j in range(len(enemies))]},
            sky_tint(look),
        ],
        "children": [
            {"name": "Track", "children": road},
            {"name": "Props", "children": props},
            {"template": "Prefabs/Players/Collector", "id": "collector", "name": "Collector"},
            {"name": "Batteries", "children": batteries},
            {"name": "Gates", "children": gates},
            {"template": "Prefabs/Triggers/PlayerEventTrigger", "id": "vacbotEvent",
             "name": "VacbotEvent", "transform": {"position": [0, 0, track]}},
            {"template": "Prefabs/Players/Vacbot", "id": "vacbot", "name": "Vacbot",
             "transform": {"position": [0, 0, vac_z]}},
            {"name": "TransitionGroup", "id": "transitionGroup",
             "transform": {"position": [0, 1.5, r(track + 2.5)]}},
            {"name": "VacbotArea", "children": area},
            {"name": "Goal", "children": goal},
            {"template": "Prefabs/Triggers/PlayerEventTrigger", "id": "goalEvent",
             "name": "GoalEvent", "transform": {"position": [0, 0, r(goal_event)]}},
        ],
    }
    with open(os.path.join(ROOT, "Levels", name + ".json"), "w") as f:
        f.write(dump(level) + "\n")
    return name, reachable, par, values, most


def main():
    names = []
    for i, spec in enumerate(LEVELS):
        if isinstance(spec, str):
            dress(spec, "Park", 140)
            names.append("Levels/" + spec)
            continue
        name, reachable, par, values, most = build(spec, i)
        names.append("Levels/" + name)
        print("%s: at most %d batteries and %d power, %d in a good run; goal row %s"
              % (name, most, reachable, par, values), file=sys.stderr)
    path = os.path.join(ROOT, "Parameters", "GameParameter.json")
    with open(path) as f:
        parameter = json.load(f)
    parameter["_levels"] = names
    with open(path, "w") as f:
        f.write(json.dumps(parameter, indent=4) + "\n")


if __name__ == "__main__":
    main()
