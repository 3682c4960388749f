/*
 * Opens a path once and makes every check on that descriptor before the first byte is read.
 * ReadMeshFile refuses by type, then by size against the free memory, and leaves the transfer to
 * ReadAll; Descriptor closes the file on each way out.
 */
#include "MeshFile.h"

#include "MemoryBudget.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace edexport {

namespace {

const char* KindOf(mode_t mode)
{
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a file";
}

// Owns the descriptor: a failed open (-1) is not closed, and copying is barred because two owners
// would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

bool ReadAll(int fd, std::uint64_t size, std::string& bytes, std::string& error)
{
    bytes.resize(size);
    std::uint64_t done = 0;
    // One read may bring fewer bytes than asked or be interrupted by a signal, hence the loop.
    // Bytes added to the file beyond the checked size are not read.
    while (done < size) {
        const ssize_t got = read(fd, bytes.data() + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (got == 0)
            break; // it shrank while it was read: what is there is the file
        done += std::uint64_t(got);
    }
    bytes.resize(done);
    return true;
}

} // namespace

bool ReadMeshFile(const std::string& path, std::uint64_t freeBytes, std::uint64_t expansion, std::string& bytes,
                  std::string& error)
{
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(file.Get(), &info) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = std::strerror(EISDIR);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::string("it is ") + KindOf(info.st_mode) + ", not a regular file";
        return false;
    }
    const std::uint64_t size = std::uint64_t(info.st_size);
    // Dividing keeps the test itself from overflowing: with 100 bytes free and an expansion of 8
    // the limit is 12, so 13 bytes are refused.
    if (size > freeBytes / expansion) {
        error = "it is " + ByteSizeText(size) + "; reading it needs about " + ByteSizeText(size * expansion) + ", " +
                ByteSizeText(freeBytes) + " are free";
        return false;
    }
    // A regular file never blocks; the flag goes so that reads are plain.
    fcntl(file.Get(), F_SETFL, fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
    return ReadAll(file.Get(), size, bytes, error);
}

} // namespace edexport
