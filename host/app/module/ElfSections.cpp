/*
 * Finds a section of an ELF file by name and returns a copy of its bytes. The whole file is read
 * into memory, LayoutOf picks the field positions for its class, and SectionTable checks the
 * section headers before it hands out entries. Each entry's name is then looked up in the name
 * section until one matches. Offsets and sizes come from the file, so they are checked against the
 * buffer before use.
 */
#include "ElfSections.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace edhost {

namespace {

// Every field is read through this, bounds-checked: a damaged or hostile
// file gives an error, never a read outside the buffer.
class ByteReader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    explicit ByteReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    // Written as a subtraction because at + size can wrap: 10 plus the largest 64-bit value gives
    // 9, which would pass. The first test keeps the subtraction from wrapping in turn.
    bool Has(uint64_t at, uint64_t size) const { return at <= bytes_.size() && size <= bytes_.size() - at; }

    // Little-endian, so the bytes 34 12 (hex) give 0x1234. Makes no check itself: LayoutOf's
    // minimum size covers the file header, and Load covers the section headers.
    uint64_t Read(uint64_t at, unsigned width) const
    {
        uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i)
            value |= static_cast<uint64_t>(bytes_[at + i]) << (8 * i);
        return value;
    }

private:
    const std::vector<uint8_t>& bytes_;
};

// Where the fields of the file header and of a section header lie in each class.
struct ElfLayout {
    unsigned addressWidth;
    uint64_t sectionTableOffsetAt, sectionEntrySizeAt, sectionCountAt, nameSectionAt;
    // An entry of at least this size holds every field that At reads.
    uint64_t minimumEntrySize;
    uint64_t nameAt, offsetAt, sizeAt;
};

constexpr ElfLayout Elf32{4, 0x20, 0x2E, 0x30, 0x32, 40, 0, 0x10, 0x14};
constexpr ElfLayout Elf64{8, 0x28, 0x3A, 0x3C, 0x3E, 64, 0, 0x18, 0x20};

struct Section {
    uint64_t name, type, offset, size;
};

constexpr uint64_t SectionWithoutBytes = 8; // SHT_NOBITS: takes memory, not file space

// In one read where the file tells its size (a module is some megabytes,
// which a byte at a time takes tens of milliseconds to read); byte by byte
// from a stream that cannot seek.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::string* error)
{
    // Opened at the end, so that tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        *error = "cannot open the file";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    const std::streamoff size = in.tellg();
    if (size >= 0 && in.seekg(0)) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), size);
        // A file that has shrunk since it was measured yields only the bytes that were really
        // read.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    } else {
        in.clear();
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad()) {
        *error = "cannot read the file";
        return std::nullopt;
    }
    return bytes;
}

const ElfLayout* LayoutOf(const std::vector<uint8_t>& bytes, std::string* error)
{
    static const uint8_t magic[4] = {0x7F, 'E', 'L', 'F'};
    // 0x40 bytes reach the end of the last header field Load reads, at 0x3E in the 64-bit layout.
    // The 32-bit class is held to the same minimum.
    if (bytes.size() < 0x40 || std::memcmp(bytes.data(), magic, 4) != 0) {
        *error = "not an ELF file";
        return nullptr;
    }
    if (bytes[5] != 1) {
        *error = "not a little-endian ELF file";
        return nullptr;
    }
    if (bytes[4] == 1)
        return &Elf32;
    if (bytes[4] == 2)
        return &Elf64;
    *error = "unknown ELF class";
    return nullptr;
}

class SectionTable {
public:
    SectionTable(const ByteReader& reader, const ElfLayout& layout) : reader_(reader), layout_(layout) {}

    // Must succeed before Count, At or Names is used.
    bool Load(std::string* error)
    {
        offset_ = reader_.Read(layout_.sectionTableOffsetAt, layout_.addressWidth);
        entrySize_ = reader_.Read(layout_.sectionEntrySizeAt, 2);
        count_ = reader_.Read(layout_.sectionCountAt, 2);
        nameSection_ = reader_.Read(layout_.nameSectionAt, 2);
        // Offset 0 means there is no table. Entry size and count are 16-bit values, so their
        // product cannot overflow 64 bits, and one range check covers every entry.
        if (offset_ == 0 || count_ == 0 || entrySize_ < layout_.minimumEntrySize ||
            !reader_.Has(offset_, entrySize_ * count_) || nameSection_ >= count_) {
            *error = "the file has no usable section headers";
            return false;
        }
        return true;
    }

    uint64_t Count() const { return count_; }

    Section At(uint64_t index) const
    {
        // Steps by the file's own entry size, which may exceed the minimum: a table at 0x1000 with
        // 64-byte entries has entry 3 at 0x10C0. The index must be below Count. The type sits at
        // byte 4 in both classes, hence no layout field for it.
        const uint64_t at = offset_ + index * entrySize_;
        return {reader_.Read(at + layout_.nameAt, 4), reader_.Read(at + 4, 4),
                reader_.Read(at + layout_.offsetAt, layout_.addressWidth),
                reader_.Read(at + layout_.sizeAt, layout_.addressWidth)};
    }

    Section Names() const { return At(nameSection_); }

private:
    const ByteReader& reader_;
    const ElfLayout& layout_;
    uint64_t offset_ = 0, entrySize_ = 0, count_ = 0, nameSection_ = 0;
};

bool NameIs(const std::vector<uint8_t>& bytes, const Section& names, uint64_t nameOffset, const std::string& name)
{
    const ByteReader reader(bytes);
    if (nameOffset >= names.size || !reader.Has(names.offset, names.size))
        return false;
    const uint64_t at = names.offset + nameOffset;
    const uint64_t room = names.size - nameOffset;
    // The name needs room for its closing NUL too: ".tsxrsrc" takes 9 bytes. Comparing that NUL
    // keeps a longer name with the same beginning from matching.
    if (room < name.size() + 1)
        return false;
    return std::memcmp(bytes.data() + at, name.data(), name.size()) == 0 && bytes[at + name.size()] == 0;
}

} // namespace

std::optional<std::vector<uint8_t>> ReadElfSection(const std::string& path, const std::string& name, std::string* error)
{
    std::string ignored;
    // Callers may pass null when they do not want the reason.
    if (error == nullptr)
        error = &ignored;
    const std::optional<std::vector<uint8_t>> bytes = ReadFile(path, error);
    if (!bytes)
        return std::nullopt;
    const ElfLayout* layout = LayoutOf(*bytes, error);
    if (layout == nullptr)
        return std::nullopt;
    const ByteReader reader(*bytes);
    SectionTable table(reader, *layout);
    if (!table.Load(error))
        return std::nullopt;
    const Section names = table.Names();
    for (uint64_t i = 0; i < table.Count(); ++i) {
        const Section section = table.At(i);
        if (!NameIs(*bytes, names, section.name, name))
            continue;
        // The first section of that name decides, even when its bytes cannot be had. One of size 0
        // inside the file gives an empty vector, not a failure.
        if (section.type == SectionWithoutBytes || !reader.Has(section.offset, section.size)) {
            *error = "section " + name + " lies outside the file";
            return std::nullopt;
        }
        const auto first = bytes->begin() + static_cast<std::ptrdiff_t>(section.offset);
        return std::vector<uint8_t>(first, first + static_cast<std::ptrdiff_t>(section.size));
    }
    *error = "the file has no section " + name;
    return std::nullopt;
}

} // namespace edhost
