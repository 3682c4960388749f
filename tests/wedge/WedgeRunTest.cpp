// Whole wedges of the host, each in a process of its own as a user runs
// them: bad axes refused before anything runs (while the first round's
// records wait, held, for the check), a failing variant reported while the
// others go on, each variant writing what its record alone writes, --resume
// running only what is not complete, and a real SIGINT or SIGTERM stopping
// the workers, held or running, with no partial file left.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct HostRun {
    int code = -1;
    std::string err;
};

HostRun RunHost(const QStringList& args)
{
    QProcess host;
    host.start(QStringLiteral(EMBERDRIFT_HOST), args);
    host.waitForFinished(180000);
    return {host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1,
            host.readAllStandardError().toStdString()};
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::set<std::string> FilesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

std::string Text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json Json(const std::string& path)
{
    return nlohmann::json::parse(Text(path));
}

// The processes still running whose command line names `text`.
std::vector<std::string> ProcessesNaming(const std::string& text)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = Text(entry.path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || stat.compare(close + 2, 1, "Z") == 0)
            continue; // gone, or exited and not yet reaped
        std::string command = Text(entry.path() / "cmdline");
        std::replace(command.begin(), command.end(), '\0', ' ');
        if (command.find(text) != std::string::npos)
            found.push_back(pid + ": " + command);
    }
    return found;
}

// What record says of a --set, after "record: --set CONTROL=VALUE: ".
std::string SetMessage(const QString& setting, const QTemporaryDir& dir)
{
    const HostRun run =
        RunHost({"record", "--frames", "2", "--set", setting, "-o", dir.filePath(QStringLiteral("set.glb"))});
    const std::string lead = "record: --set " + setting.toStdString() + ": ";
    const std::vector<std::string> lines = Lines(run.err);
    EXPECT_EQ(run.code, 2);
    EXPECT_FALSE(lines.empty());
    return lines.empty() || lines[0].rfind(lead, 0) != 0 ? "(record said: " + run.err + ")"
                                                         : lines[0].substr(lead.size());
}

TEST(WedgeBadInput, IsRefusedWithOneMessageBeforeAnythingRuns)
{
    QTemporaryDir scratch;
    const std::string out = scratch.filePath(QStringLiteral("wedge")).toStdString();
    const QStringList tail = {"-o", QString::fromStdString(out)};
    const struct {
        const char* what;
        QStringList args;
        std::string message; // the first line, whole
        bool usage;          // followed by the usage line
    } cases[] = {
        // A control or a value the tool window refuses: what --set says.
        {"an unknown control", {"--vary", "Ratek=1,2"},
         "wedge: --vary Ratek=1,2: " + SetMessage("Ratek=1", scratch), false},
        {"a knob's value out of range", {"--vary", "FocusKnob=0.5,20"},
         "wedge: --vary FocusKnob=0.5,20: " + SetMessage("FocusKnob=20", scratch), false},
        {"a track bar's position that is not whole", {"--vary", "RedTrack0=0:255:3"},
         "wedge: --vary RedTrack0=0:255:3: " + SetMessage("RedTrack0=127.5", scratch), false},
        {"a list item the control does not have", {"--vary", "ParticleCombo=Cubes,Tetrahedra"},
         "wedge: --vary ParticleCombo=Cubes,Tetrahedra: " + SetMessage("ParticleCombo=Tetrahedra", scratch), false},
        {"an empty list", {"--vary", "RateKnob="}, "wedge: --vary RateKnob=: the list of values is empty", true},
        {"one control varied twice", {"--vary", "RateKnob=1,2", "--vary", "RateKnob=3,4"},
         "wedge: --vary RateKnob=3,4: RateKnob is the control that --vary RateKnob=1,2 varies already", false},
        {"a control varied and set", {"--vary", "RateKnob=1,2", "--set", "RateKnob=3"},
         "wedge: --vary RateKnob=1,2: --set RateKnob=3 sets the same control, and every variant would undo it", false},
        {"too many variants", {"--vary", "RateKnob=1:50:200", "--vary", "PowerKnob=0:0.1:100"},
         "wedge: the axes make 20000 variants, more than the 10000 a wedge runs: choose some with --sample N", false},
        {"a picture past the last frame", {"--vary", "RateKnob=1,2", "--frames", "30", "--sheet-at", "30"},
         "wedge: --sheet-at 30: each variant records frames 0 to 29", false},
        {"sbatch's --array in --slurm-args", {"--vary", "RateKnob=1,2", "--slurm", "--slurm-args", "--array=0-9"},
         "wedge: --slurm-args: '--array=0-9' is the wedge's to give (its array job runs job.sh, one task per variant)",
         true},
        {"--seed without --sample", {"--vary", "RateKnob=1,2", "--seed", "4"},
         "wedge: --seed chooses what --sample N runs: give --sample too", true},
        {"no axis", {}, "wedge: missing --vary CONTROL=LIST: an axis: the control's values as a,b,c or "
                        "from:to:count; every combination of the axes is a variant",
         true},
        {"record's own output", {"--vary", "RateKnob=1,2", "--picture", "x.png"},
         "wedge: unknown option '--picture'", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HostRun run = RunHost(QStringList{"wedge"} + c.args + tail);
        EXPECT_EQ(run.code, 2);
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.message);
        EXPECT_EQ(lines.size(), c.usage ? 2u : 1u) << run.err;
        if (c.usage && lines.size() > 1) {
            EXPECT_EQ(lines[1].rfind("usage: ", 0), 0u);
        }
        EXPECT_FALSE(fs::exists(out)) << "the wedge's folder was made";
        EXPECT_EQ(ProcessesNaming(out), std::vector<std::string>{}) << "a held record lives on";
    }
    // A folder of other files is no wedge's to write into.
    QFile(scratch.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
    const HostRun run = RunHost({"wedge", "--vary", "RateKnob=1,2", "-o", scratch.path()});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "wedge: '" + scratch.path().toStdString() +
                           "' holds files and no wedge (no wedge.json): give a new folder\n");
}

// Every file of a folder, by name, with its bytes.
std::map<std::string, std::string> Contents(const std::string& dir)
{
    std::map<std::string, std::string> contents;
    for (const std::string& name : FilesIn(dir))
        contents[name] = Text(dir + "/" + name);
    return contents;
}

// A bad axis on an earlier wedge's folder: its first round was held there
// (other options, so none of its variants is complete), and it is given up
// with the earlier results, logs and pictures of those very variants as
// they were.
TEST(WedgeBadInput, LeavesAnEarlierWedgesFolderAsItWas)
{
    QTemporaryDir scratch;
    const std::string dir = scratch.filePath(QStringLiteral("w")).toStdString();
    const QString out = QString::fromStdString(dir);
    ASSERT_EQ(RunHost({"wedge", "--vary", "RateKnob=1,2", "--frames", "10", "-o", out}).code, 0);
    const std::map<std::string, std::string> before = Contents(dir);
    const HostRun run = RunHost({"wedge", "--vary", "RateKnob=1,2,20", "--frames", "11", "--resume", "-o", out});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "wedge: --vary RateKnob=1,2,20: " + SetMessage("RateKnob=20", scratch) + "\n");
    EXPECT_EQ(Contents(dir), before);
    EXPECT_EQ(ProcessesNaming(dir), std::vector<std::string>{});
}

// The first round is held before Record and the rest are not: each variant's
// recording and picture are byte for byte what its record writes alone, and
// its log begins with that record's command line.
TEST(WedgeRun, EachVariantWritesWhatItsRecordAloneWrites)
{
    QTemporaryDir scratch;
    const std::string dir = scratch.filePath(QStringLiteral("w")).toStdString();
    const HostRun run = RunHost({"wedge", "--vary", "GravityKnob=0.1,0.5,0.9", "--frames", "20", "--jobs", "2", "-o",
                                 QString::fromStdString(dir)});
    ASSERT_EQ(run.code, 0) << run.err;
    for (const char* value : {"0.1", "0.5", "0.9"}) {
        SCOPED_TRACE(value);
        const std::string name = std::string("GravityKnob-") + value;
        const std::string alone = scratch.filePath(QString::fromStdString(name)).toStdString();
        const QStringList record = {"record", "--frames", "20", "--set", QString("GravityKnob=") + value};
        const QStringList outputs = {"-o", QString::fromStdString(alone + ".glb"), "--picture",
                                     QString::fromStdString(alone + ".png"), "--picture-at", "10"};
        ASSERT_EQ(RunHost(record + outputs).code, 0);
        EXPECT_EQ(Text(dir + "/" + name + ".glb"), Text(alone + ".glb"));
        EXPECT_EQ(Text(dir + "/" + name + ".png"), Text(alone + ".png"));
        const std::vector<std::string> log = Lines(Text(dir + "/" + name + ".log"));
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], "$ " + std::string(EMBERDRIFT_HOST) + " record --frames 20 --set GravityKnob=" + value +
                              " -o " + dir + "/" + name + ".glb --picture " + dir + "/" + name +
                              ".png --picture-at 10");
    }
}

// AutoCount on leaves MaxCountKnob disabled: the tool window takes each
// value on its own (AutoCount is off last), but two of the four variants
// are refused in their own runs.
TEST(WedgeRun, AFailingVariantIsReportedAndTheOthersGoOn)
{
    QTemporaryDir scratch;
    const std::string dir = scratch.filePath(QStringLiteral("w")).toStdString();
    const HostRun run = RunHost({"wedge", "--vary", "AutoCount=on,off", "--vary", "MaxCountKnob=100,200", "--frames",
                                 "10", "--jobs", "2", "-o", QString::fromStdString(dir)});
    EXPECT_EQ(run.code, 1) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 3u) << run.err;
    for (const char* value : {"100", "200"}) {
        const std::string name = std::string("AutoCount-on_MaxCountKnob-") + value;
        const std::string line = "wedge: " + name + " failed (exit status 2): record: --set MaxCountKnob=" + value +
                                 ": MaxCountKnob is disabled; its log: '" + dir + "/" + name + ".log'";
        EXPECT_EQ(std::count(lines.begin(), lines.end() - 1, line), 1) << run.err;
        EXPECT_FALSE(fs::exists(dir + "/" + name + ".glb"));
        EXPECT_NE(Text(dir + "/" + name + ".log").find("MaxCountKnob is disabled"), std::string::npos);
    }
    EXPECT_EQ(lines[2].rfind("wedge: 4 variants in ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(": 2 ok, 2 failed; wrote '" + dir + "/index.json' and '" + dir + "/contact-sheet.png'"),
              std::string::npos)
        << lines[2];

    const nlohmann::json index = Json(dir + "/index.json");
    EXPECT_EQ(index["record"], nlohmann::json::array({"--frames", "10"}));
    EXPECT_EQ(index["frames"], 10);
    EXPECT_EQ(index["sheetAt"], 5);
    EXPECT_EQ(index["counts"], nlohmann::json::parse(R"({"variants": 4, "ok": 2, "failed": 2, "missing": 0})"));
    ASSERT_EQ(index["variants"].size(), 4u);
    for (const nlohmann::json& v : index["variants"]) {
        SCOPED_TRACE(v.dump());
        const bool on = v["settings"]["AutoCount"] == "on";
        EXPECT_EQ(v["result"], on ? "failed" : "ok");
        EXPECT_EQ(v["exitCode"], on ? 2 : 0);
        EXPECT_EQ(v["frames"], 10);
        if (on) {
            EXPECT_TRUE(v["file"].is_null());
            EXPECT_NE(v["message"].get<std::string>().find("MaxCountKnob is disabled"), std::string::npos);
        } else {
            EXPECT_TRUE(fs::exists(dir + "/" + v["file"].get<std::string>()));
            EXPECT_FALSE(QImage(QString::fromStdString(dir + "/" + v["picture"].get<std::string>())).isNull());
        }
    }
    const QImage sheet(QString::fromStdString(dir + "/contact-sheet.png"));
    EXPECT_FALSE(sheet.isNull());
    EXPECT_GT(sheet.width(), 2 * 320);
}

TEST(WedgeRun, ResumeRunsOnlyTheVariantsNotCompleteYet)
{
    QTemporaryDir scratch;
    const std::string dir = scratch.filePath(QStringLiteral("w")).toStdString();
    const QStringList wedge = {"wedge", "--vary", "RateKnob=1,2,3", "--frames", "20", "-o", QString::fromStdString(dir)};
    ASSERT_EQ(RunHost(wedge).code, 0);
    const std::vector<std::string> names = {"RateKnob-1", "RateKnob-2", "RateKnob-3"};
    std::vector<std::string> glbs, results;
    for (const std::string& name : names) {
        glbs.push_back(Text(dir + "/" + name + ".glb"));
        results.push_back(Text(dir + "/" + name + ".result.json"));
    }
    // One variant lost its result (it was stopped before writing it), one
    // its picture was replaced: both are run again, the third is kept.
    fs::remove(dir + "/RateKnob-2.result.json");
    std::ofstream(dir + "/RateKnob-3.png") << "not the picture";
    const HostRun resumed = RunHost(wedge + QStringList{"--resume"});
    EXPECT_EQ(resumed.code, 0) << resumed.err;
    EXPECT_EQ(Lines(resumed.err).at(0), "wedge: 1 variant is complete already; 2 variants to run");
    EXPECT_EQ(Text(dir + "/RateKnob-1.result.json"), results[0]);
    EXPECT_NE(Text(dir + "/RateKnob-3.result.json"), results[2]);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(Text(dir + "/" + names[i] + ".glb"), glbs[i]) << names[i]; // each run is deterministic
    EXPECT_FALSE(QImage(QString::fromStdString(dir + "/RateKnob-3.png")).isNull());
    EXPECT_EQ(Json(dir + "/index.json")["counts"]["ok"], 3);

    // Other options make other variants: nothing is complete.
    const HostRun other = RunHost(QStringList(wedge.begin(), wedge.end()).replaceInStrings("20", "21") +
                                  QStringList{"--resume"});
    EXPECT_EQ(other.code, 0) << other.err;
    EXPECT_EQ(Lines(other.err).at(0), "wedge: 0 variants are complete already; 3 variants to run");
}

// The wedge's own files are outputs like any: one that cannot be written
// (a folder stands in its place) is exit status 2 with its name, and the
// variants' files stay as they were.
TEST(WedgeRun, AnIndexOrSheetThatCannotBeWrittenIsStatusTwo)
{
    const struct {
        const char* file;
        bool indexWritten;
    } cases[] = {{"index.json", false}, {"contact-sheet.png", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir scratch;
        const std::string dir = scratch.filePath(QStringLiteral("w")).toStdString();
        const QStringList wedge = {"wedge", "--vary", "RateKnob=1,2", "--frames", "10", "-o", QString::fromStdString(dir)};
        ASSERT_EQ(RunHost(wedge).code, 0);
        const std::string glb = Text(dir + "/RateKnob-1.glb");
        fs::remove(dir + "/" + c.file);
        fs::create_directories(dir + "/" + c.file + "/in-the-way");
        const HostRun run = RunHost(wedge + QStringList{"--resume"});
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_NE(run.err.find("'" + dir + "/" + c.file + "'"), std::string::npos) << run.err;
        EXPECT_EQ(Text(dir + "/RateKnob-1.glb"), glb);
        if (c.indexWritten) {
            EXPECT_TRUE(Json(dir + "/index.json")["contactSheet"].is_null());
        }
    }
}

std::size_t HiddenFiles(const std::string& dir)
{
    std::size_t hidden = 0;
    for (const std::string& name : FilesIn(dir))
        hidden += name[0] == '.' ? 1 : 0;
    return hidden;
}

// The signals that stop a wedge, and their names in its last word.
const struct {
    int signal;
    const char* name;
} Stops[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}};

TEST(WedgeStop, ASignalStopsTheWorkersAndLeavesNoPartialFile)
{
    for (const auto& c : Stops) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        const std::string dir = scratch.filePath(QStringLiteral("stopped")).toStdString();
        QProcess wedge;
        // Twenty seconds a variant at the real rate: well past the signal.
        wedge.start(QStringLiteral(EMBERDRIFT_HOST), {"wedge", "--vary", "RateKnob=1,2,3", "--jobs", "2", "--realtime",
                                                      "--frames", "600", "-o", QString::fromStdString(dir)});
        ASSERT_TRUE(wedge.waitForStarted());
        // Both workers have begun their logs, and their records run (each
        // may have opened more of its temporaries by the time we look).
        for (int i = 0; i < 300 && (!fs::exists(dir) || HiddenFiles(dir) < 2); ++i)
            QThread::msleep(20);
        ASSERT_GE(HiddenFiles(dir), 2u);
        QThread::msleep(700);
        kill(pid_t(wedge.processId()), c.signal);
        ASSERT_TRUE(wedge.waitForFinished(30000));
        EXPECT_EQ(wedge.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(wedge.exitCode(), 128 + c.signal);
        EXPECT_EQ(wedge.readAllStandardError().toStdString(),
                  "wedge: stopped by " + std::string(c.name) +
                      "; 0 of 3 variants had ended, the others left nothing behind (--resume goes on from there)\n");
        EXPECT_EQ(FilesIn(dir), std::set<std::string>{"wedge.json"});
        EXPECT_EQ(ProcessesNaming(dir), std::vector<std::string>{});
    }
}

// Tens of thousands of values to try make the check last about a second,
// long after the two held records have set up their runs and wait.
const QStringList SlowCheck = {"--vary",   "LifeSpanKnob=1:10000:10000", "--vary", "RateKnob=0:9.999:10000",
                               "--vary",   "PowerKnob=0:0.999:1000",      "--vary", "VortexKnob=0:0.999:1000",
                               "--sample", "2",                           "--jobs", "2"};

// Until both records of the wedge into `dir` run held (at most 30 s).
bool WaitForHeldRecords(const std::string& dir)
{
    for (int i = 0; i < 3000; ++i) {
        const std::vector<std::string> running = ProcessesNaming(dir);
        if (std::count_if(running.begin(), running.end(), [](const std::string& command) {
                return command.find(" record --held-by-wedge ") != std::string::npos;
            }) == 2)
            return true;
        QThread::msleep(10);
    }
    return false;
}

TEST(WedgeStop, ASignalWhileTheFirstRoundIsHeldLeavesNothing)
{
    for (const auto& c : Stops) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        const std::string dir = scratch.filePath(QStringLiteral("held")).toStdString();
        QProcess wedge;
        wedge.start(QStringLiteral(EMBERDRIFT_HOST), QStringList{"wedge"} + SlowCheck +
                                                         QStringList{"--frames", "5", "-o", QString::fromStdString(dir)});
        ASSERT_TRUE(wedge.waitForStarted());
        ASSERT_TRUE(WaitForHeldRecords(dir));
        kill(pid_t(wedge.processId()), c.signal);
        ASSERT_TRUE(wedge.waitForFinished(30000));
        EXPECT_EQ(wedge.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(wedge.exitCode(), 128 + c.signal);
        EXPECT_EQ(wedge.readAllStandardError().toStdString(),
                  "wedge: stopped by " + std::string(c.name) + " before any variant ran; nothing was written\n");
        EXPECT_FALSE(fs::exists(dir));
        EXPECT_EQ(ProcessesNaming(dir), std::vector<std::string>{});
    }
}

// A wedge killed outright cannot give its held records up: each sees the end
// of its input and ends, having written nothing. The folder they leave with
// their hidden temporary logs takes the same wedge again, which clears them.
TEST(WedgeStop, HeldRecordsEndWithTheirWedge)
{
    QTemporaryDir scratch;
    const std::string dir = scratch.filePath(QStringLiteral("killed")).toStdString();
    QProcess wedge;
    wedge.start(QStringLiteral(EMBERDRIFT_HOST),
                QStringList{"wedge"} + SlowCheck + QStringList{"--frames", "5", "-o", QString::fromStdString(dir)});
    ASSERT_TRUE(wedge.waitForStarted());
    ASSERT_TRUE(WaitForHeldRecords(dir));
    kill(pid_t(wedge.processId()), SIGKILL);
    ASSERT_TRUE(wedge.waitForFinished(30000));
    // Each ends once it has set up its run and looks for its go.
    for (int i = 0; i < 3000 && !ProcessesNaming(dir).empty(); ++i)
        QThread::msleep(10);
    EXPECT_EQ(ProcessesNaming(dir), std::vector<std::string>{});
    for (const std::string& name : FilesIn(dir))
        EXPECT_EQ(name.rfind(".", 0), 0u) << name << ": a held record wrote it";

    QProcess again;
    again.start(QStringLiteral(EMBERDRIFT_HOST), QStringList{"wedge"} + SlowCheck +
                                                     QStringList{"--frames", "5", "--quiet", "-o", QString::fromStdString(dir)});
    ASSERT_TRUE(again.waitForFinished(120000));
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
    for (const std::string& name : FilesIn(dir))
        EXPECT_NE(name.rfind(".", 0), 0u) << name << ": left from the killed wedge";
}

} // namespace
