/*
 * Runs the info command inside the test process and checks its exit code, its two text streams and
 * the bitmap file it can write. Each command test goes through one helper that hands RunInfo
 * string streams and returns what they caught. The cases cover a module with resources, one
 * without, an output path that cannot be written and command lines that are refused. The last test
 * stands apart and checks only where the default module is looked for.
 */
#include "AppTestSupport.h"
#include "CommandLine.h"
#include "InfoCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace edhost;

struct InfoRun {
    int code = -1;
    std::string out, err;
};

// The arguments hold just what follows the subcommand. As the streams are passed in, nothing
// reaches the test's own output and no process is started.
InfoRun Info(const Arguments& args)
{
    std::ostringstream out, err;
    InfoRun run;
    run.code = RunInfo(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(InfoCommand, PrintsTheRecordAndTheDescription)
{
    const InfoRun run = Info({RealModule});
    EXPECT_EQ(run.code, ExitOk) << run.err;
    // Each line is searched for by itself, so the order of the lines and further output are left
    // open, while the column spacing is fixed.
    for (const char* line : {"name:        Kilnworks Tsx\n", "vendor:      Quorvane\n", "bitmap id:   101\n",
                             "string id:   1\n", "description: Kilnworks Tsx from Quorvane\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
}

TEST(InfoCommand, WritesTheToolBitmapAsABmpFile)
{
    QTemporaryDir dir;
    const std::string path = InDir(dir, "tool.bmp");
    const InfoRun run = Info({RealModule, "--bitmap", path});
    ASSERT_EQ(run.code, ExitOk) << run.err;
    // A BMP file opens with a 14-byte file header; the other 784 bytes follow it, 798 in all.
    EXPECT_EQ(QFileInfo(QString::fromStdString(path)).size(), 14 + 784);
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(34, 34));
    // The first and last pixels of the 34 by 34 image, at opposite corners, share one grey.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixelColor(33, 33), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"tool.bmp"}); // no temporary left behind
}

TEST(InfoCommand, WritesNoBitmapWhereItCannot)
{
    QTemporaryDir dir;
    // The parent folder does not exist, and the command is expected to refuse rather than create
    // it.
    const std::string path = InDir(dir, "missing-folder/tool.bmp");
    const InfoRun run = Info({RealModule, "--bitmap", path});
    EXPECT_EQ(run.code, ExitUsage); // as every output that cannot be written
    EXPECT_NE(run.err.find("cannot write '" + path + "'"), std::string::npos) << run.err;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
}

TEST(InfoCommand, ReportsAModuleWithoutResources)
{
    const InfoRun run = Info({FixtureModule});
    // A partial result: the name still reaches standard output although the missing resources make
    // the run fail, with a code other than the one for a bad command line.
    EXPECT_EQ(run.code, ExitFailed);
    EXPECT_NE(run.out.find("name:        Fixture\n"), std::string::npos);
    EXPECT_NE(run.err.find("the file has no section .tsxrsrc"), std::string::npos) << run.err;
}

TEST(InfoCommand, RefusesABadCommandLineAndAModuleThatDoesNotLoad)
{
    struct Case {
        Arguments args;
        int code;
        std::string message;
    };
    // A second module is refused whether it comes as a bare argument or through --module; neither
    // form silently replaces the first.
    const Case cases[] = {
        {{"--bitmap"}, ExitUsage, "--bitmap needs a value: --bitmap FILE"},
        {{"--colour"}, ExitUsage, "unknown option '--colour'"},
        {{RealModule, FixtureModule}, ExitUsage, "more than one module"},
        {{RealModule, "--module", FixtureModule}, ExitUsage, "more than one module"},
        {{"/nonexistent/Emberdrift2.tsx"}, ExitUsage, "cannot load module '/nonexistent/Emberdrift2.tsx': no such file"},
    };
    for (const Case& c : cases) {
        const InfoRun run = Info(c.args);
        EXPECT_EQ(run.code, c.code) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(Subcommands, FindTheModuleInTheLibFolderBesideBin)
{
    const std::string path = DefaultModulePath();
    EXPECT_NE(path.find("/lib/Emberdrift2.tsx"), std::string::npos) << path;
    // The path must name lib directly; a form such as "/bin/../lib/" would satisfy the first check
    // but fail here.
    EXPECT_EQ(path.find("/bin/"), std::string::npos) << path;
}

} // namespace
