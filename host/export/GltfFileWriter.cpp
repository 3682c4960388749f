/*
 * Serialises the document's JSON and streams its buffer sections straight from memory, in buffer
 * order, into an already opened file. The binary form needs each length before the data, so it
 * computes them all first; the text form writes the JSON with an unfinished buffer record, encodes
 * the sections into it and then closes it. Both need a finished document and stop at the first
 * failed write. Committing the file is left to the caller.
 */
#include "GltfFileWriter.h"

#include "Base64.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace edexport {

namespace {

constexpr std::uint32_t kGlbMagic = 0x46546C67; // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A; // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;  // "BIN\0"

// Host names may hold bytes that are not UTF-8; they are replaced rather than
// failing the export.
std::string JsonText(const nlohmann::json& json, bool pretty)
{
    return json.dump(pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WriteWord(AtomicFile& file, std::uint32_t word, std::string& error)
{
    // glb is little-endian, as is every machine this builds for.
    return file.Write(&word, sizeof word, error);
}

// Sections are written back to back with nothing between them, so their sizes must add up to
// BufferLength(), which WriteGlb has already written as the chunk length.
bool WriteSections(const GltfDocument& document, AtomicFile& file, std::string& error,
                   const WriteProgress& progress)
{
    const double total = double(document.BufferLength());
    std::size_t written = 0;
    for (const Section* section : document.BufferSections()) {
        if (!file.Write(section->bytes.data(), section->bytes.size(), error))
            return false;
        written += section->bytes.size();
        if (progress)
            progress(written / total);
    }
    return true;
}

} // namespace

bool WriteGlb(const GltfDocument& document, AtomicFile& file, std::string& error,
              const WriteProgress& progress)
{
    std::string json = JsonText(document.Json(), false);
    // Chunks must end on a 4-byte boundary, and spaces are the padding JSON tolerates: 10 bytes of
    // text become 12.
    json.resize(Aligned4(json.size()), ' ');
    const std::size_t binLength = document.BufferLength(); // already 4-aligned
    // File header, JSON chunk header and text, then the BIN chunk only when there is data. With 12
    // bytes of JSON and 8 of buffer that is 12 + 8 + 12 + 8 + 8 = 48.
    const std::size_t total = 12 + 8 + json.size() + (binLength ? 8 + binLength : 0);
    // The lengths are 32-bit words, so this test must come before the casts below and before the
    // first byte is written.
    if (total > std::numeric_limits<std::uint32_t>::max()) {
        error = "cannot write " + file.Path() + ": the scene is too large for a .glb file (" + std::to_string(total) +
                " bytes, at most 4 GiB): export it as .gltf";
        return false;
    }
    bool ok = WriteWord(file, kGlbMagic, error) && WriteWord(file, 2, error) &&
              WriteWord(file, std::uint32_t(total), error) &&
              WriteWord(file, std::uint32_t(json.size()), error) &&
              WriteWord(file, kJsonChunk, error) && file.Write(json.data(), json.size(), error);
    if (ok && binLength != 0) {
        ok = WriteWord(file, std::uint32_t(binLength), error) && WriteWord(file, kBinChunk, error) &&
             WriteSections(document, file, error, progress);
    }
    return ok;
}

bool WriteGltfText(GltfDocument& document, AtomicFile& file, bool pretty, std::string& error,
                   const WriteProgress& progress)
{
    nlohmann::json& root = document.Json();
    if (document.BufferLength() == 0 || !root.contains("buffers")) {
        const std::string json = JsonText(root, pretty);
        return file.Write(json.data(), json.size(), error);
    }
    // The buffer record goes last, written by hand, so that its data URI can
    // be streamed out section by section instead of being built in memory.
    nlohmann::json buffers = std::move(root["buffers"]);
    root.erase("buffers");
    std::string json = JsonText(root, pretty);
    // Put back before any write, so a failed write still leaves the document complete.
    root["buffers"] = std::move(buffers);
    // Reopens the root object by cutting its closing brace and the white space before it. The
    // comma that follows relies on the root having at least one other member.
    json.erase(json.find_last_of('}'));
    while (!json.empty() && (json.back() == '\n' || json.back() == ' '))
        json.pop_back();
    json += ",\"buffers\":[{\"byteLength\":" + std::to_string(document.BufferLength()) +
            ",\"uri\":\"data:application/octet-stream;base64,";
    if (!file.Write(json.data(), json.size(), error))
        return false;

    constexpr std::size_t kSlice = 1 << 20;
    const double total = double(document.BufferLength());
    std::size_t done = 0;
    // One encoder serves all slices, because base64 works in groups of 3 bytes and a slice of
    // 1048576 bytes leaves 1 over. Finishing it per slice or section would put padding inside the
    // URI.
    Base64Encoder encoder;
    std::string text;
    for (const Section* section : document.BufferSections()) {
        for (std::size_t at = 0; at < section->bytes.size(); at += kSlice) {
            const std::size_t count = std::min(kSlice, section->bytes.size() - at);
            text.clear();
            encoder.Add(section->bytes.data() + at, count, text);
            if (!file.Write(text.data(), text.size(), error))
                return false;
            done += count;
        }
        if (progress)
            progress(done / total);
    }
    text.clear();
    encoder.Finish(text);
    text += pretty ? "\"}]\n}\n" : "\"}]}";
    return file.Write(text.data(), text.size(), error);
}

} // namespace edexport
