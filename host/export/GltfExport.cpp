/*
 * Runs an export from the path check to the finished file. ExportGltf refuses a bad name, location
 * or frame rate before the costly planning, then hands the plan to the writer. Both stages report
 * into one progress range, and CheckExportPath repeats the path checks alone.
 */
#include "GltfExport.h"

#include "ExportFiles.h"
#include "OutputPath.h"
#include "QuotedPath.h"
#include "ScenePlanner.h"

#include <algorithm>
#include <cmath>

namespace {

// Planning reads every key once, writing reads the placement keys again
// and writes the file.
constexpr double kPlanShare = 0.4;

} // namespace

bool ExportGltf(const std::string& path, const ExportOptions& options, std::string& error, ProgressFn progress)
{
    error.clear();
    if (edexport::FileKindOf(path) == edexport::FileKind::Unknown) {
        error = "cannot write " + edexport::QuotedPath(path) + ": the file name must end in .glb or .gltf";
        return false;
    }
    edexport::OutputPath out;
    if (!edexport::ResolveOutputPath(path, out, error))
        return false;
    const float framesPerSecond = tsxAnimGetBaseFramerate();
    // The negated comparison also catches NaN, and isfinite catches infinity; key times are frames
    // divided by this rate.
    if (!(framesPerSecond > 0) || !std::isfinite(framesPerSecond)) {
        error = "cannot write " + edexport::QuotedPath(path) + ": the host's base frame rate (" +
                std::to_string(framesPerSecond) + ") is not a positive number";
        return false;
    }
    const auto report = [&](double fraction) {
        // An empty std::function would throw when called, and the caller may pass none.
        if (progress)
            progress(std::clamp(fraction, 0.0, 1.0));
    };
    report(0.0);
    edexport::ExportPlan plan =
        edexport::PlanExport(options, framesPerSecond, [&](double done) { report(kPlanShare * done); });
    // Writing fills the range above kPlanShare: half written reports 0.4 + 0.6 * 0.5 = 0.7.
    if (!edexport::WritePlannedExport(plan, path, error,
                                      [&](double done) { report(kPlanShare + (1 - kPlanShare) * done); }))
        return false;
    // Reached after a successful write, so a failed export leaves the caller's totals as they
    // were.
    if (options.totals)
        *options.totals = {plan.surfaces.size(), plan.surfaceTriangles};
    report(1.0);
    return true;
}

bool CheckExportPath(const std::string& path, std::string& error)
{
    if (edexport::FileKindOf(path) == edexport::FileKind::Unknown) {
        error = "cannot write " + edexport::QuotedPath(path) + ": the file name must end in .glb or .gltf";
        return false;
    }
    edexport::OutputPath out;
    return edexport::ResolveOutputPath(path, out, error, true);
}
