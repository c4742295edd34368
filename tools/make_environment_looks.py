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
}


def village_list():
    # A fixed turn of the four skies; every fifth level is left to chance.
    return [-1] + [-1 if level % 5 == 0 else (level - 1) % 4 for level in range(1, LEVELS + 1)]


def river_list():
    # The mixed mode reads its list as it stands, so even entry 0 (a match started before any level
    # was chosen) names a sky.
    return [0] + [level % 3 for level in range(1, LEVELS + 1)]


LOOKS = {
    "env_village": {"skyboxes": ["sky_noon", "sky_dawn", "sky_dusk", "sky_overcast"],
                    "start_effects_type": "public_seq", "public_seq_array": village_list(), "rotation": 0.5},
    # The river keeps a list for the first half of the levels and is left to chance after.
    "env_river": {"skyboxes": ["sky_overcast", "sky_noon", "sky_dawn"],
                  "start_effects_type": "random_after", "public_seq_array": river_list(), "random_after_no": 45,
                  "rotation": 0.8},
    "env_outpost": {"skyboxes": ["sky_desert_haze", "sky_noon", "sky_dusk"], "start_effects_type": "random",
                    "rotation": 0.4},
}


def sky_material(top, horizon, ground, sun, clouds, cloudiness):
    return {"shader": "sky", "colors": {"top": top, "horizon": horizon, "ground": ground, "sun": sun, "clouds": clouds},
            "floats": {"_Rotation": 0, "cloudiness": cloudiness}}


def look_group(spec):
    meta = {"type": "env_start_meta", "skyboxes": spec["skyboxes"],
            "ambient_color": [SKIES[name][6] for name in spec["skyboxes"]],
            "start_effects_type": spec["start_effects_type"], "fog_intial_value": 0.002, "fog_final_value": 0.003}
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
