/*
 * Walks a resource tree held in memory, from the root table at byte 0 through type, id and
 * language tables to a data entry, and copies out the bytes that entry points at. Find makes that
 * walk; String calls it for a block of sixteen strings, then steps through the block with the same
 * reader. A lookup that stops early fills the caller's optional error text and gives back nothing.
 */
#include "ResourceDirectory.h"

#include <QString>

namespace edhost {

namespace {

// In an entry's offset the top bit tells a further directory from a data entry, and the other 31
// bits count from the start of the tree: 0x80000018 leads to a directory at 0x18.
constexpr uint32_t SubdirectoryFlag = 0x80000000u;
constexpr uint32_t NamedEntryFlag = 0x80000000u;
constexpr std::size_t HeaderSize = 16;
constexpr std::size_t EntrySize = 8;
constexpr std::size_t DataEntrySize = 16;

// The offset is kept raw, flag bit included, so it has to be tested and masked before use as a
// position.
struct Entry {
    uint32_t id = 0;
    uint32_t offset = 0;
};

// Holds only a reference, so the vector must outlive the reader. U16 and U32 check nothing
// themselves: the range has to pass Has first.
class TreeReader {
public:
    explicit TreeReader(const std::vector<uint8_t>& tree) : tree_(tree) {}

    // Subtracting instead of adding keeps a huge size from wrapping round. In a tree of 100 bytes,
    // 8 bytes at 96 fail because only 4 are left.
    bool Has(std::size_t at, std::size_t size) const { return at <= tree_.size() && size <= tree_.size() - at; }

    // Low byte first: the bytes 34 12 read as 0x1234.
    uint32_t U16(std::size_t at) const { return tree_[at] | (tree_[at + 1] << 8); }
    uint32_t U32(std::size_t at) const { return U16(at) | (U16(at + 2) << 16); }

    // The id entries of the directory at `at` (named entries, which this
    // format does not use, are passed over); nothing when it does not fit.
    std::optional<std::vector<Entry>> Directory(std::size_t at) const
    {
        if (!Has(at, HeaderSize))
            return std::nullopt;
        // Named entries come before id entries, so the loop starts behind them. With 1 named and 2
        // id entries, 24 bytes must follow the header, and the entries at 24 and 32 past `at` are
        // read.
        const std::size_t named = U16(at + 12);
        const std::size_t count = named + U16(at + 14);
        if (!Has(at + HeaderSize, count * EntrySize))
            return std::nullopt;
        std::vector<Entry> entries;
        for (std::size_t i = named; i < count; ++i) {
            const std::size_t entry = at + HeaderSize + i * EntrySize;
            if ((U32(entry) & NamedEntryFlag) == 0)
                entries.push_back({U32(entry), U32(entry + 4)});
        }
        return entries;
    }

    std::optional<std::vector<uint8_t>> Data(std::size_t at) const
    {
        if (!Has(at, DataEntrySize))
            return std::nullopt;
        const std::size_t offset = U32(at);
        const std::size_t size = U32(at + 4);
        if (!Has(offset, size))
            return std::nullopt;
        return std::vector<uint8_t>(tree_.begin() + static_cast<std::ptrdiff_t>(offset),
                                    tree_.begin() + static_cast<std::ptrdiff_t>(offset + size));
    }

private:
    const std::vector<uint8_t>& tree_;
};

// The result points into `entries` and lives no longer than it does. Of duplicate ids the first
// wins.
const Entry* FindEntry(const std::vector<Entry>& entries, uint32_t id)
{
    for (const Entry& entry : entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

std::string Describe(uint32_t type, uint32_t id)
{
    const char* kind = type == ResourceTypeBitmap        ? "bitmap"
                       : type == ResourceTypeStringTable ? "string table"
                                                         : nullptr;
    if (kind == nullptr)
        return "resource of type " + std::to_string(type) + " id " + std::to_string(id);
    return std::string(kind) + " " + std::to_string(id);
}

bool Fail(std::string* error, std::string message)
{
    if (error != nullptr)
        *error = std::move(message);
    return false;
}

} // namespace

std::optional<std::vector<uint8_t>> ResourceDirectory::Find(uint32_t type, uint32_t id, uint32_t language,
                                                            std::string* error) const
{
    const TreeReader reader(tree_);
    const std::string what = Describe(type, id);
    const auto damaged = [&] {
        Fail(error, "the resource tree is damaged at " + what);
        return std::nullopt;
    };
    const auto missing = [&] {
        Fail(error, "the module has no " + what);
        return std::nullopt;
    };

    const std::optional<std::vector<Entry>> types = reader.Directory(0);
    if (!types)
        return damaged();
    const Entry* typeEntry = FindEntry(*types, type);
    if (typeEntry == nullptr)
        return missing();
    if ((typeEntry->offset & SubdirectoryFlag) == 0)
        return damaged();
    const std::optional<std::vector<Entry>> ids = reader.Directory(typeEntry->offset & ~SubdirectoryFlag);
    if (!ids)
        return damaged();
    const Entry* idEntry = FindEntry(*ids, id);
    if (idEntry == nullptr)
        return missing();
    if ((idEntry->offset & SubdirectoryFlag) == 0)
        return damaged();
    const std::optional<std::vector<Entry>> languages = reader.Directory(idEntry->offset & ~SubdirectoryFlag);
    // An id with no language at all counts as damage, which also guarantees that front() below has
    // an entry.
    if (!languages || languages->empty())
        return damaged();
    const Entry* languageEntry = FindEntry(*languages, language);
    if (languageEntry == nullptr)
        languageEntry = &languages->front();
    if ((languageEntry->offset & SubdirectoryFlag) != 0)
        return damaged();
    std::optional<std::vector<uint8_t>> data = reader.Data(languageEntry->offset);
    if (!data)
        return damaged();
    return data;
}

std::optional<std::string> ResourceDirectory::String(uint32_t id, uint32_t language, std::string* error) const
{
    // Blocks hold sixteen strings and are numbered from 1: string 35 is in block 3, at index 3.
    const std::optional<std::vector<uint8_t>> block = Find(ResourceTypeStringTable, id / 16 + 1, language, error);
    if (!block)
        return std::nullopt;
    const TreeReader reader(*block);
    std::size_t at = 0;
    // A block has no index, so each string before the wanted one is stepped over by its length.
    // That length counts 16-bit units, hence twice as many bytes.
    for (uint32_t index = 0; index < 16; ++index) {
        if (!reader.Has(at, 2))
            break;
        const std::size_t length = reader.U16(at);
        at += 2;
        if (!reader.Has(at, 2 * length))
            break;
        if (index == id % 16) {
            std::u16string text;
            for (std::size_t c = 0; c < length; ++c)
                text.push_back(static_cast<char16_t>(reader.U16(at + 2 * c)));
            return QString::fromStdU16String(text).toStdString();
        }
        at += 2 * length;
    }
    Fail(error, "the string table block of string " + std::to_string(id) + " is damaged");
    return std::nullopt;
}

} // namespace edhost
