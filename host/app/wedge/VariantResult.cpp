/*
 * Stores the outcome of each variant as a JSON file beside its output and decides from it whether
 * the variant is already done. WriteResult and ReadResult must agree on the keys, since a key that
 * is absent makes the whole result unreadable. IsComplete builds on ReadResult and checks the
 * result against the plan and the files on disk.
 */
#include "VariantResult.h"

#include "WholeFile.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace edhost {

namespace {

bool HasSize(const std::string& path, std::uint64_t bytes)
{
    // With an error code passed in, a missing file gives false instead of an exception.
    std::error_code failed;
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    return !failed && size == bytes && std::filesystem::is_regular_file(path, failed);
}

} // namespace

std::string ResultPath(const std::string& dir, const Variant& variant)
{
    return VariantPath(dir, variant, ".result.json");
}

bool WriteResult(const std::string& path, const VariantResult& r, std::string& error)
{
    const nlohmann::ordered_json json = {
        {"name", r.name},         {"record", r.record},
        {"exitCode", r.exitCode}, {"message", r.message},
        {"started", r.started},   {"finished", r.finished},
        {"seconds", r.seconds},   {"host", r.host},
        {"glbBytes", r.glbBytes}, {"pictureBytes", r.pictureBytes},
    };
    return WriteWholeFile(path, json.dump(2) + "\n", error);
}

std::optional<VariantResult> ReadResult(const std::string& path)
{
    // The reason is dropped: a missing, unreadable or malformed result comes back as nothing,
    // which IsComplete takes as not done.
    std::string error;
    const std::optional<std::string> text = ReadFileText(path, error);
    if (!text)
        return std::nullopt;
    try {
        const nlohmann::json json = nlohmann::json::parse(*text);
        VariantResult r;
        r.name = json.at("name").get<std::string>();
        r.record = json.at("record").get<Arguments>();
        r.exitCode = json.at("exitCode").get<int>();
        r.message = json.at("message").get<std::string>();
        r.started = json.at("started").get<std::string>();
        r.finished = json.at("finished").get<std::string>();
        r.seconds = json.at("seconds").get<double>();
        r.host = json.at("host").get<std::string>();
        r.glbBytes = json.at("glbBytes").get<std::uint64_t>();
        r.pictureBytes = json.at("pictureBytes").get<std::uint64_t>();
        return r;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool IsComplete(const std::string& dir, const WedgePlan& plan, const Variant& variant)
{
    const std::optional<VariantResult> result = ReadResult(ResultPath(dir, variant));
    // Success alone is not enough: a result recorded with arguments other than those the plan
    // gives now is stale, and a file whose size differs from the noted one was cut short or
    // replaced.
    return result && result->Succeeded() && result->name == variant.name &&
           result->record == VariantRecordArgs(plan, variant) &&
           HasSize(VariantPath(dir, variant, ".glb"), result->glbBytes) &&
           HasSize(VariantPath(dir, variant, ".png"), result->pictureBytes);
}

std::string UtcNow()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // strftime has no field for fractions of a second, so the milliseconds are taken apart here:
    // 1700000000007 leaves 7, which the padding below writes as ".007Z".
    const long millis = long(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03ldZ", millis);
    return text;
}

} // namespace edhost
