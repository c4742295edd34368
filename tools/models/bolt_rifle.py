"""The player's bolt-action rifle: walnut stock, blued barrel and a telescopic sight. The origin is the
weapon's hold point; the bore runs 0.03 m above it and the muzzle is 0.55 m ahead."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

S, W, P = "player_steel", "player_wood", "player_polymer"
box, cyl, sph = kit.box, kit.cylinder, kit.sphere
BORE = 0.03

kit.reset()
kit.join([
    cyl((0, -0.3, BORE), 0.011, 0.5, S, sides=8, rotation=(90, 0, 0)),            # barrel
    cyl((0, -0.54, BORE), 0.014, 0.03, S, sides=8, rotation=(90, 0, 0)),          # crown
    box((0, 0.03, BORE), (0.034, 0.18, 0.036), S),                                  # receiver
    box((0, -0.2, BORE - 0.03), (0.046, 0.4, 0.045), W, taper=(1.1, 1.0)),         # fore-end
    box((0, 0.08, BORE - 0.035), (0.044, 0.16, 0.05), W),                           # action bedding
    box((0, 0.2, BORE - 0.05), (0.04, 0.1, 0.06), W, rotation=(-12, 0, 0)),        # wrist
    box((0, 0.36, BORE - 0.07), (0.044, 0.26, 0.1), W, taper=(1.0, 1.0)),          # butt
    box((0, 0.495, BORE - 0.07), (0.046, 0.012, 0.11), P),                          # butt pad
    box((0, 0.33, BORE - 0.005), (0.03, 0.14, 0.02), W),                            # cheek rest
    box((0, 0.1, BORE - 0.075), (0.006, 0.07, 0.006), S),                           # trigger guard
    box((0, 0.065, BORE - 0.06), (0.006, 0.006, 0.03), S),
    cyl((0, 0.0, BORE + 0.055), 0.016, 0.24, S, sides=10, rotation=(90, 0, 0)),   # scope tube
    cyl((0, -0.14, BORE + 0.055), 0.022, 0.07, S, sides=10, rotation=(90, 0, 0), radius_top=0.016),
    cyl((0, 0.14, BORE + 0.055), 0.02, 0.05, S, sides=10, rotation=(90, 0, 0)),   # eyepiece
    cyl((0, 0.01, BORE + 0.075), 0.008, 0.02, S, sides=6),                          # turret
    box((0, -0.05, BORE + 0.03), (0.02, 0.015, 0.02), S),                           # rings
    box((0, 0.09, BORE + 0.03), (0.02, 0.015, 0.02), S),
], "receiver")

# The bolt turns up about the bore and slides back along it; its handle sticks out on the right.
kit.group("bolt", [
    cyl((0, 0.1, BORE + 0.005), 0.009, 0.12, S, sides=8, rotation=(90, 0, 0)),
    box((-0.03, 0.14, BORE + 0.002), (0.05, 0.008, 0.008), S),
    sph((-0.055, 0.14, BORE), 0.011, S, segments=8, rings=4),
], (0, 0.1, BORE + 0.005))
kit.group("magazine", [box((0, 0.04, BORE - 0.062), (0.03, 0.07, 0.012), S)], (0, 0.04, BORE - 0.062))
kit.group("trigger", [box((0, 0.085, BORE - 0.06), (0.006, 0.008, 0.028), S, rotation=(15, 0, 0))],
          (0, 0.085, BORE - 0.046))
kit.export(kit.out_path("bolt_rifle.glb"))
