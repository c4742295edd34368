"""Renders pictures of an exported .glb to look at while modelling: the model imported back (which also
proves the file loads), at a few moments of each clip.

    blender -b --factory-startup -P tools/models/preview.py -- MODEL.glb OUT_PREFIX [clip ...] [--side]

Writes OUT_PREFIX_<clip>_<n>.png (or OUT_PREFIX_still.png for a model without clips)."""
import math
import sys

import bpy
import numpy
from mathutils import Vector

# Blender 3.4's importer still spells numpy's bool the old way, which newer numpy removed.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

args = sys.argv[sys.argv.index("--") + 1:]
side = "--side" in args
# --fp: from where the player's eye is when the model is a weapon in his hands (or, with --eye, the
# carrier part around him), with the game camera's 60 degree field of view
first_person = "--fp" in args
eye = "--eye" in args
args = [a for a in args if a not in ("--side", "--fp", "--eye")]
path, prefix, wanted = args[0], args[1], args[2:]

bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=path)
scene = bpy.context.scene
scene.render.engine = "BLENDER_WORKBENCH"
scene.display.shading.light = "STUDIO"
scene.display.shading.color_type = "MATERIAL"
scene.display.shading.show_object_outline = True
scene.render.resolution_x, scene.render.resolution_y = 480, 480
scene.render.film_transparent = False
scene.world = bpy.data.worlds.new("w")

meshes = [o for o in scene.objects if o.type == "MESH"]
lo = Vector((min(min((o.matrix_world @ Vector(c))[i] for c in o.bound_box) for o in meshes) for i in range(3)))
hi = Vector((max(max((o.matrix_world @ Vector(c))[i] for c in o.bound_box) for o in meshes) for i in range(3)))
centre, radius = (lo + hi) / 2, max((hi - lo).length / 2, 0.3)

cam = bpy.data.objects.new("cam", bpy.data.cameras.new("cam"))
scene.collection.objects.link(cam)
scene.camera = cam
cam.data.lens = 50
direction = Vector((-1, 0, 0.15)) if side else Vector((-0.55, -1, 0.35))
cam.location = centre + direction.normalized() * radius * 2.8
cam.rotation_euler = (centre - cam.location).to_track_quat("-Z", "Y").to_euler()
if first_person or eye:
    scene.render.resolution_x, scene.render.resolution_y = 640, 360
    cam.data.sensor_fit = "VERTICAL"
    cam.data.sensor_height = 24
    cam.data.lens = 12 / math.tan(math.radians(30))
    cam.location = Vector((0, 0, 0)) if eye else Vector((0.28, 0.6, 0.3))
    cam.rotation_euler = (math.radians(90), 0, math.radians(180))
    cam.data.clip_start = 0.01
elif wanted and "still" not in wanted:
    # keep the camera still over a clip so motion shows
    cam.location.z = max(cam.location.z, 0.9)

rigs = [o for o in scene.objects if o.type == "ARMATURE" or (o.animation_data is not None)]
actions = {a.name: a for a in bpy.data.actions}


def render(name):
    scene.render.filepath = f"{prefix}_{name}.png"
    bpy.ops.render.render(write_still=True)


if not wanted:
    render("still")
for clip in wanted:
    matches = [a for n, a in actions.items() if n == clip or n.startswith(clip + "_")]
    if not matches:
        print("no clip", clip)
        continue
    act = matches[0]
    for r in rigs:
        r.animation_data_create()
        r.animation_data.action = act
    start, end = act.frame_range
    for i in range(4):
        scene.frame_set(int(round(start + (end - start) * i / 3)))
        render(f"{clip}_{i}")
