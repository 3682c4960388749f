/*
 * Writes a planned export as one .glb, or as a .gltf with a .bin beside it. WritePlannedExport
 * checks the name, resolves the path and lays the plan out, then hands over to WriteGlb or
 * WriteGltf. Both write everything first and put the result in place through Commit as the last
 * step that can fail. For a .gltf the .bin is complete before that, and the .bin of the replaced
 * export is removed only afterwards.
 */
#include "ExportFiles.h"

#include "BinaryChunk.h"
#include "DocumentJson.h"
#include "JsonWriter.h"
#include "OutputFile.h"
#include "QuotedPath.h"
#include "StopSignals.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace edexport {

namespace {

constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A; // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;  // "BIN\0"
constexpr std::size_t kOpenHeader = 20;          // file header and JSON chunk header
constexpr double kJsonShare = 0.05;              // of the writing, the rest is the binary chunk

void Put32(ByteSink& sink, std::uint32_t word)
{
    sink.Write(&word, sizeof word);
} // glb is little-endian, as is every machine this builds for

std::string Failed(const OutputPath& out, const std::string& reason)
{
    return "cannot write " + QuotedPath(out.requested) + ": " + reason;
}

// The first buffer's "uri" of a glTF text, read only as far as it: SAX
// events until then, and a stop.
class BufferUriReader : public nlohmann::json_sax<nlohmann::json> {
public:
    std::string uri;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t& value) override
    {
        // The root object is depth 1, the buffers array 2 and a buffer 3, so a "uri" nested
        // deeper, for example in extras, is passed over. Returning false stops the parser.
        if (depth_ == 3 && inFirstBuffer_ && key_ == "uri") {
            uri = value;
            return false;
        }
        return true;
    }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override
    {
        ++depth_;
        if (depth_ == 3 && topKey_ == "buffers")
            inFirstBuffer_ = buffers_++ == 0;
        return true;
    }
    bool key(string_t& name) override
    {
        // Only the root's own members set this, so it still says "buffers" inside the array.
        if (depth_ == 1)
            topKey_ = name;
        key_ = name;
        return true;
    }
    bool end_object() override
    {
        // Tests the depth before lowering it: the object being closed is the buffer itself.
        if (depth_-- == 3)
            inFirstBuffer_ = false;
        return true;
    }
    bool start_array(std::size_t) override
    {
        ++depth_;
        return true;
    }
    bool end_array() override
    {
        --depth_;
        return true;
    }
    // A text cut off in the middle ends here without an exception, and uri stays empty if it was
    // not reached.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    int depth_ = 0;
    int buffers_ = 0;
    bool inFirstBuffer_ = false;
    std::string topKey_, key_;
};

// Undoes UriOfName: "a%20b" becomes "a b". A percent sign without two hex digits after it is kept
// as it is.
std::string DecodedUri(const std::string& uri)
{
    std::string name;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
            name += char(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            name += uri[i];
        }
    }
    return name;
}

// "smoke.v2.gltf" gives "smoke.v2"; a name whose only dot comes first is kept whole.
std::string StemOf(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The .bin that the .gltf about to be replaced names, when this exporter
// made it for that name: STEM.XXXXXX.bin in the same folder (STEM cut as
// the name length limit asked). Empty otherwise.
std::string PreviousBinary(const OutputPath& out)
{
    if (!out.exists)
        return {};
    std::ifstream in(out.file, std::ios::binary);
    // The beginning is enough, as the exporter writes the buffers ahead of the long arrays.
    std::string head(64 * 1024, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    BufferUriReader reader;
    // The result says nothing useful, being false both when the uri was found and when the text is
    // broken; reader.uri tells.
    nlohmann::json::sax_parse(head, &reader);
    const std::string name = DecodedUri(reader.uri);
    // STEM. + six letters or digits + .bin
    if (name.size() <= 10 || name.find('/') != std::string::npos || name.compare(name.size() - 4, 4, ".bin") != 0)
        return {};
    const std::string letters = name.substr(name.size() - 10, 6);
    if (!std::all_of(letters.begin(), letters.end(), [](unsigned char c) { return std::isalnum(c); }))
        return {};
    const std::string lead = name.substr(0, name.size() - 10); // "STEM." or a cut of it
    const std::string expected = StemOf(out.name) + ".";
    // For "smoke.gltf", the name "smoke.a1B2c3.bin" has the lead "smoke.", which matches; a
    // shortened "smo" does too, but "fire." does not.
    if (expected.compare(0, lead.size(), lead) != 0)
        return {};
    struct stat info;
    const std::string path = out.folder + "/" + name;
    // lstat does not follow links, so a symbolic link is not taken for the exporter's file.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return path;
}

bool Commit(OutputFile& file, OutputFile* companion, std::string& error)
{
    BeginCommit();
    const bool placed = file.PutInPlace(error);
    // The .bin is kept only once the .gltf that names it is in place.
    if (placed && companion)
        companion->Keep();
    EndCommit(placed);
    return placed;
}

bool WriteGlb(ExportPlan& plan, const OutputPath& out, std::string& error, const std::function<void(double)>& progress)
{
    OutputFile file;
    if (!file.OpenTemporary(out, error))
        return false;
    ByteSink& sink = file.Sink();
    // Holds the place of the headers, whose lengths are known only after the JSON and are patched
    // in at the end.
    sink.Zeros(kOpenHeader);
    JsonWriter json(sink);
    WriteDocumentJson(json, plan, "");
    // Chunks must end on a multiple of 4, and JSON is padded with spaces. The 20 header bytes do
    // not disturb the count: 101 bytes of JSON make 121, three spaces follow, and jsonLength is
    // 104.
    while (sink.Count() % 4 != 0)
        sink.Put(' ');
    const std::uint64_t jsonLength = sink.Count() - kOpenHeader;
    std::string reason;
    // Asked again, now with the real length of the JSON.
    if (!FitsGlb(jsonLength, plan.binaryLength, reason)) {
        error = Failed(out, reason);
        return false;
    }
    if (progress)
        progress(kJsonShare);
    // The 8 bytes are the binary chunk's own header: 104 bytes of JSON and 200 of data make 20 +
    // 104 + 8 + 200 = 332.
    const std::uint64_t total = kOpenHeader + jsonLength + (plan.binaryLength ? 8 + plan.binaryLength : 0);
    if (plan.binaryLength != 0) {
        Put32(sink, std::uint32_t(plan.binaryLength));
        Put32(sink, kBinChunk);
        const auto binaryProgress = [&](double done) {
            if (progress)
                progress(kJsonShare + (1 - kJsonShare) * done);
        };
        if (!WriteBinaryChunk(sink, plan, binaryProgress, error)) {
            error = Failed(out, error);
            return false;
        }
    }
    const std::uint32_t header[5] = {kGlbMagic, 2, std::uint32_t(total), std::uint32_t(jsonLength), kJsonChunk};
    // Patch needs the start of the file to be written out already, hence the flush before it.
    if (sink.Flush())
        sink.Patch(0, header, sizeof header);
    return file.Close(error) && Commit(file, nullptr, error);
}

bool WriteGltf(ExportPlan& plan, const OutputPath& out, std::string& error, const std::function<void(double)>& progress)
{
    OutputFile binary, text;
    // Opened before the JSON is written, because the JSON contains its name.
    if (plan.binaryLength != 0 && !binary.OpenUnique(out, StemOf(out.name) + ".", ".bin", error))
        return false;
    if (!text.OpenTemporary(out, error))
        return false;
    {
        JsonWriter json(text.Sink());
        WriteDocumentJson(json, plan, plan.binaryLength != 0 ? UriOfName(binary.Name()) : "");
    }
    if (progress)
        progress(kJsonShare);
    if (plan.binaryLength != 0) {
        const auto binaryProgress = [&](double done) {
            if (progress)
                progress(kJsonShare + (1 - kJsonShare) * done);
        };
        if (!WriteBinaryChunk(binary.Sink(), plan, binaryProgress, error)) {
            error = Failed(out, error);
            return false;
        }
        if (!binary.Close(error))
            return false;
    }
    // Has to be read before Commit, which replaces the .gltf that names the old .bin.
    const std::string previous = PreviousBinary(out);
    if (!text.Close(error) || !Commit(text, plan.binaryLength != 0 ? &binary : nullptr, error))
        return false;
    // A failed removal is not reported, since the new export is already in place.
    if (!previous.empty() && previous != out.folder + "/" + binary.Name())
        unlink(previous.c_str());
    return true;
}

} // namespace

FileKind FileKindOf(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "a.glb/smoke" has no extension.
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

// Escapes byte by byte: "a b.bin" becomes "a%20b.bin".
std::string UriOfName(const std::string& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    return uri;
}

bool WritePlannedExport(ExportPlan& plan, const std::string& path, std::string& error,
                        const std::function<void(double)>& progress)
{
    const FileKind kind = FileKindOf(path);
    if (kind == FileKind::Unknown) {
        error = "cannot write " + QuotedPath(path) + ": the file name must end in .glb or .gltf";
        return false;
    }
    OutputPath out;
    if (!ResolveOutputPath(path, out, error))
        return false;
    // Both writers read binaryLength, so the layout comes first.
    LayOut(plan);
    std::string reason;
    // With a JSON length of 0 this catches data that cannot fit before any file is opened;
    // WriteGlb repeats the check.
    if (kind == FileKind::Glb && !FitsGlb(0, plan.binaryLength, reason)) {
        error = Failed(out, reason);
        return false;
    }
    return kind == FileKind::Glb ? WriteGlb(plan, out, error, progress) : WriteGltf(plan, out, error, progress);
}

} // namespace edexport
