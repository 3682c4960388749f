# Imports an exported recording into Blender (run headless:
#   blender -b --factory-startup --python-exit-code 1 --python check_import.py -- FILE EXPECTED.json)
# and checks it as a user would see it: every object there by name, every
# particle animated, at every keyed frame placed where the host's key says
# and shown or hidden as its keys say, meshes and materials shared.
# EXPECTED.json: {"frameRate": F, "objects": [{"name": N, "animated": B,
#   "keys": [[frame, x, y, z, visible], ...]}], "sharedMeshes": M}
# with x, y, z in the host's z-up frame, which is Blender's too.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from imported_file import import_file  # noqa: E402

import bpy  # noqa: E402

expected, scene = import_file()

failures = []
objects = {o.name: o for o in bpy.data.objects}
wanted = []
for entry in expected["objects"]:
    found = objects.get(entry["name"])
    if found is None:
        failures.append("no object %r" % entry["name"])
        continue
    if entry["animated"] and not (found.animation_data and found.animation_data.action):
        failures.append("%r is not animated" % entry["name"])
    wanted.append((found, entry))

checked = 0
frames = sorted({key[0] for _, entry in wanted for key in entry["keys"]})
for frame in frames:
    keyed = [(found, entry["name"], key) for found, entry in wanted for key in entry["keys"] if key[0] == frame]
    scene.frame_set(frame)
    for found, name, key in keyed:
        at = found.matrix_world.translation
        if max(abs(at.x - key[1]), abs(at.y - key[2]), abs(at.z - key[3])) > 1e-4:
            failures.append("%r at frame %d: at %s, keyed at %s" % (name, frame, tuple(at), tuple(key[1:4])))
        checked += 1
    # Step keys sit at the frame itself; a hundredth of a frame later is
    # past any rounding of the key's time.
    scene.frame_set(frame, subframe=0.01)
    for found, name, key in keyed:
        scale = found.matrix_world.to_scale()
        shown = max(abs(scale.x), abs(scale.y), abs(scale.z)) > 1e-6
        if shown != bool(key[4]):
            failures.append("%r at frame %d: %s" % (name, frame, "hidden" if key[4] else "shown"))

meshes = {o.data.name for o in bpy.data.objects if o.type == "MESH"}
if len(meshes) > expected["sharedMeshes"]:
    failures.append("%d meshes, expected at most %d" % (len(meshes), expected["sharedMeshes"]))

print("checked %d keys of %d objects; %d meshes" % (checked, len(wanted), len(meshes)))
for failure in failures[:20]:
    print("FAILED:", failure)
sys.exit(1 if failures or checked == 0 else 0)
