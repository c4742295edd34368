#!/usr/bin/env python3
"""Writes the wave spawner's per-level lists for all 90 levels (three missions of 30) into the match
scene, content/scenes/assult_scene.json, leaving everything else in the file as it is.

    tools/make_level_lists.py

The lists are indexed by the 1-based level number; entry 0 is never read and stays 0.

How the levels rise, and why
----------------------------
A level is L = 1..90; its mission is m = (L - 1) // 30 (0, 1, 2) and its place in the mission
p = (L - 1) % 30 (0..29). Four knobs set how hard a level is, and each turns on its own beat so
that no single level jumps on every knob at once:

  waves               2 + p // 6 + m          one more wave every sixth level; a mission starts one
                      (at most 4 + m on a     wave above the last mission's start (2, 3, 4) and ends
                      path level)             at 6, 7, 8 on the outposts. A level whose carrier flies
                                              or sails a path (the village and the river) is lost at
                                              the path's fail point, so its waves stop at 4, 5, 6:
                                              more soldiers than that do not fall before the carrier
                                              gets there (about 97 s over the village, 135 s on the
                                              river), however well they are shot.
  wave size bound     min(4 + p // 5 + 2m, 11) the bound is excluded and a wave is clamped to 2..10,
                                              so 4 means waves of 2 or 3 soldiers and 11 the full
                                              range up to 10. It grows every fifth level and by two
                                              per mission; 11 is where it stops helping.
  helicopters         p // 15 + m             none in the first fifteen levels, so the first steps
                                              are about soldiers and the sight; then one more in the
                                              second half of a mission and per mission, 3 at the end.
  humvees             min(1 + p // 15 + m, 4) from level 4 on; the first three levels have none, so
                                              the opening levels are won by shooting soldiers alone.

The helicopters and humvees are also the win quota, and each one costs a rocket or many rounds (a
rocket can miss, and a rocket pack costs most of what a level pays early on), so they rise
slowest. The rocket allowance follows them (helicopters + humvees), so the launcher always has one
rocket per vehicle the level demands.

Boats come only where there is water to sail: the levels of the river environment. The match
scene builds the environments in turn (village, river, outpost for levels 1, 2, 3 and so on), so
those are the levels with L % 3 == 2. They get min(1 + p // 15 + m, 4) boats; boats are not part of
the quota, but as enemies they must be sunk before the level is won.

A new mission starts easier than the previous one ended (level 31 has 3 waves of up to 5, level
30 had 6 of up to 8) but harder than the previous one started: a saw-tooth that rises, giving the
player a breather and a new place before the pace picks up again. The player's own strength rises
with it: better weapons bring more health (100 per weapon step) and damage.
"""
import json
import os

LEVELS = 90
MISSION = 30


def place(level):
    return (level - 1) // MISSION, (level - 1) % MISSION


def on_a_path(level):
    """The village and the river: the carrier follows a path that ends at a fail point."""
    return level % 3 != 0


def waves(level):
    m, p = place(level)
    rising = 2 + p // 6 + m
    return min(rising, 4 + m) if on_a_path(level) else rising


def wave_bound(level):
    m, p = place(level)
    return min(4 + p // 5 + 2 * m, 11)


def helis(level):
    m, p = place(level)
    return p // 15 + m


def humvees(level):
    m, p = place(level)
    return 0 if level <= 3 else min(1 + p // 15 + m, 4)


def boats(level):
    m, p = place(level)
    return min(1 + p // 15 + m, 4) if level % 3 == 2 else 0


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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "content", "scenes", "assult_scene.json")
    with open(path) as f:
        scene = json.load(f)
    spawner = next(c for o in scene["objects"] if o.get("tag") == "enemy_spawner"
                   for c in o.get("components", []) if c.get("type") == "enemy_spawner")
    spawner.update(lists())
    with open(path, "w") as f:
        f.write(json.dumps(scene, indent=1) + "\n")
    print("level lists into " + os.path.relpath(path))


if __name__ == "__main__":
    main()
