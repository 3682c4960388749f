/*
 * Runs a preview or a recording with no user at hand: it loads a scenario, opens the module's tool
 * window on a headless host, sets the controls and clicks a run button. That click returns only
 * when the loop has ended, so the work of each frame is done inside it, from the host's refresh
 * hook. The hook counts the frame and leaves the next frame's moves and actions, or at the end the
 * click on the stop button, as queued work. Failures met inside the click are kept and reported
 * after it.
 */
#include "HeadlessRunner.h"

#include "ControlSetter.h"
#include "GltfExport.h"
#include "HeadlessHost.h"
#include "KeysDump.h"
#include "OutputPaths.h"
#include "PreviewFrames.h"
#include "ProgressBar.h"
#include "QuotedPath.h"
#include "ScenarioFile.h"
#include "SceneSetup.h"
#include "StopSignals.h"

#include <QAbstractButton>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

namespace edhost {

namespace {

// Names of the run buttons on the tool window's tool bar.
constexpr char StartButton[] = "Start";
constexpr char StopButton[] = "ToolButton9";
constexpr char RecordButton[] = "Rec";
constexpr char ShatterButton[] = "Shatter";

// A size that cannot be read prints as 0.0 MB rather than failing a finished run; 1572864 bytes
// print as "1.5 MB".
std::string Megabytes(const std::string& path)
{
    std::error_code failed;
    const auto bytes = std::filesystem::file_size(path, failed);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", failed ? 0.0 : double(bytes) / (1024.0 * 1024.0));
    return text;
}

// Good for one run only: the frame count, the emitter and the first failure are never reset. It
// refers to the caller's options, which must outlive it, and the refresh hook holds its address
// until TearDown.
class HeadlessRun {
public:
    HeadlessRun(const HeadlessOptions& options, std::ostream& err)
        : options_(options), err_(err), record_(options.mode == HeadlessMode::Record),
          progress_(err, ModeName(options.mode), options.quiet, isatty(STDERR_FILENO) == 1), mover_(record_)
    {
    }

    ~HeadlessRun() { TearDown(); }

    int Run();

private:
    // A run goes from Idle to Priming or Running, then to Stopping, and back to Idle when the
    // click returns. Refreshes count as frames only in Running, so those that still come while the
    // loop winds down do not change the count.
    enum class Phase { Idle, Priming, Running, Stopping };

    // A failure inside the hook cannot be returned through the button's click, so it waits here
    // for Run to report it.
    struct Failure {
        int code;
        std::string message;
    };

    int Fail(int code, const std::string& message);
    bool PrepareOutput(std::string& error);
    void OpenHost();
    bool OpenToolWindow(std::string& error);
    bool ApplySettings(std::string& error);
    bool DoActions(int frame, std::string& error);
    bool CheckActions(std::string& error) const;
    bool PlaceProxies(std::string& error);
    bool PrimeEmitter(std::string& error);
    bool PressRunButton(const char* name, Phase phase, std::string& error);
    int Finish();
    void TearDown();

    // Per frame, from the host's refresh hook.
    void OnRefresh(tsxhost::Refresh kind);
    void FrameDone();
    void BetweenFrames(int next);
    void FailDuringRun(int code, const std::string& message);
    void ClickStop();
    void Leave(std::function<void()> work);
    void RunLeftWork();

    const HeadlessOptions& options_;
    std::ostream& err_;
    // Declared before mover_, whose constructor takes it: members are initialised in the order of
    // declaration.
    const bool record_;
    Scenario scenario_;
    int total_ = DefaultFrames;
    bool createdFolder_ = false;

    std::unique_ptr<HeadlessHost> host_;
    std::optional<ControlSetter> controls_;
    std::unique_ptr<PreviewFrames> pictures_;
    std::unique_ptr<QObject> relay_; // queued work dies with it
    ProgressBar progress_;
    PlacementMover mover_;
    std::optional<ForceProxies> proxies_;
    // The objects there just before the latest button press. What is not in it was made since:
    // this is how the emitter is found and how a particles-only export chooses.
    std::set<tsxHANDLE> beforeRun_;
    tsxHANDLE emitter_ = 0;

    Phase phase_ = Phase::Idle;
    bool inHook_ = false;
    int framesDone_ = 0;
    std::function<void()> leftWork_;
    std::optional<Failure> failure_;
};

// Prints the message, undoes a preview's output and hands the code back for the caller to return.
// The pictures go first, since a folder that still holds files is not removed.
int HeadlessRun::Fail(int code, const std::string& message)
{
    progress_.Clear();
    err_ << ModeName(options_.mode) << ": " << message << '\n';
    if (pictures_)
        pictures_->RemoveWritten();
    if (createdFolder_) {
        std::error_code ignored;
        std::filesystem::remove(options_.pngDir, ignored); // only when it stayed empty
    }
    return code;
}

bool HeadlessRun::PrepareOutput(std::string& error)
{
    if (record_)
        return CheckExportPath(options_.output, error) &&
               (options_.keysDump.empty() || CanWriteFile(options_.keysDump, error));
    return PrepareFolder(options_.pngDir, createdFolder_, error);
}

void HeadlessRun::OpenHost()
{
    host_ = std::make_unique<HeadlessHost>(options_.realtime);
    relay_ = std::make_unique<QObject>();
    if (scenario_.baseFrameRate)
        tsxhost::SetBaseFramerate(*scenario_.baseFrameRate);
    tsxhost::SetRefreshHook([this](tsxhost::Refresh kind) { OnRefresh(kind); });
}

bool HeadlessRun::OpenToolWindow(std::string& error)
{
    QWidget* window = host_->OpenToolWindow(error);
    if (window == nullptr)
        return false;
    controls_.emplace(window);
    proxies_ = FindForceProxies(host_->MadeByWindow());
    return true;
}

// The options' settings come after the scenario's, so for a control named in both the options win.
bool HeadlessRun::ApplySettings(std::string& error)
{
    for (const ControlSetting& setting : scenario_.settings)
        if (!controls_->Set(setting, error))
            return false;
    for (const ControlSetting& setting : options_.sets)
        if (!controls_->Set(setting, error))
            return false;
    return true;
}

bool HeadlessRun::DoActions(int frame, std::string& error)
{
    return controls_->DoActions(scenario_.actions, frame, error);
}

// Every control an action names must be there before the run starts, so
// that a misspelt name stops the command before anything is written. The
// values are checked when they are set.
bool HeadlessRun::CheckActions(std::string& error) const
{
    for (const ActionDef& action : scenario_.actions) {
        for (const ControlSetting& setting : action.settings)
            if (controls_->Find(setting.control, error) == nullptr) {
                error = setting.origin + ": " + error;
                return false;
            }
        for (const auto& [control, origin] : action.clicks) {
            QWidget* button = controls_->Find(control, error);
            if (button == nullptr) {
                error = origin + ": " + error;
                return false;
            }
            // The shatter run is a preview of its own, on a pool of its own:
            // inside a recording it would end it and take its particles.
            if (record_ && button->objectName() == QLatin1String(ShatterButton)) {
                error = origin + ": " + control + " runs a preview of its own and cannot be part of a recording";
                return false;
            }
        }
    }
    return true;
}

bool HeadlessRun::PlaceProxies(std::string& error)
{
    if (scenario_.magnet.Empty() && scenario_.turbulence.Empty())
        return true;
    if (!proxies_) {
        error = "cannot find the magnet's and the turbulence's proxies among the objects the tool window made";
        return false;
    }
    mover_.Add(proxies_->magnet, scenario_.magnet, 0);
    mover_.Add(proxies_->turbulence, scenario_.turbulence, 0);
    return true;
}

// The emitter exists once a run has built the pool: a placement at frame 0
// needs a short preview first, stopped after its first frame, as a user
// would start and stop before moving the emitter into place.
bool HeadlessRun::PrimeEmitter(std::string& error)
{
    if (!scenario_.emitter.LocationAt(0) && !scenario_.emitter.RotationDegreesAt(0))
        return true;
    // The hook stops this run at its first refresh. PressRunButton then looks for the emitter,
    // since FrameDone is not called while priming.
    if (!PressRunButton(StartButton, Phase::Priming, error))
        return false;
    if (emitter_ == 0) {
        error = "the preview made no emitter";
        return false;
    }
    mover_.Add(emitter_, scenario_.emitter, 0);
    return true;
}

// True means that the button was clicked and the loop has ended, not that the run went well: Run
// still has to look at failure_ and the frame count.
bool HeadlessRun::PressRunButton(const char* name, Phase phase, std::string& error)
{
    auto* button = qobject_cast<QAbstractButton*>(controls_->Find(name, error));
    if (button == nullptr) {
        error = "the tool window has no run button " + std::string(name) + (error.empty() ? "" : " (" + error + ")");
        return false;
    }
    beforeRun_ = ObjectSet();
    phase_ = phase;
    button->click(); // returns when the loop has ended
    phase_ = Phase::Idle;
    // Work left by the last frame must not run after the loop; a call still queued for it then
    // finds nothing to do.
    leftWork_ = nullptr;
    if (emitter_ == 0) {
        const std::vector<tsxHANDLE> made = NewPolyhedra(beforeRun_);
        emitter_ = made.empty() ? 0 : made.front();
    }
    return true;
}

int HeadlessRun::Run()
{
    std::string error;
    if (record_)
        edexport::StopOnSignals(ModeName(options_.mode), options_.output);
    const std::optional<Scenario> scenario = LoadScenario(options_.scenario, error);
    if (!scenario)
        return Fail(ExitUsage, error);
    scenario_ = *scenario;
    // The options' frame count beats the scenario's, and that beats the default: 10 in the options
    // and 60 in the scenario make 10 frames.
    total_ = options_.frames.value_or(scenario_.frames.value_or(DefaultFrames));
    if (!PrepareOutput(error))
        return Fail(ExitUsage, error);
    OpenHost();
    std::vector<tsxHANDLE> objects;
    if (!AddSceneObjects(scenario_.objects, objects, error))
        return Fail(ExitUsage, error);
    // Relies on AddSceneObjects giving one handle for each scenario object, in the same order.
    for (std::size_t i = 0; i < objects.size(); ++i)
        mover_.Add(objects[i], scenario_.objects[i].placement, 0);
    if (!host_->LoadModule(options_.module, error))
        return Fail(ExitUsage, error);
    if (!OpenToolWindow(error) || !CaptureMaterials(scenario_, *controls_, error))
        return Fail(ExitFailed, error);
    if (!CheckActions(error) || !ApplySettings(error) || !DoActions(0, error))
        return Fail(ExitUsage, error);
    if (!record_) {
        pictures_ = std::make_unique<PreviewFrames>(options_.pngDir, options_.every, total_, scenario_.camera,
                                                    scenario_.cameraGiven);
        if (!pictures_->Open(error))
            return Fail(ExitFailed, error);
    }
    if (!PlaceProxies(error) || !PrimeEmitter(error))
        return Fail(ExitFailed, error);
    // Restarted here so that setup and the priming preview stay out of the time given in the
    // summary.
    progress_.Restart();
    if (!PressRunButton(record_ ? RecordButton : StartButton, Phase::Running, error))
        return Fail(ExitFailed, error);
    // Looked at before the frame count: a failure also ends the run early, and the message about
    // missing frames would hide its reason.
    if (failure_)
        return Fail(failure_->code, failure_->message);
    if (framesDone_ < total_)
        return Fail(ExitFailed, "the run ended after " + std::to_string(framesDone_) + " of " +
                                    std::to_string(total_) + " frames");
    return Finish();
}

int HeadlessRun::Finish()
{
    const double seconds = progress_.Elapsed();
    char timing[96];
    std::snprintf(timing, sizeof timing, "%d frame%s in %.1f s (%.1f frames per second)", framesDone_,
                  framesDone_ == 1 ? "" : "s", seconds,
                  progress_.FramesPerSecond());
    std::string error;
    if (!record_) {
        const int written = pictures_->Written();
        progress_.Finish(std::string("preview: ") + timing + "; wrote " + std::to_string(written) +
                         (written == 1 ? " picture to " : " pictures to ") + options_.pngDir);
        return ExitOk;
    }
    ExportOptions exportOptions;
    exportOptions.colours = options_.colourBands ? ColourMode::Bands : ColourMode::Pointer;
    if (options_.particlesOnly) // what the Record run made, but the emitter
        exportOptions.include = [this](tsxHANDLE h) { return beforeRun_.count(h) == 0 && h != emitter_; };
    const bool exported = ExportGltf(options_.output, exportOptions, error,
                                     [this](double fraction) { progress_.Export(fraction); });
    if (!exported)
        return Fail(ExitUsage, error);
    if (!options_.keysDump.empty() && !WriteKeysDump(options_.keysDump, error))
        return Fail(ExitFailed, error);
    progress_.Finish(std::string("record: ") + timing + "; wrote " + edexport::QuotedPath(options_.output) + " (" +
                     Megabytes(options_.output) + ")");
    return ExitOk;
}

// The hook goes first, as it points to this object, and the host last, since the controls refer to
// its window. It also works when the host was never opened, as resetting an empty member does
// nothing.
void HeadlessRun::TearDown()
{
    tsxhost::SetRefreshHook({});
    relay_.reset();
    pictures_.reset();
    controls_.reset();
    host_.reset();
}

// A refresh set off by the work done in here would be taken for another frame, which inHook_
// prevents. The phase is looked at only after the left work has run, because a failing action
// turns Running into Stopping.
void HeadlessRun::OnRefresh(tsxhost::Refresh kind)
{
    // Hide and Show redraw all views between frames: that is no frame.
    if (kind == tsxhost::Refresh::AllViews || inHook_ || phase_ == Phase::Idle)
        return;
    inHook_ = true;
    // Work that the last frame left for the message pump and that is still
    // waiting: the loop pumps no messages, so it is done here instead.
    RunLeftWork();
    if (phase_ == Phase::Priming) {
        phase_ = Phase::Stopping;
        Leave([this] { ClickStop(); });
    } else if (phase_ == Phase::Running) {
        FrameDone();
    }
    inHook_ = false;
}

// Frames are numbered from 0 and framesDone_ counts them. With total_ at 3, frames 0 and 1 leave
// the moves and actions for frames 1 and 2, and frame 2 leaves the stop click, so DoActions is
// never asked for frame 3.
void HeadlessRun::FrameDone()
{
    const int frame = framesDone_++;
    // Without priming the emitter is first seen here, and its track is added at this frame; a
    // primed one has its track already.
    if (emitter_ == 0) {
        const std::vector<tsxHANDLE> made = NewPolyhedra(beforeRun_);
        emitter_ = made.empty() ? 0 : made.front();
        if (emitter_ != 0 && !scenario_.emitter.Empty())
            mover_.Add(emitter_, scenario_.emitter, frame);
    }
    std::string error;
    if (pictures_ && !pictures_->AfterFrame(frame, emitter_, error))
        return FailDuringRun(ExitFailed, error);
    progress_.Frames(framesDone_, total_);
    if (framesDone_ >= total_) {
        phase_ = Phase::Stopping;
        Leave([this] { ClickStop(); });
        return;
    }
    Leave([this, next = framesDone_] { BetweenFrames(next); });
}

void HeadlessRun::BetweenFrames(int next)
{
    mover_.MoveTo(next);
    std::string error;
    if (!DoActions(next, error))
        FailDuringRun(ExitUsage, error);
}

// Only the first failure is kept. The phase changes before the click so that no refresh during it
// counts as a frame.
void HeadlessRun::FailDuringRun(int code, const std::string& message)
{
    if (!failure_)
        failure_ = Failure{code, message};
    phase_ = Phase::Stopping;
    ClickStop();
}

void HeadlessRun::ClickStop()
{
    std::string error;
    if (auto* stop = qobject_cast<QAbstractButton*>(controls_->Find(StopButton, error)))
        stop->click();
}

// Queued to the application, the work runs in the loop's next message
// pump, between this frame and the next.
void HeadlessRun::Leave(std::function<void()> work)
{
    leftWork_ = std::move(work);
    QMetaObject::invokeMethod(relay_.get(), [this] { RunLeftWork(); }, Qt::QueuedConnection);
}

// The work is taken out of leftWork_ before it is called, so that a refresh or a queued call
// during it cannot start it again, and so that new work left meanwhile is not wiped out
// afterwards.
void HeadlessRun::RunLeftWork()
{
    if (!leftWork_)
        return;
    const std::function<void()> work = std::move(leftWork_);
    leftWork_ = nullptr;
    work();
}

} // namespace

int RunHeadless(const HeadlessOptions& options, std::ostream&, std::ostream& err)
{
    HeadlessRun run(options, err);
    return run.Run();
}

} // namespace edhost
