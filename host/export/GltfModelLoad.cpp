/*
 * Reads glTF JSON or glb bytes, rewrites the JSON into a form tinygltf accepts, then parses the
 * result into a model. A path is first read into memory; from there both entry points share one
 * route, which picks the glb or plain text case by the leading bytes. The JSON is checked for
 * size, then depth, before anything parses it. During the load tinygltf calls back into
 * BufferFiles for buffers in other files, and a refusal noted there replaces tinygltf's own
 * message if the load fails.
 */
#include "GltfModelLoad.h"

#include "MeshFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>

namespace edexport {

namespace {

// Bytes of memory per byte of JSON text: the two documents parsed from it
// (here and inside tinygltf), the text written again and the model.
constexpr std::uint64_t kJsonExpansion = 40;

// Reports success without decoding, so the image's pixels stay unfilled and an undecodable image
// does not fail the load.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*)
{
    return true;
}

// "a/b.gltf" gives "a" and "b.gltf" gives ".". For "/b.gltf" the slash is at 0, so the length is
// raised to 1 and the root "/" remains.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, std::max<std::size_t>(slash, 1));
}

// Copies with memcpy because `at` need not be aligned for a 32-bit read. The caller must have
// checked that four bytes lie there.
std::uint32_t WordAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t word;
    std::memcpy(&word, bytes.data() + at, 4);
    return word;
}

void PutWord(std::string& bytes, std::size_t at, std::uint32_t word)
{
    std::memcpy(bytes.data() + at, &word, 4);
}

// How deep the text nests [ ] and { } outside its strings, up to the limit.
bool NestsWithinLimit(const std::string& json)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and later brackets are not miscounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // 64 open levels pass; the 65th bracket ends the scan.
            if (++depth > kMaxGltfJsonDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Drops the animations, or gives every channel target without a node the
// node -1 that tinygltf 2.7 insists on.
bool FitForTinyGltf(std::string& jsonText, bool animations, std::uint64_t freeBytes, std::string& error)
{
    // Dividing the budget avoids overflow in a product: with 4000 bytes free, 100 bytes of JSON
    // pass and 101 are refused.
    if (jsonText.size() > freeBytes / kJsonExpansion) {
        error = "its JSON is " + ByteSizeText(jsonText.size()) + "; reading it needs about " +
                ByteSizeText(jsonText.size() * kJsonExpansion) + ", " + ByteSizeText(freeBytes) + " are free";
        return false;
    }
    if (!NestsWithinLimit(jsonText)) {
        error = "its JSON nests more than " + std::to_string(kMaxGltfJsonDepth) +
                " levels deep (the most [ ] and { } may nest)";
        return false;
    }
    // With exceptions off, a syntax error yields a discarded value, which the next line tests. A
    // bare array or number is refused too, as the code below needs an object.
    nlohmann::json json = nlohmann::json::parse(jsonText, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "its JSON is malformed";
        return false;
    }
    if (!animations) {
        json.erase("animations");
    } else if (json.contains("animations") && json["animations"].is_array()) {
        // Each level's type is tested before it is indexed, since a file may hold any value there
        // and nlohmann throws on a mismatch. Targets that already name a node keep it.
        for (auto& animation : json["animations"])
            if (animation.is_object() && animation.contains("channels") && animation["channels"].is_array())
                for (auto& channel : animation["channels"])
                    if (channel.is_object() && channel.contains("target") && channel["target"].is_object() &&
                        !channel["target"].contains("node"))
                        channel["target"]["node"] = -1;
    }
    // Written without indentation; the replace handler substitutes invalid UTF-8 where the default
    // would throw.
    jsonText = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return true;
}

// A glb with its JSON chunk rewritten; the chunks after it are kept as they are.
bool FitGlb(std::string& bytes, bool animations, std::uint64_t freeBytes, std::string& error)
{
    // The size test comes first, as it makes the word reads valid: 12 bytes of file header, then
    // the first chunk's length at 12 and type at 16, with its JSON starting at 20.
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
    if (!FitForTinyGltf(json, animations, freeBytes, error))
        return false;
    // Chunks must end on a multiple of four, and JSON is padded with spaces: 13 bytes become (13 +
    // 3) & ~3 = 16.
    json.resize((json.size() + 3) & ~std::size_t(3), ' ');
    std::string rebuilt = bytes.substr(0, 20) + json + bytes.substr(20 + jsonLength);
    // The JSON's length has usually changed, so the total at 8 and the chunk length at 12 must
    // both be written anew, or the chunks after it would be looked for in the wrong place.
    PutWord(rebuilt, 8, std::uint32_t(rebuilt.size()));
    PutWord(rebuilt, 12, std::uint32_t(json.size()));
    bytes = std::move(rebuilt);
    return true;
}

// The buffers a glTF file keeps in files of their own, read through
// tinygltf's file callbacks: from the file's folder or below it only.
struct BufferFiles {
    std::string folder; // absolute, without a trailing slash
    std::uint64_t freeBytes = 0;
    std::string refusal; // why a file was not read, for the message

    // The path below the folder that `path` names, or empty.
    std::string Inside(const std::string& path) const
    {
        // The trailing slash keeps a sibling out: for the folder "/a/b", "/a/bc/x" does not match
        // "/a/b/".
        const std::string prefix = folder == "/" ? folder : folder + "/";
        if (path.compare(0, prefix.size(), prefix) != 0)
            return {};
        const std::string rest = path.substr(prefix.size());
        if (rest.empty() || rest.front() == '/')
            return {};
        for (const auto& part : std::filesystem::path(rest))
            if (part == "..")
                return {};
        return rest;
    }

    static bool Exists(const std::string& path, void* self)
    {
        auto* files = static_cast<BufferFiles*>(self);
        if (files->Inside(path).empty()) {
            // tinygltf tries the folder first and then the working folder.
            const std::string prefix = files->folder + "/";
            const std::string uri = path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
            // A "./" path is the try in the working folder, so it leaves no message. Otherwise the
            // first refusal is kept.
            if (path.compare(0, 2, "./") != 0 && files->refusal.empty())
                files->refusal = "its buffer '" + uri + "' lies outside its folder";
            return false;
        }
        std::error_code failed;
        return std::filesystem::exists(path, failed);
    }

    // Returned unchanged, so "~" or variables in a file's path are not expanded.
    static std::string Expand(const std::string& path, void*) { return path; }

    static bool Read(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* self)
    {
        auto* files = static_cast<BufferFiles*>(self);
        const std::string inside = files->Inside(path);
        std::string bytes, reason;
        // The location is checked again here, before anything is opened. The factor 2 covers
        // `bytes` and the copy in `out`, which exist together.
        if (inside.empty() || !ReadMeshFile(path, files->freeBytes, 2, bytes, reason)) {
            files->refusal =
                "cannot read its buffer '" + inside + "': " + (inside.empty() ? "outside its folder" : reason);
            if (err != nullptr)
                *err = files->refusal;
            return false;
        }
        out->assign(bytes.begin(), bytes.end());
        return true;
    }

    static bool Write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*)
    {
        if (err != nullptr)
            *err = "the importer writes no files";
        return false;
    }
};

} // namespace

bool LoadGltfModelFromBytes(std::string bytes, const std::string& folder, tinygltf::Model& model, std::string& error,
                            bool animations, std::uint64_t freeBytes)
{
    error.clear();
    // tinygltf takes the length as an unsigned int, so a larger size would be cut short in the
    // casts below.
    if (bytes.size() > std::numeric_limits<unsigned>::max()) {
        error = "it is too large";
        return false;
    }
    const bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
    if (!(binary ? FitGlb(bytes, animations, freeBytes, error) : FitForTinyGltf(bytes, animations, freeBytes, error)))
        return false;

    std::error_code failed;
    // Made absolute and normal because Inside compares paths as text. "." in "/work" becomes
    // "/work/", and the loop then strips the slash, though never that of the root.
    BufferFiles files{std::filesystem::absolute(folder, failed).lexically_normal().string(), freeBytes, {}};
    while (files.folder.size() > 1 && files.folder.back() == '/')
        files.folder.pop_back();
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImage, nullptr);
    // The callbacks get `files` as their user pointer, so it must live until the load below has
    // returned.
    loader.SetFsCallbacks(
        {&BufferFiles::Exists, &BufferFiles::Expand, &BufferFiles::Read, &BufferFiles::Write, &files});
    std::string warning;
    const bool loaded = binary ? loader.LoadBinaryFromMemory(&model, &error, &warning,
                                                             reinterpret_cast<const unsigned char*>(bytes.data()),
                                                             unsigned(bytes.size()), files.folder)
                               : loader.LoadASCIIFromString(&model, &error, &warning, bytes.data(),
                                                            unsigned(bytes.size()), files.folder);
    // The noted refusal says why a buffer was not read, so it takes precedence over tinygltf's
    // text.
    if (!loaded && !files.refusal.empty())
        error = files.refusal;
    if (!loaded && error.empty())
        error = "it is not a glTF file";
    while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
        error.pop_back();
    return loaded;
}

bool LoadGltfModel(const std::string& path, tinygltf::Model& model, std::string& error, bool animations,
                   std::uint64_t freeBytes)
{
    error.clear();
    std::string bytes;
    if (!ReadMeshFile(path, freeBytes, kGltfFileExpansion, bytes, error))
        return false;
    return LoadGltfModelFromBytes(std::move(bytes), FolderOf(path), model, error, animations, freeBytes);
}

} // namespace edexport
