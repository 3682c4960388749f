/*
 * Checks the file name and frame rate first, then builds the whole glTF document in memory,
 * finishes it, and only then opens the output and hands it to the writer for its format. Each
 * failing step returns false at once. Progress runs through one clamped reporter that both phases
 * share.
 */
#include "GltfExport.h"

#include "AtomicFile.h"
#include "GltfDocument.h"
#include "GltfFileWriter.h"
#include "SceneBuilder.h"
#include "TsxApi43.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

enum class FileKind { Glb, Gltf, Unknown };

// The last dot counts only when it comes after the last slash: "out.d/scene" has its dot at 5 - 2
// = 3 and its slash at 5, so it is Unknown.
FileKind FileKindOf(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return FileKind::Unknown;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == "glb")
        return FileKind::Glb;
    if (extension == "gltf")
        return FileKind::Gltf;
    return FileKind::Unknown;
}

// Building the document is most of the work; writing it is the rest.
constexpr double kBuildShare = 0.85;

} // namespace

bool ExportGltf(const std::string& path, const ExportOptions& options, std::string& error, ProgressFn progress)
{
    error.clear();
    const FileKind kind = FileKindOf(path);
    if (kind == FileKind::Unknown) {
        error = "cannot export to " + path + ": the file name must end in .glb or .gltf";
        return false;
    }
    const float framesPerSecond = tsxAnimGetBaseFramerate();
    // Negating the comparison also catches NaN, which fails every comparison; infinity needs the
    // second test.
    if (!(framesPerSecond > 0) || !std::isfinite(framesPerSecond)) {
        error = "cannot export to " + path + ": the host's base frame rate (" + std::to_string(framesPerSecond) +
                ") is not a positive number";
        return false;
    }
    const auto report = [&](double fraction) {
        if (progress)
            progress(std::clamp(fraction, 0.0, 1.0));
    };
    report(0.0);

    edexport::GltfDocument document;
    edexport::SceneBuilder(document, options.animation, framesPerSecond)
        .Build([&](double done) { report(kBuildShare * done); });
    document.Finish();

    edexport::AtomicFile file;
    if (!file.Open(path, error))
        return false;
    // The writer's own 0 to 1 fills the remaining share: half written reports 0.85 + 0.15 * 0.5 =
    // 0.925.
    const auto writeProgress = [&](double done) { report(kBuildShare + (1 - kBuildShare) * done); };
    const bool written = kind == FileKind::Glb
                             ? edexport::WriteGlb(document, file, error, writeProgress)
                             : edexport::WriteGltfText(document, file, options.prettyJson, error, writeProgress);
    // Commit is reached only after a complete write, and 1.0 is reported only after Commit
    // succeeds.
    if (!written || !file.Commit(error))
        return false;
    report(1.0);
    return true;
}
