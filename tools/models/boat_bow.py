"""The bow of the player's boat, seen from the helm: the foredeck narrowing to the stem, low gunwales,
a bow rail and a cleat. The origin is the player's eye, 1.4 m above the deck, looking along +Z
(forward); the stem is 4.5 m ahead. The deck is light, so in the sun it reads as a lit deck."""
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

H, N, S, D = "player_hull", "player_hull_stripe", "player_steel", "player_deck"
box, cyl = kit.box, kit.cylinder

kit.reset()
DECK = -1.4
# The deck's outline seen from above: square abaft, a point forward, the gunwales on its edge.
BEAM, CORNER, STEM, AFT = 1.3, -2.6, -4.5, 0.6
OUTLINE = [(BEAM, AFT), (BEAM, CORNER), (0, STEM), (-BEAM, CORNER), (-BEAM, AFT)]
BOW_SIDE = math.hypot(BEAM, CORNER - STEM)
BOW_TURN = math.degrees(math.atan2(BEAM, CORNER - STEM))


def slab(outline, bottom, top, mat, bottom_scale=1.0):
    """A prism on `outline` from height `bottom` to `top`; its bottom drawn in by `bottom_scale`."""
    if sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(outline, outline[1:] + outline[:1])) < 0:
        outline = outline[::-1]  # anticlockwise seen from above, so every face turns outwards
    n = len(outline)
    verts = [(x * bottom_scale, y, bottom) for x, y in outline] + [(x, y, top) for x, y in outline]
    faces = [tuple(reversed(range(n))), tuple(range(n, 2 * n))]
    faces += [(i, (i + 1) % n, n + (i + 1) % n, n + i) for i in range(n)]
    mesh = bpy.data.meshes.new("slab")
    mesh.from_pydata(verts, [], faces)
    mesh.update()
    o = bpy.data.objects.new("slab", mesh)
    bpy.context.collection.objects.link(o)
    return kit._finish(o, mat, None)


def along_bow(side, inset, height, size, mat):
    """A rail or gunwale along one side of the bow's point, `inset` metres in from the deck's edge."""
    cx, cy = side * BEAM / 2, (CORNER + STEM) / 2
    return box((cx - side * inset, cy, height), (size[0], BOW_SIDE - 2 * inset, size[1]), mat,
               rotation=(0, 0, -side * BOW_TURN))


kit.join([
    slab(OUTLINE, DECK - 0.1, DECK, D),                                              # deck
    slab(OUTLINE, DECK - 1.05, DECK - 0.1, H, bottom_scale=0.8),                     # hull
    box((BEAM, (AFT + CORNER) / 2, DECK + 0.12), (0.08, AFT - CORNER, 0.25), N),     # gunwales
    box((-BEAM, (AFT + CORNER) / 2, DECK + 0.12), (0.08, AFT - CORNER, 0.25), N),
    along_bow(1, 0, DECK + 0.12, (0.08, 0.25), N),
    along_bow(-1, 0, DECK + 0.12, (0.08, 0.25), N),
    along_bow(1, 0.18, DECK + 0.5, (0.03, 0.03), S),                                 # bow rail
    along_bow(-1, 0.18, DECK + 0.5, (0.03, 0.03), S),
    cyl((0, STEM + 0.3, DECK + 0.28), 0.02, 0.5, S, sides=6),
    cyl((1.05, CORNER - 0.15, DECK + 0.28), 0.02, 0.5, S, sides=6),
    cyl((-1.05, CORNER - 0.15, DECK + 0.28), 0.02, 0.5, S, sides=6),
    box((0, -3.4, DECK + 0.05), (0.08, 0.25, 0.06), S),                               # cleat
    box((0, -1.6, DECK + 0.01), (0.5, 0.5, 0.02), H),                                 # hatch
    box((0, 0.4, DECK + 0.5), (2.4, 0.08, 1.0), N),                                   # cockpit coaming
], "boat_bow")
kit.export(kit.out_path("boat_bow.glb"))
