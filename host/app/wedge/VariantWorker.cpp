/*
 * Runs one variant's record as a child process and turns the way it ended into a log and a result
 * file. In VariantRecord, Start opens the temporary log and launches the child, Release lets a
 * held child go, and Finish moves the log into place, works out the outcome through Conclude and
 * writes the result last. RunVariant does this for one numbered variant of a saved plan and waits
 * for the child itself. During that wait StopsPassedOn installs a signal handler that learns the
 * child's pid through recordPid.
 */
#include "VariantWorker.h"

#include "ChildProcess.h"
#include "HeadlessOptions.h"
#include "ProgressBar.h"
#include "QuotedPath.h"
#include "StopSignals.h"
#include "VariantResult.h"
#include "WedgePlan.h"
#include "WholeFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace edhost {

namespace {

// The record under way and what a stop does after passing it on (the
// export library's handler: it removes the registered temporaries, says
// so and exits). Read only by the signal handler.
volatile std::sig_atomic_t recordPid = 0;
void (*stopAfterRecord)(int) = nullptr;

// Sends the signal to record, waits for it to end and then hands over to the handler that was
// there before, so record's cleanup is over before this process starts its own. With no child
// noted it goes straight on.
void PassStopOn(int signal)
{
    const pid_t child = recordPid;
    if (child > 0) {
        kill(child, signal);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (stopAfterRecord != nullptr)
        stopAfterRecord(signal);
    // Reached when no earlier handler was found or it returned: SIGTERM, 15, gives 143. Plain exit
    // is not allowed in a signal handler.
    _exit(128 + signal);
}

// While record runs, a stop goes to it first.
class StopsPassedOn {
public:
    StopsPassedOn()
    {
        struct sigaction earlier {};
        sigaction(SIGINT, nullptr, &earlier);
        // Only a real handler is kept, since SIG_DFL and SIG_IGN cannot be called. SIGINT's
        // handler serves for both signals, and it is stored before PassStopOn is installed.
        if (earlier.sa_handler != SIG_DFL && earlier.sa_handler != SIG_IGN)
            stopAfterRecord = earlier.sa_handler;
        struct sigaction action {};
        action.sa_handler = PassStopOn;
        sigemptyset(&action.sa_mask);
        // Each signal is blocked while the other is handled, so a second stop cannot enter
        // PassStopOn again during its wait.
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
        for (int signal : {SIGINT, SIGTERM}) {
            sigaction(signal, nullptr, &earlier_[signal == SIGINT ? 0 : 1]);
            sigaction(signal, &action, nullptr);
        }
    }
    ~StopsPassedOn()
    {
        // By now the child, if one started, has been waited for and its pid may be given to
        // another process, so it is forgotten first.
        recordPid = 0;
        sigaction(SIGINT, &earlier_[0], nullptr);
        sigaction(SIGTERM, &earlier_[1], nullptr);
    }
    StopsPassedOn(const StopsPassedOn&) = delete;
    StopsPassedOn& operator=(const StopsPassedOn&) = delete;

private:
    struct sigaction earlier_[2]{};
};

} // namespace

// The variant's log under a temporary name beside its final one.
class VariantLog {
public:
    ~VariantLog()
    {
        if (fd_ >= 0)
            close(fd_);
        if (!temporary_.empty())
            unlink(temporary_.c_str());
    }

    bool Open(const std::string& final, bool forStop, std::string& error)
    {
        final_ = final;
        const std::filesystem::path path(final);
        // For a.log the pattern is .a.log.XXXXXX in the same directory, which keeps the later
        // rename within one file system, where it is atomic.
        std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
        // Only its own record gets it (as its standard error), not the others
        // the wedge runs beside it.
        fd_ = mkostemp(temporary.data(), O_CLOEXEC);
        if (fd_ < 0) {
            error = "cannot write " + edexport::QuotedPath(final) + ": " + std::strerror(errno);
            return false;
        }
        temporary_ = temporary;
        if (forStop)
            cleanup_.Register(temporary_, "");
        // mkostemp creates the file with mode 0600. The mask can only be read by setting it, so it
        // is put back at once; with 022 the log becomes 0644, like an ordinarily created file.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd_, 0666 & ~mask);
        return true;
    }

    int Fd() const { return fd_; }

    void Write(const std::string& text) const
    {
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = write(fd_, text.data() + done, text.size() - done);
            if (n <= 0)
                return;
            done += std::size_t(n);
        }
    }

    bool PutInPlace(std::string& error)
    {
        // close can report a late write error, and then the log is not renamed. fd_ is cleared
        // either way so that the destructor does not close it twice; on failure temporary_ stays
        // set and the destructor unlinks the file.
        const bool closed = close(fd_) == 0;
        fd_ = -1;
        if (!closed || rename(temporary_.c_str(), final_.c_str()) != 0) {
            error = "cannot write " + edexport::QuotedPath(final_) + ": " + std::strerror(errno);
            return false;
        }
        cleanup_.Release();
        temporary_.clear();
        return true;
    }

private:
    std::string final_;
    std::string temporary_;
    int fd_ = -1;
    edexport::StopCleanup cleanup_;
};

namespace {

std::string HostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "";
    return name;
}

std::uint64_t FileBytes(const std::string& path)
{
    std::error_code failed;
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    return failed ? 0 : size;
}

// Drops the line ends at the tail first, so "one\ntwo\r\n" gives "two" and not an empty line. An
// unreadable log gives an empty string.
std::string LastLine(const std::string& path)
{
    std::string error;
    std::string text = ReadFileText(path, error).value_or("");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t newline = text.find_last_of("\r\n");
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

// Fills in the exit code, message and sizes from the wait status, where a negative status stands
// for a child that did not start. Sizes are taken only on success, so a failed result keeps both
// at 0.
void Conclude(const std::string& dir, const Variant& variant, int status, const std::string& startError,
              VariantResult& result)
{
    const std::string glb = VariantPath(dir, variant, ".glb");
    result.exitCode = status < 0 ? ExitFailed : ExitCodeOf(status);
    if (status < 0)
        result.message = startError;
    else if (WIFSIGNALED(status))
        result.message = "record was " + ExitText(status);
    else if (result.exitCode != 0)
        result.message = LastLine(VariantPath(dir, variant, ".log"));
    else if (!std::filesystem::exists(glb)) {
        result.exitCode = ExitFailed;
        result.message = "record ended well but wrote no " + edexport::QuotedPath(glb);
    }
    if (result.exitCode == 0) {
        result.glbBytes = FileBytes(glb);
        result.pictureBytes = FileBytes(VariantPath(dir, variant, ".png"));
    }
}

} // namespace

VariantRecord::VariantRecord(const WedgePlan& plan, const std::string& dir, const Variant& variant, bool forStop)
    : plan_(plan), dir_(dir), variant_(variant), forStop_(forStop)
{
}

VariantRecord::~VariantRecord()
{
    if (go_ >= 0)
        close(go_); // a held record sees the end of its input and ends
}

void VariantRecord::BeginRun()
{
    const std::string resultPath = ResultPath(dir_, variant_);
    unlink(resultPath.c_str()); // an earlier run's: this one decides now
    started_ = UtcNow();
    start_ = ProgressBar::SteadySeconds();
}

pid_t VariantRecord::Start(std::string& error, bool held)
{
    if (!held)
        BeginRun();
    log_ = std::make_unique<VariantLog>();
    if (!log_->Open(VariantPath(dir_, variant_, ".log"), forStop_, error)) {
        // Without log_, Finish only reports the error and writes no result. Later failures in
        // Start keep the log, so Finish can still record them.
        log_.reset();
        return -1;
    }
    Arguments argv = {SelfExecutable(), "record"};
    for (const Arguments& part : {VariantRecordArgs(plan_, variant_), VariantOutputArgs(plan_, dir_, variant_)})
        argv.insert(argv.end(), part.begin(), part.end());
    // The command to run the variant by hand: without the hold.
    log_->Write("$ " + CommandText(argv[0], Arguments(argv.begin() + 1, argv.end())) + "\n");
    ChildStreams streams{Discard, log_->Fd()};
    int input[2] = {-1, -1};
    if (held) {
        // A socket, not a pipe: the go sent to a record that has ended
        // already raises no SIGPIPE here (MSG_NOSIGNAL).
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) {
            error = std::string("cannot hold the record: ") + std::strerror(errno);
            return -1;
        }
        argv.insert(argv.begin() + 2, HeldRecordWord);
        streams.in = input[1];
        go_ = input[0];
    }
    const pid_t pid = StartChild(argv, streams, false, error);
    // This end is for the child alone. SOCK_CLOEXEC keeps go_ out of the other records, so closing
    // go_ in this process is enough for a held record to see the end of its input.
    if (input[1] >= 0)
        close(input[1]);
    return pid;
}

void VariantRecord::Release()
{
    BeginRun();
    const char go = 1;
    (void)!send(go_, &go, 1, MSG_NOSIGNAL); // a record that ended already has its status to tell
    close(go_);
    go_ = -1;
}

int VariantRecord::Finish(int status, const std::string& startError, std::string& error)
{
    if (!log_) { // not even its log could be made
        error = startError;
        return -1;
    }
    VariantResult result;
    result.name = variant_.name;
    result.record = VariantRecordArgs(plan_, variant_);
    result.host = HostName();
    result.started = started_;
    result.seconds = ProgressBar::SteadySeconds() - start_;
    result.finished = UtcNow();
    if (status < 0)
        log_->Write(startError + "\n");
    // The log goes into place before the result, because a result on disk says the variant has
    // ended. LastLine also reads the log under its final name, so Conclude has to follow this
    // step.
    if (!log_->PutInPlace(error))
        return -1;
    log_.reset();
    Conclude(dir_, variant_, status, startError, result);
    if (!WriteResult(ResultPath(dir_, variant_), result, error))
        return -1;
    return result.exitCode;
}

int RunVariant(const std::string& dir, std::size_t number, std::ostream& err)
{
    std::string error;
    const std::optional<WedgePlan> plan = ReadPlan(dir, error);
    if (!plan) {
        err << "wedge: " << error << '\n';
        return ExitUsage;
    }
    if (number >= plan->variants.size()) {
        err << "wedge: the wedge in " << edexport::QuotedPath(dir) << " has no variant " << number << " (it has "
            << plan->variants.size() << ")\n";
        return ExitUsage;
    }
    // The renderer draws the variant's picture on this one core.
    setenv("LP_NUM_THREADS", "1", 1);
    const Variant& variant = plan->variants[number];
    // StopsPassedOn looks up the handler in force when it is built, so this call has to come
    // before it.
    edexport::StopOnSignals("wedge", ResultPath(dir, variant));
    VariantRecord record(*plan, dir, variant, true);
    int status = -1;
    std::string startError;
    {
        StopsPassedOn passOn;
        // A stop between the start and the note of its pid would miss record.
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        sigset_t earlier;
        sigprocmask(SIG_BLOCK, &stops, &earlier);
        const pid_t pid = record.Start(startError);
        recordPid = pid > 0 ? pid : 0;
        // A stop that arrived meanwhile is delivered here, by which time recordPid names the
        // child.
        sigprocmask(SIG_SETMASK, &earlier, nullptr);
        if (pid > 0)
            status = WaitForChild(pid);
    }
    const int code = record.Finish(status, startError, error);
    if (code < 0) {
        err << "wedge: " << error << '\n';
        return ExitUsage; // its log or result could not be written
    }
    return code;
}

} // namespace edhost
