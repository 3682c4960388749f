/*
 * Turns the requested path into the file that will really be written and gathers what the export
 * needs to know about it. ResolveOutputPath follows links at the end of the path, splits the
 * result into folder and name, then checks the folder, the name and any file already there. The
 * first check that fails sets the error and ends the work, so the result may be partly filled by
 * then. FittedName later relies on the name limit found here.
 */
#include "OutputPath.h"

#include "QuotedPath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace edexport {

namespace {

constexpr int kMaxLinks = 40; // as the kernel allows

// "a/b.glb" gives "a" and "b.glb" gives ".". "/b.glb" gives "/", because cutting at position 0
// would leave an empty path.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A path that ends in a slash gives an empty name, which ResolveOutputPath refuses as a folder.
std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows links at the end of the path; the folders on the way are left to
// the system. False with the reason when a link cannot be read.
bool FollowLinks(std::string& path, std::string& reason)
{
    for (int depth = 0;; ++depth) {
        struct stat info;
        // A failing lstat ends the walk as a success: the file may be still to be made, even at
        // the end of a link, and ResolveOutputPath's own stat reports other causes.
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        // Tested only once another link is found, so 40 links are followed and the 41st is
        // refused. This also ends a loop of links.
        if (depth == kMaxLinks) {
            reason = std::strerror(ELOOP);
            return false;
        }
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t n = readlink(path.c_str(), target.data(), PATH_MAX);
        if (n < 0) {
            reason = std::strerror(errno);
            return false;
        }
        // readlink adds no terminating zero, so the length has to come from its result.
        const std::string link(target.data(), std::size_t(n));
        // A link "dir/a" that holds "out/b" leads to "dir/out/b".
        path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
    }
}

const char* KindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISFIFO(mode))
        return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

bool FolderTakesFiles(const std::string& folder, std::string& reason)
{
    // mkstemp puts the real name in place of the X's, so unlink below removes the very file that
    // was made.
    std::string name = folder + "/.emberdrift-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(name.c_str());
    return true;
}

mode_t NewFileMode()
{
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Cuts `text` to at most `bytes`, never inside a UTF-8 sequence.
std::string CutAtCharacter(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    // text[end] is the first byte left out. While it is a continuation byte (10xxxxxx), the cut
    // would split a character, so it moves back: "aé" has three bytes, and cut at 2 it becomes
    // "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

bool ResolveOutputPath(const std::string& requested, OutputPath& out, std::string& error, bool probe)
{
    out = OutputPath{};
    out.requested = requested;
    std::string reason;
    std::string file = requested;
    const auto fail = [&](const std::string& why) {
        error = "cannot write " + QuotedPath(requested) + ": " + why;
        return false;
    };
    if (requested.empty())
        return fail("no file name");
    if (!FollowLinks(file, reason))
        return fail("cannot follow its link (" + reason + ")");
    out.file = file;
    out.folder = FolderOf(file);
    out.name = NameOf(file);

    struct stat folder;
    if (stat(out.folder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return fail("no folder " + QuotedPath(out.folder));
    // pathconf gives -1 for a failure and also where there is no fixed limit; NAME_MAX serves for
    // both.
    const long nameMax = pathconf(out.folder.c_str(), _PC_NAME_MAX);
    out.nameMax = nameMax > 0 ? nameMax : NAME_MAX;
    if (out.name.empty() || out.name == "." || out.name == "..")
        return fail("it is a folder");
    if (long(out.name.size()) > out.nameMax)
        return fail("its name is longer than the " + std::to_string(out.nameMax) + " bytes the folder allows");

    struct stat info;
    if (stat(file.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return fail(KindName(info.st_mode));
        if (access(file.c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0)
            return fail("it is read-only");
        out.exists = true;
        out.mode = info.st_mode & 07777;
        out.owner = info.st_uid;
        out.group = info.st_gid;
    } else if (errno != ENOENT) {
        // Only ENOENT means a new file. Any other failure leaves unknown what is there, so it is
        // refused.
        return fail(std::strerror(errno));
    } else {
        out.mode = NewFileMode();
    }
    // Comes last, so that a scratch file is made only for a path that passed the other checks.
    if (probe && !FolderTakesFiles(out.folder, reason))
        return fail("the folder " + QuotedPath(out.folder) + " takes no new files (" + reason + ")");
    return true;
}

std::string FittedName(const OutputPath& out, const std::string& head, const std::string& tail)
{
    const std::size_t limit = std::size_t(out.nameMax);
    // With a limit of 255, a tail of 10 bytes leaves 245 for the head. A tail that fills the limit
    // alone drops the head altogether.
    if (tail.size() >= limit)
        return tail.substr(0, limit);
    return CutAtCharacter(head, limit - tail.size()) + tail;
}

} // namespace edexport
