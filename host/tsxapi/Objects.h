// Objects.h — making, copying and deleting the scene's nodes.
#pragma once

#include "SceneTypes.h"

namespace tsxhost::internal {

// Each of these gives the object its handle and a name; null when the handle
// table is exhausted. A new polyhedron or primitive has its own material.
Polyhedron* NewPolyhedron(const std::string& baseName);
MetaballGroup* NewMetaballGroup();
MetaballPrimitive* NewMetaballPrimitive(MetaballGroup& group);

// Added with tsxSceneAddObject; a primitive is in the scene with its group.
bool NodeInScene(const Node& n);

// Deletes a node with everything it owns; a group takes its primitives along.
void DeleteObject(Node& n);
// A deep copy, not in the scene; a group copies its primitives.
Node* CopyObject(Node& source);

} // namespace tsxhost::internal
