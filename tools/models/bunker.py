"""A long, low concrete bunker, 14 m by 3 m and 3 m high, with a firing slit along its front and
sandbags heaped on its roof. The origin is on the ground at its middle; the slit faces +Z."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

box = kit.box
kit.reset()
parts = [
    box((0, 0, 1.0), (14.0, 3.0, 2.0), "stone", taper=(0.97, 0.9)),
    box((0, 0, 2.15), (14.0, 3.0, 0.3), "stone_dark"),
    box((0, -1.42, 1.35), (11.0, 0.2, 0.35), "wreck_burnt"),              # firing slit
    box((0, 0, 0.1), (14.2, 3.2, 0.2), "stone_dark"),
]
for i in range(9):
    x = -6.2 + i * 1.55
    parts.append(box((x, -0.6, 2.48), (1.4, 0.8, 0.36), "sandbag", rotation=(0, 0, 3 * (i % 3 - 1))))
    parts.append(box((x + 0.7, 0.5, 2.48), (1.4, 0.8, 0.36), "sandbag", rotation=(0, 0, -4 * (i % 2))))
    if i % 2 == 0:
        parts.append(box((x + 0.3, 0, 2.8), (1.3, 0.8, 0.34), "sandbag"))
kit.join(parts, "bunker")
kit.export(kit.out_path("bunker.glb"))
