/*
 * Writes a file under a temporary or unique name and then either makes it stay or removes it. One
 * of the Open calls comes first, then writing through the sink, Close, and PutInPlace or Keep. A
 * non-empty path_ means the file is still this object's to remove: PutInPlace and Keep clear it,
 * Discard deletes what it names.
 */
#include "OutputFile.h"

#include "QuotedPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace edexport {

namespace {

constexpr char kUniqueLetters[] = "XXXXXX";

} // namespace

std::string OutputFile::Failure(int code) const
{
    return "cannot write " + QuotedPath(out_ ? out_->requested : path_) + ": " + std::strerror(code);
}

bool OutputFile::Opened(int fd, const std::string& path, const std::string& final, std::string& error)
{
    if (fd < 0) {
        error = Failure(errno);
        return false;
    }
    fd_ = fd;
    path_ = path;
    final_ = final;
    cleanup_.Register(path_, final_);
    // mkstemp makes the file private; the output keeps the permissions (and,
    // where allowed, the owner) of the file it replaces, or those of any new file.
    if (out_->exists && fchown(fd_, out_->owner, out_->group) != 0)
        (void)fchown(fd_, geteuid(), out_->group); // the group alone, where the owner cannot be given
    // After fchown, because a change of owner can clear the set-user-ID and set-group-ID bits.
    fchmod(fd_, out_->mode);
    sink_.Attach(fd_);
    return true;
}

bool OutputFile::OpenTemporary(const OutputPath& out, std::string& error)
{
    Discard();
    // Only the address is kept, for Opened and Failure, so `out` must outlive their use.
    out_ = &out;
    std::string path = out.folder + "/" + FittedName(out, "." + out.name, std::string(".") + kUniqueLetters);
    const int fd = mkstemp(path.data());
    return Opened(fd, path, out.file, error);
}

bool OutputFile::OpenUnique(const OutputPath& out, const std::string& head, const std::string& tail, std::string& error)
{
    Discard();
    out_ = &out;
    std::string path = out.folder + "/" + FittedName(out, head, kUniqueLetters + tail);
    // mkstemps needs the length of what follows the six letters, 4 for .bin, and writes the new
    // name into path.
    const int fd = mkstemps(path.data(), int(tail.size()));
    return Opened(fd, path, "", error);
}

std::string OutputFile::Name() const
{
    const std::size_t slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

bool OutputFile::Close(std::string& error)
{
    if (fd_ < 0)
        return false;
    const bool flushed = sink_.Flush();
    const int code = sink_.Error();
    const bool closed = close(fd_) == 0;
    const int closeCode = errno;
    // The descriptor is given up even when close fails, so Discard will not close it twice.
    fd_ = -1;
    if (!flushed || !closed) {
        error = Failure(flushed ? closeCode : code);
        return false;
    }
    return true;
}

bool OutputFile::PutInPlace(std::string& error)
{
    // On failure path_ and the cleanup stay, so Discard still removes the temporary.
    if (rename(path_.c_str(), final_.c_str()) != 0) {
        error = Failure(errno);
        return false;
    }
    cleanup_.Release();
    path_.clear();
    return true;
}

void OutputFile::Keep()
{
    cleanup_.Release();
    path_.clear();
}

void OutputFile::Discard()
{
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!path_.empty()) {
        unlink(path_.c_str());
        path_.clear();
    }
    cleanup_.Release();
}

} // namespace edexport
