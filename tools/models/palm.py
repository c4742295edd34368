"""A date palm 7 m tall: a leaning, ringed trunk and a crown of drooping fronds. The origin is at the
foot of the trunk."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

kit.reset()
parts = []
top = kit.Vector((0, 0, 0))
for i in range(6):                                    # trunk segments, each leaning a little more
    lean = math.radians(3 + 2 * i)
    length = 1.15
    d = kit.Vector((math.sin(lean), 0, math.cos(lean))) * length
    mid = top + d / 2
    seg = kit.cylinder((0, 0, 0), 0.2 - 0.015 * i, length, "palm_trunk", sides=6, radius_top=0.17 - 0.015 * i)
    seg.rotation_euler = (0, lean, 0)
    seg.location = mid
    parts.append(seg)
    top = top + d
parts.append(kit.sphere(tuple(top), 0.3, "palm_trunk", segments=6, rings=4))
for i in range(9):                                    # fronds: long thin blades, drooping outward
    a = 2 * math.pi * i / 9
    droop = math.radians(-10 - 14 * (i % 3))
    frond = kit.box((1.4, 0, 0), (2.8, 0.7, 0.04), "palm_leaf")
    for v in frond.data.vertices:                    # narrowing to a point at the tip
        v.co.y *= 1.0 - 0.85 * (v.co.x / 2.8)
        v.co.z -= 0.25 * (v.co.x / 2.8) ** 2         # and curling down
    frond.rotation_euler = (0, -droop, a)
    frond.location = top
    parts.append(frond)
kit.join(parts, "palm")
kit.export(kit.out_path("palm.glb"))
