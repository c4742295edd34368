"""A weathered boulder about 2.4 m across and 1.4 m high, with a smaller stone beside it. The origin is
on the ground at the boulder's middle."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

kit.reset()
big = kit.sphere((0, 0, 0.55), 1.0, "stone", segments=7, rings=5, scale=(1.2, 1.0, 0.8))
kit.crumple(big, 0.18, 11)
small = kit.sphere((1.3, -0.6, 0.25), 0.4, "stone_dark", segments=6, rings=4, scale=(1.1, 0.9, 0.7))
kit.crumple(small, 0.08, 12)
kit.join([big, small], "rock")
kit.export(kit.out_path("rock.glb"))
