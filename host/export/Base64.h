// Base64 — a streaming encoder for the data URI of a text glTF file's buffer,
// fed section by section so the buffer is never copied whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace edexport {

class Base64Encoder {
public:
    // Encodes the bytes, appending complete 4-character groups to `out`; up to
    // two bytes wait for the next call or for Finish.
    void Add(const std::uint8_t* bytes, std::size_t count, std::string& out);
    // Writes the pending bytes with '=' padding.
    void Finish(std::string& out);

private:
    std::uint8_t pending_[2] = {0, 0};
    int pendingCount_ = 0;
};

std::string Base64Encode(const std::uint8_t* bytes, std::size_t count);

} // namespace edexport
