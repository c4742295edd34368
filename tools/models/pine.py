"""A mountain pine 9 m tall: a straight trunk under four tiers of needles narrowing to the top, the
highest dusted with snow. The origin is at the foot of the trunk."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

kit.reset()
parts = [kit.cylinder((0, 0, 1.5), 0.22, 3.0, "wood_dark", sides=6, radius_top=0.14)]
# (foot height, radius, height) of each tier; each overlaps the one below so no trunk shows between
for i, (z, r, h) in enumerate([(1.6, 2.3, 3.0), (3.4, 1.85, 2.7), (5.0, 1.4, 2.4), (6.5, 0.9, 2.5)]):
    tier = kit.cylinder((0, 0, z + h / 2), r, h, "pine_needle", sides=7, radius_top=0.05)
    kit.crumple(tier, 0.12, 40 + i)
    parts.append(tier)
parts.append(kit.cylinder((0, 0, 8.4), 0.42, 0.7, "snow", sides=7, radius_top=0.03))
kit.join(parts, "pine")
kit.export(kit.out_path("pine.glb"))
