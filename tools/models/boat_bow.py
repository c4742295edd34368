"""The bow of the player's boat, seen from the helm: the foredeck narrowing to the stem, low gunwales,
a bow rail and a cleat. The origin is the player's eye, 1.4 m above the deck, looking along +Z
(forward); the stem is 4.5 m ahead."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

H, N, S, T = "player_hull", "player_hull_stripe", "player_steel", "player_trim"
box, cyl = kit.box, kit.cylinder

kit.reset()
DECK = -1.4
kit.join([
    box((0, -1.0, DECK - 0.05), (2.6, 3.2, 0.1), T),                                 # after deck
    box((0, -3.2, DECK - 0.05), (1.9, 1.9, 0.1), T, rotation=(0, 0, 45)),           # foredeck point
    box((0, -1.0, DECK - 0.55), (2.6, 3.2, 1.0), H, taper=(1.0, 1.0)),               # hull
    box((0, -3.2, DECK - 0.55), (1.85, 1.85, 1.0), H, rotation=(0, 0, 45)),
    box((1.3, -0.8, DECK + 0.12), (0.08, 3.2, 0.25), N),                              # gunwales
    box((-1.3, -0.8, DECK + 0.12), (0.08, 3.2, 0.25), N),
    box((0.65, -3.3, DECK + 0.12), (0.08, 1.95, 0.25), N, rotation=(0, 0, -42)),
    box((-0.65, -3.3, DECK + 0.12), (0.08, 1.95, 0.25), N, rotation=(0, 0, 42)),
    box((0.55, -3.2, DECK + 0.5), (0.03, 1.6, 0.03), S, rotation=(0, 0, -42)),       # bow rail
    box((-0.55, -3.2, DECK + 0.5), (0.03, 1.6, 0.03), S, rotation=(0, 0, 42)),
    cyl((0, -4.25, DECK + 0.28), 0.02, 0.5, S, sides=6),
    cyl((1.0, -2.4, DECK + 0.28), 0.02, 0.5, S, sides=6),
    cyl((-1.0, -2.4, DECK + 0.28), 0.02, 0.5, S, sides=6),
    box((0, -3.4, DECK + 0.05), (0.08, 0.25, 0.06), S),                               # cleat
    box((0, -1.6, DECK + 0.01), (0.5, 0.5, 0.02), N),                                 # hatch
    box((0, 0.4, DECK + 0.5), (2.4, 0.08, 1.0), N),                                   # cockpit coaming
], "boat_bow")
kit.export(kit.out_path("boat_bow.glb"))
