#!/usr/bin/env python3
"""Writes the wave spawner's per-level lists for all 90 levels (three missions of 30) into the match
scene, content/scenes/assult_scene.json, leaving everything else in the file as it is.

    tools/make_level_lists.py

The lists are indexed by the 1-based level number; entry 0 is never read and stays 0.

How the levels rise, and why
----------------------------
A level is L = 1..90; its mission is m = (L - 1) // 30 (0, 1, 2) and its place in the mission
p = (L - 1) % 30 (0..29). Four knobs set how hard a level is, and each turns on its own beat so
that no single level jumps on every knob at once. In the first mission:

  waves               2 + p // 6              one more wave every sixth level, up to 6 on the
                      (at most 4 on a path    outposts. A level whose carrier flies or sails a path
                      level)                  (the village and the river) is lost at the path's fail
                                              point, so its waves stop at 4 (2 on the river, below):
                                              more soldiers than that
                                              do not fall before the carrier gets there (about 97 s
                                              over the village, 135 s on the river), however well
                                              they are shot.
  wave size bound     min(4 + p // 5, 11)     the bound is excluded and a wave is clamped to 2..10,
                                              so 4 means waves of 2 or 3 soldiers and 11 the full
                                              range up to 10. It grows every fifth level.
  helicopters         p // 15                 none in the first fifteen levels, so the first steps
                                              are about soldiers and the sight; one from level 16.
  humvees             1 + p // 15             from level 4 on; the first three levels have none, so
                                              the opening levels are won by shooting soldiers alone.

Missions 2 and 3 rise by the soldiers themselves: a soldier's health is 20 a level (600 at level
30, 1200 at 60, 1800 at 90) while the player's best weapon stops at 120 a body hit, so a soldier
of level 90 takes three times the hits of one of level 30 and shoots back for three times as long.
Their counts start again low and rise only once a mission (the LATE table below):

  waves               2 + p // 15, at most 3 on a path and 2 on the river's (ONE_LAP below: a
                      boat that sails its loop once, 135 s; the harbour's sails it twice)
  wave size bound     5 + p // 15             waves of 2 to 4 soldiers, then up to 5; on a flown or
                                              sailed path 5 throughout (its fight ends at the fail
                                              point, so there only the soldiers' health rises)
  helicopters         1 + p // 15; on the river p // 15 (from a rocking boat a rocket misses a
                      helicopter more often), and on a flown path 1 (a second does not fall before
                      the fail point)
  humvees             1 + p // 15, and 1 on the river
  boats, tanks        1 a sailing level; 1 tank where a level brings tanks

With the counts of the first mission carried on (up to 8 waves of up to 10 at the end) the
automatic player at skill 0.5 won nothing after level 46: the outposts were lost under their
soldiers' fire, the paths at their fail points with soldiers left standing. These knobs were
found by playing missions 2 and 3 (docs/balance.md, "Missions 2 and 3").

The helicopters and humvees are also the win quota, and each one costs a rocket or many rounds (a
rocket can miss, and a rocket pack costs most of what a level pays early on), so they rise
slowest. The rocket allowance follows them (helicopters + humvees), so the launcher always has one
rocket per vehicle the level demands.

Boats come only where there is water to sail: the levels whose carrier sails. The match scene
builds each mission's environments in turn (ROTATION below: village, river, outpost for levels 1,
2, 3 and so on in the first mission), so in every mission a level with L % 3 == 2 is on a path and
L % 3 == 0 hovers. A sailing level of the first mission gets one boat (see below); boats are not
part of the quota, but as enemies they must be sunk before the level is won.

The third mission takes the village, the harbour and the outpost in turn: the harbour, its own
place, ridden by boat at night between quays, cranes and moored ships, takes the river's turn
(levels 62, 65, ... 89). It is laid out like the river (tools/make_harbour.py: its boat sails the
river's loop widened to the basin, then a second lap, about 235 s to its fail point), so the knobs
of a sailed path hold for it as for the river, and the third mission keeps every kind of enemy
(the harbour's mooring dolphins carry the islands' soldiers).

The boat shows its ground's own wave objects at the first points of its path, as the helicopter
does: two groups of two soldiers on the river's banks, then the copy's paratroopers and rocket. They
count among the enemies the spawner waits on before its next wave, so they hold back its waves and
the vehicles that come at their ends, and the late river levels of the first mission were no longer
won before the fail point (levels 26 and 29 lost on every try). So a first-mission river level has
two spawner waves and one boat whatever its place, and its paratroopers drop one at a time; the
river's two wave objects make up the rest. In missions 2 and 3 a sailing level (the river, the
harbour, whose quays hold two such groups as well) has one boat (the LATE table below).

A new mission starts easier than the previous one ended (level 31 has 2 waves of up to 4, level
30 had 6 of up to 8) but harder than the previous one started, its soldiers being stronger: a
saw-tooth that rises, giving the player a breather and a new place before the pace picks up
again. The player's own strength rises with it: better weapons bring more health (100 per weapon
step) and damage.

Every enemy in play
-------------------
Beside the spawner's soldiers and vehicles, each level's environment brings enemies of its own.
The three environments are the ground; a level that brings more than the ground's own soldiers
(the towers' and the islands') plays a copy of it, a small template written here that names its
base and adds what comes (content/templates/level_<base>_<mission>_<kinds>.json). The game
starter's `env_array` names each level's template.

  paratroopers    dropped at the carrier's third point of its path, a wave object
                  of soldiers that fall under their canopies and fight where they land; on the
                  village, the pass and the river, which fly or sail a path.
  sliders         the older soldiers who slide down on their canopy from high above and shoot
                  once they land, placed at the level's start (`level_elements`, template 1 of the
                  game starter).
  cars            cars driving the roads back and forth, on the land of the village, the pass and
                  the outpost.
  tanks           the spawner's heavy vehicle on land: tanks come up the road where the river's
                  boats sail (`level_vehicles` of the copy), as many as boats would.
  nav_humvees     humvees that find their way over the navigation mesh instead of driving straight.
  rockets         rockets fired from the ground at the carrier as it leaves its third point.
  cover_soldiers  soldiers who walk the navigation mesh between the ground's wander points from
                  the start and, once alarmed, run between its marked firing spots ("soldier_cover",
                  tools/make_soldier_places.py), crouching behind the sandbags and rising to fire,
                  or stepping out beside a column; on the village, the pass and the outpost, whose
                  ground is one piece (the river's banks are two: a spot across the water is out of reach).

In missions 2 and 3 a `Spawner` of the copy also raises smoke columns over battles further off.

Mission 1 brings them one by one, each first alone on its level (7 paratroopers, 9 sliders, 10
cars, 12 tanks, 13 nav_humvees, 19 rockets, 22 cover_soldiers; helicopters come at 16 and the
humvees at 4), and from there on every other level that can carry it. Missions 2 and 3 bring all
of them wherever the ground allows, half of what a ground carries on one of its levels and the
other half on its next (all at once, with the soldiers' health of mission 3, the outposts were
lost before the second wave), with three paratroopers to a drop instead of two (the first mission's river drops one, see
above). Sliders and tanks come to the
outpost only, which hovers: on a path they are more to shoot down before the fail point, and a
tank outlasts the village's flight. The harbour's quays carry no cars (their roads are the
humvees', which find their way between the cranes and the warehouses) and, being two, no cover
soldiers. Nor does it get paratroopers or rockets (no drop spots or launch points are laid out on
its quays): its copies bring its navigating humvees and its smoke, and its boat, like the river's,
shows the ground's own wave objects at the points of its path.
"""
import json
import os

LEVELS = 90
MISSION = 30
HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = os.path.join(HERE, "..", "content", "templates")


def place(level):
    return (level - 1) // MISSION, (level - 1) % MISSION


# How the carrier rides each environment: it flies or sails a path that ends at a fail point, or it
# hovers in place.
CARRIER = {"env_village": "flies", "env_river": "sails", "env_outpost": "hovers", "env_harbour": "sails",
           "env_pass": "flies"}

# The environments each mission turns through, level by level: the level at place p of its mission
# plays entry p % 3 of the mission's row. Every row keeps the carriers in the same turn (a path, a
# path, a hover), so a level's waves, vehicles and fail point follow the same beat in every mission.
# In the second mission the mountain pass takes the village's turn: both are flown by helicopter
# round a hamlet to a fail point about as far on, and the pass carries every kind the village does
# (paratroopers, rockets, cars on its road, navigating humvees, cover soldiers), so that mission
# keeps every enemy with the river's boats and islands and the outpost's sliders and tanks beside it.
ROTATION = (
    ("env_village", "env_river", "env_outpost"),  # mission 1
    ("env_pass", "env_river", "env_outpost"),  # mission 2: the pass, its own, flies in the village's turn
    ("env_village", "env_harbour", "env_outpost"),  # mission 3: the harbour, its own, sails in the river's turn
)


def base(level):
    m, p = place(level)
    row = ROTATION[m]
    return row[p % len(row)]


def on_a_path(level):
    """The carrier follows a path that ends at a fail point."""
    return CARRIER[base(level)] != "hovers"


def waves(level):
    m, p = place(level)
    if m == 0:
        rising = 2 + p // 6
        if not on_a_path(level):
            return rising
        if CARRIER[base(level)] == "sails":
            return 2  # the river's own two wave objects come on top: see "How the levels rise"
        return min(rising, 4)
    rising = 2 + p // LATE["waves_every"]
    if not on_a_path(level):
        return rising
    return min(rising, LATE["sailed_waves"] if base(level) in ONE_LAP else LATE["path_waves"])


def wave_bound(level):
    m, p = place(level)
    if m == 0:
        return min(4 + p // 5, 11)
    # A path ends at its fail point, whatever is left standing: there the waves keep their size
    # through the mission and only the soldiers' health rises.
    return min(LATE["bound"][m] + (0 if on_a_path(level) else p // LATE["bound_every"]), 11)


def helis(level):
    m, p = place(level)
    if m == 0:
        return p // 15
    carrier = CARRIER[base(level)]
    if carrier == "flies":
        # A flight ends at its fail point in about 97 s: a second helicopter does not fall before.
        return LATE["helis"][m]
    # From a rocking boat a rocket misses a helicopter more often than from the air: one fewer
    # where the boat sails its loop once.
    return max(LATE["helis"][m] + p // 15 - (base(level) in ONE_LAP), 0)


def humvees(level):
    m, p = place(level)
    if m == 0:
        return 0 if level <= 3 else 1 + p // 15
    # Nor does a rocket from the boat find a second humvee on the banks before the fail point.
    return LATE["humvees"][m] + (0 if base(level) in ONE_LAP else p // 15)


# The sailed paths of one loop (about 135 s to the fail point); the harbour's boat sails twice
# round (about 235 s), time for the fights of a flown path.
ONE_LAP = {"env_river"}

# The knobs of missions 2 and 3 (by mission, 1 and 2, where they differ by mission).
LATE = {"waves_every": 15, "path_waves": 3, "sailed_waves": 2, "bound": {1: 5, 2: 5}, "bound_every": 15,
        "helis": {1: 1, 2: 1}, "humvees": {1: 1, 2: 1}, "boats": {1: 1, 2: 1}, "tanks": {1: 1, 2: 1}}


# The first level of mission 1 that brings each kind, and the grounds that can carry it. In missions
# 2 and 3 a ground's kinds take turns in this order (so the village's cover soldiers do not come
# with its paratroopers, nor the outpost's cars with its sliders).
FIRST = {"paratroopers": 7, "sliders": 9, "cars": 10, "tanks": 12, "nav_humvees": 13, "cover_soldiers": 22,
         "rockets": 19}
GROUNDS = {"paratroopers": {"env_village", "env_river", "env_pass"}, "sliders": {"env_outpost"},
           "cars": {"env_village", "env_outpost", "env_pass"}, "tanks": {"env_outpost"},
           "nav_humvees": {"env_village", "env_river", "env_outpost", "env_harbour", "env_pass"},
           "rockets": {"env_village", "env_river", "env_pass"},
           "cover_soldiers": {"env_village", "env_outpost", "env_pass"}}


def kinds(level):
    """What the level's environment brings beyond its own ground, as a sorted tuple of names."""
    m, p = place(level)
    out = []
    for kind, first in FIRST.items():
        if base(level) not in GROUNDS[kind]:
            continue
        if kind == "nav_humvees" and humvees(level) == 0:
            continue
        if m == 0:
            # Its own level first, alone, then every other level of a ground that can carry it.
            introduces = [k for k, f in FIRST.items() if f == level]
            brings = kind in introduces if introduces else level > first + 3 and (level - first) % 2 == 0
        else:
            # Half of what the ground carries, the other half on its next level: every kind comes
            # twice in every six levels, and no level brings all of them at once.
            carried = [k for k in FIRST if base(level) in GROUNDS[k]]
            brings = (p // 3 + carried.index(kind)) % 2 == 0
        if brings:
            out.append(kind)
    return tuple(sorted(out))


def boats(level):
    """The spawner's heavy vehicles: boats on the water, tanks on land where the level brings them."""
    m, p = place(level)
    if CARRIER[base(level)] == "sails":
        return 1 if m == 0 else LATE["boats"][m]
    return (1 if m == 0 else LATE["tanks"][m]) if "tanks" in kinds(level) else 0


# Where each ground's own enemies come from: the points the copies below are laid out on.
DROPS = {"env_village": [(22.9, 0, 96.1), (-15.1, 0, 101.6), (5.1, 0, 104.6), (-28.1, 0, 71.2)],
         "env_river": [(-33, 1, 72), (33, 1, 76), (-29, 1, 86), (29, 1, 90)],
         "env_pass": [(23.4, 0, 97.5), (-13.5, 0, 107.4), (7, 0, 110.1), (-23.4, 0, 70.5)]}
DROP_HEIGHT = 14  # metres above the ground: the canopy is off after four seconds, as he lands
# (launch, target): from the ground to where the carrier is when the rocket's wave object is shown,
# the third point of its path, which it leaves as the fourth wave object is shown (the environment stands at the origin, and a rocket's target is a
# point of the world).
ROCKETS = {"env_village": ((-28.3, 0.5, 88.4), (55, 25, 80)),
           "env_river": ((36, 1.5, 104), (-18, 4, 62)),
           "env_pass": ((-30, 0.5, 96), (50, 32, 85))}
CAR_ROUTES = {"env_village": [(70, 0, 190), (48, 0, 150), (40, 0, 112)],
              "env_outpost": [(-58, 0, 170), (-44, 0, 130), (-36, 0, 96)],
              "env_pass": [(12, 0, 230), (34, 0, 190), (22, 0, 150)]}  # down the pass road
BASE_WAVES = {env: ["waves/wave_0", "waves/wave_1"] for env in ("env_village", "env_river", "env_pass")}
SLIDER = 1  # the sliding paratrooper's index in the game starter's `prefabs_enemy_objs`
# Two cover soldiers a level: on the late levels a soldier crouched behind sandbags for most of
# each cycle takes the longest to bring down, and a third kept the village's waves from falling
# before the fail point.
COVER_SOLDIERS = 2
# Where the cover soldiers stand at the start: wander points of the ground's "dest_wand", from
# which they walk to the next one drawn for them.
COVER_STARTS = {"env_village": [(20.02, 0, 100.19), (-19.2, 0, 98.74), (0.2, 0, 105.62)],
                "env_outpost": [(-15.5, 0, 57.5), (12.5, 0, 57.5), (-1.5, 0, 57.5)],
                "env_pass": [(27.71, 0, 100), (-16, 0, 111.71), (8.28, 0, 114.91)]}


def variant_name(level):
    m, _ = place(level)
    return "level_%s_%d_%s" % (base(level)[len("env_"):], m + 1, "_".join(kinds(level)))


def variant(level):
    """The template of a level whose environment brings more than its ground, or None."""
    brings = kinds(level)
    if not brings:
        return None
    m, _ = place(level)
    env, name = base(level), variant_name(level)
    with open(os.path.join(TEMPLATES, env + ".json")) as f:
        ground = json.load(f)
    start = next(c for c in ground["components"] if c["type"] == "array_start_pos")
    t = {"template": env, "name": name, "set": {}, "components": [], "children": []}
    if "sliders" in brings:
        t["set"]["array_start_pos"] = {"level_elements": start["level_elements"] + [SLIDER] * (2 if m == 0 else 3)}
    waves = [name + "/" + w for w in BASE_WAVES.get(env, [])]

    def drop(n, count):
        spots = DROPS[env][:count] if n == 0 else DROPS[env][-count:]
        t["children"].append({"name": "drop_%d" % n, "active": False, "children": [
            {"template": "paratrooper", "name": "paratrooper_%d" % i,
             "position": [x + 2 * n, y + DROP_HEIGHT, z - 3 * n]} for i, (x, y, z) in enumerate(spots)]})
        waves.append(name + "/drop_%d" % n)

    if "paratroopers" in brings:
        drop(0, (1 if env == "env_river" else 2) if m == 0 else 3)
    if "rockets" in brings:
        launch, target = ROCKETS[env]
        t["children"].append({"name": "rocket_0", "active": False, "children": [
            {"template": "ambush_rocket", "name": "rocket", "position": list(launch),
             "set": {"enemy_rocket_mover": {"target": list(target)}}}]})
        waves.append(name + "/rocket_0")
    if len(waves) > len(BASE_WAVES.get(env, [])):
        t["set"]["Wave_manager"] = {"wave": waves}
    if "cars" in brings:
        route = CAR_ROUTES[env]
        t["children"].append({"name": "car_route", "children": [
            {"name": "point_%d" % i, "position": list(p)} for i, p in enumerate(route)]})
        t["children"].append({"template": "enemy_car", "name": "car", "position": list(route[0]),
                              "set": {"moving_car_script": {
                                  "position": [name + "/car_route/point_%d" % i for i in range(len(route))]}}})
    if "cover_soldiers" in brings:
        t["children"].append({"name": "cover_soldiers", "children": [
            {"template": "enemy_soldier_cover", "name": "cover_soldier_%d" % i, "position": list(p)}
            for i, p in enumerate(COVER_STARTS[env][:COVER_SOLDIERS])]})
    if m > 0:
        # Smoke over the battles further off, a new column every 20 s while fewer than four
        # vehicles are about. The Spawner copies 20 m above a point within 120 m of its own, at a
        # scale of 5 to 19 that puts the plume's foot (1 m below the copy, scaled) 1 m up to 13 m
        # under the ground from 14 m under it: the smoke comes out of the ground.
        t["children"].append({"name": "horizon_smoke", "position": [0, -14, 300], "components": [
            {"type": "Spawner", "ObjectSpawn": "battle_smoke", "TimeSpawn": 20, "ObjectCount": 4, "Radiun": 120}]})
    vehicles = {}
    if "tanks" in brings:
        vehicles["tank_prefab"] = "enemy_tank"
    if "nav_humvees" in brings:
        vehicles["humvee_prefab"] = "enemy_humvee_nav_field"
    if vehicles:
        t["components"].append(dict({"type": "level_vehicles"}, **vehicles))
    return {k: v for k, v in t.items() if v}


def env_array():
    return [None] + [variant_name(level) if kinds(level) else base(level) for level in range(1, LEVELS + 1)]


def lists():
    def per_level(f):
        return [0] + [f(level) for level in range(1, LEVELS + 1)]

    return {
        "number_of_waves": per_level(waves),
        "max_number_of_waves": per_level(wave_bound),
        "number_of_helis": per_level(helis),
        "number_of_humvees": per_level(humvees),
        "number_of_tank": per_level(boats),
    }


def component(scene, tag_or_name, type_name):
    return next(c for o in scene["objects"] if tag_or_name in (o.get("tag"), o.get("name"))
                for c in o.get("components", []) if c.get("type") == type_name)


def main():
    path = os.path.join(HERE, "..", "content", "scenes", "assult_scene.json")
    with open(path) as f:
        scene = json.load(f)
    component(scene, "enemy_spawner", "enemy_spawner").update(lists())
    starter = component(scene, "game_starter", "game_starter")
    starter["env_array"] = env_array()
    starter["prefabs_enemy_objs"] = ["enemy_soldier_walker", "paratrooper_slide"]
    with open(path, "w") as f:
        f.write(json.dumps(scene, indent=1) + "\n")
    # The copies are all written afresh, so a level that no longer brings a mix leaves no file behind.
    for old in os.listdir(TEMPLATES):
        if old.startswith("level_") and old.endswith(".json"):
            os.remove(os.path.join(TEMPLATES, old))
    written = set()
    for level in range(1, LEVELS + 1):
        t = variant(level)
        if t and t["name"] not in written:
            written.add(t["name"])
            with open(os.path.join(TEMPLATES, t["name"] + ".json"), "w") as f:
                f.write(json.dumps(t, indent=1) + "\n")
    print("level lists into %s, %d level templates" % (os.path.relpath(path), len(written)))


if __name__ == "__main__":
    main()
