// ByteSink — bytes on their way into a file descriptor, a block at a time.
//
// The JSON and the binary chunk of an export are both written through one
// sink: small pieces go into a 1 MiB block, and the block goes out with one
// write when it is full. The first failure is kept (its errno) and every
// later write is skipped, so the cause reported is the first one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace edexport {

class ByteSink {
public:
    static constexpr std::size_t kBlock = 1 << 20;

    ByteSink() : block_(new std::uint8_t[kBlock]) {}
    void Attach(int fd) { fd_ = fd; }

    void Write(const void* data, std::size_t size)
    {
        if (used_ + size > kBlock) {
            WriteLarge(data, size);
            return;
        }
        std::memcpy(block_.get() + used_, data, size);
        used_ += size;
    }
    void Put(char c)
    {
        if (used_ == kBlock)
            Flush();
        block_[used_++] = std::uint8_t(c);
    }
    // Room for `size` (at most kBlock) bytes at the end, to be filled at once.
    std::uint8_t* Room(std::size_t size)
    {
        if (used_ + size > kBlock)
            Flush();
        std::uint8_t* at = block_.get() + used_;
        used_ += size;
        return at;
    }
    void Zeros(std::size_t count);

    // Writes the block out; false once anything failed.
    bool Flush();
    // Writes `size` bytes at `offset` of the file, which must be flushed that far.
    bool Patch(std::uint64_t offset, const void* data, std::size_t size);

    std::uint64_t Count() const { return flushed_ + used_; }
    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; }

private:
    void WriteLarge(const void* data, std::size_t size);
    bool WriteAll(const std::uint8_t* data, std::size_t size);

    std::unique_ptr<std::uint8_t[]> block_;
    std::size_t used_ = 0;
    std::uint64_t flushed_ = 0;
    int fd_ = -1;
    int error_ = 0;
};

} // namespace edexport
