"""The burnt-out armed pickup left where one was destroyed."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import car  # noqa: E402
import kit  # noqa: E402

kit.reset()
car.build(wreck=True)
kit.export(kit.out_path("car_wreck.glb"))
