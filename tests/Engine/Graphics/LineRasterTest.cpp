// The line rasteriser: thick lines and their corners, outlines, textures,
// clamping into the port, the system modes, one-pixel lines, whiskers and
// the dotted curve; golden checksums of whole scenes for every mode.

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "DrawPortTestSupport.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/RenderBlock.h"
#include "Graphics/Vertex4List.h"
#include "Graphics/WhiskerRenderBlock.h"
#include "Graphics/XTexture.h"
#include "Platform/System/Random.h"
#include "support/BmpBuilder.h"

using testsupport::GamePaletteBitmap;

namespace {

// Checks which pixels the line rasteriser writes into a small port. The fixture gives every test
// an identity colour table, empty shared tables and a seeded random generator; Line and Quad build
// render blocks, a port draws them, and Show, Count and PaintedRows read the result back in port
// coordinates. Textures come from FixedTexture, which also counts how often its bits are opened
// and closed, or from bitmaps in the sandbox. The tests go from plain shapes through outlines,
// clamping, fuzz and textures to one-pixel lines, whiskers and curves, and end with checksums of
// whole scenes.
constexpr int kGround = 1;
constexpr int kFill = 30;
constexpr int kSide1 = 31;
constexpr int kSide2 = 32;

using Picture = std::vector<std::string>;

// Turns a palette index into a picture character. An index without a character of its own becomes
// '?', so a stray colour makes a picture comparison fail instead of passing for ground.
char CharOf(int index)
{
    switch (index) {
    case kGround: return '.';
    case kFill: return '#';
    case kSide1: return 'a';
    case kSide2: return 'b';
    case cOutlineIndex: return 'o';
    default: return '?';
    }
}

// A texture whose pixels are given, so the rasteriser's reading of them can
// be checked texel by texel. Its tiled copy is never loaded, so it counts as
// having the transparent index.
class FixedTexture : public XTexture {
public:
    // The base class is complete when the body runs, so GetRowBytes already gives the padded row
    // length. The buffer is sized by that and not by the width, as At steps from row to row by the
    // same amount.
    FixedTexture(int width, int height) : XTexture(nullptr, "fixed texture", width, height, true, -1)
    {
        pixels.assign(size_t(GetRowBytes()) * size_t(height), 0);
    }

    // Memory row r (0 = the bottom row), column c.
    unsigned char& At(int r, int c) { return pixels[size_t(r) * size_t(GetRowBytes()) + size_t(c)]; }

    unsigned char* GetBits() override
    {
        // Opening and closing are counted apart, so a test can tell a texture that was never taken
        // from one that was taken and given back.
        ++opened;
        return pixels.data();
    }
    void CloseBits() override { ++closed; }

    std::vector<unsigned char> pixels;
    int opened = 0;
    int closed = 0;
};


class LineRasterTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        WritePaletteBitmap(GridPalette());
        OpenScreen(64, 48);
        // Colours translate to themselves, so pictures read plainly; the
        // fixed remaps of the drawing rule (255 to 244, 0 to 245, ...) stay.
        for (int i = 0; i < 256; ++i)
            XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
        // The shared tables as a fresh program has them, and a known
        // generator, so ragged rows and whiskers repeat.
        Vertex4List::s_vinfo.SetSize(0);
        // The bound is inclusive: there is one table for each fuzz value from 0 up to cMaxFuzz.
        for (int f = 0; f <= Vertex4List::cMaxFuzz; ++f)
            Vertex4List::s_fuzzTables[f].SetSize(0);
        plat::SeedRandom(20261212);
    }

    // Builds a block given by its centre line and two end widths. Outline mode -1 paints the fill
    // alone; the side colours are set all the same, so an outline that should not be there would
    // show as 'a' or 'b'.
    static LineRenderBlock Line(XPoint from, XPoint to, int startWidth, int endWidth)
    {
        LineRenderBlock b;
        b.itsStart = from;
        b.itsEnd = to;
        b.itsStartWidth = startWidth;
        b.itsEndWidth = endWidth;
        b.itsColor = kFill;
        b.itsOutlineColor = kSide1;
        b.itsSideColor = kSide2;
        b.itsOutlineMode = -1;
        return b;
    }

    // Builds a block from four corners, which itsUseCorners makes the rasteriser use in place of
    // the centre line. Corners 0 and 1 belong to the start and 2 and 3 to the end, so the long
    // sides run 0 to 3 (itsOutlineColor) and 1 to 2 (itsSideColor). The two equal points passed to
    // Line are only placeholders: as a line they would draw nothing.
    static LineRenderBlock Quad(XPoint p0, XPoint p1, XPoint p2, XPoint p3)
    {
        LineRenderBlock b = Line(XPoint(), XPoint(), 1, 1);
        b.itsCorners[0] = p0;
        b.itsCorners[1] = p1;
        b.itsCorners[2] = p2;
        b.itsCorners[3] = p3;
        b.itsUseCorners = true;
        return b;
    }

    static Picture Show(XDrawPort& port)
    {
        Picture out;
        // The loops start at 0 and end at the right and bottom edges, so they rely on bounds that
        // begin at (0, 0) even after SetOrigin.
        const XRect b = port.GetBounds();
        for (int y = 0; y < b.bottom; ++y) {
            std::string row;
            for (int x = 0; x < b.right; ++x)
                row += CharOf(Pixel(port, x, y));
            out.push_back(row);
        }
        return out;
    }

    static int Count(XDrawPort& port, int index)
    {
        int n = 0;
        const XRect b = port.GetBounds();
        for (int y = 0; y < b.bottom; ++y)
            for (int x = 0; x < b.right; ++x)
                n += Pixel(port, x, y) == index;
        return n;
    }

    // Rows (port coordinates) holding any pixel other than the ground.
    static std::vector<int> PaintedRows(XDrawPort& port)
    {
        std::vector<int> rows;
        const XRect b = port.GetBounds();
        for (int y = 0; y < b.bottom; ++y)
            for (int x = 0; x < b.right; ++x)
                if (Pixel(port, x, y) != kGround) {
                    rows.push_back(y);
                    // Leaving the row at its first painted pixel lists each row once, in ascending
                    // order.
                    break;
                }
        return rows;
    }
};

} // namespace

TEST_F(LineRasterTest, HorizontalLineOfWidthFiveCoversFiveRows)
{
    auto port = MakePort(16, 8);
    port->SetOrigin(2, 3);
    LineRenderBlock b = Line(XPoint(0, 0), XPoint(10, 0), 5, 5);
    port->XDrawLine(&b);
    // Drawing rows -2..2 are port rows 1..5; x 0..10 are columns 2..12.
    const Picture expected = {
        "................",
        "..###########...",
        "..###########...",
        "..###########...",
        "..###########...",
        "..###########...",
        "................",
        "................",
    };
    EXPECT_EQ(Show(*port), expected);
}

TEST_F(LineRasterTest, EvenWidthsRoundOutward)
{
    struct Case {
        int width;
        std::vector<int> rows;
    };
    // Half the thickness is (width - 1) / 2, rounded up: width 4 gives 1.5, so 2 rows on each side
    // and five in all, the same as width 5. Width 2 gives 0.5 and covers three rows, like width 3.
    const Case cases[] = {{5, {1, 2, 3, 4, 5}}, {4, {1, 2, 3, 4, 5}}, {3, {2, 3, 4}}, {2, {2, 3, 4}}, {1, {3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto port = MakePort(16, 8);
        port->SetOrigin(2, 3);
        LineRenderBlock b = Line(XPoint(0, 0), XPoint(10, 0), c.width, c.width);
        port->XDrawLine(&b);
        EXPECT_EQ(PaintedRows(*port), c.rows);
        // Both ends belong to the line, so x 0 to 10 makes 11 pixels in each row.
        EXPECT_EQ(Count(*port, kFill), 11 * int(c.rows.size()));
    }
}

TEST_F(LineRasterTest, DifferentEndWidthsMakeAWedge)
{
    auto port = MakePort(16, 12);
    // With the origin at y 6 the wide end, 4 rows to either side, covers port rows 2 to 10, so
    // clamping does not cut the wedge.
    port->SetOrigin(2, 6);
    LineRenderBlock b = Line(XPoint(0, 0), XPoint(10, 0), 1, 9);
    port->XDrawLine(&b);
    int previous = 0;
    for (int x = 0; x <= 10; ++x) {
        int height = 0;
        for (int y = 0; y < 12; ++y)
            height += Pixel(*port, x + 2, y) == kFill;
        // The wedge may keep its height from one column to the next but must not shrink on its way
        // to the wide end.
        EXPECT_GE(height, previous) << x;
        previous = height;
        if (x == 0) {
            EXPECT_EQ(height, 1);
        }
        if (x == 10) {
            EXPECT_EQ(height, 9);
        }
    }
}

TEST_F(LineRasterTest, CornersLieAcrossTheLineAndCutTheEndsSquare)
{
    // A diagonal line: seen from start to end the corners 0 and 3 lie on the
    // right, 1 and 2 on the left; the outline lines along them show where.
    auto port = MakePort(24, 24);
    LineRenderBlock b = Line(XPoint(4, 4), XPoint(16, 16), 5, 5);
    // Mode 1 draws the two long sides in different colours, which makes the corner positions
    // visible in the picture.
    b.itsOutlineMode = 1;
    port->XDrawLine(&b);
    // (width - 1) / 2 = 2 across the direction (1, 1) / sqrt(2): u = 12,
    // v = -12, L = 2 * 12 * sqrt(2), so a = -1 and b = 1 at both ends.
    // Corner 0 = (4 - 1, 4 + 1) and corner 3 = (16 - 1, 16 + 1) lie to the
    // right of the direction of travel on screen (down and left of the
    // centre line); corners 1 = (5, 3) and 2 = (17, 15) to its left.
    EXPECT_EQ(Pixel(*port, 3, 5), kSide1);
    EXPECT_EQ(Pixel(*port, 15, 17), kSide1);
    EXPECT_EQ(Pixel(*port, 5, 3), kSide2);
    EXPECT_EQ(Pixel(*port, 17, 15), kSide2);
    EXPECT_EQ(Pixel(*port, 10, 10), kFill);
    // The side lines are whole: 13 pixels each along the diagonal.
    EXPECT_EQ(Count(*port, kSide1), 13);
    EXPECT_EQ(Count(*port, kSide2), 13);
    // Nothing beyond the square ends.
    EXPECT_EQ(Pixel(*port, 3, 3), kGround);
    EXPECT_EQ(Pixel(*port, 17, 17), kGround);
}

TEST_F(LineRasterTest, RowEndsTakeTheSideColours)
{
    struct Case {
        const char* what;
        LineRenderBlock block;
        std::string row;
    };
    LineRenderBlock narrow = Line(XPoint(1, 0), XPoint(1, 5), 1, 1);
    // Even row lengths are built from corners, because Line would round widths 2 and 4 outward to
    // three and five columns.
    LineRenderBlock two = Quad(XPoint(1, 0), XPoint(1, 5), XPoint(2, 5), XPoint(2, 0));
    LineRenderBlock three = Line(XPoint(2, 0), XPoint(2, 5), 3, 3);
    LineRenderBlock four = Quad(XPoint(1, 0), XPoint(1, 5), XPoint(4, 5), XPoint(4, 0));
    LineRenderBlock plain = four;
    plain.itsOutlineColor = -1;
    // Two different negative values show that the sign decides, not one special number.
    plain.itsSideColor = -5;
    const Case cases[] = {
        {"one pixel", narrow, ".a...."},
        {"two pixels", two, ".aa..."},
        {"three pixels", three, ".a#b.."},
        {"four pixels", four, ".a##b."},
        {"negative side colours are the fill", plain, ".####."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto port = MakePort(6, 6);
        // XDrawLine takes a block it may change, as it does with the fuzz, so each case draws a
        // copy of the const entry.
        LineRenderBlock b = c.block;
        // Mode 0 recolours the ends of each row: the first pixel takes itsOutlineColor and the
        // last itsSideColor. The last one gets its own colour only from three pixels on, so two
        // pixels give "aa" and three give "a#b".
        b.itsOutlineMode = 0;
        port->XDrawLine(&b);
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(Show(*port)[size_t(y)], c.row) << y;
    }
}

TEST_F(LineRasterTest, OutlineModeOneDrawsTheLongSides)
{
    auto port = MakePort(16, 8);
    port->SetOrigin(2, 3);
    LineRenderBlock b = Line(XPoint(0, 0), XPoint(10, 0), 5, 5);
    // Travelling to the right, the right-hand side is the lower one on screen and takes
    // itsOutlineColor ('a'). The sides replace the outer rows of the fill, so the line still
    // covers five rows.
    b.itsOutlineMode = 1;
    port->XDrawLine(&b);
    const Picture expected = {
        "................",
        "..bbbbbbbbbbb...",
        "..###########...",
        "..###########...",
        "..###########...",
        "..aaaaaaaaaaa...",
        "................",
        "................",
    };
    EXPECT_EQ(Show(*port), expected);
}

TEST_F(LineRasterTest, UnknownOutlineModeDrawsNothingButStillTakesTheTexture)
{
    for (int mode : {2, -2, 7}) {
        SCOPED_TRACE(mode);
        auto port = MakePort(16, 8);
        LineRenderBlock b = Line(XPoint(2, 3), XPoint(12, 3), 5, 5);
        b.itsOutlineMode = mode;
        port->XDrawLine(&b);
        EXPECT_EQ(Count(*port, kGround), 16 * 8);

        FixedTexture texture(16, 16);
        b.itsTexture = &texture;
        port->XDrawLine(&b);
        EXPECT_EQ(Count(*port, kGround), 16 * 8);
        // The texture is opened before the mode is found to draw nothing, and it still has to be
        // closed, so both counts are one.
        EXPECT_EQ(texture.opened, 1);
        EXPECT_EQ(texture.closed, 1);
    }
}

TEST_F(LineRasterTest, RenderModesChooseWhoDraws)
{
    {
        SCOPED_TRACE("system frame: only the frame, in 244");
        auto port = MakePort(16, 12);
        LineRenderBlock b = Quad(XPoint(2, 2), XPoint(2, 9), XPoint(12, 9), XPoint(12, 2));
        b.itsRenderMode = eRenderMode_SystemFrame;
        port->XDrawLine(&b);
        // The frame has the fixed outline index here, although the block carries side colours of
        // its own.
        EXPECT_EQ(Pixel(*port, 2, 5), cOutlineIndex);
        EXPECT_EQ(Pixel(*port, 7, 2), cOutlineIndex);
        EXPECT_EQ(Pixel(*port, 7, 5), kGround);
        EXPECT_EQ(Count(*port, kFill), 0);
    }
    {
        SCOPED_TRACE("system: filled and framed");
        auto port = MakePort(16, 12);
        LineRenderBlock b = Quad(XPoint(2, 2), XPoint(2, 9), XPoint(12, 9), XPoint(12, 2));
        b.itsRenderMode = eRenderMode_System;
        port->XDrawLine(&b);
        EXPECT_EQ(Pixel(*port, 7, 5), kFill);
        // In this mode the frame takes the block's itsOutlineColor, unlike the frame-only mode
        // above.
        EXPECT_EQ(Pixel(*port, 2, 5), kSide1);
    }
    {
        SCOPED_TRACE("unknown mode: nothing");
        auto port = MakePort(16, 12);
        LineRenderBlock b = Quad(XPoint(2, 2), XPoint(2, 9), XPoint(12, 9), XPoint(12, 2));
        b.itsRenderMode = RenderMode(3);
        port->XDrawLine(&b);
        EXPECT_EQ(Count(*port, kGround), 16 * 12);
    }
}

TEST_F(LineRasterTest, DegenerateLinesDrawNothing)
{
    auto port = MakePort(16, 8);
    // Ends that coincide leave no direction to be thick across.
    LineRenderBlock same = Line(XPoint(5, 5), XPoint(5, 5), 9, 9);
    port->XDrawLine(&same);
    // Four corners on one point.
    LineRenderBlock point = Quad(XPoint(3, 3), XPoint(3, 3), XPoint(3, 3), XPoint(3, 3));
    port->XDrawLine(&point);
    // A corner set pulled onto one point by the clamping.
    LineRenderBlock outside = Quad(XPoint(-50, -50), XPoint(-60, -50), XPoint(-60, -60), XPoint(-50, -60));
    port->XDrawLine(&outside);
    EXPECT_EQ(Count(*port, kGround), 16 * 8);

    // Corners that differ only along a row make a one-row segment, which
    // draws.
    LineRenderBlock segment = Quad(XPoint(3, 3), XPoint(3, 3), XPoint(6, 3), XPoint(6, 3));
    port->XDrawLine(&segment);
    // Both ends count: x 3 to 6 makes four pixels.
    EXPECT_EQ(Count(*port, kFill), 4);
}

TEST_F(LineRasterTest, FarEndsAreClampedWithoutOverflow)
{
    auto port = MakePort(16, 8);
    // The distance between these ends does not fit in 32 bits, so a plain int subtraction would
    // overflow. What remains visible is the full port width of 16 on three rows.
    LineRenderBlock b = Line(XPoint(INT32_MIN + 5, 3), XPoint(INT32_MAX - 5, 3), 3, 3);
    port->XDrawLine(&b);
    EXPECT_EQ(Count(*port, kFill), 16 * 3);
    EXPECT_EQ(PaintedRows(*port), (std::vector<int>{2, 3, 4}));

    WhiskerRenderBlock w;
    w.itsStart = XPoint(1, 1);
    w.itsEnd = XPoint(INT32_MAX, INT32_MIN);
    w.itsColor = 50;
    for (int i = 0; i < 6; ++i)
        port->XDrawWhiskerLine(w);
    // The tip lies far outside the port, and a one-pixel line is drawn only when both ends are
    // inside, so the whisker is dropped whole instead of being cut at the edge.
    EXPECT_EQ(Count(*port, 50), 0);
}

TEST_F(LineRasterTest, FuzzIsClampedAndStoredBack)
{
    struct Case {
        int given, stored;
    };
    for (const Case& c : {Case{9, 7}, Case{-3, 0}, Case{4, 4}}) {
        auto port = MakePort(32, 8);
        LineRenderBlock b = Line(XPoint(8, 3), XPoint(20, 3), 3, 3);
        b.itsFuzz = c.given;
        port->XDrawLine(&b);
        // The caller's block is changed: the fuzz is limited to 0 to 7 and written back, so 9
        // becomes 7 and -3 becomes 0.
        EXPECT_EQ(b.itsFuzz, c.stored);
        // Every row keeps its length; only its place moves.
        EXPECT_EQ(Count(*port, kFill), 13 * 3);
    }
}

TEST_F(LineRasterTest, CornersAreClampedIntoThePortWithFuzzMargins)
{
    auto port = MakePort(20, 10);
    port->SetOrigin(2, 1);
    LineRenderBlock b = Quad(XPoint(-100, -100), XPoint(-100, 100), XPoint(100, 100), XPoint(100, -100));
    // Fuzz 3 leaves free columns at the sides for the shifts: without them a shifted row would run
    // past the edge of the port.
    b.itsFuzz = 3;
    port->XDrawLine(&b);
    // x is pulled to 1 - 2 .. 20 - 2 - 3 (17 columns), y to -1 .. 8 (every
    // row); the ragged shifts keep each row inside the port.
    EXPECT_EQ(Count(*port, kFill), 17 * 10);
    // SetUp emptied this table and the drawing above filled it, so its entries can be read only
    // after XDrawLine. The box starts at port row 0, so the port row is also the index.
    const zqvector<int32_t>& shifts = Vertex4List::s_fuzzTables[3];
    for (int y = 0; y < 10; ++y) {
        // Port column of the row's first pixel: box column 1 + shift, the
        // box starting at drawing x -2, port column 0.
        const int first = 1 + shifts[y];
        EXPECT_EQ(Pixel(*port, first, y), kFill) << y;
        // A shift of -1 puts the first pixel in column 0, which has no left neighbour to look at.
        if (first > 0) {
            EXPECT_EQ(Pixel(*port, first - 1, y), kGround) << y;
        }
    }
}

TEST_F(LineRasterTest, PortTooSmallForTheFuzzGetsNothing)
{
    auto port = MakePort(6, 4);
    LineRenderBlock b = Line(XPoint(0, 1), XPoint(5, 1), 3, 3);
    // The margins leave x from 1 up to 6 - 7 = -1, an empty range, so the line is dropped although
    // both of its ends lie in the port.
    b.itsFuzz = 7;
    port->XDrawLine(&b);
    EXPECT_EQ(Count(*port, kGround), 6 * 4);
}

TEST_F(LineRasterTest, TextureIsCentredOnTheBoxAndDoesNotTurn)
{
    FixedTexture texture(8, 8);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            texture.At(r, c) = static_cast<unsigned char>(100 + 10 * r + c);
    auto port = MakePort(10, 6);
    LineRenderBlock b = Quad(XPoint(3, 1), XPoint(3, 3), XPoint(6, 3), XPoint(6, 1));
    // No offset is set, so a painted pixel shows its texel: the tens above 100 name the texture
    // row and the units the column. The top left of the box reads row 4, column 2, which is 142.
    b.itsTexture = &texture;
    port->XDrawLine(&b);
    // Box 4 x 3 in an 8 x 8 texture: xo = 2, ry = 2. Box row i reads the
    // texture row ry + (2 - i) above the bottom.
    for (int i = 0; i < 3; ++i)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(*port, 3 + x, 1 + i), 100 + 10 * (2 + 2 - i) + 2 + x) << x << "," << i;
    EXPECT_EQ(Count(*port, kGround), 60 - 12);
    EXPECT_EQ(texture.opened, 1);
    EXPECT_EQ(texture.closed, 1);

    // An odd surplus leaves the extra column at the right, the extra row at
    // the top: a 3 x 2 box reads columns 2..4 and rows 3..4.
    auto odd = MakePort(10, 6);
    LineRenderBlock small = Quad(XPoint(0, 0), XPoint(0, 1), XPoint(2, 1), XPoint(2, 0));
    small.itsTexture = &texture;
    odd->XDrawLine(&small);
    // The lower box row reads texture row (8 - 2) / 2 = 3 from column (8 - 3) / 2 = 2, giving 132;
    // the far end of the upper row reads row 4, column 4, giving 144.
    EXPECT_EQ(Pixel(*odd, 0, 1), 100 + 10 * 3 + 2);
    EXPECT_EQ(Pixel(*odd, 2, 0), 100 + 10 * 4 + 4);
}

TEST_F(LineRasterTest, TexelsFollowTheColourRule)
{
    struct Case {
        const char* what;
        bool complex;
        int offset;
        unsigned char texel;
        int expected;
    };
    // The transparent index is tested before the offset is added: otherwise 253 + 20 would wrap to
    // 17 and paint. Sums keep their low byte, so 200 + 100 = 300 becomes 44. With the complex
    // remap only texels below 10 move: 4 + 30 = 34, while 120 stays.
    const Case cases[] = {
        {"transparent texel leaves the pixel", false, 20, 253, kGround},
        {"simple, no offset", false, 0, 15, 15},
        {"simple takes the offset", false, 40, 15, 55},
        {"simple offsets every texel", false, 40, 200, 240},
        {"sums wrap at 256", false, 100, 200, 44},
        {"complex offsets shades below 10", true, 30, 4, 34},
        {"complex keeps literal colours", true, 30, 120, 120},
        {"complex transparent", true, 30, 253, kGround},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedTexture texture(4, 4);
        std::fill(texture.pixels.begin(), texture.pixels.end(), c.texel);
        auto port = MakePort(4, 4);
        LineRenderBlock b = Quad(XPoint(0, 0), XPoint(0, 3), XPoint(3, 3), XPoint(3, 0));
        b.itsTexture = &texture;
        b.itsTextureOffset = c.offset;
        b.itsComplexRemap = c.complex;
        port->XDrawLine(&b);
        // The box covers the whole 4 x 4 port with one texel value, so all 16 pixels share one
        // result, painted or left as ground.
        EXPECT_EQ(Count(*port, c.expected), 16);
    }
}

TEST_F(LineRasterTest, LoadedTexturesCopyStraightOrSkipTheirHoles)
{
    // Loaded from bitmaps: one without the transparent index, whose rows are
    // copied straight (or offset), and one with holes.
    sandbox.Write("Art/Plain.bmp", GamePaletteBitmap(4, 4, [](int x, int y) { return uint8_t(10 + x + 4 * y); }));
    sandbox.Write("Art/Holes.bmp",
                  GamePaletteBitmap(4, 4, [](int x, int y) { return uint8_t(x == y ? cTransparentIndex : 40 + x); }));
    struct Case {
        const char* what;
        const char* name;
        int offset;
        bool transparent;
    };
    const Case cases[] = {
        {"straight copy", "\\Art\\Plain.bmp", 0, false},
        {"offset copy", "\\Art\\Plain.bmp", 20, false},
        {"holes", "\\Art\\Holes.bmp", 0, true},
        {"holes with offset", "\\Art\\Holes.bmp", 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 4 x 4 bitmap is tiled into an 8 x 8 texture, the size of the port and of the box, so
        // no centring offset comes into play.
        XTexture texture(nullptr, c.name, 8, 8, false, -1);
        // The load has to succeed before HasTransparentIndex is asked, as the answer depends on
        // the pixels that were loaded.
        ASSERT_TRUE(texture.VerifyActualLoad());
        EXPECT_EQ(texture.HasTransparentIndex(), c.transparent);
        std::vector<unsigned char> texels(64);
        const unsigned char* bits = texture.GetBits();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                texels[size_t(8 * y + x)] = bits[(7 - y) * texture.GetRowBytes() + x];
        texture.CloseBits();

        auto port = MakePort(8, 8);
        LineRenderBlock b = Quad(XPoint(0, 0), XPoint(0, 7), XPoint(7, 7), XPoint(7, 0));
        b.itsTexture = &texture;
        b.itsTextureOffset = c.offset;
        port->XDrawLine(&b);
        int holes = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const unsigned char t = texels[size_t(8 * y + x)];
                if (t == cTransparentIndex) {
                    ++holes;
                    EXPECT_EQ(Pixel(*port, x, y), kGround);
                } else {
                    // The offset is added in int and cut to a byte, following the same wrap at 256
                    // as the rasteriser.
                    EXPECT_EQ(Pixel(*port, x, y), (t + c.offset) & 0xFF);
                }
            }
        // Each 4 x 4 tile has four holes on its diagonal, and the texture holds four tiles, which
        // makes 16.
        EXPECT_EQ(holes, c.transparent ? 16 : 0);
    }
}

TEST_F(LineRasterTest, TexturedRowEndsTakeTheSideColours)
{
    FixedTexture texture(8, 8);
    std::fill(texture.pixels.begin(), texture.pixels.end(), 77);
    auto port = MakePort(8, 4);
    LineRenderBlock b = Quad(XPoint(1, 0), XPoint(1, 3), XPoint(5, 3), XPoint(5, 0));
    b.itsTexture = &texture;
    b.itsOutlineMode = 0;
    port->XDrawLine(&b);
    for (int y = 0; y < 4; ++y) {
        // The end colours win over the texture: column 1 and column 5 are the ends of a five-pixel
        // row, and the texel 77 shows only between them.
        EXPECT_EQ(Pixel(*port, 1, y), kSide1);
        EXPECT_EQ(Pixel(*port, 3, y), 77);
        EXPECT_EQ(Pixel(*port, 5, y), kSide2);
    }
}

TEST_F(LineRasterTest, BoxLargerThanTheTextureIsSkipped)
{
    FixedTexture texture(256, 256);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c)
            texture.At(r, c) = static_cast<unsigned char>(20 + (c + r) % 200);
    // The port is wider than 257 columns, so clamping cannot shrink the box to a size that fits
    // the texture.
    auto port = MakePort(260, 4);

    // Both ends count, so x 0 to 256 is 257 columns, one more than the texture has. The box is
    // refused before the texture is opened, which is why the count below stays at 0.
    LineRenderBlock tooWide = Quad(XPoint(0, 1), XPoint(0, 1), XPoint(256, 1), XPoint(256, 1));
    tooWide.itsTexture = &texture;
    port->XDrawLine(&tooWide);
    EXPECT_EQ(Count(*port, kGround), 260 * 4);
    EXPECT_EQ(texture.opened, 0);

    // x 0 to 255 is exactly 256 columns, the widest box this texture can fill.
    LineRenderBlock exact = Quad(XPoint(0, 1), XPoint(0, 1), XPoint(255, 1), XPoint(255, 1));
    exact.itsTexture = &texture;
    port->XDrawLine(&exact);
    // xo = 0; the one box row reads texture row (256 - 1) / 2 = 127.
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ(Pixel(*port, x, 1), 20 + (x + 127) % 200) << x;
    EXPECT_EQ(texture.closed, 1);
}

TEST_F(LineRasterTest, OnePixelLinesNeedBothEndsInside)
{
    auto port = MakePort(12, 6);
    port->SetOrigin(1, 1);
    // Colour 0x1FF writes its low byte 255, untranslated.
    port->XDrawLine(XPoint(-1, -1), XPoint(3, 1), 0x1FF);
    // The line spans five columns, drawing x -1 to 3, and has one pixel in each.
    EXPECT_EQ(Count(*port, 255), 5);
    // Pixel reads port coordinates, so the origin (1, 1) moves drawing point (-1, -1) to (0, 0)
    // and (3, 1) to (4, 2).
    EXPECT_EQ(Pixel(*port, 0, 0), 255);
    EXPECT_EQ(Pixel(*port, 1, 1), 255);
    EXPECT_EQ(Pixel(*port, 2, 1), 255);
    EXPECT_EQ(Pixel(*port, 4, 2), 255);

    auto untouched = MakePort(12, 6);
    untouched->SetOrigin(1, 1);
    // Drawing x may run from -1 to 10 and y from -1 to 4 here. Each of the three lines breaks one
    // limit at one end and is left out entirely, with no clipped part.
    untouched->XDrawLine(XPoint(0, 0), XPoint(11, 2), 40);   // x = width - origin x
    untouched->XDrawLine(XPoint(-2, 0), XPoint(3, 2), 40);   // x below -origin x
    untouched->XDrawLine(XPoint(0, 0), XPoint(3, 5), 40);    // y = height - origin y
    EXPECT_EQ(Count(*untouched, kGround), 72);
    // Both ends lie on the outermost allowed points, opposite corners of the port, and the 12
    // columns get one pixel each.
    untouched->XDrawLine(XPoint(10, 4), XPoint(-1, -1), 40);
    EXPECT_EQ(Count(*untouched, 40), 12);
}

TEST_F(LineRasterTest, WhiskersTwitchOnEverySixthFrame)
{
    WhiskerRenderBlock w;
    w.itsStart = XPoint(2, 10);
    w.itsEnd = XPoint(20, 10);
    w.itsColor = 50;

    // Off the beat the whisker is the straight line and draws no random.
    w.itsFrame = 13;
    auto straight = MakePort(24, 20);
    const uint32_t state = plat::RandomState();
    straight->XDrawWhiskerLine(w);
    // An unchanged state shows that no random number was taken, so a still whisker does not
    // disturb later random results.
    EXPECT_EQ(plat::RandomState(), state);
    EXPECT_EQ(Count(*straight, 50), 19);
    for (int x = 2; x <= 20; ++x)
        EXPECT_EQ(Pixel(*straight, x, 10), 50);

    // On the beat (0, 12, -6) the tip moves across the whisker by
    // round(j * 18 / 36), j = (rand / 4) mod 6 - 3.
    int moved = 0;
    for (int frame : {0, 12, -6, 12, 12, 12, 12, 12}) {
        SCOPED_TRACE(frame);
        w.itsFrame = frame;
        // The seed includes the number of moves so far, so a repeated frame 12 gets a new seed
        // after a case in which the tip moved.
        plat::SeedRandom(uint32_t(1000 + moved * 7 + frame));
        const uint32_t seed = plat::RandomState();
        // Takes the random number the whisker will take, to predict its tip; j runs from -3 to 2.
        // The state is put back on the next line, so that the drawing sees the same number.
        const int j = ((plat::NextRandom() / 4) % 6) - 3;
        plat::SeedRandom(seed);
        auto port = MakePort(24, 20);
        port->XDrawWhiskerLine(w);
        // u = 0, v = -18, L = 36: the tip's y moves by round(-18 j / 36).
        const int dy = RoundToInt(-18.0 * j / 36.0);
        auto expected = MakePort(24, 20);
        // The expected picture comes from the one-pixel line routine, so the checksums agree only
        // if the whisker is that line drawn to the moved tip.
        expected->XDrawLine(w.itsStart, XPoint(20, 10 + dy), 50);
        EXPECT_EQ(PortBitsChecksum(*port), PortBitsChecksum(*expected)) << "j " << j;
        moved += dy != 0;
    }
    // At least one case must have bent the whisker, or the loop would have compared nothing but
    // straight lines.
    EXPECT_GT(moved, 0);

    // A whisker of no length has no direction to twitch across. Frame 0 is on the beat, and still
    // not even the start point is painted.
    w.itsEnd = w.itsStart;
    w.itsFrame = 0;
    auto none = MakePort(24, 20);
    none->XDrawWhiskerLine(w);
    EXPECT_EQ(Count(*none, 50), 0);
}

TEST_F(LineRasterTest, CurveDotsSitOneRowAboveEveryFourthStep)
{
    auto port = MakePort(16, 12);
    // A dot is 2 x 2: for the point (2, 4) it covers columns 2 and 3 on rows 3 and 2, above the
    // point itself.
    port->XDrawCurveHack(XPoint(0, 10), XPoint(10, 0), 255);
    // Curve points (6, 1), (2, 4), (0, 8): the first dot would reach row
    // -1 and is skipped; the others cover rows 3-2 and 7-6. 255 draws as
    // 244.
    std::vector<std::pair<int, int>> painted;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            if (Pixel(*port, x, y) != kGround) {
                EXPECT_EQ(Pixel(*port, x, y), cOutlineIndex);
                painted.emplace_back(x, y);
            }
    // The pairs are in scan order, row by row from the top and left to right, because the vector
    // comparison depends on the order.
    const std::vector<std::pair<int, int>> expected = {{2, 2}, {3, 2}, {2, 3}, {3, 3},
                                                       {0, 6}, {1, 6}, {0, 7}, {1, 7}};
    EXPECT_EQ(painted, expected);

    auto flat = MakePort(16, 12);
    // A curve is drawn only when its end lies above its start; a level one and a falling one leave
    // the port untouched.
    flat->XDrawCurveHack(XPoint(0, 5), XPoint(10, 5), 40);
    flat->XDrawCurveHack(XPoint(0, 5), XPoint(10, 9), 40);
    EXPECT_EQ(Count(*flat, kGround), 16 * 12);
}

TEST_F(LineRasterTest, CurveDotsWrapAtRowEndsButStayInTheBuffer)
{
    // Row bytes equal the width here, so a dot's right column past the last
    // column lands at the start of the buffer row above, and a dot whose
    // point lies right of the port lands on a later buffer row.
    auto port = MakePort(8, 12);
    // This is the curve of the previous test moved right by 7, so its points are (13, 1), (9, 4)
    // and (7, 8), and the first dot is skipped again.
    port->XDrawCurveHack(XPoint(7, 10), XPoint(17, 0), 40);
    std::vector<std::pair<int, int>> painted;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            if (Pixel(*port, x, y) == 40)
                painted.emplace_back(x, y);
    // Memory rows run bottom-up, so passing the right edge leads to the row above on screen. The
    // dot at (9, 4) has columns 9 and 10 on rows 3 and 2, which land in columns 1 and 2 of rows 2
    // and 1. The dot at (7, 8) keeps column 7 on rows 7 and 6, while its right half goes to column
    // 0 of rows 6 and 5.
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {2, 1}, {1, 2}, {2, 2},
                                                       {0, 5}, {0, 6}, {7, 6}, {7, 7}};
    EXPECT_EQ(painted, expected);
    EXPECT_EQ(Count(*port, kGround), 96 - 8);
}

TEST_F(LineRasterTest, GoldenScenes)
{
    // The texture mixes holes (253), shades below 10 and values from 10 to 19, so one picture
    // brings in the skipped, the offset and the literal texels of the complex remap.
    FixedTexture texture(64, 64);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c)
            texture.At(r, c) = static_cast<unsigned char>((r / 4 + c / 3) % 7 == 0 ? 253 : (r * 3 + c) % 10 + 10 * ((r + c) % 4 == 0));

    struct Scene {
        const char* what;
        // A plain function pointer is enough because the scene lambdas capture nothing; Line and
        // Quad are static and need no fixture object.
        void (*draw)(XDrawPort& port, XTexture* texture);
        // Covers the whole port, so a change to a single pixel anywhere in the scene is meant to
        // show. The order of the draw calls counts too, as later shapes cover earlier ones.
        uint32_t checksum;
    };
    const Scene scenes[] = {
        {"thick lines",
         [](XDrawPort& p, XTexture*) {
             LineRenderBlock a = Line(XPoint(0, 0), XPoint(50, 30), 7, 3);
             p.XDrawLine(&a);
             LineRenderBlock b = Line(XPoint(40, 5), XPoint(5, 35), 1, 9);
             b.itsColor = 40;
             p.XDrawLine(&b);
             LineRenderBlock c = Line(XPoint(10, 40), XPoint(55, 40), 4, 4);
             c.itsColor = 50;
             p.XDrawLine(&c);
             LineRenderBlock d = Line(XPoint(30, 2), XPoint(31, 40), 5, 5);
             d.itsColor = 60;
             p.XDrawLine(&d);
             LineRenderBlock e = Line(XPoint(-20, 20), XPoint(80, 25), 12, 12);  // through both sides
             e.itsColor = 70;
             p.XDrawLine(&e);
         },
         4283862326u},
        {"textured lines",
         [](XDrawPort& p, XTexture* t) {
             LineRenderBlock a = Line(XPoint(2, 2), XPoint(50, 30), 9, 15);
             a.itsTexture = t;
             a.itsTextureOffset = 20;
             p.XDrawLine(&a);
             LineRenderBlock b = Line(XPoint(55, 5), XPoint(10, 40), 11, 5);
             b.itsTexture = t;
             b.itsTextureOffset = 60;
             // The same texture is drawn with the simple rule by the line before and with the
             // complex one here, where only its shades below 10 take the offset of 60.
             b.itsComplexRemap = true;
             p.XDrawLine(&b);
             LineRenderBlock c = Line(XPoint(5, 38), XPoint(58, 38), 6, 6);
             c.itsTexture = t;
             p.XDrawLine(&c);
         },
         3533359730u},
        {"outlined lines",
         [](XDrawPort& p, XTexture* t) {
             LineRenderBlock a = Line(XPoint(3, 3), XPoint(45, 20), 9, 5);
             a.itsOutlineMode = 0;
             p.XDrawLine(&a);
             LineRenderBlock b = Line(XPoint(50, 4), XPoint(20, 40), 7, 11);
             b.itsOutlineMode = 1;
             p.XDrawLine(&b);
             LineRenderBlock c = Line(XPoint(5, 30), XPoint(40, 42), 8, 8);
             c.itsOutlineMode = 1;
             c.itsTexture = t;
             c.itsTextureOffset = 30;
             p.XDrawLine(&c);
         },
         2553253515u},
        {"quadrilaterals",
         [](XDrawPort& p, XTexture* t) {
             LineRenderBlock a = Quad(XPoint(5, 5), XPoint(8, 25), XPoint(30, 20), XPoint(22, 2));
             p.XDrawLine(&a);
             LineRenderBlock b = Quad(XPoint(35, 10), XPoint(38, 40), XPoint(58, 44), XPoint(55, 8));
             b.itsFuzz = 3;
             b.itsColor = 80;
             p.XDrawLine(&b);
             // Two corners lie left of the port and two below it, so clamping, the largest fuzz,
             // the texture and the row ends all work on one shape.
             LineRenderBlock c = Quad(XPoint(-10, 30), XPoint(-5, 60), XPoint(25, 50), XPoint(20, 28));
             c.itsFuzz = 7;
             c.itsTexture = t;
             c.itsTextureOffset = 10;
             c.itsOutlineMode = 0;
             p.XDrawLine(&c);
             LineRenderBlock d = Quad(XPoint(10, 10), XPoint(40, 30), XPoint(10, 30), XPoint(40, 10));  // crossed
             d.itsColor = 90;
             d.itsFuzz = 1;
             p.XDrawLine(&d);
         },
         4047359699u},
        {"one-pixel lines",
         [](XDrawPort& p, XTexture*) {
             for (int i = 0; i < 12; ++i) {
                 // The first line of each pair leaves the centre point and the second arrives
                 // there, so both directions of travel are covered. With the origin (3, 4), y -4
                 // is the top row of the port and y 43 the bottom one.
                 p.XDrawLine(XPoint(28, 20), XPoint(i * 5 - 3, -4), 100 + i);
                 p.XDrawLine(XPoint(i * 5 - 3, 43), XPoint(28, 20), 120 + i);
             }
             p.XDrawLine(XPoint(-3, -4), XPoint(-3, 43), 140);
             // Runs between opposite corners of the port, its outermost points: x 60 is column 63
             // and y 43 is row 47.
             p.XDrawLine(XPoint(60, 43), XPoint(-3, -4), 141);
         },
         3170670561u},
        {"whiskers",
         [](XDrawPort& p, XTexture*) {
             for (int i = 0; i < 10; ++i) {
                 WhiskerRenderBlock w;
                 // Even values of i give multiples of 6, so those whiskers twitch, and they point
                 // up to y 0; the odd ones stay straight and point down to y 40.
                 w.itsFrame = i * 3;
                 w.itsStart = XPoint(20 + i, 20);
                 w.itsEnd = XPoint(i * 6 - 3, i % 2 == 0 ? 0 : 40);
                 w.itsColor = 150 + i;
                 p.XDrawWhiskerLine(w);
             }
         },
         3105730852u},
        {"dotted curves",
         [](XDrawPort& p, XTexture*) {
             p.XDrawCurveHack(XPoint(0, 40), XPoint(50, 2), 160);
             p.XDrawCurveHack(XPoint(58, 30), XPoint(20, 5), 161);
             p.XDrawCurveHack(XPoint(10, 20), XPoint(10, 0), 162);
             p.XDrawCurveHack(XPoint(-40, 44), XPoint(70, -10), 163);
             // Lies wholly to the left of the port, while the curve before it crosses the port
             // from one side to the other.
             p.XDrawCurveHack(XPoint(-200, 30), XPoint(-150, 10), 164);
         },
         1383334117u},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.what);
        // Each scene starts from the same empty tables and the same seed, so its checksum does not
        // depend on which scenes ran before it. Without this, adding or moving a scene would
        // change the random shifts of those after it.
        Vertex4List::s_vinfo.SetSize(0);
        for (int f = 0; f <= Vertex4List::cMaxFuzz; ++f)
            Vertex4List::s_fuzzTables[f].SetSize(0);
        plat::SeedRandom(77);
        auto port = MakePort(64, 48);
        port->SetOrigin(3, 4);
        s.draw(*port, &texture);
        EXPECT_EQ(PortBitsChecksum(*port), s.checksum);
    }
}
