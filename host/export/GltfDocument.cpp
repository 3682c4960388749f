/*
 * Collects the glTF JSON together with the binary data its accessors point at. Data is appended to
 * separate sections, which can grow side by side; Finish then lays them end to end and writes
 * their buffer views. Call Finish once, after the last accessor, and write the bytes in the order
 * BufferSections gives.
 */
#include "GltfDocument.h"

namespace edexport {

GltfDocument::GltfDocument()
{
    json_ = nlohmann::json::object();
    json_["asset"] = {{"version", "2.0"}, {"generator", "Emberdrift"}};
}

// Returns an index, since a pointer would not survive growth of the vector.
int GltfDocument::AddSection(ViewTarget target)
{
    Section section;
    section.target = target;
    sections_.push_back(std::move(section));
    return int(sections_.size()) - 1;
}

void GltfDocument::ReserveSection(int section, std::size_t bytes)
{
    sections_[section].bytes.reserve(bytes);
}

int GltfDocument::AddAccessor(int sectionIndex, const AccessorData& data, const nlohmann::json& min,
                              const nlohmann::json& max)
{
    Section& section = sections_[sectionIndex];
    // Views are numbered at first use, and Finish appends them in that same order, so the number
    // is already right here. If section 2 is used first and then section 0, they become views 0
    // and 1.
    if (section.view < 0) {
        section.view = int(viewOrder_.size());
        viewOrder_.push_back(sectionIndex);
    }
    // Every component type used here is at most 4 bytes wide, so a 4-byte
    // aligned offset suits them all.
    const std::size_t offset = Aligned4(section.bytes.size());
    // After 5 flag bytes the next accessor starts at 8, with three zero bytes between.
    section.bytes.resize(offset, 0);
    const auto* bytes = static_cast<const std::uint8_t*>(data.data);
    section.bytes.insert(section.bytes.end(), bytes, bytes + data.bytes);

    nlohmann::json accessor = {
        {"bufferView", section.view},
        {"componentType", int(data.componentType)},
        {"count", data.count},
        {"type", data.type},
    };
    // glTF takes a missing byteOffset as 0.
    if (offset != 0)
        accessor["byteOffset"] = offset;
    if (!min.is_null())
        accessor["min"] = min;
    if (!max.is_null())
        accessor["max"] = max;
    return Append("accessors", std::move(accessor));
}

int GltfDocument::Append(const char* key, nlohmann::json value)
{
    nlohmann::json& array = json_[key];
    // Looking up a new key yields null, which becomes an array on first use.
    if (array.is_null())
        array = nlohmann::json::array();
    array.push_back(std::move(value));
    return int(array.size()) - 1;
}

void GltfDocument::Finish()
{
    std::size_t offset = 0;
    for (int sectionIndex : viewOrder_) {
        Section& section = sections_[sectionIndex];
        // Pad each section so that the next one starts aligned.
        section.bytes.resize(Aligned4(section.bytes.size()), 0);
        nlohmann::json view = {{"buffer", 0}, {"byteLength", section.bytes.size()}};
        if (offset != 0)
            view["byteOffset"] = offset;
        if (section.target != kNoTarget)
            view["target"] = int(section.target);
        Append("bufferViews", std::move(view));
        offset += section.bytes.size();
    }
    bufferLength_ = offset;
    // glTF does not allow a buffer of length 0, so a document without data has none.
    if (bufferLength_ != 0)
        json_["buffers"] = nlohmann::json::array({{{"byteLength", bufferLength_}}});
}

// The pointers hold only until another section is added.
std::vector<const Section*> GltfDocument::BufferSections() const
{
    std::vector<const Section*> ordered;
    ordered.reserve(viewOrder_.size());
    for (int sectionIndex : viewOrder_)
        ordered.push_back(&sections_[sectionIndex]);
    return ordered;
}

} // namespace edexport
