// The resources the host shows for the tool: bitmap 101 (the button
// picture) and string 1 (the description), US English. They live in the
// module file's own section, where the host finds them without loading the
// module (format: docs/resources.md).
#include "ResourceTree.h"
#include "ToolBitmap.h"
#include "TsxPlug.h"

#include <array>

namespace {

constexpr char TsxDescription[] = "Kilnworks Tsx from Quorvane";

constexpr std::vector<uint8_t> Tree()
{
    constexpr auto bitmap = tsxres::MakeToolBitmap();
    // String ids 0–15 make up block 1.
    static_assert(TsxStringId < 16);
    std::vector<const char*> strings(16, nullptr);
    strings[TsxStringId] = TsxDescription;
    return tsxres::BuildResourceTree({
        {tsxres::TypeBitmap, TsxBitmapId, tsxres::LanguageEnglishUS, {bitmap.begin(), bitmap.end()}},
        {tsxres::TypeStringTable, TsxStringId / 16 + 1, tsxres::LanguageEnglishUS, tsxres::StringTableBlock(strings)},
    });
}

constexpr std::size_t TreeSize = Tree().size();

constexpr std::array<uint8_t, TreeSize> TreeBytes()
{
    std::array<uint8_t, TreeSize> bytes{};
    const std::vector<uint8_t> tree = Tree();
    for (std::size_t i = 0; i < TreeSize; ++i)
        bytes[i] = tree[i];
    return bytes;
}

// Nothing in the module reads it: `used` and `retain` keep the compiler and
// the linker from dropping it.
[[gnu::used, gnu::retain,
  gnu::section(".tsxrsrc")]] alignas(4) const std::array<uint8_t, TreeSize> TsxResources = TreeBytes();

} // namespace
