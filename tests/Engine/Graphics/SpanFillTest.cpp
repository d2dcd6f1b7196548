// The short row fill: every length from empty to past the vector width,
// at every alignment, sets exactly its bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Graphics/SpanFill.h"

TEST(SpanFillTest, FillsExactlyTheSpanAtEveryLengthAndAlignment)
{
    std::vector<unsigned char> buffer(200);
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t n = 0; n <= 140; ++n) {
            std::fill(buffer.begin(), buffer.end(), 0x11);
            FillSpan(buffer.data() + 8 + offset, 0xA7, n);
            for (size_t i = 0; i < buffer.size(); ++i) {
                const bool inside = i >= 8 + offset && i < 8 + offset + n;
                ASSERT_EQ(buffer[i], inside ? 0xA7 : 0x11) << "offset " << offset << " length " << n << " byte " << i;
            }
        }
    }
}
