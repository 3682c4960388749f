// ResourceTree — builds, at compile time, the resource directory that the
// module carries for the host (format: docs/resources.md). Three levels of
// directories, type → id → language, then one data entry per resource, then
// the resources' bytes, each block 4-byte aligned; every offset counts from
// the start of the tree.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tsxres {

inline constexpr uint32_t TypeBitmap = 2;
inline constexpr uint32_t TypeStringTable = 6;
inline constexpr uint32_t LanguageEnglishUS = 1033;
// Set in an entry's offset when it leads to a further directory.
inline constexpr uint32_t SubdirectoryFlag = 0x80000000u;

struct Resource {
    uint32_t type = 0;
    uint32_t id = 0;
    uint32_t language = 0;
    std::vector<uint8_t> data;
};

namespace detail {

constexpr void Put16(std::vector<uint8_t>& out, std::size_t at, uint32_t value)
{
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

constexpr void Put32(std::vector<uint8_t>& out, std::size_t at, uint32_t value)
{
    Put16(out, at, value & 0xFFFFu);
    Put16(out, at + 2, value >> 16);
}

constexpr std::size_t Align4(std::size_t n)
{
    return (n + 3) & ~std::size_t{3};
}

constexpr std::size_t DirectorySize(std::size_t entries)
{
    return 16 + 8 * entries;
}

// Writes a directory header of `entries` id entries at `at`.
constexpr void PutDirectory(std::vector<uint8_t>& out, std::size_t at, std::size_t entries)
{
    Put16(out, at + 14, static_cast<uint32_t>(entries));
}

constexpr void PutEntry(std::vector<uint8_t>& out, std::size_t directory, std::size_t index, uint32_t id,
                        uint32_t offset)
{
    const std::size_t at = directory + 16 + 8 * index;
    Put32(out, at, id);
    Put32(out, at + 4, offset);
}

constexpr bool Before(const Resource& a, const Resource& b)
{
    if (a.type != b.type)
        return a.type < b.type;
    if (a.id != b.id)
        return a.id < b.id;
    return a.language < b.language;
}

// The distinct values of `key` among resources [first, last), which are sorted.
template <typename Key>
constexpr std::vector<std::size_t> GroupStarts(const std::vector<Resource>& all, std::size_t first, std::size_t last,
                                               Key key)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = first; i < last; ++i)
        if (i == first || key(all[i]) != key(all[i - 1]))
            starts.push_back(i);
    return starts;
}

} // namespace detail

// The whole tree for `resources`: ids only, no names, and at most one
// resource for each type, id and language.
constexpr std::vector<uint8_t> BuildResourceTree(std::vector<Resource> resources)
{
    using namespace detail;
    std::sort(resources.begin(), resources.end(), Before);
    const auto byType = [](const Resource& r) { return r.type; };
    const auto byId = [](const Resource& r) { return r.id; };
    const auto byLanguage = [](const Resource& r) { return r.language; };
    const std::size_t count = resources.size();

    // Sizes first: root, the type directories, the id directories, the data
    // entries, then the data.
    const std::vector<std::size_t> types = GroupStarts(resources, 0, count, byType);
    std::size_t size = DirectorySize(types.size());
    for (std::size_t t = 0; t < types.size(); ++t) {
        const std::size_t end = t + 1 < types.size() ? types[t + 1] : count;
        const std::vector<std::size_t> ids = GroupStarts(resources, types[t], end, byId);
        size += DirectorySize(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const std::size_t idEnd = i + 1 < ids.size() ? ids[i + 1] : end;
            size += DirectorySize(GroupStarts(resources, ids[i], idEnd, byLanguage).size());
        }
    }
    std::size_t dataEntries = size;
    size += 16 * count;
    std::vector<std::size_t> dataAt(count);
    for (std::size_t r = 0; r < count; ++r) {
        dataAt[r] = size;
        size = Align4(size + resources[r].data.size());
    }

    std::vector<uint8_t> out(size, 0);
    std::size_t next = DirectorySize(types.size());
    PutDirectory(out, 0, types.size());
    for (std::size_t t = 0; t < types.size(); ++t) {
        const std::size_t end = t + 1 < types.size() ? types[t + 1] : count;
        const std::vector<std::size_t> ids = GroupStarts(resources, types[t], end, byId);
        const std::size_t typeDir = next;
        next += DirectorySize(ids.size());
        PutEntry(out, 0, t, resources[types[t]].type, SubdirectoryFlag | static_cast<uint32_t>(typeDir));
        PutDirectory(out, typeDir, ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const std::size_t idEnd = i + 1 < ids.size() ? ids[i + 1] : end;
            const std::vector<std::size_t> languages = GroupStarts(resources, ids[i], idEnd, byLanguage);
            const std::size_t idDir = next;
            next += DirectorySize(languages.size());
            PutEntry(out, typeDir, i, resources[ids[i]].id, SubdirectoryFlag | static_cast<uint32_t>(idDir));
            PutDirectory(out, idDir, languages.size());
            for (std::size_t l = 0; l < languages.size(); ++l) {
                const std::size_t r = languages[l];
                const std::size_t entry = dataEntries + 16 * r;
                PutEntry(out, idDir, l, resources[r].language, static_cast<uint32_t>(entry));
                Put32(out, entry, static_cast<uint32_t>(dataAt[r]));
                Put32(out, entry + 4, static_cast<uint32_t>(resources[r].data.size()));
            }
        }
    }
    for (std::size_t r = 0; r < count; ++r)
        std::copy(resources[r].data.begin(), resources[r].data.end(), out.begin() + dataAt[r]);
    return out;
}

// A string table block: the 16 strings of ids 16 × (block − 1) to
// 16 × block − 1, each a 16-bit count of UTF-16 units and those units, no
// terminator. `texts` are 8-bit ASCII; missing ones are empty.
constexpr std::vector<uint8_t> StringTableBlock(const std::vector<const char*>& texts)
{
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i < 16; ++i) {
        const char* text = i < texts.size() && texts[i] != nullptr ? texts[i] : "";
        std::size_t length = 0;
        while (text[length] != '\0')
            ++length;
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        for (std::size_t c = 0; c < length; ++c) {
            out.push_back(static_cast<uint8_t>(text[c]));
            out.push_back(0);
        }
    }
    return out;
}

} // namespace tsxres
