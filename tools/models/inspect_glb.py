#!/usr/bin/env python3
"""Prints what a .glb holds: its node tree, skins, clips with their lengths, and how its bytes are
spent. Plain python, no Blender: `python3 tools/models/inspect_glb.py content/models/*.glb`."""
import json
import struct
import sys


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, _ = struct.unpack_from("<4sII", data, 0)
    if magic != b"glTF" or version != 2:
        raise ValueError(f"{path}: not a glTF 2.0 binary")
    length, kind = struct.unpack_from("<II", data, 12)
    if kind != 0x4E4F534A:
        raise ValueError(f"{path}: first chunk is not JSON")
    return json.loads(data[20:20 + length]), len(data)


def clip_length(doc, anim):
    end = 0.0
    for s in anim["samplers"]:
        acc = doc["accessors"][s["input"]]
        end = max(end, acc.get("max", [0])[0])
    return end


def describe(path):
    doc, size = read(path)
    nodes = doc.get("nodes", [])
    children = {c for n in nodes for c in n.get("children", [])}
    joints = {j for s in doc.get("skins", []) for j in s["joints"]}
    lines = [f"{path}: {size / 1024:.0f} KB, {sum(len(m['primitives']) for m in doc.get('meshes', []))} primitives"]

    def walk(i, depth):
        n = nodes[i]
        kind = "mesh" if "mesh" in n else "joint" if i in joints else "node"
        if "skin" in n:
            kind = "skinned mesh"
        lines.append("  " * (depth + 1) + f"{n.get('name', '?')} ({kind})")
        for c in n.get("children", []):
            walk(c, depth + 1)

    for i in range(len(nodes)):
        if i not in children:
            walk(i, 0)
    for a in doc.get("animations", []):
        lines.append(f"  clip {a['name']}: {clip_length(doc, a):.2f} s")
    return "\n".join(lines)


if __name__ == "__main__":
    for p in sys.argv[1:]:
        print(describe(p))
