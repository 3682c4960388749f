// An export that cannot be done says why, names the file, and leaves
// nothing behind: no partial file, no temporary, an older file untouched.
#include "ExportFixture.h"

#include <filesystem>
#include <fstream>

namespace {

class ExportErrorTest : public ExportTest {};

// `make` builds the path and may first put an obstacle into the folder. It is a plain function
// pointer, which the lambdas in the table convert to because they capture nothing.
struct BadPath {
    const char* name;
    std::string (*make)(const std::string& folder);
    const char* reason;
};

const BadPath kBadPaths[] = {
    {"UnknownExtension", [](const std::string& f) { return f + "/scene.fbx"; }, "must end in .glb or .gltf"},
    {"NoExtension", [](const std::string& f) { return f + "/scene"; }, "must end in .glb or .gltf"},
    {"MissingFolder", [](const std::string& f) { return f + "/missing/scene.glb"; }, "no folder"},
    {"FolderInTheWay",
     [](const std::string& f) {
         std::filesystem::create_directory(f + "/taken.glb");
         return f + "/taken.glb";
     },
     "it is a folder"},
    {"FileAsFolder",
     [](const std::string& f) {
         std::ofstream(f + "/plain") << "x";
         return f + "/plain/scene.gltf";
     },
     "no folder"},
};

TEST_F(ExportErrorTest, BadPathsFailCleanly)
{
    for (const BadPath& bad : kBadPaths) {
        SCOPED_TRACE(bad.name);
        // The cases share one test and one folder, so the scene is reset for each and holds a
        // single cube.
        tsxhost::ResetScene();
        AddCube("cube");
        const std::string path = bad.make(folder_);
        // The listing is taken after `make`, because the obstacles it creates belong to the state
        // that must stay unchanged.
        const std::vector<std::string> before = FolderEntries();
        std::string error;
        EXPECT_FALSE(ExportGltf(path, {}, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(bad.reason), std::string::npos) << error;
        EXPECT_EQ(FolderEntries(), before) << "nothing may be left behind";
    }
}

TEST_F(ExportErrorTest, AFailureKeepsTheOlderFile)
{
    AddCube("cube");
    const std::string path = PathOf("scene.glb");
    std::ofstream(path) << "older";
    // The export's first host call is for the base frame rate; refused, it
    // leaves no rate to time the keys by.
    tsxhost::FailAtCall(1);
    std::string error;
    EXPECT_FALSE(ExportGltf(path, {}, error));
    // The forced failure is switched off before the checks go on, so it cannot reach later host
    // calls.
    tsxhost::FailAtCall(0);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    std::ifstream in(path);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "older");
    // A temporary file left beside the older one would show up here as a second entry.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"scene.glb"}));
}

} // namespace
