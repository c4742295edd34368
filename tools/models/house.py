"""A flat-roofed adobe house, 6 m wide, 5 m deep and 4 m to the top of its parapet, with a door, small
windows, roof beams showing through the walls and a water tank on the roof. The origin is on the
ground at the middle of the house; the door faces +Z."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

A, AD, W, WD, S = "adobe", "adobe_dark", "wood", "wood_dark", "stone_dark"
box, cyl = kit.box, kit.cylinder

kit.reset()
parts = [
    box((0, 0, 1.75), (6.0, 5.0, 3.5), A, taper=(0.98, 0.98)),           # walls
    box((0, 0, 3.56), (5.9, 4.9, 0.12), AD),                             # roof slab
    box((0, -2.42, 3.75), (6.0, 0.16, 0.5), A),                          # parapet
    box((0, 2.42, 3.75), (6.0, 0.16, 0.5), A),
    box((2.92, 0, 3.75), (0.16, 5.0, 0.5), A),
    box((-2.92, 0, 3.75), (0.16, 5.0, 0.5), A),
    box((0, 0, 0.12), (6.1, 5.1, 0.24), AD),                             # plinth
    box((0.8, -2.52, 1.05), (1.0, 0.06, 2.1), WD),                       # door
    box((0.8, -2.54, 2.16), (1.3, 0.1, 0.14), W),                        # lintel
    box((-1.5, -2.52, 2.0), (0.7, 0.06, 0.6), WD),                       # windows
    box((2.52, 1.0, 2.0), (0.06, 0.7, 0.6), WD, rotation=(0, 0, 0)),
    box((-2.52, 0.5, 2.0), (0.06, 0.7, 0.6), WD),
    box((-1.0, 2.52, 2.2), (0.7, 0.06, 0.6), WD),
    cyl((1.6, 1.4, 4.05), 0.45, 0.9, S, sides=8),                        # water tank
]
for x in (-2.0, -0.7, 0.6, 1.9):
    parts.append(cyl((x, -2.6, 3.3), 0.07, 0.3, W, sides=6, rotation=(90, 0, 0)))   # beam ends
kit.join(parts, "house")
kit.export(kit.out_path("house.glb"))
