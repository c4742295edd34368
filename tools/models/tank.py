"""The enemy tank: a low hull on two tracks, a turret that turns and a gun that lifts. The origin is on
the ground under the middle of the hull."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

P, D, M, T = "enemy_paint", "enemy_paint_dark", "gun_metal", "tyre"
box, cyl = kit.box, kit.cylinder


def build(wreck=False):
    root = kit.empty("tank", (0, 0, 0))
    parts = [
        box((0, 0, 1.05), (2.6, 6.2, 0.7), P, taper=(0.95, 0.9)),              # hull
        box((0, -3.2, 0.85), (2.6, 0.6, 0.5), P, rotation=(35, 0, 0)),         # glacis
        box((1.6, 0, 0.5), (0.7, 6.6, 1.0), T),                                 # tracks
        box((-1.6, 0, 0.5), (0.7, 6.6, 1.0), T),
        box((1.6, 0, 1.05), (0.8, 6.6, 0.1), D),                                # track guards
        box((-1.6, 0, 1.05), (0.8, 6.6, 0.1), D),
    ]
    for y in (-2.4, -1.2, 0, 1.2, 2.4):
        for x in (1.98, -1.98):
            parts.append(cyl((x, y, 0.5), 0.38, 0.06, D, sides=8, rotation=(0, 90, 0)))  # road wheels
    body = kit.join(parts, "body")

    ring = (0, 0.4, 1.4)
    turret = kit.group("turret", [
        box((0, 0.5, 1.75), (2.3, 3.0, 0.75), P, taper=(0.8, 0.8)),
        box((0, 2.15, 1.7), (1.8, 0.6, 0.55), D),                               # bustle
        cyl((0.6, 0.9, 2.2), 0.3, 0.2, D, sides=8),                             # hatch
    ], ring)
    trunnion = (0, -0.9, 1.8)
    gun = kit.group("gun", [
        box((0, -1.1, 1.8), (0.6, 0.5, 0.45), D),                               # mantlet
        cyl((0, -3.1, 1.8), 0.1, 3.8, M, sides=8, rotation=(90, 0, 0)),         # barrel
        cyl((0, -4.7, 1.8), 0.15, 0.5, M, sides=8, rotation=(90, 0, 0)),
    ], trunnion)
    muzzle = kit.empty("muzzle", (0, -5.0, 1.8))
    kit.parent_keep(body, root)
    kit.parent_keep(turret, root)
    kit.parent_keep(gun, turret)
    kit.parent_keep(muzzle, gun)

    if wreck:
        root.name = "tank_wreck"
        kit.burn([body, turret, gun])
        kit.crumple(body, 0.06, 6)
        kit.tilt(turret, (8, -6, 30), (0.3, 0.6, 1.25))
        kit.tilt(gun, (-8, 0, 0))
        kit.remove(muzzle)
    return root


if __name__ == "__main__":
    kit.reset()
    build()
    kit.export(kit.out_path("tank.glb"))
