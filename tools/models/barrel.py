"""An oil drum, 0.6 m across and 0.9 m high, red with steel hoops: the barrel that explodes. The origin
is on the ground at its middle."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

kit.reset()
kit.join([
    kit.cylinder((0, 0, 0.45), 0.3, 0.9, "barrel_red", sides=12),
    kit.cylinder((0, 0, 0.3), 0.31, 0.05, "barrel_steel", sides=12),
    kit.cylinder((0, 0, 0.6), 0.31, 0.05, "barrel_steel", sides=12),
    kit.cylinder((0, 0, 0.9), 0.27, 0.02, "barrel_steel", sides=12),
    kit.cylinder((0.14, 0.1, 0.91), 0.04, 0.03, "barrel_steel", sides=6),
], "barrel")
kit.export(kit.out_path("barrel.glb"))
