#include "WedgeRun.h"

#include "ChildProcess.h"
#include "CommandHelp.h"
#include "HeldRound.h"
#include "LocalJobs.h"
#include "OutputPaths.h"
#include "QuotedPath.h"
#include "SlurmJob.h"
#include "StopRequest.h"
#include "StopSignals.h"
#include "VariantResult.h"
#include "VariantWorker.h"
#include "WedgeCheck.h"
#include "WedgeIndex.h"
#include "WedgePlan.h"
#include "WedgeProgress.h"
#include "WedgeSheet.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace edhost {

namespace fs = std::filesystem;

namespace {

std::string Absolute(const std::string& path)
{
    std::error_code failed;
    const fs::path absolute = fs::absolute(path, failed);
    return failed ? path : absolute.lexically_normal().string();
}

std::string Plural(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string SignalName(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "signal " + std::to_string(signal);
}

// A folder for a wedge: missing (its parent must exist), empty, or an
// earlier wedge's. Any other folder is refused, so that a wedge never
// writes among files it did not make.
// A hidden temporary of a variant's file: ".NAME.log.XXXXXX" and the like.
bool IsTemporaryName(const std::string& name)
{
    return name.size() >= 8 && name[0] == '.' && name[name.size() - 7] == '.';
}

// What a wedge killed outright before it wrote its plan leaves: its held
// records' temporary logs, and nothing else.
bool HoldsOnlyTemporaries(const std::string& dir)
{
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, failed))
        if (!entry.is_regular_file(failed) || !IsTemporaryName(entry.path().filename().string()))
            return false;
    return !failed;
}

bool CheckFolder(const std::string& dir, std::string& error)
{
    std::error_code failed;
    const fs::file_status status = fs::status(dir, failed);
    if (!fs::exists(status))
        return true; // PrepareFolder says why it cannot be made
    if (!fs::is_directory(status)) {
        error = "cannot write the wedge into " + edexport::QuotedPath(dir) + ": not a folder";
        return false;
    }
    if (fs::is_empty(dir, failed) || fs::exists(PlanPath(dir), failed) || HoldsOnlyTemporaries(dir))
        return true;
    error = edexport::QuotedPath(dir) + " holds files and no wedge (no wedge.json): give a new folder";
    return false;
}

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    for (std::size_t from = 0; from <= folders.size();) {
        std::size_t colon = folders.find(':', from);
        if (colon == std::string::npos)
            colon = folders.size();
        const std::string folder = folders.substr(from, colon - from);
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        from = colon + 1;
    }
    return false;
}

// The temporaries a worker killed outright (SIGKILL) may have left: once
// every worker is gone, any of the variants' is stale.
void RemoveStaleTemporaries(const std::string& dir, const WedgePlan& plan)
{
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, failed)) {
        const std::string name = entry.path().filename().string();
        if (!IsTemporaryName(name) || !entry.is_regular_file(failed))
            continue;
        const std::string stem = name.substr(1, name.size() - 8); // ".NAME.glb" without ".XXXXXX"
        for (const Variant& v : plan.variants)
            for (const char* ending : {".glb", ".log", ".png", ".result.json"})
                if (stem == v.name + ending && name[name.size() - 7] == '.')
                    fs::remove(entry.path(), failed);
    }
}

class Wedge {
public:
    Wedge(const WedgeOptions& options, std::ostream& err)
        : options_(options), err_(err), terminal_(isatty(STDERR_FILENO) == 1)
    {
    }

    int Run()
    {
        dir_ = Absolute(options_.dir);
        edexport::StopOnSignals("wedge", IndexPath(dir_));
        std::string error;
        if (!Plan(error))
            return failureCode_;
        SayWhatIsComplete();
        return options_.slurm ? RunOnSlurm(todo_) : RunLocally(todo_);
    }

    int Collect()
    {
        dir_ = Absolute(options_.collect);
        edexport::StopOnSignals("wedge", IndexPath(dir_));
        std::string error;
        std::optional<WedgePlan> plan = ReadPlan(dir_, error);
        if (!plan)
            return Fail(ExitUsage, error);
        plan_ = std::move(*plan);
        const std::optional<SlurmJobFile> job = ReadJobFile(dir_, error);
        if (!error.empty())
            return Fail(ExitUsage, error);
        if (!job)
            return Conclude({});
        return WaitForJobAndConclude(job->job, job->tasks);
    }

private:
    int Fail(int code, const std::string& message)
    {
        if (progress_)
            progress_->Clear();
        err_ << "wedge: " << message << '\n';
        return code;
    }

    bool Refused(int code, const std::string& message)
    {
        failureCode_ = Fail(code, message);
        return false;
    }

    // The plan, checked and written into DIR, and the variants to run. A
    // local wedge's first round starts first, held (HeldRound), and is
    // given up again when the check fails or a stop comes meanwhile.
    bool Plan(std::string& error)
    {
        if (options_.sample)
            sample_ = WedgeSample{*options_.sample, options_.seed.value_or(0)};
        std::optional<std::vector<Variant>> variants = PlanVariants(options_.axes, sample_, error);
        if (!variants || !CheckFolder(dir_, error))
            return Refused(ExitUsage, error);
        std::error_code failed;
        leftovers_ = fs::exists(dir_, failed) && !fs::exists(PlanPath(dir_), failed);
        if (options_.slurm && !OnPath("sbatch"))
            return Refused(ExitUsage,
                           "--slurm needs Slurm's sbatch, squeue and scontrol on PATH (Debian: slurm-client)");
        const bool planned = !options_.slurm && HoldFirstRound(*variants);
        CheckFailure failure{};
        const std::optional<int> frames = CheckWedge(options_.record, options_.axes, failure);
        if (!frames)
            return GiveUp(failure.code, failure.message);
        if (stop_ && stop_->Signal() != 0)
            return GiveUp(128 + stop_->Signal(),
                          "stopped by " + SignalName(stop_->Signal()) + " before any variant ran; nothing was written");
        if (!planned) {
            const int sheetAt = options_.sheetAt.value_or(*frames / 2);
            if (sheetAt >= *frames)
                return Refused(ExitUsage, "--sheet-at " + std::to_string(sheetAt) +
                                              ": each variant records frames 0 to " + std::to_string(*frames - 1));
            if (!PrepareFolder(dir_, createdFolder_, error))
                return Refused(ExitUsage, error);
            MakePlan(*frames, sheetAt, std::move(*variants));
        }
        if (!WritePlan(dir_, plan_, error))
            return GiveUp(ExitUsage, error); // an output that cannot be written, as everywhere
        return true;
    }

    void MakePlan(int frames, int sheetAt, std::vector<Variant>&& variants)
    {
        plan_ = {options_.recordArgs, frames, sheetAt, options_.axes, *CombinationCount(options_.axes), sample_,
                 std::move(variants)};
        // A folder without a plan has no task of any run writing into it:
        // what an earlier wedge's held records left there can go.
        if (leftovers_)
            RemoveStaleTemporaries(dir_, plan_);
        todo_.clear();
        for (std::size_t i = 0; i < plan_.variants.size(); ++i)
            if (!options_.resume || !IsComplete(dir_, plan_, plan_.variants[i]))
                todo_.push_back(i);
    }

    // The first round's records start up beside the check; true when the
    // plan is made (from `variants`). Where the check would refuse the
    // frames or the folder anyway, nothing is planned or held: it then says
    // why, as it would.
    bool HoldFirstRound(std::vector<Variant>& variants)
    {
        const std::optional<int> frames = VariantFrames(options_.record);
        if (!frames)
            return false;
        const int sheetAt = options_.sheetAt.value_or(*frames / 2);
        std::string error;
        if (sheetAt >= *frames || !PrepareFolder(dir_, createdFolder_, error))
            return false;
        MakePlan(*frames, sheetAt, std::move(variants));
        const std::size_t round = std::min(Jobs(), todo_.size());
        if (round == 0)
            return true;
        // A stop from now on is noted, so that the held records are given up
        // and nothing of theirs is left.
        stop_.emplace();
        held_.emplace(plan_, dir_);
        setenv("LP_NUM_THREADS", "1", 1);
        held_->Start(std::vector<std::size_t>(todo_.begin(), todo_.begin() + std::ptrdiff_t(round)));
        return true;
    }

    // The check refused the wedge or a stop came: the held round ends, and a
    // folder made for the wedge goes again (it is empty then).
    bool GiveUp(int code, const std::string& message)
    {
        held_.reset();
        stop_.reset();
        if (createdFolder_) {
            std::error_code ignored;
            fs::remove(dir_, ignored);
        }
        return Refused(code, message);
    }

    void SayWhatIsComplete()
    {
        if (options_.resume && !options_.quiet)
            err_ << "wedge: " << Plural(plan_.variants.size() - todo_.size(), "variant is", "variants are")
                 << " complete already; " << Plural(todo_.size(), "variant", "variants") << " to run\n";
    }

    std::size_t Jobs() const { return options_.jobs.value_or(AvailableCores()); }

    void StartProgress(std::size_t total)
    {
        progress_.emplace(err_, total, options_.quiet, terminal_);
        counts_ = {};
    }

    // Says so when the variant failed; false when it did.
    void Ended(std::size_t number, const std::string& missingNote)
    {
        const Variant& variant = plan_.variants[number];
        ++counts_.done;
        const std::optional<VariantResult> result = ReadResult(ResultPath(dir_, variant));
        if (result && result->Succeeded())
            return;
        ++counts_.failed;
        const std::string log = edexport::QuotedPath(VariantPath(dir_, variant, ".log"));
        if (result)
            progress_->Note("wedge: " + variant.name + " failed (exit status " + std::to_string(result->exitCode) +
                            "): " + result->message + "; its log: " + log);
        else {
            notes_[number] = missingNote;
            progress_->Note("wedge: " + variant.name + " failed: " + missingNote);
        }
    }

    // The variants' records as children of this process, which puts each
    // one's log in place and writes its result when it ends: no process in
    // between, so a variant costs what its record does.
    int RunLocally(const std::vector<std::size_t>& todo)
    {
        // The renderer draws each variant's picture on the one core it has.
        setenv("LP_NUM_THREADS", "1", 1);
        StartProgress(todo.size());
        bool killed = false;
        std::map<std::size_t, std::unique_ptr<VariantRecord>> records;
        const auto start = [&](std::size_t number, std::string& error) {
            pid_t pid = -1;
            std::unique_ptr<VariantRecord> record = held_ ? held_->Release(number, pid) : nullptr;
            if (!record) {
                record = std::make_unique<VariantRecord>(plan_, dir_, plan_.variants[number], false);
                pid = record->Start(error);
            }
            records[number] = std::move(record);
            return pid;
        };
        LocalJobsEvents events;
        events.ended = [&](std::size_t number, int status, const std::string& startError) {
            std::string error;
            records[number]->Finish(status, startError, error);
            records.erase(number);
            Sheet().Take(number);
            Ended(number, "its result could not be written: " + error); // the note when there is none
        };
        events.stopped = [&](std::size_t number, int status) {
            records.erase(number); // its log goes; record took back its own files
            killed = killed || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        };
        events.tick = [&](std::size_t running) {
            counts_.running = running;
            progress_->Show(counts_);
        };
        const int signal = RunLocalJobs(todo, Jobs(), start, events);
        held_.reset(); // what a stop kept from its go
        stop_.reset();
        if (signal != 0) {
            if (killed)
                RemoveStaleTemporaries(dir_, plan_);
            return Fail(128 + signal, "stopped by " + SignalName(signal) + "; " + std::to_string(counts_.done) +
                                          " of " + Plural(todo.size(), "variant", "variants") +
                                          " had ended, the others left nothing behind (--resume goes on from there)");
        }
        return Conclude(todo);
    }

    int RunOnSlurm(const std::vector<std::size_t>& todo)
    {
        if (todo.empty())
            return Conclude(todo);
        std::string error;
        const std::optional<std::string> job =
            SubmitWedge(dir_, todo, options_.jobs.value_or(0), options_.slurmArgs.value_or(Arguments{}), error);
        if (!job)
            return Fail(ExitFailed, error);
        if (!WriteJobFile(dir_, {*job, todo}, error))
            return Fail(ExitUsage,
                        error + "; Slurm job " + *job + " runs all the same (scancel " + *job + " stops it)");
        if (options_.noWait) {
            if (!options_.quiet)
                err_ << "wedge: submitted Slurm job " << *job << " (" << Plural(todo.size(), "task", "tasks")
                     << "); once it has run, " << ProgramName() << " wedge --collect " << edexport::QuotedPath(dir_)
                     << " writes the index and the contact sheet\n";
            return ExitOk;
        }
        return WaitForJobAndConclude(*job, todo);
    }

    int WaitForJobAndConclude(const std::string& job, const std::vector<std::size_t>& tasks)
    {
        StartProgress(tasks.size());
        std::string error;
        WaitEnd end;
        {
            StopRequest stop;
            end = WaitForJob(
                job, tasks.size(), stop,
                [&](const TaskCounts& t) {
                    counts_.done = t.ended;
                    counts_.running = t.running;
                    counts_.pending = t.pending;
                    progress_->Show(counts_);
                },
                error);
            if (end == WaitEnd::Stopped) {
                CancelJob(job);
                return Fail(128 + stop.Signal(), "stopped by " + SignalName(stop.Signal()) + "; cancelled Slurm job " +
                                                     job +
                                                     " (its tasks leave nothing half-written; --resume goes on "
                                                     "from there)");
            }
        }
        if (end == WaitEnd::Failed)
            return Fail(ExitFailed, error + "; the job may still run: wedge --collect " + edexport::QuotedPath(dir_) +
                                        " once it has");
        const std::map<std::size_t, std::string> endings = TaskEndings(job);
        counts_ = {};
        for (std::size_t number : tasks) {
            const auto ending = endings.find(number);
            Ended(number, "Slurm task " + std::to_string(number) + " of job " + job +
                              (ending != endings.end() ? " ended " + ending->second : " ended") +
                              " and left no result; its output: slurm-" + job + "_" + std::to_string(number) + ".out");
        }
        return Conclude(tasks);
    }

    int Conclude(const std::vector<std::size_t>& ran)
    {
        if (!progress_)
            StartProgress(ran.size());
        std::string error;
        const bool sheet = Sheet().Write(error);
        if (!sheet)
            progress_->Note("wedge: " + error);
        IndexCounts counts;
        if (!WriteIndex(dir_, plan_, notes_, sheet, counts, error))
            return Fail(ExitUsage, error);
        std::string summary = "wedge: " + Plural(plan_.variants.size(), "variant", "variants");
        if (ran.size() != plan_.variants.size())
            summary += " (" + std::to_string(ran.size()) + " run now)";
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, " in %.1f s: ", progress_->Elapsed());
        summary += seconds + std::to_string(counts.ok) + " ok";
        if (counts.failed > 0)
            summary += ", " + std::to_string(counts.failed) + " failed";
        if (counts.missing > 0)
            summary += ", " + std::to_string(counts.missing) + " missing";
        summary += "; wrote " + edexport::QuotedPath(IndexPath(dir_));
        if (sheet)
            summary += " and " + edexport::QuotedPath(SheetPath(dir_));
        progress_->Finish(summary);
        if (!sheet)
            return ExitUsage;
        return counts.failed > 0 || counts.missing > 0 ? ExitFailed : ExitOk;
    }

    WedgeSheet& Sheet()
    {
        if (!sheet_)
            sheet_.emplace(dir_, plan_);
        return *sheet_;
    }

    const WedgeOptions& options_;
    std::ostream& err_;
    const bool terminal_;
    std::string dir_;
    bool createdFolder_ = false;
    bool leftovers_ = false; // the folder exists and holds no plan
    std::optional<WedgeSample> sample_;
    WedgePlan plan_;
    std::vector<std::size_t> todo_;
    std::optional<StopRequest> stop_; // while a held round lives
    std::optional<HeldRound> held_;   // after plan_, which it reads
    std::optional<WedgeProgress> progress_;
    std::optional<WedgeSheet> sheet_; // after plan_, which it reads
    WedgeCounts counts_;
    MissingNotes notes_;
    int failureCode_ = ExitUsage;
};

} // namespace

int RunWedge(const WedgeOptions& options, std::ostream&, std::ostream& err)
{
    if (options.variant)
        return RunVariant(Absolute(options.dir), *options.variant, err);
    Wedge wedge(options, err);
    return options.collect.empty() ? wedge.Run() : wedge.Collect();
}

} // namespace edhost
