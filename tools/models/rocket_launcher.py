"""The player's rocket launcher: an olive tube with a sight on its left, a pistol grip and a front grip.
The loaded rocket is its own file (rocket.glb). The origin is the hold point on the tube's axis, which
runs 0.03 m above it; the tube's mouth is 0.55 m ahead."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

T, S, P = "player_tube", "player_steel", "player_polymer"
box, cyl = kit.box, kit.cylinder
AXIS = 0.03

kit.reset()
kit.join([
    cyl((0, 0.0, AXIS), 0.048, 1.0, T, sides=12, rotation=(90, 0, 0)),            # tube
    cyl((0, -0.52, AXIS), 0.058, 0.06, T, sides=12, rotation=(90, 0, 0)),         # muzzle ring
    cyl((0, 0.52, AXIS), 0.065, 0.08, P, sides=12, rotation=(90, 0, 0), radius_top=0.05),  # blast cone
    box((0, 0.18, AXIS + 0.05), (0.06, 0.12, 0.02), P),                             # shoulder pad
    box((0, 0.06, AXIS - 0.09), (0.034, 0.05, 0.1), P, rotation=(-15, 0, 0)),      # pistol grip
    box((0, -0.16, AXIS - 0.085), (0.03, 0.04, 0.08), P),                           # front grip
    box((0, 0.01, AXIS - 0.06), (0.006, 0.07, 0.006), S),                           # trigger guard
], "tube")
kit.group("sight", [
    box((0.065, -0.08, AXIS + 0.03), (0.03, 0.12, 0.05), P),
    cyl((0.065, -0.08, AXIS + 0.045), 0.012, 0.13, S, sides=8, rotation=(90, 0, 0)),
], (0.05, -0.08, AXIS + 0.02))
kit.group("trigger", [box((0, 0.005, AXIS - 0.05), (0.006, 0.008, 0.028), S, rotation=(15, 0, 0))],
          (0, 0.005, AXIS - 0.036))
kit.export(kit.out_path("rocket_launcher.glb"))
