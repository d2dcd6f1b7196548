// Pixel copies and fills: the shared clipping rule, the software copies with
// the transparent index, outlines and masks, the fills and shapes drawn
// through the drawing layer, the way to and from the screen, and the
// read-back of a bitmap.

#include <string>
#include <vector>

#include "DrawPortTestSupport.h"

namespace {

// Pixel pictures as text, one string per row: '.' transparent (253), '-' the
// ground of destinations (1), 'o' the outline colour (244), 'a', 'b', 'c'
// opaque colours (30, 31, 32), 'x' a mask pixel that is not transparent (7).
using Picture = std::vector<std::string>;

// A character outside the alphabet falls to the default and paints index 0. PixelCharOf has no
// character for 0, so Show gives such a pixel back as '?'.
int IndexOf(char c)
{
    switch (c) {
    case '.': return cTransparentIndex;
    case '-': return 1;
    case 'o': return cOutlineIndex;
    case 'a': return 30;
    case 'b': return 31;
    case 'c': return 32;
    case 'x': return 7;
    default: return 0;
    }
}

// Searches the alphabet through IndexOf, so the pairs of character and index are kept in one
// place. A character added to IndexOf must also join the string here, or Show prints its pixels as
// '?'. Indices such as 100, used by the fill tests, come out as '?' on purpose.
char PixelCharOf(int index)
{
    for (char c : std::string(".-oabcx")) {
        if (IndexOf(c) == index)
            return c;
    }
    return '?';
}

class PixelCopyTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        WritePaletteBitmap(GridPalette());
        // The screen tests draw up to column 13 and row 7, stage origin included, so this size
        // must stay well above that.
        OpenScreen(64, 48);
    }

    // The port takes its width from the first row and its height from the number of rows, so the
    // picture must not be empty and its rows must be equally long. With twin set, the port also
    // gets a 32-bit bitmap, which Paint does not touch.
    static std::unique_ptr<XDrawPort> PortOf(const Picture& picture, bool twin = false)
    {
        auto port = MakePort(int(picture[0].size()), int(picture.size()), 1, twin);
        Paint(*port, picture);
        return port;
    }

    // Writes the pixels directly, without clipping, so the picture must fit inside the port. A '.'
    // is stored as the transparent index and replaces what was there; it does not mean "leave
    // alone".
    static void Paint(XDrawPort& port, const Picture& picture)
    {
        for (size_t y = 0; y < picture.size(); ++y)
            for (size_t x = 0; x < picture[y].size(); ++x)
                Pixel(port, int(x), int(y)) = uint8_t(IndexOf(picture[y][x]));
    }

    // The inverse of Paint: reads the 8-bit pixels from (0, 0) to the right and bottom bounds,
    // both exclusive. Comparing whole pictures also catches stray writes beside the expected area.
    static Picture Show(XDrawPort& port)
    {
        Picture out;
        const XRect b = port.GetBounds();
        for (int y = 0; y < b.bottom; ++y) {
            std::string row;
            for (int x = 0; x < b.right; ++x)
                row += PixelCharOf(Pixel(port, x, y));
            out.push_back(row);
        }
        return out;
    }

    // Tests pair this with single pixel checks: the count shows that nothing extra was drawn, the
    // pixels show where it went.
    static int Count(XDrawPort& port, int index)
    {
        int n = 0;
        const XRect b = port.GetBounds();
        for (int y = 0; y < b.bottom; ++y)
            for (int x = 0; x < b.right; ++x)
                n += Pixel(port, x, y) == index;
        return n;
    }

    // The pitch is used as a count of 32-bit pixels, not bytes. The mask drops the top byte, so
    // only the 24 colour bits are compared.
    uint32_t ScreenPixel(int x, int y) const
    {
        const plat::ScreenSurface* s = plat::WindowSurface(window);
        return s->pixels[size_t(y) * size_t(s->pitch) + size_t(x)] & 0xFFFFFF;
    }
};

TEST_F(PixelCopyTest, ClippingCutsTheSameFromEveryRectangle)
{
    const Picture source = {"abcabc", "cbacba"};
    struct Case {
        const char* what;
        XRect src, dst;
        XPoint dstOrigin;
        bool gdi;
        Picture expected;
    };
    // What is cut from one rectangle is cut from the other. With source columns -3 to 3 and
    // destination columns 0 to 6, the three columns left of the source go from both, so "abc"
    // lands at columns 3 to 5, not at 0. In the last case source row 1 is aimed at (0, 0), and the
    // destination's origin (2, 1) moves it to columns 2 and 3 of row 1.
    const Case cases[] = {
        {"inside", XRect(0, 0, 2, 2), XRect(1, 0, 3, 2), XPoint(), false, {"-ab---", "-cb---"}},
        {"source out on the left by 3", XRect(-3, 0, 3, 1), XRect(0, 1, 6, 2), XPoint(), false,
         {"------", "---abc"}},
        {"the same through the drawing layer", XRect(-3, 0, 3, 1), XRect(0, 1, 6, 2), XPoint(), true,
         {"------", "---abc"}},
        {"destination out on the right", XRect(0, 0, 4, 1), XRect(4, 0, 8, 1), XPoint(), false,
         {"----ab", "------"}},
        {"source wholly outside", XRect(6, 0, 9, 2), XRect(0, 0, 3, 2), XPoint(), false, {"------", "------"}},
        {"destination origin", XRect(0, 1, 2, 2), XRect(0, 0, 2, 1), XPoint(2, 1), false, {"------", "--cb--"}},
    };
    auto src = PortOf(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dst = MakePort(6, 2);
        dst->SetOrigin(c.dstOrigin);
        // Both ways take the same rectangles, so the two cases that start 3 columns left of the
        // source must give the same picture.
        if (c.gdi)
            src->XCopyBits(dst.get(), &c.src, &c.dst, eBrushType_Copy);
        else
            src->XCopyBitsTransparent(dst.get(), &c.src, &c.dst, cTransparentIndex);
        EXPECT_EQ(Show(*dst), c.expected);
    }
}

// Brush 1 combines source and destination bits: 0x30 | 0x05 = 0x35. Brushes 0 and 7 replace the
// destination and leave 0x30. The count of 8 is the whole 4 by 2 port.
TEST_F(PixelCopyTest, CopyBitsOrsWithBrushOneAndCopiesWithAnyOther)
{
    auto src = MakePort(4, 2, 0x30);
    const XRect r(0, 0, 4, 2);
    struct Case {
        int brush;
        int expected;
    };
    for (const Case& c : {Case{1, 0x35}, Case{0, 0x30}, Case{7, 0x30}}) {
        auto dst = MakePort(4, 2, 0x05);
        src->XCopyBits(dst.get(), &r, &r, BrushType(c.brush));
        EXPECT_EQ(Count(*dst, c.expected), 8) << c.brush;
    }
}

// Source and destination are the same port, but the rectangles only touch at column 3 and do not
// overlap. The source pixels stay, so the row ends as "abcabc".
TEST_F(PixelCopyTest, CopyBitsWithinOnePortMovesPixels)
{
    auto port = PortOf({"abc---"});
    const XRect from(0, 0, 3, 1);
    const XRect to(3, 0, 6, 1);
    port->XCopyBits(port.get(), &from, &to, eBrushType_Copy);
    EXPECT_EQ(Show(*port), Picture{"abcabc"});
}

TEST_F(PixelCopyTest, TransparentCopyWritesOnlyOpaquePixels)
{
    const XRect r(0, 0, 4, 2);
    auto clear = PortOf({"....", "...."});
    auto dst = PortOf({"abca", "bcab"});
    clear->XCopyBitsTransparent(dst.get(), &r, &r, cTransparentIndex);
    EXPECT_EQ(Show(*dst), (Picture{"abca", "bcab"}));

    // The second copy goes over the result of the first, which had to leave the port unchanged.
    // Row 0, ".c.c" over "abca", gives "accc"; row 1, "a..." over "bcab", gives "acab".
    auto mixed = PortOf({".c.c", "a..."});
    mixed->XCopyBitsTransparent(dst.get(), &r, &r, cTransparentIndex);
    EXPECT_EQ(Show(*dst), (Picture{"accc", "acab"}));
}

// The row loops against the pixel rule at every width up to 67, from
// columns of every alignment: the transparent copy, and the mask copy.
TEST_F(PixelCopyTest, TransparentAndMaskCopiesMatchThePixelRuleAtEveryWidth)
{
    // The furthest column a copy reaches is below 80 in source and destination, so no width is
    // clipped and the row loops run at their full length.
    constexpr int cSide = 80;
    // The source is transparent at every fifth column, starting at 0 in row 0 and at 3 in row 1.
    // The mask below is closed at every third column. As 3 and 5 share no factor, each pairing of
    // open or closed with opaque or transparent turns up within 15 columns.
    const auto value = [](int x, int y) { return (x * 3 + y) % 5 == 0 ? int(cTransparentIndex) : 30 + (x + y) % 3; };
    const auto masked = [](int x, int y) { return (x + 2 * y) % 3 == 0 ? 7 : int(cTransparentIndex); };
    auto src = MakePort(cSide, 2);
    auto mask = MakePort(cSide, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < cSide; ++x) {
            Pixel(*src, x, y) = uint8_t(value(x, y));
            Pixel(*mask, x, y) = uint8_t(masked(x, y));
        }
    }
    for (int width = 1; width <= 67; ++width) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        // The start columns run through 0 to 10 in the source and 3 to 9 in the destination. The
        // remainders are by different numbers, so the two alignments shift against each other:
        // width 9 copies from column 9 to column 5.
        const int from = width % 11;
        const int to = 3 + width % 7;
        const XRect s(from, 0, from + width, 2);
        const XRect d(to, 0, to + width, 2);
        auto transparent = MakePort(cSide, 2);
        auto throughMask = MakePort(cSide, 2);
        src->XCopyBitsTransparent(transparent.get(), &s, &d, cTransparentIndex);
        src->XCopyBitsMask(throughMask.get(), &s, &d, mask.get(), &s, false, false);
        // Column 0 is left of any destination, since to is at least 3, so this pixel still holds
        // the colour the port was made with.
        const int ground = Pixel(*transparent, 0, 0);
        int misses = 0;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < cSide; ++x) {
                const bool inside = x >= to && x < to + width;
                // Maps the destination column back to its source column. With from 9 and to 5,
                // column 6 is compared with source column 10. Outside the copy the 0 is only a
                // filler, as both expected values are then the ground.
                const int v = inside ? value(x - to + from, y) : 0;
                const int wantTransparent = inside && v != cTransparentIndex ? v : ground;
                const bool open = inside && masked(x - to + from, y) == cTransparentIndex;
                // The mask copy looks at the mask alone: where the mask is open, a transparent
                // source pixel is written too, while the transparent copy skips it.
                const int wantMask = open ? v : ground;
                if (Pixel(*transparent, x, y) != wantTransparent || Pixel(*throughMask, x, y) != wantMask)
                    ++misses;
            }
        }
        EXPECT_EQ(misses, 0);
    }
}

TEST_F(PixelCopyTest, OutlineCopiesMarkTheEndsOfEveryRun)
{
    struct Case {
        const char* what;
        Picture source;
        int horizontal, vertical;
        Picture expected;
    };
    // A run of opaque pixels has its first and last pixel replaced by the outline colour, and a
    // single pixel is both ends at once. A run that reaches the right edge has no transparent
    // pixel after it, so its last pixel stays. With both flags 0 the column pass does the copying
    // as well. With both set, the row pass first gives "-obo-", "-oco-", "-oao-"; the column pass
    // then outlines the top and bottom pixels, and only the centre 'c' survives.
    const Case cases[] = {
        {"single pixel, rows", {"...", ".a.", "..."}, 1, 0, {"---", "-o-", "---"}},
        {"single pixel, columns", {"...", ".a.", "..."}, 0, 1, {"---", "-o-", "---"}},
        {"run of five", {".abcab."}, 1, 0, {"-obcao-"}},
        {"run to the edge keeps its last pixel", {"..abc"}, 1, 0, {"--obc"}},
        {"columns alone copy and outline", {".", "a", "b", "c", "."}, 0, 0, {"-", "o", "b", "o", "-"}},
        {"rows then columns",
         {".....", ".abc.", ".bca.", ".cab.", "....."},
         1, 1,
         {"-----", "-ooo-", "-oco-", "-ooo-", "-----"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = PortOf(c.source);
        auto dst = MakePort(int(c.source[0].size()), int(c.source.size()));
        const XRect r = src->GetBounds();
        src->XCopyBitsWithOutline(dst.get(), &r, &r, cTransparentIndex, c.horizontal, c.vertical);
        EXPECT_EQ(Show(*dst), c.expected);
    }
}

TEST_F(PixelCopyTest, MaskLimitsWhereOutlinesGo)
{
    struct Case {
        const char* what;
        Picture source, mask;
        int horizontal, vertical;
        Picture expected;
    };
    // Here the mask limits the outline, not the copy: pixels under a closed mask still arrive in
    // their own colour. In rows, the start depends on the mask at the run's first pixel, and the
    // end on the mask just after the run, so ".xxxx." keeps 'a' at the start but outlines the end.
    // In columns, the start depends on the mask above the run. In the last case the mask below 'b'
    // is open, but 'b' itself is closed, so the column pass leaves it.
    const Case cases[] = {
        {"open mask", {".abca."}, {"......"}, 1, 0, {"-obco-"}},
        {"closed at the run's start and after its end", {".abca."}, {".x...x"}, 1, 0, {"-abca-"}},
        {"closed only under the run", {".abca."}, {".xxxx."}, 1, 0, {"-abco-"}},
        {"columns, closed above the run", {".", "a", "b", "."}, {"x", ".", ".", "."}, 0, 0, {"-", "a", "o", "-"}},
        {"outline-only pass writes nothing where closed",
         {"...", ".a.", ".b.", "..."},
         {"...", "...", ".xx", "..."},
         1, 1,
         {"---", "-o-", "-b-", "---"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = PortOf(c.source);
        auto mask = PortOf(c.mask);
        auto dst = MakePort(int(c.source[0].size()), int(c.source.size()));
        const XRect r = src->GetBounds();
        src->XCopyBitsWithOutlineAndMask(dst.get(), mask.get(), &r, &r, &r, cTransparentIndex, c.horizontal,
                                         c.vertical);
        EXPECT_EQ(Show(*dst), c.expected);
    }
}

TEST_F(PixelCopyTest, MaskCopyWritesWhereTheMaskIsTransparent)
{
    const Picture source = {"abc.", "c.ba"};
    struct Case {
        const char* what;
        Picture mask;
        bool mirror;
        Picture expected;
    };
    // Open mask pixels let the transparent index through, so "abc." arrives with its '.' instead
    // of the ground. Mirroring reverses each row within the rectangle: "c.ba" becomes "ab.c".
    const Case cases[] = {
        {"open mask", {"....", "...."}, false, {"abc.", "c.ba"}},
        {"open mask, mirrored", {"....", "...."}, true, {".cba", "ab.c"}},
        {"closed mask", {"xxxx", "xxxx"}, false, {"----", "----"}},
        {"partly open", {".x.x", "x..x"}, false, {"a-c-", "-.b-"}},
    };
    auto src = PortOf(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mask = PortOf(c.mask);
        auto dst = MakePort(4, 2);
        const XRect r(0, 0, 4, 2);
        src->XCopyBitsMask(dst.get(), &r, &r, mask.get(), &r, c.mirror, false);
        EXPECT_EQ(Show(*dst), c.expected);
    }
}

TEST_F(PixelCopyTest, CopiesDoNotLeaveAPortWhateverTheRectangles)
{
    auto src = PortOf({"abc", "abc"});
    auto dst = MakePort(2, 2);
    // The destination is smaller than the source rectangle asks for.
    const XRect s(0, 0, 3, 2);
    // One column narrower and one row shorter than the source rectangle. Row 1 is inside the port
    // but below this rectangle, so it must keep its ground through all three copies.
    const XRect d(0, 0, 2, 1);
    src->XCopyBitsTransparent(dst.get(), &s, &d, cTransparentIndex);
    src->XCopyBitsWithOutline(dst.get(), &s, &d, cTransparentIndex, 1, 1);
    src->XCopyBitsMask(dst.get(), &s, &d, src.get(), &s, true, false);
    EXPECT_EQ(Show(*dst)[1], "--");
}

TEST_F(PixelCopyTest, PortFillCoversExactlyTheRectangle)
{
    struct Case {
        const char* what;
        XPoint origin;
        XRect expectedArea;
    };
    // Right and bottom are exclusive: columns 2 to 4 and rows 3 to 6 make 3 * 4 = 12 pixels. The
    // origin is added to both corners, so (1, 2) moves the area without changing its size.
    const Case cases[] = {
        {"no origin", XPoint(), XRect(2, 3, 5, 7)},
        {"origin (1, 2)", XPoint(1, 2), XRect(3, 5, 6, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto port = MakePort(8, 10);
        port->SetOrigin(c.origin);
        port->XFillRect(XRect(2, 3, 5, 7), 100);
        EXPECT_EQ(Count(*port, 100), 12);
        for (int y = c.expectedArea.top; y < c.expectedArea.bottom; ++y)
            for (int x = c.expectedArea.left; x < c.expectedArea.right; ++x)
                EXPECT_EQ(Pixel(*port, x, y), 100) << x << "," << y;
    }

    auto port = MakePort(8, 10);
    const XRect r(1, 1, 3, 2);
    const plat::ColorQuad c57 = Entry(57);
    // The colour of palette entry 57 must be turned back into index 57. The brush below carries
    // the same colour in palette form and must hit the same two pixels, so the count stays 2.
    port->XFillRect(&r, plat::RgbColor(c57.red, c57.green, c57.blue));
    EXPECT_EQ(Count(*port, 57), 2);
    plat::BrushHandle brush = plat::MakeSolidBrush(plat::PaletteRgbColor(c57.red, c57.green, c57.blue));
    port->XFillRectBRUSH(&r, brush);
    // The brush still belongs to the caller after the fill, so it is destroyed here.
    plat::DestroyBrush(brush);
    EXPECT_EQ(Count(*port, 57), 2);
}

TEST_F(PixelCopyTest, FrameRectDrawsTheRectanglesEdge)
{
    auto port = MakePort(6, 5);
    const XRect r(1, 1, 5, 4);
    port->XFrameRect(&r, 100);
    // The rectangle covers 4 by 3 pixels, so its edge is two rows of 4 plus 2 side pixels, 10 in
    // all. The far corner is (4, 3), because right and bottom are exclusive.
    EXPECT_EQ(Count(*port, 100), 10);
    EXPECT_EQ(Pixel(*port, 1, 1), 100);
    EXPECT_EQ(Pixel(*port, 4, 3), 100);
    EXPECT_EQ(Pixel(*port, 2, 2), 1);
}

TEST_F(PixelCopyTest, SoftwareFillClipsAndTranslates)
{
    struct Case {
        const char* what;
        XRect rect;
        int index;
        int expectedIndex;
        int expectedCount;
    };
    // A rectangle ending at column 0 or starting at column 6 covers nothing. The half outside one
    // keeps columns 0 and 1 of rows 2 and 3, 4 pixels. Indices 255 and 0 are not written as given:
    // they are replaced by 244 and 245, and the expected value then passes through
    // ColorIndexTranslate.
    const Case cases[] = {
        {"inside", XRect(1, 1, 3, 3), 100, 100, 4},
        {"outside", XRect(6, 0, 9, 3), 100, 100, 0},
        {"touching only an edge", XRect(-3, 0, 0, 3), 100, 100, 0},
        {"half outside", XRect(-2, 2, 2, 9), 100, 100, 4},
        {"255 draws as 244", XRect(0, 0, 1, 1), 255, XDrawPort::ColorIndexTranslate(244), 1},
        {"0 draws as 245", XRect(0, 0, 1, 1), 0, XDrawPort::ColorIndexTranslate(245), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto port = MakePort(6, 4);
        // The qualified name picks the base class's fill, not the one of XDrawPort that the port
        // fill test calls.
        port->XAbstractDraw::XFillRect(c.rect, c.index);
        EXPECT_EQ(Count(*port, c.expectedIndex), c.expectedCount);
    }
}

TEST_F(PixelCopyTest, SystemShapesUseFillAndPenIndices)
{
    auto port = MakePort(11, 11);
    const XRect box(0, 0, 10, 10);
    // The second argument is the fill index and the third the pen index; -1 leaves that part out.
    // The first call therefore draws only the ring and keeps the centre at the ground, and the
    // second fills the centre without touching the corner.
    port->XFillSystemCircle(&box, -1, 100);
    EXPECT_GT(Count(*port, 100), 0);
    EXPECT_EQ(Pixel(*port, 5, 5), 1);
    EXPECT_EQ(Pixel(*port, 5, 0), 100);
    port->XFillSystemCircle(&box, 60, -1);
    EXPECT_EQ(Pixel(*port, 5, 5), 60);
    EXPECT_EQ(Pixel(*port, 0, 0), 1);

    auto poly = MakePort(8, 8);
    const XPoint square[4] = {XPoint(1, 1), XPoint(6, 1), XPoint(6, 6), XPoint(1, 6)};
    poly->XFill4SystemPoly(square, -1, -1);
    EXPECT_EQ(Count(*poly, 1), 64);
    poly->XFill4SystemPoly(square, 70, -1);
    // The corners run from 1 to 6, but the right column and bottom row are not filled, which
    // leaves 5 * 5 = 25 pixels.
    EXPECT_EQ(Count(*poly, 70), 25);

    auto line = MakePort(8, 2);
    const XPoint from(1, 1);
    const XPoint to(5, 1);
    // The end point comes first, then the start. The end pixel is not drawn, so a line from column
    // 1 to 5 covers columns 1 to 4.
    line->XLineTo(&to, &from, 100);
    EXPECT_EQ(Show(*line)[1], "-" + std::string(4, '?') + "---");
    EXPECT_EQ(Count(*line, 100), 4);
}

TEST_F(PixelCopyTest, PolygonScalesItsShapeOverABackground)
{
    plat::Point square[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    plat::Point* shapes[1] = {square};
    const plat::ColorQuad back = Entry(57);
    const XRect r(0, 0, 20, 20);

    auto plain = MakePort(24, 24);
    // The square from 0 to 100 is scaled down into the rectangle. (8, 8) is inside the shape, (18,
    // 18) is in the background margin beside it, and (21, 21) is beyond the rectangle and keeps
    // the ground.
    plain->XPolygon(&r, 0, plat::RgbColor(back.red, back.green, back.blue), shapes, 4, 0, 0, 4);
    // The shape spans the rectangle less the shadow offset.
    const unsigned char inside = Pixel(*plain, 8, 8);
    EXPECT_NE(inside, 57);
    EXPECT_EQ(Pixel(*plain, 18, 18), 57);
    EXPECT_EQ(Pixel(*plain, 21, 21), 1);

    auto shadowed = MakePort(24, 24);
    // Only the seventh argument differs from the first call. It turns on the shadow, which covers
    // the margin at (18, 18) and leaves the shape's own colour as it was.
    shadowed->XPolygon(&r, 0, plat::RgbColor(back.red, back.green, back.blue), shapes, 4, 0, 1, 4);
    EXPECT_EQ(Pixel(*shadowed, 8, 8), inside);
    EXPECT_NE(Pixel(*shadowed, 18, 18), 57);
}

TEST_F(PixelCopyTest, FramesReachTheScreenInPaletteColours)
{
    auto port = PortOf({"abc", "cba"});
    // The stage origin is added to destinations on the screen: the rectangle starts at (1, 1), so
    // its first pixel appears at (11, 6), and (10, 5) stays black.
    g_ShlGlobals->m_stageOrigin = XPoint(10, 5);
    // OpenScreenDrawPort and CloseScreenDrawPort return false on success.
    ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
    const XRect s(0, 0, 3, 2);
    const XRect d(1, 1, 4, 3);
    port->XCopyBits(screen, &s, &d, eBrushType_Copy);
    EXPECT_FALSE(XDrawPort::CloseScreenDrawPort());

    EXPECT_EQ(ScreenPixel(11, 6), plat::PixelOf(Entry(30)));
    EXPECT_EQ(ScreenPixel(13, 7), plat::PixelOf(Entry(30)));
    EXPECT_EQ(ScreenPixel(12, 7), plat::PixelOf(Entry(31)));
    EXPECT_EQ(ScreenPixel(10, 5), 0u);
    // Closing the port showed what was drawn.
    ASSERT_FALSE(backend->PresentLog().empty());
    EXPECT_EQ(backend->PresentLog().back().window, window);
}

TEST_F(PixelCopyTest, CopiesBetweenTwinsAreMergedWithLaterDrawing)
{
    auto a = PortOf({"aaaa", "aaaa"}, true);
    // Gives the twin the port's colours; painting alone reaches only the 8-bit pixels.
    a->Copy8BitToHiColorWithTransparency(a->GetBounds());
    auto b = PortOf({"cccc", "cccc"}, true);
    b->Copy8BitToHiColorWithTransparency(b->GetBounds());

    const XRect r(0, 0, 4, 2);
    a->XCopyBits(b.get(), &r, &r, eBrushType_Copy);
    EXPECT_TRUE(b->NeedsHiColorMerge());
    // The 8-bit pixels under the copy became transparent ...
    EXPECT_EQ(Show(*b), (Picture{"....", "...."}));
    // ... so what is drawn over them later is merged into the twin.
    Pixel(*b, 0, 0) = 100;

    ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
    // The copy to the screen merges first: (0, 0) shows the 100 drawn afterwards, while (3, 1) is
    // transparent in the 8-bit pixels and shows colour 30, which came from a's twin. The merge
    // also clears the flag.
    b->XCopyBits(screen, &r, &r, eBrushType_Copy);
    XDrawPort::CloseScreenDrawPort();
    EXPECT_FALSE(b->NeedsHiColorMerge());
    EXPECT_EQ(ScreenPixel(0, 0), plat::PixelOf(Entry(100)));
    EXPECT_EQ(ScreenPixel(3, 1), plat::PixelOf(Entry(30)));
}

TEST_F(PixelCopyTest, MergeIntoTheTwinKeepsItsPixelsUnderTransparency)
{
    auto port = PortOf({"ab", "cc"}, true);
    port->Copy8BitToHiColorWithTransparency(XRect(0, 0, 2, 2));
    // Two pixels turn transparent, and the lower left changes from 'c' to 'a'. The second merge
    // may overwrite only the opaque ones, so the twin keeps 30 at (0, 0) and 32 at (1, 1).
    Paint(*port, {".b", "a."});
    port->Copy8BitToHiColorWithTransparency(XRect(0, 0, 2, 2));

    plat::BitmapFacts twin;
    ASSERT_TRUE(plat::QueryBitmap(port->GetHiColorBitmap(), twin));
    const auto at = [&](int x, int y) {
        // The twin's rows are stored from the bottom up, 4 bytes to a pixel: with a height of 2,
        // picture row 0 is the second row in memory. The fourth byte is ignored.
        const uint8_t* p = twin.bits + size_t(twin.rowBytes) * size_t(twin.height - 1 - y) + size_t(4 * x);
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    };
    EXPECT_EQ(at(0, 0), plat::PixelOf(Entry(30)));
    EXPECT_EQ(at(1, 0), plat::PixelOf(Entry(31)));
    EXPECT_EQ(at(0, 1), plat::PixelOf(Entry(30)));
    EXPECT_EQ(at(1, 1), plat::PixelOf(Entry(32)));
}

TEST_F(PixelCopyTest, ScreenPixelsCopyBackIntoAPort)
{
    plat::ScreenSurface* surface = plat::WindowSurface(window);
    for (uint32_t& p : surface->pixels)
        p = plat::PixelOf(Entry(77));
    const XRect s(2, 2, 5, 4);
    const XRect d(0, 0, 3, 2);
    // Reading the screen back must work whether or not its port is open, so the same copy runs
    // both ways into a fresh port.
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "screen port open" : "screen port closed");
        auto port = MakePort(3, 2);
        if (open) {
            ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
        }
        screen->XCopyBits(port.get(), &s, &d, eBrushType_Copy);
        if (open)
            XDrawPort::CloseScreenDrawPort();
        EXPECT_EQ(Count(*port, 77), 6);
    }
}

TEST_F(PixelCopyTest, BitmapsReadBackAsPaletteIndices)
{
    auto port = PortOf({"abc-.", "-.cba", "aaooc"}, true);
    port->Copy8BitToHiColorWithTransparency(port->GetBounds());
    // Read the 32-bit twin back: each colour finds its own index again.
    XDrawPort::theirIdealBitmapCopy.bmiHeader.width = 5;
    XDrawPort::theirIdealBitmapCopy.bmiHeader.height = 3;
    // A line of 5 one-byte pixels is padded to 8 bytes. The 0xEE shows whether the padding was
    // written: the last byte of each line must come back as 0.
    std::vector<unsigned char> out(8 * 3, 0xEE);
    EXPECT_EQ(XDrawPort::MyGetDIBits(nullptr, port->GetHiColorBitmap(), 0, 3, out.data(),
                                     &XDrawPort::theirIdealBitmapCopy, 0),
              0);
    for (int line = 0; line < 3; ++line) {
        const int y = 2 - line;   // lines count from the bottom row
        for (int x = 0; x < 5; ++x) {
            // Transparent pixels were never merged into the twin, so it holds no palette colour of
            // theirs to compare; -1 skips them.
            const int expected = Pixel(*port, x, y) == cTransparentIndex ? -1 : Pixel(*port, x, y);
            if (expected >= 0) {
                EXPECT_EQ(out[size_t(8 * line + x)], expected) << x << "," << y;
            }
        }
        EXPECT_EQ(out[size_t(8 * line + 7)], 0);
    }
}

} // namespace
