"""The burnt-out tank, left where one was destroyed."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tank  # noqa: E402
import kit  # noqa: E402

kit.reset()
tank.build(wreck=True)
kit.export(kit.out_path("tank_wreck.glb"))
