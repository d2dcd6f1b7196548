// The texture writer: grids become pictures row by row through their keys,
// the picture written as a BMP reads back the same, and every mistake in a
// grid text is refused with its line.

#include <gtest/gtest.h>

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
    ASSERT_EQ(c.width, 3);
    ASSERT_EQ(c.height, 2);
    EXPECT_EQ(c.pixels, (std::vector<uint8_t>{11, 11, 16, 16, 16, 11}));
}

TEST(TextureGrid, WrittenPictureReadsBackPixelForPixel)
{
    // Five pixels wide: the stored rows carry padding, and rows are stored
    // bottom-up.
    const filmstrip_tool::Canvas c = ParseGrid("key a 0\nkey b 255\nkey c 13\ngrid\nabcab\nccccc\nbaaab\nend\n");
    std::vector<uint8_t> table(filmstrip_tool::cBmpColorTableSize, 0);
    TestSandbox sandbox{"texturegrid"};
    const std::filesystem::path file = sandbox.Root() / "t.bmp";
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
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

} // namespace
