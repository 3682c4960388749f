/*
 * Gathers the plan and the variants' result files into one JSON document. WriteIndex calls Entry
 * for each variant, which reads its result file, adds to one of the three counts and returns the
 * variant's object; the finished counts then go into the index with the axes and the sample.
 * ordered_json keeps the keys in the order they are written here.
 */
#include "WedgeIndex.h"

#include "VariantResult.h"
#include "WholeFile.h"

#include <nlohmann/json.hpp>

namespace edhost {

namespace {

using Ordered = nlohmann::ordered_json;

std::string FileName(const Variant& variant, const char* ending)
{
    return variant.name + ending;
}

// Needs one value for each axis, which ReadPlan checks for a plan read from disk.
Ordered Settings(const WedgePlan& plan, const Variant& variant)
{
    Ordered settings = Ordered::object();
    for (std::size_t i = 0; i < plan.axes.size(); ++i)
        settings[plan.axes[i].control] = variant.values[i];
    return settings;
}

Ordered Entry(const std::string& dir, const WedgePlan& plan, std::size_t number, const MissingNotes& notes,
              IndexCounts& counts)
{
    const Variant& variant = plan.variants[number];
    Ordered entry = {
        {"number", number}, {"name", variant.name}, {"settings", Settings(plan, variant)}, {"frames", plan.frames}};
    const std::optional<VariantResult> result = ReadResult(ResultPath(dir, variant));
    // A result counts only if its name and options match the plan, so one left by an earlier wedge
    // with other options is reported as missing and not as this variant's.
    if (!result || result->name != variant.name || result->record != VariantRecordArgs(plan, variant)) {
        ++counts.missing;
        const auto note = notes.find(number);
        entry["result"] = "missing";
        entry["message"] = note != notes.end() ? note->second : "it left no result";
        return entry;
    }
    const bool ok = result->Succeeded();
    ++(ok ? counts.ok : counts.failed);
    entry["result"] = ok ? "ok" : "failed";
    entry["exitCode"] = result->exitCode;
    if (!ok)
        entry["message"] = result->message;
    // Both branches are wrapped in Ordered because a conditional needs one type. A failed variant
    // gets null here but still names its log.
    entry["file"] = ok ? Ordered(FileName(variant, ".glb")) : Ordered(nullptr);
    entry["picture"] = ok ? Ordered(FileName(variant, ".png")) : Ordered(nullptr);
    entry["log"] = FileName(variant, ".log");
    entry["glbBytes"] = result->glbBytes;
    entry["started"] = result->started;
    entry["finished"] = result->finished;
    entry["seconds"] = result->seconds;
    entry["host"] = result->host;
    return entry;
}

Ordered AxesJson(const WedgePlan& plan)
{
    Ordered axes = Ordered::array();
    for (const WedgeAxis& axis : plan.axes)
        axes.push_back({{"control", axis.control}, {"values", axis.values}});
    return axes;
}

} // namespace

std::string IndexPath(const std::string& dir)
{
    return dir + "/index.json";
}

bool WriteIndex(const std::string& dir, const WedgePlan& plan, const MissingNotes& notes, bool withSheet,
                IndexCounts& counts, std::string& error)
{
    // Cleared first, so a caller may pass the same counts again, and filled by the loop before the
    // index below reads them.
    counts = {};
    Ordered variants = Ordered::array();
    for (std::size_t i = 0; i < plan.variants.size(); ++i)
        variants.push_back(Entry(dir, plan, i, notes, counts));
    Ordered index = {{"record", plan.record},
                     {"frames", plan.frames},
                     {"sheetAt", plan.sheetAt},
                     {"axes", AxesJson(plan)},
                     {"combinations", plan.combinations},
                     {"sample", nullptr},
                     {"contactSheet", withSheet ? Ordered("contact-sheet.png") : Ordered(nullptr)},
                     {"counts",
                      {{"variants", plan.variants.size()},
                       {"ok", counts.ok},
                       {"failed", counts.failed},
                       {"missing", counts.missing}}},
                     {"variants", variants}};
    // The key was already written as null, so assigning to it keeps its place before contactSheet.
    if (plan.sample)
        index["sample"] = {{"count", plan.sample->count}, {"seed", plan.sample->seed}};
    return WriteWholeFile(IndexPath(dir), index.dump(2) + "\n", error);
}

} // namespace edhost
