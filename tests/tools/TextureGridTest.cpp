// The texture writer: grids become pictures row by row through their keys,
// the picture written as a BMP reads back the same, and every mistake in a
// grid text is refused with its line.

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "filmstrip/FilmstripWriter.h"
#include "support/TestSandbox.h"
#include "texturegrid/TextureGrid.h"

namespace {

using texturegrid::ParseGrid;

// One small grid covers the parts of the text that must not reach the picture: a comment line, a
// comment behind a key, an empty line and blanks around a row.
TEST(TextureGrid, RowsAreReadTopDownThroughTheirKeys)
{
    const filmstrip_tool::Canvas c = ParseGrid("# stripes\n"
                                               "key . 11\n"
                                               "key X 16   # dark\n"
                                               "\n"
                                               "grid\n"
                                               "..X\n"
                                               "  XX.   # blanks around a row are not pixels\n"
                                               "end\n");
    // ASSERT rather than EXPECT, since the pixel list below says little about a picture of another
    // shape.
    ASSERT_EQ(c.width, 3);
    ASSERT_EQ(c.height, 2);
    // The row "..X" gives 11, 11, 16 and the row "XX." gives 16, 16, 11.
    EXPECT_EQ(c.pixels, (std::vector<uint8_t>{11, 11, 16, 16, 16, 11}));
}

// The desktop icon's PNG: the signature, a header of the scaled size in
// 8-bit RGBA, and rows that inflate back to the scaled pixels, the
// palette's transparent index clear.
TEST(TextureGrid, PngPictureIsScaledWithTheTransparentIndexClear)
{
    const filmstrip_tool::Canvas c = ParseGrid("key . 253\nkey r 1\ngrid\n.r\nend\n");
    std::vector<uint8_t> table(filmstrip_tool::cBmpColorTableSize, 0);
    // An entry takes four bytes, so entry 1 starts at byte 4 and its red is byte 6.
    table[1 * 4 + 2] = 200; // entry 1: red 200 (blue, green, red, unused)
    const std::string png = texturegrid::EncodePng(c, table, 3, 253);
    // Eight signature bytes and a header chunk of 25 (length 4, type 4, data 13, checksum 4) make
    // 33, so the fixed offsets read below lie inside the string.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // PNG stores numbers high byte first. The casts to uint8_t come before the widening, because a
    // negative char would otherwise fill the upper bits with ones.
    const auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    // The header's data starts at byte 16 with width and height: 2 by 1 pixels at scale 3 become 6
    // by 3.
    EXPECT_EQ(be32(16), 6u);
    EXPECT_EQ(be32(20), 3u);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 6);
    const size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // A chunk's length stands in the four bytes before its type. The bytes of this one chunk must
    // inflate to all the rows, so the test expects the picture undivided.
    const uint32_t packed = be32(idat - 4);
    // Three rows of one filter byte and six pixels of four bytes: 3 * 25 = 75.
    std::vector<uint8_t> rows(3 * (1 + 6 * 4));
    uLongf size = static_cast<uLongf>(rows.size());
    ASSERT_EQ(uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(png.data() + idat + 4), packed), Z_OK);
    ASSERT_EQ(size, rows.size());
    for (size_t y = 0; y < 3; ++y) {
        const uint8_t* row = rows.data() + y * 25;
        // Filter type 0 means the bytes that follow are the pixel values themselves, so they can
        // be compared directly.
        EXPECT_EQ(row[0], 0);
        for (size_t x = 0; x < 6; ++x) {
            const uint8_t* px = row + 1 + x * 4;
            // At scale 3, columns 0 to 2 come from the clear pixel and columns 3 to 5 from the red
            // one.
            EXPECT_EQ(px[3], x < 3 ? 0 : 255) << x << "," << y;
            EXPECT_EQ(px[0], x < 3 ? 0 : 200) << x << "," << y;
        }
    }
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    // Scale 0 would leave no pixels, and the 16 bytes of the next call hold just four colour
    // entries.
    EXPECT_THROW(texturegrid::EncodePng(c, table, 0, 253), std::runtime_error);
    EXPECT_THROW(texturegrid::EncodePng(c, std::vector<uint8_t>(16), 1, 253), std::runtime_error);
}

TEST(TextureGrid, WrittenPictureReadsBackPixelForPixel)
{
    // Five pixels wide: the stored rows carry padding, and rows are stored
    // bottom-up.
    const filmstrip_tool::Canvas c = ParseGrid("key a 0\nkey b 255\nkey c 13\ngrid\nabcab\nccccc\nbaaab\nend\n");
    std::vector<uint8_t> table(filmstrip_tool::cBmpColorTableSize, 0);
    TestSandbox sandbox{"texturegrid"};
    const std::filesystem::path file = sandbox.Root() / "t.bmp";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // ReadBmp8 opens it.
    std::ofstream(file, std::ios::binary) << filmstrip_tool::EncodeBmp8(c, table);
    const filmstrip_tool::Canvas back = filmstrip_tool::ReadBmp8(file);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, c.pixels);
}

TEST(TextureGrid, MistakesAreRefusedWithTheirLine)
{
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"no grid", "key a 1\n", "no grid rows"},
        {"empty grid", "key a 1\ngrid\nend\n", "no grid rows"},
        {"grid without end", "key a 1\ngrid\naa\n", "line 3: the grid has no \"end\""},
        {"ragged rows", "key a 1\ngrid\naa\naaa\nend\n", "line 4: row of 3 pixels in a grid 2 wide"},
        {"character without key", "key a 1\ngrid\nab\nend\n", "line 3: no key for 'b'"},
        {"key twice", "key a 1\nkey a 2\n", "line 2: key 'a' given twice"},
        {"index too big", "key a 256\n", "line 1: palette index '256' is not 0..255"},
        {"index not a number", "key a -1\n", "line 1: palette index '-1' is not 0..255"},
        {"key of two characters", "key ab 1\n", "line 1: expected: key C INDEX"},
        {"key without index", "key a\n", "line 1: expected: key C INDEX"},
        {"unknown statement", "colour a 1\n", "line 1: unknown statement 'colour'"},
        {"grid with words", "key a 1\ngrid 2 2\n", "line 2: expected: grid"},
        {"text after end", "key a 1\ngrid\na\nend\nkey b 2\n", "line 5: nothing may follow the grid's end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ParseGrid(c.text);
            // Reached when nothing was thrown; the loop still goes on to the next case.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

} // namespace
