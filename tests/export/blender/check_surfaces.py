# Imports a metaball recording exported as surfaces into Blender (headless:
#   blender -b --factory-startup --python-exit-code 1 --python check_surfaces.py -- FILE EXPECTED.json)
# and checks what a user sees at each frame: of the group's children exactly
# the one of that frame shown (Blender plays the STEP scale keys), with the
# triangles of that frame's surface; at a frame without a surface none.
# EXPECTED.json: {"frameRate": F, "group": NAME, "frames": {"FRAME": TRIANGLES or 0, ...}}
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from imported_file import import_file  # noqa: E402

import bpy  # noqa: E402

expected, scene = import_file()

failures = []
group = bpy.data.objects.get(expected["group"])
if group is None:
    print("FAILED: no object %r" % expected["group"])
    sys.exit(1)
children = list(group.children)
checked = 0
for frame_text, triangles in sorted(expected["frames"].items(), key=lambda item: int(item[0])):
    frame = int(frame_text)
    scene.frame_set(frame, subframe=0.01)
    shown = [c for c in children if max(abs(v) for v in c.matrix_world.to_scale()) > 1e-6]
    if triangles == 0:
        if shown:
            failures.append("frame %d has no surface, but %s show" % (frame, [c.name for c in shown]))
        continue
    name = "%s frame %d" % (expected["group"], frame)
    if [c.name for c in shown] != [name]:
        failures.append("frame %d: %s shown, expected %r alone" % (frame, [c.name for c in shown], name))
        continue
    mesh = shown[0].data
    mesh.calc_loop_triangles()
    if len(mesh.loop_triangles) != triangles:
        failures.append("%r has %d triangles, the surface %d" % (name, len(mesh.loop_triangles), triangles))
    checked += 1

print("checked %d frames of %d children" % (checked, len(children)))
for failure in failures[:20]:
    print("FAILED:", failure)
sys.exit(1 if failures or checked == 0 else 0)
