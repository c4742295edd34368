"""The burnt-out humvee left where one was destroyed."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import humvee  # noqa: E402
import kit  # noqa: E402

kit.reset()
humvee.build(wreck=True)
kit.export(kit.out_path("humvee_wreck.glb"))
