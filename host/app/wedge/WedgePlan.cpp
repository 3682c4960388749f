/*
 * Saves a wedge's plan as wedge.json, reads it back with checks, and derives each variant's file
 * names and record options from it. WritePlan and FromJson have to agree on the keys, since a
 * missing one makes the read throw; ReadPlan turns the exceptions into an error message.
 * VariantRecordArgs and VariantOutputArgs together give the options of one run.
 */
#include "WedgePlan.h"

#include "QuotedPath.h"
#include "ShellWords.h"
#include "WholeFile.h"

#include <nlohmann/json.hpp>

namespace edhost {

namespace {

// FromJson refuses every other number, so raise this when the layout changes in a way that older
// code would misread.
constexpr int PlanVersion = 1;

using Ordered = nlohmann::ordered_json;

Ordered AxesJson(const std::vector<WedgeAxis>& axes)
{
    Ordered list = Ordered::array();
    for (const WedgeAxis& axis : axes)
        list.push_back({{"control", axis.control}, {"values", axis.values}, {"origin", axis.origin}});
    return list;
}

Ordered VariantsJson(const std::vector<Variant>& variants)
{
    // A variant's number is not stored: it is the position in this list, so the order has to
    // survive writing and reading.
    Ordered list = Ordered::array();
    for (const Variant& v : variants)
        list.push_back({{"name", v.name}, {"combination", v.combination}, {"values", v.values}});
    return list;
}

// Reads the plan's JSON; throws nlohmann's exceptions on a wrong type and
// std::runtime_error on what does not hold together.
WedgePlan FromJson(const nlohmann::json& json)
{
    if (json.at("wedge").get<int>() != PlanVersion)
        throw std::runtime_error("a plan of another version");
    WedgePlan plan;
    plan.record = json.at("record").get<Arguments>();
    plan.frames = json.at("frames").get<int>();
    plan.sheetAt = json.at("sheetAt").get<int>();
    for (const nlohmann::json& axis : json.at("axes"))
        plan.axes.push_back({axis.at("control").get<std::string>(), axis.at("values").get<std::vector<std::string>>(),
                             axis.at("origin").get<std::string>()});
    plan.combinations = json.at("combinations").get<std::uint64_t>();
    // The key has to be there even without a sample; null then leaves plan.sample empty.
    if (const nlohmann::json& sample = json.at("sample"); !sample.is_null())
        plan.sample = WedgeSample{sample.at("count").get<std::size_t>(), sample.at("seed").get<std::uint64_t>()};
    for (const nlohmann::json& v : json.at("variants")) {
        Variant variant{v.at("combination").get<std::uint64_t>(), v.at("values").get<std::vector<std::string>>(),
                        v.at("name").get<std::string>()};
        // VariantRecordArgs takes values[i] for axis i, so the two sizes must be equal. The name
        // becomes a file name in DIR, so an empty one, "a/b" and ".a" are refused. The number in
        // the message counts from 0.
        if (variant.values.size() != plan.axes.size() || variant.name.empty() ||
            variant.name.find('/') != std::string::npos || variant.name[0] == '.')
            throw std::runtime_error("variant " + std::to_string(plan.variants.size()) + " does not fit its axes");
        plan.variants.push_back(std::move(variant));
    }
    return plan;
}

} // namespace

std::string PlanPath(const std::string& dir)
{
    return dir + "/wedge.json";
}

std::string VariantPath(const std::string& dir, const Variant& variant, const char* ending)
{
    return dir + "/" + variant.name + ending;
}

bool WritePlan(const std::string& dir, const WedgePlan& plan, std::string& error)
{
    Ordered json = {{"wedge", PlanVersion},        {"record", plan.record},
                    {"frames", plan.frames},       {"sheetAt", plan.sheetAt},
                    {"axes", AxesJson(plan.axes)}, {"combinations", plan.combinations},
                    {"sample", nullptr},           {"variants", VariantsJson(plan.variants)}};
    if (plan.sample)
        json["sample"] = {{"count", plan.sample->count}, {"seed", plan.sample->seed}};
    return WriteWholeFile(PlanPath(dir), json.dump(2) + "\n", error);
}

std::optional<WedgePlan> ReadPlan(const std::string& dir, std::string& error)
{
    const std::optional<std::string> text = ReadFileText(PlanPath(dir), error);
    if (!text)
        return std::nullopt;
    try {
        return FromJson(nlohmann::json::parse(*text));
    } catch (const std::exception& e) {
        // Covers broken JSON, wrong types and missing keys as well as FromJson's own errors.
        error = edexport::QuotedPath(PlanPath(dir)) + " is not a wedge's plan: " + e.what();
        return std::nullopt;
    }
}

// With RateKnob varied and the value 2, adds --set RateKnob=2 after the shared options. Results
// store this list and the index compares them with it, so a change in its form or order makes
// existing results count as missing.
Arguments VariantRecordArgs(const WedgePlan& plan, const Variant& variant)
{
    Arguments args = plan.record;
    for (std::size_t i = 0; i < plan.axes.size(); ++i) {
        args.push_back("--set");
        args.push_back(plan.axes[i].control + "=" + variant.values[i]);
    }
    return args;
}

// Kept apart from VariantRecordArgs because these paths contain DIR, which must not enter the
// comparison with a stored result.
Arguments VariantOutputArgs(const WedgePlan& plan, const std::string& dir, const Variant& variant)
{
    return {"-o",           VariantPath(dir, variant, ".glb"), "--picture", VariantPath(dir, variant, ".png"),
            "--picture-at", std::to_string(plan.sheetAt)};
}

std::string CommandText(const std::string& program, const Arguments& args)
{
    std::string text = ShellQuoted(program);
    for (const std::string& arg : args)
        text += " " + ShellQuoted(arg);
    return text;
}

} // namespace edhost
