// SIGINT and SIGTERM sent for real to a process that is exporting, while it
// plans the file and while it writes it: the process says so in one line,
// removes its temporary files, keeps the existing output untouched, and
// exits with 130 or 143.
#include "ExportFixture.h"
#include "RecordingScene.h"
#include "StopSignals.h"

#include <csignal>
#include <filesystem>
#include <fstream>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Stopped {
    int status = -1; // exit status, -1 when it did not exit by itself
    std::string err;
};

std::string ReadAll(int fd)
{
    std::string text;
    char chunk[512];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, std::size_t(n));
    return text;
}

// A child process exports the scene to `path` and, once the export is past
// `fraction`, waits there for the signal the parent sends.
Stopped ExportAndStop(const std::string& path, int signal, double fraction)
{
    int ready[2], err[2];
    if (pipe(ready) != 0 || pipe(err) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        close(err[0]);
        dup2(err[1], STDERR_FILENO);
        edexport::StopOnSignals("record", path);
        bool told = false;
        std::string error;
        ExportGltf(path, {}, error, [&](double done) {
            if (told || done < fraction)
                return;
            told = true;
            (void)!write(ready[1], "!", 1);
            for (;;)
                pause();
        });
        _exit(99); // the signal never came
    }
    close(ready[1]);
    close(err[1]);
    pollfd waiting{ready[0], POLLIN, 0};
    char byte;
    const bool reached = poll(&waiting, 1, 60000) == 1 && read(ready[0], &byte, 1) == 1;
    kill(child, reached ? signal : SIGKILL);
    Stopped stopped;
    stopped.err = ReadAll(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    stopped.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    close(ready[0]);
    close(err[0]);
    return stopped;
}

class StopSignalTest : public ExportTest {};

TEST_F(StopSignalTest, AStopSaysSoRemovesItsTemporariesAndKeepsTheOutput)
{
    BuildRecordingScene(300, 120);
    const struct {
        int signal;
        const char* name;
        const char* extension;
        bool existing;
        double fraction; // below 0.4 planning, above writing the file
    } cases[] = {
        {SIGINT, "SIGINT", "glb", false, 0.6},  {SIGTERM, "SIGTERM", "glb", true, 0.6},
        {SIGINT, "SIGINT", "gltf", true, 0.8},  {SIGTERM, "SIGTERM", "gltf", false, 0.7},
        {SIGINT, "SIGINT", "glb", true, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.extension + (c.existing ? " over a file" : "") + " at " +
                     std::to_string(c.fraction));
        for (const std::string& entry : FolderEntries())
            std::filesystem::remove(PathOf(entry));
        const std::string path = PathOf(std::string("out.") + c.extension);
        if (c.existing)
            std::ofstream(path) << "older";
        const Stopped stopped = ExportAndStop(path, c.signal, c.fraction);
        EXPECT_EQ(stopped.status, 128 + c.signal);
        const std::string expected = "record: stopped by " + std::string(c.name) + "; " +
                                     (c.existing ? "the existing '" + path + "' is kept as it was"
                                                 : "'" + path + "' was not written") + "\n";
        EXPECT_EQ(stopped.err, expected);
        EXPECT_EQ(FolderEntries(), c.existing ? std::vector<std::string>{std::string("out.") + c.extension}
                                              : std::vector<std::string>{});
        if (c.existing) {
            std::ifstream in(path);
            std::string content;
            in >> content;
            EXPECT_EQ(content, "older");
        }
    }
}

} // namespace
