#include "ViewportShaders.h"

// Meshes are drawn without vertex attributes: vertex number n of a draw is
// corner n % uCorners of instance n / uCorners, both read from buffer
// textures. One draw then covers thousands of instances, where instanced
// drawing would cost a software renderer a setup per instance. With
// uFromList, vertex n is instead corner n % 3 of the triangle that entry
// n / 3 of uTriangleList names: only the triangles picked to face the eye.
//
// Each triangle is lit at its corners with the face's normal and its colour
// passed on flat, so nothing is interpolated across it. A smooth mesh (a
// metaball surface, whose corners carry the surface's own normals) blends
// the light of its three corners instead (uSmooth). Normals go through
// the cofactor of the instance's linear part, the inverse transpose up to a
// positive factor, so non-uniform sizes still give true normals. A face seen
// from behind (an open mesh like a plane) is lit as if seen from the front.
const char* const kMeshVertexShader = R"(#version 330 core
uniform samplerBuffer uCornerData;   // per corner: position, normal
uniform samplerBuffer uInstanceData; // per instance: three rows, colour
uniform isamplerBuffer uTriangleList; // per entry: instance, triangle
uniform bool uFromList;
uniform int uCornerBase;
uniform int uCorners;
uniform int uInstanceBase;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uKeyLight;
uniform float uAmbient;
flat out vec4 vColor;
out vec4 vBlendedColor;
void main()
{
    int corner;
    int instance;
    if (uFromList) {
        ivec2 entry = texelFetch(uTriangleList, gl_VertexID / 3).xy;
        corner = uCornerBase + entry.y * 3 + gl_VertexID % 3;
        instance = uInstanceBase + entry.x;
    } else {
        corner = uCornerBase + gl_VertexID % uCorners;
        instance = uInstanceBase + gl_VertexID / uCorners;
    }
    vec4 local = vec4(texelFetch(uCornerData, corner * 2).xyz, 1.0);
    vec3 faceNormal = texelFetch(uCornerData, corner * 2 + 1).xyz;
    vec4 row0 = texelFetch(uInstanceData, instance * 4);
    vec4 row1 = texelFetch(uInstanceData, instance * 4 + 1);
    vec4 row2 = texelFetch(uInstanceData, instance * 4 + 2);
    vec4 color = texelFetch(uInstanceData, instance * 4 + 3);

    vec4 view = uView * vec4(dot(row0, local), dot(row1, local), dot(row2, local), 1.0);
    gl_Position = uProjection * view;

    vec3 c0 = vec3(row0.x, row1.x, row2.x);
    vec3 c1 = vec3(row0.y, row1.y, row2.y);
    vec3 c2 = vec3(row0.z, row1.z, row2.z);
    vec3 normal = mat3(uView) * (mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1)) * faceNormal);
    float size = length(normal);
    normal = size > 1e-20 ? normal / size : vec3(0.0, 0.0, 1.0);
    if (dot(normal, view.xyz) > 0.0)
        normal = -normal;
    float light = uAmbient + (1.0 - uAmbient) * max(dot(normal, uKeyLight), 0.0);
    vColor = vec4(color.rgb * light, color.a);
    vBlendedColor = vColor;
}
)";

const char* const kMeshFragmentShader = R"(#version 330 core
flat in vec4 vColor;
in vec4 vBlendedColor;
uniform bool uSmooth;
out vec4 fragColor;
void main()
{
    fragColor = uSmooth ? vBlendedColor : vColor;
}
)";

// A smooth surface (a metaball group's, polygonised every frame) is drawn
// indexed from vertex attributes, one instance a draw, its rows and colour
// given as uniforms: a software renderer fetches attributes many vertices
// at a time and shades each shared vertex once, where the mesh program reads
// buffer textures for every corner. The light is the mesh program's, from
// the same arithmetic written out again (the mesh program's text stays as
// it is, and so do the pictures of every other mesh), blended across each
// triangle.
const char* const kSurfaceVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform vec4 uRows[3];
uniform vec4 uColor;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uKeyLight;
uniform float uAmbient;
out vec4 vBlendedColor;
void main()
{
    vec4 local = vec4(aPosition, 1.0);
    vec4 row0 = uRows[0];
    vec4 row1 = uRows[1];
    vec4 row2 = uRows[2];
    vec4 view = uView * vec4(dot(row0, local), dot(row1, local), dot(row2, local), 1.0);
    gl_Position = uProjection * view;

    vec3 c0 = vec3(row0.x, row1.x, row2.x);
    vec3 c1 = vec3(row0.y, row1.y, row2.y);
    vec3 c2 = vec3(row0.z, row1.z, row2.z);
    vec3 normal = mat3(uView) * (mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1)) * aNormal);
    float size = length(normal);
    normal = size > 1e-20 ? normal / size : vec3(0.0, 0.0, 1.0);
    if (dot(normal, view.xyz) > 0.0)
        normal = -normal;
    float light = uAmbient + (1.0 - uAmbient) * max(dot(normal, uKeyLight), 0.0);
    vBlendedColor = vec4(uColor.rgb * light, uColor.a);
}
)";

const char* const kSurfaceFragmentShader = R"(#version 330 core
in vec4 vBlendedColor;
out vec4 fragColor;
void main()
{
    fragColor = vBlendedColor;
}
)";

const char* const kLineVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main()
{
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kLineFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main()
{
    fragColor = vColor;
}
)";
