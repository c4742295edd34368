"""A small cargo ship 44 m long with a 9 m beam, moored: a black and red hull standing 4 m out of
the water, a raised bow, containers on its deck, a white bridge house aft with lit windows, a
funnel and a mast with a lamp on top. The origin is at the waterline in the middle of the hull;
the bow points forward."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

box = kit.box
kit.reset()
L, B = 44.0, 9.0
parts = [
    box((0, 0, -1.0), (B - 1.0, L - 4.0, 2.0), "hull_red", taper=(1, 1)),          # below the line
    box((0, 0, 2.0), (B, L - 4.0, 4.0), "hull_dark", taper=(1, 1)),
    box((0, -(L / 2 - 1.0), 2.4), (B - 0.5, 4.0, 4.8), "hull_dark", taper=(0.9, 0.3)),   # bow
    box((0, L / 2 - 1.5, 2.0), (B - 0.3, 3.0, 4.0), "hull_dark", taper=(0.9, 0.8)),       # stern
    box((0, 0, 4.05), (B - 0.6, L - 5.0, 0.1), "wood_dark"),                           # deck
    box((0, -(L / 2 - 2.0), 4.9), (B - 1.2, 3.0, 0.3), "hull_dark"),                   # forecastle
]
for s in (-1, 1):
    parts.append(box((s * (B / 2 - 0.05), 0, 4.3), (0.1, L - 6, 0.5), "deck_white"))    # rails
# Containers on the deck, two rows across, some stacked two high.
colours = ("container_blue", "container_red", "container_green", "container_blue", "container_red")
for i, y in enumerate((-13.0, -6.5, 0.0, 6.5)):
    for j, x in enumerate((-2.0, 2.0)):
        high = 2 if (i + j) % 3 == 0 else 1
        for k in range(high):
            c = colours[(i * 2 + j + k) % len(colours)]
            parts.append(box((x, y, 5.4 + k * 2.6), (2.4, 6.0, 2.55), c))
            parts.append(box((x, y - 3.02, 5.4 + k * 2.6), (2.2, 0.05, 2.3), "sheet_metal_dark"))
# The bridge house aft, the funnel, the mast.
parts += [
    box((0, 16.0, 6.5), (B - 1.4, 6.0, 5.0), "deck_white"),
    box((0, 15.2, 9.8), (B - 0.4, 4.0, 1.8), "deck_white"),
    box((0, 19.0, 9.0), (1.6, 1.8, 5.0), "hull_red"),
    box((0, 19.0, 11.6), (1.7, 1.9, 0.3), "hull_dark"),
    box((0, -18.0, 9.0), (0.25, 0.25, 8.0), "sheet_metal_dark"),
    box((0, -18.0, 13.1), (0.4, 0.4, 0.4), "lamp_warm"),
    box((0, 15.2, 11.0), (0.2, 0.2, 2.6), "sheet_metal_dark"),
    box((0, 15.2, 12.4), (0.35, 0.35, 0.35), "lamp_red"),
]
for x in (-2.7, -0.9, 0.9, 2.7):
    parts.append(box((x, 13.16, 9.9), (1.2, 0.08, 0.8), "lamp_warm"))                 # the bridge's windows
for x in (-2.5, 0, 2.5):
    parts.append(box((x, 12.96, 6.8), (1.0, 0.08, 0.7), "lamp_warm"))
kit.join(parts, "cargo_ship")
kit.export(kit.out_path("cargo_ship.glb"))
