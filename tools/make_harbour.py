#!/usr/bin/env python3
"""Writes the harbour, content/templates/env_harbour.json, and its water's material
(content/materials/water_harbour.json): a basin 80 m wide ridden by boat between two concrete
quays, with warehouses, cranes, ships moored along the quays, stacked containers and a lamp every
twenty metres along the water, so the night it is played by stays readable.

    tools/make_harbour.py && tools/make_soldier_places.py && tools/make_environment_looks.py
    build/release/src/app/bake_navigation

The two scripts after it add what they add to every environment: its soldiers' cover, towers,
islands and walkable ground, and its look (the skies of its levels); the last line bakes the
navigation mesh from that ground. Run all of them again after changing anything here, as this
script writes the template afresh.

The layout follows the river's, so the boat's levels play alike there and here: the carrier starts
20 m short of the water and sails the river's loop widened to the basin (x times 1.25), then a
second lap, slower, reaching its fail point after about 235 s instead of the river's 135 s: the
time the third mission's waves and vehicles take the automatic player with the best weapon. The
soldiers stand on the quays at the river's distances along the water, 43 to 50 m to either side
instead of 28 to 36; the enemy boats come down the basin from 210 m and stop beside the loop; the
helicopters hover beyond the quays, within the boat's look. The ships are moored where the loop
does not swing out (before 54 m on the right, past 130 m on the left), and the mooring dolphins
that carry the island soldiers stand where the river's sand banks do.
"""
import json
import os

NAME = "env_harbour"
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

BASIN = 80          # metres of water between the quays
QUAY_TOP = 1.0      # the quays' top above the water's rest height
WIDE = 1.25         # the river's loop and places, widened to the basin
CONCRETE = [0.5, 0.5, 0.48]
LAND = [0.34, 0.35, 0.31]   # the ground beyond the docks, as the far land starts
WATER = [0.08, 0.15, 0.2]

# The river's loop (x, z), the alarm at the second point, the paratroopers' and rockets' point the
# third, the fail point the last; then a second lap, up the right of the basin and down its left,
# between the dolphins and the quays. The boat sails it at `SAIL` metres a second, slower than on
# the river, off at 4 and into the fail point at 5.
LOOP = [(0, 10), (-14, 35), (-18, 62), (-18, 88), (-10, 114), (6, 128), (18, 108), (17, 90), (1, 80), (-2, 50),
        (8, 28), (3, 58), (1, 80), (-3, 104), (-13, 120), (-18, 95), (-18, 65), (-12, 38),
        (8, 20), (16, 50), (18, 80), (12, 108), (0, 124), (-14, 110), (-18, 80), (-14, 50), (4, 5)]
SAIL = 3.0
ALARM, INTERJECTION = 2, 4
# Where soldiers are put at the level's start (left quay first, then the right), and their walks.
# The cranes' sides and places along the quay.
CRANES = [(-1, 34), (-1, 150), (1, 26), (1, 140)]
SOLDIERS = [(-43, 58), (-47, 72), (-44, 86), (-50, 100), (43, 62), (47, 76), (44, 90), (50, 104)]


def path(*names):
    return "/".join((NAME,) + names)


def at(x, z, y=QUAY_TOP):
    return [round(x, 2), y, round(z, 2)]


def box(size, colour, center=None):
    c = {"type": "BoxCollider", "size": size}
    if center:
        c["center"] = center
    return [c, {"type": "MeshRenderer", "mesh": "box", "size": size, "offset": center or [0, 0, 0], "color": colour}]


def model(name, position, yaw, file, tag=None, collider=None):
    o = {"name": name, "position": position, "rotation": [0, yaw, 0], "components": []}
    if tag:
        o["tag"] = tag
    if collider:
        size, centre = collider
        o["components"].append({"type": "BoxCollider", "size": size, "center": centre})
    o["components"].append({"type": "Model", "model": file})
    return o


def points(name, tag, places):
    return {"name": name, "tag": tag,
            "components": [{"type": "class_of_trans", "trasn": [path("vehicle_points", name, "p%d" % i)
                                                                 for i in range(len(places))]}],
            "children": [{"name": "p%d" % i, "position": list(p)} for i, p in enumerate(places)]}


def ground():
    """The water under everything, the quays on either side of it and the land behind the docks,
    reaching the playable square's edge (300 m about z = 80) where the far land takes over."""
    half = BASIN / 2
    out = [{"name": "ground", "tag": "water", "position": [0, -0.5, 80],
            "components": [{"type": "BoxCollider", "size": [300, 1, 300]},
                           {"type": "MeshRenderer", "material": "water_harbour", "mesh": "water",
                            "size": [300, 0, 300], "offset": [0, 0.5, 0], "color": WATER, "cast_shadows": False}]}]
    for side, s in (("left", -1), ("right", 1)):
        out.append({"name": "quay_" + side, "tag": "sand", "position": [s * (half + 30), QUAY_TOP / 2, 80],
                    "components": box([60, QUAY_TOP, 300], CONCRETE)})
        out.append({"name": "land_" + side, "tag": "sand", "position": [s * (half + 60 + 55 / 2), QUAY_TOP / 2, 80],
                    "components": box([55, QUAY_TOP, 300], LAND)})
        # The quay's edge: a kerb the lamps stand on, which shows where the water begins at night.
        out.append({"name": "kerb_" + side, "position": [s * (half + 0.4), QUAY_TOP + 0.1, 80],
                    "components": [{"type": "MeshRenderer", "mesh": "box", "size": [0.8, 0.2, 300],
                                    "color": [0.78, 0.74, 0.5]}]})
    return out


def docks():
    """Warehouses, cranes, moored ships, containers, a jetty and the lamps."""
    half = BASIN / 2
    children = []
    for i, (s, z) in enumerate([(-1, 40), (-1, 122), (1, 36), (1, 124), (-1, 165), (1, 168)]):
        children.append(model("warehouse_%d" % i, at(s * 68, z), -90 * s, "warehouse.glb", "metal",
                              ([24, 9, 14], [0, 4.5, 0])))
    # The cranes stand on the quay's edge, their portals across it, jibs out over the water; the
    # legs (8 m apart along the quay, 10 m across it) are what a shot or a soldier meets.
    for i, (s, z) in enumerate(CRANES):
        x = s * (half + 5.5)
        children.append(model("crane_%d" % i, at(x, z), -90 * s, "crane.glb", "metal"))
        for j, (dx, dz) in enumerate([(-5, -4), (5, -4), (-5, 4), (5, 4)]):
            children.append({"name": "crane_%d_leg_%d" % (i, j), "tag": "metal", "position": at(x + dx, z + dz),
                             "components": [{"type": "BoxCollider", "size": [0.8, 12, 0.8], "center": [0, 6, 0]}]})
    for i, (s, z) in enumerate([(1, 32), (-1, 152)]):
        children.append(model("ship_%d" % i, [s * (half - 7), 0, z], 180 if s > 0 else 0, "cargo_ship.glb", "metal",
                              ([9, 8, 40], [0, 0, 0])))
    for i, (x, z, yaw) in enumerate([(-56, 18, 0), (-66, 96, 0), (58, 52, 0), (60, 104, 0), (-62, 140, 0),
                                     (58, 150, 90)]):
        children.append(model("containers_%d" % i, at(x, z), yaw, "containers.glb", "metal", ([5, 5.2, 6], [0, 2.6, 0])))
    jetty = {"name": "jetty", "tag": "wood", "position": [-(half - 3), QUAY_TOP + 0.2, 112], "rotation": [0, 90, 0],
             "components": [{"type": "BoxCollider", "size": [6, 0.4, 3]}],
             "children": [{"name": "model", "components": [{"type": "Model", "model": "jetty.glb"}]}]}
    children.append(jetty)
    for s in (-1, 1):
        for k, z in enumerate(z for z in range(-50, 221, 20) if all(abs(z - c) > 6 for cs, c in CRANES if cs == s)):
            children.append(model("lamp_%s_%d" % ("left" if s < 0 else "right", k), at(s * (half + 1.4), z), 90 * -s,
                                  "lamp_post.glb"))
    return {"name": "docks", "children": children}


def boat_path():
    wps = []
    for i, (x, z) in enumerate(LOOP, start=1):
        speed = 4 if i in (1, len(LOOP) - 1) else 5 if i == len(LOOP) else SAIL
        wps.append({"name": "wp_%d" % i, "position": [round(x * WIDE, 2), 4, z],
                    "components": [{"type": "speed_giver", "speed": speed, "can_alert": i == ALARM,
                                    "can_fail_level": i == len(LOOP), "interjection_point": i == INTERJECTION}]})
    return {"name": "boat_path", "tag": "boat_wandering_pos", "children": wps}


def vehicle_points():
    return {"name": "vehicle_points", "children": [
        points("heli_spawn_pos", "heli_spawn_pos", [(140, 35, 210), (-140, 35, 200), (0, 40, 230)]),
        # The helicopters hover beyond the quays and the basin's end, low and at least 40 m from
        # the loop, so the boat's look (20 degrees up at most) reaches them from most of the ride.
        points("heli_dest_pos", "heli_dest_pos", [(-62, 16, 110), (62, 15, 60), (0, 17, 178)]),
        # The humvees come down the quays between the cranes and the warehouses.
        points("humvee_spawn_pos", "humvee_spawn_pos", [at(56, 160), at(-56, 158)]),
        points("humvee_end_pos", "humvee_end_pos", [at(50, 80), at(-50, 64)]),
        # The enemy boats (the spawner's heavy vehicle here) come down the basin and stop beside the loop.
        points("tank_spawn_pos", "tank_spawn_pos", [(0, 0, 210), (-12, 0, 220), (12, 0, 215)]),
        points("tank_end_pos", "tank_end_pos", [(-26, 0, 100), (26, 0, 95), (25, 0, 70)]),
    ]}


def strike_targets():
    return {"name": "strike_targets", "children": [
        {"template": "explosive_barrel", "name": "barrel_1", "position": at(-45, 64), "rotation": [0, 0, 0]},
        {"template": "explosive_barrel", "name": "barrel_2", "position": at(45, 72), "rotation": [0, 0, 0]},
        {"template": "destructible_building", "name": "building_1", "position": at(-54, 92), "rotation": [0, 80, 0]},
        {"template": "destructible_building", "name": "building_2", "position": at(54, 86), "rotation": [0, -100, 0]},
    ]}


def horizon():
    """Hills beyond the docks, the basin going on between them as a channel to the horizon. The
    far land starts at the water's height, where the basin meets it; the land behind the docks
    stands a metre above it there, which the far land's first rolls hide."""
    return {"name": "horizon", "position": [0, 0, 80], "components": [
        {"type": "FarTerrain", "flat_size": [300, 300], "color": LAND, "river_width": BASIN, "river_depth": 3,
         "seed": 11, "hill_height": 55, "hill_start": 140, "hill_distance": 900}],
        "children": [{"name": "far_water", "position": [0, -0.05, 0], "components": [
            {"type": "MeshRenderer", "material": "water_harbour", "mesh": "plane", "size": [4000, 1, 4000],
             "color": WATER, "cast_shadows": False}]}]}


def waves():
    groups = []
    for i, (x, z) in enumerate(SOLDIERS):
        s = -1 if x < 0 else 1
        groups.append({"name": "g%d" % i, "components": [{"type": "class_of_trans", "trasn": [path("waves", "firing_groups", "g%d" % i, "spot")]}],
                       "children": [{"name": "spot", "position": at(s * 41.5, z - 2)}]})
    firing = {"name": "firing_groups", "tag": "dest_pos",
              "components": [{"type": "array_class_of_trans",
                              "class_of_trans_array": [path("waves", "firing_groups", "g%d" % i) for i in range(len(SOLDIERS))]}],
              "children": groups}

    def wave(n, ids):
        out = {"name": "wave_%d" % n, "active": False, "children": []}
        for k, spawn in enumerate(ids):
            x, z = SOLDIERS[spawn]
            out["children"].append({"template": "enemy_soldier_walker", "name": "soldier_%d" % k,
                                    "position": at(x - 2 if x < 0 else x + 2, z + 3),
                                    "set": {"enemy_movement2": {"my_spawn_id_is": spawn}}})
        return out

    return {"name": "waves", "children": [firing, wave(0, [1, 5]), wave(1, [2, 6])]}


def soldier_routes():
    routes, wander = [], []
    for i, (x, z) in enumerate(SOLDIERS):
        out = -2 if x < 0 else 2
        routes.append({"name": "route_%d" % i,
                       "components": [{"type": "class_of_trans", "trasn": [path("soldier_routes", "dest_wand", "route_%d" % i, "wp_%d" % k) for k in range(3)]}],
                       "children": [{"name": "wp_0", "position": at(x, z)}, {"name": "wp_1", "position": at(x, z + 5)},
                                    {"name": "wp_2", "position": at(x + out, z + 3)}]})
        wander.append({"name": "wander_%d" % i, "position": at(x, z + 5)})
    n = len(SOLDIERS)
    return {"name": "soldier_routes", "components": [{"type": "AutoBlockerTag"}], "children": [
        {"name": "dest_wand", "tag": "dest_wand", "components": [
            {"type": "array_class_of_trans", "class_of_trans_array": [path("soldier_routes", "dest_wand", "route_%d" % i) for i in range(n)]},
            {"type": "position_distributor", "wandering_pos": [path("soldier_routes", "dest_wand", "wander_%d" % i) for i in range(n)]}],
         "children": routes + wander}]}


def template():
    return {
        "name": NAME, "tag": "env",
        "components": [
            {"type": "array_start_pos", "array_enemy_pos": [path("enemy_pos_%d" % i) for i in range(len(SOLDIERS))],
             "level_elements": [0, 0, 0, 0, 0], "player_start_pos": path("player_start"), "is_static": False,
             "rot_x_limits": [150, -150, 0], "rot_y_limits": [20, -45, 0]},
            {"type": "Wave_manager", "wave": [path("waves", "wave_0"), path("waves", "wave_1")], "tower_pos": []}],
        "children": [{"name": "player_start", "position": [0, 4, -20]}]
        + [{"name": "enemy_pos_%d" % i, "position": at(x, z)} for i, (x, z) in enumerate(SOLDIERS)]
        + [boat_path()] + ground() + [docks(), vehicle_points(), strike_targets(), horizon(), waves(), soldier_routes()],
    }


def main():
    with open(os.path.join(ROOT, "materials", "water_harbour.json"), "w") as f:
        # Darker than the river's, its banks the basin's quays; the swell lower, as in a sheltered basin.
        f.write(json.dumps({"shader": "water", "color": WATER, "colors": {"shallow": [0.14, 0.22, 0.25], "foam": [0.7, 0.72, 0.7]},
                            "floats": {"river_width": BASIN, "wave_scale": 1.3, "swell_height": 0.3}}) + "\n")
    with open(os.path.join(ROOT, "templates", NAME + ".json"), "w") as f:
        f.write(json.dumps(template(), indent=1) + "\n")
    print("harbour written")


if __name__ == "__main__":
    main()
