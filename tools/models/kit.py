"""Shared building blocks for the model scripts: the palettes, low-poly parts, rigging, clips and the
.glb export. Every model script starts with `import kit` (the Makefile runs Blender with this folder on
the import path) and ends with `kit.export(path)`.

Conventions of every model: metres, Blender's Z up, the model faces -Y (the exporter turns that into
glTF's +Z forward, Y up). Flat shading and plain colours, no textures: the palette is the art style.
"""
import math
import sys

import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

FPS = 30

# One palette per faction. Names are the glTF material names, shared between models so the renderer
# can batch them.
PALETTE = {
    # enemies: olive uniforms, dark helmets, khaki vehicles; a red band so they read against sand
    "enemy_uniform": (0.24, 0.29, 0.14),
    "enemy_vest": (0.16, 0.15, 0.10),
    "enemy_helmet": (0.13, 0.17, 0.09),
    "enemy_band": (0.55, 0.08, 0.06),
    "enemy_paint": (0.31, 0.32, 0.19),
    "enemy_paint_dark": (0.20, 0.21, 0.14),
    "enemy_car": (0.62, 0.60, 0.55),
    "skin": (0.72, 0.52, 0.38),
    "boots": (0.08, 0.07, 0.06),
    "gun_metal": (0.07, 0.07, 0.08),
    "gun_wood": (0.36, 0.21, 0.10),
    "glass": (0.10, 0.16, 0.20),
    "tyre": (0.05, 0.05, 0.05),
    "canopy": (0.62, 0.58, 0.44),
    "wreck_burnt": (0.09, 0.08, 0.07),
    "wreck_rust": (0.17, 0.12, 0.09),
    # the player's gear: blued steel, dark polymer, walnut, navy-grey airframe
    "player_steel": (0.10, 0.11, 0.13),
    "player_polymer": (0.17, 0.18, 0.17),
    "player_wood": (0.42, 0.24, 0.11),
    "player_brass": (0.70, 0.55, 0.22),
    "player_tube": (0.22, 0.27, 0.18),
    "player_frame": (0.22, 0.25, 0.29),
    "player_trim": (0.12, 0.13, 0.15),
    "player_hull": (0.72, 0.72, 0.70),
    "player_hull_stripe": (0.12, 0.22, 0.36),
    "player_deck": (0.56, 0.54, 0.48),  # the boat's non-slip deck: light, so it reads lit in the sun
    # scenery: earthy tones
    "adobe": (0.70, 0.58, 0.42),
    "adobe_dark": (0.52, 0.41, 0.29),
    "roof_clay": (0.55, 0.27, 0.16),
    "wood": (0.40, 0.28, 0.16),
    "wood_dark": (0.25, 0.17, 0.10),
    "stone": (0.45, 0.43, 0.40),
    "stone_dark": (0.32, 0.31, 0.29),
    "sandbag": (0.62, 0.55, 0.40),
    "palm_leaf": (0.22, 0.38, 0.14),
    "palm_trunk": (0.38, 0.29, 0.19),
    "barrel_red": (0.50, 0.12, 0.08),
    "barrel_steel": (0.30, 0.32, 0.30),
    "crate_wood": (0.50, 0.37, 0.20),
    "cloth": (0.60, 0.52, 0.38),
    # the harbour: painted steel that reads at night, concrete, rusted hulls
    "crane_paint": (0.80, 0.56, 0.10),
    "crane_dark": (0.24, 0.22, 0.20),
    "concrete": (0.52, 0.52, 0.50),
    "sheet_metal": (0.42, 0.46, 0.48),
    "sheet_metal_dark": (0.26, 0.29, 0.31),
    "hull_red": (0.42, 0.10, 0.08),
    "hull_dark": (0.14, 0.16, 0.19),
    "deck_white": (0.78, 0.78, 0.74),
    "container_blue": (0.12, 0.26, 0.48),
    "container_red": (0.56, 0.16, 0.10),
    "container_green": (0.16, 0.38, 0.22),
    # lights: drawn at their own colour whatever the sun, so they glow at night
    "lamp_warm": (1.0, 0.80, 0.45),
    "lamp_red": (1.0, 0.12, 0.08),
    # the mountain pass: grey rock, dark conifers, snow on the heights, a striped checkpoint boom
    "granite": (0.46, 0.46, 0.47),
    "granite_dark": (0.30, 0.30, 0.32),
    "pine_needle": (0.10, 0.22, 0.13),
    "snow": (0.86, 0.88, 0.91),
    "boom_white": (0.85, 0.84, 0.80),
}

_materials = {}


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0


def out_path(default):
    return sys.argv[sys.argv.index("--") + 1] if "--" in sys.argv else default


OPEN_SURFACES = ("canopy",)
# Materials exported unlit (the glTF unlit extension, which the exporter writes for a material whose
# output is a Background shader): lamps and lit windows.
GLOWING = ("lamp_warm", "lamp_red")


def material(name):
    if name not in _materials:
        m = bpy.data.materials.new(name)
        m.use_nodes = True
        bsdf = m.node_tree.nodes["Principled BSDF"]
        bsdf.inputs["Base Color"].default_value = (*PALETTE[name], 1)
        bsdf.inputs["Roughness"].default_value = 0.85
        metallic = name in ("gun_metal", "player_steel", "player_brass", "barrel_steel")
        bsdf.inputs["Metallic"].default_value = 0.4 if metallic else 0.0
        # Solids show only their outside, so the renderer may skip the faces turned away; a surface
        # left open (the parachute's canopy, seen from beneath) shows both.
        m.use_backface_culling = name not in OPEN_SURFACES
        if name in GLOWING:
            nodes = m.node_tree.nodes
            glow = nodes.new("ShaderNodeBackground")
            glow.inputs["Color"].default_value = (*PALETTE[name], 1)
            m.node_tree.links.new(glow.outputs["Background"], nodes["Material Output"].inputs["Surface"])
            nodes.remove(bsdf)
        _materials[name] = m
    return _materials[name]


def _finish(o, mat, name):
    o.data.materials.append(material(mat))
    if name:
        o.name = name
        o.data.name = name
    return o


def _apply(o, rotation=None, scale=None):
    if scale is not None:
        o.scale = scale
    if rotation is not None:
        o.rotation_euler = [math.radians(a) for a in rotation]
    bpy.context.view_layer.objects.active = o
    bpy.ops.object.select_all(action="DESELECT")
    o.select_set(True)
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)


def box(centre, size, mat, rotation=None, name=None, taper=None):
    """A box of `size` at `centre`; `taper` (sx, sy) scales its top face, for limbs and hulls."""
    bpy.ops.mesh.primitive_cube_add(size=1, location=centre)
    o = bpy.context.active_object
    if taper:
        for v in o.data.vertices:
            if v.co.z > 0:
                v.co.x *= taper[0]
                v.co.y *= taper[1]
    _apply(o, rotation, size)
    return _finish(o, mat, name)


def cylinder(centre, radius, depth, mat, sides=8, rotation=None, name=None, radius_top=None):
    """A cylinder along Z (rotate it for other axes); a cone when radius_top differs."""
    if radius_top is None:
        bpy.ops.mesh.primitive_cylinder_add(vertices=sides, radius=radius, depth=depth, location=centre)
    else:
        bpy.ops.mesh.primitive_cone_add(vertices=sides, radius1=radius, radius2=radius_top, depth=depth,
                                        location=centre)
    o = bpy.context.active_object
    _apply(o, rotation)
    return _finish(o, mat, name)


def sphere(centre, radius, mat, segments=8, rings=6, scale=None, name=None, hemisphere=False):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=rings, radius=radius, location=centre)
    o = bpy.context.active_object
    if hemisphere:
        import bmesh
        bm = bmesh.new()
        bm.from_mesh(o.data)
        bmesh.ops.delete(bm, geom=[v for v in bm.verts if v.co.z < -1e-4], context="VERTS")
        bm.to_mesh(o.data)
        bm.free()
    _apply(o, None, scale)
    return _finish(o, mat, name)


def empty(name, location, parent=None):
    """A named node with no mesh: muzzles, seats, mounts, the points templates address."""
    o = bpy.data.objects.new(name, None)
    o.empty_display_size = 0.1
    bpy.context.collection.objects.link(o)
    o.location = location
    if parent is not None:
        parent_keep(o, parent)
    return o


def parent_keep(child, parent):
    """Parents `child` under `parent` without moving it in the world."""
    bpy.context.view_layer.update()
    world = child.matrix_world.copy()
    child.parent = parent
    child.matrix_parent_inverse = parent.matrix_world.inverted()
    child.matrix_world = world


def join(parts, name):
    """Joins meshes into one object named `name` (one node in the file), origin kept at the world origin."""
    bpy.ops.object.select_all(action="DESELECT")
    for o in parts:
        o.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.join()
    o = bpy.context.active_object
    o.name = name
    o.data.name = name
    return o


def group(name, parts, pivot):
    """A named part whose origin is `pivot`: joins `parts` and moves the origin there, so that the node's
    transform turns the part about its own axle or hinge (wheels, rotors, bolts, triggers)."""
    o = join(parts, name)
    offset = Vector(pivot)
    o.data.transform(Matrix.Translation(-offset))
    o.location = offset
    return o


def flat_shade(objects=None):
    for o in objects or bpy.data.objects:
        if o.type == "MESH":
            for p in o.data.polygons:
                p.use_smooth = False


# ---------------------------------------------------------------------------------------------------
# Rigging and clips

def armature(name, bones):
    """bones: [(name, head, tail, parent)]; returns the armature object. Rolls stay zero so that each
    bone's local X is the world X for bones in the model's side plane."""
    data = bpy.data.armatures.new(name)
    rig = bpy.data.objects.new(name, data)
    bpy.context.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for bone, head, tail, parent in bones:
        b = data.edit_bones.new(bone)
        b.head, b.tail = head, tail
        b.roll = 0
        if parent:
            b.parent = data.edit_bones[parent]
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in rig.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return rig


def skin(mesh_parts_by_bone, rig, name):
    """mesh_parts_by_bone: [(bone, object)]; each part is weighted fully to its bone (rigid skinning,
    clean for low-poly), then all are joined into one skinned mesh."""
    parts = []
    for bone, o in mesh_parts_by_bone:
        g = o.vertex_groups.new(name=bone)
        g.add(range(len(o.data.vertices)), 1.0, "REPLACE")
        parts.append(o)
    body = join(parts, name)
    body.parent = rig
    mod = body.modifiers.new("skin", "ARMATURE")
    mod.object = rig
    return body


def _world_rotation(deg):
    """(pitch, yaw, roll) in degrees about the model's world axes X, Z, Y: pitch first, then roll, then yaw.
    Positive pitch tips an upward bone forward (towards -Y); positive yaw turns forward towards +X (the
    model's left)."""
    pitch, yaw, roll = (math.radians(a) for a in deg)
    return (Matrix.Rotation(yaw, 3, "Z") @ Matrix.Rotation(roll, 3, "Y") @ Matrix.Rotation(pitch, 3, "X"))


def clip(rig, name, length, rotations, offsets=None, rest_frames=True):
    """Keys one clip into its own action and NLA track (the exporter makes each track one animation).
    rotations: {bone: [(frame, (pitch, yaw, roll))]} relative to the parent, in the model's axes.
    offsets: {bone: [(frame, (x, y, z))]} moves in metres, in the model's axes (hips for crouch and falls).
    Frames count from 1 (keyed one earlier, so the clip starts at time 0); `length` frames make the clip,
    (length - 1) / FPS seconds. Bones not keyed stay at rest, keyed at both ends
    so a blend from any clip lands in this one's pose."""
    rig.animation_data_create()
    act = bpy.data.actions.new(name)
    rig.animation_data.action = act
    offsets = offsets or {}
    for pb in rig.pose.bones:
        rest = pb.bone.matrix_local.to_3x3()
        rest_inv = rest.inverted()
        keys = rotations.get(pb.name) or [(1, (0, 0, 0)), (length, (0, 0, 0))]
        for frame, deg in keys:
            local = rest_inv @ _world_rotation(deg) @ rest
            pb.rotation_quaternion = local.to_quaternion()
            pb.keyframe_insert("rotation_quaternion", frame=frame - 1)
        if pb.name in offsets:
            for frame, move in offsets[pb.name]:
                pb.location = rest_inv @ Vector(move)
                pb.keyframe_insert("location", frame=frame - 1)
    # Quaternion keys of a bone may flip sign between keys; keep them on one hemisphere.
    for fc_group in _quaternion_curves(act):
        _keep_hemisphere(fc_group)
    act.frame_range = (0, length - 1)
    track = rig.animation_data.nla_tracks.new()
    track.name = name
    strip = track.strips.new(name, 0, act)
    strip.name = name
    rig.animation_data.action = None
    for pb in rig.pose.bones:
        pb.rotation_quaternion = (1, 0, 0, 0)
        pb.location = (0, 0, 0)


def _quaternion_curves(act):
    by_bone = {}
    for fc in act.fcurves:
        if fc.data_path.endswith("rotation_quaternion"):
            by_bone.setdefault(fc.data_path, [None] * 4)[fc.array_index] = fc
    return [g for g in by_bone.values() if all(g)]


def _keep_hemisphere(curves):
    count = len(curves[0].keyframe_points)
    prev = None
    for i in range(count):
        q = Quaternion([c.keyframe_points[i].co[1] for c in curves])
        if prev is not None and q.dot(prev) < 0:
            for c in curves:
                c.keyframe_points[i].co[1] = -c.keyframe_points[i].co[1]
            q = -q
        prev = q
    for c in curves:
        c.update()


def node_clip(obj, name, length, keys):
    """A rigid-node clip (rotors, doors): keys = {data_path: [(frame, value tuple)]} on `obj`, linear."""
    obj.animation_data_create()
    act = bpy.data.actions.new(name)
    obj.animation_data.action = act
    for path, seq in keys.items():
        for frame, value in seq:
            setattr(obj, path, value)
            obj.keyframe_insert(path, frame=frame - 1)
    for fc in act.fcurves:
        for k in fc.keyframe_points:
            k.interpolation = "LINEAR"
    track = obj.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 0, act)
    obj.animation_data.action = None


def export(path, animations=False):
    flat_shade()
    bpy.ops.object.select_all(action="DESELECT")
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_apply=True, export_yup=True,
        export_animations=animations, export_nla_strips=animations, export_skins=animations,
        export_force_sampling=animations, export_optimize_animation_size=animations,
        export_def_bones=False, export_colors=False, export_extras=False, export_cameras=False,
        export_lights=False, export_texcoords=True, export_normals=True)
    print("wrote", path)


# ---------------------------------------------------------------------------------------------------
# Wrecks

BURNT = {"glass": "wreck_burnt", "tyre": "wreck_burnt", "enemy_paint": "wreck_rust",
         "enemy_paint_dark": "wreck_burnt", "gun_metal": "wreck_burnt", "canopy": "wreck_burnt",
         "enemy_car": "wreck_rust"}


def burn(objects):
    """Repaints parts in the wreck colours: rust where the paint was, soot elsewhere."""
    for o in objects:
        if o.type != "MESH":
            continue
        for slot in o.material_slots:
            name = slot.material.name if slot.material else ""
            slot.material = material(BURNT.get(name, "wreck_burnt"))


def crumple(o, amount, seed):
    """Pushes a mesh's vertices about by up to `amount` metres, the same way for the same seed."""
    import random
    import bmesh
    # A quad bent out of its plane would be split on export into triangles that face apart, one of
    # them against the quad's normal; split first, so each triangle keeps its own.
    bm = bmesh.new()
    bm.from_mesh(o.data)
    bmesh.ops.triangulate(bm, faces=bm.faces[:])
    bm.to_mesh(o.data)
    bm.free()
    rng = random.Random(seed)
    moved = {}
    for v in o.data.vertices:
        key = tuple(round(c, 3) for c in v.co)
        if key not in moved:
            moved[key] = Vector((rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(-1, 0.3))) * amount
        v.co += moved[key]


def tilt(o, degrees, location=None):
    """Rotates an object (about its origin) and optionally moves it, for parts knocked askew."""
    o.rotation_euler = [math.radians(a) for a in degrees]
    if location is not None:
        o.location = location


def wheel(name, centre, radius, width, hub="gun_metal", sides=10):
    """A wheel whose node sits on its axle; it rolls about its local X."""
    x, y, z = centre
    return group(name, [
        cylinder(centre, radius, width, "tyre", sides=sides, rotation=(0, 90, 0)),
        cylinder((x + (width / 2 + 0.01) * (1 if x >= 0 else -1), y, z), radius * 0.55, 0.04, hub, sides=sides,
                 rotation=(0, 90, 0)),
    ], centre)


def remove(o):
    bpy.data.objects.remove(o, do_unlink=True)
