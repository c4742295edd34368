"""The enemy attack helicopter: a narrow fuselage with a stepped two-seat canopy, stub wings with rocket
pods, a chin gun, a four-blade main rotor and a tail rotor. The origin is the centre of the fuselage."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

P, D, G, M, T = "enemy_paint", "enemy_paint_dark", "glass", "gun_metal", "tyre"
box, cyl, sph = kit.box, kit.cylinder, kit.sphere


def build(wreck=False):
    root = kit.empty("helicopter", (0, 0, 0))

    body = kit.join([
        box((0, -0.6, 0), (1.3, 6.4, 1.5), P, taper=(0.85, 0.95)),                      # fuselage
        box((0, -4.2, -0.25), (0.9, 1.4, 0.9), P, taper=(0.7, 0.6)),                    # nose
        box((0, -2.9, 0.75), (0.95, 1.3, 0.7), G, taper=(0.6, 0.7)),                    # front canopy
        box((0, -1.6, 0.95), (1.0, 1.4, 0.8), G, taper=(0.6, 0.75)),                    # rear canopy
        box((0, 0.6, 1.0), (1.5, 2.6, 0.7), D, taper=(0.8, 0.9)),                       # engines
        cyl((0.75, 0.1, 0.95), 0.3, 1.4, D, sides=8, rotation=(90, 0, 0)),              # intakes
        cyl((-0.75, 0.1, 0.95), 0.3, 1.4, D, sides=8, rotation=(90, 0, 0)),
        cyl((0, 0.6, 1.55), 0.25, 0.6, M, sides=8),                                     # mast
        box((0, -0.4, -0.2), (4.0, 1.0, 0.14), P, rotation=(0, 0, 0)),                  # stub wings
        cyl((1.6, -0.6, -0.55), 0.22, 1.6, D, sides=8, rotation=(90, 0, 0)),           # rocket pods
        cyl((-1.6, -0.6, -0.55), 0.22, 1.6, D, sides=8, rotation=(90, 0, 0)),
        box((1.6, -0.4, -0.33), (0.08, 0.6, 0.25), D),
        box((-1.6, -0.4, -0.33), (0.08, 0.6, 0.25), D),
        box((0.7, -0.6, -1.35), (0.12, 4.0, 0.1), M),                                   # skids
        box((-0.7, -0.6, -1.35), (0.12, 4.0, 0.1), M),
        box((0.55, -1.6, -1.0), (0.3, 0.1, 0.7), M, rotation=(0, -20, 0)),
        box((-0.55, -1.6, -1.0), (0.3, 0.1, 0.7), M, rotation=(0, 20, 0)),
        box((0.55, 0.6, -1.0), (0.3, 0.1, 0.7), M, rotation=(0, -20, 0)),
        box((-0.55, 0.6, -1.0), (0.3, 0.1, 0.7), M, rotation=(0, 20, 0)),
    ], "body")

    tail = kit.join([
        box((0, 5.0, 0.35), (0.5, 5.2, 0.55), P, taper=(0.6, 1.0)),                    # boom
        box((0, 7.4, 1.3), (0.14, 1.2, 2.2), P, rotation=(-18, 0, 0), taper=(1, 0.6)), # fin
        box((0, 6.6, 0.35), (2.2, 0.7, 0.1), P),                                        # stabiliser
    ], "tail")

    hub = (0, 0.6, 1.9)
    main_rotor = kit.group("main_rotor", [
        cyl(hub, 0.35, 0.3, M, sides=8),
        box((hub[0] + 3.2, hub[1], hub[2]), (6.0, 0.45, 0.06), D),
        box((hub[0] - 3.2, hub[1], hub[2]), (6.0, 0.45, 0.06), D),
        box((hub[0], hub[1] + 3.2, hub[2]), (0.45, 6.0, 0.06), D),
        box((hub[0], hub[1] - 3.2, hub[2]), (0.45, 6.0, 0.06), D),
    ], hub)

    axle = (-0.2, 7.7, 1.5)
    tail_rotor = kit.group("tail_rotor", [
        cyl(axle, 0.12, 0.2, M, sides=6, rotation=(0, 90, 0)),
        box((axle[0] - 0.1, axle[1], axle[2]), (0.05, 0.2, 2.0), D),
        box((axle[0] - 0.1, axle[1], axle[2]), (0.05, 2.0, 0.2), D),
    ], axle)

    mount = (0, -4.3, -0.85)
    gun = kit.group("gun_mount", [
        sph(mount, 0.32, D, segments=8, rings=5),
        box((0, mount[1] - 0.55, mount[2] - 0.05), (0.14, 1.0, 0.14), M),
        cyl((0, mount[1] - 1.3, mount[2] - 0.05), 0.05, 0.6, M, sides=6, rotation=(90, 0, 0)),
    ], mount)
    muzzle = kit.empty("muzzle", (0, mount[1] - 1.65, mount[2] - 0.05))
    rockets = [kit.empty("rocket_muzzle.L", (1.6, -1.45, -0.55)),
               kit.empty("rocket_muzzle.R", (-1.6, -1.45, -0.55))]

    for o in (body, tail, main_rotor, gun, *rockets):
        kit.parent_keep(o, root)
    kit.parent_keep(tail_rotor, tail)
    kit.parent_keep(muzzle, gun)

    if wreck:
        root.name = "helicopter_wreck"
        kit.burn([body, tail, main_rotor, tail_rotor, gun])
        kit.crumple(body, 0.12, 1)
        kit.crumple(tail, 0.1, 2)
        # Down on its belly: skids splayed, tail broken off, blades bent and one rotor arm gone.
        kit.tilt(root, (4, -8, 0), (0, 0, 0.4))
        kit.tilt(tail, (-14, 6, 25), (0.3, 0.4, -0.9))
        kit.tilt(main_rotor, (18, 10, 35))
        kit.tilt(gun, (30, 0, 20))
        for o in (muzzle, *rockets):
            kit.remove(o)
    return root


if __name__ == "__main__":
    kit.reset()
    build()
    kit.export(kit.out_path("helicopter.glb"))
