// The colour ramp's arithmetic on its own.
#include "ColorRamp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

int32_t IntegerQuotient(int32_t dividend, int32_t divisor)
{
    return static_cast<int32_t>(int64_t{dividend} / divisor); // INT32_MIN / -1 wraps
}

// The colour ramp divides through a double; the quotient must be the
// integer division's in every case, near whole numbers above all.
TEST(ColorRamp, TruncatingQuotientIsTheIntegerQuotient)
{
    struct Case {
        int32_t dividend, divisor;
    };
    std::vector<Case> cases = {
        {7, 2}, {-7, 2}, {7, -2}, {-7, -2}, {0, 5}, {-87 * 2, 4}, {-5250, 60}, {INT32_MAX, 1},
        {INT32_MIN, 1}, {INT32_MIN, -1}, {INT32_MAX, -1}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX},
        {INT32_MAX - 1, INT32_MAX}, {INT32_MIN + 1, INT32_MIN}, {INT32_MAX, 46341}, {2147395599, 46341},
    };
    // Quotients just below, at and just above whole numbers, for divisors of
    // every size.
    for (int32_t divisor : {3, 255, 65537, 1000003, 46340, 2147483629}) {
        for (int64_t q : {int64_t{1}, int64_t{7}, int64_t{INT32_MAX} / divisor}) {
            for (int64_t offset : {-1, 0, 1}) {
                const int64_t dividend = q * divisor + offset;
                if (dividend >= INT32_MIN && dividend <= INT32_MAX) {
                    cases.push_back({static_cast<int32_t>(dividend), divisor});
                    cases.push_back({static_cast<int32_t>(-dividend), divisor});
                }
            }
        }
    }
    uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1664525u + 1013904223u;
        const auto dividend = static_cast<int32_t>(state);
        state = state * 1664525u + 1013904223u;
        const auto divisor = static_cast<int32_t>(state >> (state & 31));
        if (divisor != 0)
            cases.push_back({dividend, divisor});
    }
    for (const Case& c : cases)
        ASSERT_EQ(TruncatingQuotient(c.dividend, c.divisor), IntegerQuotient(c.dividend, c.divisor))
            << c.dividend << " / " << c.divisor;
}

} // namespace
