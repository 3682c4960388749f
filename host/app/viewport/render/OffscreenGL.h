// OffscreenGL.h — a headless OpenGL 3.3 core context: EGL on Mesa's
// surfaceless platform (no X server, no display), drawing into a framebuffer
// object of a fixed size. Everything fails with a message, never a crash,
// when EGL, the platform or the context is not there.
#pragma once

#include <QImage>

#include <memory>
#include <string>

class ViewportRenderer;
struct Camera;

class OffscreenGL {
public:
    OffscreenGL(int width, int height);
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    bool IsValid() const;
    const std::string& Error() const { return error_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Makes the context current on this thread with the framebuffer bound.
    bool MakeCurrent();
    // Draws one frame and waits until it is finished, without reading it back.
    bool Draw(ViewportRenderer& renderer, const Camera& camera);
    // Draws one frame and returns it top row first; a null image, with
    // Error() saying why, on failure.
    QImage Render(ViewportRenderer& renderer, const Camera& camera);

private:
    struct Context;
    bool Fail(const std::string& message);

    std::unique_ptr<Context> context_;
    std::string error_;
    int width_;
    int height_;
};
