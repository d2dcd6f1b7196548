// The ball rasteriser: every draw mode against the circle tables, the
// entry point's checks and clamps, textures under balls, clipping to the
// port and to a host ball, and golden checksums of whole scenes.

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DrawPortTestSupport.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/DrawnColor.h"
#include "Graphics/RenderBlock.h"
#include "Graphics/XTexture.h"
#include "Platform/System/Random.h"

namespace {

// Draws balls through XFillCircleEx into small off-screen 8-bit ports and compares the bytes left
// behind with what the circle tables, the texture bits or a hand-written picture predict. A test
// makes a port with MakeBallPort, describes the ball with Ball, draws, and then reads single
// pixels or the whole buffer back. The colour translation and the circle tables are static members
// of XDrawPort, shared by all ports, so SetUp puts both into a known state before each test, and
// the seed must be set before the port that is to use the new tables is made. XFillCircleEx writes
// its clamped fuzz, shrunken bounds and transformed angle back into the block, so expectations
// that use the block are worked out after the call.
constexpr uint8_t cBackground = 1;

// A texture pattern with every kind of texel: shades 0..9, ramp colours,
// fixed colours and, where asked, the transparent index.
uint8_t Pattern(int x, int y)
{
    // The result v runs from 0 to 60. For example (2, 1) gives 27, which becomes texel 10 + 81 =
    // 91. The ramp texels span 40 to 157 and the fixed ones 240 to 249, so 253 does not occur here
    // and stays free to mean a hole.
    const int v = (x * 7 + y * 13) % 61;
    // Index 0 is kept out: bitmap loading always looks it up by colour.
    return uint8_t(v < 10 ? std::max(v, 1) : v < 50 ? 10 + (v * 3) % 200 : 240 + v % 10);
}

uint8_t PatternWithHoles(int x, int y)
{
    // Every ninth diagonal becomes 253. As Pattern does not produce that value, a test can tell a
    // hole from a painted texel by the index alone.
    return (x + y) % 9 == 0 ? 253 : Pattern(x, y);
}

class BallTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first: the table building and seeding below run on top of
        // whatever it sets up.
        DrawPortTest::SetUp();
        // Bitmap loading builds the lookup tables once; built first, they
        // leave the identity translation below in place.
        XDrawPort::CreateITable();
        // With the identity in place a colour given to a ball is the byte found in the port, so
        // tests can compare pixels with plain numbers. The table is static, so this also undoes
        // what an earlier test stored in it.
        for (int i = 0; i < 256; ++i)
            XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
        RebuildTables(4242);
    }

    // The jittered tables come from the project generator: the next port
    // rebuilds them from this seed, so every run sees the same ones.
    static void RebuildTables(uint32_t seed)
    {
        // Seeding alone changes nothing in tables that are already built. Clearing the flag as
        // well makes the next port build them again, so call this before MakeBallPort, not after
        // it.
        plat::SeedRandom(seed);
        XDrawPort::sStaticCirclesInited = false;
    }

    static std::unique_ptr<XDrawPort> MakeBallPort(int width, int height, uint8_t fill = cBackground)
    {
        auto port = std::make_unique<XDrawPort>();
        const XRect r(0, 0, width, height);
        port->XInitPort(&r, 8, true, true, false);
        // The fill covers the padding at the end of each row too, so a stray write there shows up
        // in CountOf, Bytes and Checksum.
        std::memset(port->GetBits(), fill, size_t(port->GetByteSize()));
        return port;
    }

    // A ball of diameter d whose top-left pixel is (left, top).
    static CircleRenderBlock Ball(int left, int top, int d, int color = 30, int fuzz = 0,
        DrawModeType mode = eDrawModeType_Normal)
    {
        CircleRenderBlock b;
        // The box is one larger than the diameter in both directions: a ball of diameter 1 at (5,
        // 5) has the box (5, 5, 7, 7) and paints the single pixel (5, 5). RowOf and the edge tests
        // depend on this extra one.
        b.itsBounds = XRect(left, top, left + d + 1, top + d + 1);
        b.itsColor = color;
        b.itsFuzz = fuzz;
        b.itsDrawMode = mode;
        // Differs from the default fill 30 and from the background, so outline pixels can be
        // recognised by value.
        b.itsOutlineColor = 200;
        return b;
    }

    // The drawing-coordinate pixels of row i (painting order) of a ball:
    // (y, first x, width).
    struct Row {
        int y, x, w;
    };
    // Rows count from 1 at the bottom of the ball to d at its top, while the tables start at 0,
    // hence the i - 1. For a ball with top 10 and d 31, row 1 is y 40 and row 31 is y 10. The
    // offset depends on fuzz and diameter, the width on the diameter alone, so fuzz shifts rows
    // without resizing them.
    static Row RowOf(const CircleRenderBlock& b, int i)
    {
        const int d = b.itsBounds.right - b.itsBounds.left - 1;
        return Row{b.itsBounds.top + d - i, b.itsBounds.left + XDrawPort::sGetDeltaOffsetTable(b.itsFuzz, d)[i - 1],
                   XDrawPort::sGetWidthTable(d)[i - 1]};
    }

    // Pixel (x, y) in drawing coordinates of a port with an origin.
    static unsigned char& At(XDrawPort& port, int x, int y)
    {
        // Pixel takes port coordinates, so the origin is added: with origin (2, 3) the drawing
        // point (-2, -3) is the port's first pixel.
        const XPoint o = port.GetOrigin();
        return Pixel(port, x + o.x, y + o.y);
    }

    // Every byte of the port, padding included.
    static std::vector<uint8_t> Bytes(XDrawPort& port)
    {
        return std::vector<uint8_t>(port.GetBits(), port.GetBits() + port.GetByteSize());
    }

    static long CountOf(XDrawPort& port, uint8_t value)
    {
        // Padding is counted as well, which is why a port nobody has painted on has a background
        // count equal to GetByteSize().
        const std::vector<uint8_t> bytes = Bytes(port);
        return long(std::count(bytes.begin(), bytes.end(), value));
    }

    static uint64_t Checksum(XDrawPort& port)
    {
        // Each byte is mixed in by xor and then a multiplication that wraps at 64 bits, so the
        // position of a byte matters as well as its value. The golden values depend on both
        // constants; changing either one invalidates them all.
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : Bytes(port))
            h = (h ^ b) * 1099511628211ull;
        return h;
    }

    std::unique_ptr<XTexture> LoadTexture(const char* file, int size, int bitmapSize,
        uint8_t (*pixel)(int, int), bool remapable = true, int complexIndex = -1)
    {
        // The bitmap is written into the test's sandbox first, since the texture finds it there by
        // its path. bitmapSize is the side of the file's image and size the side asked of the
        // texture; they may differ, as with a 64 texture from a 32 bitmap.
        sandbox.Write(std::string("Art/") + file, testsupport::GamePaletteBitmap(bitmapSize, bitmapSize, pixel));
        auto t = std::make_unique<XTexture>(nullptr, (std::string("\\Art\\") + file).c_str(), size, size,
                                            remapable, complexIndex);
        // Forces the load here, so that a failure is reported at this point and not as a wrong
        // pixel later. EXPECT does not stop the test, and the texture is returned either way.
        EXPECT_TRUE(t->VerifyActualLoad());
        return t;
    }

};

TEST_F(BallTest, FlatBallsPaintExactlyTheirTableRows)
{
    for (int fuzz : {0, 3, 7}) {
        for (int d : {1, 2, 3, 4, 7, 16, 45, 120}) {
            SCOPED_TRACE(testing::Message() << "d " << d << " fuzz " << fuzz);
            auto port = MakeBallPort(140, 136);
            // A non-zero origin makes the test notice a rasteriser that mixes up drawing and port
            // coordinates.
            port->SetOrigin(2, 3);
            CircleRenderBlock b = Ball(4, 1, d, 57, fuzz);
            ASSERT_TRUE(port->XFillCircleEx(&b));
            // The expected pixels are collected from the tables first; the scan below then checks
            // both that each of them is painted and that nothing else is.
            std::set<std::pair<int, int>> painted;
            for (int i = 1; i <= d; ++i) {
                const Row r = RowOf(b, i);
                for (int p = 0; p < r.w; ++p)
                    painted.insert({r.x + p, r.y});
            }
            // With the origin at (2, 3) these ranges cover the whole visible 140 by 136 port.
            for (int y = -3; y < 133; ++y) {
                for (int x = -2; x < 138; ++x)
                    ASSERT_EQ(At(*port, x, y), painted.count({x, y}) ? 57 : cBackground) << x << "," << y;
            }
        }
    }
}

TEST_F(BallTest, BallColoursGoThroughThePortsColourTranslation)
{
    // The special indices (0, 8, 9, 255), values outside a byte and a plain
    // index, as fill and as outline, in the outlined balls' own path and the
    // plain fill's, under a translation that moves every index.
    for (int i = 0; i < 256; ++i)
        XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>((i * 7 + 3) & 255);
    for (int color = -600; color <= 600; ++color)
        ASSERT_EQ(DrawnColor(color), XDrawPort::ColorIndexTranslate(color)) << color;
    // The extremes of int, where careless arithmetic would overflow. Their low bytes are 0, 8, 255
    // and 9, the special indices again.
    for (int color : {INT_MIN, INT_MIN + 8, INT_MAX, INT_MAX - 246})
        ASSERT_EQ(DrawnColor(color), XDrawPort::ColorIndexTranslate(color)) << color;
    // Several of these reach a special index only through their low byte: 256 gives 0, 264 gives
    // 8, -247 gives 9 and -1 gives 255.
    for (int color : {0, 8, 9, 255, 30, -1, 256, 264, -247, 1000}) {
        SCOPED_TRACE(testing::Message() << "colour " << color);
        const unsigned char want = XDrawPort::ColorIndexTranslate(color);
        auto port = MakeBallPort(60, 40);
        CircleRenderBlock outlined = Ball(10, 10, 9, color, 0, static_cast<DrawModeType>(1));
        // Fill and outline get the same colour, so one expected value serves for both; the pixels
        // read below tell the two paths apart by position.
        outlined.itsOutlineColor = color;
        CircleRenderBlock flat = Ball(30, 10, 9, color);
        ASSERT_TRUE(port->XFillCircleEx(&outlined));
        ASSERT_TRUE(port->XFillCircleEx(&flat));
        EXPECT_EQ(Pixel(*port, 14, 14), want);  // the outlined ball's inside
        // Row 14 is the middle one of the nine rows from 10 to 18, and its leftmost pixel is on
        // the outline.
        EXPECT_EQ(Pixel(*port, 10, 14), want);  // its outline
        EXPECT_EQ(Pixel(*port, 34, 14), want);
    }
}

TEST_F(BallTest, EntryChecksTheBoxAndClampsTheBlock)
{
    auto port = MakeBallPort(40, 30);
    // A diameter of 0 is refused, and 1 is the smallest ball that paints.
    CircleRenderBlock tiny = Ball(5, 5, 0);
    EXPECT_FALSE(port->XFillCircleEx(&tiny));
    CircleRenderBlock dot = Ball(5, 5, 1);
    EXPECT_TRUE(port->XFillCircleEx(&dot));
    EXPECT_EQ(Pixel(*port, 5, 5), 30);
    EXPECT_EQ(CountOf(*port, 30), 1);

    // Fuzz is clamped to 0..7 and the clamped value is stored in the caller's block, which is how
    // the test can see it. Out-of-range fuzz does not make the call fail.
    for (auto [given, kept] : {std::pair{9, 7}, std::pair{-2, 0}, std::pair{4, 4}}) {
        CircleRenderBlock b = Ball(5, 5, 6, 30, given);
        EXPECT_TRUE(port->XFillCircleEx(&b));
        EXPECT_EQ(b.itsFuzz, kept);
    }

    // Touching the port's right edge is inside; one further is not.
    port->SetOrigin(4, 0);
    // Left is 25 and the box ends at 36; with the origin's 4 that is 40, exactly the port's width.
    // The next ball ends at 41 and is refused whole, not cut.
    CircleRenderBlock edge = Ball(40 - 4 - 11, 2, 10);
    EXPECT_TRUE(port->XFillCircleEx(&edge));
    auto clean = MakeBallPort(40, 30);
    clean->SetOrigin(4, 0);
    CircleRenderBlock beyond = Ball(40 - 4 - 10, 2, 10);
    EXPECT_FALSE(clean->XFillCircleEx(&beyond));
    // With the origin added this box starts at -1, one pixel outside the port.
    CircleRenderBlock left = Ball(-5, 2, 10);
    EXPECT_FALSE(clean->XFillCircleEx(&left));
    // A refused ball must leave each byte alone, padding included, so the check has to come before
    // any painting.
    EXPECT_EQ(CountOf(*clean, cBackground), clean->GetByteSize());

    CircleRenderBlock unknown = Ball(5, 5, 6);
    unknown.itsRenderMode = static_cast<RenderMode>(3);
    EXPECT_FALSE(clean->XFillCircleEx(&unknown));
    CircleRenderBlock system = Ball(5, 5, 6);
    system.itsRenderMode = eRenderMode_System;
    EXPECT_TRUE(clean->XFillCircleEx(&system));
}

TEST_F(BallTest, OversizedBallsAreRedrawnAtTheLargestDiameterAroundTheirCentre)
{
    auto port = MakeBallPort(300, 300);
    // The limit applies to diameter plus fuzz: 124 + 3 is exactly 127, so the block comes back
    // unchanged.
    CircleRenderBlock fits = Ball(10, 10, 124, 30, 3);
    EXPECT_TRUE(port->XFillCircleEx(&fits));
    EXPECT_EQ(fits.itsBounds, XRect(10, 10, 135, 135));

    CircleRenderBlock big = Ball(10, 10, 127, 30, 1);  // 127 + 1 > 127
    EXPECT_TRUE(port->XFillCircleEx(&big));
    // The old box, 10 to 138, has its centre at 74. The new one is 127 wide, and 74 less half of
    // that, 63, gives 11. Fuzz takes its share of the limit, which leaves 126 for the diameter.
    EXPECT_EQ(big.itsBounds, XRect(11, 11, 138, 138));  // diameter 126

    CircleRenderBlock huge = Ball(20, 30, 200, 30, 0);
    EXPECT_TRUE(port->XFillCircleEx(&huge));
    // Centre (120, 130) kept; diameter 127.
    EXPECT_EQ(huge.itsBounds, XRect(56, 66, 184, 194));
}

TEST_F(BallTest, EmbossAndOutlineModesPaintTheirEdges)
{
    auto port = MakeBallPort(40, 40);
    for (DrawModeType mode : {eDrawModeType_EmbossLeft, eDrawModeType_EmbossRight}) {
        // A ball of one pixel has no room for both an edge and a fill; the edge wins and the pixel
        // takes the outline colour.
        CircleRenderBlock one = Ball(2, 2, 1, 30, 0, mode);
        port->XFillCircleEx(&one);
        EXPECT_EQ(Pixel(*port, 2, 2), 200);
    }

    struct Case {
        // An int because the outlined modes are plain numbers that are cast to DrawModeType when
        // the block is made.
        int mode;
        int d;
        // Expected row images, top row first: o outline, c fill, . untouched.
        std::vector<std::string> rows;
    };
    // Mode 1 marks just the two ends of each row, so the top and bottom rows still show fill. From
    // mode 2 on, the ring is mode - 1 pixels wide and closed all round. Mode 3 at diameter 7 has a
    // ring of 2 around an inner ball of 3; mode 2 at diameter 2 has nothing left inside, so it is
    // all outline.
    const Case cases[] = {
        {eDrawModeType_EmbossLeft, 5, {".occ.", "occcc", "occcc", "occcc", ".occ."}},
        {eDrawModeType_EmbossRight, 5, {".cco.", "cccco", "cccco", "cccco", ".cco."}},
        {1, 5, {".oco.", "occco", "occco", "occco", ".oco."}},
        {-9, 5, {".oco.", "occco", "occco", "occco", ".oco."}},
        {2, 3, {"ooo", "oco", "ooo"}},
        {2, 2, {"oo", "oo"}},
        {3, 7, {"..ooo..", ".ooooo.", "oocccoo", "oocccoo", "oocccoo", ".ooooo.", "..ooo.."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " d " << c.d);
        auto p = MakeBallPort(20, 20);
        CircleRenderBlock b = Ball(3, 4, c.d, 30, 0, static_cast<DrawModeType>(c.mode));
        ASSERT_TRUE(p->XFillCircleEx(&b));
        for (size_t y = 0; y < c.rows.size(); ++y) {
            for (size_t x = 0; x < c.rows[y].size(); ++x) {
                const char want = c.rows[y][x];
                const uint8_t expect = want == 'o' ? 200 : want == 'c' ? 30 : cBackground;
                EXPECT_EQ(Pixel(*p, 3 + int(x), 4 + int(y)), expect) << x << "," << y;
            }
        }
    }
}

TEST_F(BallTest, OutlineRingsKeepTheInnerBallsRows)
{
    // Ring width w around an inner ball of diameter d - 2w, in every fuzz
    // table: each row is outline, fill of the inner row's width, outline.
    for (int fuzz : {0, 5}) {
        auto port = MakeBallPort(60, 60);
        // A ring of 4 is asked for as mode 5 and leaves an inner ball of diameter 23.
        const int d = 31, w = 4;
        CircleRenderBlock b = Ball(10, 10, d, 30, fuzz, static_cast<DrawModeType>(w + 1));
        ASSERT_TRUE(port->XFillCircleEx(&b));
        const unsigned char* inner = XDrawPort::sGetWidthTable(d - 2 * w);
        for (int i = 1; i <= d; ++i) {
            const Row r = RowOf(b, i);
            // One letter for each pixel of the row: c for fill, o for outline and ? for any other
            // value, which would mean a gap.
            std::string seen;
            for (int p = 0; p < r.w; ++p)
                seen += At(*port, r.x + p, r.y) == 30 ? 'c' : At(*port, r.x + p, r.y) == 200 ? 'o' : '?';
            const size_t fill = std::count(seen.begin(), seen.end(), 'c');
            // Rows 1 to 4 and 28 to 31 lie wholly in the ring. Row 5 is the inner ball's first
            // row, so it is looked up as inner[0].
            if (i <= w || i > d - w) {
                EXPECT_EQ(fill, 0u) << i;
            } else {
                EXPECT_EQ(fill, size_t(inner[i - w - 1])) << i;
                EXPECT_EQ(seen.front(), 'o') << i;
                // The distance from the first fill pixel to the last equals their number only if
                // they form one unbroken run.
                EXPECT_EQ(seen.find_last_of('c') - seen.find('c') + 1, fill) << seen;
            }
            EXPECT_EQ(seen.find('?'), std::string::npos) << seen;
        }
    }
}

TEST_F(BallTest, OutlinedBallsPaintTheSameRowsWhetherOrNotTheirRowsMayNeedClipping)
{
    // A ball whose rows all lie well inside the port is drawn by whole rows;
    // one near the left edge goes through the clipped spans. Placed 3 pixels
    // from the edge, no row of it is cut, so both must paint the same
    // pixels, flat and textured, with and without transparent texels.
    auto plain = LoadTexture("Plain.bmp", 64, 32, Pattern);
    auto holes = LoadTexture("Holes.bmp", 64, 32, PatternWithHoles);
    // The shift puts one ball's left side at 20 and the other's at 3. It is also the distance by
    // which the two images are moved against each other when they are compared.
    const int width = 80, height = 60, d = 40, shift = 17;
    for (DrawModeType mode : {static_cast<DrawModeType>(1), static_cast<DrawModeType>(-9)}) {
        for (XTexture* texture : {static_cast<XTexture*>(nullptr), plain.get(), holes.get()}) {
            for (int fuzz : {0, 3}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " texture " << (texture != nullptr)
                                                << " fuzz " << fuzz);
                auto inside = MakeBallPort(width, height, 77);
                auto nearEdge = MakeBallPort(width, height, 77);
                // Both ports get the same block apart from its left edge. They share the static
                // tables, so the rows are jittered alike and any difference comes from the drawing
                // path.
                for (auto [port, left] : {std::pair{inside.get(), 3 + shift}, std::pair{nearEdge.get(), 3}}) {
                    CircleRenderBlock b = Ball(left, 10, d, 30, fuzz, mode);
                    b.itsTexture = texture;
                    b.itsTextureOffset = 30;
                    ASSERT_TRUE(port->XFillCircleEx(&b));
                }
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x + shift < width; ++x)
                        ASSERT_EQ(Pixel(*inside, x + shift, y), Pixel(*nearEdge, x, y)) << x << "," << y;
                }
                // Guards against two images that agree because neither has an outline. Forty rows
                // with two end pixels each make 80, just above the 78 asked for here; no texel of
                // these patterns shifted by 30 becomes 200.
                EXPECT_GT(CountOf(*inside, 200), 2 * d - 2);
            }
        }
    }
}

TEST_F(BallTest, RotatedCoversPaintABandOfTheBall)
{
    const int d = 12;
    // The caller's angle A becomes 128 - A before painting.
    auto cover = [&](int callerAngle, int height, bool* result = nullptr) {
        auto port = MakeBallPort(30, 30);
        // A new block for each call matters, since drawing replaces the angle in the block with
        // the transformed one.
        CircleRenderBlock b = Ball(2, 2, d, 30, 0, eDrawModeType_Rotated);
        b.itsAngle = callerAngle;
        b.itsCoverHeight = height;
        const bool r = port->XFillCircleEx(&b);
        if (result != nullptr)
            *result = r;
        std::vector<std::string> rows;
        for (int y = 0; y < d; ++y) {
            std::string s;
            for (int x = 0; x < d; ++x)
                s += Pixel(*port, 2 + x, 2 + y) == 30 ? '#' : '.';
            rows.push_back(s);
        }
        return rows;
    };
    // Lists the rows, 0 at the top, in which at least one pixel is painted; it does not say
    // whether a row is complete.
    auto paintedRows = [](const std::vector<std::string>& rows) {
        std::vector<int> out;
        for (size_t y = 0; y < rows.size(); ++y) {
            if (rows[y].find('#') != std::string::npos)
                out.push_back(int(y));
        }
        return out;
    };

    // Starts as true so that the check below can pass only if the draw itself returned false. A
    // cover of height 1 has nothing to paint.
    bool result = true;
    cover(126, 1, &result);
    EXPECT_FALSE(result);
    // Stored 2 and -2: the bottom rows; stored 126: the top rows.
    EXPECT_EQ(paintedRows(cover(126, 4)), (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(paintedRows(cover(130, 4)), (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(paintedRows(cover(2, 4)), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(paintedRows(cover(0, 4)), (std::vector<int>{0, 1, 2}));
    // Stored 64: the columns from d - a on; stored -64: the first a.
    const std::vector<std::string> right = cover(64, 4);
    // The caller's 192 is stored as 128 - 192 = -64, the opposite side from the 64 above.
    const std::vector<std::string> left = cover(-64 + 256, 4);
    // A plain ball of the same size and place serves as a mask: a cover may paint just those
    // pixels of its band that belong to the ball.
    auto full = MakeBallPort(30, 30);
    CircleRenderBlock plain = Ball(2, 2, d);
    full->XFillCircleEx(&plain);
    for (int y = 0; y < d; ++y) {
        for (int x = 0; x < d; ++x) {
            const bool inBall = Pixel(*full, 2 + x, 2 + y) == 30;
            EXPECT_EQ(right[size_t(y)][size_t(x)] == '#', inBall && x >= d - 3) << x << "," << y;
            EXPECT_EQ(left[size_t(y)][size_t(x)] == '#', inBall && x < 3) << x << "," << y;
        }
    }
    // A cover deeper than the ball paints all of it.
    const std::vector<std::string> all = cover(40, d + 5);
    for (int y = 0; y < d; ++y) {
        for (int x = 0; x < d; ++x)
            EXPECT_EQ(all[size_t(y)][size_t(x)] == '#', Pixel(*full, 2 + x, 2 + y) == 30);
    }
}

// The transformed angle stays in the block, so drawing the same block twice does not give the same
// picture: 2 becomes 126, and the second call turns 126 back into 2. Whoever redraws a block has
// to set itsAngle again first.
TEST_F(BallTest, RotatedCoverTransformsTheCallersAngleEachTime)
{
    auto port = MakeBallPort(30, 30);
    CircleRenderBlock b = Ball(2, 2, 12, 30, 0, eDrawModeType_Rotated);
    b.itsAngle = 2;
    b.itsCoverHeight = 4;
    ASSERT_TRUE(port->XFillCircleEx(&b));
    EXPECT_EQ(b.itsAngle, 126);
    const std::vector<uint8_t> first = Bytes(*port);
    EXPECT_EQ(Pixel(*port, 8, 2), 30);  // top rows

    auto again = MakeBallPort(30, 30);
    ASSERT_TRUE(again->XFillCircleEx(&b));
    EXPECT_EQ(b.itsAngle, 2);
    EXPECT_NE(Bytes(*again), first);
    EXPECT_EQ(Pixel(*again, 8, 13), 30);  // bottom rows
}

TEST_F(BallTest, SpecularBallsEndInTheirLastHighlight)
{
    for (int d : {2, 3}) {
        auto port = MakeBallPort(20, 20);
        // The fill colour 99 is among none of the expected pixels, because the highlights end up
        // covering the whole of so small a ball, which shows 10 throughout.
        CircleRenderBlock b = Ball(4, 4, d, 99, 5, eDrawModeType_Specular);
        ASSERT_TRUE(port->XFillCircleEx(&b));
        for (int y = 0; y < d; ++y) {
            for (int x = 0; x < d; ++x)
                EXPECT_EQ(Pixel(*port, 4 + x, 4 + y), 10);
        }
    }
    auto port = MakeBallPort(20, 20);
    CircleRenderBlock b = Ball(4, 4, 4, 99, 0, eDrawModeType_Specular);
    ASSERT_TRUE(port->XFillCircleEx(&b));
    // At diameter 4 two steps remain visible: the inner 2 by 2 square in 10 and a rim of 244
    // around it.
    const char* rows[] = {".ss.", "s##s", "s##s", ".ss."};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint8_t expect = rows[y][x] == '#' ? 10 : rows[y][x] == 's' ? 244 : cBackground;
            EXPECT_EQ(Pixel(*port, 4 + x, 4 + y), expect) << x << "," << y;
        }
    }
}

TEST_F(BallTest, TexturesLieOnTheBoxOneToOneByTheTexelRule)
{
    auto plain = LoadTexture("Plain.bmp", 64, 32, Pattern);
    auto holes = LoadTexture("Holes.bmp", 64, 32, PatternWithHoles);
    ASSERT_FALSE(plain->HasTransparentIndex());
    ASSERT_TRUE(holes->HasTransparentIndex());
    struct Case {
        XTexture* texture;
        int offset;
        bool complex;
    };
    // Offset 250 makes the addition wrap within a byte: texel 9 becomes 259 - 256 = 3. The complex
    // cases shift only texels below 10, and the holed texture is drawn both ways to show that
    // holes win over either rule.
    const Case cases[] = {
        {plain.get(), 0, false}, {plain.get(), 30, false}, {plain.get(), 250, false},
        {plain.get(), 40, true}, {holes.get(), 0, false},  {holes.get(), 30, true}, {holes.get(), 30, false},
    };
    const int d = 40, fuzz = 2;
    // The window taken from the texture is widened by the fuzz, here to 42, which puts its corner
    // at (64 - 42) / 2 = 11.
    const int size = d + fuzz;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " complex " << c.complex);
        auto port = MakeBallPort(60, 60, 77);
        CircleRenderBlock b = Ball(5, 6, d, 30, fuzz);
        b.itsTexture = c.texture;
        b.itsTextureOffset = c.offset;
        b.itsComplexRemap = c.complex;
        ASSERT_TRUE(port->XFillCircleEx(&b));
        // The window is centred in the 64-square texture.
        const int wx = (64 - size) / 2, wy = (64 - size) / 2;
        const unsigned char* bits = c.texture->GetBits();
        for (int i = 1; i <= d; ++i) {
            const Row r = RowOf(b, i);
            for (int p = 0; p < r.w; ++p) {
                // The column is counted from the box, not from the start of the row, so a jittered
                // row uncovers other texels instead of dragging the texture along with it.
                const int col = r.x - b.itsBounds.left + p;
                // Row 1, the lowest on screen, reads the window's first row in memory; both
                // bitmaps are walked in the same direction.
                const uint8_t t = bits[(wy + i - 1) * c.texture->GetRowBytes() + wx + col];
                // A hole keeps the 77 the port was filled with. It is tested before the other
                // rules, as 253 would otherwise be painted like any texel.
                const uint8_t want = (c.texture->HasTransparentIndex() && t == 253) ? 77
                                     : (c.complex && t >= 10) ? t
                                                              : uint8_t(t + c.offset);
                ASSERT_EQ(At(*port, r.x + p, r.y), want) << i << "," << p;
            }
        }
        c.texture->CloseBits();
    }
}

TEST_F(BallTest, TextureWindowFollowsTheTexturePositionWithinATile)
{
    auto texture = LoadTexture("Tile.bmp", 128, 32, Pattern);
    ASSERT_EQ(texture->GetXTileDist(), 64);
    auto port = MakeBallPort(60, 60);
    const int d = 30;
    CircleRenderBlock b = Ball(5, 5, d);
    b.itsTexture = texture.get();
    // Kept merely as a base address to subtract from later results; no texel is read through it
    // after CloseBits.
    const unsigned char* bits = texture->GetBits();
    texture->CloseBits();
    // Gives the window's start as a distance in bytes from the first texel, that is column + row *
    // row bytes, so both coordinates can be checked in one number.
    auto window = [&](XPoint* pos) {
        b.itsTexturePos = pos;
        int32_t skip = 0;
        const unsigned char* w = port->_initTextureDrawing(b, d, skip);
        // The skip is the difference between the two row lengths, so that one step taken in both
        // bitmaps can be corrected for the texture's longer or shorter rows.
        EXPECT_EQ(skip, texture->GetRowBytes() - port->GetRowBytes());
        texture->CloseBits();
        return w - bits;
    };
    const int row = texture->GetRowBytes();
    const int centred = (128 - d) / 2;  // 49
    EXPECT_EQ(window(nullptr), centred + centred * row);
    XPoint zero;
    EXPECT_EQ(window(&zero), centred + centred * row);

    // Inside the texture: moved, and the point is kept.
    XPoint inside(64, -32);  // (30 * 64 / 128, 30 * -32 / 128) = (15, -7)
    // The position is scaled by 30 / 128 with truncation towards zero, so -7.5 becomes -7 and the
    // window starts at column 64, row 42.
    EXPECT_EQ(window(&inside), (centred + 15) + (centred - 7) * row);
    EXPECT_EQ(inside, XPoint(64, -32));

    // Past the right edge: brought back by a tile, and the point with it.
    XPoint outside(256, -256);  // +60, -60
    // Column 49 + 60 = 109 would end at 139, past 128, so one tile of 64 is taken off and 45
    // remains. Row 49 - 60 = -11 is negative and gets a tile added, giving 53.
    EXPECT_EQ(window(&outside), (centred + 60 - 64) + (centred - 60 + 64) * row);
    // The corrected shifts, -4 and 4, are scaled back and stored in the caller's point as -17 and
    // 17, so the next draw starts from a position already within range.
    EXPECT_EQ(outside, XPoint((60 - 64) * 128 / 30, (-60 + 64) * 128 / 30));
}

TEST_F(BallTest, TexturesThatCannotCoverTheBallPaintNothing)
{
    auto small = LoadTexture("Small.bmp", 24, 24, Pattern);
    // A texture of size 0 by 0 cannot hold a window of any ball, whatever its file contains.
    XTexture empty(nullptr, "\\Art\\Small.bmp", 0, 0, true, -1);
    for (XTexture* t : {small.get(), &empty}) {
        // One mode from each kind of path. The outline must not appear either, so the texture has
        // to be checked before the first pixel is written.
        for (DrawModeType mode : {eDrawModeType_Normal, eDrawModeType_EmbossLeft, static_cast<DrawModeType>(3)}) {
            auto port = MakeBallPort(60, 60);
            CircleRenderBlock b = Ball(5, 5, 30, 30, 0, mode);
            b.itsTexture = t;
            EXPECT_FALSE(port->XFillCircleEx(&b));
            EXPECT_EQ(CountOf(*port, cBackground), port->GetByteSize());
        }
    }
    // A ball the texture does cover is painted.
    auto port = MakeBallPort(60, 60);
    // Diameter 20 plus fuzz 4 is exactly the texture's 24, the largest window it can supply.
    CircleRenderBlock b = Ball(5, 5, 20, 30, 4);
    b.itsTexture = small.get();
    EXPECT_TRUE(port->XFillCircleEx(&b));
}

TEST_F(BallTest, FuzzedRowsAreClippedToThePort)
{
    // Jittered rows reach up to 3 pixels left and 4 right of the box. At
    // every edge of a port with padded rows they must stay on their own row
    // and inside the buffer.
    const int width = 61, height = 50, d = 40;
    for (uint32_t seed : {1u, 2u, 3u}) {
        // The offsets are random, so several seeds are tried to get different rows reaching past
        // the box. Each needs its rebuild before the ports below are made.
        RebuildTables(seed);
        for (int fuzz : {6, 7}) {
            // The four corners, with the box touching two edges each time. Box right is 61 on the
            // right-hand side, so the entry check passes while jittered rows can still stick out.
            for (auto [left, top] : {std::pair{0, 0}, std::pair{width - d - 1, 0}, std::pair{0, height - d - 1},
                                     std::pair{width - d - 1, height - d - 1}}) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << " fuzz " << fuzz << " at " << left);
                auto port = MakeBallPort(width, height);
                for (DrawModeType mode : {eDrawModeType_Normal, eDrawModeType_EmbossRight, static_cast<DrawModeType>(4)}) {
                    CircleRenderBlock b = Ball(left, top, d, 30, fuzz, mode);
                    ASSERT_TRUE(port->XFillCircleEx(&b));
                }
                const int r = port->GetRowBytes();
                for (int y = 0; y < height; ++y) {
                    // Goes through the whole stored row and not just the 61 visible pixels, as an
                    // unclipped row would run into the padding or the neighbouring row.
                    for (int x = 0; x < r; ++x) {
                        // Rows are stored bottom up, so image row y is found at height - 1 - y.
                        const uint8_t v = port->GetBits()[(height - 1 - y) * r + x];
                        const bool inReach = x < width && y >= top && y < top + d && x >= left - 3 && x < left + d + 4;
                        if (!inReach) {
                            ASSERT_EQ(v, cBackground) << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(BallTest, ClippedBallsStayInsideTheirHostsInterior)
{
    // Filled with 0, which is neither of the host's colours, so a byte of 0 in the copy taken
    // below means that the host did not paint there.
    auto port = MakeBallPort(80, 80, 0);
    // The host: a ball with a 2-pixel ring (interior inset 2).
    CircleRenderBlock host = Ball(20, 20, 31, 40, 3, static_cast<DrawModeType>(3));
    ASSERT_TRUE(port->XFillCircleEx(&host));
    const std::vector<uint8_t> hostOnly = Bytes(*port);

    // Paint balls over the host's edge, one of them with its box leaving the
    // port, each in a fill and an outline mode.
    struct Case {
        int left, top, d, mode;
    };
    // The box starting at -20 would be refused for an ordinary ball; with a clip circle it is
    // accepted and cut. The last case has the host's own box, so its edges fall on the host's
    // ring.
    const Case cases[] = {
        {14, 30, 15, -1}, {40, 22, 12, 1}, {25, 44, 15, 3}, {30, 30, 6, 2}, {-20, 25, 60, -1}, {20, 20, 31, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " d " << c.d);
        std::vector<uint8_t> before = hostOnly;
        // Puts the untouched host back, so that each case is judged alone and not on top of the
        // previous ball.
        std::memcpy(port->GetBits(), before.data(), before.size());
        CircleRenderBlock paint = Ball(c.left, c.top, c.d, 90, 2, static_cast<DrawModeType>(c.mode));
        paint.itsOutlineColor = -1;
        paint.itsClipCircle = &host;
        EXPECT_TRUE(port->XFillCircleEx(&paint));
        const std::vector<uint8_t> after = Bytes(*port);
        const int r = port->GetRowBytes();
        int changed = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] != before[i]) {
                ++changed;
                // Within the host's row on the same image row, less its
                // ring width at each end.
                const int x = int(i) % r;
                const int y = 80 - 1 - int(i) / r;
                // RowOf's formula solved for the row number: y = top + 31 - i gives i = top + 31 -
                // y. The host's own fuzz is used, so the limits follow its jittered edge.
                const Row h = RowOf(host, host.itsBounds.top + 31 - y);
                ASSERT_GE(x, h.x + 2) << x << "," << y;
                ASSERT_LT(x, h.x + h.w - 2) << x << "," << y;
                // Only the host is painted over, never the background
                // around it.
                ASSERT_NE(before[i], 0) << i;
            }
        }
        // Without this a ball that painted nothing would pass all the checks above.
        EXPECT_GT(changed, 0);
    }

    // A ball beside the host's interior paints nothing.
    CircleRenderBlock away = Ball(60, 60, 10, 90);
    away.itsClipCircle = &host;
    EXPECT_FALSE(port->XFillCircleEx(&away));
    // Covers rows 20 and 21, the host's top two, which are all ring. The ring is not part of the
    // interior, so nothing may be painted.
    CircleRenderBlock onRing = Ball(20, 20, 2, 90);
    onRing.itsClipCircle = &host;
    EXPECT_FALSE(port->XFillCircleEx(&onRing));
}

// Whole scenes of each mode with fixed tables; any change to what the
// rasteriser paints changes a checksum.
TEST_F(BallTest, GoldenScenes)
{
    auto texture = LoadTexture("Golden.bmp", 128, 32, PatternWithHoles);
    auto complex = LoadTexture("GoldenComplex.bmp", 128, 32, Pattern, true, 2);
    struct Scene {
        const char* name;
        uint64_t checksum;
        std::function<void(XDrawPort&)> draw;
    };
    // Draws 21 balls, three fuzz values for each diameter, at places scattered by multiples of n.
    // Even the furthest possible box, ending at 184 by 154 with the origin added, fits the 192 by
    // 160 port, so none is refused for its position. The balls overlap, so their order is part of
    // the picture.
    auto balls = [](XDrawPort& port, DrawModeType mode, XTexture* t, int offset, bool complexRemap) {
        int n = 0;
        for (int d : {1, 2, 5, 9, 17, 33, 60}) {
            for (int fuzz : {0, 4, 7}) {
                CircleRenderBlock b = Ball(3 + (n * 37) % 120, 2 + (n * 23) % 90, d, 30 + n, fuzz, mode);
                b.itsOutlineColor = 200 + n % 5;
                b.itsTexture = t;
                b.itsTextureOffset = offset;
                b.itsComplexRemap = complexRemap;
                port.XFillCircleEx(&b);
                ++n;
            }
        }
    };
    const Scene scenes[] = {
        {"flat", 0x8b8f0d38d0a657a4ull, [&](XDrawPort& p) { balls(p, eDrawModeType_Normal, nullptr, 0, false); }},
        {"textured", 0x1de620b47810c1b2ull,
         [&](XDrawPort& p) {
             balls(p, eDrawModeType_Normal, texture.get(), 20, false);
             balls(p, eDrawModeType_Normal, complex.get(), 50, true);
         }},
        {"embossed", 0xaf3456d9fac04048ull,
         [&](XDrawPort& p) {
             balls(p, eDrawModeType_EmbossLeft, nullptr, 0, false);
             balls(p, eDrawModeType_EmbossRight, texture.get(), 10, false);
         }},
        {"outlined", 0x1705b1edff4145d4ull,
         [&](XDrawPort& p) {
             balls(p, static_cast<DrawModeType>(1), nullptr, 0, false);
             balls(p, static_cast<DrawModeType>(4), texture.get(), 0, false);
             balls(p, static_cast<DrawModeType>(-7), nullptr, 0, false);
         }},
        {"clipped", 0x235d65785050f3fbull,
         [&](XDrawPort& p) {
             CircleRenderBlock host = Ball(30, 20, 61, 40, 5, static_cast<DrawModeType>(3));
             p.XFillCircleEx(&host);
             int n = 0;
             // Sixteen balls move diagonally across the host while diameter, mode, fuzz and
             // outline colour vary; each fifth one is textured as well.
             for (int d : {7, 15, 25, 40}) {
                 for (int mode : {-1, 1, 4, 0}) {
                     CircleRenderBlock b = Ball(20 + n * 5, 15 + n * 4, d, 60 + n, n % 8, static_cast<DrawModeType>(mode));
                     b.itsOutlineColor = n % 2 ? -1 : 210;
                     b.itsClipCircle = &host;
                     if (n % 5 == 0)
                         b.itsTexture = texture.get();
                     p.XFillCircleEx(&b);
                     ++n;
                 }
             }
         }},
        {"rotated cover", 0x7a65b40e5eb748eaull,
         [&](XDrawPort& p) {
             int n = 0;
             // Nine angles with three heights each, which takes in both signs as well as level,
             // upright and slanted covers.
             for (int angle : {-120, -70, -30, 0, 10, 45, 64, 100, 127}) {
                 for (int height : {3, 10, 25}) {
                     CircleRenderBlock b = Ball(2 + (n * 29) % 110, 2 + (n * 17) % 80, 31, 30 + n, n % 8,
                                                eDrawModeType_Rotated);
                     b.itsAngle = angle;
                     b.itsCoverHeight = height;
                     p.XFillCircleEx(&b);
                     ++n;
                 }
             }
         }},
        {"specular", 0x7501be73222d7544ull, [&](XDrawPort& p) { balls(p, eDrawModeType_Specular, nullptr, 0, false); }},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        // A new port for each scene keeps the checksums independent of one another, though all
        // scenes share the circle tables built from the seed in SetUp.
        auto port = MakeBallPort(192, 160);
        port->SetOrigin(1, 2);
        s.draw(*port);
        // On failure the actual checksum is printed in hex, the form used in the table above.
        EXPECT_EQ(Checksum(*port), s.checksum) << std::hex << Checksum(*port);
    }
}

} // namespace
