/*
 * Writes through a buffered stream on a temporary file: Open creates it, Write fills it, and
 * Commit flushes, closes and renames it. stream_ and temporaryPath_ record what still has to be
 * released, and each is cleared once that is done, so Discard can run at any stage.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace edexport {

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a.glb" the part before the slash is empty, so the root is named outright.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkstemp makes the file private; the export should get the permissions
// any other new file of the user gets.
void GiveUsualPermissions(int fd)
{
    // The mask can only be read by setting it, so it is put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

constexpr std::size_t kStreamBuffer = 1 << 20;

} // namespace

AtomicFile::~AtomicFile() { Discard(); }

std::string AtomicFile::WriteError(int code) const
{
    return "cannot write " + path_ + ": " + std::strerror(code);
}

bool AtomicFile::Open(const std::string& path, std::string& error)
{
    Discard();
    path_ = path;
    failed_ = false;
    std::string pattern = FolderOf(path) + "/." + BaseNameOf(path) + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = WriteError(errno);
        return false;
    }
    // mkstemp has replaced the X's in place, so pattern now holds the real name, kept for Discard
    // to unlink.
    temporaryPath_ = pattern;
    GiveUsualPermissions(fd);
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
        // The message is built before close, which may change errno. The descriptor is closed by
        // hand because no stream owns it yet.
        error = WriteError(errno);
        close(fd);
        Discard();
        return false;
    }
    std::setvbuf(stream_, nullptr, _IOFBF, kStreamBuffer);
    return true;
}

bool AtomicFile::Write(const void* data, std::size_t size, std::string& error)
{
    if (failed_ || !stream_)
        return false;
    if (size != 0 && std::fwrite(data, 1, size, stream_) != size) {
        failed_ = true;
        error = WriteError(errno);
        return false;
    }
    return true;
}

bool AtomicFile::Commit(std::string& error)
{
    // error is left alone here, so the message from the failed Write stands.
    if (failed_ || !stream_) {
        Discard();
        return false;
    }
    std::FILE* stream = stream_;
    // fclose ends the stream even when it fails, so Discard must not see it again.
    stream_ = nullptr;
    // The last buffered bytes go out here: a full disk shows up at the latest
    // in the flush or the close.
    const bool flushed = std::fflush(stream) == 0;
    // Saved because fclose may overwrite it.
    const int flushError = errno;
    const bool closed = std::fclose(stream) == 0;
    if (!flushed || !closed) {
        error = WriteError(flushed ? errno : flushError);
        Discard();
        return false;
    }
    if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        error = WriteError(errno);
        Discard();
        return false;
    }
    temporaryPath_.clear();
    return true;
}

void AtomicFile::Discard()
{
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temporaryPath_.empty()) {
        unlink(temporaryPath_.c_str());
        temporaryPath_.clear();
    }
}

} // namespace edexport
