/*
 * Each command makes its host or exporter call, checks the handle or flag that comes back, and
 * folds the outcome into a CommandResult. Failures go through one helper that leaves the object
 * handle at 0. Saving the still scene and saving the recording use the same exporter and differ in
 * the options they pass and in the checks made first.
 */
#include "SceneCommands.h"

#include "GltfExport.h"
#include "MeshImport.h"
#include "TsxHost.h"

#include <filesystem>

namespace edgui {

namespace {

constexpr float kPlaneSize = 2.0f;
constexpr float kCubeSize = 1.0f;
constexpr float kSphereRadius = 0.5f;
constexpr int kSphereLongitudes = 24;
constexpr int kSphereLatitudes = 12;

// A value outside the enum falls through to 0, which the caller treats like a refusal by the host.
tsxPOLYHEDRON Create(Primitive kind)
{
    switch (kind) {
    case Primitive::Plane:
        return tsxCreatePlane(1, kPlaneSize);
    case Primitive::Cube:
        return tsxCreateCube(1, kCubeSize, kCubeSize, kCubeSize);
    case Primitive::Sphere:
        return tsxCreateSphere(kSphereLongitudes, kSphereLatitudes, kSphereRadius);
    }
    return 0;
}

CommandResult Failed(std::string message)
{
    return {false, std::move(message), 0};
}

} // namespace

CommandResult AddPrimitive(Primitive kind)
{
    const tsxPOLYHEDRON object = Create(kind);
    if (object == 0)
        return Failed("The host could not make the object");
    if (!tsxSceneAddObject(object, 0)) {
        // The polyhedron exists before it joins the scene, so a refused add has to delete it here,
        // while its handle is still known.
        tsxSobjDelete(object);
        return Failed("The host could not add the object to the scene");
    }
    tsxPolyhPaint(object, tsxhost::ActiveMaterial());
    return {true, "Added " + tsxhost::Name(object), object};
}

CommandResult ImportMeshFile(const std::string& path)
{
    std::string error;
    const tsxPOLYHEDRON object = ImportMesh(path, error);
    if (object == 0)
        return Failed(error);
    return {true, "Imported " + path + " as " + tsxhost::Name(object), object};
}

CommandResult SaveScene(const std::string& path)
{
    std::string error;
    ExportOptions options;
    options.animation = false;
    if (!ExportGltf(path, options, error))
        return Failed(error);
    return {true, "Saved the scene to " + path, 0};
}

std::string RecordingPath(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    // Only the last path component is tested, so a dot in a folder does not count: "out.v2/run"
    // becomes "out.v2/run.glb", while "run.v2" stays as it is. So does a path ending in a slash,
    // whose file name is empty.
    return name.empty() || name.find('.') != std::string::npos ? path : path + ".glb";
}

CommandResult SaveRecording(const std::string& path, std::function<void(double)> progress)
{
    if (tsxhost::LastKeyFrame() < 0)
        return Failed("There is no recording to save: press Record in the tool window first");
    const std::string file = RecordingPath(path);
    std::string error;
    ExportOptions options;
    options.metaballs = MetaballMode::Surface; // as a recording from the command line
    if (!ExportGltf(file, options, error, std::move(progress)))
        return Failed(error);
    return {true, "Saved the recording (frames 0 to " + std::to_string(tsxhost::LastKeyFrame()) + ") to " + file, 0};
}

} // namespace edgui
