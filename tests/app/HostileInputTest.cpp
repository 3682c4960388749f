// Hostile input to the host application, each case as a user would give
// it: one message, exit status 2 (or, for an input that is odd but good, a
// run that works), nothing written, and all of it within limits the run is
// held to by the system itself: an address space of 1 GiB (RLIMIT_AS, set
// in the child) and 10 seconds of wall-clock time. These are limits that a
// quadratic reader or an unbounded one would break, not speed figures.
//
// The outputs that cannot be written (a full disk, stood for by a file size
// limit of 0, RLIMIT_FSIZE) are the other half: every command says so in one
// line and exits with 2, and leaves nothing behind.
#include "HeadlessTestSupport.h"

#include <QDir>

#include <csignal>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

constexpr rlim_t GiB = rlim_t(1) << 30;

struct Limits {
    rlim_t addressSpace = GiB;
    rlim_t fileSize = RLIM_INFINITY;
    int seconds = 10;
};

struct LimitedRun : HostRun {
    bool finishedInTime = false;
};

// standardOutput: a file the child's standard output goes to instead of
// the test (empty: to the test).
LimitedRun RunLimited(const QStringList& args, const Limits& limits, const QString& standardOutput = {})
{
    QProcess host;
    host.setProgram(QStringLiteral(EMBERDRIFT_HOST));
    host.setArguments(args);
    if (!standardOutput.isEmpty())
        host.setStandardOutputFile(standardOutput);
    host.setChildProcessModifier([limits] {
        const rlimit space{limits.addressSpace, limits.addressSpace};
        const rlimit size{limits.fileSize, limits.fileSize};
        setrlimit(RLIMIT_AS, &space);
        setrlimit(RLIMIT_FSIZE, &size);
        signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
    });
    host.start();
    LimitedRun run;
    run.finishedInTime = host.waitForFinished(limits.seconds * 1000);
    if (!run.finishedInTime) {
        host.kill();
        host.waitForFinished();
    }
    run.code = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.out = host.readAllStandardOutput().toStdString();
    run.err = host.readAllStandardError().toStdString();
    return run;
}

std::string Repeated(const std::string& piece, int times)
{
    std::string text;
    text.reserve(piece.size() * std::size_t(times));
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::string ImportScenario(const std::string& file, const std::string& extra = "")
{
    return R"({"objects": [{"import": ")" + file + R"(", "select": true}])" + extra + "}\n";
}

// A triangle in a data URI, placed at the end of a chain of nodes.
std::string GltfChain(int depth, const std::string& uri)
{
    std::string nodes;
    for (int i = 0; i + 1 < depth; ++i)
        nodes += R"({"children":[)" + std::to_string(i + 1) + "]},";
    nodes += R"({"mesh":0})";
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[)" + nodes +
           R"(],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}],
        "bufferViews":[{"buffer":0,"byteLength":36}],"buffers":[{"byteLength":36,"uri":")" +
           uri + R"("}]})";
}

constexpr char TriangleUri[] =
    "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";

// A grid of n × n quads, each as two triangles: 2n² faces.
void WriteGridObj(const std::string& path, int n)
{
    std::ofstream out(path);
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            out << "v " << x << ' ' << y << " 0\n";
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x + 1, b = a + 1, c = a + n + 1, d = c + 1;
            out << "f " << a << ' ' << b << ' ' << d << "\nf " << a << ' ' << d << ' ' << c << '\n';
        }
}

struct Hostile {
    const char* what;
    QStringList args;    // after "record --quiet -o OUT"
    int code;            // 0: a good input, the run works
    std::string message; // the start of the one line on standard error
    Limits limits = {};
};

TEST(HostileInput, EachCaseIsRefusedOrReadWithinItsLimits)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const auto write = [&](const char* name, const std::string& text) { return WriteText(dir, name, text); };
    write("deep-arrays.json", "{\"settings\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
    write("deep-objects.json", Repeated("{\"a\":", 100000) + "1" + std::string(100000, '}'));
    write("nul.json", std::string("{\"frames\": 3}\n") + '\0' + "garbage");
    write("far.json", "{\"objects\": [\n {\"shape\": \"cube\",\n  \"location\": [1e308, 1e308, 1e308]}]}\n");
    write("nan.obj", "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    write("inf.obj", "v 0 0 0\nv 1 inf 0\nv 0 1 0\nf 1 2 3\n");
    write("digits.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 18446744073709551619\n");
    write("mtllib.obj", "mtllib ../../../../dev/zero\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    write("chain.gltf", GltfChain(20000, TriangleUri));
    write("outside.gltf", GltfChain(1, "../../../../dev/zero"));
    write("deep.gltf", R"({"asset":{"version":"2.0"},"extras":)" + std::string(100000, '[') +
                           std::string(100000, ']') + "}");
    std::filesystem::create_symlink("/dev/zero", dir.filePath(QStringLiteral("zero.obj")).toStdString());
    ASSERT_EQ(mkfifo(dir.filePath(QStringLiteral("hang.obj")).toLocal8Bit().constData(), 0600), 0);
    WriteGridObj(dir.filePath(QStringLiteral("million.obj")).toStdString(), 708); // 1,002,528 faces
    for (const char* mesh : {"nan.obj", "inf.obj", "digits.obj", "mtllib.obj", "chain.gltf", "outside.gltf",
                             "deep.gltf", "zero.obj", "hang.obj"})
        write((std::string("import-") + mesh + ".json").c_str(), ImportScenario(mesh));
    write("custom.json", ImportScenario("million.obj", R"(, "settings": {"ParticleCombo": "Custom..."})"));
    const std::vector<std::string> inputs = FilesIn(dir);

    const auto scenario = [&](const std::string& file) {
        return QStringList{"--frames", "2", "--scenario", QString::fromStdString(folder + "/" + file)};
    };
    // "record: FOLDER/SCENARIO:1: objects[0]: cannot import FOLDER/MESH: "
    const auto import = [&](const char* verb, const std::string& mesh) {
        return "record: " + folder + "/import-" + mesh + ".json:1: objects[0]: " + verb + " " + folder + "/" + mesh +
               ": ";
    };
    const std::string record = "record: " + folder + "/";
    const Hostile cases[] = {
        {"100,000 nested arrays", scenario("deep-arrays.json"), 2,
         record + "deep-arrays.json:1: settings: nested more than 64 levels"},
        {"100,000 nested objects", scenario("deep-objects.json"), 2,
         record + "deep-objects.json:1: a: nested more than 64 levels"},
        {"a NUL after the value", scenario("nul.json"), 2, record + "nul.json:2: a NUL byte, which no JSON text holds"},
        {"an object far away", scenario("far.json"), 2,
         record + "far.json:3: objects[0].location: expected [x, y, z] with each number from -1000000 to 1000000"},
        {"an OBJ's NaN", scenario("import-nan.obj.json"), 2,
         import("cannot import", "nan.obj") + "line 1: 'nan' is not a finite number"},
        {"an OBJ's infinity", scenario("import-inf.obj.json"), 2,
         import("cannot import", "inf.obj") + "line 2: 'inf' is not a finite number"},
        {"an OBJ's twenty-digit index", scenario("import-digits.obj.json"), 2,
         import("cannot import", "digits.obj") + "line 4: a face refers to vertex 18446744073709551619 of 3"},
        {"a link to /dev/zero", scenario("import-zero.obj.json"), 2,
         import("cannot read", "zero.obj") + "it is a device, not a regular file"},
        {"a FIFO", scenario("import-hang.obj.json"), 2,
         import("cannot read", "hang.obj") + "it is a FIFO, not a regular file"},
        {"a glTF buffer out of its folder", scenario("import-outside.gltf.json"), 2,
         import("cannot import", "outside.gltf") + "its buffer '../../../../dev/zero' lies outside its folder"},
        {"glTF JSON nested 100,000 deep", scenario("import-deep.gltf.json"), 2,
         import("cannot import", "deep.gltf") + "its JSON nests more than 64 levels deep"},
        {"recording a million frames", {"--frames", "1000000"}, 2,
         "record: recording 1,000,000 frames of 800 particles keeps about"},
        // Beyond the 1 MB the limits are for: 28 MB of OBJ, a million faces.
        {"a million-face custom shape", scenario("custom.json"), 2,
         "record: the custom shape has 1,002,528 faces; 60 copies need about", {3 * GiB, RLIM_INFINITY, 30}},
        // Odd but good: the material library is never opened, the deep chain
        // is walked without recursion.
        {"an OBJ's mtllib of /dev/zero", scenario("import-mtllib.obj.json"), 0, ""},
        {"a 20,000-deep glTF node chain", scenario("import-chain.gltf.json"), 0, ""},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = dir.filePath(QStringLiteral("out.glb"));
        const LimitedRun run = RunLimited(QStringList{"record", "--quiet", "-o", out} + c.args, c.limits);
        EXPECT_TRUE(run.finishedInTime);
        EXPECT_EQ(run.code, c.code) << run.err.substr(0, 2000);
        const std::vector<std::string> lines = Lines(run.err);
        if (c.code == 0) {
            EXPECT_TRUE(lines.empty()) << run.err;
            std::filesystem::remove(out.toStdString());
        } else {
            ASSERT_EQ(lines.size(), 1u) << run.err.substr(0, 2000);
            EXPECT_EQ(lines[0].rfind(c.message, 0), 0u) << lines[0];
        }
        EXPECT_EQ(FilesIn(dir), inputs);
    }
}

// Every command whose output cannot be written (here: a file size limit of
// 0, as a full disk) says so in one line, exits with 2, and leaves nothing:
// no picture, no folder it made, no temporary file.
TEST(HostileInput, AnOutputThatCannotBeWrittenIsStatusTwoAndOneMessage)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    Limits full;
    full.fileSize = 0;
    full.addressSpace = RLIM_INFINITY; // the preview's GL needs more room than a recording
    full.seconds = 60;
    const struct {
        QStringList args;
        std::string message;
    } cases[] = {
        {{"record", "--quiet", "--frames", "3", "-o", QString::fromStdString(folder + "/out.glb")},
         "record: cannot write '" + folder + "/out.glb': File too large"},
        {{"preview", "--quiet", "--frames", "3", "--png", QString::fromStdString(folder + "/frames")},
         "preview: cannot write '" + folder + "/frames/frame-0000.png': File too large"},
        {{"preview", "--quiet", "--frames", "3", "--contact-sheet", QString::fromStdString(folder + "/sheet.png")},
         "preview: cannot write '" + folder + "/sheet.png': File too large"},
        {{"record", "--quiet", "--frames", "3", "-o", QString::fromStdString(folder + "/out.glb"), "--picture",
          QString::fromStdString(folder + "/one.png")},
         "record: cannot write '" + folder + "/one.png': File too large"},
        {{"panel", "--png", QString::fromStdString(folder + "/pages")},
         "panel: cannot write '" + folder + "/pages/0-emission.png': File too large"},
        {{"info", "--bitmap", QString::fromStdString(folder + "/tool.bmp")},
         "info: cannot write '" + folder + "/tool.bmp': File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const LimitedRun run = RunLimited(c.args, full);
        EXPECT_TRUE(run.finishedInTime);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(Lines(run.err), std::vector<std::string>{c.message});
        EXPECT_EQ(FilesIn(dir), std::vector<std::string>{});
    }
}

// The standard output is an output too: on a full device (/dev/full) the
// command says so in one line and exits with 2; a failure of its own stays
// the one message. A bitmap into a place that takes no files (sysfs refuses
// them even to root, whether it is mounted read-only or not) or onto a
// device is refused the same way.
TEST(HostileInput, AFullStandardOutputOrAnUnwritablePlaceIsStatusTwoAndOneMessage)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    Limits roomy;
    roomy.addressSpace = RLIM_INFINITY;
    roomy.seconds = 60;
    const QString full = QStringLiteral("/dev/full");
    const struct {
        QStringList args;
        QString standardOutput;
        std::string message;
    } cases[] = {
        {{"info"}, full, "info: cannot write the standard output: No space left on device"},
        {{"panel", "--png", QString::fromStdString(folder + "/pages")}, full,
         "panel: cannot write the standard output: No space left on device"},
        {{"info", "--bitmap", "/sys/tool.bmp"}, full, "info: cannot write '/sys/tool.bmp': "},
        {{"info", "--bitmap", "/sys/tool.bmp"}, {}, "info: cannot write '/sys/tool.bmp': "},
        {{"info", "--bitmap", "/dev/full"}, {}, "info: cannot write '/dev/full': it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString() + " > " + c.standardOutput.toStdString());
        const LimitedRun run = RunLimited(c.args, roomy, c.standardOutput);
        EXPECT_TRUE(run.finishedInTime);
        EXPECT_EQ(run.code, 2);
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(lines[0].rfind(c.message, 0), 0u) << lines[0]; // the reason sysfs gives may differ
    }
}

} // namespace
