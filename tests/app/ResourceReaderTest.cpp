/*
 * Checks the path from a module file to its resources: `ReadElfSection` finds a named section,
 * `ReadModuleResources` turns it into a `ResourceDirectory`, and `Find` and `String` look things
 * up by type, id and language. The fixture loads the real module's resources and its bitmap before
 * each of its tests, which then read the raw bytes at fixed offsets. Damage is tried on a small
 * tree built by hand, where a changed byte has a known effect. Failures are expected as an empty
 * result with a message.
 */
#include "AppTestSupport.h"
#include "ElfSections.h"
#include "ModuleResources.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace edhost;

uint32_t U32(const std::vector<uint8_t>& b, std::size_t at)
{
    // Little-endian: bytes 1, 2, 3, 4 give 0x04030201. The top byte is made unsigned before the
    // shift, because a byte of 0x80 or more shifted by 24 does not fit a signed int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint32_t U16(const std::vector<uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8);
}

class ModuleResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        resources = ReadModuleResources(RealModule, &error);
        ASSERT_TRUE(resources.has_value()) << error;
        // A failed search becomes an empty vector, so it stops at the size check below with its
        // message. That check also keeps the fixed offsets used by the tests inside the data.
        bitmap = resources->Find(ResourceTypeBitmap, 101, LanguageEnglishUS, &error).value_or(std::vector<uint8_t>{});
        ASSERT_EQ(bitmap.size(), 784u) << error;
    }

    // Palette index of the pixel at (column, row), rows counted from the top.
    int PixelAt(int column, int row) const
    {
        // Pixels start after 40 bytes of header and 64 of palette. A row of 34 half-byte pixels
        // takes 17 bytes, padded to 20, and the bottom row is stored first: row 33 starts at 104,
        // row 0 at 764.
        const std::size_t rowAt = 40 + 64 + 20 * static_cast<std::size_t>(33 - row);
        const uint8_t byte = bitmap[rowAt + column / 2];
        // The left pixel of a pair is in the high half of the byte: column 17 is the low half of
        // byte 8.
        return column % 2 == 0 ? byte >> 4 : byte & 0x0F;
    }

    std::optional<ResourceDirectory> resources;
    std::vector<uint8_t> bitmap;
};

TEST_F(ModuleResourcesTest, BitmapHeaderDescribesA34By34FourBitBottomUpPicture)
{
    struct Field {
        const char* name;
        std::size_t at;
        int width;
        uint32_t value;
    };
    const Field fields[] = {
        {"header size", 0, 4, 40}, {"width", 4, 4, 34},       {"height", 8, 4, 34},
        {"planes", 12, 2, 1},      {"bits per pixel", 14, 2, 4}, {"compression", 16, 4, 0},
        {"image size", 20, 4, 680},
    };
    // The width picks the reader, since reading a 2-byte field as 4 would pull in its neighbour.
    // The image size of 680 is 34 rows of 20 padded bytes.
    for (const Field& f : fields)
        EXPECT_EQ(f.width == 4 ? U32(bitmap, f.at) : U16(bitmap, f.at), f.value) << f.name;
}

TEST_F(ModuleResourcesTest, PaletteIsTheStandardSixteenColoursInOrder)
{
    const uint32_t rgb[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                              0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t at = 40 + 4 * i;
        // A palette entry is stored as blue, green, red and a zero byte, so the bytes are swapped
        // round to compare with the usual RGB notation.
        const uint32_t found = (bitmap[at + 2] << 16) | (bitmap[at + 1] << 8) | bitmap[at];
        EXPECT_EQ(found, rgb[i]) << "colour " << i;
        EXPECT_EQ(bitmap[at + 3], 0) << "colour " << i;
    }
}

TEST_F(ModuleResourcesTest, PictureIsThreeShadedSpheresOnLightGrey)
{
    // Index 7 is the light grey 0xC0C0C0 of the palette above.
    for (auto [column, row] : {std::pair{0, 0}, {33, 0}, {0, 33}, {33, 33}, {0, 9}})
        EXPECT_EQ(PixelAt(column, row), 7) << column << "," << row;
    // Each sphere: its own tones, a white highlight shared by all.
    std::set<int> used;
    for (int row = 0; row < 34; ++row)
        for (int column = 0; column < 34; ++column)
            used.insert(PixelAt(column, row));
    // Dark and bright red are 1 and 9, green 2 and 10, blue 4 and 12; 15 is the white of the
    // highlights and 7 the background.
    for (int colour : {1, 9, 2, 10, 4, 12, 15, 7})
        EXPECT_TRUE(used.count(colour)) << "colour " << colour;
    const int redCentre = PixelAt(17, 9);
    EXPECT_TRUE(redCentre == 1 || redCentre == 9 || redCentre == 15) << redCentre;
}

// Strings are stored in tables of 16, and table n starts at id 16 * (n - 1). Ids 0 to 15 therefore
// share table 1, where an unused slot reads as an empty string, while id 16 needs table 2, which
// does not exist and is an error.
TEST_F(ModuleResourcesTest, StringOneIsTheDescriptionAndTheRestOfItsBlockIsEmpty)
{
    EXPECT_EQ(resources->String(1, LanguageEnglishUS), "Kilnworks Tsx from Quorvane");
    for (uint32_t id = 0; id < 16; ++id) {
        if (id != 1) {
            EXPECT_EQ(resources->String(id, LanguageEnglishUS), "") << "string " << id;
        }
    }
    std::string error;
    EXPECT_FALSE(resources->String(16, LanguageEnglishUS, &error).has_value());
    EXPECT_EQ(error, "the module has no string table 2");
}

// The language is a preference and the id is not: 1031 gets the string that exists, but bitmap 102
// is never replaced by 101.
TEST_F(ModuleResourcesTest, AnotherLanguageFallsBackToTheOneThereIs)
{
    EXPECT_EQ(resources->String(1, 1031), "Kilnworks Tsx from Quorvane");
    std::string error;
    EXPECT_FALSE(resources->Find(ResourceTypeBitmap, 102, LanguageEnglishUS, &error).has_value());
    EXPECT_EQ(error, "the module has no bitmap 102");
}

// A tree with one bitmap (type 2, id 5, language 1033) of 4 bytes, laid out
// as the module's: root at 0, type directory at 24, id directory at 48,
// data entry at 72, data at 88.
std::vector<uint8_t> SmallTree()
{
    std::vector<uint8_t> t(92, 0);
    const auto put32 = [&t](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            t[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // Each directory is a 16-byte header and one 8-byte entry, 24 bytes together. Byte 14 is the
    // low byte of the number of entries with numeric ids.
    for (std::size_t dir : {0u, 24u, 48u})
        t[dir + 14] = 1;
    put32(16, 2);
    // The high bit marks an offset that leads to another directory; the language entry at 68 lacks
    // it because it leads to the data entry.
    put32(20, 0x80000000u | 24);
    put32(40, 5);
    put32(44, 0x80000000u | 48);
    put32(64, 1033);
    put32(68, 72);
    // The data entry starts with the offset and the size of the data: 88 and 4, which end exactly
    // at the tree's 92 bytes.
    put32(72, 88);
    put32(76, 4);
    put32(88, 0x04030201);
    return t;
}

TEST(ResourceTree, FindsWhatIsThereAndRefusesDamageWithoutReadingOutside)
{
    EXPECT_EQ(ResourceDirectory(SmallTree()).Find(2, 5, 1033), (std::vector<uint8_t>{1, 2, 3, 4}));
    struct Damage {
        const char* what;
        std::size_t at;
        uint8_t value;
    };
    // Each case changes one byte so that one check fails: 200 root entries would need 1616 bytes,
    // 0x10 at 21 moves the type directory to 4120, clearing byte 23 removes the directory bit,
    // data at 90 would end at 94, and a 1 at 77 turns size 4 into 260.
    const Damage damages[] = {
        {"too many root entries", 14, 200},
        {"type directory beyond the end", 21, 0x10},
        {"type entry without a subdirectory", 23, 0x00},
        {"data entry beyond the end", 68, 200},
        {"data beyond the end", 72, 90},
        {"data size beyond the end", 77, 1},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> tree = SmallTree();
        tree[d.at] = d.value;
        std::string error;
        EXPECT_FALSE(ResourceDirectory(tree).Find(2, 5, 1033, &error).has_value()) << d.what;
        EXPECT_EQ(error, "the resource tree is damaged at bitmap 5") << d.what;
    }
    // The cuts fall before the root header, inside it, inside the type directory and inside the
    // data entry, so each level meets a tree that ends too early.
    for (std::size_t size : {0u, 10u, 30u, 80u}) {
        std::vector<uint8_t> cut = SmallTree();
        cut.resize(size);
        EXPECT_FALSE(ResourceDirectory(cut).Find(2, 5, 1033).has_value()) << "cut to " << size;
    }
}

TEST(ElfSectionReader, RefusesFilesThatAreNotElf)
{
    QTemporaryDir dir;
    const std::string path = InDir(dir, "plain.bin");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 200 bytes are more than an ELF header needs, so the file is refused for its content and not
    // for being short.
    file.write(QByteArray(200, 'x'));
    file.close();
    std::string error;
    EXPECT_FALSE(ReadElfSection(path, ".tsxrsrc", &error).has_value());
    EXPECT_EQ(error, "not an ELF file");
    EXPECT_FALSE(ReadElfSection(InDir(dir, "absent"), ".tsxrsrc", &error).has_value());
    EXPECT_EQ(error, "cannot open the file");
}

} // namespace
