#include "SceneCommands.h"

#include "GltfExport.h"
#include "MeshImport.h"
#include "TsxHost.h"

namespace edgui {

namespace {

constexpr float kPlaneSize = 2.0f;
constexpr float kCubeSize = 1.0f;
constexpr float kSphereRadius = 0.5f;
constexpr int kSphereLongitudes = 24;
constexpr int kSphereLatitudes = 12;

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
        tsxSobjDelete(object);
        return Failed("The host could not add the object to the scene");
    }
    tsxPolyhPaint(object, tsxhost::ActiveMaterial());
    return {true, "Added " + tsxhost::Name(object), object};
}

CommandResult DeleteObject(tsxHANDLE object)
{
    if (object == 0 || !tsxhost::IsLive(object))
        return Failed("Nothing is selected to delete");
    const std::string name = tsxhost::Name(object);
    tsxSobjDelete(object);
    if (tsxhost::IsLive(object))
        return Failed("The host kept " + name);
    return {true, "Deleted " + name, 0};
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

CommandResult ExportRecording(const std::string& path, std::function<void(double)> progress)
{
    if (tsxhost::LastKeyFrame() < 0)
        return Failed("There is no recording to export: press Record in the tool window first");
    std::string error;
    if (!ExportGltf(path, ExportOptions{}, error, std::move(progress)))
        return Failed(error);
    return {true, "Exported the recording (frames 0 to " + std::to_string(tsxhost::LastKeyFrame()) + ") to " + path, 0};
}

} // namespace edgui
