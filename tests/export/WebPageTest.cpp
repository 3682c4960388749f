// The web page writer: what it refuses (one message naming the file at
// fault, nothing left behind, an older page kept), and what a page carries:
// the recording byte for byte, the player safely inside its script element,
// the name escaped, and a warning past 100 MB.
#include "WebPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Lowest byte first: 0x46546c67 is appended as 67 6c 54 46.
void PutU32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// A glb of a JSON chunk and, when binBytes > 0, a BIN chunk of that many
// bytes counting up; `version`, `lengthOffset` (added to the header's
// length) and `firstChunk` spoil it on purpose.
Bytes MakeGlb(std::string json, std::size_t binBytes = 0, std::uint32_t version = 2, std::int64_t lengthOffset = 0,
              std::uint32_t firstChunk = 0x4e4f534a)
{
    // The padding spaces count in the chunk's length: kJson's 59 characters become 60, so a glb of
    // kJson alone is 12 + 8 + 60 = 80 bytes.
    while (json.size() % 4)
        json += ' ';
    const std::size_t total = 12 + 8 + json.size() + (binBytes ? 8 + binBytes : 0);
    Bytes out;
    out.reserve(total);
    PutU32(out, 0x46546c67);
    PutU32(out, version);
    PutU32(out, std::uint32_t(std::int64_t(total) + lengthOffset));
    PutU32(out, std::uint32_t(json.size()));
    PutU32(out, firstChunk);
    out.insert(out.end(), json.begin(), json.end());
    // The BIN chunk is not padded, so an odd binBytes gives a file of odd length.
    if (binBytes) {
        PutU32(out, std::uint32_t(binBytes));
        PutU32(out, 0x004e4942);
        // Steps of 7 wrap at 256: byte 37 is 259 - 256 = 3. As 7 is odd, every 256 bytes in a row
        // hold each byte value once, so the base64 round trip meets the full range.
        for (std::size_t i = 0; i < binBytes; ++i)
            out.push_back(std::uint8_t(i * 7));
    }
    return out;
}

const std::string kJson = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":1000}]})";

// Shifts six bits in per character and takes a byte out once eight are waiting. "TWFu" gives
// nothing at T, then 0x4d at W with four bits left over, and ends as "Man". Bits already used stay
// in `bits`, but the cast to a byte drops them.
Bytes Base64Decode(const std::string& text)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        return c == '+' ? 62 : c == '/' ? 63 : -1;
    };
    Bytes out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const int v = value(c);
        // Padding, line breaks and other foreign characters are skipped; bits left over at the end
        // are dropped.
        if (v < 0)
            continue;
        bits = (bits << 6) | std::uint32_t(v);
        if ((count += 6) >= 8) {
            count -= 8;
            out.push_back(std::uint8_t(bits >> count));
        }
    }
    return out;
}

// Every `open ... </script>` element body of the page, in order.
std::vector<std::string> ScriptBodies(const std::string& page, const std::string& open)
{
    // A body starts after the next '>', so `open` may stop in the middle of a tag that has more
    // attributes. The search resumes at the closing tag. Without a closing tag the body is the
    // rest of the page and the loop ends, since a search from npos finds nothing.
    std::vector<std::string> bodies;
    for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        const std::size_t start = page.find('>', at) + 1;
        const std::size_t end = page.find("</script>", start);
        bodies.push_back(page.substr(start, end - start));
        at = end;
    }
    return bodies;
}

// The stream is a temporary, closed at the end of the statement, so the bytes are on file before
// the next line reads them. Empty bytes still make an empty file.
void Put(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Gives each test an empty folder of its own. The process id in the name keeps test processes
// running at the same time apart; SetUp clears first because an earlier process with the same id
// may have left its folder.
class WebPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("web-page-test-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Lists subfolders and their contents too, so a stray temporary shows up at any depth. Sorted,
    // because directory iteration has no fixed order and the tests compare whole lists. Names
    // only: a changed content does not show here.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder_))
            names.push_back(entry.path().lexically_relative(folder_).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

// One refused call. `make` is a plain function pointer, so its lambda can capture nothing and gets
// the folder as an argument. `reason` is only a part of the expected message.
struct Refusal {
    const char* name;
    // Makes the inputs in the folder; returns {glb, html}.
    std::pair<std::string, std::string> (*make)(const std::string& folder);
    bool blamesPage; // the message names the page, else the recording
    const char* reason;
};

// Each case spoils one thing and leaves the other argument acceptable, so that the message can
// have only one cause.
const Refusal kRefusals[] = {
    {"TextGltf",
     [](const std::string& f) {
         Put(f + "/rec.glb", Bytes(kJson.begin(), kJson.end()));
         return std::pair{f + "/rec.glb", f + "/page.html"};
     },
     false, "is not a glb file"},
    {"EmptyFile",
     [](const std::string& f) {
         Put(f + "/rec.glb", {});
         return std::pair{f + "/rec.glb", f + "/page.html"};
     },
     false, "is not a glb file"},
    {"GlbVersion1",
     [](const std::string& f) {
         Put(f + "/rec.glb", MakeGlb(kJson, 0, 1));
         return std::pair{f + "/rec.glb", f + "/page.html"};
     },
     false, "glTF version 1"},
    {"CutShort",
     [](const std::string& f) {
         // The file has 80 + 8 + 1000 = 1088 bytes while its header claims 1588, as if the last
         // 500 had been lost.
         Put(f + "/rec.glb", MakeGlb(kJson, 1000, 2, 500));
         return std::pair{f + "/rec.glb", f + "/page.html"};
     },
     false, "is not a whole glb file"},
    {"BinChunkFirst",
     [](const std::string& f) {
         // The chunk still holds the JSON text; only its type is changed.
         Put(f + "/rec.glb", MakeGlb(kJson, 0, 2, 0, 0x004e4942));
         return std::pair{f + "/rec.glb", f + "/page.html"};
     },
     false, "does not begin with its JSON chunk"},
    {"MissingRecording",
     [](const std::string& f) { return std::pair{f + "/none.glb", f + "/page.html"}; },
     false, "No such file or directory"},
    {"RecordingIsAFolder",
     [](const std::string& f) {
         fs::create_directory(f + "/dir.glb");
         return std::pair{f + "/dir.glb", f + "/page.html"};
     },
     false, "Is a directory"},
    {"PageNotHtml",
     [](const std::string& f) {
         Put(f + "/rec.glb", MakeGlb(kJson));
         return std::pair{f + "/rec.glb", f + "/rec.glb.txt"};
     },
     true, "must end in .html or .htm"},
    {"PageIsTheRecording",
     [](const std::string& f) {
         // The recording is named .html so that the page passes the rule on extensions, and the
         // "/./" makes the two paths differ as text though they are one file.
         Put(f + "/rec.html", MakeGlb(kJson));
         return std::pair{f + "/rec.html", f + "/./rec.html"};
     },
     true, "the recording itself"},
    {"PageFolderMissing",
     [](const std::string& f) {
         Put(f + "/rec.glb", MakeGlb(kJson));
         return std::pair{f + "/rec.glb", f + "/missing/page.html"};
     },
     true, "no folder"},
};

// SetUp runs once for the whole test, so the loop empties the folder itself before each case.
TEST_F(WebPageTest, RefusalsNameTheFileAndLeaveNothingBehind)
{
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const auto [glb, html] = refusal.make(folder_.string());
        // Taken after `make`, so the inputs count as present and only what the writer adds or
        // removes makes a difference.
        const std::vector<std::string> before = Entries();
        edexport::WebPageResult result;
        std::string error;
        EXPECT_FALSE(edexport::WriteWebPage(glb, html, "player();", result, error));
        EXPECT_NE(error.find(refusal.blamesPage ? html : glb), std::string::npos) << error;
        EXPECT_NE(error.find(refusal.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one message: " << error;
        EXPECT_EQ(Entries(), before) << "nothing may be left behind";
    }
}

TEST_F(WebPageTest, ARefusalKeepsTheOlderPage)
{
    const std::string html = PathOf("page.html");
    std::ofstream(html) << "older";
    Put(PathOf("rec.glb"), MakeGlb(kJson, 0, 1));
    edexport::WebPageResult result;
    std::string error;
    EXPECT_FALSE(edexport::WriteWebPage(PathOf("rec.glb"), html, "player();", result, error));
    EXPECT_EQ(ReadFile(html), "older");
}

TEST_F(WebPageTest, ThePageCarriesTheRecordingAndThePlayer)
{
    // With its headers the recording is 15,000,089 bytes, about 20 MB as base64: enough for three
    // parts and well below the warning.
    const Bytes glb = MakeGlb(kJson, 15'000'001); // more than two parts
    const std::string glbPath = PathOf("a<b&c>.glb");
    Put(glbPath, glb);
    const std::string html = PathOf("page.HTM");
    std::ofstream(html) << "older";
    // A player whose strings hold what would end its script element early.
    const std::string player = "var a='</script><!-- </SCRIPT>';window.emberdrift={};";
    edexport::WebPageResult result;
    std::string error;
    ASSERT_TRUE(edexport::WriteWebPage(glbPath, html, player, result, error)) << error;
    EXPECT_TRUE(result.warning.empty()) << result.warning;
    // The exact list also shows that the older page was replaced under its own name and no
    // temporary remains.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a<b&c>.glb", "page.HTM"}));
    EXPECT_NE(fs::status(html).permissions() & fs::perms::others_read, fs::perms::none);

    const std::string page = ReadFile(html);
    EXPECT_EQ(result.bytes, page.size());
    EXPECT_NE(page.find("<title>a&lt;b&amp;c&gt;.glb \u2014 Emberdrift</title>"), std::string::npos);
    const std::string header = R"({"name":"a\u003cb\u0026c\u003e.glb","bytes":)" + std::to_string(glb.size()) + "}";
    EXPECT_NE(page.find(header), std::string::npos) << page.substr(0, 800);

    const std::vector<std::string> parts = ScriptBodies(page, "<script class=\"emberdrift-glb\"");
    EXPECT_EQ(parts.size(), 3u);
    Bytes carried;
    // Decoded one by one, since a part may end in padding; decoding the joined text would carry
    // leftover bits into the next part and shift all that follows.
    for (const std::string& part : parts) {
        const Bytes decoded = Base64Decode(part);
        carried.insert(carried.end(), decoded.begin(), decoded.end());
    }
    EXPECT_TRUE(carried == glb) << "the recording must come back byte for byte";

    // The full tag "<script>" passes over the recording's parts, which carry a class attribute.
    const std::vector<std::string> scripts = ScriptBodies(page, "<script>");
    ASSERT_EQ(scripts.size(), 1u);
    // In a JavaScript string "<\/" and "<\!" mean the same as "</" and "<!", so the player's
    // strings keep their values while the HTML parser sees no end tag or comment.
    EXPECT_EQ(scripts[0], R"(var a='<\/script><\!-- <\/SCRIPT>';window.emberdrift={};)");
}

// Calls the overload that takes no player and looks for the built-in one in its page.
TEST_F(WebPageTest, TheBuiltInPlayerIsInThePage)
{
    Put(PathOf("rec.glb"), MakeGlb(kJson, 64));
    edexport::WebPageResult result;
    std::string error;
    ASSERT_TRUE(edexport::WriteWebPage(PathOf("rec.glb"), PathOf("rec.html"), result, error)) << error;
    const std::string_view player = edexport::BuiltInPlayer();
    EXPECT_GT(player.size(), 100'000u) << "Babylon.js is part of the player";
    EXPECT_NE(player.find("emberdrift"), std::string_view::npos);
    // A slice from the middle stands for the whole player. It is compared unescaped, so it must
    // hold nothing that the writer rewrites, such as "</script>".
    EXPECT_NE(ReadFile(PathOf("rec.html")).find(player.substr(player.size() / 2, 4096)), std::string::npos);
}

// Size alone is no refusal: the call succeeds, the whole page is on disk, and the warning names
// it.
TEST_F(WebPageTest, APageOver100MegabytesIsWrittenWithAWarning)
{
    // 76 MB of recording is 101 MB of base64.
    Put(PathOf("big.glb"), MakeGlb(kJson, 76'000'000));
    edexport::WebPageResult result;
    std::string error;
    ASSERT_TRUE(edexport::WriteWebPage(PathOf("big.glb"), PathOf("big.html"), "player();", result, error)) << error;
    EXPECT_GT(result.bytes, edexport::kWebPageWarningBytes);
    EXPECT_EQ(fs::file_size(PathOf("big.html")), result.bytes);
    EXPECT_NE(result.warning.find(PathOf("big.html")), std::string::npos) << result.warning;
    EXPECT_NE(result.warning.find("100 MB"), std::string::npos) << result.warning;
}

} // namespace
