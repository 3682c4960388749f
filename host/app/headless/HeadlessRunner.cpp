/*
 * Drives one record or preview from its options to an exit code. Run goes through the set-up in a
 * fixed order and then clicks a run button; that click returns only when the loop has ended, so
 * the work of each frame happens inside it, called from the refresh hook. The hook and the work it
 * leaves for the message pump share phase_, framesDone_, leftWork_ and failure_. A failure inside
 * the loop is only noted, and Run reports it once the click has returned. Fail discards the
 * pictures that are pending.
 */
#include "HeadlessRunner.h"

#include "FramePicture.h"
#include "GltfExport.h"
#include "HeadlessHost.h"
#include "KeysDump.h"
#include "MovieFrames.h"
#include "OutputPaths.h"
#include "PictureFile.h"
#include "PreviewFrames.h"
#include "ProgressBar.h"
#include "QuotedPath.h"
#include "RecordingPage.h"
#include "RunButtons.h"
#include "RunSummary.h"
#include "ScenarioDriver.h"
#include "ScenarioFile.h"
#include "SheetFrames.h"
#include "StopSignals.h"

#include <QAbstractButton>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

namespace edhost {

namespace {

// A held record's go: one byte on its standard input. Its end, or an error,
// is the wedge giving the run up.
bool ReleasedByWedge()
{
    char go = 0;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, &go, 1);
        // A read broken off by a signal is tried again. Otherwise n is 1 for a byte, 0 at the end
        // of input and -1 on an error, so only a byte counts as the go.
        if (n >= 0 || errno != EINTR)
            return n == 1;
    }
}

// The state of a single run. The options and the error stream are held by reference, so both must
// outlive it, and its destructor takes the host down whichever way Run ended.
class HeadlessRun {
public:
    HeadlessRun(const HeadlessOptions& options, std::ostream& err)
        : options_(options), err_(err), record_(options.mode == HeadlessMode::Record),
          progress_(err, ModeName(options.mode), options.quiet, isatty(STDERR_FILENO) == 1)
    {
    }

    ~HeadlessRun() { TearDown(); }

    int Run();

private:
    // Idle ignores refreshes. In Priming the next one asks for Stop, and in Running each counts as
    // a frame. In Stopping a refresh still does work that was left over, but counts no frame.
    enum class Phase { Idle, Priming, Running, Stopping };

    struct Failure {
        int code;
        std::string message;
    };

    int Fail(int code, const std::string& message);
    int PictureFrame() const;
    bool CheckFrames(std::string& error) const;
    bool PrepareOutput(std::string& error);
    bool OpenPictures(std::string& error);
    std::string Summary(const std::string& timing) const;
    bool WritePage(const ExportOptions& exportOptions, std::string& error);
    void OpenHost();
    bool OpenToolWindow(std::string& error);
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
    // Handed to the exporter by pointer in Finish and read back by Summary for its surface note.
    ExportTotals totals_;
    const bool record_;
    std::optional<ScenarioDriver> scenario_;
    int total_ = DefaultFrames;
    bool createdFolder_ = false;

    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<RunPictures> pictures_;
    std::unique_ptr<QObject> relay_; // queued work dies with it
    ProgressBar progress_;

    Phase phase_ = Phase::Idle;
    // Set while OnRefresh works, so a refresh caused by that work is not taken for another frame.
    bool inHook_ = false;
    int framesDone_ = 0;
    // Holds one piece of work at a time, done by the message pump or by the next refresh,
    // whichever comes first.
    std::function<void()> leftWork_;
    std::optional<Failure> failure_;
    std::string pageWarning_;
};

// Prints the message, drops pending pictures and hands `code` back, so callers can return it
// directly. It may be called before OpenPictures, when pictures_ is still null.
int HeadlessRun::Fail(int code, const std::string& message)
{
    progress_.Clear();
    err_ << ModeName(options_.mode) << ": " << message << '\n';
    if (pictures_)
        pictures_->Discard();
    if (createdFolder_) {
        std::error_code ignored;
        std::filesystem::remove(options_.pngDir, ignored); // only when it stayed empty
    }
    return code;
}

int HeadlessRun::PictureFrame() const
{
    // Without --picture-at, a run of 240 frames gives frame 120, and a run of one frame gives
    // frame 0.
    return options_.pictureAt.value_or(total_ / 2);
}

bool HeadlessRun::CheckFrames(std::string& error) const
{
    // Frames count from 0: in a run of 100 the last is 99, so 100 is already refused.
    if (!options_.picture.empty() && PictureFrame() >= total_) {
        error = "--picture-at " + std::to_string(PictureFrame()) + " is past the run's last frame, " +
                std::to_string(total_ - 1);
        return false;
    }
    return true;
}

// Looks at the output paths before the host is opened, so a bad one ends the run before any frame
// is computed.
bool HeadlessRun::PrepareOutput(std::string& error)
{
    if (!options_.contactSheet.empty() && !CheckPicturePath(options_.contactSheet, "--contact-sheet", error))
        return false;
    if (!options_.picture.empty() && !CheckPicturePath(options_.picture, "--picture", error))
        return false;
    if (!options_.movie.empty() && !CheckMoviePath(options_.movie, error))
        return false;
    if (!options_.html.empty() && !CheckPagePath(options_.html, options_.output, error))
        return false;
    if (record_)
        return CheckExportPath(options_.output, error) &&
               (options_.keysDump.empty() || CanWriteFile(options_.keysDump, error));
    return options_.pngDir.empty() || PrepareFolder(options_.pngDir, createdFolder_, error);
}

// The name a sheet's title gives the scenario: a built-in one's name, a
// file's name without its folder and extension.
std::string ScenarioTitle(const std::string& scenario)
{
    return std::filesystem::path(scenario).stem().string();
}

bool HeadlessRun::OpenPictures(std::string& error)
{
    const Scenario& wanted = scenario_->Get();
    ViewportRenderer::Scenery scenery;
    if (options_.clean) {
        // The tool's helpers: the force proxies, which opening its window
        // made, and the emitter, once the run has made it.
        scenery.guides = false;
        // The proxies are copied into the filter here, while the emitter is asked for on each
        // call, as it may not exist yet.
        scenery.leaveOut = [this, proxies = host_->MadeByWindow()](tsxHANDLE h) {
            return h == scenario_->Emitter() || std::find(proxies.begin(), proxies.end(), h) != proxies.end();
        };
    }
    pictures_ = std::make_unique<RunPictures>(wanted.camera, wanted.cameraGiven, std::move(scenery));
    const QSize size(wanted.camera.width, wanted.camera.height);
    if (!options_.pngDir.empty())
        pictures_->Add(std::make_unique<PreviewFrames>(options_.pngDir, options_.every, total_, size));
    if (!options_.contactSheet.empty()) {
        const std::string title = ScenarioTitle(options_.scenario) + " \u2014 " + ModeName(options_.mode) + ", " +
                                  std::to_string(total_) + " frames";
        pictures_->Add(std::make_unique<SheetFrames>(options_.contactSheet, options_.sheetFrames, total_, size, title));
    }
    if (!options_.picture.empty())
        pictures_->Add(std::make_unique<FramePicture>(options_.picture, PictureFrame(), size));
    if (!options_.movie.empty()) {
        MovieSpec spec;
        spec.kind = *MovieKindOf(options_.movie);
        spec.width = options_.movieWidth;
        spec.height = options_.movieHeight;
        spec.frameRate = tsxAnimGetBaseFramerate();
        spec.threads = options_.movieThreads;
        pictures_->Add(std::make_unique<MovieFrames>(options_.movie, spec,
                                                     [this](double fraction) { progress_.Step("movie", fraction); }));
    }
    return pictures_->Open(error);
}

// The host comes first because it makes the application object. The hook is live from here on, but
// refreshes during set-up are dropped since phase_ is still Idle.
void HeadlessRun::OpenHost()
{
    host_ = std::make_unique<HeadlessHost>(options_.realtime);
    relay_ = std::make_unique<QObject>();
    tsxhost::SetRefreshHook([this](tsxhost::Refresh kind) { OnRefresh(kind); });
}

bool HeadlessRun::OpenToolWindow(std::string& error)
{
    QWidget* window = host_->OpenToolWindow(error);
    if (window == nullptr)
        return false;
    scenario_->ToolWindowOpened(window, host_->MadeByWindow());
    return true;
}

bool HeadlessRun::PressRunButton(const char* name, Phase phase, std::string& error)
{
    auto* button = qobject_cast<QAbstractButton*>(scenario_->Controls().Find(name, error));
    if (button == nullptr) {
        error = "the tool window has no run button " + std::string(name) + (error.empty() ? "" : " (" + error + ")");
        return false;
    }
    scenario_->RunStarting();
    // Must be set before the click, because the hook reads it while the click is still running.
    phase_ = phase;
    button->click(); // returns when the loop has ended
    phase_ = Phase::Idle;
    // Work still waiting belongs to the loop that has just ended. Kept, a Stop left by a priming
    // run would be clicked at the first frame of the real one.
    leftWork_ = nullptr;
    return true;
}

int HeadlessRun::Run()
{
    std::string error;
    // A stop removes what is not yet in place and names the main output.
    const std::string& mainOutput = record_                          ? options_.output
                                    : !options_.movie.empty()        ? options_.movie
                                    : !options_.contactSheet.empty() ? options_.contactSheet
                                                                     : options_.picture;
    // Set before anything is written. When none of these outputs was asked for, as with numbered
    // pictures alone, no handler is installed here.
    if (!mainOutput.empty())
        edexport::StopOnSignals(ModeName(options_.mode), mainOutput);
    std::optional<Scenario> scenario = LoadScenario(options_.scenario, error);
    if (!scenario)
        return Fail(ExitUsage, error);
    scenario_.emplace(std::move(*scenario), record_);
    const Scenario& wanted = scenario_->Get();
    // The option wins over the scenario, and the scenario over the default: 50 on the command line
    // with 200 in the scenario runs 50 frames.
    total_ = options_.frames.value_or(wanted.frames.value_or(DefaultFrames));
    if (!CheckFrames(error) || !PrepareOutput(error))
        return Fail(ExitUsage, error);
    OpenHost();
    if (!scenario_->SetUpScene(error) || !host_->LoadModule(options_.module, error))
        return Fail(ExitUsage, error);
    if (!OpenToolWindow(error) || !scenario_->CaptureMaterials(error))
        return Fail(ExitFailed, error);
    // What the run asks for must fit in memory before anything is built.
    scenario_->SetRunLength(total_);
    // The chain stops at the first failure, so the actions of frame 0 are done only after the
    // action check, the settings and the memory check have passed.
    if (!scenario_->CheckActions(error) || !scenario_->ApplySettings(options_.sets, error) ||
        !scenario_->CheckMemory(0, error) || !scenario_->DoActions(0, error))
        return Fail(ExitUsage, error);
    // Has to follow OpenToolWindow, since the clean scenery copies the list of proxies which that
    // click fills.
    if (!OpenPictures(error))
        return Fail(ExitFailed, error);
    // A run in the Priming phase asks for Stop at its first counted refresh and leaves framesDone_
    // alone, so the real run still starts from 0.
    const auto runOneFrame = [this](std::string& failed) {
        return PressRunButton(StartButton, Phase::Priming, failed);
    };
    if (!scenario_->PlaceProxies(error) || !scenario_->PrimeEmitter(runOneFrame, error))
        return Fail(ExitFailed, error);
    // Leaves without going through Fail, which would print a message.
    if (options_.held && !ReleasedByWedge()) {
        pictures_->Discard();
        return ExitFailed; // given up: nobody reads what it would say
    }
    progress_.Restart();
    if (!PressRunButton(record_ ? RecordButton : StartButton, Phase::Running, error))
        return Fail(ExitFailed, error);
    // Looked at before the frame count, because a run stopped by a failure is usually short as
    // well and its own message tells more.
    if (failure_)
        return Fail(failure_->code, failure_->message);
    // The loop can also end by itself, say after 80 of 100 frames, and that is a failure even
    // though nothing reported one.
    if (framesDone_ < total_)
        return Fail(ExitFailed,
                    "the run ended after " + std::to_string(framesDone_) + " of " + std::to_string(total_) + " frames");
    return Finish();
}

// Pictures are completed before the export but put in place only after the glTF and the keys are
// written, so a failure in between still lets Fail discard them. The page comes last.
int HeadlessRun::Finish()
{
    const double frameRate = tsxAnimGetBaseFramerate();
    std::string error;
    // Every output that cannot be written is ExitUsage.
    if (!pictures_->Complete(error))
        return Fail(ExitUsage, error);
    if (!record_) {
        if (!pictures_->PutInPlace(error))
            return Fail(ExitUsage, error);
        progress_.Finish(Summary(FramesRun(framesDone_, frameRate, progress_.Elapsed())));
        return ExitOk;
    }
    ExportOptions exportOptions;
    exportOptions.colours = options_.colourBands ? ColourMode::Bands : ColourMode::Pointer;
    exportOptions.metaballs = options_.metaballSpheres ? MetaballMode::Spheres : MetaballMode::Surface;
    exportOptions.totals = &totals_;
    if (options_.particlesOnly) // what the Record run made, but the emitter
        exportOptions.include = [this](tsxHANDLE h) { return scenario_->MadeByRun(h) && h != scenario_->Emitter(); };
    const bool exported =
        ExportGltf(options_.output, exportOptions, error, [this](double fraction) { progress_.Export(fraction); });
    if (!exported)
        return Fail(ExitUsage, error);
    if (!options_.keysDump.empty() && !WriteKeysDump(options_.keysDump, error))
        return Fail(ExitUsage, error);
    if (!pictures_->PutInPlace(error))
        return Fail(ExitUsage, error);
    if (!options_.html.empty() && !WritePage(exportOptions, error)) {
        // What is written stays: it is whole, only the page is missing.
        progress_.Clear();
        err_ << ModeName(options_.mode) << ": " << error << '\n';
        return ExitUsage;
    }
    // The time the frames and the files took together.
    progress_.Finish(Summary(FramesRun(framesDone_, frameRate, progress_.Elapsed())));
    if (!pageWarning_.empty())
        err_ << ModeName(options_.mode) << ": warning: " << pageWarning_ << '\n';
    return ExitOk;
}

// Keeps the page's warning in pageWarning_, so that Finish can print it after the summary line.
bool HeadlessRun::WritePage(const ExportOptions& exportOptions, std::string& error)
{
    PageResult page;
    const bool written = WriteScenePage(
        options_.output, exportOptions, options_.html, [this](double fraction) { progress_.Export(fraction); },
        [this](double fraction) { progress_.Step("page", fraction); }, page, error);
    pageWarning_ = page.warning;
    return written;
}

std::string HeadlessRun::Summary(const std::string& timing) const
{
    std::string written;
    if (record_)
        written = WrittenFiles(options_.output, SurfaceNote(totals_.surfaceMeshes, totals_.surfaceTriangles));
    const std::string pictures = pictures_->Written();
    // A preview has no recording to name, so its list starts empty and the first entry gets no
    // comma.
    if (!pictures.empty())
        written += (written.empty() ? "" : ", ") + pictures;
    if (!options_.html.empty())
        written += ", " + WrittenFiles(options_.html);
    return std::string(ModeName(options_.mode)) + ": " + timing + "; wrote " + written;
}

// The order matters. The hook goes first as it captures this object, then relay_ with its queued
// calls, then the pictures, whose filter may ask scenario_ for the emitter. The host goes last,
// since the scenario was given its tool window.
void HeadlessRun::TearDown()
{
    tsxhost::SetRefreshHook({});
    relay_.reset();
    pictures_.reset();
    scenario_.reset();
    host_.reset();
}

void HeadlessRun::OnRefresh(tsxhost::Refresh kind)
{
    // Hide and Show redraw all views between frames: that is no frame.
    if (kind == tsxhost::Refresh::AllViews || inHook_ || phase_ == Phase::Idle)
        return;
    inHook_ = true;
    // Work that the last frame left for the message pump and that is still
    // waiting: the loop pumps no messages, so it is done here instead.
    RunLeftWork();
    // Read only after the left work has run: if that work failed, phase_ is now Stopping and this
    // refresh counts as no frame.
    if (phase_ == Phase::Priming) {
        phase_ = Phase::Stopping;
        Leave([this] { ClickStop(); });
    } else if (phase_ == Phase::Running) {
        FrameDone();
    }
    inHook_ = false;
}

void HeadlessRun::FrameDone()
{
    // `frame` counts from 0 and framesDone_ is the number done, so the third frame is 2 and leaves
    // framesDone_ at 3.
    const int frame = framesDone_++;
    scenario_->FrameShown(frame);
    std::string error;
    // A picture that cannot be written is an output that cannot be written.
    if (!pictures_->Empty() && !pictures_->AfterFrame(frame, scenario_->Emitter(), error))
        return FailDuringRun(pictures_->WriteFailed() ? ExitUsage : ExitFailed, error);
    progress_.Frames(framesDone_, total_);
    if (framesDone_ >= total_) {
        phase_ = Phase::Stopping;
        Leave([this] { ClickStop(); });
        return;
    }
    // After frame 0 this leaves the actions of frame 1; those of frame 0 were done in Run before
    // the loop began.
    Leave([this, next = framesDone_] { BetweenFrames(next); });
}

void HeadlessRun::BetweenFrames(int next)
{
    std::string error;
    if (!scenario_->BetweenFrames(next, error))
        FailDuringRun(ExitUsage, error);
}

void HeadlessRun::FailDuringRun(int code, const std::string& message)
{
    // The first failure is kept, as later ones may only follow from it.
    if (!failure_)
        failure_ = Failure{code, message};
    // Changed before the click, so refreshes that come while the loop winds down count no frames.
    phase_ = Phase::Stopping;
    ClickStop();
}

void HeadlessRun::ClickStop()
{
    std::string error;
    if (auto* stop = qobject_cast<QAbstractButton*>(scenario_->Controls().Find(StopButton, error)))
        stop->click();
}

// Queued to the application, the work runs in the loop's next message
// pump, between this frame and the next.
void HeadlessRun::Leave(std::function<void()> work)
{
    leftWork_ = std::move(work);
    // The queued call carries no work of its own. If the next refresh has already done it, the
    // call finds leftWork_ empty and returns.
    QMetaObject::invokeMethod(
        relay_.get(), [this] { RunLeftWork(); }, Qt::QueuedConnection);
}

void HeadlessRun::RunLeftWork()
{
    if (!leftWork_)
        return;
    // Taken out and cleared before it is called, so a refresh raised by the work cannot start it a
    // second time, and the work may itself leave something new.
    const std::function<void()> work = std::move(leftWork_);
    leftWork_ = nullptr;
    work();
}

} // namespace

int RunHeadless(const HeadlessOptions& options, std::ostream&, std::ostream& err)
{
    // The host is taken down when `run` goes out of scope, after the exit code is settled.
    HeadlessRun run(options, err);
    return run.Run();
}

} // namespace edhost
