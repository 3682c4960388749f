# The file and the expectations a check script is given, the file imported
# into an empty Blender scene at the expected frame rate:
#   blender ... --python SCRIPT -- FILE EXPECTED.json
import json
import sys

import numpy

# Blender 3.4's glTF importer still uses the alias numpy.bool, which the
# NumPy of the same Debian release no longer has.
numpy.bool = bool

import bpy  # noqa: E402


def import_file():
    """Returns the expectations (EXPECTED.json) and the scene holding FILE."""
    path, expected_path = sys.argv[sys.argv.index("--") + 1:]
    with open(expected_path) as f:
        expected = json.load(f)
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = int(expected["frameRate"])
    scene.render.fps_base = 1
    bpy.ops.import_scene.gltf(filepath=path)
    return expected, scene
