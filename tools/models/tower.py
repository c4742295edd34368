"""A steel watchtower 8 m high on a 2 m square: four braced legs, a railed platform at 6 m and a
sheet roof. The origin is on the ground at its middle; a soldier stands on the `platform` node."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

M, MD, W = "barrel_steel", "stone_dark", "wood"
box = kit.box
kit.reset()
parts = []
for sx in (-1, 1):
    for sy in (-1, 1):
        parts.append(box((0.85 * sx, 0.85 * sy, 3.0), (0.14, 0.14, 6.0), M, taper=(0.7, 0.7)))   # legs
        parts.append(box((0.9 * sx, 0.9 * sy, 7.0), (0.08, 0.08, 2.0), M))                      # roof posts
for z in (1.5, 3.5, 5.2):
    for s in (-1, 1):
        parts.append(box((0, 0.85 * s, z), (1.7, 0.06, 0.06), M, rotation=(0, 35, 0)))       # braces
        parts.append(box((0.85 * s, 0, z), (0.06, 1.7, 0.06), M, rotation=(35, 0, 0)))
parts += [
    box((0, 0, 6.0), (2.0, 2.0, 0.12), W),                                                 # platform
    box((0, -0.98, 6.5), (2.0, 0.05, 0.9), M), box((0, 0.98, 6.5), (2.0, 0.05, 0.9), M),    # rails
    box((0.98, 0, 6.5), (0.05, 2.0, 0.9), M), box((-0.98, 0, 6.5), (0.05, 2.0, 0.9), M),
    box((0, 0, 8.0), (2.3, 2.3, 0.08), MD, taper=(0.2, 0.2)),                               # roof
    box((0, 0, 7.95), (2.3, 2.3, 0.05), MD),
    box((0, 1.1, 3.0), (0.5, 0.05, 6.0), W, rotation=(-8, 0, 0)),                           # ladder
]
kit.join(parts, "tower")
kit.empty("platform", (0, 0, 6.06))
kit.export(kit.out_path("tower.glb"))
