// The room picture writer: the picture is drawn over the surface map's
// floor line (so the two agree), its paint statements are drawn in order,
// the surface-map writer ignores them, and every mistake is refused with
// its line.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "roompicture/RoomPicture.h"
#include "surfacemap/SurfaceMapWriter.h"

namespace {

using filmstrip_tool::Canvas;
using roompicture::DrawRoomPicture;

// 4 columns of 4-pixel cells, 4 rows; the floor line steps down at x = 8.
constexpr const char* cRoom = "cell 4\nrows 4\ncolumns 4\n"
                              "line 0-1 5\nline 2-3 9\n"
                              "rect 12 12 16 16 11   # sand in a corner\n";

TEST(RoomPicture, FloorAndSurfacesFollowTheMap)
{
    const std::string text = std::string(cRoom) + "paint fill 7\npaint below 44\npaint surface 11 183\npaint line 176 1\n";
    const Canvas picture = DrawRoomPicture(text);
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 16);
    // Line 5 puts the first floor cell of columns 0-1 at y 8; line 9 those of
    // columns 2-3 at y 12.
    const surfacemap::SurfaceMapImage map = surfacemap::ParseSurfaceMap(text);
    for (int x = 0; x < 16; ++x) {
        const int horizon = map.horizons[static_cast<size_t>(x / 4)];
        EXPECT_EQ(horizon, x < 8 ? 8 : 12);
        EXPECT_EQ(picture.At(x, horizon - 1), 7) << x;
        EXPECT_EQ(picture.At(x, horizon), 176) << x;
        if (x < 12) {
            EXPECT_EQ(picture.At(x, 15), 44) << x;
        }
    }
    // The sand cell is painted after the floor, the line after the sand.
    EXPECT_EQ(picture.At(12, 13), 183);
    EXPECT_EQ(picture.At(15, 15), 183);
    EXPECT_EQ(picture.At(12, 12), 176);
}

TEST(RoomPicture, RectanglesAndOrderOfStatements)
{
    const Canvas picture = DrawRoomPicture(std::string(cRoom) + "paint fill 1\npaint rect 2 3 5 4 9\npaint rect 4 0 16 16 2\n");
    EXPECT_EQ(picture.At(2, 3), 9);
    EXPECT_EQ(picture.At(3, 3), 9);
    EXPECT_EQ(picture.At(4, 3), 2); // the later rectangle wins
    EXPECT_EQ(picture.At(1, 3), 1);
    EXPECT_EQ(picture.At(2, 4), 1);
    // An empty rectangle paints nothing.
    EXPECT_NO_THROW(DrawRoomPicture(std::string(cRoom) + "paint rect 3 3 3 3 9\n"));
}

TEST(RoomPicture, SurfaceMapIgnoresPaintStatements)
{
    const std::string plain = cRoom;
    EXPECT_EQ(surfacemap::BuildSurfaceMap(surfacemap::ParseSurfaceMap(plain)),
              surfacemap::BuildSurfaceMap(surfacemap::ParseSurfaceMap(plain + "paint fill 3\npaint line 9 2\n")));
}

TEST(RoomPicture, MistakesAreRefusedWithTheirLine)
{
    struct Case {
        const char* paint;
        const char* message;
    };
    const Case cases[] = {
        {"paint\n", "line 7:"},
        {"paint sky 3\n", "line 7:"},
        {"paint fill 256\n", "line 7:"},
        {"paint fill -1\n", "line 7:"},
        {"paint fill 3 4\n", "line 7:"},
        {"paint surface 11\n", "line 7:"},
        {"paint rect 0 0 17 4 1\n", "line 7:"},  // past the right edge
        {"paint rect 5 0 4 4 1\n", "line 7:"},   // right before left
        {"paint line 3 0\n", "line 7:"},         // no thickness
        {"paint line 3 65\n", "line 7:"},
        {"paint below x\n", "line 7:"},
    };
    for (const Case& c : cases) {
        try {
            DrawRoomPicture(std::string(cRoom) + c.paint);
            ADD_FAILURE() << c.paint << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << c.paint << ": " << error.what();
        }
    }
    // The map's own mistakes come first, as the surface-map writer reports them.
    EXPECT_THROW(DrawRoomPicture("cell 4\nrows 4\npaint fill 1\n"), surfacemap::SurfaceMapError);
}

TEST(RoomPicture, ShrinkTakesCentrePixels)
{
    Canvas picture(4, 2, 0);
    for (int x = 0; x < 4; ++x) {
        picture.At(x, 0) = static_cast<uint8_t>(x);
        picture.At(x, 1) = static_cast<uint8_t>(10 + x);
    }
    const Canvas small = roompicture::ShrinkPicture(picture, 2, 1);
    ASSERT_EQ(small.width, 2);
    ASSERT_EQ(small.height, 1);
    EXPECT_EQ(small.pixels, (std::vector<uint8_t>{11, 13}));
    EXPECT_EQ(roompicture::ShrinkPicture(picture, 4, 2).pixels, picture.pixels);
    EXPECT_THROW(roompicture::ShrinkPicture(picture, 5, 1), std::runtime_error);
    EXPECT_THROW(roompicture::ShrinkPicture(picture, 0, 1), std::runtime_error);
}

} // namespace
