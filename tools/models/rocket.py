"""The player's rocket: warhead, motor and fins, pointing along +Z (forward). The origin is mid-length;
it is 0.5 m long, so a launcher shows its front half out of the tube."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

kit.reset()
parts = [
    kit.cylinder((0, -0.17, 0), 0.045, 0.16, "player_tube", sides=10, rotation=(90, 0, 0), radius_top=0.012),  # nose
    kit.cylinder((0, -0.05, 0), 0.045, 0.08, "player_tube", sides=10, rotation=(90, 0, 0)),                     # warhead
    kit.cylinder((0, 0.1, 0), 0.022, 0.22, "player_steel", sides=8, rotation=(90, 0, 0)),                       # motor
    kit.cylinder((0, 0.24, 0), 0.026, 0.03, "player_steel", sides=8, rotation=(90, 0, 0)),                      # nozzle
]
for i in range(4):
    parts.append(kit.box((0, 0.2, 0), (0.09, 0.05, 0.004), "player_steel", rotation=(0, 45 + 90 * i, 0)))
kit.group("rocket", parts, (0, 0, 0))
kit.export(kit.out_path("rocket.glb"))
