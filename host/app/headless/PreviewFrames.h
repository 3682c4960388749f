// PreviewFrames — the pictures of a headless preview: the host's viewport
// drawn headless (surfaceless EGL) after chosen frames and written as
// DIR/frame-NNNN.png. The camera is fixed at the first picture: the
// scenario's view, or one that frames what is in the scene then together
// with the space around the emitter that the particles fly through.
#pragma once

#include "Camera.h"
#include "Scenario.h"

#include <memory>
#include <string>
#include <vector>

class OffscreenGL;
class ViewportRenderer;

namespace edhost {

class PreviewFrames {
public:
    // Around the emitter, the space framed with the scene.
    static constexpr float FlightRadius = 3.0f;

    PreviewFrames(std::string dir, int every, int totalFrames, const CameraDef& camera, bool cameraGiven);
    ~PreviewFrames();
    PreviewFrames(const PreviewFrames&) = delete;
    PreviewFrames& operator=(const PreviewFrames&) = delete;

    // Sets up the headless context; false with a message when there is none.
    bool Open(std::string& error);
    // Writes the picture of `frame` (counting from 0) when it is one of the
    // chosen frames. `emitter` may be 0.
    bool AfterFrame(int frame, tsxHANDLE emitter, std::string& error);
    // Whether the last failure was a picture that could not be written (a
    // full disk, say), rather than one that could not be drawn.
    bool WriteFailed() const { return writeFailed_; }
    // Takes back every picture this run wrote.
    void RemoveWritten();
    int Written() const { return int(written_.size()); }

private:
    void FixCamera(tsxHANDLE emitter);
    std::string PathOf(int frame) const;

    std::string dir_;
    int every_;
    int digits_;
    CameraDef wanted_;
    bool cameraGiven_;
    bool cameraFixed_ = false;
    Camera camera_;
    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<ViewportRenderer> renderer_;
    std::vector<std::string> written_;
    bool writeFailed_ = false;
};

} // namespace edhost
