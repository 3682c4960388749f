// Any text as an OBJ file: the reader either gives a mesh that keeps its
// promises (MeshChecks) or one message that names a line, and never
// misbehaves, whatever the numbers and indices are.
#include "FuzzInput.h"
#include "MeshChecks.h"
#include "ObjMeshReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::string text = in.Rest();
    edexport::ImportedMesh mesh;
    std::string error;
    if (edexport::ReadObjText(text, mesh, error))
        CheckMesh("ReadObjText", mesh);
    else if (error.rfind("line ", 0) != 0)
        MeshFault("ReadObjText", "a message without its line", error);
    return 0;
}
