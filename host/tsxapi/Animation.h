// Animation.h — keys of nodes and materials, one per kind and frame.
#pragma once

#include "Scene.h"

#include <functional>

namespace tsxhost::internal {

void DropNodeKeys(Node& n);
void DropMaterialKeys(Material& m);
// The frame that keys written now go to: the active time, rounded.
inline int ActiveFrame()
{
    return TheScene().activeFrame;
}
// The slot is the node's or the material's own; everything a key holds is
// in its state, so a key written per particle and frame reaches no further.
void WritePlacementKey(HandleTable::Slot& node, int frame);
void WriteVisibilityKey(HandleTable::Slot& node, int frame);
void WriteMaterialKey(HandleTable::Slot& material, int frame);
void ApplyNodeKeys(Node& n, int frame);
void ApplyMaterialKeys(Material& m, int frame);

std::vector<PlacementKey> PlacementKeysOf(Node& n);
void VisitPlacementKeysOf(Node& n, const std::function<void(const KeyedPlacement&)>& visit);
std::vector<KeyedPlacement> KeyedPlacementsOf(Node& n);
std::vector<TurnKey> TurnKeysOf(Node& n, TurnsOf which);
std::vector<VisibilityKey> VisibilityKeysOf(Node& n);
std::vector<MaterialKey> MaterialKeysOf(Material& m);
// The frame of the latest key of any kind; -1 when there is none.
int LastNodeKeyFrame(const Node& n);
int LastMaterialKeyFrame(const Material& m);
std::size_t LiveKeyCount();
std::size_t KeyBytes();

} // namespace tsxhost::internal
