/*
 * Puts a wedge on a Slurm cluster and follows it there by running Slurm's command-line tools and
 * reading the text they print. SubmitWedge writes the job script, hands it to sbatch and returns
 * the job id, which WriteJobFile and ReadJobFile keep in the wedge's folder. WaitForJob and
 * CancelJob both rest on LookAtJob, which turns squeue's lines into counts, and TaskEndings asks
 * scontrol how tasks finished. Nothing is kept in memory between calls: the job id and the folder
 * are the links.
 */
#include "SlurmJob.h"

#include "ChildProcess.h"
#include "ProgressBar.h"
#include "QuotedPath.h"
#include "ShellWords.h"
#include "WholeFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include <sys/wait.h>

namespace edhost {

namespace {

constexpr double PollSeconds = 0.25;
constexpr double GiveUpSeconds = 60;
constexpr double CancelWaitSeconds = 15;

const std::set<std::string> EndedStates = {"COMPLETED",     "FAILED",    "CANCELLED", "TIMEOUT", "NODE_FAIL",
                                           "OUT_OF_MEMORY", "PREEMPTED", "BOOT_FAIL", "DEADLINE"};

std::string JobFilePath(const std::string& dir)
{
    return dir + "/slurm-job.json";
}

std::string OneLine(std::string text)
{
    // Trailing newlines go before the others are replaced, or they would end up as blanks at the
    // end: "a\nb\n" gives "a b".
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string JobScript(const std::string& dir)
{
    // The ids are left for the task's own shell to expand, while the paths are quoted now: with
    // folder /d, job 12 and task 3 the output goes to /d/slurm-12_3.out. exec puts the program in
    // the shell's place, so its exit status is the script's.
    return "#!/bin/bash\n"
           "# A wedge as a Slurm array job: task N runs variant N of the plan\n"
           "# (wedge.json) in the folder below and writes its files there, each whole.\n"
           "# What it says goes to slurm-JOB_TASK.out there.\n"
           "export LP_NUM_THREADS=1\n"
           "exec " +
           ShellQuoted(SelfExecutable()) + " wedge --variant \"$SLURM_ARRAY_TASK_ID\" -o " + ShellQuoted(dir) + " >>" +
           ShellQuoted(dir + "/slurm-") + "\"$SLURM_ARRAY_JOB_ID\"_\"$SLURM_ARRAY_TASK_ID\".out 2>&1\n";
}

// How many tasks a field of squeue's %K stands for: "3", or for the tasks
// still queued together "0-15", "4,6-9" or "0-15%4".
std::size_t TasksIn(std::string field)
{
    // The part from % on is the throttle, not tasks: "4,6-9%2" is cut to "4,6-9", which counts 1 +
    // (9 - 6 + 1) = 5.
    field = field.substr(0, field.find('%'));
    std::size_t count = 0;
    std::stringstream parts(field);
    for (std::string part; std::getline(parts, part, ',');) {
        const std::size_t dash = part.find('-');
        if (dash == std::string::npos) {
            ++count;
            continue;
        }
        try {
            count += std::stoul(part.substr(dash + 1)) - std::stoul(part.substr(0, dash)) + 1;
        } catch (const std::exception&) {
            // A range that does not parse as numbers still stands for some task, so it counts as
            // one instead of failing the whole look.
            ++count;
        }
    }
    return std::max<std::size_t>(count, 1);
}

// The job's tasks as squeue sees them; nothing with `gone` when it no
// longer knows the job, nothing with `error` when it cannot be asked.
std::optional<TaskCounts> LookAtJob(const std::string& job, bool& gone, std::string& error)
{
    gone = false;
    // --states=all makes squeue list tasks that have ended too; -h drops the header line, which
    // would otherwise be read as a task.
    const std::optional<Captured> run = RunCaptured({"squeue", "-h", "-j", job, "--states=all", "-o", "%K %T"}, error);
    if (!run)
        return std::nullopt;
    if (run->status != 0) {
        // Only this message means that the job is over; other failures may pass. error is filled
        // in both cases, so WaitForJob and CancelJob test gone first.
        gone = run->err.find("Invalid job id") != std::string::npos;
        error = "squeue: " + OneLine(run->err.empty() ? ExitText(run->status) : run->err);
        return std::nullopt;
    }
    TaskCounts counts;
    std::stringstream lines(run->out);
    for (std::string line; std::getline(lines, line);) {
        std::stringstream words(line);
        std::string tasks, state;
        if (!(words >> tasks >> state))
            continue;
        const std::size_t n = TasksIn(tasks);
        // A state that is neither in the ended set nor among the waiting ones, such as COMPLETING,
        // counts as running, so an unfamiliar state prolongs the wait instead of ending it early.
        if (EndedStates.count(state))
            counts.ended += n;
        else if (state == "PENDING" || state == "REQUEUED" || state == "REQUEUE_HOLD" || state == "SUSPENDED")
            counts.pending += n;
        else
            counts.running += n;
    }
    return counts;
}

std::string ValueAfter(const std::string& line, const std::string& key)
{
    // The leading blank makes the key match from the start of a field name, so ExitCode does not
    // hit DerivedExitCode.
    const std::size_t at = line.find(" " + key + "=");
    if (at == std::string::npos)
        return "";
    // The 2 steps over that blank and the equals sign: JobState found at 20 has its value at 20 +
    // 8 + 2 = 30. When no blank follows, the count becomes huge and substr takes the rest of the
    // line.
    const std::size_t from = at + key.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

std::string Ending(const std::string& state, const std::string& exitCode)
{
    // The field reads status:signal. "5:0" has signal 0 and so reports exit status 5; "0:15"
    // reports signal 15 and leaves the status out.
    const std::size_t colon = exitCode.find(':');
    const std::string code = exitCode.substr(0, colon);
    const std::string signal = colon == std::string::npos ? "0" : exitCode.substr(colon + 1);
    if (signal != "0")
        return state + " (signal " + signal + ")";
    return state + ", exit status " + code;
}

} // namespace

std::string JobScriptPath(const std::string& dir)
{
    return dir + "/job.sh";
}

std::string ArraySpec(const std::vector<std::size_t>& tasks, std::size_t throttle)
{
    // Sorting and dropping duplicates lets the loop below find runs by comparing neighbours: 3, 1,
    // 2, 7, 2 becomes 1, 2, 3, 7, and with a throttle of 4 the result is "1-3,7%4".
    std::vector<std::size_t> sorted(tasks);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::string spec;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t last = i;
        while (last + 1 < sorted.size() && sorted[last + 1] == sorted[last] + 1)
            ++last;
        spec += (spec.empty() ? "" : ",") + std::to_string(sorted[i]);
        if (last > i)
            spec += "-" + std::to_string(sorted[last]);
        i = last + 1;
    }
    if (throttle > 0)
        spec += "%" + std::to_string(throttle);
    return spec;
}

std::optional<std::string> SubmitWedge(const std::string& dir, const std::vector<std::size_t>& tasks,
                                       std::size_t throttle, const Arguments& slurmArgs, std::string& error)
{
    const std::string script = JobScriptPath(dir);
    if (!WriteWholeFile(script, JobScript(dir), error))
        return std::nullopt;
    Arguments argv = {
        "sbatch",         "--parsable",        "--array=" + ArraySpec(tasks, throttle), "--job-name=emberdrift-wedge",
        "--chdir=" + dir, "--output=/dev/null"};
    // The caller's words must come before the script, since sbatch passes whatever follows the
    // script on to it as arguments.
    argv.insert(argv.end(), slurmArgs.begin(), slurmArgs.end());
    argv.push_back(script);
    const std::optional<Captured> run = RunCaptured(argv, error);
    if (!run)
        return std::nullopt;
    if (run->status != 0) {
        error = "sbatch refused the job: " + OneLine(run->err.empty() ? ExitText(run->status) : run->err);
        return std::nullopt;
    }
    // --parsable may add a semicolon and the cluster's name to the id: "1234;east" is cut to
    // "1234".
    const std::string job = OneLine(run->out.substr(0, run->out.find_first_of(";\n")));
    if (job.empty() || job.find_first_not_of("0123456789") != std::string::npos) {
        error = "sbatch answered '" + OneLine(run->out) + "' instead of a job id";
        return std::nullopt;
    }
    return job;
}

bool WriteJobFile(const std::string& dir, const SlurmJobFile& job, std::string& error)
{
    const nlohmann::ordered_json json = {{"job", job.job}, {"tasks", job.tasks}};
    return WriteWholeFile(JobFilePath(dir), json.dump() + "\n", error);
}

std::optional<SlurmJobFile> ReadJobFile(const std::string& dir, std::string& error)
{
    std::error_code failed;
    // A missing file leaves error as it was, which tells a wedge that was never submitted from a
    // record that cannot be read or parsed.
    if (!std::filesystem::exists(JobFilePath(dir), failed))
        return std::nullopt;
    const std::optional<std::string> text = ReadFileText(JobFilePath(dir), error);
    if (!text)
        return std::nullopt;
    try {
        const nlohmann::json json = nlohmann::json::parse(*text);
        // at and get throw on a missing key or a wrong type, so those end in the same error as
        // malformed JSON.
        return SlurmJobFile{json.at("job").get<std::string>(), json.at("tasks").get<std::vector<std::size_t>>()};
    } catch (const std::exception& e) {
        error = edexport::QuotedPath(JobFilePath(dir)) + " is not a job's record: " + e.what();
        return std::nullopt;
    }
}

WaitEnd WaitForJob(const std::string& job, std::size_t tasks, const StopRequest& stop,
                   const std::function<void(const TaskCounts&)>& progress, std::string& error)
{
    // The time of the first failure in an unbroken row of failed looks, or -1 after a good one.
    // Failures for 50 seconds followed by one success therefore start a fresh minute.
    double failingSince = -1;
    while (stop.Signal() == 0) {
        bool gone = false;
        const std::optional<TaskCounts> counts = LookAtJob(job, gone, error);
        if (gone) {
            // No counts come back for a job squeue has forgotten, so the total handed in by the
            // caller is reported as ended.
            progress({0, 0, tasks});
            return WaitEnd::Ended;
        }
        if (counts) {
            failingSince = -1;
            progress(*counts);
            if (counts->pending == 0 && counts->running == 0)
                return WaitEnd::Ended;
        } else {
            const double now = ProgressBar::SteadySeconds();
            if (failingSince < 0)
                failingSince = now;
            else if (now - failingSince > GiveUpSeconds)
                return WaitEnd::Failed;
        }
        stop.Wait(PollSeconds);
    }
    return WaitEnd::Stopped;
}

void CancelJob(const std::string& job)
{
    std::string error;
    // The outcome of scancel is not looked at: the loop below learns from squeue whether the tasks
    // are gone, and a failed look just leads to another until the deadline.
    RunCaptured({"scancel", job}, error);
    const double deadline = ProgressBar::SteadySeconds() + CancelWaitSeconds;
    while (ProgressBar::SteadySeconds() < deadline) {
        bool gone = false;
        const std::optional<TaskCounts> counts = LookAtJob(job, gone, error);
        if (gone || (counts && counts->pending == 0 && counts->running == 0))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

std::map<std::size_t, std::string> TaskEndings(const std::string& job)
{
    std::map<std::size_t, std::string> endings;
    std::string error;
    const std::optional<Captured> run = RunCaptured({"scontrol", "-o", "show", "job", job}, error);
    if (!run || run->status != 0)
        return endings;
    std::stringstream lines(run->out);
    for (std::string line; std::getline(lines, line);) {
        const std::string task = ValueAfter(line, "ArrayTaskId");
        // Tasks still queued together share one record whose id is a range such as 4-9; it is
        // passed over, as is a line without the field. The digits check also keeps such text away
        // from stoul.
        if (task.empty() || task.find_first_not_of("0123456789") != std::string::npos)
            continue;
        endings[std::stoul(task)] = Ending(ValueAfter(line, "JobState"), ValueAfter(line, "ExitCode"));
    }
    return endings;
}

} // namespace edhost
