/*
 * Checks how texture lists, ball textures and paint balls are read from description text, and how
 * a paint ball is then sized, placed, mixed and copied. The LinezTextureTest cases mostly load
 * whole descriptions through LoadedLinez, with two small bitmaps written to a sandbox first. The
 * PaintBallTest cases need no figure or bitmap: they parse single lines. There Update comes before
 * CalcBounds, because it sets the diameter and radius from which the bounds are worked out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/BmpBuilder.h"
#include "Engine/Figure/LinezTestSupport.h"
#include "support/TestSandbox.h"

using testsupport::GamePaletteBitmap;
using testsupport::PixelFn;

namespace {

// A texture list of five usable entries and one whose bitmap is missing,
// ended early by a word beginning with "end".
const char c_TextureList[] =
    "[Texture List]\n"
    "\\Art\\fur.bmp 0\n"
    "\\Art\\fur.bmp 1\n"
    "\\Art\\fur.bmp 40 64 32\n"
    "\\Art\\fur.bmp 5\n"
    "\\Art\\spots.bmp 240, 128,128\n"
    "\\Art\\missing.bmp 1\n"
    "ENDing 1\n"
    "\\Art\\fur.bmp 1\n";

// Writes the two bitmaps before each test body runs. Art/missing.bmp is not written, so the list
// entry that names it has nothing to load.
class LinezTextureTest : public ::testing::Test {
protected:
    LinezTextureTest()
    {
        // Gives diagonal stripes of palette indexes 20 to 29; pixel (3, 4) gets 27.
        const PixelFn stripes = [](int x, int y) { return uint8_t(20 + (x + y) % 10); };
        m_Sandbox.Write("Art/fur.bmp", GamePaletteBitmap(16, 16, stripes));
        m_Sandbox.Write("Art/spots.bmp", GamePaletteBitmap(8, 8, stripes));
    }
    TestSandbox m_Sandbox{"lnztextures"};
};

} // namespace

// The line "ENDing 1" closes the list, so the fur.bmp line after it is not counted and six entries
// remain.
TEST_F(LinezTextureTest, TextureListRemapAndSizes)
{
    LoadedLinez lnz(c_TextureList, 10);
    ASSERT_EQ(lnz->m_NumTextures, 6);
    ASSERT_EQ(lnz->m_Textures.GetSize(), 6);
    struct Expected {
        bool remap;
        int ramp;
        int width;
        int height;
    };
    // A first number of 0 turns remapping off and 1 turns it on with no ramp; 40 gives ramp 3,
    // while 5 and 240 both give ramp 0. Entries without sizes come out as 256 by 256 although the
    // bitmap is 16 by 16.
    const Expected expected[] = {
        {false, -1, 256, 256}, {true, -1, 256, 256}, {true, 3, 64, 32}, {true, 0, 256, 256},
        {true, 0, 128, 128},
    };
    for (int i = 0; i < 5; ++i) {
        const XTexture* texture = lnz->m_Textures[i].GetTexture();
        ASSERT_NE(texture, nullptr) << i;
        EXPECT_EQ(texture->IsRemapable(), expected[i].remap) << i;
        EXPECT_EQ(texture->ComplexRemapRampIndex(), expected[i].ramp) << i;
        EXPECT_EQ(texture->GetBounds(), XRect(0, 0, expected[i].width, expected[i].height)) << i;
    }
    // The missing bitmap keeps its place, empty.
    EXPECT_EQ(lnz->m_Textures[5].GetTexture(), nullptr);
    EXPECT_EQ(lnz->GetDefaultTexture(), &lnz->m_Textures[0]);
    // Valid indexes are 0 to 5, so 6 is the first one past the end; both bad indexes give null.
    EXPECT_EQ(lnz->GetTextureLookupByIndex(6), nullptr);
    EXPECT_EQ(lnz->GetTextureLookupByIndex(-1), nullptr);
}

// The last number of a ball or polygon line is its texture index. An index outside the list, or
// one whose entry holds no texture, is stored as -1, so later code has one value to test for.
TEST_F(LinezTextureTest, BallTextureIndexesThatNameNoTextureBecomeNone)
{
    LoadedLinez lnz(std::string(c_TextureList) +
                        "[Orbel Info]\n"
                        "248 0 0 1 2 0 -1 5\n"   // the missing bitmap
                        "248 0 0 1 2 0 -1 2\n"
                        "248 0 0 1 2 0 -1 6\n"   // past the list
                        "248 0 0 1 2 0 -1 -7\n"
                        "[Polygons]\n0 1 2 3 40 -1 -1 0 4\n0 1 2 3 40 -1 -1 0 6\n",
        10);
    EXPECT_EQ(lnz->GetTextureInfo(0).m_TextureIndex, -1);
    EXPECT_EQ(lnz->GetTextureInfo(1).m_TextureIndex, 2);
    EXPECT_EQ(lnz->GetTextureInfo(2).m_TextureIndex, -1);
    EXPECT_EQ(lnz->GetTextureInfo(3).m_TextureIndex, -1);
    // GetTextureLookup takes a ball number, not a list index: ball 1 names texture 2.
    EXPECT_EQ(lnz->GetTextureLookup(1), &lnz->m_Textures[2]);
    EXPECT_EQ(lnz->GetTextureLookup(0), nullptr);
    EXPECT_EQ(lnz->GetPolygonInfo(0).m_Texture, 4);
    EXPECT_EQ(lnz->GetPolygonInfo(1).m_Texture, -1);
}

// The same last number is read in two ways. Without a version section it names a ball whose
// texture is borrowed: 1 leads to ball 1 and so to texture 2. With version 2 it is the texture
// index itself, so 1 stays 1.
TEST_F(LinezTextureTest, PaintBallTextureIndexesByVersion)
{
    const std::string text = std::string(c_TextureList) +
                             "[Orbel Info]\n248 0 0 1 2 0 -1 -1\n248 0 0 1 2 0 -1 2\n"
                             "[Paint Orbel]\n"
                             "4 50 0 0 -1 40 0 0 -1 -1 1\n"
                             "4 50 0 0 -1 40 0 0 -1 -1 9\n"
                             "4 50 0 0 -1 40 0 0 -1 -1 3\n";
    LoadedLinez v1(text, 10);
    const zqvector<PaintBallInfo>& old = v1->GetTextureInfo(4).m_PaintBalls;
    ASSERT_EQ(old.GetSize(), 3);
    // The storage is expected to fit the three paint balls exactly, with no spare room.
    EXPECT_EQ(old.GetCapacity(), 3);
    EXPECT_EQ(old[0].GetTextureIndex(), 2);  // ball 1's texture
    EXPECT_EQ(old[1].GetTextureIndex(), -1); // ball 9 has none
    EXPECT_EQ(old[2].GetTextureIndex(), -1); // ball 3 has none
    LoadedLinez v2("[Lnz Version]\n2\n" + text, 10);
    const zqvector<PaintBallInfo>& now = v2->GetTextureInfo(4).m_PaintBalls;
    EXPECT_EQ(now[0].GetTextureIndex(), 1);
    EXPECT_EQ(now[1].GetTextureIndex(), -1); // past the list
    EXPECT_EQ(now[2].GetTextureIndex(), 3);
    // A spec is a ball number and a position among that ball's paint balls. Ball 4 has three, so
    // position 2 is the last and 3 is refused.
    EXPECT_TRUE(v2->HasPaintBallInfo(PaintBallSpec(4, 2)));
    EXPECT_FALSE(v2->HasPaintBallInfo(PaintBallSpec(4, 3)));
    EXPECT_FALSE(v2->HasPaintBallInfo(PaintBallSpec(5, 0)));
    EXPECT_EQ(v2->GetPaintBallInfo(PaintBallSpec(4, 2)).GetColor(), 40);
}

// The figure's two lists run in step, in the order of the lines: one holds the ball, the other the
// position within that ball. The third line is the second paint ball on ball 4, hence index 1.
TEST_F(LinezTextureTest, PaintBallsAreListedWithTheFigure)
{
    LoadedLinez lnz("[Paint Orbel]\n4 50 0 0 -1 40\n2 50 0 0 -1 40\n4 50 0 0 -1 40\n", 10);
    ASSERT_NE(lnz.figure, nullptr);
    ASSERT_EQ(lnz.figure->itsPaintBallBall.GetSize(), 3);
    EXPECT_EQ(lnz.figure->itsPaintBallBall[1], 2);
    EXPECT_EQ(lnz.figure->itsPaintBallIndex[1], 0);
    EXPECT_EQ(lnz.figure->itsPaintBallBall[2], 4);
    EXPECT_EQ(lnz.figure->itsPaintBallIndex[2], 1);
    // A new load starts the lists afresh.
    lnz.Load("[Paint Orbel]\n3 50 0 0 -1 40\n");
    // The same figure is passed again, so without a reset the count would be 4.
    EXPECT_EQ(lnz.figure->itsPaintBallBall.GetSize(), 1);
}

// Equality ignores the case of the file name but takes in the size and the ramp.
TEST_F(LinezTextureTest, TextureLookupsCopyAndCompareBySpec)
{
    TextureLookup a(new XTexture(nullptr, "\\Art\\FUR.bmp", 64, 64, true, -1));
    TextureLookup b(new XTexture(nullptr, "\\art\\fur.BMP", 64, 64, true, -1));
    TextureLookup wider(new XTexture(nullptr, "\\Art\\fur.bmp", 128, 64, true, -1));
    TextureLookup ramped(new XTexture(nullptr, "\\Art\\fur.bmp", 64, 64, true, 2));
    TextureLookup empty;
    TextureLookup alsoEmpty;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == wider);
    EXPECT_FALSE(a == ramped);
    EXPECT_TRUE(empty == alsoEmpty);
    EXPECT_FALSE(a == empty);
    TextureLookup copy;
    copy = a;
    // Assignment makes a second texture with the same spec instead of sharing the pointer.
    EXPECT_NE(copy.GetTexture(), a.GetTexture());
    EXPECT_TRUE(copy == a);
    copy = empty;
    EXPECT_EQ(copy.GetTexture(), nullptr);
}

// The line gives the size in percent, the direction, the colour, the outline colour, the fuzz, the
// draw mode, the colour area and the texture. An eleventh number of 0 turns front-only off;
// without it front-only is on.
TEST(PaintBallTest, ParseNormalisesAndPlaces)
{
    PaintBallInfo paint = ParsedPaintBall("50 0 0 2 30 0 0 -1 -1 -1");
    EXPECT_DOUBLE_EQ(paint.GetDirection()[2], 1.0);
    EXPECT_TRUE(paint.IsFrontOnly());
    EXPECT_EQ(paint.GetColor(), 30);
    EXPECT_EQ(paint.GetRenderBlock().itsOutlineColor, -1); // plain draw mode has no outline
    int32_t offset[3] = {};
    // For a ball of 41, 50 percent gives diameter 20 with the half dropped, and the ball's radius
    // is 20. The offset is the unit direction times that radius, and the bounds are one wider than
    // the diameter.
    const CircleRenderBlock& block = paint.Update(41, offset);
    EXPECT_EQ(paint.GetDiameter(), 20);
    EXPECT_EQ(paint.GetRadius(), 20);
    EXPECT_EQ(offset[0], 0);
    EXPECT_EQ(offset[2], 20);
    EXPECT_EQ(block.itsBounds, XRect(0, 0, 21, 21));
    EXPECT_EQ(block.itsColor, 30);

    PaintBallInfo outlined = ParsedPaintBall("50, 1, 0, 0, 0, 8, 2, 1, 4, 0, 0");
    // Colour 0 is read as 244 and outline colour 8 as 248, while the 30 above is kept as it is.
    EXPECT_EQ(outlined.GetColor(), 244);
    EXPECT_EQ(outlined.GetRenderBlock().itsOutlineColor, 248);
    EXPECT_EQ(outlined.GetRenderBlock().itsFuzz, 2);
    EXPECT_EQ(outlined.GetColorArea(), 4);
    EXPECT_FALSE(outlined.IsFrontOnly());

    // A direction of no length points at the viewer.
    PaintBallInfo flat = ParsedPaintBall("50 0 0 0 30");
    EXPECT_DOUBLE_EQ(flat.GetDirection()[2], -1.0);
    EXPECT_DOUBLE_EQ(flat.GetDirection()[0], 0.0);
}

// A front-only paint ball shrinks as it nears the rim. Negative z faces the viewer, and z 0 is
// already out of sight. At z -10 with radius 20, diameter 20 becomes 10; at z -1 it becomes 1, too
// small to draw.
TEST(PaintBallTest, BoundsFrontOnly)
{
    PaintBallInfo paint = ParsedPaintBall("50 0 0 -1 30 0 0 -1 -1 -1");
    int32_t offset[3];
    paint.Update(41, offset); // diameter 20, radius 20
    const XRect ball(100, 100, 141, 141);
    const int32_t behind[3] = {0, 0, 0};
    EXPECT_FALSE(paint.CalcBounds(behind, ball));
    const int32_t half[3] = {0, 0, -10};
    ASSERT_TRUE(paint.CalcBounds(half, ball));
    const XRect& r = paint.GetRenderBlock().itsBounds;
    EXPECT_EQ(r.right - r.left, 11); // drawn at diameter 10
    EXPECT_EQ((r.left + r.right) / 2, 120);
    const int32_t edge[3] = {0, 0, -1};
    EXPECT_FALSE(paint.CalcBounds(edge, ball)); // diameter 1
    // A ball too small to have a radius carries no paint ball.
    paint.Update(1, offset);
    // The offset is the one that passed above; the result changes because Update(1) left a radius
    // of 0.
    EXPECT_FALSE(paint.CalcBounds(half, ball));
}

// The huge percentage would overflow 32 bits when multiplied by 200, so the diameter is capped at
// 65535. The negative one would give -100 and is raised to 0, which is not drawn.
TEST(PaintBallTest, HugeOrNegativeSizesStayDrawable)
{
    int32_t offset[3];
    const XRect ball(0, 0, 201, 201);
    const int32_t front[3] = {0, 0, -100};
    PaintBallInfo huge = ParsedPaintBall("2147483647 0 0 -1 30");
    huge.Update(200, offset);
    EXPECT_EQ(huge.GetDiameter(), 65535);
    EXPECT_TRUE(huge.CalcBounds(front, ball));
    PaintBallInfo negative = ParsedPaintBall("-50 0 0 -1 30");
    negative.Update(200, offset);
    EXPECT_EQ(negative.GetDiameter(), 0);
    EXPECT_FALSE(negative.CalcBounds(front, ball));
}

TEST(PaintBallTest, BoundsAllRound)
{
    PaintBallInfo paint = ParsedPaintBall("50 0 0 1 30 0 0 -1 -1 -1 0");
    int32_t offset[3];
    paint.Update(41, offset);
    const XRect ball(100, 100, 141, 141);
    const int32_t centre[3] = {0, 0, 5};
    // Straight behind the ball there is no sideways direction to move along, so nothing is drawn.
    EXPECT_FALSE(paint.CalcBounds(centre, ball));
    const int32_t side[3] = {3, 4, 5};
    ASSERT_TRUE(paint.CalcBounds(side, ball));
    // Behind the ball the paint ball is pushed outwards along its own direction: (3, 4), of length
    // 5, becomes (15, 20), of length 25, which is beyond the radius of 20. Unmoved it would span
    // 110 to 131.
    EXPECT_EQ(paint.GetRenderBlock().itsBounds, XRect(110 + 15, 110 + 20, 131 + 15, 131 + 20));
    const int32_t front[3] = {-2, 3, -4};
    ASSERT_TRUE(paint.CalcBounds(front, ball));
    // In front the offset is used as it stands and the size is not reduced: 110 - 2 is 108 and 110
    // + 3 is 113.
    EXPECT_EQ(paint.GetRenderBlock().itsBounds, XRect(108, 113, 129, 134));
}

TEST(PaintBallTest, Average)
{
    PaintBallInfo a = ParsedPaintBall("40 1 0 0 30");
    PaintBallInfo b = ParsedPaintBall("60 0 1 0 30");
    PaintBallInfo mix = a;
    // The last argument is the share of the second ball in percent. At 50 the mixed direction
    // (0.5, 0.5, 0) is scaled back to length 1.
    mix.Average(a, b, 50);
    EXPECT_EQ(mix.GetDiameterParam(), 50);
    EXPECT_NEAR(mix.GetDirection()[0], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(mix.GetDirection()[1], std::sqrt(0.5), 1e-12);
    mix.Average(a, b, 33);
    // 40 plus 33 percent of 20 is 46.6, and the fraction is dropped.
    EXPECT_EQ(mix.GetDiameterParam(), 46);
    // Opposite directions meet at no length: the viewer's direction.
    PaintBallInfo c = ParsedPaintBall("60 -1 0 0 30");
    mix.Average(a, c, 50);
    EXPECT_DOUBLE_EQ(mix.GetDirection()[2], -1.0);
}

// itsTexturePos points into the paint ball that holds it. A copy that kept its source's pointer
// would refer to another object, perhaps one already gone.
TEST(PaintBallTest, CopiesKeepTheirOwnTexturePosition)
{
    zqvector<PaintBallInfo> balls;
    int32_t offset[3];
    for (int i = 0; i < 20; ++i) {
        // Append returns the stored element, so Update works on that one and not on the temporary.
        PaintBallInfo& paint = balls.Append(ParsedPaintBall("50 0 0 -1 30"));
        paint.Update(21, offset);
    }
    // Checked after the last Append, since growth of the vector may have moved earlier elements.
    for (int i = 0; i < balls.GetSize(); ++i) {
        const XPoint* position = balls[i].GetRenderBlock().itsTexturePos;
        ASSERT_NE(position, nullptr);
        // Compared as byte addresses, the pointer must fall between the start of this element and
        // the start of the next.
        EXPECT_GE(reinterpret_cast<const char*>(position), reinterpret_cast<const char*>(&balls[i]));
        EXPECT_LT(reinterpret_cast<const char*>(position), reinterpret_cast<const char*>(&balls[i] + 1));
    }
}
