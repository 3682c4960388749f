#include "OutputPaths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace edhost {

namespace {

// Creates and removes a scratch file: the only sure test that a folder takes
// new files (permissions, read-only mounts and full quotas alike).
bool FolderTakesFiles(const fs::path& folder, std::string& reason)
{
    std::string name = (folder / ".emberdrift-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(name.c_str());
    return true;
}

} // namespace

bool CanWriteFile(const std::string& path, std::string& error)
{
    std::error_code failed;
    const fs::path file(path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::string reason;
    if (fs::is_directory(file, failed))
        reason = "it is a folder";
    else if (!fs::is_directory(folder, failed))
        reason = "no folder '" + folder.string() + "'";
    else if (!FolderTakesFiles(folder, reason))
        reason = "the folder '" + folder.string() + "' takes no new files (" + reason + ")";
    if (reason.empty())
        return true;
    error = "cannot write '" + path + "': " + reason;
    return false;
}

bool PrepareFolder(const std::string& dir, bool& created, std::string& error)
{
    created = false;
    std::error_code failed;
    if (fs::exists(dir, failed) && !fs::is_directory(dir, failed)) {
        error = "cannot write pictures into '" + dir + "': it is not a folder";
        return false;
    }
    if (!fs::exists(dir, failed)) {
        // Only the folder itself, as for a file: a mistyped parent is no
        // reason to build a tree of folders (nor to leave one behind).
        fs::path folder = fs::path(dir).lexically_normal();
        if (!folder.has_filename())
            folder = folder.parent_path(); // "frames/" names "frames"
        const fs::path parent = folder.parent_path();
        if (!parent.empty() && !fs::is_directory(parent, failed)) {
            error = "cannot create the folder '" + dir + "': no folder '" + parent.string() + "'";
            return false;
        }
        created = fs::create_directory(dir, failed);
        if (!created) {
            error = "cannot create the folder '" + dir + "': " + failed.message();
            return false;
        }
    }
    std::string reason;
    if (FolderTakesFiles(dir, reason))
        return true;
    error = "cannot write pictures into '" + dir + "': " + reason;
    if (created)
        fs::remove(dir, failed);
    created = false;
    return false;
}

} // namespace edhost
