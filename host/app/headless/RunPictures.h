// RunPictures — the pictures of a headless run (`record` or `preview`): after
// each frame the host scene, as it stands between frames, is drawn by the
// viewport's renderer through a surfaceless EGL context and handed to the
// outputs that want that frame (the preview's PNG frames, a contact sheet,
// one picture, a movie). Each picture size has a context of its own and is
// drawn at most once per frame, whatever number of outputs share it.
//
// The camera is fixed after the first frame: the scenario's where it gives
// one (yaw, pitch, target, distance each on its own), the rest framed on
// what the scene holds then together with the space around the emitter
// that the particles fly through, for each picture's own width and height.
// So `preview --png` and a movie of the same run look from the same place,
// and a picture without the guides and helpers from the same place as one
// with them.
//
// An output is written whole or not at all: a run first completes all of
// them (Complete), then puts them in place together (PutInPlace), or takes
// back what they wrote when it fails (Discard).
#pragma once

#include "Bounds.h"
#include "Camera.h"
#include "Scenario.h"
#include "TsxApi43.h"
#include "ViewportRenderer.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <string>
#include <vector>

namespace edhost {

// One output of a run's pictures.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Before the run: whatever must be ready before the first frame.
    virtual bool Open(std::string&) { return true; }
    // The size of the pictures it takes.
    virtual QSize PictureSize() const = 0;
    // Whether it takes the picture of `frame` (counting from 0).
    virtual bool Wants(int frame) const = 0;
    virtual bool Take(int frame, const QImage& picture, std::string& error) = 0;
    // The run is over: its files are written in full, not yet in place.
    virtual bool Complete(std::string& error) = 0;
    // Called between edexport::BeginCommit and EndCommit.
    virtual bool PutInPlace(std::string& error) = 0;
    // Takes back everything it wrote.
    virtual void Discard() = 0;
    // What it wrote, for the run's summary line ("'sheet.png'").
    virtual std::string Written() const = 0;
};

// Around the emitter, the space framed with the scene.
inline constexpr float FlightRadius = 3.0f;

// What the first frame's camera frames: the visible scene and the flight
// space around the emitter (0: none yet).
Bounds RunBounds(tsxHANDLE emitter);
// The camera of a picture `aspect` wide for each unit of height.
Camera RunCamera(const CameraDef& wanted, bool cameraGiven, const Bounds& bounds, float aspect);

class RunPictures {
public:
    // `scenery`: what the pictures show besides the scene (--clean: only
    // the scene's own objects and the particles).
    RunPictures(const CameraDef& camera, bool cameraGiven, ViewportRenderer::Scenery scenery = {});
    ~RunPictures();
    RunPictures(const RunPictures&) = delete;
    RunPictures& operator=(const RunPictures&) = delete;

    void Add(std::unique_ptr<FrameSink> sink);
    bool Empty() const { return sinks_.empty(); }

    // Sets up a headless context for each picture size; false with a
    // message when there is none.
    bool Open(std::string& error);
    // After frame `frame` has been shown; `emitter` may be 0.
    bool AfterFrame(int frame, tsxHANDLE emitter, std::string& error);
    // Whether AfterFrame failed on an output that could not be written (a
    // full disk, say), rather than on a picture that could not be drawn.
    bool WriteFailed() const { return writeFailed_; }
    bool Complete(std::string& error);
    // Puts every output in place, inside one commit of the writer's contract.
    bool PutInPlace(std::string& error);
    void Discard();
    // What the outputs wrote, joined for the summary line.
    std::string Written() const;

private:
    struct View;
    View& ViewOf(QSize size);

    CameraDef wanted_;
    bool cameraGiven_;
    ViewportRenderer::Scenery scenery_;
    bool cameraFixed_ = false;
    bool writeFailed_ = false;
    std::vector<std::unique_ptr<FrameSink>> sinks_;
    std::vector<std::unique_ptr<View>> views_;
};

} // namespace edhost
