/*
 * Turns counts, byte sizes and seconds into the short phrases that close a run. The public
 * functions build on a few local helpers: FramesRun words its two times through Span and Duration,
 * and WrittenFiles adds up file sizes before Size puts them into words. Nothing is kept between
 * calls. Files that cannot be measured or parsed count as nothing, so a closing line still comes
 * out.
 */
#include "RunSummary.h"

#include "QuotedPath.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace edhost {

namespace {

std::string Printed(const char* format, double value)
{
    // Longer text would be cut at 47 characters; `format` must hold exactly one conversion for a
    // double.
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// One decimal below a minute; minutes and whole seconds above.
std::string Span(double seconds)
{
    // The limit is where "%.1f" would round up to "60.0 s": 59.94 gives "59.9 s", 59.96 gives "1
    // min 0 s".
    if (seconds < 59.95)
        return Printed("%.1f s", seconds);
    // Rounded before it is split, so the seconds never read 60: 119.7 becomes 120, "2 min 0 s".
    const long whole = std::lround(seconds);
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

std::uintmax_t SizeOf(const std::filesystem::path& path)
{
    std::error_code failed;
    const std::uintmax_t bytes = std::filesystem::file_size(path, failed);
    return failed ? 0 : bytes;
}

bool IsGltf(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    // Taking unsigned char matters: tolower is undefined for the negative values a plain char can
    // have.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".gltf";
}

// The files a .gltf's buffers name beside it (not those inlined as data).
std::vector<std::filesystem::path> BuffersOf(const std::filesystem::path& gltf)
{
    std::vector<std::filesystem::path> files;
    std::ifstream in(gltf);
    // With exceptions off, a missing or malformed file parses to a discarded value, which the
    // is_object test below turns into an empty list.
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (!document.is_object() || !document.contains("buffers") || !document["buffers"].is_array())
        return files;
    for (const nlohmann::json& buffer : document["buffers"]) {
        const nlohmann::json uri = buffer.value("uri", nlohmann::json());
        if (uri.is_string() && uri.get<std::string>().rfind("data:", 0) != 0)
            files.push_back(gltf.parent_path() / uri.get<std::string>());
    }
    return files;
}

} // namespace

std::string Duration(double seconds)
{
    if (seconds < 0.005)
        return "under 0.01 s";
    // From 0.995 on, two decimals would round to "1.00 s", so Span takes over with "1.0 s".
    if (seconds < 0.995)
        return Printed("%.2f s", seconds);
    return Span(seconds);
}

std::string FramesRun(int frames, double frameRate, double seconds)
{
    std::string text = std::to_string(frames) + (frames == 1 ? " frame" : " frames");
    // A rate of 0 leaves the bracket out and avoids the division.
    if (frameRate > 0)
        text += " (" + Span(frames / frameRate) + " at " + Printed("%g", frameRate) + " fps)";
    return text + " in " + Duration(seconds);
}

std::string Size(std::uintmax_t bytes)
{
    const double b = double(bytes);
    // Anything from 1 to 1000 bytes reads "1 kB", so only an empty or unmeasured file shows "0
    // kB".
    if (b < 1e6)
        return Printed("%.0f kB", bytes == 0 ? 0.0 : std::max(b / 1e3, 1.0));
    if (b < 1e9)
        return Printed("%.1f MB", b / 1e6);
    return Printed("%.1f GB", b / 1e9);
}

std::string SurfaceNote(std::uint64_t meshes, std::uint64_t triangles)
{
    if (meshes == 0)
        return {};
    char text[96];
    std::snprintf(text, sizeof text, "metaball surfaces: %llu mesh%s, %.1f M triangles",
                  static_cast<unsigned long long>(meshes), meshes == 1 ? "" : "es", double(triangles) / 1e6);
    return text;
}

std::string WrittenFiles(const std::string& path, const std::string& note)
{
    std::uintmax_t bytes = SizeOf(path);
    std::string text = edexport::QuotedPath(path);
    const std::string noted = note.empty() ? "" : "; " + note;
    if (!IsGltf(path))
        return text + " (" + Size(bytes) + noted + ")";
    const std::vector<std::filesystem::path> buffers = BuffersOf(path);
    for (const std::filesystem::path& buffer : buffers) {
        // Added before the total is printed: a 4 kB .gltf with a 1.8 MB buffer reads "1.8 MB in
        // all".
        bytes += SizeOf(buffer);
        text += " with " + edexport::QuotedPath(buffer.string());
    }
    return text + " (" + Size(bytes) + (buffers.empty() ? "" : " in all") + noted + ")";
}

} // namespace edhost
