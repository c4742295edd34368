"""A rock face of the mountain pass, 24 m along X, 14 m high and 9 m deep: a jumble of broken granite
blocks leaning into one another, steep on its -Y face (which looks onto the pass), snow lying on its
ledges. The origin is on the ground at its middle."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

kit.reset()
rng = random.Random(23)
parts = []
# Blocks from the ground up: each row is narrower and set further back, so the face steps up and away.
for row, (z, depth, height, back) in enumerate([(0, 8.0, 6.0, 0.0), (5.0, 6.5, 5.0, 1.0), (9.0, 4.5, 5.0, 2.2)]):
    count = 4 - row // 2
    width = 24.0 / count
    for i in range(count):
        x = -12 + width * (i + 0.5) + rng.uniform(-1, 1)
        w = width * rng.uniform(0.95, 1.15)
        h = height * rng.uniform(0.85, 1.1)
        block = kit.box((x, back + rng.uniform(-0.6, 0.6), z + h / 2), (w, depth, h),
                        "granite" if (i + row) % 2 == 0 else "granite_dark",
                        rotation=(rng.uniform(-4, 4), rng.uniform(-5, 5), rng.uniform(-8, 8)), taper=(0.85, 0.8))
        kit.crumple(block, 0.5, 60 + 10 * row + i)
        parts.append(block)
        if row > 0:  # snow on the block's top, a little inside its edges
            cap = kit.box((x, back + 0.4, z + h + 0.05), (w * 0.7, depth * 0.6, 0.35), "snow",
                          rotation=(0, 0, rng.uniform(-8, 8)), taper=(0.8, 0.8))
            kit.crumple(cap, 0.12, 90 + 10 * row + i)
            parts.append(cap)
for i in range(5):  # scree at the foot of the face
    x = rng.uniform(-11, 11)
    stone = kit.sphere((x, -4.6 + rng.uniform(-0.5, 0.5), 0.4), rng.uniform(0.6, 1.1), "granite_dark", segments=6,
                       rings=4, scale=(1.3, 1.0, 0.6))
    kit.crumple(stone, 0.15, 120 + i)
    parts.append(stone)
kit.join(parts, "cliff")
kit.export(kit.out_path("cliff.glb"))
