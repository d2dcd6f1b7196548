// The shared port read-back helpers: which bytes each checksum covers, and
// the pixel text of failure messages, the frame digest.
#include "DrawPortTestSupport.h"

#include "Platform/Draw/Gdi.h"

namespace {

using testsupport::ChecksumRows;
using testsupport::FrameDigest;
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

// Any one pixel changes the digest, wherever it falls in the digest's
// steps (a full step of 32 bytes, the 8-byte steps after, the last bytes),
// and the rows count from the top; a port's padding and a surface pixel's
// high byte do not count.
TEST_F(PortPixelsTest, FrameDigestSeesEveryPixelAndOnlyThePicture)
{
    // 45 wide: a 32-byte step, an 8-byte step and 5 bytes more a row.
    auto port = MakePort(45, 3, 7);
    const uint32_t clean = FrameDigest(*port);
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {32, 1}, {39, 1}, {40, 2}, {44, 2}}) {
        Pixel(*port, x, y) = 8;
        EXPECT_NE(FrameDigest(*port), clean) << x << "," << y;
        Pixel(*port, x, y) = 7;
    }
    EXPECT_EQ(FrameDigest(*port), clean);
    port->GetBits()[45] = 99;  // padding of the bottom row
    EXPECT_EQ(FrameDigest(*port), clean);
    auto a = MakePort(4, 2, 1);
    auto b = MakePort(4, 2, 1);
    Pixel(*a, 0, 0) = 5;
    Pixel(*b, 0, 1) = 5;
    EXPECT_NE(FrameDigest(*a), FrameDigest(*b));

    // 11 wide: eight pixels a full step, two a pair step, one left over.
    plat::ScreenSurface surface;
    surface.width = 11;
    surface.height = 2;
    surface.pitch = 12;
    surface.pixels.assign(24, 0x00203040u);
    const uint32_t blank = FrameDigest(surface);
    for (const size_t at : {size_t{0}, size_t{7}, size_t{9}, size_t{10}, size_t{12 + 10}}) {
        surface.pixels[at] = 0x00203041u;
        EXPECT_NE(FrameDigest(surface), blank) << at;
        surface.pixels[at] = 0xff203040u;
        EXPECT_EQ(FrameDigest(surface), blank) << at;
        surface.pixels[at] = 0x00203040u;
    }
    surface.pixels[11] = 1;  // past the width
    EXPECT_EQ(FrameDigest(surface), blank);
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
