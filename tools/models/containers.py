"""Shipping containers stacked on the quay, 6 m by 5 m and 5.2 m high: two side by side and one
across their tops, each with its doors, ribs and corner posts. The origin is on the ground at the
middle of the stack."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

box = kit.box
kit.reset()


def container(centre, colour, across=False):
    x, y, z = centre
    sx, sy = (6.0, 2.4) if across else (2.4, 6.0)
    out = [box(centre, (sx, sy, 2.55), colour)]
    for r in range(-2, 3):
        if across:
            out.append(box((x + r * 1.2, y, z), (0.1, sy + 0.06, 2.4), "sheet_metal_dark"))
        else:
            out.append(box((x, y + r * 1.2, z), (sx + 0.06, 0.1, 2.4), "sheet_metal_dark"))
    end = (x + sx / 2 + 0.03, y, z) if across else (x, y - sy / 2 - 0.03, z)
    door = (0.06, sy - 0.2, 2.35) if across else (sx - 0.2, 0.06, 2.35)
    out.append(box(end, door, "crane_dark"))
    return out


parts = container((-1.25, 0, 1.28), "container_blue") + container((1.25, 0, 1.28), "container_red")
parts += container((0, 0.6, 3.84), "container_green", across=True)
kit.join(parts, "containers")
kit.export(kit.out_path("containers.glb"))
