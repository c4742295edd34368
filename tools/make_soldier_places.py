#!/usr/bin/env python3
"""Writes the places soldiers fight from into each environment, content/templates/env_*.json, as
child groups of their own, leaving the rest of each template as it is:

  "soldier_cover"  firing spots handed out by reservation to cover-taking soldiers, each with its
                   marker (`target_properties`): low cover (a sandbag wall between the spot and the
                   player, where the soldier crouches and rises) or a pillar (a stone column, with the
                   side spot the soldier steps out to). The "dest_pos" object (waves/firing_groups)
                   gets the `dest_positions` list of them.
  "towers"         watch towers (content/models/tower.glb) with a soldier on each platform, who stands
                   until alarmed and then fires from up there.
  "islands"        on the water: sand banks in the river's stream, concrete mooring dolphins in the
                   harbour's basin, with a soldier on each, alarmed by the carrier alone.
  "navigation"     the walkable ground of the navigation mesh (a NavSurface with a NavWalkable over
                   the battle area and the vehicles' roads, and a NavObstacle for each house, wall,
                   bunker, crate stack, column and tower). The mesh is baked into
                   content/navigation/<environment>.nav by build/release/src/app/bake_navigation.

Level geometry left "Untagged" here is made a "blocker" by the environment's AutoBlockerTag.
Run it again after changing a place here.

    tools/make_soldier_places.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "templates")

# x, y, z of the spot; "blocker" or "pillar"
COVER = {
    "env_village": [((14, 0, 62), "blocker"), ((-20, 0, 80), "blocker"), ((10, 0, 84), "blocker"),
                    ((-6, 0, 60), "pillar"), ((26, 0, 76), "pillar"), ((-12, 0, 90), "pillar")],
    "env_river": [((-27, 1, 60), "blocker"), ((31, 1, 84), "blocker"), ((-27, 1, 94), "blocker"),
                  ((27, 1, 68), "pillar"), ((-31, 1, 80), "pillar"), ((27, 1, 98), "pillar")],
    "env_outpost": [((-12, 0, 58), "blocker"), ((14, 0, 58), "blocker"), ((-24, 0, 60), "pillar"),
                    ((26, 0, 60), "pillar"), ((4, 0, 57), "blocker")],
    "env_harbour": [((-47, 1, 66), "blocker"), ((47, 1, 84), "blocker"), ((-45, 1, 96), "blocker"),
                    ((45, 1, 68), "pillar"), ((-47, 1, 80), "pillar"), ((45, 1, 98), "pillar")],
    "env_pass": [((14, 0, 64), "blocker"), ((-18, 0, 82), "blocker"), ((8, 0, 88), "blocker"),
                 ((-8, 0, 62), "pillar"), ((28, 0, 72), "pillar"), ((-10, 0, 96), "pillar")],
}
TOWERS = {"env_village": [(-36, 0, 88), (38, 0, 64)], "env_outpost": [(-30, 0, 56)],
          "env_harbour": [(-54, 1, 78), (55, 1, 66)], "env_pass": [(-40, 0, 80), (37, 0, 64)]}
ISLANDS = {"env_river": [(-8, 88), (10, 72)], "env_harbour": [(-10, 88), (12.5, 72)]}
# (tag, colour) of an island: what a shot throws up there, and how it looks
ISLAND_LOOK = {"env_river": ("sand", [0.76, 0.68, 0.5]), "env_harbour": ("sand", [0.56, 0.55, 0.52])}
# Rectangles (x0, x1, z0, z1, height) of the ground agents walk: the battle area and the roads the
# humvees come by (the river's agents walk its banks, the harbour's its quays in front of the
# warehouses)
NAV_AREA = {"env_village": [(-80, 80, 20, 230, 0)], "env_outpost": [(-70, 70, 20, 210, 0)],
            "env_harbour": [(-95, -40, 0, 200, 1), (40, 95, 0, 200, 1)], "env_pass": [(-80, 80, 20, 270, 0)]}

PLATFORM = 6.06   # the tower's platform above its foot (tower.glb)
ISLAND_TOP = 0.7  # a sand bank's top above the water
STONE = [0.55, 0.52, 0.46]
# From a pillar's spot to its side spot: a soldier stops to fire within 2 m of the side spot, and
# from 2 m out he stands clear of the column (1 m wide, 1.2 m ahead of the spot).
SIDE_STEP = 4


def child(o, name):
    for c in o.get("children", []):
        if c.get("name") == name:
            return c
    raise KeyError(name)


def facing(spot, eye):
    """Degrees about the vertical that turn +Z from `spot` towards `eye`."""
    return round(math.degrees(math.atan2(eye[0] - spot[0], eye[2] - spot[2])), 1)


def towards(spot, eye, metres):
    dx, dz = eye[0] - spot[0], eye[2] - spot[2]
    d = math.hypot(dx, dz)
    return [round(spot[0] + dx / d * metres, 2), spot[1], round(spot[2] + dz / d * metres, 2)]


def cover_group(env, eye):
    group = {"name": "soldier_cover", "children": []}
    paths = []
    for i, (spot, kind) in enumerate(COVER[env]):
        spot = list(spot)
        s = {"name": "spot_%d" % i, "position": spot, "components": [], "children": []}
        props = {"type": "target_properties"}
        if kind == "blocker":
            props["is_blocker"] = True
            group["children"].append({
                "name": "sandbags_%d" % i, "position": towards(spot, eye, 1.2),
                "rotation": [0, facing(spot, eye), 0],
                "components": [{"type": "BoxCollider", "size": [3, 1, 0.8], "center": [0, 0.5, 0]},
                               {"type": "Model", "model": "sandbags.glb"}]})
        else:
            props["is_pillar"] = True
            # The side spot: a step out of the column's shadow, across the line to the player
            # (a child of the spot, so placed from it).
            dx, dz = eye[0] - spot[0], eye[2] - spot[2]
            d = math.hypot(dx, dz)
            side = [round(-dz / d * SIDE_STEP, 2), 0, round(dx / d * SIDE_STEP, 2)]
            s["children"].append({"name": "side", "position": side})
            props["pillar_new_destination"] = "%s/soldier_cover/spot_%d/side" % (env, i)
            column = towards(spot, eye, 1.2)
            group["children"].append({
                "name": "column_%d" % i, "position": column,
                "components": [{"type": "BoxCollider", "size": [1, 3, 1], "center": [0, 1.5, 0]},
                               {"type": "MeshRenderer", "mesh": "box", "size": [1, 3, 1], "offset": [0, 1.5, 0],
                                "color": STONE}]})
        s["components"].append(props)
        if not s["children"]:
            del s["children"]
        group["children"].insert(i, s)
        paths.append("%s/soldier_cover/spot_%d" % (env, i))
    return group, paths


def tower_group(env):
    group = {"name": "towers", "children": []}
    for i, at in enumerate(TOWERS[env]):
        group["children"].append({
            "name": "tower_%d" % i, "tag": "metal", "position": list(at),
            "components": [{"type": "BoxCollider", "size": [2, 0.15, 2], "center": [0, PLATFORM - 0.08, 0]},
                           {"type": "Model", "model": "tower.glb"}],
            "children": [{"template": "enemy_soldier_tower", "name": "soldier", "position": [0, PLATFORM, 0]}]})
    return group


def island_group(env):
    group = {"name": "islands", "children": []}
    tag, colour = ISLAND_LOOK[env]
    for i, (x, z) in enumerate(ISLANDS[env]):
        group["children"].append({
            "name": "island_%d" % i, "tag": tag, "position": [x, ISLAND_TOP - 0.6, z],
            "components": [{"type": "BoxCollider", "size": [5, 1.2, 5]},
                           {"type": "MeshRenderer", "mesh": "box", "size": [5, 1.2, 5], "color": colour}]})
        group["children"].append({"template": "enemy_soldier_island", "name": "soldier_%d" % i,
                                  "position": [x, ISLAND_TOP, z]})
    return group


def navigation_group(env, t):
    group = {"name": "navigation",
             "components": [{"type": "NavSurface", "cell_size": 0.5, "cell_height": 0.2, "baked": env}],
             "children": []}
    if env in NAV_AREA:
        for i, (x0, x1, z0, z1, y) in enumerate(NAV_AREA[env]):
            group["children"].append({"name": "ground" if i == 0 else "ground_%d" % i,
                                      "position": [(x0 + x1) / 2, y, (z0 + z1) / 2],
                                      "components": [{"type": "NavWalkable", "size": [x1 - x0, 0, z1 - z0]}]})
    else:  # the river's walkable ground is its banks, not the water
        for bank in ("bank_left", "bank_right"):
            b = child(t, bank)
            size = [c for c in b["components"] if c["type"] == "BoxCollider"][0]["size"]
            group["children"].append({"name": bank, "position": b["position"],
                                      "components": [{"type": "NavWalkable", "size": size}]})

    def box_colliders(o, offset):
        at = [a + b for a, b in zip(offset, o.get("position", [0, 0, 0]))]
        for c in o.get("components", []):
            if c["type"] == "BoxCollider" and o.get("tag") not in ("sand", "water"):
                centre = [a + b for a, b in zip(at, c.get("center", [0, 0, 0]))]
                yield o.get("name"), centre, c["size"], o.get("rotation", [0, 0, 0])
        for k in o.get("children", []):
            if "template" not in k:
                yield from box_colliders(k, at)

    for name, centre, size, rotation in box_colliders(t, [0, 0, 0]):
        if size[0] > 50 or centre[1] - size[1] / 2 > 1.5:
            continue  # the ground itself, or a tower's platform that agents walk under
        group["children"].append({"name": "keep_off_%s" % name, "position": centre, "rotation": rotation,
                                  "components": [{"type": "NavObstacle", "size": size}]})
    return group


def replace_group(t, group, before="soldier_routes"):
    names = [c.get("name") for c in t["children"]]
    if group["name"] in names:
        t["children"][names.index(group["name"])] = group
    else:
        t["children"].insert(names.index(before) if before in names else len(names), group)


def main():
    for env in COVER:
        path = os.path.join(ROOT, env + ".json")
        with open(path) as f:
            t = json.load(f)
        eye = child(t, "player_start")["position"]  # cover faces where the carrier comes from
        group, paths = cover_group(env, eye)
        replace_group(t, group)
        firing = child(child(t, "waves"), "firing_groups")
        firing["components"] = [c for c in firing["components"] if c["type"] != "dest_positions"]
        firing["components"].append({"type": "dest_positions", "dest_pos": paths})
        if env in TOWERS:
            replace_group(t, tower_group(env))
        if env in ISLANDS:
            replace_group(t, island_group(env))
        t["children"] = [c for c in t["children"] if c.get("name") != "navigation"]
        replace_group(t, navigation_group(env, t))
        with open(path, "w") as f:
            f.write(json.dumps(t, indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
