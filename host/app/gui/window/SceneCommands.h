// SceneCommands — what the tool bar and the File menu do to the host scene.
// Each returns what happened as one line for the status bar; none throws,
// and a refused host call or a bad file leaves the scene as it was.
#pragma once

#include "TsxApi43.h"

#include <functional>
#include <string>

namespace edgui {

struct CommandResult {
    bool ok = false;
    std::string message;
    tsxHANDLE object = 0; // the object the command made, if any
};

enum class Primitive { Plane, Cube, Sphere };

// A new primitive at the origin, in the scene, painted with the active
// material, as a modeller's "add" buttons make them.
CommandResult AddPrimitive(Primitive kind);
// An OBJ or glTF file as one new polyhedron in the scene.
CommandResult ImportMeshFile(const std::string& path);
// The scene as it stands (no keys), as glTF.
CommandResult SaveScene(const std::string& path);
// The scene with its recorded animation, as glTF: a file name without an
// extension gets ".glb". Written whole or not at all, as the exporter
// writes every file.
CommandResult SaveRecording(const std::string& path, std::function<void(double)> progress = {});
// `path` with ".glb" added when its file name has no extension.
std::string RecordingPath(const std::string& path);

} // namespace edgui
