// The short row fill: every length from empty to past the vector width,
// at every alignment, sets exactly its bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Graphics/SpanFill.h"

TEST(SpanFillTest, FillsExactlyTheSpanAtEveryLengthAndAlignment)
{
    // FillSpan, and SpanFiller made once and used for every span.
    const SpanFiller filler(0xA7);
    for (const bool once : {false, true}) {
        std::vector<unsigned char> buffer(200);
        for (size_t offset = 0; offset < 16; ++offset) {
            for (size_t n = 0; n <= 140; ++n) {
                std::fill(buffer.begin(), buffer.end(), 0x11);
                if (once)
                    filler(buffer.data() + 8 + offset, n);
                else
                    FillSpan(buffer.data() + 8 + offset, 0xA7, n);
                for (size_t i = 0; i < buffer.size(); ++i) {
                    const bool inside = i >= 8 + offset && i < 8 + offset + n;
                    ASSERT_EQ(buffer[i], inside ? 0xA7 : 0x11)
                        << (once ? "SpanFiller" : "FillSpan") << " offset " << offset << " length " << n << " byte " << i;
                }
            }
        }
    }
}

TEST(SpanFillTest, TwoSpansOfOneLengthFillExactlyTheirBytes)
{
    // Two rows of one buffer a row apart, at different alignments.
    const SpanFiller filler(0x5C);
    std::vector<unsigned char> buffer(400);
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t n = 0; n <= 140; ++n) {
            std::fill(buffer.begin(), buffer.end(), 0x11);
            const size_t first = 8 + offset;
            const size_t second = 200 + (offset * 7) % 16;
            filler.Two(buffer.data() + first, buffer.data() + second, n);
            for (size_t i = 0; i < buffer.size(); ++i) {
                const bool inside = (i >= first && i < first + n) || (i >= second && i < second + n);
                ASSERT_EQ(buffer[i], inside ? 0x5C : 0x11) << "offset " << offset << " length " << n << " byte " << i;
            }
        }
    }
}
