#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include "Foundation/StreamIO.h"

namespace {

std::string CountThen(int32_t count, size_t trailingBytes)
{
    std::ostringstream out;
    StreamWriteI32(out, count);
    return out.str() + std::string(trailingBytes, '\0');
}

} // namespace

// A count is used only when it is not negative, within the record kind's
// maximum and within what the bytes left can hold; otherwise the stream
// fails and the destination keeps its value.
TEST(StreamReadCountTest, RefusesWhatTheStreamCannotHold)
{
    struct Case {
        int32_t count;
        size_t trailing;
        size_t elementSize;
        int32_t maximum;
        bool accepted;
    };
    const Case cases[] = {
        {0, 0, 4, 10, true},
        {3, 12, 4, 10, true},
        {3, 11, 4, 10, false}, // one byte short of the third element
        {10, 40, 4, 10, true},
        {11, 44, 4, 10, false}, // above the maximum
        {-1, 100, 4, 10, false},
        {std::numeric_limits<int32_t>::min(), 100, 1, 10, false},
        {std::numeric_limits<int32_t>::max(), 8, 1, std::numeric_limits<int32_t>::max(), false},
        {5, 0, 0, 10, true}, // elements of no fixed size: only the maximum bounds
    };
    for (const Case& c : cases) {
        std::istringstream in(CountThen(c.count, c.trailing));
        int32_t count = -7;
        const bool accepted = StreamReadCount(in, count, c.elementSize, c.maximum);
        EXPECT_EQ(accepted, c.accepted) << c.count;
        EXPECT_EQ(in.fail(), !c.accepted) << c.count;
        EXPECT_EQ(count, c.accepted ? c.count : -7) << c.count;
        if (c.accepted) {
            EXPECT_EQ(StreamBytesRemaining(in), static_cast<int64_t>(c.trailing));
        }
    }
}

TEST(StreamReadCountTest, AShortCountFailsTheStream)
{
    std::istringstream in(std::string("\x01\x00", 2));
    int32_t count = 9;
    EXPECT_FALSE(StreamReadCount(in, count, 1, 100));
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(count, 9);
}
