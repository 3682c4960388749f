// ViewportRenderer.h — draws the host scene as a modeller's viewport: every
// visible object in the scene, flat-shaded in its material's colour (blended
// when translucent), metaball primitives as spheres, the ground grid and the
// axes (all of it, or only some: Scenery). It draws on whatever OpenGL 3.3 core context is current and into
// whatever framebuffer is bound, so the same renderer serves a headless EGL
// context and an on-screen widget; it never creates a context itself.
#pragma once

#include "Camera.h"
#include "TsxApi43.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ViewportRenderer {
public:
    struct FrameStats {
        std::size_t instances = 0;
        std::size_t drawCalls = 0;
        std::size_t triangles = 0; // sent to OpenGL
    };

    // Neither option changes the picture, only how it is drawn.
    struct Options {
        // The largest buffer texture to make, in texels; 0 takes what the
        // context allows. Smaller limits split the work into more draws.
        std::int64_t bufferTexelLimit = 0;
        // Send only the eye-facing triangles of small convex meshes.
        bool pickFrontTriangles = true;
    };

    // What the picture shows besides the scene's objects, and what of them
    // it leaves out. Unlike Options, this changes the picture: a picture of
    // a recording's content alone has no guides and none of the tool's
    // helpers (the emitter, the force proxies).
    struct Scenery {
        bool guides = true;                      // the ground grid and the axes
        std::function<bool(tsxHANDLE)> leaveOut; // objects not drawn; empty: none
    };

    ViewportRenderer();
    explicit ViewportRenderer(const Options& options);
    // Touches no OpenGL state: call ReleaseGL first, with the context current.
    ~ViewportRenderer();
    ViewportRenderer(const ViewportRenderer&) = delete;
    ViewportRenderer& operator=(const ViewportRenderer&) = delete;

    // Fills (0, 0, width, height) of the bound framebuffer. The first call
    // builds the GPU resources on the current context. False, with Error()
    // saying why, when there is no usable context.
    bool Draw(const Camera& camera, int width, int height);
    // Frees the GPU resources; the next Draw builds them again.
    void ReleaseGL();
    // From the next Draw on.
    void SetScenery(Scenery scenery);

    const std::string& Error() const { return error_; }
    const FrameStats& LastFrame() const { return stats_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string error_;
    FrameStats stats_;
};
