// `emberdrift-host view`: the page of a recording, beside it or where -o
// says, with one summary line; what it cannot take is refused with one
// message and exit status 2, leaving nothing behind. (The page itself is
// played in a real browser by tests/web.)
#include "AppTestSupport.h"
#include "HeadlessTestSupport.h"

#include <sys/stat.h>

namespace {

// Reads the bytes unchanged. A page that is absent yields an empty string, which then fails the
// doctype check in the caller.
std::string ReadAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

TEST(ViewCommand, WritesThePageOfARecordingBesideItOrWhereAsked)
{
    QTemporaryDir dir;
    const std::string glb = InDir(dir, "sparks.glb");
    // Makes a real recording with the host itself. It is an ASSERT because both cases below read
    // this file.
    ASSERT_EQ(RunHost({"record", "--quiet", "--frames", "10", "-o", QString::fromStdString(glb)}).code, 0);
    // Without -o the page takes the recording's folder and name with .html in place of .glb; with
    // -o the given path is used, and .htm is accepted too.
    const struct {
        QStringList args;
        std::string page;
    } cases[] = {
        {{QString::fromStdString(glb)}, InDir(dir, "sparks.html")},
        {{QString::fromStdString(glb), "-o", dir.filePath("elsewhere.htm")}, InDir(dir, "elsewhere.htm")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const HostRun run = RunHost(QStringList{"view"} + c.args);
        ASSERT_EQ(run.code, 0) << run.err;
        // rfind with position 0 can match only at the very start, so this is a prefix test; what
        // follows the bracket is left open.
        EXPECT_EQ(run.err.rfind("view: wrote '" + c.page + "' (", 0), 0u) << run.err;
        const std::string page = ReadAll(c.page);
        EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
        EXPECT_NE(page.find("<title>sparks.glb"), std::string::npos);
        EXPECT_NE(page.find("class=\"emberdrift-glb\""), std::string::npos) << "the recording inside";
    }
    // Checked after both runs, so it also shows that the second left the first page in place. The
    // list is in FilesIn's sorted order, and the outer parentheses keep its commas from splitting
    // the macro's arguments.
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"elsewhere.htm", "sparks.glb", "sparks.html"}));
}

TEST(ViewCommand, WhatItCannotTakeIsRefusedAndNothingIsWritten)
{
    QTemporaryDir dir;
    // This file is both an input to several cases and the sole entry the folder may hold after
    // each one.
    const QString notGlb = QString::fromStdString(WriteText(dir, "notes.glb", "not a recording\n"));
    const std::string folder = dir.path().toStdString();
    // A reader that waited on these would never end: a FIFO with no writer, a
    // device with no end.
    QTemporaryDir elsewhere;
    // The FIFO lives in a second folder so that the listing of the first stays at notes.glb alone,
    // while the page asked for would still land in the first and be noticed.
    const std::string fifo = InDir(elsewhere, "pipe.glb");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Several cases pair notes.glb, itself no recording, with a bad page path and expect the
    // message about the page. They fix an order: the output path is judged before the content of
    // the recording. The recording given as its own page is turned away by its ending, .glb.
    const struct {
        const char* what;
        QStringList args;
        std::string message;
    } cases[] = {
        {"no recording", {}, "view: missing REC.glb"},
        {"a recording that is not there", {dir.filePath("none.glb")}, "view: cannot read " + folder + "/none.glb"},
        {"a file that is no glb", {notGlb}, "view: " + folder + "/notes.glb is not a glb file"},
        {"a FIFO", {QString::fromStdString(fifo), "-o", dir.filePath("pipe.html")},
         "view: cannot read " + fifo + ": it is a FIFO, not a regular file"},
        {"a device", {"/dev/zero", "-o", dir.filePath("zero.html")},
         "view: cannot read /dev/zero: it is a device, not a regular file"},
        {"a page that is no page", {notGlb, "-o", dir.filePath("page.txt")},
         "view: cannot write '" + folder + "/page.txt': a web page must end in .html or .htm"},
        {"a page in a folder that is missing", {notGlb, "-o", dir.filePath("no/page.html")},
         "view: cannot write '" + folder + "/no/page.html': no folder"},
        {"the recording as its own page", {notGlb, "-o", notGlb},
         "view: cannot write '" + folder + "/notes.glb': a web page must end in .html or .htm"},
        {"two recordings", {notGlb, notGlb}, "view: one recording at a time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HostRun run = RunHost(QStringList{"view"} + c.args);
        EXPECT_EQ(run.code, 2);
        const std::vector<std::string> lines = Lines(run.err);
        // Guards lines[0] below; a failed ASSERT leaves the whole test, so later cases do not run.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind(c.message, 0), 0u) << lines[0];
        // One message, optionally followed by a single usage line; anything longer fails.
        EXPECT_TRUE(lines.size() == 1 || (lines.size() == 2 && lines[1].rfind("usage: ", 0) == 0)) << run.err;
        // Checked after every case, so a leftover is reported under the case that made it.
        EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"notes.glb"});
    }
}

} // namespace
