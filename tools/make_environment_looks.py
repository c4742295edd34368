#!/usr/bin/env python3
"""Writes the skies (content/materials/sky_*.json) and each environment's look: a child group "look"
of content/templates/env_*.json with the sky choice per level (env_start_meta), the slow turn of
the sky (sky_box_rotation) and the scenery toner (env_component_toner). The rest of each template is
left as it is; run it again after changing a sky or a list here.

    tools/make_environment_looks.py
"""
import json
import os

LEVELS = 90  # the per-level lists are indexed by the level number; entry 0 is not read

# name: (top, horizon, ground, sun, clouds, cloudiness, the level's colour for ambient, fog and sun)
SKIES = {
    "sky_noon": ([0.22, 0.42, 0.78], [0.74, 0.79, 0.84], [0.55, 0.5, 0.42], [1, 0.93, 0.75], [0.96, 0.95, 0.93], 0.6,
                 [0.62, 0.66, 0.7]),
    "sky_dawn": ([0.3, 0.44, 0.7], [0.95, 0.8, 0.64], [0.5, 0.45, 0.4], [1, 0.84, 0.6], [0.98, 0.88, 0.8], 0.5,
                 [0.74, 0.66, 0.58]),
    "sky_dusk": ([0.18, 0.2, 0.44], [0.93, 0.58, 0.4], [0.4, 0.3, 0.26], [1, 0.6, 0.32], [0.9, 0.64, 0.55], 0.7,
                 [0.7, 0.52, 0.42]),
    "sky_overcast": ([0.46, 0.5, 0.55], [0.72, 0.73, 0.74], [0.45, 0.45, 0.42], [0.92, 0.92, 0.9], [0.82, 0.82, 0.82],
                     1.0, [0.58, 0.6, 0.62]),
    "sky_desert_haze": ([0.34, 0.5, 0.72], [0.88, 0.8, 0.66], [0.6, 0.52, 0.4], [1, 0.9, 0.7], [0.95, 0.9, 0.82], 0.35,
                        [0.7, 0.64, 0.55]),
    # Mission 2: the weather turns.
    "sky_storm": ([0.22, 0.25, 0.28], [0.45, 0.47, 0.48], [0.3, 0.3, 0.28], [0.7, 0.72, 0.75], [0.42, 0.44, 0.46], 1.0,
                  [0.44, 0.47, 0.5]),
    "sky_storm_dusk": ([0.2, 0.18, 0.26], [0.62, 0.42, 0.36], [0.3, 0.25, 0.22], [0.95, 0.55, 0.35], [0.5, 0.4, 0.4],
                       0.95, [0.52, 0.43, 0.4]),
    # The mountain pass of mission 2: snow driven across grey rock, the light gone flat and cold.
    "sky_blizzard": ([0.34, 0.37, 0.4], [0.66, 0.68, 0.7], [0.5, 0.5, 0.52], [0.8, 0.82, 0.86], [0.7, 0.71, 0.73], 1.0,
                     [0.58, 0.6, 0.64]),
    # Mission 3: by night and the first light.
    "sky_night": ([0.02, 0.03, 0.08], [0.12, 0.15, 0.25], [0.06, 0.06, 0.08], [0.75, 0.8, 0.95], [0.16, 0.18, 0.24], 0.4,
                  [0.24, 0.28, 0.38]),
    "sky_first_light": ([0.06, 0.09, 0.2], [0.5, 0.38, 0.42], [0.12, 0.1, 0.12], [0.9, 0.6, 0.5], [0.3, 0.26, 0.32], 0.55,
                        [0.36, 0.33, 0.4]),
}

# Each mission has its own times of day and weather: the first mission's day skies differ by
# environment (below); the second and third share theirs, taken in turn level by level.
MISSION_SKIES = (None, ["sky_storm", "sky_storm_dusk"], ["sky_night", "sky_first_light"])


def per_level(day_sky):
    """The sky index of every level: `day_sky(level)` indexes the environment's own day skies in
    the first mission; the later missions' skies follow them in the list."""
    def sky(level, skies):
        m = (level - 1) // 30
        if m == 0:
            return day_sky(level)
        turn = MISSION_SKIES[m]
        return skies.index(turn[(level - 1) % len(turn)])
    return sky


def skies_of(day):
    skies = list(day)
    for name in (name for turn in MISSION_SKIES[1:] for name in turn):
        if name not in skies:
            skies.append(name)
    return skies


def sequence(day, day_sky):
    skies = skies_of(day)
    pick = per_level(day_sky)
    # Entry 0 (a match started before any level was chosen) shows the first day sky.
    return skies, [0] + [pick(level, skies) for level in range(1, LEVELS + 1)]


# A fixed turn of each environment's day skies in the first mission.
VILLAGE = sequence(["sky_noon", "sky_dawn", "sky_dusk", "sky_overcast"], lambda level: (level - 1) % 4)
RIVER = sequence(["sky_overcast", "sky_noon", "sky_dawn"], lambda level: level % 3)
OUTPOST = sequence(["sky_desert_haze", "sky_noon", "sky_dusk"], lambda level: (level // 3) % 3)
# The harbour plays in the third mission only, by its night and first light.
HARBOUR = sequence(MISSION_SKIES[2], lambda level: 0)

# The mountain pass plays in the second mission only: its storm skies and a blizzard of its own, in
# turn from one pass level to the next (every third level). Its other entries are never read.
PASS_SKIES = ["sky_blizzard", "sky_storm", "sky_storm_dusk"]
PASS = (PASS_SKIES, [0] + [((level - 1) % 30 // 3) % len(PASS_SKIES) if (level - 1) // 30 == 1 else 0
                          for level in range(1, LEVELS + 1)])

LOOKS = {
    "env_village": {"skyboxes": VILLAGE[0], "start_effects_type": "public_seq", "public_seq_array": VILLAGE[1],
                    "rotation": 0.5},
    "env_river": {"skyboxes": RIVER[0], "start_effects_type": "public_seq", "public_seq_array": RIVER[1],
                  "rotation": 0.8},
    "env_outpost": {"skyboxes": OUTPOST[0], "start_effects_type": "public_seq", "public_seq_array": OUTPOST[1],
                    "rotation": 0.4},
    "env_harbour": {"skyboxes": HARBOUR[0], "start_effects_type": "public_seq", "public_seq_array": HARBOUR[1],
                    "rotation": 0.3},
    # Thicker fog in the storm, at its thinnest as thick as elsewhere at the most: the gorge at
    # the far end of the pass is veiled, the ridges on either hand stay.
    "env_pass": {"skyboxes": PASS[0], "start_effects_type": "public_seq", "public_seq_array": PASS[1],
                 "rotation": 1.6, "fog": (0.003, 0.0034)},
}


def sky_material(top, horizon, ground, sun, clouds, cloudiness):
    return {"shader": "sky", "colors": {"top": top, "horizon": horizon, "ground": ground, "sun": sun, "clouds": clouds},
            "floats": {"_Rotation": 0, "cloudiness": cloudiness}}


def look_group(spec):
    meta = {"type": "env_start_meta", "skyboxes": spec["skyboxes"],
            "ambient_color": [SKIES[name][6] for name in spec["skyboxes"]],
            "start_effects_type": spec["start_effects_type"], "fog_intial_value": spec.get("fog", (0.002, 0.003))[0],
            "fog_final_value": spec.get("fog", (0.002, 0.003))[1]}
    if "public_seq_array" in spec:
        meta["public_seq_array"] = spec["public_seq_array"]
    if "random_after_no" in spec:
        meta["random_after_no"] = spec["random_after_no"]
    return {"name": "look", "components": [meta, {"type": "sky_box_rotation", "speed": spec["rotation"]},
                                           {"type": "env_component_toner"}]}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    for name, (top, horizon, ground, sun, clouds, cloudiness, _) in SKIES.items():
        with open(os.path.join(root, "materials", name + ".json"), "w") as f:
            f.write(json.dumps(sky_material(top, horizon, ground, sun, clouds, cloudiness)) + "\n")
    for env, spec in LOOKS.items():
        path = os.path.join(root, "templates", env + ".json")
        with open(path) as f:
            lines = f.read().rstrip("\n").split("\n")
        # The group is one line of its own, the root's last child, so the rest of the file (which
        # others edit) keeps its form.
        group = '  ' + json.dumps(look_group(spec))
        template = json.loads("\n".join(lines))
        names = [c["name"] for c in template.get("children", [])]
        if "look" in names and not any(line.startswith('  {"name": "look"') for line in lines):
            # Someone wrote the file out whole, the group with it: do the same.
            template["children"][names.index("look")] = look_group(spec)
            with open(path, "w") as f:
                f.write(json.dumps(template, indent=1) + "\n")
            continue
        lines = [line for line in lines if not line.startswith('  {"name": "look"')]
        if lines[-2:] != [" ]", "}"]:
            raise SystemExit(env + ": the template does not end with its root's children")
        lines[-3] = lines[-3].rstrip(",") + ","
        lines.insert(len(lines) - 2, group)
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
    print("skies and environment looks written")


if __name__ == "__main__":
    main()
