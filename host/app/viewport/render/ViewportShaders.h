// ViewportShaders.h — the viewport's GLSL 3.30 programs: flat-lit meshes
// drawn many instances at a time, smooth surfaces drawn from their vertex
// buffers, and plain coloured lines.
#pragma once

enum LineAttribute { kAttrLinePosition = 0, kAttrLineColor = 1 };
enum SurfaceAttribute { kAttrSurfacePosition = 0, kAttrSurfaceNormal = 1 };
// Texture units of the mesh program's buffer textures.
enum MeshTextureUnit { kCornerUnit = 0, kInstanceUnit = 1, kTriangleListUnit = 2 };

extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
extern const char* const kSurfaceVertexShader;
extern const char* const kSurfaceFragmentShader;
extern const char* const kLineVertexShader;
extern const char* const kLineFragmentShader;
