#!/usr/bin/env python3
"""Writes the mountain pass, content/templates/env_pass.json: a valley floor between granite faces
and snow-capped mountains, a road winding down it to a hamlet held at a checkpoint, flown over by
the player's helicopter. Only the second mission plays it (tools/make_level_lists.py).

    tools/make_pass.py && tools/make_soldier_places.py && tools/make_environment_looks.py
    build/release/src/app/bake_navigation    (the navigation group changes with the layout)

This script writes the layout: the carrier's path, where soldiers stand, walk and fight, the
vehicles' points, the buildings, the scenery and the far land. The places soldiers fight from
(cover, towers), the walkable ground and the look (sky, fog, light) are added by the two scripts
above, which keep their groups when this one runs again.

The layout, and why
-------------------
The valley runs along +Z, the way the helicopter comes in. The battle is fought in a hamlet about
80 m ahead of the start, on a flat floor 200 m wide; the mountains rise at once from its edges, so
the view from the helicopter is of walls of rock on either hand and peaks beyond, with the fog of
the storm closing the far end. The road comes down the valley from the north, past the checkpoint,
to the hamlet; the humvees come down it, the cars drive it and the enemy helicopters come over the
ridges.

The helicopter circles the hamlet as over the village: about 410 m from the start to the fail
point at some 4.3 m/s, so the waves the level lists allow a path level fall before it gets there.
It flies higher (30 to 36 m) as the ground between the rock faces is narrower and the pines tall;
the alarm point is the second, the third is where the paratroopers drop and the rockets aim, the
fourth is the interjection point and the ninth, back over the start, the fail point.
"""
import json
import math
import os

NAME = "env_pass"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "templates", NAME + ".json")

GROUND = (200, 360)       # x by z of the flat valley floor
GROUND_CENTRE = (0, 100)  # where it lies; the far land is centred with it
GRAVEL = [0.64, 0.76, 1.0]  # the sand texture (yellow-brown), turned grey: gravel and rock
ROAD = [0.42, 0.4, 0.38]

START = (0, 30, -30)
# (x, y, z), speed of the leg that starts there; the flags by the point's number (1-based)
PATH = [((0, 30, 20), 5), ((30, 30, 45), 4.5), ((50, 32, 85), 4), ((40, 34, 125), 4), ((0, 36, 148), 3.5),
        ((-40, 34, 125), 4), ((-50, 32, 85), 4), ((-32, 30, 45), 4.5), ((0, 30, 0), 5)]
ALARM, INTERJECTION, FAIL = 2, 4, 9

# Soldiers start on a ring about the hamlet, walk a short route outwards and fight from a ring
# nearer the helicopter.
HAMLET = (0, 84)
RING = 27
FIRING_CENTRE = (0, 60)
FIRING_RING = 21

# The hamlet: (name, tag, centre, collider size, model, model's turn about Y)
BUILDINGS = [
    ("hut_1", "wood", (14, 2, 96), (6, 4, 5), "house.glb", 180),
    ("hut_2", "wood", (-16, 2, 100), (6, 4, 5), "house.glb", 90),
    ("hut_3", "wood", (-42, 2, 104), (6, 4, 5), "house.glb", 270),
    ("wall_1", "blocker", (-2, 1, 72), (10, 2, 0.6), "wall.glb", 0),
    ("bunker", "blocker", (34, 1.5, 136), (14, 3, 3), "bunker.glb", 160),
    ("crates", "wood", (-34, 1, 112), (3, 2, 2), "crates.glb", 30),
]
BARRELS = [(31, 0, 88), (-22, 0, 74), (6, 0, 102)]
DESTRUCTIBLE = [((-8, 0, 126), 15), ((36, 0, 108), -20)]

# The road down the valley: its bends, from the far end to the hamlet
ROAD_BENDS = [(-10, 275), (12, 230), (34, 190), (22, 150), (6, 118)]
CHECKPOINT = (30, 0, 168)  # the boom stands open at the road's side

# A humvee drives straight from spawn point i to end point i: the hamlet's buildings stand clear of
# both lanes.
VEHICLES = {
    "heli_spawn_pos": [(130, 70, 240), (-130, 70, 230), (0, 80, 275)],
    "heli_dest_pos": [(12, 22, 92), (-14, 24, 80), (0, 28, 110)],
    "humvee_spawn_pos": [(10, 0, 250), (-30, 0, 240)],
    "humvee_end_pos": [(22, 0, 80), (-20, 0, 86)],
    "tank_spawn_pos": [(40, 0, 255), (-45, 0, 250)],
    "tank_end_pos": [(30, 0, 110), (-34, 0, 104)],
}

# The mountains: darker than the valley's gravel so their ridges stand against the storm's fog; the
# seam where they meet the floor lies under the rock faces along its sides. The far land's valley
# (a river's, without water: no depth) is the pass itself, a gorge 60 m wide running on to the
# horizon both ways, the way the road comes and the way the helicopter came in.
FAR_LAND = {"hill_height": 300, "hill_start": 4, "hill_distance": 260, "dune_height": 5, "seed": 11,
            "color": [0.42, 0.5, 0.66], "river_width": 60, "river_depth": 0}

# Scenery without colliders. The rock faces stand along both edges of the floor looking inwards.
CLIFFS = [(-95, -10, 1.3), (-93, 40, 1.1), (-96, 95, 1.4), (-94, 150, 1.2), (-95, 205, 1.35), (-93, 255, 1.2),
          (95, -5, 1.25), (94, 50, 1.4), (95, 110, 1.15), (93, 160, 1.3), (96, 215, 1.2), (94, 262, 1.35)]
PINES = [(-40, 60), (-46, 84), (-36, 112), (-52, 128), (-60, 96), (-64, 60), (-58, 30), (-70, 140), (-44, 160),
         (-66, 190), (-30, 200), (-72, 230), (46, 54), (48, 96), (60, 74), (54, 132), (66, 110), (70, 40),
         (62, 170), (48, 210), (72, 235), (20, 245), (-50, 10), (55, 5)]
ROCKS = [(-34, 50), (38, 70), (-28, 140), (44, 150), (-12, 160), (20, 44)]


def vec(p):
    return [round(float(c), 2) for c in p]


def on_ring(centre, radius, i, count=8, turn=0.0):
    a = math.radians(turn + 360.0 * i / count)
    return (centre[0] + radius * math.cos(a), 0, centre[1] + radius * math.sin(a))


def points_group(path, name, tag, points):
    return {"name": name, "tag": tag,
            "components": [{"type": "class_of_trans", "trasn": ["%s/%s/p%d" % (path, name, i) for i in range(len(points))]}],
            "children": [{"name": "p%d" % i, "position": vec(p)} for i, p in enumerate(points)]}


def model(name, file, at, turn=0, scale=None):
    o = {"name": name, "position": vec(at), "rotation": [0, turn, 0], "components": [{"type": "Model", "model": file}]}
    if scale:
        o["scale"] = [scale, scale, scale]
    return o


def soldier_places():
    """The enemy positions, each soldier's route from it and the spots of the firing groups."""
    starts, routes, spots = [], [], []
    for i in range(8):
        # Turned so no soldier starts straight behind the wall or a hut.
        at = on_ring(HAMLET, RING, i, turn=-60)
        out = (at[0] - HAMLET[0], at[2] - HAMLET[1])
        d = math.hypot(*out)
        wp_1 = (at[0] + out[0] / d * 5, 0, at[2] + out[1] / d * 5)
        wp_2 = (wp_1[0] - out[1] / d * 3, 0, wp_1[2] + out[0] / d * 3)
        starts.append(at)
        routes.append([at, wp_1, wp_2])
        spots.append(on_ring(FIRING_CENTRE, FIRING_RING, i, turn=-25))
    return starts, routes, spots


def road():
    pieces = []
    for i, ((x0, z0), (x1, z1)) in enumerate(zip(ROAD_BENDS, ROAD_BENDS[1:])):
        length = math.hypot(x1 - x0, z1 - z0)
        pieces.append({"name": "road_%d" % i, "position": vec(((x0 + x1) / 2, 0.01, (z0 + z1) / 2)),
                       "rotation": [0, round(math.degrees(math.atan2(x1 - x0, z1 - z0)), 1), 0],
                       "components": [{"type": "MeshRenderer", "mesh": "box", "size": [7, 0.02, round(length + 6, 1)],
                                       "color": ROAD, "texture": "demo_sand", "texture_tiling": 0.1,
                                       "cast_shadows": False}]})
    return {"name": "road", "children": pieces}


def pass_template():
    starts, routes, spots = soldier_places()
    env = NAME
    children = [{"name": "player_start", "position": vec(START)}]
    children += [{"name": "enemy_pos_%d" % i, "position": vec(p)} for i, p in enumerate(starts)]
    children.append({"name": "heli_path", "tag": "heli_wandering_pos", "children": [
        {"name": "wp_%d" % n, "position": vec(at), "components": [
            {"type": "speed_giver", "speed": speed, "can_alert": n == ALARM, "can_fail_level": n == FAIL,
             "interjection_point": n == INTERJECTION}]}
        for n, (at, speed) in enumerate(PATH, 1)]})
    children.append({"name": "ground", "tag": "sand", "position": [GROUND_CENTRE[0], -0.5, GROUND_CENTRE[1]],
                     "components": [{"type": "BoxCollider", "size": [GROUND[0], 1, GROUND[1]]},
                                    {"type": "MeshRenderer", "mesh": "box", "size": [GROUND[0], 1, GROUND[1]],
                                     "color": GRAVEL, "texture": "demo_sand", "texture_tiling": 0.06,
                                     "cast_shadows": False}]})
    for name, tag, centre, size, file, turn in BUILDINGS:
        children.append({"name": name, "tag": tag, "position": vec(centre), "rotation": [0, turn, 0],
                         "components": [{"type": "BoxCollider", "size": list(size)}],
                         "children": [{"name": "model", "position": [0, -centre[1], 0],
                                       "components": [{"type": "Model", "model": file}]}]})
    children.append({"name": "vehicle_points", "children": [
        points_group(env + "/vehicle_points", name, name, points) for name, points in VEHICLES.items()]})
    targets = [{"template": "explosive_barrel", "name": "barrel_%d" % (i + 1), "position": vec(p)}
               for i, p in enumerate(BARRELS)]
    targets += [{"template": "destructible_building", "name": "building_%d" % (i + 1), "position": vec(p),
                 "rotation": [0, turn, 0]} for i, (p, turn) in enumerate(DESTRUCTIBLE)]
    children.append({"name": "strike_targets", "children": targets})
    scenery = [model("cliff_%d" % i, "cliff.glb", (x, 0, z), 90 if x < 0 else -90, s)
               for i, (x, z, s) in enumerate(CLIFFS)]
    scenery += [model("pine_%d" % i, "pine.glb", (x, 0, z), (i * 47) % 360, 0.8 + 0.1 * (i % 5))
                for i, (x, z) in enumerate(PINES)]
    scenery += [model("rock_%d" % i, "rock.glb", (x, 0, z), (i * 71) % 360) for i, (x, z) in enumerate(ROCKS)]
    scenery.append(model("checkpoint", "barrier.glb", CHECKPOINT, 15))
    children.append({"name": "scenery", "children": scenery})
    children.append(road())
    children.append({"name": "horizon", "position": [GROUND_CENTRE[0], 0, GROUND_CENTRE[1]], "components": [
        dict({"type": "FarTerrain", "flat_size": list(GROUND), "texture": "demo_sand", "texture_tiling": 0.06,
              }, **FAR_LAND)]})
    groups = env + "/waves/firing_groups"
    waves = {"name": "waves", "children": [
        {"name": "firing_groups", "tag": "dest_pos",
         "components": [{"type": "array_class_of_trans", "class_of_trans_array": ["%s/g%d" % (groups, i) for i in range(8)]}],
         "children": [{"name": "g%d" % i, "components": [{"type": "class_of_trans", "trasn": ["%s/g%d/spot" % (groups, i)]}],
                       "children": [{"name": "spot", "position": vec(p)}]} for i, p in enumerate(spots)]}]}
    # The two wave objects the path shows at its first points: two soldiers each, at the end of
    # the routes of spawn ids 1 and 3, then 5 and 7.
    for w, ids in enumerate(((1, 3), (5, 7))):
        waves["children"].append({"name": "wave_%d" % w, "active": False, "children": [
            {"template": "enemy_soldier_walker", "name": "soldier_%d" % k, "position": vec(routes[i][-1]),
             "set": {"enemy_movement2": {"my_spawn_id_is": i}}} for k, i in enumerate(ids)]})
    children.append(waves)
    route_path = env + "/soldier_routes/dest_wand"
    children.append({"name": "soldier_routes", "components": [{"type": "AutoBlockerTag"}], "children": [
        {"name": "dest_wand", "tag": "dest_wand", "components": [
            {"type": "array_class_of_trans", "class_of_trans_array": ["%s/route_%d" % (route_path, i) for i in range(8)]},
            {"type": "position_distributor", "wandering_pos": ["%s/wander_%d" % (route_path, i) for i in range(8)]}],
         "children": [{"name": "route_%d" % i, "components": [
             {"type": "class_of_trans", "trasn": ["%s/route_%d/wp_%d" % (route_path, i, k) for k in range(3)]}],
             "children": [{"name": "wp_%d" % k, "position": vec(p)} for k, p in enumerate(route)]}
             for i, route in enumerate(routes)] +
            [{"name": "wander_%d" % i, "position": vec(route[1])} for i, route in enumerate(routes)]}]})
    return {"name": env, "tag": "env", "components": [
        {"type": "array_start_pos", "array_enemy_pos": ["%s/enemy_pos_%d" % (env, i) for i in range(8)],
         "level_elements": [0, 0, 0, 0], "player_start_pos": env + "/player_start", "is_static": False,
         "rot_x_limits": [150, -150, 0], "rot_y_limits": [20, -60, 0]},
        {"type": "Wave_manager", "wave": [env + "/waves/wave_0", env + "/waves/wave_1"], "tower_pos": []}],
        "children": children}


# The groups tools/make_soldier_places.py writes into the template, kept when the layout is written
# again (its next run puts them right); the look is written afresh by tools/make_environment_looks.py.
KEPT = ("soldier_cover", "towers", "navigation")


def main():
    t = pass_template()
    if os.path.exists(OUT):
        with open(OUT) as f:
            old = {c["name"]: c for c in json.load(f)["children"]}
        for name in KEPT:  # where that script puts them: before the routes
            if name in old:
                names = [c["name"] for c in t["children"]]
                t["children"].insert(names.index("soldier_routes"), old[name])
        if "waves" in old:  # the firing spots' list of cover spots
            firing = [g for g in old["waves"]["children"] if g["name"] == "firing_groups"][0]
            new = [g for g in t["children"] if g["name"] == "waves"][0]["children"][0]
            new["components"] += [c for c in firing["components"] if c["type"] == "dest_positions"]
    with open(OUT, "w") as f:
        f.write(json.dumps(t, indent=1) + "\n")
    print("wrote " + os.path.relpath(OUT))


if __name__ == "__main__":
    main()
