/*
 * Makes the web page that plays a recording. WriteRecordingPage takes a glb as it is;
 * WriteScenePage serves either format, exporting the scene to a temporary glb when the recording
 * is not one. Paths are checked before the page writer is called, and results are filled in only
 * on success.
 */
#include "RecordingPage.h"

#include "ExportFiles.h"
#include "OutputFile.h"
#include "OutputPath.h"
#include "QuotedPath.h"
#include "WebPage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace edhost {

namespace {

bool EndsWithNoCase(const std::string& text, const std::string& end)
{
    // Compares backwards from the last character. Only the text is lowered, so `end` must be given
    // in lower case; the size test comes first because equal reads end.size() characters of the
    // text.
    return text.size() >= end.size() && std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

} // namespace

bool CheckPagePath(const std::string& page, const std::string& recording, std::string& error)
{
    if (!EndsWithNoCase(page, ".html") && !EndsWithNoCase(page, ".htm")) {
        error = "cannot write " + edexport::QuotedPath(page) + ": a web page must end in .html or .htm";
        return false;
    }
    std::error_code ignored;
    // equivalent also catches another spelling of the path or a link to the same file. It gives
    // false when the page does not exist yet, which is no error here.
    if (page == recording || std::filesystem::equivalent(page, recording, ignored)) {
        error = "cannot write " + edexport::QuotedPath(page) + ": it is the recording itself";
        return false;
    }
    edexport::OutputPath out;
    return edexport::ResolveOutputPath(page, out, error, true);
}

bool WriteRecordingPage(const std::string& recording, const std::string& page,
                        const std::function<void(double)>& progress, PageResult& result, std::string& error,
                        const std::string& name)
{
    result = {};
    edexport::OutputPath out;
    if (!CheckPagePath(page, recording, error) || !edexport::ResolveOutputPath(page, out, error))
        return false;
    edexport::WebPageResult written;
    if (!edexport::WriteWebPage(recording, page, written, error, progress, name))
        return false;
    result.warning = written.warning;
    result.bytes = written.bytes;
    return true;
}

bool WriteScenePage(const std::string& recording, const ExportOptions& options, const std::string& page,
                    const ProgressFn& exportProgress, const std::function<void(double)>& progress, PageResult& result,
                    std::string& error)
{
    // A glb can go into the page directly, so exportProgress is not called in this case.
    if (edexport::FileKindOf(recording) == edexport::FileKind::Glb)
        return WriteRecordingPage(recording, page, progress, result, error);
    edexport::OutputPath out;
    edexport::OutputFile glb;
    const std::string name = std::filesystem::path(page).filename().string();
    // Closed at once, because ExportGltf writes to the file by name. For run.html the name parts
    // are ".run.html." and ".glb".
    if (!edexport::ResolveOutputPath(page, out, error) || !glb.OpenUnique(out, "." + name + ".", ".glb", error) ||
        !glb.Close(error))
        return false;
    // The page shows the recording's own file name, not that of the temporary.
    const std::string shown = std::filesystem::path(recording).filename().string();
    const bool written = ExportGltf(glb.Path(), options, error, exportProgress) &&
                         WriteRecordingPage(glb.Path(), page, progress, result, error, shown);
    // Runs whether or not the page was written, which is why the outcome is held in a variable
    // first.
    glb.Discard();
    return written;
}

} // namespace edhost
