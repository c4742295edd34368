"""The checkpoint boom across the pass road: a post at each end, one with its counterweight, and a
red and white striped boom 7 m long along X at hip height. The origin is on the ground under the boom's
middle."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

kit.reset()
parts = [
    kit.box((-3.7, 0, 0.6), (0.3, 0.3, 1.2), "barrel_steel"),           # the hinge post
    kit.box((-4.3, 0, 1.05), (0.9, 0.35, 0.4), "stone_dark"),           # its counterweight
    kit.box((3.7, 0, 0.45), (0.25, 0.25, 0.9), "barrel_steel"),         # the rest post
    kit.box((3.7, 0, 0.92), (0.35, 0.3, 0.08), "barrel_steel"),
]
for i in range(7):  # the boom, in stripes
    parts.append(kit.box((-3.0 + i, 0, 1.05), (1.0, 0.12, 0.12), "barrel_red" if i % 2 == 0 else "boom_white"))
kit.join(parts, "barrier")
kit.export(kit.out_path("barrier.glb"))
