"""The enemy humvee: a wide, low four-seat truck with a gun turret on the roof. The origin is on the
ground under the middle of the truck."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

P, D, G, M = "enemy_paint", "enemy_paint_dark", "glass", "gun_metal"
box, cyl = kit.box, kit.cylinder
WHEELS = {"wheel.FL": (0.95, -1.5), "wheel.FR": (-0.95, -1.5), "wheel.RL": (0.95, 1.5), "wheel.RR": (-0.95, 1.5)}


def build(wreck=False):
    root = kit.empty("humvee", (0, 0, 0))
    body = kit.join([
        box((0, 0, 0.78), (2.15, 4.7, 0.5), P),                                  # chassis
        box((0, -1.55, 1.18), (2.0, 1.6, 0.32), P, taper=(0.95, 0.9)),          # bonnet
        box((0, 0.35, 1.45), (2.05, 2.3, 0.85), P, taper=(0.9, 0.92)),          # cabin
        box((0, -0.78, 1.48), (1.75, 0.06, 0.5), G, rotation=(-12, 0, 0)),      # windscreen
        box((1.0, 0.35, 1.5), (0.06, 1.7, 0.38), G),
        box((-1.0, 0.35, 1.5), (0.06, 1.7, 0.38), G),
        box((0, 1.85, 1.12), (2.05, 1.0, 0.38), P),                              # rear deck
        box((0, -2.37, 0.92), (1.7, 0.08, 0.36), D),                             # grille
        box((0, -2.45, 0.6), (2.2, 0.18, 0.2), D),                               # bumpers
        box((0, 2.42, 0.66), (2.2, 0.14, 0.2), D),
        box((0.95, -1.5, 1.0), (0.4, 1.1, 0.1), D),                              # wheel arches
        box((-0.95, -1.5, 1.0), (0.4, 1.1, 0.1), D),
        box((0.95, 1.5, 1.0), (0.4, 1.1, 0.1), D),
        box((-0.95, 1.5, 1.0), (0.4, 1.1, 0.1), D),
        box((0, 2.45, 1.2), (0.9, 0.1, 0.5), D),                                 # spare wheel
        cyl((0, 0.4, 1.92), 0.5, 0.1, D, sides=10),                              # turret ring
    ], "body")
    wheels = [kit.wheel(name, (x, y, 0.45), 0.45, 0.36) for name, (x, y) in WHEELS.items()]

    mount = (0, 0.4, 1.98)
    gun = kit.group("gun_mount", [
        box((0, 0.1, 2.3), (0.9, 0.08, 0.5), D),                                 # shield
        box((0.43, 0.3, 2.3), (0.06, 0.4, 0.5), D),
        box((-0.43, 0.3, 2.3), (0.06, 0.4, 0.5), D),
        box((0, 0.45, 2.28), (0.16, 0.7, 0.2), M),                               # gun
        cyl((0, -0.35, 2.3), 0.04, 1.0, M, sides=6, rotation=(90, 0, 0)),        # barrel
        cyl((0, 0.55, 2.1), 0.05, 0.3, M, sides=6),                              # post
    ], mount)
    muzzle = kit.empty("muzzle", (0, -0.86, 2.3))
    for o in (body, gun, *wheels):
        kit.parent_keep(o, root)
    kit.parent_keep(muzzle, gun)

    if wreck:
        root.name = "humvee_wreck"
        kit.burn([body, gun, *wheels])
        kit.crumple(body, 0.1, 3)
        kit.tilt(gun, (25, 0, 70), (0.2, 0.5, 1.85))
        kit.tilt(wheels[1], (0, 80, 0), (-1.4, -1.8, 0.2))                       # a front wheel torn off
        kit.tilt(root, (0, 4, 0), (0, 0, -0.15))                                 # sagging on burst tyres
        kit.remove(muzzle)
    return root


if __name__ == "__main__":
    kit.reset()
    build()
    kit.export(kit.out_path("humvee.glb"))
