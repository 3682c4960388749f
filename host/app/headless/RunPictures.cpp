/*
 * Draws the frames of a run offscreen and passes the pictures to the sinks added. Sinks that want
 * the same picture size share one View, and so one context, one camera and one drawing per frame.
 * Add comes before Open, which creates the views that AfterFrame draws with; Complete and then
 * PutInPlace end a good run, and Discard drops the output.
 */
#include "RunPictures.h"

#include "OffscreenGL.h"
#include "SceneBounds.h"
#include "StopSignals.h"
#include "TsxHost.h"
#include "ViewportRenderer.h"

namespace edhost {

namespace {

QVector3D Qt3(const TVec3f& v)
{
    return {v.x, v.y, v.z};
}

} // namespace

Bounds RunBounds(tsxHANDLE emitter)
{
    Bounds bounds = VisibleSceneBounds();
    // Handle 0 stands for no emitter. Otherwise a sphere around its location widens the bounds, so
    // the camera leaves room beyond the visible scene.
    if (emitter != 0)
        bounds.AddSphere(Qt3(tsxhost::PlacementOf(emitter).location), FlightRadius);
    return bounds;
}

Camera RunCamera(const CameraDef& wanted, bool cameraGiven, const Bounds& bounds, float aspect)
{
    Camera camera;
    if (wanted.yawDegrees)
        camera.yawDegrees = *wanted.yawDegrees;
    if (wanted.pitchDegrees)
        camera.pitchDegrees = *wanted.pitchDegrees;
    // The angles are set before framing, target and distance after it, so that given values
    // replace the framed ones. Without cameraGiven the last two are ignored, while the angles
    // apply in both cases.
    camera.FrameBounds(bounds, aspect);
    if (cameraGiven && wanted.target)
        camera.target = Qt3(*wanted.target);
    if (cameraGiven && wanted.distance)
        camera.distance = *wanted.distance;
    return camera;
}

// One picture size: its context, its renderer and its camera.
struct RunPictures::View {
    QSize size;
    // Declared before the renderer, so it is destroyed after it.
    std::unique_ptr<OffscreenGL> gl;
    std::unique_ptr<ViewportRenderer> renderer;
    Camera camera;

    ~View()
    {
        // The renderer's GPU objects belong to the context: freed with it
        // current, before the context goes.
        if (gl && renderer && gl->IsValid() && gl->MakeCurrent())
            renderer->ReleaseGL();
    }
};

RunPictures::RunPictures(const CameraDef& camera, bool cameraGiven, ViewportRenderer::Scenery scenery)
    : wanted_(camera), cameraGiven_(cameraGiven), scenery_(std::move(scenery))
{
}

// Defaulted here, where View is a complete type that its unique_ptr can delete.
RunPictures::~RunPictures() = default;

void RunPictures::Add(std::unique_ptr<FrameSink> sink)
{
    sinks_.push_back(std::move(sink));
}

// Finds the view of this size or adds one. Each view is allocated on its own, so a returned
// reference stays valid when views_ grows.
RunPictures::View& RunPictures::ViewOf(QSize size)
{
    for (const auto& view : views_)
        if (view->size == size)
            return *view;
    views_.push_back(std::make_unique<View>());
    views_.back()->size = size;
    return *views_.back();
}

bool RunPictures::Open(std::string& error)
{
    for (const auto& sink : sinks_) {
        View& view = ViewOf(sink->PictureSize());
        // An earlier sink of the same size has set this view up already: a movie and preview
        // pictures both at 1280x720 use one context.
        if (view.gl)
            continue;
        view.gl = std::make_unique<OffscreenGL>(view.size.width(), view.size.height());
        if (!view.gl->IsValid()) {
            error = "cannot draw the run's pictures headless: " + view.gl->Error();
            return false;
        }
        view.renderer = std::make_unique<ViewportRenderer>();
        view.renderer->SetScenery(scenery_);
    }
    // Sinks open only after every context has proved valid, so a host that cannot draw starts no
    // output.
    for (const auto& sink : sinks_)
        if (!sink->Open(error))
            return false;
    return true;
}

bool RunPictures::AfterFrame(int frame, tsxHANDLE emitter, std::string& error)
{
    // The camera is set at the first call, from the scene as it is then, and stays put for the
    // rest of the run. Views differ only in aspect: 1280x720 gives about 1.78.
    if (!cameraFixed_) {
        const Bounds bounds = RunBounds(emitter);
        for (const auto& view : views_)
            view->camera =
                RunCamera(wanted_, cameraGiven_, bounds, float(view->size.width()) / float(view->size.height()));
        cameraFixed_ = true;
    }
    for (const auto& view : views_) {
        QImage picture;
        for (const auto& sink : sinks_) {
            if (sink->PictureSize() != view->size || !sink->Wants(frame))
                continue;
            // Drawn when the first sink wants it and reused for the others of this size; if none
            // wants the frame, nothing is rendered.
            if (picture.isNull()) {
                picture = view->gl->Render(*view->renderer, view->camera);
                if (picture.isNull()) {
                    error = "cannot draw frame " + std::to_string(frame) + ": " + view->gl->Error();
                    return false;
                }
            }
            if (!sink->Take(frame, picture, error)) {
                // Both failures return false; this flag tells a sink that could not write from a
                // frame that could not be drawn.
                writeFailed_ = true;
                return false;
            }
        }
    }
    return true;
}

bool RunPictures::Complete(std::string& error)
{
    for (const auto& sink : sinks_)
        if (!sink->Complete(error))
            return false;
    return true;
}

bool RunPictures::PutInPlace(std::string& error)
{
    edexport::BeginCommit();
    bool placed = true;
    // After the first failure the remaining sinks are skipped, and error keeps that sink's
    // message.
    for (const auto& sink : sinks_)
        placed = placed && sink->PutInPlace(error);
    edexport::EndCommit(placed);
    return placed;
}

void RunPictures::Discard()
{
    for (const auto& sink : sinks_)
        sink->Discard();
}

std::string RunPictures::Written() const
{
    std::string text;
    // The separator goes in only once there is text, so a single sink's words stand without a
    // comma.
    for (const auto& sink : sinks_)
        text += (text.empty() ? "" : ", ") + sink->Written();
    return text;
}

} // namespace edhost
