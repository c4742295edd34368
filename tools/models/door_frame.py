"""The side door of the player's helicopter, seen from inside: door posts, the roof edge with a grab
rail, the cabin floor and sill, and a skid below. The origin is the player's eye in the doorway,
looking out along +Z (forward); the opening fills about 90 by 60 degrees of the view, so the frame
lines its edges."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

F, T, S = "player_frame", "player_trim", "player_steel"
box, cyl = kit.box, kit.cylinder

kit.reset()
# In the model's axes the view is along -Y; the opening's edges at 1.1 m ahead.
Y = -1.0
kit.join([
    box((1.12, Y + 0.1, 0.0), (0.25, 0.2, 2.0), F),                # left post
    box((-1.12, Y + 0.1, 0.0), (0.25, 0.2, 2.0), F),               # right post
    box((0, Y + 0.1, 0.72), (2.5, 0.22, 0.34), F),                 # roof edge
    box((0, Y + 0.1, -0.62), (2.5, 0.3, 0.14), T),                 # sill
    box((0, -0.1, -0.7), (2.5, 2.0, 0.06), T),                     # floor
    box((0, -0.1, 0.9), (2.5, 2.0, 0.06), F),                      # cabin roof
    box((1.45, -0.1, 0.1), (0.5, 2.0, 1.6), F),                    # cabin walls beside the door
    box((-1.45, -0.1, 0.1), (0.5, 2.0, 1.6), F),
    cyl((0, Y + 0.3, 0.5), 0.022, 1.9, S, sides=6, rotation=(0, 90, 0)),       # grab rail
    box((0.7, Y + 0.28, 0.56), (0.03, 0.03, 0.1), S),
    box((-0.7, Y + 0.28, 0.56), (0.03, 0.03, 0.1), S),
    box((0.98, Y - 0.02, 0.0), (0.05, 0.05, 1.2), "player_hull_stripe"),       # door runner
    box((0, Y - 0.6, -1.45), (3.2, 0.1, 0.08), S),                  # skid, out below the door
    box((0.9, Y - 0.3, -1.1), (0.08, 0.55, 0.08), S, rotation=(40, 0, 0)),
    box((-0.9, Y - 0.3, -1.1), (0.08, 0.55, 0.08), S, rotation=(40, 0, 0)),
    box((0, Y + 0.05, -0.85), (2.5, 0.25, 0.35), "player_hull"),    # fuselage skin under the sill
], "door_frame")
kit.export(kit.out_path("door_frame.glb"))
