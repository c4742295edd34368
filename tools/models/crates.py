"""A stack of wooden ammunition crates, 3 m by 2 m and 2 m high: two crates side by side with a
third on top. The origin is on the ground at the middle of the stack."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

box = kit.box
kit.reset()


def crate(centre, size, turn=0):
    x, y, z = centre
    sx, sy, sz = size
    return [
        box(centre, size, "crate_wood", rotation=(0, 0, turn)),
        box((x, y, z + sz * 0.3), (sx + 0.03, sy + 0.03, 0.08), "wood_dark", rotation=(0, 0, turn)),   # bands
        box((x, y, z - sz * 0.3), (sx + 0.03, sy + 0.03, 0.08), "wood_dark", rotation=(0, 0, turn)),
    ]


parts = crate((-0.74, 0, 0.5), (1.45, 1.95, 1.0)) + crate((0.74, 0, 0.5), (1.45, 1.95, 1.0), turn=2)
parts += crate((-0.1, 0.05, 1.5), (1.6, 1.2, 0.98), turn=-8)
kit.join(parts, "crates")
kit.export(kit.out_path("crates.glb"))
