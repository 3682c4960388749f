// ViewportShaders.h — the viewport's two GLSL 3.30 programs: flat-lit meshes
// drawn many instances at a time, and plain coloured lines.
#pragma once

enum LineAttribute { kAttrLinePosition = 0, kAttrLineColor = 1 };
// Texture units of the mesh program's buffer textures.
enum MeshTextureUnit { kCornerUnit = 0, kInstanceUnit = 1, kTriangleListUnit = 2 };

extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
extern const char* const kLineVertexShader;
extern const char* const kLineFragmentShader;
