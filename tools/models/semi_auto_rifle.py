"""The player's semi-automatic rifle: a dark polymer battle rifle with a curved box magazine and a rail
on top. The origin is the weapon's hold point; the bore runs 0.03 m above it, the muzzle 0.5 m ahead."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

S, P = "player_steel", "player_polymer"
box, cyl = kit.box, kit.cylinder
BORE = 0.03

kit.reset()
kit.join([
    cyl((0, -0.38, BORE), 0.01, 0.24, S, sides=8, rotation=(90, 0, 0)),           # barrel
    cyl((0, -0.48, BORE), 0.016, 0.05, S, sides=6, rotation=(90, 0, 0)),          # flash hider
    box((0, -0.19, BORE - 0.005), (0.05, 0.24, 0.06), P, taper=(1.0, 1.0)),        # handguard
    box((0, -0.28, BORE + 0.04), (0.008, 0.012, 0.04), S),                          # front sight
    box((0, 0.06, BORE), (0.046, 0.26, 0.07), S),                                   # receiver
    box((0, 0.02, BORE + 0.042), (0.022, 0.3, 0.014), S),                           # rail
    box((0, 0.13, BORE + 0.058), (0.02, 0.02, 0.02), S),                            # rear sight
    box((0, 0.15, BORE - 0.07), (0.034, 0.05, 0.1), P, rotation=(-18, 0, 0)),      # pistol grip
    box((0, 0.33, BORE - 0.02), (0.04, 0.2, 0.085), P, taper=(1.0, 1.0)),          # stock
    box((0, 0.435, BORE - 0.03), (0.042, 0.012, 0.11), P),                          # butt plate
    box((0, 0.1, BORE - 0.06), (0.006, 0.07, 0.006), S),                            # trigger guard
], "receiver")

# The charging handle rides on the right of the receiver and runs back with each shot.
kit.group("bolt", [box((-0.03, 0.05, BORE + 0.012), (0.02, 0.03, 0.012), S)], (-0.03, 0.05, BORE + 0.012))
kit.group("magazine", [
    box((0, 0.0, BORE - 0.09), (0.028, 0.06, 0.11), S, rotation=(12, 0, 0)),
    box((0, 0.012, BORE - 0.15), (0.03, 0.065, 0.02), S, rotation=(22, 0, 0)),
], (0, 0.0, BORE - 0.035))
kit.group("trigger", [box((0, 0.095, BORE - 0.05), (0.006, 0.008, 0.028), S, rotation=(15, 0, 0))],
          (0, 0.095, BORE - 0.036))
kit.export(kit.out_path("semi_auto_rifle.glb"))
