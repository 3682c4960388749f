// The writer's contract, each case on a real file system: what an existing
// output is decides whether it is replaced, written through or refused; a
// replaced file keeps its mode; a temporary fits the name length limit;
// names with a newline stay on one line in messages; a .gltf's .bin comes
// and goes with it; a .glb too large for its format is refused before
// anything is written.
#include "ExportFiles.h"
#include "ExportFixture.h"
#include "ExportPlan.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class WriterContractTest : public ExportTest {
protected:
    std::string Content(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void ExpectRefused(const std::string& path, const std::string& reason)
    {
        const std::vector<std::string> before = FolderEntries();
        std::string error;
        EXPECT_FALSE(ExportGltf(path, {}, error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(FolderEntries(), before) << "nothing made, nothing replaced";
    }
};

TEST_F(WriterContractTest, WhatIsNotARegularFileIsRefusedNotReplaced)
{
    AddCube("cube");
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"folder", [](const std::string& path) { fs::create_directory(path); }, "it is a folder"},
        {"FIFO", [](const std::string& path) { EXPECT_EQ(mkfifo(path.c_str(), 0644), 0); }, "it is a FIFO"},
        {"device",
         [](const std::string& path) {
             // A device node of our own where we may make one, else a link to /dev/null.
             if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 fs::create_symlink("/dev/null", path);
         },
         "it is a device"},
    };
    for (const auto& c : cases)
        for (const char* extension : {".glb", ".gltf"}) {
            SCOPED_TRACE(std::string(c.what) + extension);
            const std::string path = PathOf(std::string(c.what) + extension);
            c.make(path);
            const auto type = fs::symlink_status(path).type();
            ExpectRefused(path, c.reason);
            EXPECT_EQ(fs::symlink_status(path).type(), type);
        }
}

TEST_F(WriterContractTest, ALinkIsWrittenThroughToItsTarget)
{
    AddCube("cube");
    fs::create_directory(PathOf("real"));
    std::ofstream(PathOf("real/target.glb")) << "older";
    fs::create_symlink("real/target.glb", PathOf("middle.glb")); // relative, from its own folder
    fs::create_symlink(PathOf("middle.glb"), PathOf("link.glb"));
    Export(PathOf("link.glb"));
    EXPECT_TRUE(fs::is_symlink(PathOf("link.glb")));
    EXPECT_TRUE(fs::is_symlink(PathOf("middle.glb")));
    EXPECT_EQ(Content(PathOf("real/target.glb")).substr(0, 4), "glTF");
    EXPECT_EQ(LoadModel(PathOf("link.glb")).nodes.size(), 1u);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"link.glb", "middle.glb", "real"}));
}

TEST_F(WriterContractTest, AReplacedFileKeepsItsModeAndAReadOnlyOneIsRefused)
{
    AddCube("cube");
    const std::string kept = PathOf("kept.glb"), locked = PathOf("locked.glb"), fresh = PathOf("fresh.glb");
    std::ofstream(kept) << "older";
    std::ofstream(locked) << "older";
    chmod(kept.c_str(), 0640);
    chmod(locked.c_str(), 0444);
    Export(kept);
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0640));
    ExpectRefused(locked, "it is read-only");
    EXPECT_EQ(Content(locked), "older");
    Export(fresh);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0666 & ~mask)) << "a temporary's private mode must not carry over";
}

TEST_F(WriterContractTest, LongNamesWorkUpToTheSystemsLimit)
{
    AddCube("cube");
    const long limit = pathconf(folder_.c_str(), _PC_NAME_MAX);
    for (const char* extension : {".glb", ".gltf"})
        for (long length : {250L, limit}) {
            SCOPED_TRACE(std::string(extension) + " " + std::to_string(length));
            const std::string name = std::string(std::size_t(length) - std::strlen(extension), 'n') + extension;
            Export(PathOf(name));
            EXPECT_EQ(LoadModel(PathOf(name)).nodes.size(), 1u);
            for (const std::string& entry : FolderEntries())
                fs::remove(PathOf(entry));
        }
    ExpectRefused(PathOf(std::string(std::size_t(limit) - 3, 'n') + ".glb"), "longer than");
}

TEST_F(WriterContractTest, NamesWithNewlinesWorkAndStayOnOneLineInMessages)
{
    AddCube("cube");
    Export(PathOf("two\nlines.gltf"));
    EXPECT_EQ(LoadModel(PathOf("two\nlines.gltf")).nodes.size(), 1u);
    std::string error;
    EXPECT_FALSE(ExportGltf(PathOf("no\nfolder/out.glb"), {}, error));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(error.find("'" + folder_ + "/no\\nfolder/out.glb'"), std::string::npos) << error;
}

TEST_F(WriterContractTest, AGltfReplacesTheBinItNamedAndKeepsOthers)
{
    const tsxPOLYHEDRON cube = AddCube("cube");
    KeyPlacement(cube, 0, {{0, 0, 0}});
    KeyPlacement(cube, 3, {{1, 0, 0}});
    std::ofstream(PathOf("scene.bin")) << "someone else's";
    Export(PathOf("scene.gltf"));
    const std::vector<std::string> first = FolderEntries();
    ASSERT_EQ(first.size(), 3u);
    Export(PathOf("scene.gltf"));
    const std::vector<std::string> second = FolderEntries();
    ASSERT_EQ(second.size(), 3u) << "the old .bin went with the old .gltf";
    EXPECT_NE(first, second);
    const std::string uri = LoadModel(PathOf("scene.gltf")).buffers.at(0).uri;
    EXPECT_NE(std::find(second.begin(), second.end(), uri), second.end()) << uri;
    EXPECT_EQ(std::find(first.begin(), first.end(), uri), first.end()) << "a .bin of its own";
    EXPECT_EQ(Content(PathOf("scene.bin")), "someone else's");
}

// A plan whose keys are not there when the binary chunk is written fails
// half way: neither the .gltf nor its new .bin may stay.
TEST_F(WriterContractTest, AFailedGltfLeavesNeitherFile)
{
    std::ofstream(PathOf("scene.gltf")) << "older";
    edexport::ExportPlan plan;
    plan.topNodes = 1;
    plan.nodes.resize(1);
    plan.views.push_back({edexport::ViewKind::Animation, 0, 0, {}});
    edexport::AccessorPlan keyed;
    keyed.kind = edexport::AccessorKind::Vec3;
    keyed.source = edexport::Source::Keys;
    keyed.view = 0;
    keyed.count = 10;
    plan.accessors.push_back(keyed);
    std::string error;
    EXPECT_FALSE(edexport::WritePlannedExport(plan, PathOf("scene.gltf"), error, {}));
    EXPECT_NE(error.find("changed"), std::string::npos) << error;
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"scene.gltf"}));
    EXPECT_EQ(Content(PathOf("scene.gltf")), "older");
}

// A key store faked to the size of a recording that does not fit: the
// plan counts its keys, so the refusal comes before any file is made.
TEST_F(WriterContractTest, AGlbOverFourGibibytesIsRefusedBeforeAnythingIsWritten)
{
    edexport::ExportPlan plan;
    plan.topNodes = 1;
    plan.nodes.resize(1);
    plan.views.push_back({edexport::ViewKind::Animation, 0, 0, {}});
    for (edexport::AccessorKind kind : {edexport::AccessorKind::Vec3, edexport::AccessorKind::Turns}) {
        edexport::AccessorPlan keyed;
        keyed.kind = kind;
        keyed.source = edexport::Source::Keys;
        keyed.view = 0;
        keyed.count = 220'000'000; // 20 bytes a key: 4.4 GB
        plan.accessors.push_back(keyed);
    }
    std::string error;
    EXPECT_FALSE(edexport::WritePlannedExport(plan, PathOf("huge.glb"), error, {}));
    EXPECT_NE(error.find("at most 4 GiB"), std::string::npos) << error;
    EXPECT_NE(error.find(".gltf"), std::string::npos) << error;
    EXPECT_TRUE(FolderEntries().empty());

    std::string reason;
    const std::uint64_t limit = 0xFFFFFFFFull;
    EXPECT_TRUE(edexport::FitsGlb(8, limit - 12 - 8 - 8 - 8 - 3, reason));
    EXPECT_FALSE(edexport::FitsGlb(8, limit - 12 - 8 - 8 - 8 + 1, reason));
}

} // namespace
