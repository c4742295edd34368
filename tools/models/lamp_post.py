"""A quay lamp 7 m high: a steel pole on a concrete foot with an arm holding a warm lamp out
forward. The origin is on the ground at the pole's foot."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402

kit.reset()
parts = [
    kit.box((0, 0, 0.25), (0.6, 0.6, 0.5), "concrete"),
    kit.cylinder((0, 0, 3.6), 0.1, 6.4, "sheet_metal_dark", sides=6, radius_top=0.07),
    kit.box((0, -0.7, 6.8), (0.12, 1.6, 0.12), "sheet_metal_dark"),
    kit.box((0, -1.4, 6.62), (0.5, 0.7, 0.22), "sheet_metal_dark"),
    kit.box((0, -1.4, 6.48), (0.42, 0.6, 0.08), "lamp_warm"),
]
kit.join(parts, "lamp_post")
kit.export(kit.out_path("lamp_post.glb"))
