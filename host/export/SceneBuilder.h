// SceneBuilder — fills a GltfDocument with the host scene: nodes, meshes,
// materials and, when asked for, the animation of their keys.
#pragma once

#include "AnimationBuilder.h"
#include "GltfDocument.h"
#include "MaterialTable.h"
#include "MeshTable.h"

#include <functional>
#include <optional>

namespace edexport {

class SceneBuilder {
public:
    SceneBuilder(GltfDocument& document, bool withAnimation, float framesPerSecond);

    // Adds every object of the scene; `progress` gets the fraction done.
    void Build(const std::function<void(double)>& progress);

private:
    void AddObject(tsxHANDLE object);
    int MeshOf(tsxHANDLE object);
    void FinishScene();

    GltfDocument& document_;
    std::optional<AnimationBuilder> animation_;
    MeshTable meshes_;
    MaterialTable materials_;
    int nodeCount_ = 0;
    bool usesVisibility_ = false;
};

} // namespace edexport
