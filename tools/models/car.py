"""The armed pickup: a faded civilian truck with a machine gun on a post in its open bed. The origin is
on the ground under the middle of the truck."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

C, D, G, M = "enemy_car", "enemy_paint_dark", "glass", "gun_metal"
box, cyl = kit.box, kit.cylinder
WHEELS = {"wheel.FL": (0.82, -1.4), "wheel.FR": (-0.82, -1.4), "wheel.RL": (0.82, 1.35), "wheel.RR": (-0.82, 1.35)}


def build(wreck=False):
    root = kit.empty("car", (0, 0, 0))
    body = kit.join([
        box((0, 0, 0.62), (1.8, 4.6, 0.36), D),                                  # frame
        box((0, -1.6, 0.95), (1.8, 1.4, 0.45), C, taper=(1, 0.95)),             # bonnet
        box((0, -0.45, 1.28), (1.75, 1.2, 1.1), C, taper=(0.92, 0.7)),          # cab
        box((0, -1.0, 1.5), (1.5, 0.05, 0.45), G, rotation=(-30, 0, 0)),        # windscreen
        box((0.88, -0.4, 1.5), (0.05, 0.7, 0.35), G),
        box((-0.88, -0.4, 1.5), (0.05, 0.7, 0.35), G),
        box((0, 1.3, 0.82), (1.8, 2.0, 0.12), C),                                # bed floor
        box((0.86, 1.3, 1.05), (0.08, 2.0, 0.45), C),                            # bed sides
        box((-0.86, 1.3, 1.05), (0.08, 2.0, 0.45), C),
        box((0, 2.28, 1.05), (1.8, 0.08, 0.45), C),
        box((0, -2.32, 0.85), (1.6, 0.08, 0.3), D),                              # grille
        box((0, -2.4, 0.55), (1.9, 0.14, 0.16), M),                              # bumpers
        box((0, 2.35, 0.55), (1.9, 0.12, 0.16), M),
        cyl((0, 1.4, 1.25), 0.06, 0.9, M, sides=6),                              # gun post
    ], "body")
    wheels = [kit.wheel(name, (x, y, 0.38), 0.38, 0.28) for name, (x, y) in WHEELS.items()]

    mount = (0, 1.4, 1.72)
    gun = kit.group("gun_mount", [
        box((0, 1.5, 1.75), (0.16, 0.7, 0.2), M),
        cyl((0, 0.75, 1.77), 0.04, 0.9, M, sides=6, rotation=(90, 0, 0)),
        box((0, 1.9, 1.68), (0.05, 0.3, 0.05), M),                               # handles
    ], mount)
    muzzle = kit.empty("muzzle", (0, 0.3, 1.77))
    for o in (body, gun, *wheels):
        kit.parent_keep(o, root)
    kit.parent_keep(muzzle, gun)

    if wreck:
        root.name = "car_wreck"
        kit.burn([body, gun, *wheels])
        kit.crumple(body, 0.09, 4)
        kit.tilt(gun, (60, 0, 20))
        kit.tilt(root, (-3, -5, 0), (0, 0, -0.2))
        kit.remove(muzzle)
    return root


if __name__ == "__main__":
    kit.reset()
    build()
    kit.export(kit.out_path("car.glb"))
