"""A mud-brick wall 10 m long, 2 m high and 0.6 m thick, with a worn, uneven top. The origin is on
the ground at its middle; it runs along X."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

kit.reset()
parts = [kit.box((0, 0, 0.9), (10.0, 0.6, 1.8), "adobe", taper=(1.0, 0.9))]
for i in range(10):
    h = 0.12 + 0.08 * ((i * 7) % 3)
    parts.append(kit.box((-4.5 + i, 0, 1.8 + h / 2), (1.0, 0.52, h), "adobe_dark" if i % 3 == 0 else "adobe"))
kit.join(parts, "wall")
kit.export(kit.out_path("wall.glb"))
