"""The burnt-out gunboat, half sunk, left where one was destroyed."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import boat  # noqa: E402
import kit  # noqa: E402

kit.reset()
boat.build(wreck=True)
kit.export(kit.out_path("boat_wreck.glb"))
