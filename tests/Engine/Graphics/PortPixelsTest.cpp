// The shared port read-back helpers: which bytes each checksum covers, and
// the pixel text of failure messages.
#include "DrawPortTestSupport.h"

namespace {

using testsupport::ChecksumRows;
using testsupport::PortChecksum;
using testsupport::PortPixelsText;

class PortPixelsTest : public DrawPortTest {};

TEST_F(PortPixelsTest, PaddingCountsOnlyInTheStoredChecksum)
{
    // 5 pixels wide: 3 bytes of padding in every stored row.
    auto port = MakePort(5, 3, 7);
    const uint32_t stored = PortChecksum(*port, ChecksumRows::StoredWithPadding);
    const uint32_t picture = PortChecksum(*port, ChecksumRows::PictureFromTop);
    port->GetBits()[5] = 99;  // padding of the bottom row
    EXPECT_NE(PortChecksum(*port, ChecksumRows::StoredWithPadding), stored);
    EXPECT_EQ(PortChecksum(*port, ChecksumRows::PictureFromTop), picture);
    Pixel(*port, 4, 2) = 8;  // a pixel of the bottom row
    EXPECT_NE(PortChecksum(*port, ChecksumRows::PictureFromTop), picture);
}

TEST_F(PortPixelsTest, PictureChecksumReadsTheRowsFromTheTop)
{
    // Two ports whose rows are each other's upside down differ.
    auto a = MakePort(4, 2, 1);
    auto b = MakePort(4, 2, 1);
    Pixel(*a, 0, 0) = 5;
    Pixel(*b, 0, 1) = 5;
    EXPECT_NE(PortChecksum(*a, ChecksumRows::PictureFromTop), PortChecksum(*b, ChecksumRows::PictureFromTop));
}

TEST_F(PortPixelsTest, TextShowsRowsFromTheTopWithinTheArea)
{
    auto port = MakePort(3, 2, 0x0a);
    Pixel(*port, 2, 0) = 0x1f;
    EXPECT_EQ(PortPixelsText(*port), "(0, 0) 3 x 2\n0a 0a 1f\n0a 0a 0a\n");
    const XRect area(1, 0, 9, 1);  // cut to the port
    EXPECT_EQ(PortPixelsText(*port, &area), "(1, 0) 2 x 1\n0a 1f\n");
}

} // namespace
