"""A wooden jetty deck 6 m by 3 m and 0.4 m thick on posts that go down into the water. The origin is
at the middle of the deck's thickness (where its collider's centre is)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

kit.reset()
parts = [kit.box((0, 0, -0.08), (6.0, 2.8, 0.24), "wood_dark")]
for i in range(12):
    parts.append(kit.box((-2.75 + i * 0.5, 0, 0.1), (0.46, 3.0, 0.12), "wood" if i % 2 else "crate_wood"))
for x in (-2.8, 0, 2.8):
    for y in (-1.35, 1.35):
        parts.append(kit.cylinder((x, y, -1.2), 0.12, 2.8, "wood_dark", sides=6))
kit.join(parts, "jetty")
kit.export(kit.out_path("jetty.glb"))
