/*
 * Starts programs with posix_spawn, waits for them and puts their wait status into a code or
 * words. StartChild sets up streams and signals in a SpawnSetup that lives for one start; a pid it
 * returns should go to WaitForChild, or the ended child stays behind as a zombie. RunCaptured
 * joins the steps: it reads both pipes to their ends before it waits, because a child blocked on a
 * full pipe would not exit.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace edhost {

namespace {

// The file actions and attributes of posix_spawn, released with the object.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&files_);
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        // Ignored signals stay ignored across exec, so a parent that ignores SIGPIPE would
        // otherwise pass that on to the child.
        for (int signal : {SIGINT, SIGTERM, SIGCHLD, SIGPIPE})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        // The mask and the default set take effect only when their flags are set here.
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&files_);
        posix_spawnattr_destroy(&attributes_);
    }
    // A copy would release the same spawn objects twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The duplicate made by dup2 stays open across exec even when `source` is marked
    // close-on-exec, so the child keeps only the standard descriptor. Inherit adds no action.
    void Input(int source)
    {
        if (source == Discard)
            posix_spawn_file_actions_addopen(&files_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        else if (source != Inherit)
            posix_spawn_file_actions_adddup2(&files_, source, STDIN_FILENO);
    }

    void Output(int target, int source)
    {
        if (source == Discard)
            posix_spawn_file_actions_addopen(&files_, target, "/dev/null", O_WRONLY, 0);
        else if (source != Inherit)
            posix_spawn_file_actions_adddup2(&files_, source, target);
    }

    pid_t Start(const Arguments& argv, bool searchPath, std::string& error)
    {
        // The pointers lead into argv's own strings, which must outlive the spawn call. argv needs
        // at least one word, as its first is both the program and part of the error text.
        std::vector<char*> words;
        for (const std::string& word : argv)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(nullptr);
        pid_t pid = -1;
        const int failed = searchPath ? posix_spawnp(&pid, words[0], &files_, &attributes_, words.data(), environ)
                                      : posix_spawn(&pid, words[0], &files_, &attributes_, words.data(), environ);
        // posix_spawn returns the error number itself, so errno is not consulted.
        if (failed != 0) {
            error = "cannot run " + argv[0] + ": " + std::strerror(failed);
            return -1;
        }
        return pid;
    }

private:
    posix_spawn_file_actions_t files_;
    posix_spawnattr_t attributes_;
};

// Reads both pipes to their ends, whichever has something.
void Drain(int outFd, int errFd, Captured& captured)
{
    // Both pipes are watched at once: reading one to its end first could leave the child stuck
    // writing to the other, with neither side moving on.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* into[2] = {&captured.out, &captured.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, including a hang-up, which poll reports unasked; the read
            // then returns the remaining data or 0 at the end.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, std::size_t(n));
            } else if (n == 0 || errno != EINTR) {
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
                // The descriptor itself is closed by the caller.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

pid_t StartChild(const Arguments& argv, const ChildStreams& streams, bool searchPath, std::string& error)
{
    SpawnSetup setup;
    setup.Input(streams.in);
    setup.Output(STDOUT_FILENO, streams.out);
    setup.Output(STDERR_FILENO, streams.err);
    return setup.Start(argv, searchPath, error);
}

int WaitForChild(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

// An exit with 2 gives 2, and an end by SIGTERM, signal 15, gives 143. A status that is neither
// gives 1.
int ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 1;
}

std::string ExitText(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        // The name comes without its prefix, "SEGV" for SIGSEGV, and is null for a number that has
        // none, which is then written as a number.
        const char* name = sigabbrev_np(WTERMSIG(status));
        return "killed by " + (name ? "SIG" + std::string(name) : "signal " + std::to_string(WTERMSIG(status)));
    }
    return "an unknown end";
}

std::optional<Captured> RunCaptured(const Arguments& argv, std::string& error)
{
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the pipe ends out of the started program, apart from the duplicates made
    // as its outputs.
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        error = "cannot run " + argv[0] + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        error = "cannot run " + argv[0] + ": " + std::strerror(errno);
        close(outPipe[0]);
        close(outPipe[1]);
        return std::nullopt;
    }
    const pid_t pid = StartChild(argv, {outPipe[1], errPipe[1]}, true, error);
    // The parent's write ends must go before Drain, or the pipes would not reach their end even
    // after the child has exited.
    close(outPipe[1]);
    close(errPipe[1]);
    Captured captured;
    if (pid > 0)
        Drain(outPipe[0], errPipe[0], captured);
    close(outPipe[0]);
    close(errPipe[0]);
    if (pid < 0)
        return std::nullopt;
    captured.status = WaitForChild(pid);
    return captured;
}

std::string SelfExecutable()
{
    std::error_code failed;
    // If the link cannot be read, its own path is returned, which still leads to the running
    // program when opened.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::string("/proc/self/exe") : self.string();
}

} // namespace edhost
