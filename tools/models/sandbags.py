"""A curved sandbag wall, 3 m across and 1 m high, three courses laid brick-fashion. The origin is on
the ground at the middle of the curve; its outer face looks along +Z."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

kit.reset()
parts = []
for course in range(3):
    n = 6 - (course == 2)
    for i in range(n):
        a = math.radians(-50 + (100 / (n - 1)) * i + (8 if course % 2 else 0))
        r = 2.0
        x, y = r * math.sin(a), -r * math.cos(a) + 1.6
        parts.append(kit.box((x, y, 0.17 + course * 0.32), (0.74, 0.38, 0.32), "sandbag",
                             rotation=(0, 0, math.degrees(a)), taper=(0.92, 0.85)))
kit.join(parts, "sandbags")
kit.export(kit.out_path("sandbags.glb"))
