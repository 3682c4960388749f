/*
 * Puts a file header in front of a bitmap held in memory and writes the result to disk.
 * PixelOffset reads the bitmap's own header to find where the pixels begin, which the file header
 * has to state.
 */
#include "BitmapFile.h"

#include "OutputFile.h"

namespace edhost {

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr uint32_t BitFields = 3; // compression: colour masks follow a 40-byte header

uint32_t U32(const std::vector<uint8_t>& b, std::size_t at)
{
    // The top byte is widened first, since shifting an int of 128 or more by 24 would overflow it.
    // Callers check the range.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void Put32(std::vector<uint8_t>& b, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Where the pixels start inside the bitmap: behind the header, the colour
// masks and the colour table.
std::optional<uint32_t> PixelOffset(const std::vector<uint8_t>& dib)
{
    // Covers the fixed fields read below, the last of which ends at byte 36.
    if (dib.size() < 40)
        return std::nullopt;
    const uint32_t headerSize = U32(dib, 0);
    const uint32_t bitCount = dib[14] | (dib[15] << 8);
    const uint32_t compression = U32(dib, 16);
    const uint32_t coloursUsed = U32(dib, 32);
    // The limit on colours also keeps the sum below from overflowing.
    if (headerSize < 40 || headerSize > dib.size() || coloursUsed > 256)
        return std::nullopt;
    // A count of 0 means the full table for up to 8 bits and none above: 8 bits give 256 entries,
    // so the pixels start at 40 + 1024 = 1064.
    const uint32_t colours = coloursUsed != 0 ? coloursUsed : bitCount <= 8 ? (1u << bitCount) : 0;
    const uint32_t masks = compression == BitFields && headerSize == 40 ? 12 : 0;
    const uint32_t offset = headerSize + masks + 4 * colours;
    if (offset > dib.size())
        return std::nullopt;
    return offset;
}

} // namespace

std::optional<std::vector<uint8_t>> BitmapFileBytes(const std::vector<uint8_t>& dib)
{
    const std::optional<uint32_t> pixels = PixelOffset(dib);
    if (!pixels)
        return std::nullopt;
    std::vector<uint8_t> file(FileHeaderSize, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<uint32_t>(FileHeaderSize + dib.size()));
    // Counted from the start of the file: 14 + 40 = 54 for a plain 24-bit bitmap.
    Put32(file, 10, static_cast<uint32_t>(FileHeaderSize + *pixels));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

bool WriteBitmapFile(const std::string& path, const std::vector<uint8_t>& dib, std::string* error)
{
    const std::optional<std::vector<uint8_t>> bytes = BitmapFileBytes(dib);
    if (!bytes) {
        *error = "the bitmap has no usable header";
        return false;
    }
    // Written as every output is (host/export's OutputFile): whole or not
    // at all, and a write that fails says why.
    edexport::OutputPath out;
    edexport::OutputFile file;
    if (!edexport::ResolveOutputPath(path, out, *error) || !file.OpenTemporary(out, *error))
        return false;
    file.Sink().Write(bytes->data(), bytes->size());
    if (!file.Close(*error))
        return false;
    edexport::BeginCommit();
    const bool placed = file.PutInPlace(*error);
    // Reached on success and failure alike, so the commit is always ended and told the outcome.
    edexport::EndCommit(placed);
    return placed;
}

} // namespace edhost
