// Any bytes as a glTF or glb file: the loader and the mesh reader either
// give a mesh that keeps its promises (MeshChecks) or a message, never
// misbehave, never read a file outside the (empty) folder the bytes are
// said to lie in, and never take more than the memory they are given.
#include "FuzzInput.h"
#include "GltfMeshReader.h"
#include "GltfModelLoad.h"
#include "MeshChecks.h"

namespace {

// What the readers may take: well within the fuzzer's own limit.
constexpr std::uint64_t kFreeBytes = 256ull << 20;
// A folder that holds nothing: a buffer named by a path is never found.
constexpr char kFolder[] = "/nonexistent/emberdrift-fuzz";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    std::string bytes = in.Rest();
    tinygltf::Model model;
    edexport::ImportedMesh mesh;
    std::string error;
    if (!edexport::LoadGltfModelFromBytes(std::move(bytes), kFolder, model, error, false, kFreeBytes)) {
        if (error.empty())
            MeshFault("LoadGltfModelFromBytes", "a failure without a message", "");
        return 0;
    }
    if (edexport::ReadGltfModelMesh(model, kFreeBytes, mesh, error))
        CheckMesh("ReadGltfModelMesh", mesh);
    else if (error.empty())
        MeshFault("ReadGltfModelMesh", "a failure without a message", "");
    return 0;
}
