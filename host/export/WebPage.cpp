#include "WebPage.h"

#include "Base64.h"
#include "MemoryBudget.h"
#include "MeshFile.h"
#include "OutputFile.h"
#include "OutputPath.h"
#include "StopSignals.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace edexport {

namespace {

// The glb goes into the page in parts of this many bytes (8 MiB of base64
// each): a browser's longest string then never limits the recording, and
// the page decodes it part by part.
constexpr std::size_t kPartBytes = 6u << 20;

constexpr std::uint32_t kGlbMagic = 0x46546c67;  // "glTF"
constexpr std::uint32_t kChunkJson = 0x4e4f534a; // "JSON"

std::uint32_t ReadU32(const std::string& bytes, std::size_t at)
{
    const auto byte = [&bytes](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(bytes[i])); };
    return byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24;
}

// The glb as the importer reads files: a regular file only, opened without
// blocking (a FIFO or a device such as /dev/zero would never end), and no
// larger than the memory free for it and the page's parts.
bool ReadWhole(const std::string& path, std::string& bytes, std::string& error)
{
    std::string reason;
    if (ReadMeshFile(path, FreeMemoryBytes(), 2, bytes, reason))
        return true;
    error = "cannot read " + path + ": " + reason;
    return false;
}

// A glTF 2.0 binary file: its header, a length that matches the file, and a
// JSON chunk first. What is inside the JSON is the player's to judge.
bool CheckGlb(const std::string& bytes, const std::string& path, std::string& error)
{
    if (bytes.size() < 12 || ReadU32(bytes, 0) != kGlbMagic) {
        error = path + " is not a glb file (a binary glTF 2.0 recording)";
        return false;
    }
    if (const std::uint32_t version = ReadU32(bytes, 4); version != 2) {
        error = path + " is a glb of glTF version " + std::to_string(version) + "; the web page plays glTF 2.0";
        return false;
    }
    if (const std::uint32_t length = ReadU32(bytes, 8); length != bytes.size()) {
        error = path + " is not a whole glb file: its header gives " + std::to_string(length) +
                " bytes, the file has " + std::to_string(bytes.size());
        return false;
    }
    if (bytes.size() < 20 || ReadU32(bytes, 16) != kChunkJson || ReadU32(bytes, 12) == 0 ||
        ReadU32(bytes, 12) > bytes.size() - 20) {
        error = path + " is a broken glb file: it does not begin with its JSON chunk";
        return false;
    }
    return true;
}

bool EndsWithNoCase(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

bool CheckPagePath(const std::string& htmlPath, const std::string& glbPath, std::string& error)
{
    if (!EndsWithNoCase(htmlPath, ".html") && !EndsWithNoCase(htmlPath, ".htm")) {
        error = "cannot write " + htmlPath + ": a web page must end in .html or .htm";
        return false;
    }
    std::error_code ignored;
    if (std::filesystem::equivalent(htmlPath, glbPath, ignored)) {
        error = "cannot write " + htmlPath + ": it is the recording itself";
        return false;
    }
    return true;
}

std::string HtmlText(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A JSON string that may stand inside a script element: no "</" in it.
std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || c == '<' || c == '>' || c == '&') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// The player as the body of a script element: the two sequences that would
// end the element or change how the browser reads it are written the way a
// script's strings read the same ("<\/script", "<\!--"). The bundler keeps
// them out of code, so only strings can hold them.
std::string ScriptBody(std::string_view player)
{
    std::string out;
    out.reserve(player.size() + 64);
    for (std::size_t i = 0; i < player.size(); ++i) {
        const std::string_view rest = player.substr(i);
        const bool endTag =
            rest.size() >= 8 && rest.substr(0, 2) == "</" && EndsWithNoCase(std::string(rest.substr(0, 8)), "</script");
        const bool comment = rest.substr(0, 4) == "<!--";
        out += player[i];
        if (endTag || comment)
            out += '\\';
    }
    return out;
}

std::string FileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

std::string PageHead(const std::string& name, std::size_t glbBytes)
{
    const std::string title = HtmlText(name);
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"Emberdrift\">\n<title>" +
           title + " \u2014 Emberdrift</title>\n</head>\n<body>\n<noscript>This page plays " + title +
           " with JavaScript: turn it on to see the recording.</noscript>\n"
           "<script id=\"emberdrift-recording\" type=\"application/json\">{\"name\":" +
           JsonString(name) + ",\"bytes\":" + std::to_string(glbBytes) + "}</script>\n";
}

std::string Megabytes(std::uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
    return text;
}

class PageWriter {
public:
    explicit PageWriter(OutputFile& file) : file_(file) {}

    // Failures are kept by the file's sink and reported when it closes.
    bool Put(std::string_view text)
    {
        bytes_ += text.size();
        file_.Sink().Write(text.data(), text.size());
        return true;
    }
    std::uint64_t Bytes() const { return bytes_; }

private:
    OutputFile& file_;
    std::uint64_t bytes_ = 0;
};

bool PutGlbParts(PageWriter& page, const std::string& glb, const std::function<void(double)>& progress)
{
    std::string encoded;
    for (std::size_t at = 0; at < glb.size(); at += kPartBytes) {
        const std::size_t count = std::min(kPartBytes, glb.size() - at);
        encoded.clear();
        Base64Encoder encoder;
        encoder.Add(reinterpret_cast<const std::uint8_t*>(glb.data()) + at, count, encoded);
        encoder.Finish(encoded);
        if (!page.Put("<script class=\"emberdrift-glb\" type=\"application/octet-stream\">") || !page.Put(encoded) ||
            !page.Put("</script>\n"))
            return false;
        if (progress)
            progress(0.9 * double(at + count) / double(glb.size()));
    }
    return true;
}

} // namespace

bool WriteWebPage(const std::string& glbPath, const std::string& htmlPath, std::string_view player,
                  WebPageResult& result, std::string& error, const std::function<void(double)>& progress,
                  const std::string& name)
{
    result = {};
    std::string glb;
    if (!CheckPagePath(htmlPath, glbPath, error) || !ReadWhole(glbPath, glb, error) || !CheckGlb(glb, glbPath, error))
        return false;
    OutputPath out;
    OutputFile file;
    if (!ResolveOutputPath(htmlPath, out, error) || !file.OpenTemporary(out, error))
        return false;
    PageWriter page(file);
    page.Put(PageHead(name.empty() ? FileNameOf(glbPath) : name, glb.size()));
    PutGlbParts(page, glb, progress);
    page.Put("<script>");
    page.Put(ScriptBody(player));
    page.Put("</script>\n</body>\n</html>\n");
    if (!file.Close(error))
        return false;
    BeginCommit();
    const bool placed = file.PutInPlace(error);
    EndCommit(placed);
    if (!placed)
        return false;
    if (progress)
        progress(1.0);
    result.bytes = page.Bytes();
    if (result.bytes > kWebPageWarningBytes)
        result.warning = htmlPath + " is " + Megabytes(result.bytes) + ": browsers may take long to open a page over " +
                         std::to_string(kWebPageWarningBytes / 1'000'000) + " MB";
    return true;
}

bool WriteWebPage(const std::string& glbPath, const std::string& htmlPath, WebPageResult& result, std::string& error,
                  const std::function<void(double)>& progress, const std::string& name)
{
    return WriteWebPage(glbPath, htmlPath, BuiltInPlayer(), result, error, progress, name);
}

} // namespace edexport
