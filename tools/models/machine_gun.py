"""The player's machine gun: a hand-held rotary gun with a drum of ammunition on its left. The spinning
barrels are their own file (machine_gun_barrel.glb) for the spinner that turns them. The origin is the
weapon's hold point; the barrel cluster's axis runs 0.03 m above it."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

S, P, B = "player_steel", "player_polymer", "player_brass"
box, cyl = kit.box, kit.cylinder
BORE = 0.03

kit.reset()
kit.join([
    box((0, 0.12, BORE), (0.09, 0.24, 0.1), S),                                     # receiver
    cyl((0, 0.14, BORE + 0.07), 0.03, 0.2, P, sides=8, rotation=(90, 0, 0)),      # motor
    cyl((0, -0.04, BORE), 0.05, 0.06, S, sides=10, rotation=(90, 0, 0)),          # barrel bearing
    box((0, 0.06, BORE + 0.115), (0.02, 0.02, 0.05), P),                            # carry handle
    box((0, 0.18, BORE + 0.115), (0.02, 0.02, 0.05), P),
    box((0, 0.12, BORE + 0.14), (0.02, 0.14, 0.016), P),
    box((0, 0.22, BORE - 0.09), (0.034, 0.05, 0.1), P, rotation=(-15, 0, 0)),      # pistol grip
    box((0, -0.02, BORE - 0.08), (0.03, 0.04, 0.09), P),                            # front grip
    box((0, 0.34, BORE - 0.01), (0.05, 0.12, 0.07), P),                             # butt
    box((0.07, 0.06, BORE - 0.02), (0.06, 0.03, 0.04), S),                          # feed chute
    box((0, 0.17, BORE - 0.06), (0.006, 0.07, 0.006), S),                           # trigger guard
], "receiver")

kit.group("magazine", [
    cyl((0.12, 0.1, BORE - 0.02), 0.07, 0.09, S, sides=10, rotation=(0, 90, 0)),  # drum
    box((0.09, 0.06, BORE + 0.01), (0.03, 0.05, 0.015), B),                          # rounds in the chute
], (0.12, 0.1, BORE - 0.02))
kit.group("bolt", [box((-0.055, 0.1, BORE + 0.02), (0.02, 0.04, 0.015), S)], (-0.055, 0.1, BORE + 0.02))
kit.group("trigger", [box((0, 0.165, BORE - 0.05), (0.006, 0.008, 0.028), S, rotation=(15, 0, 0))],
          (0, 0.165, BORE - 0.036))
kit.export(kit.out_path("machine_gun.glb"))
