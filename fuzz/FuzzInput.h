// FuzzInput — the fuzzers' reading of their input: bytes, numbers and texts
// taken from the front; past the end everything reads as zero, so a script
// may always ask for more than it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }

    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int8_t I8() { return static_cast<int8_t>(Byte()); }

    uint32_t U32()
    {
        uint32_t value = 0;
        Fill(&value, sizeof value);
        return value;
    }

    // Any bit pattern: infinities and not-a-numbers included.
    float Float()
    {
        float value = 0;
        Fill(&value, sizeof value);
        return value;
    }

    double Double()
    {
        double value = 0;
        Fill(&value, sizeof value);
        return value;
    }

    // Copies the next bytes into `out`, zeros past the end of the input.
    void Fill(void* out, std::size_t count)
    {
        const std::size_t available = at_ < size_ ? size_ - at_ : 0;
        const std::size_t taken = count < available ? count : available;
        if (taken > 0)
            std::memcpy(out, data_ + at_, taken);
        if (count > taken)
            std::memset(static_cast<unsigned char*>(out) + taken, 0, count - taken);
        at_ += taken;
    }

    // A text of up to `maxLength` bytes, its length given by the first two.
    std::string Text(std::size_t maxLength)
    {
        const std::size_t low = Byte();
        const std::size_t length = (low | std::size_t{Byte()} << 8) % (maxLength + 1);
        std::string text(length, '\0');
        Fill(text.data(), text.size());
        return text;
    }

    // Whatever is left.
    std::string Rest()
    {
        std::string rest;
        if (at_ < size_)
            rest.assign(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
        at_ = size_;
        return rest;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};
