"""The burnt-out attack helicopter left where one was shot down."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helicopter  # noqa: E402
import kit  # noqa: E402

kit.reset()
helicopter.build(wreck=True)
kit.export(kit.out_path("helicopter_wreck.glb"))
