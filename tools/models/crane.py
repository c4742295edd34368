"""A dockside crane 30 m high: a portal of four legs 8 m apart across and 10 m along the quay, the
machinery house on top, a tower and a lattice jib 26 m long reaching out forward and up over the
water, its hook hanging from the tip; a red lamp on the jib's tip and on the tower, a warm lamp
under the house. The origin is on the ground in the middle of the portal; the jib points forward."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

P, D, G = "crane_paint", "crane_dark", "gun_metal"
box, cyl = kit.box, kit.cylinder
kit.reset()
parts = []
# The portal: legs, the girders that join them, the bogies on the rails.
for sx in (-1, 1):
    for sy in (-1, 1):
        parts.append(box((4 * sx, 5 * sy, 6.0), (0.8, 0.8, 12.0), P, taper=(0.7, 0.7)))
        parts.append(box((4 * sx, 5 * sy, 0.35), (1.2, 1.8, 0.7), D))
    parts.append(box((4 * sx, 0, 11.6), (0.9, 10.8, 0.9), P))          # girders along the quay
    parts.append(box((4 * sx, 0, 4.0), (0.35, 10.0, 0.35), P))
    for t in (-1, 1):
        parts.append(box((4 * sx, 2.5 * t, 8.0), (0.25, 0.25, 7.6), P, rotation=(38 * t, 0, 0)))   # bracing
for sy in (-1, 1):
    parts.append(box((0, 5 * sy, 11.6), (8.8, 0.9, 0.9), P))            # girders across
# The machinery house, its cab forward, and the tower.
parts += [
    box((0, 1.0, 13.6), (6.5, 7.0, 3.2), P),
    box((0, 1.0, 15.3), (6.7, 7.2, 0.25), D),
    box((0, -3.2, 13.2), (2.4, 1.6, 2.2), D),                          # the driver's cab
    box((0, -4.02, 13.4), (2.0, 0.06, 1.2), "glass"),
    box((0, 3.0, 20.0), (2.0, 2.0, 9.5), P, taper=(0.6, 0.6)),          # tower
    box((0, 3.0, 24.9), (1.4, 1.4, 0.3), D),
]
# The jib: two chords and their lattice, rising from the house out over the water.
length, rise = 26.0, math.radians(18)
root = (0.0, -1.5, 15.0)
tip = (0.0, root[1] - length * math.cos(rise), root[2] + length * math.sin(rise))
for sx in (-0.8, 0.8):
    mid = (sx, (root[1] + tip[1]) / 2, (root[2] + tip[2]) / 2)
    parts.append(box(mid, (0.3, length, 0.3), P, rotation=(-math.degrees(rise), 0, 0)))
    parts.append(box((sx, mid[1], mid[2] + 0.9), (0.22, length, 0.22), P, rotation=(-math.degrees(rise), 0, 0)))
for i in range(1, 10):
    f = i / 10
    y, z = root[1] + (tip[1] - root[1]) * f, root[2] + (tip[2] - root[2]) * f
    parts.append(box((0, y, z + 0.45), (1.8, 0.15, 0.15), P))
    parts.append(box((0, y, z + 0.45), (0.15, 0.15, 1.2), P, rotation=(30 if i % 2 else -30, 0, 0)))
# Stays from the tower's head to the jib, the hook's rope and block.
for f in (0.55, 1.0):
    y, z = root[1] + (tip[1] - root[1]) * f, root[2] + (tip[2] - root[2]) * f + 1.0
    top = (0, 3.0, 24.8)
    dy, dz = y - top[1], z - top[2]
    parts.append(box(((y + top[1]) / 2 * 0 + 0, (y + top[1]) / 2, (z + top[2]) / 2), (0.08, math.hypot(dy, dz), 0.08),
                     G, rotation=(math.degrees(math.atan2(dz, dy)), 0, 0)))
parts += [
    box((0, tip[1], tip[2] - 5.0), (0.05, 0.05, 10.0), G),
    box((0, tip[1], tip[2] - 10.3), (0.6, 0.5, 0.7), "crane_dark"),
    box((0, tip[1], tip[2] + 0.6), (0.5, 0.5, 0.5), "lamp_red"),
    box((0, 3.0, 25.3), (0.5, 0.5, 0.5), "lamp_red"),
    box((0, 1.0, 11.9), (1.6, 1.6, 0.2), "lamp_warm"),
]
kit.join(parts, "crane")
kit.export(kit.out_path("crane.glb"))
