/*
 * Moves a small file's whole text between disk and a string, with any failure told in `error`.
 */
#include "WholeFile.h"

#include "OutputFile.h"
#include "QuotedPath.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace edhost {

bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error)
{
    edexport::OutputPath out;
    if (!edexport::ResolveOutputPath(path, out, error))
        return false;
    edexport::OutputFile file;
    if (!file.OpenTemporary(out, error))
        return false;
    file.Sink().Write(text.data(), text.size());
    // The order matters: PutInPlace runs only after Close has succeeded, so a failed close leaves
    // the destination alone.
    return file.Close(error) && file.PutInPlace(error);
}

std::optional<std::string> ReadFileText(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in.is_open())
        text << in.rdbuf();
    // `text` is not tested, because inserting an empty buffer sets its fail bit: an empty file is
    // thus returned as an empty string, not as an error.
    if (!in.is_open() || in.bad()) {
        error = "cannot read " + edexport::QuotedPath(path) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return text.str();
}

} // namespace edhost
