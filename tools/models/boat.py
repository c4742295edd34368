"""The enemy gunboat: an open patrol boat with a gun turret on the foredeck, a small wheelhouse and an
open after deck where the soldiers it carries stand. The origin is on the waterline amidships."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

P, D, G, M = "enemy_paint", "enemy_paint_dark", "glass", "gun_metal"
box, cyl = kit.box, kit.cylinder
SEATS = {"seat_1": (-0.6, 1.6), "seat_2": (0.6, 1.6), "seat_3": (0, 2.6)}
DECK = 0.55


def build(wreck=False):
    root = kit.empty("boat", (0, 0, 0))
    body = kit.join([
        box((0, 0.4, -0.05), (2.5, 6.0, 1.0), D, taper=(1.15, 1.0)),            # hull, flaring to the deck
        box((0, -2.6, -0.05), (1.75, 1.75, 1.0), D, rotation=(0, 0, 45), taper=(1.15, 1.15)),  # bow
        box((0, 0.2, DECK - 0.02), (2.7, 6.2, 0.06), P),                        # deck
        box((0, -2.6, DECK - 0.02), (1.9, 1.9, 0.06), P, rotation=(0, 0, 45)),
        box((1.42, 0.6, 0.75), (0.08, 5.2, 0.4), P),                              # gunwales
        box((-1.42, 0.6, 0.75), (0.08, 5.2, 0.4), P),
        box((0, 3.35, 0.75), (2.9, 0.1, 0.4), P),
        box((0, 0.1, 1.2), (1.6, 1.5, 1.3), P, taper=(0.9, 0.85)),              # wheelhouse
        box((0, -0.64, 1.45), (1.35, 0.06, 0.5), G, rotation=(-15, 0, 0)),
        box((0.77, 0.1, 1.45), (0.06, 1.0, 0.4), G),
        box((-0.77, 0.1, 1.45), (0.06, 1.0, 0.4), G),
        cyl((0, 0.3, 2.2), 0.04, 0.8, M, sides=6),                               # mast
        box((0, 3.55, 0.4), (0.5, 0.5, 0.9), M),                                  # outboard engine
        cyl((0, -2.2, DECK + 0.1), 0.55, 0.2, D, sides=10),                       # turret ring
    ], "body")

    mount = (0, -2.2, DECK + 0.2)
    turret = kit.group("turret", [
        cyl((0, -2.2, DECK + 0.35), 0.45, 0.3, D, sides=10),
        box((0, -2.55, DECK + 0.75), (0.9, 0.08, 0.55), D),                      # shield
        box((0, -2.2, DECK + 0.75), (0.2, 0.8, 0.25), M),                         # gun
        cyl((0, -3.2, DECK + 0.78), 0.06, 1.3, M, sides=6, rotation=(90, 0, 0)),  # barrel
    ], mount)
    muzzle = kit.empty("muzzle", (0, -3.87, DECK + 0.78))
    seats = [kit.empty(name, (x, y, DECK)) for name, (x, y) in SEATS.items()]
    for o in (body, turret, *seats):
        kit.parent_keep(o, root)
    kit.parent_keep(muzzle, turret)

    if wreck:
        root.name = "boat_wreck"
        kit.burn([body, turret])
        kit.crumple(body, 0.1, 5)
        kit.tilt(turret, (20, 0, 50))
        # Half sunk, down by the stern and listing.
        kit.tilt(root, (-9, 14, 0), (0, 0, -0.55))
        for o in (muzzle, *seats):
            kit.remove(o)
    return root


if __name__ == "__main__":
    kit.reset()
    build()
    kit.export(kit.out_path("boat.glb"))
