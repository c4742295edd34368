"""A dockside warehouse of sheet metal, 24 m wide, 14 m deep and 9 m to its ridge: ribbed walls
on a concrete plinth, a low-pitched roof, two roller doors and a row of lit windows on its front,
a lamp over each door. The origin is on the ground at its middle; the front faces forward."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

M, MD, C = "sheet_metal", "sheet_metal_dark", "concrete"
box = kit.box
kit.reset()
W, DEEP, WALL = 24.0, 14.0, 7.0
parts = [
    box((0, 0, 0.3), (W + 0.4, DEEP + 0.4, 0.6), C),
    box((0, 0, WALL / 2), (W, DEEP, WALL), M),
]
# The roof: two sheets meeting at the ridge along the width.
for s in (-1, 1):
    parts.append(box((0, s * DEEP / 4, WALL + 1.0), (W + 0.6, DEEP / 2 + 0.9, 0.2), MD, rotation=(-s * 16, 0, 0)))
parts.append(box((0, 0, WALL + 0.5), (W, DEEP - 1, 1.0), M, taper=(1, 0.1)))   # the gables under it
# Ribs on the long walls.
for i in range(13):
    x = -W / 2 + 1 + i * (W - 2) / 12
    for s in (-1, 1):
        parts.append(box((x, s * (DEEP / 2 + 0.06), WALL / 2), (0.18, 0.12, WALL), MD))
for door_x in (-6.0, 6.0):
    parts += [
        box((door_x, -DEEP / 2 - 0.05, 2.6), (5.0, 0.12, 5.2), MD),
        box((door_x, -DEEP / 2 - 0.12, 5.35), (5.4, 0.25, 0.3), "crane_dark"),
        box((door_x, -DEEP / 2 - 0.45, 5.9), (0.7, 0.7, 0.25), "lamp_warm"),
        box((door_x, -DEEP / 2 - 0.25, 6.1), (0.9, 0.5, 0.12), "crane_dark"),
    ]
for x in (-10.5, -2.2, 2.2, 10.5):
    parts.append(box((x, -DEEP / 2 - 0.04, 5.6), (1.6, 0.08, 0.9), "lamp_warm"))
for y in (-3.5, 0, 3.5):
    for s in (-1, 1):
        parts.append(box((s * (W / 2 + 0.04), y, 5.6), (0.08, 1.6, 0.9), "lamp_warm"))
kit.join(parts, "warehouse")
kit.export(kit.out_path("warehouse.glb"))
