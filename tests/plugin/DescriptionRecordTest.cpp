/*
 * Has the loaded module fill in its description record and checks the bytes one range at a time.
 * Text sits at offsets 0 and 32, and two 16-bit numbers, low byte first, at 96 and 98; the gaps
 * must keep what the caller had there.
 */
#include "ModuleTest.h"

#include <array>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t Marker = 0xA5;

// The host's record, with room behind it to see that nothing is written
// past its 100 bytes.
using Record = std::array<uint8_t, 128>;

Record Filled()
{
    Record record;
    record.fill(Marker);
    return record;
}

struct Span {
    std::size_t first, last; // inclusive
};

using DescriptionRecord = ModuleTest;

TEST_F(DescriptionRecord, WritesTheFourFieldsAndNoOtherByte)
{
    Record record = Filled();
    module.getData(record.data(), 0xDEADBEEF);

    const std::string name = "Kilnworks Tsx";
    const std::string vendor = "Quorvane";
    // The extra byte compares the terminator too. The 13-letter name fills bytes 0 to 13 and the
    // vendor bytes 32 to 40, so the untouched ranges begin at 14 and 41.
    EXPECT_EQ(std::memcmp(record.data(), name.c_str(), name.size() + 1), 0);
    EXPECT_EQ(std::memcmp(record.data() + 32, vendor.c_str(), vendor.size() + 1), 0);
    EXPECT_EQ(record[96] | (record[97] << 8), 101);
    EXPECT_EQ(record[98] | (record[99] << 8), 1);
    for (Span untouched : {Span{14, 31}, Span{41, 95}, Span{100, 127}})
        for (std::size_t i = untouched.first; i <= untouched.last; ++i)
            EXPECT_EQ(record[i], Marker) << "byte " << i;
}

TEST_F(DescriptionRecord, LeavesTheHostsOtherBytesWhateverTheyWere)
{
    Record record;
    // 128 different values, so a stray write of one constant byte cannot go unnoticed across a
    // gap.
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<uint8_t>(i * 7 + 3);
    const Record before = record;
    module.getData(record.data(), 0);
    for (Span untouched : {Span{14, 31}, Span{41, 95}})
        for (std::size_t i = untouched.first; i <= untouched.last; ++i)
            EXPECT_EQ(record[i], before[i]) << "byte " << i;
}

TEST_F(DescriptionRecord, IsFilledBeforeAnyClickWithoutMakingAWindow)
{
    const int widgetsBefore = QApplication::allWidgets().size();
    Record record = Filled();
    module.getData(record.data(), 0);
    module.getData(record.data(), 0);
    // Lets queued events run first, so a window made late would be counted too.
    QApplication::processEvents();
    EXPECT_TRUE(ToolWindows().isEmpty());
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
}

} // namespace
