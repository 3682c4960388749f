// Animation.h — keys of nodes and materials, one per kind and frame.
#pragma once

#include "SceneTypes.h"

namespace tsxhost::internal {

void EnsureScript(Node& n);
void DropNodeKeys(Node& n);
void DropMaterialKeys(Material& m);
// The frame that keys written now go to: the active time, rounded.
int ActiveFrame();
// False for a kind that does not belong to this object.
bool WriteNodeKey(Node& n, int kind, int frame);
bool WriteMaterialKey(Material& m, int kind, int frame);
void ApplyNodeKeys(Node& n, int frame);
void ApplyMaterialKeys(Material& m, int frame);

std::vector<PlacementKey> PlacementKeysOf(Node& n);
std::vector<VisibilityKey> VisibilityKeysOf(Node& n);
std::vector<MaterialKey> MaterialKeysOf(Material& m);
std::size_t LiveKeyCount();
std::size_t KeyBytes();

} // namespace tsxhost::internal
