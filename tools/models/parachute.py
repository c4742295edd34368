"""The paratrooper's parachute: canopy, rigging lines and risers as one node whose origin is the
harness at a soldier's shoulders. A paratrooper is the infantry soldier (soldier.glb, playing
paratrooper_fall) with this on a child object that the template hides or drops once he lands."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

HARNESS = (0, 0.02, 1.5)
CANOPY_Z = 6.6
RADIUS = 3.3


def parachute():
    parts = [
        kit.sphere((0, 0, CANOPY_Z), RADIUS, "canopy", segments=12, rings=6, hemisphere=True, scale=(1, 1, 0.5)),
        kit.sphere((0, 0, CANOPY_Z + 0.05), RADIUS * 0.45, "enemy_paint", segments=12, rings=4, hemisphere=True,
                   scale=(1, 1, 1.12)),
        kit.cylinder((0, 0, CANOPY_Z - 0.05), RADIUS, 0.12, "enemy_paint", sides=12),     # hem
    ]
    # Rigging lines from the canopy's edge down to the two risers at the shoulders.
    for i in range(8):
        a = 2 * math.pi * (i + 0.5) / 8
        top = kit.Vector((RADIUS * 0.97 * math.cos(a), RADIUS * 0.97 * math.sin(a), CANOPY_Z - 0.05))
        bottom = kit.Vector((0.18 if math.cos(a) > 0 else -0.18, 0.02, 1.75))
        mid, d = (top + bottom) / 2, top - bottom
        line = kit.cylinder((0, 0, 0), 0.015, d.length, "gun_metal", sides=4)
        line.rotation_mode = "QUATERNION"
        line.rotation_quaternion = d.to_track_quat("Z", "Y")
        line.location = mid
        parts.append(line)
    parts += [kit.box((s * 0.18, 0.02, 1.62), (0.04, 0.04, 0.3), "enemy_vest") for s in (1, -1)]
    chute = kit.group("parachute", parts, HARNESS)
    chute.location = (0, 0, 0)      # the file's origin is the harness
    return chute


if __name__ == "__main__":
    kit.reset()
    parachute()
    kit.export(kit.out_path("parachute.glb"))
