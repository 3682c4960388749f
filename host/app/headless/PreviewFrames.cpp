#include "PreviewFrames.h"

#include "OffscreenGL.h"
#include "PngWriter.h"
#include "SceneBounds.h"
#include "ViewportRenderer.h"

#include <cstdio>
#include <filesystem>

namespace edhost {

namespace {

int DigitsFor(int frames)
{
    int digits = 1;
    for (int last = frames - 1; last >= 10; last /= 10)
        ++digits;
    return std::max(digits, 4);
}

QVector3D Qt3(const TVec3f& v)
{
    return {v.x, v.y, v.z};
}

} // namespace

PreviewFrames::PreviewFrames(std::string dir, int every, int totalFrames, const CameraDef& camera, bool cameraGiven)
    : dir_(std::move(dir)), every_(every), digits_(DigitsFor(totalFrames)), wanted_(camera), cameraGiven_(cameraGiven)
{
}

PreviewFrames::~PreviewFrames()
{
    // The renderer's GPU objects belong to the context: free them with it
    // current, before the context goes.
    if (gl_ && renderer_ && gl_->IsValid() && gl_->MakeCurrent())
        renderer_->ReleaseGL();
    renderer_.reset();
    gl_.reset();
}

bool PreviewFrames::Open(std::string& error)
{
    gl_ = std::make_unique<OffscreenGL>(wanted_.width, wanted_.height);
    if (!gl_->IsValid()) {
        error = "cannot draw the preview headless: " + gl_->Error();
        return false;
    }
    renderer_ = std::make_unique<ViewportRenderer>();
    return true;
}

void PreviewFrames::FixCamera(tsxHANDLE emitter)
{
    const float aspect = float(wanted_.width) / float(wanted_.height);
    if (wanted_.yawDegrees)
        camera_.yawDegrees = *wanted_.yawDegrees;
    if (wanted_.pitchDegrees)
        camera_.pitchDegrees = *wanted_.pitchDegrees;
    Bounds bounds = VisibleSceneBounds();
    if (emitter != 0)
        bounds.AddSphere(Qt3(tsxhost::PlacementOf(emitter).location), FlightRadius);
    camera_.FrameBounds(bounds, aspect);
    if (cameraGiven_ && wanted_.target)
        camera_.target = Qt3(*wanted_.target);
    if (cameraGiven_ && wanted_.distance)
        camera_.distance = *wanted_.distance;
    cameraFixed_ = true;
}

std::string PreviewFrames::PathOf(int frame) const
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%0*d.png", digits_, frame);
    return (std::filesystem::path(dir_) / name).string();
}

bool PreviewFrames::AfterFrame(int frame, tsxHANDLE emitter, std::string& error)
{
    if (frame % every_ != 0)
        return true;
    if (!cameraFixed_)
        FixCamera(emitter);
    const QImage picture = gl_->Render(*renderer_, camera_);
    if (picture.isNull()) {
        error = "cannot draw frame " + std::to_string(frame) + ": " + gl_->Error();
        return false;
    }
    const std::string path = PathOf(frame);
    if (!WritePngAtomically(picture, path, error)) {
        writeFailed_ = true;
        return false;
    }
    written_.push_back(path);
    return true;
}

void PreviewFrames::RemoveWritten()
{
    std::error_code ignored;
    for (const std::string& path : written_)
        std::filesystem::remove(path, ignored);
    written_.clear();
}

} // namespace edhost
