"""The machine gun's cluster of six barrels, one node turning about its own axis (local Z, along the
barrels). The origin is on that axis, mid-length; the muzzles are 0.25 m ahead of it."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

S = "player_steel"
kit.reset()
parts = []
for i in range(6):
    a = 2 * math.pi * i / 6
    parts.append(kit.cylinder((0.024 * math.cos(a), 0, 0.024 * math.sin(a)), 0.008, 0.5, S, sides=6,
                              rotation=(90, 0, 0)))
for y in (-0.2, 0.05):
    parts.append(kit.cylinder((0, y, 0), 0.036, 0.02, S, sides=10, rotation=(90, 0, 0)))   # clamps
kit.group("barrel", parts, (0, 0, 0))
kit.export(kit.out_path("machine_gun_barrel.glb"))
