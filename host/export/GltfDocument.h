// GltfDocument — a glTF 2.0 document under construction: its JSON and the
// bytes of its single buffer.
//
// The buffer is made of sections; each section becomes one buffer view, and
// the accessors of a section point into it at their own offsets. Vertex
// attributes get a section each (shared vertex views would need a stride);
// indices and animation data share a few large sections, which keeps the JSON
// small when ten thousand nodes are animated. A section gets its buffer view
// number when its first bytes arrive, so no empty view is ever written.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace edexport {

enum ComponentType : int {
    kUnsignedByte = 5121,
    kUnsignedShort = 5123,
    kUnsignedInt = 5125,
    kFloat = 5126,
};

enum ViewTarget : int {
    kNoTarget = 0,
    kArrayBuffer = 34962,
    kElementArrayBuffer = 34963,
};

struct Section {
    std::vector<std::uint8_t> bytes;
    ViewTarget target = kNoTarget;
    int view = -1; // buffer view number, -1 while the section is empty
};

// What an accessor reads: `count` elements of `type` ("SCALAR", "VEC3", ...)
// made of `componentType`, whose bytes are `data`.
struct AccessorData {
    const void* data = nullptr;
    std::size_t count = 0;
    std::size_t bytes = 0;
    ComponentType componentType = kFloat;
    const char* type = "SCALAR";
};

class GltfDocument {
public:
    GltfDocument();

    int AddSection(ViewTarget target);
    void ReserveSection(int section, std::size_t bytes);

    // Appends the data to the section and returns the new accessor's index.
    // `min` and `max` are written when given (positions and animation inputs
    // need them).
    int AddAccessor(int section, const AccessorData& data, const nlohmann::json& min = nullptr,
                    const nlohmann::json& max = nullptr);

    // Adds the buffer views and the buffer record (without uri: the writer
    // adds it when the file is text). Call once, after the last accessor.
    void Finish();

    nlohmann::json& Json() { return json_; }
    const nlohmann::json& Json() const { return json_; }
    // Sections in buffer order; each starts at a multiple of 4 bytes.
    std::vector<const Section*> BufferSections() const;
    std::size_t BufferLength() const { return bufferLength_; }

    // Appends `value` to the array `key` of the document, creating it, and
    // returns its index there.
    int Append(const char* key, nlohmann::json value);

private:
    nlohmann::json json_;
    std::vector<Section> sections_;
    std::vector<int> viewOrder_; // section index per buffer view
    std::size_t bufferLength_ = 0;
};

// The byte length padded to the 4-byte alignment glTF asks of buffer views.
inline std::size_t Aligned4(std::size_t n) { return (n + 3) & ~std::size_t(3); }

} // namespace edexport
