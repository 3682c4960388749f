/*
 * Moves bytes from memory to the descriptor through the one shared block. Flush hands the block to
 * WriteAll, which loops until the bytes are out or an error is kept. After an error nothing more
 * is written, yet Count() keeps rising, so a caller may write on and ask for the result once at
 * the end.
 */
#include "ByteSink.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace edexport {

void ByteSink::Zeros(std::size_t count)
{
    while (count > 0) {
        const std::size_t n = std::min(count, kBlock);
        std::memset(Room(n), 0, n);
        count -= n;
    }
}

void ByteSink::WriteLarge(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        if (used_ == kBlock)
            Flush();
        const std::size_t n = std::min(size, kBlock - used_);
        std::memcpy(block_.get() + used_, bytes, n);
        used_ += n;
        bytes += n;
        size -= n;
    }
}

bool ByteSink::WriteAll(const std::uint8_t* data, std::size_t size)
{
    while (size > 0 && error_ == 0) {
        const ssize_t n = write(fd_, data, size);
        if (n < 0) {
            // An interrupted write is tried again; another error ends the loop through its
            // condition.
            if (errno != EINTR)
                error_ = errno;
            continue;
        }
        if (n == 0) {
            error_ = ENOSPC;
            break;
        }
        data += n;
        size -= std::size_t(n);
    }
    return error_ == 0;
}

bool ByteSink::Flush()
{
    if (error_ == 0 && used_ > 0)
        WriteAll(block_.get(), used_);
    // Counted and emptied even after a failure, so the block has room again.
    flushed_ += used_;
    used_ = 0;
    return error_ == 0;
}

bool ByteSink::Patch(std::uint64_t offset, const void* data, std::size_t size)
{
    if (error_ != 0)
        return false;
    const ssize_t n = pwrite(fd_, data, size, off_t(offset));
    if (n != ssize_t(size))
        error_ = n < 0 ? errno : ENOSPC;
    return error_ == 0;
}

} // namespace edexport
