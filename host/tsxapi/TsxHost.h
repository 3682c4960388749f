// TsxHost.h — the stand-in host's own C++ side: what the host application,
// the exporter and the tests use to build, inspect and drive the in-memory
// scene behind the C interface of TsxApi43.h. The plug-in never includes it.
#pragma once

#include "TsxApi43.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tsxhost {

enum class Kind { None, Polyhedron, MetaballGroup, MetaballPrimitive, Material, ShaderInfo, ParamValue };

struct Placement {
    TVec3f location{};
    TVec3f rotation{}; // radians, about world x, then y, then z
    TVec3f size{};     // extent along the node's own axes
};

struct PlacementKey {
    int frame = 0;
    Placement placement;
};
// A placement key with its rotation as a matrix: world = T(location) *
// rotation * Scale * local, the rotation as in the node's transform
// (rotation[row][column]). For a key written after a turn (tsxGNodeRotate)
// it is exactly the matrix the turn made; PlacementKey's Euler angles are
// then the ones read back from it (y = asin(-m20), ...), and turning those
// into a matrix again need not give back the same bits. For any other key it
// is the matrix of its Euler angles.
struct KeyedPlacement {
    int frame = 0;
    TVec3f location{};
    float rotation[3][3]{};
    TVec3f size{};
};
// A placement key with its rotation as a unit quaternion (x, y, z, w), in the
// host's frame: made from the key's matrix for a key written after a turn,
// from its Euler angles for any other (to about 1e-6 either way; a non-finite
// angle is no turn about its axis). `turns`: the key's rotation is not stored
// as the one of the key before it (false for the first key).
struct TurnKey {
    int frame = 0;
    TVec3f location{};
    float turn[4]{0, 0, 0, 1};
    TVec3f size{};
    bool turns = false;
};
// Which keys of TurnKeys have their quaternion worked out: all, or only the
// first (the others then hold no turn), for a reader that only asks whether
// the node turns.
enum class TurnsOf { EveryKey, FirstKey };
// The placement keys of several nodes, each node's in frame order, split
// into what a writer of them takes: node i's keys are [starts[i],
// starts[i + 1]) of every column, each as the TurnKey of TurnKeys would be.
// The arrays are the caller's, kept from one call to the next, so that a
// reader going through many nodes allocates only for the first.
struct PlacementColumns {
    std::vector<std::size_t> starts; // one more than the nodes
    std::vector<int> frames;
    std::vector<TVec3f> locations;
    std::vector<std::array<float, 4>> turns;
    std::vector<TVec3f> sizes;
    std::vector<std::uint8_t> turning; // TurnKey::turns
};
struct VisibilityKey {
    int frame = 0;
    bool visible = false;
};
struct MaterialKey {
    int frame = 0;
    TColorRGBA color{};
};

// A polyhedron's faces in world coordinates, ready to draw or export.
struct WorldMesh {
    std::vector<TVec3f> positions;       // world coordinates
    std::vector<std::vector<int>> faces; // corner indices into positions
    std::vector<int> faceMaterials;      // per face: index into the object's materials
};

// One parameter of a shader as the tests and the material editor see it.
struct ShaderSpec;
struct ShaderParam {
    std::string name;
    int type = tsxPARAM_FLOAT;
    std::vector<uint8_t> data;      // non-text types: the value's bytes
    std::string text;               // tsxPARAM_TEXT
    bool hasText = true;            // false: the text is missing (GetData gives a null pointer)
    std::vector<ShaderSpec> nested; // tsxPARAM_SHADER: exactly one entry
};
struct ShaderSpec {
    std::string name;
    std::vector<ShaderParam> params;
};
// Bytes a value of a fixed-size parameter type holds; 0 for text, shaders
// and types the host does not know.
std::size_t FixedParamSize(int type);

enum class Refresh { ActiveView, AllViews, Metaballs };
// Whether a refresh ends a frame of the plug-in's loop: the active view's,
// or the metaball group's once the loop has made one (it redraws the views
// then, whatever the family). Hiding and showing objects between frames
// redraws all views, which ends none.
inline bool EndsFrame(Refresh kind)
{
    return kind != Refresh::AllViews;
}

// ---- scene lifetime ----
// Back to a freshly loaded host: no objects, no materials but the active
// default one, time 0, base rate 30, play mode 0, nothing selected, all host
// memory released, hooks kept.
void ResetScene();

// ---- objects ----
std::vector<tsxHANDLE> Objects(); // live polyhedra, metaball groups and primitives, in creation order
std::size_t ObjectCount();        // the same count, without building the list
Kind KindOf(tsxHANDLE h);
bool IsLive(tsxHANDLE h);
bool InScene(tsxHANDLE h);   // added with tsxSceneAddObject (primitives: their group is)
bool IsVisible(tsxHANDLE h); // a primitive: it and its group
std::string Name(tsxHANDLE h);
void SetName(tsxHANDLE h, const std::string& name);
Placement PlacementOf(tsxHANDLE h);
void WorldMatrix(tsxHANDLE h, float m[3][4]); // vertex space to world
WorldMesh MeshOf(tsxHANDLE h);                // polyhedra only; empty otherwise. Faces with
                                              // fewer than 3 valid corners are left out.
// The same faces in the node's unscaled local frame (vertex space through the
// base transform B), so that world = T(location) * Rot(rotation) * Scale * local.
WorldMesh LocalMeshOf(tsxHANDLE h);
// The per-axis scale that gives the node's local geometry the extent `size`
// (1 along an axis where the geometry has no extent).
TVec3f ScaleForSize(tsxHANDLE h, TVec3f size);
float PrimitiveRadius(tsxHANDLE primitive); // metaball primitive: world radius
tsxMETABALL GroupOf(tsxHANDLE primitive);
std::vector<tsxHANDLE> PrimitivesOf(tsxMETABALL group);
// The material of a group's merged surface (a group has one of its own from
// the start; its primitives' materials colour nothing drawn): of the group
// itself, or of the group a primitive belongs to. 0 for anything else.
tsxMATERIAL SurfaceMaterialOf(tsxHANDLE groupOrPrimitive);
// Gives the group's surface a new copy of `material`, as painting does for
// a polyhedron. The host's own command: the C interface paints no group.
bool PaintSurface(tsxHANDLE groupOrPrimitive, tsxMATERIAL material);
// Geometry identity: objects with equal keys have identical local meshes.
std::uint64_t GeometryKey(tsxHANDLE h);
// What tsxPolyhComputeFaceAdjacency found: per face, per edge (corner k to
// k + 1) the neighbouring face sharing it, or -1. Empty before it ran.
std::vector<std::vector<int>> FaceAdjacency(tsxHANDLE poly);

// ---- materials ----
std::vector<tsxMATERIAL> Materials(); // live materials in creation order
std::vector<tsxMATERIAL> MaterialsOf(tsxHANDLE obj);
// The object's material of the given index, 0 when it has none; index 0 is
// found without touching the object's material list, as views ask it of
// every object in every frame.
tsxMATERIAL MaterialAt(tsxHANDLE obj, int index);
TColorRGBA ColorOf(tsxMATERIAL m);
// Gives a polyhedron one more material of its own, a copy of `source`, for
// its faces to name by the index returned (an importer's looks); -1 when a
// handle is refused.
int AddMaterialCopy(tsxPOLYHEDRON poly, tsxMATERIAL source);
tsxMATERIAL ActiveMaterial();
void SetShader(tsxMATERIAL m, int slot, const ShaderSpec& spec);
ShaderSpec ShaderOf(tsxMATERIAL m, int slot);

// ---- selection and views ----
void SetCurrentSelection(tsxSOBJ obj);
void SetMainViewWindow(tsxHWND window);
void SetRefreshHook(std::function<void(Refresh)> hook);

// ---- animation ----
float ActiveTime();
int PlayMode();
void SetBaseFramerate(float fps);
bool HasScript(tsxHANDLE node);
std::vector<PlacementKey> PlacementKeys(tsxHANDLE node);
// The node's placement keys in frame order with their rotations as matrices:
// one at a time, with nothing copied but the key being visited, or all at once.
void VisitPlacementKeys(tsxHANDLE node, const std::function<void(const KeyedPlacement&)>& visit);
std::vector<KeyedPlacement> KeyedPlacements(tsxHANDLE node);
// The node's placement keys in frame order with their rotations as quaternions.
std::vector<TurnKey> TurnKeys(tsxHANDLE node, TurnsOf which = TurnsOf::EveryKey);
std::vector<VisibilityKey> VisibilityKeys(tsxHANDLE node);
// The same quaternions as TurnKeys for `count` nodes at once, read in one
// sweep over the host's key store rather than node by node (nodes keyed
// side by side, as a recording keys its particles, are read along memory).
// A handle that is no node has no keys. With TurnsOf::FirstKey only each
// node's first key has its turn worked out.
void SplitPlacementKeys(const tsxHANDLE* nodes, std::size_t count, PlacementColumns& out,
                        TurnsOf which = TurnsOf::EveryKey);
std::vector<MaterialKey> MaterialKeys(tsxMATERIAL m);
std::size_t KeyCount(); // all keys of all kinds
int LastKeyFrame();     // -1 when there are no keys
// Playback: puts every keyed node and material in the state its keys give
// at `frame` (the last key at or before it), as the timeline shows it.
void ApplyKeysAt(int frame);

// ---- bookkeeping for tests and benchmarks ----
// The call count and the fault injector exist in the counted build of the
// host only (lib/counted, for tests); the plain build stops a program that
// asks it for a count or a fault, with a message.
std::uint64_t CallCount();     // host calls made through the C interface so far
std::size_t HostMemoryBytes(); // bytes held by the scene (geometry, keys, host blocks)
// Fault injection: the `n`-th C call from now (1 = the next one) fails as a
// refused call does (returns 0 / does nothing). 0 switches the injector off.
void FailAtCall(std::uint64_t n);

} // namespace tsxhost
