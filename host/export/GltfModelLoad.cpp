/*
 * Reads the whole file into memory, edits its JSON there, and passes the edited bytes to tinygltf.
 * A glb is unpacked and repacked around that edit, with its length words adjusted; a text file is
 * edited directly. The edit has to come before the parse because it removes or alters what the
 * parser would refuse. Each step reports failure through the same error string, which names the
 * reason but not the path.
 */
#include "GltfModelLoad.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace edexport {

namespace {

// Reports success without decoding, so an image in a format nobody here reads cannot make the load
// fail.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*)
{
    return true;
}

// External buffers are looked up relative to this folder: "models/a.gltf" gives "models", and a
// bare file name gives the current folder.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Copies in the machine's byte order, which must be little-endian to match glb. The caller makes
// sure that 4 bytes exist at `at`.
std::uint32_t WordAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t word;
    std::memcpy(&word, bytes.data() + at, 4);
    return word;
}

void PutWord(std::string& bytes, std::size_t at, std::uint32_t word) { std::memcpy(bytes.data() + at, &word, 4); }

// Drops the animations, or gives every channel target without a node the
// node -1 that tinygltf 2.7 insists on.
bool FitForTinyGltf(std::string& jsonText, bool animations, std::string& error)
{
    // Parsing with exceptions off yields a discarded value on a syntax error, which the next test
    // turns into a message.
    nlohmann::json json = nlohmann::json::parse(jsonText, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "its JSON is malformed";
        return false;
    }
    if (!animations) {
        json.erase("animations");
    } else if (json.contains("animations") && json["animations"].is_array()) {
        for (auto& animation : json["animations"])
            if (animation.is_object() && animation.contains("channels") && animation["channels"].is_array())
                for (auto& channel : animation["channels"])
                    if (channel.is_object() && channel.contains("target") && channel["target"].is_object() &&
                        !channel["target"].contains("node"))
                        channel["target"]["node"] = -1;
    }
    jsonText = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return true;
}

// A glb with its JSON chunk rewritten; the chunks after it are kept as they are.
bool FitGlb(std::string& bytes, bool animations, std::string& error)
{
    // The header takes 12 bytes and the first chunk's length and type 8 more, so the JSON starts
    // at 20. The size test comes first because the word reads, and the subtraction below, depend
    // on it.
    if (bytes.size() < 20 || WordAt(bytes, 0) != 0x46546C67 || WordAt(bytes, 16) != 0x4E4F534A) {
        error = "its glb header is malformed";
        return false;
    }
    const std::size_t jsonLength = WordAt(bytes, 12);
    if (jsonLength > bytes.size() - 20) {
        error = "its JSON chunk reaches past the end of the file";
        return false;
    }
    std::string json = bytes.substr(20, jsonLength);
    if (!FitForTinyGltf(json, animations, error))
        return false;
    // The edited text rarely keeps its length, so it is padded again to keep the next chunk
    // aligned: 29 bytes become 32.
    json.resize((json.size() + 3) & ~std::size_t(3), ' ');
    std::string rebuilt = bytes.substr(0, 20) + json + bytes.substr(20 + jsonLength);
    // The copied header still holds the old lengths. If a 100-byte file's JSON goes from 40 bytes
    // to 32, the total at 8 becomes 92 and the chunk length at 12 becomes 32.
    PutWord(rebuilt, 8, std::uint32_t(rebuilt.size()));
    PutWord(rebuilt, 12, std::uint32_t(json.size()));
    bytes = std::move(rebuilt);
    return true;
}

} // namespace

bool LoadGltfModel(const std::string& path, tinygltf::Model& model, std::string& error, bool animations)
{
    error.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "it cannot be opened";
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // tinygltf takes the length as an unsigned int, so a larger size would be cut short by the
    // casts below.
    if (bytes.size() > std::numeric_limits<unsigned>::max()) {
        error = "it is too large";
        return false;
    }
    const bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
    if (!(binary ? FitGlb(bytes, animations, error) : FitForTinyGltf(bytes, animations, error)))
        return false;

    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImage, nullptr);
    std::string warning;
    const std::string folder = FolderOf(path);
    const bool loaded =
        binary ? loader.LoadBinaryFromMemory(&model, &error, &warning,
                                             reinterpret_cast<const unsigned char*>(bytes.data()),
                                             unsigned(bytes.size()), folder)
               : loader.LoadASCIIFromString(&model, &error, &warning, bytes.data(), unsigned(bytes.size()), folder);
    // Makes sure that a failure has a message even when the parser gave none.
    if (!loaded && error.empty())
        error = "it is not a glTF file";
    // Trailing line breaks are trimmed so that the reason fits into a caller's one-line message.
    while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
        error.pop_back();
    return loaded;
}

} // namespace edexport
