/*
 * Pins down, pixel by pixel, what the drawing calls leave in bitmaps and windows, so that a
 * changed rounding, clipping or colour rule shows up as a failed comparison. The bitmap tests draw
 * through a context into a GdiCanvas and then read its memory directly, often as text art with one
 * letter per colour index. They share one colour table, whose duplicate grey reveals whether a
 * pixel travelled as an index or as a colour. The window tests install a backend that records what
 * is presented, draw through a window context and inspect the log after closing it. Handle tests
 * cover what a context falls back to when something it uses is destroyed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/Draw/Gdi.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"

using namespace plat;

namespace {

// Test colour table: a grey ramp (i, i, i) with a few distinct colours and
// one duplicate, so nearest-colour choices and ties are visible.
constexpr uint8_t kRed = 250, kGreen = 251, kBlue = 252, kMagenta = 253, kDupOf100 = 254;

// The result always has 256 entries. Greys 250 to 254 are replaced, so the ramp runs from 0 to 249
// and then resumes with white at 255. A test that needs an exact grey must stay clear of that gap.
std::vector<ColorQuad> TestTable()
{
    std::vector<ColorQuad> t(256);
    for (int i = 0; i < 256; ++i)
        t[size_t(i)] = ColorQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    // ColorQuad lists blue first, then green, then red, so {0, 0, 255, 0} is pure red.
    // PaletteEntry further down starts with red instead, so the two initialisers must not be mixed
    // up.
    t[kRed] = ColorQuad{0, 0, 255, 0};
    t[kGreen] = ColorQuad{0, 255, 0, 0};
    t[kBlue] = ColorQuad{255, 0, 0, 0};
    t[kMagenta] = ColorQuad{255, 0, 255, 0};
    t[kDupOf100] = ColorQuad{100, 100, 100, 0};
    return t;
}

// A bitmap with a memory context holding it.
struct GdiCanvas {
    BitmapHandle bitmap = nullptr;
    DcHandle dc = nullptr;
    uint8_t* bits = nullptr;
    int32_t width = 0, height = 0, depth = 0, rowBytes = 0;

    // The pixels belong to the bitmap; bits merely points at them and is good for as long as the
    // bitmap lives. The bitmap must exist before it can be put into the context, hence the order
    // below. The default table argument lets canvases agree on colours, so copies between them can
    // keep their indices.
    GdiCanvas(int32_t w, int32_t h, int bitCount, const std::vector<ColorQuad>& table = TestTable())
        : width(w), height(h), depth(bitCount)
    {
        BitmapInfoHeader header;
        header.width = w;
        header.height = h;
        header.bitCount = uint16_t(bitCount);
        bitmap = CreatePixelBitmap(nullptr, header, table.data(), int(table.size()), &bits);
        dc = OpenMemoryContext(nullptr);
        UseBitmap(dc, bitmap);
        // 8-bit rows are rounded up to a multiple of four bytes: a width of 5 gives (5 + 3) / 4 *
        // 4 = 8. Rows of 32-bit pixels are already a multiple of four. At and At32 depend on this
        // matching the real layout, which the first test checks through QueryBitmap.
        rowBytes = bitCount == 8 ? (w + 3) / 4 * 4 : w * 4;
    }
    ~GdiCanvas()
    {
        // The context goes first, so the bitmap is no longer held by it when it is destroyed in
        // turn.
        DestroyContext(dc);
        DestroyBitmap(bitmap);
    }
    // A copy would hold the same two handles and destroy them a second time.
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    // Pixels addressed the documented way: rows bottom-up.
    uint8_t& At(int32_t x, int32_t y) { return bits[(height - 1 - y) * rowBytes + x]; }
    // Takes picture coordinates with y = 0 at the top and flips them for memory. On a 3 x 2 canvas
    // with 12-byte rows, (1, 0) lies at byte (2 - 1 - 0) * 12 + 4 = 16. The value reads as
    // 0x00RRGGBB. Coordinates are not checked against the size.
    uint32_t& At32(int32_t x, int32_t y)
    {
        return *reinterpret_cast<uint32_t*>(bits + (height - 1 - y) * rowBytes + x * 4);
    }
    // An 8-bit canvas keeps just the low byte of the value. Padding bytes at the row ends are not
    // touched, because the loop stops at the width.
    void Fill(uint32_t value)
    {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                if (depth == 8)
                    At(x, y) = uint8_t(value);
                else
                    At32(x, y) = value;
            }
    }
    // The 8-bit picture as text, one string per row.
    std::vector<std::string> Art(const std::map<uint8_t, char>& names)
    {
        std::vector<std::string> rows;
        for (int32_t y = 0; y < height; ++y) {
            std::string row;
            for (int32_t x = 0; x < width; ++x) {
                // An index without a letter becomes '?', which appears in no expected picture, so
                // a stray colour fails the comparison instead of passing as background.
                auto it = names.find(At(x, y));
                row += it != names.end() ? it->second : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

// Index 0 stands for untouched pixels. The shape tests never fill their canvas first, so they also
// rely on a new bitmap starting out as zeros.
const std::map<uint8_t, char> kNames = {{0, '.'}, {kRed, 'P'}, {kGreen, 'B'}};

// A context whose pen is red and brush green (either may be null).
void UsePenAndBrush(DcHandle dc, bool pen, bool brush)
{
    UsePen(dc, pen ? MakePen(PenStyle::Solid, 1, RgbColor(255, 0, 0)) : NullPen());
    UseBrush(dc, brush ? MakeSolidBrush(RgbColor(0, 255, 0)) : NullBrush());
}

// One row of the shape table: draw runs on a fresh 8 x 6 canvas, and art holds the expected
// picture as six strings of eight characters, top row first.
struct ShapeCase {
    const char* name;
    std::function<void(DcHandle)> draw;
    std::vector<std::string> art;
};

} // namespace

TEST(GdiBitmaps, LayoutIsBottomUpWithPaddedRows)
{
    GdiCanvas c(5, 3, 8);
    BitmapFacts facts;
    ASSERT_TRUE(QueryBitmap(c.bitmap, facts));
    // Five one-byte pixels are padded to eight bytes.
    EXPECT_EQ(facts.rowBytes, 8);
    EXPECT_EQ(facts.bits, c.bits);
    EXPECT_FALSE(facts.topDown);
    // The right and bottom edges are exclusive, so this rectangle is the single pixel (1, 0). With
    // three rows stored bottom-up it lands in memory row 3 - 1 - 0 = 2.
    FillArea(c.dc, Rect{1, 0, 2, 1}, MakeSolidBrush(RgbColor(255, 0, 0)));
    // Pixel (1, 0) is the top row: the last row in memory.
    EXPECT_EQ(c.bits[2 * 8 + 1], kRed);

    GdiCanvas d(3, 2, 32);
    ASSERT_TRUE(QueryBitmap(d.bitmap, facts));
    EXPECT_EQ(facts.rowBytes, 12);
    EXPECT_EQ(facts.bitCount, 32);
}

// Wrong headers must give a null handle and also clear the caller's pixel pointer. The cases cover
// zero and negative widths, a zero height, unsupported depths, oversized sides and a non-zero
// compression. The last one has sides of 32767, but its pixels would take 32767 * 32767 * 4 =
// 4294705156 bytes, more than a signed 32-bit size can hold.
TEST(GdiBitmaps, RefusesBadHeaders)
{
    struct Case {
        int32_t width, height;
        uint16_t bitCount;
        uint32_t compression;
    } cases[] = {{0, 4, 8, 0}, {4, 0, 8, 0}, {-4, 4, 8, 0}, {4, 4, 24, 0}, {4, 4, 16, 0},
                 {40000, 4, 8, 0}, {4, 40000, 8, 0}, {4, 4, 8, 1}, {32767, 32767, 32, 0}};
    for (const Case& k : cases) {
        BitmapInfoHeader h;
        h.width = k.width;
        h.height = k.height;
        h.bitCount = k.bitCount;
        h.compression = k.compression;
        // Starts out non-null so that the null expected below can only come from the call having
        // written it.
        uint8_t* bits = reinterpret_cast<uint8_t*>(1);
        EXPECT_EQ(CreatePixelBitmap(nullptr, h, nullptr, 0, &bits), nullptr) << k.width << "x" << k.height;
        EXPECT_EQ(bits, nullptr);
    }
}

TEST(GdiBitmaps, HeaderBytesRoundTrip)
{
    BitmapInfoHeader h;
    h.width = 100;
    h.height = -7;
    h.bitCount = 8;
    h.sizeImage = 700;
    h.colorsUsed = 256;
    uint8_t bytes[40];
    WriteBitmapInfoHeader(h, bytes);
    EXPECT_EQ(bytes[0], 40);
    EXPECT_EQ(bytes[4], 100);
    // Fields are stored low byte first, with the height at bytes 8 to 11. -7 is 0xFFFFFFF9, so
    // byte 8 is 0xF9 and byte 11 is 0xFF; a negative height must keep its sign through both
    // directions.
    EXPECT_EQ(bytes[8], 0xF9);
    EXPECT_EQ(bytes[11], 0xFF);
    BitmapInfoHeader back;
    ASSERT_TRUE(ReadBitmapInfoHeader(bytes, sizeof bytes, back));
    EXPECT_EQ(back.height, -7);
    EXPECT_EQ(back.sizeImage, 700u);
    EXPECT_EQ(back.colorsUsed, 256u);
    // The header takes 40 bytes, and one byte fewer is refused rather than read in part.
    EXPECT_FALSE(ReadBitmapInfoHeader(bytes, 39, back));
}

// Each picture fixes which edge pixels a call includes. The calls differ on purpose: fills and
// polygons stop before the right and bottom edges, boxes and ovals without a pen stop one pixel
// earlier still, and outlines run through the polygon's own vertices.
TEST(GdiShapes, PixelRules)
{
    const std::vector<ShapeCase> cases = {
        {"fill rect", [](DcHandle dc) { FillArea(dc, Rect{2, 1, 5, 4}, MakeSolidBrush(RgbColor(0, 255, 0))); },
         {"........", "..BBB...", "..BBB...", "..BBB...", "........", "........"}},
        {"fill empty rect", [](DcHandle dc) { FillArea(dc, Rect{3, 3, 3, 5}, MakeSolidBrush(RgbColor(0, 255, 0))); },
         {"........", "........", "........", "........", "........", "........"}},
        {"fill clipped", [](DcHandle dc) { FillArea(dc, Rect{-5, -5, 2, 2}, MakeSolidBrush(RgbColor(0, 255, 0))); },
         {"BB......", "BB......", "........", "........", "........", "........"}},
        {"frame rect", [](DcHandle dc) { FrameArea(dc, Rect{1, 1, 6, 5}, MakeSolidBrush(RgbColor(255, 0, 0))); },
         {"........", ".PPPPP..", ".P...P..", ".P...P..", ".PPPPP..", "........"}},
        {"frame one pixel wide", [](DcHandle dc) { FrameArea(dc, Rect{2, 1, 3, 4}, MakeSolidBrush(RgbColor(255, 0, 0))); },
         {"........", "..P.....", "..P.....", "..P.....", "........", "........"}},
        {"box null pen fills one less",
         [](DcHandle dc) {
             UsePenAndBrush(dc, false, true);
             // With a pen, this box would reach columns 1 to 4 and rows 1 to 3. Without one, the
             // fill covers columns 1 to 3 and rows 1 to 2: the last column and row are given up,
             // while the left and top edges stay put.
             DrawBox(dc, 1, 1, 5, 4);
         },
         {"........", ".BBB....", ".BBB....", "........", "........", "........"}},
        {"box plus one covers the rectangle",
         [](DcHandle dc) {
             UsePenAndBrush(dc, false, true);
             // Adding one to the right and bottom makes up for the missing pen, so the fill is the
             // same as that of FillArea with Rect{1, 1, 5, 4}.
             DrawBox(dc, 1, 1, 5 + 1, 4 + 1);
         },
         {"........", ".BBBB...", ".BBBB...", ".BBBB...", "........", "........"}},
        {"box with pen and brush, corners swapped",
         [](DcHandle dc) {
             UsePenAndBrush(dc, true, true);
             // Passing the bottom-right corner first gives the same result as (1, 1, 6, 5):
             // outline on columns 1 and 5 and rows 1 and 4, with the brush in between.
             DrawBox(dc, 6, 5, 1, 1);
         },
         {"........", ".PPPPP..", ".PBBBP..", ".PBBBP..", ".PPPPP..", "........"}},
        {"polygon rectangle",
         [](DcHandle dc) {
             UsePenAndBrush(dc, false, true);
             // Unlike a box without a pen, a polygon fills the full half-open area, columns 1 to 4
             // and rows 1 to 3. The first vertex is not repeated; the shape closes by itself.
             const Point p[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
             DrawPoly(dc, p, 4);
         },
         {"........", ".BBBB...", ".BBBB...", ".BBBB...", "........", "........"}},
        {"polygon triangle",
         [](DcHandle dc) {
             UsePenAndBrush(dc, false, true);
             // Pixel (5, 0) has its centre at (5.5, 0.5), exactly on the slanted edge x + y = 6,
             // and stays empty. Row 0 therefore has five pixels, row 4 has one and row 5 has none.
             const Point p[] = {{0, 0}, {6, 0}, {0, 6}};
             DrawPoly(dc, p, 3);
         },
         {"BBBBB...", "BBBB....", "BBB.....", "BB......", "B.......", "........"}},
        {"polygon alternate leaves the inner loop empty",
         [](DcHandle dc) {
             UsePenAndBrush(dc, false, true);
             // One point list traces the outer rectangle, returns to (0, 0), then traces the inner
             // one. The closing edge from (2, 2) back to (0, 0) retraces the connecting edge, so
             // the two cancel out. Both loops turn the same way: counting turns would give 2
             // inside and fill it, whereas alternating at each crossing leaves it empty.
             const Point p[] = {{0, 0}, {8, 0}, {8, 6}, {0, 6}, {0, 0}, {2, 2}, {6, 2}, {6, 4}, {2, 4}, {2, 2}};
             DrawPoly(dc, p, 10);
         },
         {"BBBBBBBB", "BBBBBBBB", "BB....BB", "BB....BB", "BBBBBBBB", "BBBBBBBB"}},
        {"polygon with outline",
         [](DcHandle dc) {
             UsePenAndBrush(dc, true, true);
             // The pen draws on the vertices themselves, so the outline occupies column 4 and row
             // 4, which the fill alone would leave out.
             const Point p[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
             DrawPoly(dc, p, 4);
         },
         {"........", ".PPPP...", ".PBBP...", ".PBBP...", ".PPPP...", "........"}},
        {"ellipse with pen",
         [](DcHandle dc) {
             UsePenAndBrush(dc, true, true);
             DrawOval(dc, 0, 0, 4, 4);
         },
         {".PP.....", "PBBP....", "PBBP....", ".PP.....", "........", "........"}},
        {"wide ellipse with pen",
         [](DcHandle dc) {
             UsePenAndBrush(dc, true, true);
             DrawOval(dc, 1, 1, 7, 5);
         },
         {"........", "..PPPP..", ".PBBBBP.", ".PBBBBP.", "..PPPP..", "........"}},
        {"ellipse null pen shrinks the box",
         [](DcHandle dc) {
             UsePenAndBrush(dc, false, true);
             // The box shrinks to 3 x 3 as it does for DrawBox without a pen, and at that size the
             // oval fills even its corner pixels.
             DrawOval(dc, 0, 0, 4, 4);
         },
         {"BBB.....", "BBB.....", "BBB.....", "........", "........", "........"}},
        {"ellipse null brush draws the outline only",
         [](DcHandle dc) {
             UsePenAndBrush(dc, true, false);
             DrawOval(dc, 0, 0, 4, 4);
         },
         {".PP.....", "P..P....", "P..P....", ".PP.....", "........", "........"}},
        {"horizontal line excludes its end",
         [](DcHandle dc) {
             UsePenAndBrush(dc, true, false);
             SetPenPosition(dc, 1, 1, nullptr);
             DrawLineTo(dc, 5, 1);
         },
         {"........", ".PPPP...", "........", "........", "........", "........"}},
        {"shallow line rounds halves away from the start",
         [](DcHandle dc) {
             UsePenAndBrush(dc, true, false);
             // Going along x, y is x * 2 / 5 rounded: 0, 0.4, 0.8, 1.2, 1.6 become 0, 0, 1, 1, 2.
             // The end point (5, 2) is left out.
             SetPenPosition(dc, 0, 0, nullptr);
             DrawLineTo(dc, 5, 2);
         },
         {"PP......", "..PP....", "....P...", "........", "........", "........"}},
        {"the same line drawn backwards",
         [](DcHandle dc) {
             UsePenAndBrush(dc, true, false);
             // The same steps are taken from the other end, so columns 5 to 1 are drawn and (0, 0)
             // is the point left out. The two directions differ at their ends, which is why both
             // are pinned.
             SetPenPosition(dc, 5, 2, nullptr);
             DrawLineTo(dc, 0, 0);
         },
         {".P......", "..PP....", "....PP..", "........", "........", "........"}},
        {"steep line and a joined second segment",
         [](DcHandle dc) {
             UsePenAndBrush(dc, true, false);
             SetPenPosition(dc, 0, 0, nullptr);
             // This line steps along y: x is 0, 0.33 and 0.67, giving columns 0, 0 and 1. It
             // leaves the pen position at (1, 3) without drawing that pixel; the next call starts
             // there and draws it, so joined segments neither leave a gap nor paint a pixel twice.
             DrawLineTo(dc, 1, 3);
             DrawLineTo(dc, 4, 3);
         },
         {"P.......", "P.......", ".P......", ".PPP....", "........", "........"}},
        {"null pen draws no line", 
         [](DcHandle dc) {
             UsePenAndBrush(dc, false, true);
             SetPenPosition(dc, 0, 0, nullptr);
             DrawLineTo(dc, 5, 0);
         },
         {"........", "........", "........", "........", "........", "........"}},
    };
    // A new canvas for each case keeps pens, brushes and pixels of one picture out of the next.
    for (const ShapeCase& k : cases) {
        GdiCanvas c(8, 6, 8);
        k.draw(c.dc);
        EXPECT_EQ(c.Art(kNames), k.art) << k.name;
    }
}

TEST(GdiShapes, FarCoordinatesAreClippedNotWalked)
{
    GdiCanvas c(8, 6, 8);
    UsePenAndBrush(c.dc, true, true);
    // The line spans two billion columns, so it must be cut to the canvas before stepping. Cutting
    // must not shift it either: it still has to pass through the pixels (i, i).
    SetPenPosition(c.dc, -1000000000, -1000000000, nullptr);
    EXPECT_TRUE(DrawLineTo(c.dc, 1000000000, 1000000000));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c.At(i, i), kRed) << i;
    // The distance from INT32_MIN to INT32_MAX is 4294967295, which does not fit in 32 bits, so
    // edge arithmetic for these shapes needs a wider type.
    const Point far[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}};
    EXPECT_TRUE(DrawPoly(c.dc, far, 3));
    EXPECT_TRUE(DrawBox(c.dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    // Ovals are the exception: a box 200000 pixels on a side is refused with false, although far
    // larger boxes and polygons are accepted.
    EXPECT_FALSE(DrawOval(c.dc, -100000, -100000, 100000, 100000));
    EXPECT_TRUE(FillArea(c.dc, Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, BlackBrush()));
    EXPECT_EQ(c.At(7, 5), 0);
}

// An 8-bit target gets the index whose colour is closest, and the lowest index on a tie. For (7,
// 7, 8), grey 7 is off by one in blue while grey 8 is off by one in both red and green, so 7 is
// chosen.
TEST(GdiColors, NearestEntryOnEightBitTargets)
{
    struct Case {
        ColorRef color;
        uint8_t index;
    } cases[] = {
        {RgbColor(255, 0, 0), kRed},
        {RgbColor(240, 10, 10), kRed},
        {RgbColor(7, 7, 8), 7},
        {RgbColor(100, 100, 100), 100},          // 254 has the same colour: the lower index wins
        {RgbColor(100, 100, 101), 100},          // 1 away from both 100 and 254: the lower index wins
        {PaletteRgbColor(0, 255, 0), kGreen},    // palette-relative: the same colour
        {RgbColor(255, 255, 255), 255},
    };
    for (const Case& k : cases) {
        GdiCanvas c(2, 2, 8);
        BrushHandle b = MakeSolidBrush(k.color);
        FillArea(c.dc, Rect{0, 0, 2, 2}, b);
        DestroyBrush(b);
        EXPECT_EQ(c.At(1, 1), k.index) << std::hex << k.color;
    }
}

TEST(GdiColors, PaletteIndexColorsReadTheContextsPalette)
{
    GdiCanvas c(2, 2, 8);
    // PaletteEntry starts with red, so entry 3 is blue. The index colour is first looked up in the
    // context's palette, and the resulting colour is then matched against the bitmap's own table,
    // which gives kBlue rather than 3.
    PaletteEntry entries[4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 255, 0}};
    PaletteHandle pal = MakePalette(entries, 4);
    EXPECT_EQ(UsePalette(c.dc, pal, false), DefaultPalette());
    FillArea(c.dc, Rect{0, 0, 1, 1}, MakeSolidBrush(PaletteIndexColor(3)));
    EXPECT_EQ(c.At(0, 0), kBlue);
    // Destroying the palette while the context uses it puts the context back on the default
    // palette, so the next fill looks up entry 1 there without another UsePalette call.
    DestroyPalette(pal);
    // The default palette's entry 1 is (128, 0, 0): nearest grey is 43.
    FillArea(c.dc, Rect{0, 0, 1, 1}, MakeSolidBrush(PaletteIndexColor(1)));
    // For a grey g the squared distance to (128, 0, 0) is (128 - g)^2 + 2 * g^2. That is 10923 for
    // 43 and 10924 for 42, while pure red is 127^2 = 16129 away, so a change in the distance
    // formula is likely to show here.
    EXPECT_EQ(c.At(0, 0), 43);
}

TEST(GdiColors, ThirtyTwoBitTargetsTakeTheColour)
{
    GdiCanvas c(2, 2, 32);
    FillArea(c.dc, Rect{0, 0, 2, 2}, MakeSolidBrush(RgbColor(0x12, 0x34, 0x56)));
    EXPECT_EQ(c.At32(1, 1), 0x00123456u);
    // The marker that makes this colour palette-relative must not leak into the pixel: the top
    // byte stays zero.
    FillArea(c.dc, Rect{0, 0, 1, 1}, MakeSolidBrush(PaletteRgbColor(1, 2, 3)));
    EXPECT_EQ(c.At32(0, 0), 0x00010203u);
}

TEST(GdiColors, SystemTablesAreFixed)
{
    EXPECT_EQ(SystemColor(syscolor::Window), RgbColor(255, 255, 255));
    EXPECT_EQ(SystemColor(syscolor::WindowFrame), RgbColor(0, 0, 0));
    EXPECT_EQ(SystemColor(syscolor::Highlight), RgbColor(10, 36, 106));
    EXPECT_EQ(SystemColor(21), 0u);
    EXPECT_EQ(SystemColor(-1), 0u);

    PaletteEntry e[256];
    ASSERT_EQ(SystemPaletteEntries(0, 256, e), 256);
    EXPECT_EQ(e[7].red, 192);
    EXPECT_EQ(e[9].blue, 240);
    // The static colours sit in the first ten and the last ten entries. Entries 10 and 245 are
    // their inner neighbours at the two ends and read as black.
    EXPECT_EQ(e[10].red + e[10].green + e[10].blue + e[245].red, 0);
    EXPECT_EQ(e[246].green, 251);
    EXPECT_EQ(e[255].blue, 255);
    // Starting at 250, six entries remain up to 255, so the request for 100 is cut to 6. They are
    // written from the start of the output array, which is why entry 250 is found in e[0].
    EXPECT_EQ(SystemPaletteEntries(250, 100, e), 6);
    EXPECT_EQ(e[0].green, 255);   // entry 250
}

namespace {

// Source pixels of the blit tests: 3 x 2, as indices and as colours.
const uint8_t kSrc8[2][3] = {{1, kRed, 100}, {kGreen, 0x40, kDupOf100}};

// Gives the 32-bit pixel that a blit should produce for an index of a canvas with the shared
// table, for example 0xFF0000 for kRed.
uint32_t ColourOf(uint8_t index)
{
    return PixelOf(TestTable()[index]);
}

// Draws the same picture at either depth, as indices or as the matching colours. The canvas must
// be at least 3 x 2, and an 8-bit one needs the shared table for the colours to agree.
void PaintSource(GdiCanvas& c)
{
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            if (c.depth == 8)
                c.At(x, y) = kSrc8[y][x];
            else
                c.At32(x, y) = ColourOf(kSrc8[y][x]);
        }
}

} // namespace

// Between 8-bit canvases, Or combines the indices themselves: kRed is 0xFA, and 0xFA | 0x0F gives
// 0xFF. On a 32-bit target the source index becomes a colour first, so red gives 0xFF0000 |
// 0x0F0F0F = 0xFF0F0F. From 32 to 8 bits the nearest index is found first and then combined:
// kDupOf100 becomes 100, and 0x64 | 0x0F gives 0x6F.
TEST(GdiBlits, EveryDepthCombinationWithCopyAndOr)
{
    // The destination starts as index 0x0F (8-bit) or colour 0x000F0F0F; the
    // source lands at (1, 1) of a 5 x 4 destination.
    struct Case {
        int srcDepth, dstDepth;
        uint32_t op;
        std::function<uint32_t(uint8_t)> expect;   // from the source index
    };
    const std::vector<Case> cases = {
        {8, 8, rop::Copy, [](uint8_t s) { return s; }},
        {8, 8, rop::Or, [](uint8_t s) { return s | 0x0Fu; }},
        {8, 32, rop::Copy, [](uint8_t s) { return ColourOf(s); }},
        {8, 32, rop::Or, [](uint8_t s) { return ColourOf(s) | 0x0F0F0Fu; }},
        {32, 32, rop::Copy, [](uint8_t s) { return ColourOf(s); }},
        {32, 32, rop::Or, [](uint8_t s) { return ColourOf(s) | 0x0F0F0Fu; }},
        // 32 -> 8 goes by nearest colour: 254 (a copy of 100's colour) comes
        // back as 100.
        {32, 8, rop::Copy, [](uint8_t s) { return s == kDupOf100 ? 100u : s; }},
        {32, 8, rop::Or, [](uint8_t s) { return (s == kDupOf100 ? 100u : s) | 0x0Fu; }},
    };
    for (const Case& k : cases) {
        GdiCanvas src(3, 2, k.srcDepth);
        GdiCanvas dst(5, 4, k.dstDepth);
        PaintSource(src);
        dst.Fill(k.dstDepth == 8 ? 0x0F : 0x0F0F0F);
        ASSERT_TRUE(CopyPixels(dst.dc, 1, 1, 3, 2, src.dc, 0, 0, k.op));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                // The copied area covers columns 1 to 3 and rows 1 to 2. The pixels around it are
                // checked as well and must keep the fill, which catches writes past the rectangle.
                const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
                uint32_t want = inside ? k.expect(kSrc8[y - 1][x - 1]) : (k.dstDepth == 8 ? 0x0Fu : 0x0F0F0Fu);
                uint32_t got = k.dstDepth == 8 ? dst.At(x, y) : dst.At32(x, y);
                EXPECT_EQ(got, want) << k.srcDepth << "->" << k.dstDepth << " op " << std::hex << k.op << " at "
                                     << std::dec << x << "," << y;
            }
    }
}

// 8 -> 32 over every index, at every width up to 67 and across the widths
// where rows are converted in steps of 8 and of 64 pixels, from columns of
// every alignment.
TEST(GdiBlits, EightToThirtyTwoMatchesTheColourTableAtEveryWidth)
{
    constexpr int kWide = 300;
    // Neighbouring columns differ by 37 or 38 modulo 256, and the two rows by 11, so a row
    // converted one pixel out of place cannot match by accident.
    const auto index = [](int x, int y) { return uint8_t(x * 37 + y * 11 + x / 7); };
    GdiCanvas src(kWide, 2, 8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < kWide; ++x)
            src.At(x, y) = index(x, y);
    std::vector<int> widths;
    for (int w = 1; w <= 67; ++w)
        widths.push_back(w);
    // Brackets the multiples of 64 with widths one below and one above, then adds two widths that
    // leave an uneven remainder after 256.
    for (int w : {127, 128, 129, 191, 192, 193, 256, 263, 295})
        widths.push_back(w);
    for (int width : widths) {
        // The source starts at columns 0 to 4 and the destination at columns 2 to 4, both
        // depending on the width. The largest reach is still inside both canvases, and filler
        // columns remain on both sides to reveal writes outside the row.
        const int sx = width % 5;
        const int dx = 2 + width % 3;
        GdiCanvas dst(kWide + 8, 2, 32);
        dst.Fill(0x0F0F0F);
        ASSERT_TRUE(CopyPixels(dst.dc, dx, 0, width, 2, src.dc, sx, 0, rop::Copy));
        int misses = 0;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < kWide + 8; ++x) {
                const bool inside = x >= dx && x < dx + width;
                const uint32_t want = inside ? ColourOf(index(x - dx + sx, y)) : 0x0F0F0Fu;
                // The counter advances only on a mismatch, so each width reports at most three
                // pixels instead of flooding the log.
                if (dst.At32(x, y) != want && misses++ < 3)
                    ADD_FAILURE() << "width " << width << " at " << x << "," << y << ": " << std::hex << dst.At32(x, y)
                                  << " instead of " << want;
            }
    }
}

// The 8 -> 32 colours come from the source's own table on every blit: two
// sources with different tables in turn, and a table rewritten in place
// between two blits of the same source, by the narrow rows' look-up and the
// wide rows' one, over several rows.
TEST(GdiBlits, EightToThirtyTwoTakesTheSourcesTableOfTheMoment)
{
    std::vector<ColorQuad> reversed(256);
    std::vector<ColorQuad> shifted(256);
    for (int i = 0; i < 256; ++i) {
        // Blue, green and red all follow different formulas here, so swapped channels would be
        // noticed, which a grey ramp would hide.
        reversed[size_t(i)] = ColorQuad{uint8_t(255 - i), uint8_t(i), uint8_t(i / 2), 0};
        shifted[size_t(i)] = ColorQuad{uint8_t(i + 1), uint8_t(i + 2), uint8_t(i + 3), 0};
    }
    const auto index = [](int x, int y) { return uint8_t(x * 5 + y * 77); };
    // Nine pixels stay below one step of 64, while 100 pixels hold one such step and a remainder
    // of 36, so both ways of converting a row are used.
    for (const int width : {9, 100}) {
        SCOPED_TRACE(width);
        GdiCanvas a(width, 4, 8);
        GdiCanvas b(width, 4, 8, reversed);
        for (GdiCanvas* c : {&a, &b})
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < width; ++x)
                    c->At(x, y) = index(x, y);
        // A failed ASSERT inside this lambda leaves the lambda alone, not the test, so the calls
        // after it still run. The pixels of a and b are the same, so a difference between them can
        // only come from the tables.
        const auto expectColours = [&](GdiCanvas& from, const std::vector<ColorQuad>& table, const char* what) {
            GdiCanvas dst(width, 4, 32);
            ASSERT_TRUE(CopyPixels(dst.dc, 0, 0, width, 4, from.dc, 0, 0, rop::Copy));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(dst.At32(x, y), PixelOf(table[index(x, y)])) << what << " at " << x << "," << y;
        };
        expectColours(a, TestTable(), "first table");
        expectColours(b, reversed, "second source");
        // Repeating the first source after the second shows that nothing kept from the second
        // table is used for it.
        expectColours(a, TestTable(), "first table again");
        // The bitmap handle stays the same while its table changes, so colours remembered by
        // bitmap alone would now be out of date. The stored indices are not altered; they simply
        // mean other colours.
        ASSERT_EQ(WriteBitmapColors(a.bitmap, 0, 256, shifted.data()), 256);
        expectColours(a, shifted, "table rewritten");
    }
}

TEST(GdiBlits, RefusesUnknownOperationsAndEmptyContexts)
{
    GdiCanvas a(4, 4, 8), b(4, 4, 8);
    EXPECT_FALSE(CopyPixels(a.dc, 0, 0, 4, 4, b.dc, 0, 0, 0x00330008));
    // A new memory context holds no bitmap. It must be refused as source and as destination alike,
    // and for fills too, by returning false.
    DcHandle empty = OpenMemoryContext(nullptr);
    EXPECT_FALSE(CopyPixels(a.dc, 0, 0, 4, 4, empty, 0, 0, rop::Copy));
    EXPECT_FALSE(CopyPixels(empty, 0, 0, 4, 4, a.dc, 0, 0, rop::Copy));
    EXPECT_FALSE(FillArea(empty, Rect{0, 0, 1, 1}, WhiteBrush()));
    DestroyContext(empty);
}

TEST(GdiBlits, PatternOperations)
{
    GdiCanvas c(4, 1, 8);
    // One operation per pixel lets the four results be read side by side, starting from a value
    // that no operation here produces.
    c.Fill(0x33);
    UseBrush(c.dc, MakeSolidBrush(RgbColor(255, 0, 0)));
    EXPECT_TRUE(PaintPattern(c.dc, 0, 0, 1, 1, rop::PatternCopy));
    EXPECT_TRUE(PaintPattern(c.dc, 1, 0, 1, 1, rop::Black));
    EXPECT_TRUE(PaintPattern(c.dc, 2, 0, 1, 1, rop::White));
    // Invert works on the destination alone, so the source context may be null. It flips the bits
    // of the index: 0x33 becomes 0xCC.
    EXPECT_TRUE(CopyPixels(c.dc, 3, 0, 1, 1, nullptr, 0, 0, rop::Invert));
    EXPECT_EQ(c.At(0, 0), kRed);
    EXPECT_EQ(c.At(1, 0), 0);
    EXPECT_EQ(c.At(2, 0), 255);
    EXPECT_EQ(c.At(3, 0), 0xCC);
    // Copy needs a source, which PaintPattern has no way to supply, so it is refused.
    EXPECT_FALSE(PaintPattern(c.dc, 0, 0, 1, 1, rop::Copy));
}

// What is cut from one rectangle must be cut from the other, or the picture shifts. In the first
// case source columns -3 to -1 do not exist, so the destination start moves from 1 to 4; columns a
// and b land at 4 and 5, and c falls off the right edge. A copy that ends up empty still returns
// true. A negative size draws nothing here, whereas StretchCopy mirrors.
TEST(GdiBlits, ClippingCutsBothRectanglesAlike)
{
    struct Case {
        const char* name;
        int32_t dx, dy, w, h, sx, sy;
        std::vector<std::string> art;   // destination 6 x 3; letters name source columns
    };
    const std::vector<Case> cases = {
        {"source sticks out left by 3: 3 columns lost on both", 1, 0, 6, 1, -3, 0, {"....ab", "......", "......"}},
        {"destination sticks out left", -2, 1, 4, 1, 0, 0, {"......", "cd....", "......"}},
        {"destination sticks out right and below", 4, 2, 4, 4, 0, 0, {"......", "......", "....ab"}},
        {"source sticks out above: the top two rows lost on both", 0, 0, 2, 3, 0, -2, {"......", "......", "ab...."}},
        {"source entirely outside", 0, 0, 4, 1, 10, 0, {"......", "......", "......"}},
        {"huge extents", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, {"......", "......", "......"}},
        {"negative size draws nothing", 0, 0, -4, 1, 0, 0, {"......", "......", "......"}},
    };
    for (const Case& k : cases) {
        GdiCanvas src(4, 1, 8);   // columns a b c d = 1 2 3 4
        for (int x = 0; x < 4; ++x)
            src.At(x, 0) = uint8_t(1 + x);
        GdiCanvas dst(6, 3, 8);
        EXPECT_TRUE(CopyPixels(dst.dc, k.dx, k.dy, k.w, k.h, src.dc, k.sx, k.sy, rop::Copy)) << k.name;
        EXPECT_EQ(dst.Art({{0, '.'}, {1, 'a'}, {2, 'b'}, {3, 'c'}, {4, 'd'}}), k.art) << k.name;
    }
}

TEST(GdiBlits, CopyWithinOneBitmapHandlesOverlap)
{
    GdiCanvas c(6, 1, 8);
    for (int x = 0; x < 6; ++x)
        c.At(x, 0) = uint8_t(1 + x);
    // Copying left to right in place would read pixels it had just overwritten and smear the first
    // one across the row as aaaaaa. The expected aabcde requires the source to be read as it was
    // before the copy.
    ASSERT_TRUE(CopyPixels(c.dc, 1, 0, 5, 1, c.dc, 0, 0, rop::Copy));
    EXPECT_EQ(c.Art({{1, 'a'}, {2, 'b'}, {3, 'c'}, {4, 'd'}, {5, 'e'}, {6, 'f'}}), std::vector<std::string>{"aabcde"});
    DcHandle other = OpenMemoryContext(nullptr);
    UseBitmap(other, c.bitmap);
    // The second context holds the same bitmap, so comparing contexts would not notice that source
    // and destination are shared. The row is now a a b c d e; the three centres fall on columns 1,
    // 3 and 5, which gives a, c, e in front of the unchanged c d e.
    ASSERT_TRUE(StretchCopy(other, 0, 0, 3, 1, c.dc, 0, 0, 6, 1, rop::Copy));
    EXPECT_EQ(c.Art({{1, 'a'}, {2, 'b'}, {3, 'c'}, {4, 'd'}, {5, 'e'}, {6, 'f'}}), std::vector<std::string>{"acecde"});
    DestroyContext(other);
}

// Destination column x takes source column (x + 0.5) * sw / dw, rounded down. For three onto five
// this gives 0.3, 0.9, 1.5, 2.1 and 2.7, hence a a b c c; for four onto two it gives 1 and 3,
// hence b d. A negative size runs leftwards from the start column and includes it: start 2 with
// width -3 covers columns 2, 1 and 0. Clipping must not change the mapping, so pixels whose source
// lies outside are left as they were.
TEST(GdiBlits, StretchingTakesThePixelUnderEachCentre)
{
    struct Case {
        const char* name;
        int32_t dx, dy, dw, dh, sx, sy, sw, sh;
        std::vector<std::string> art;   // destination 6 x 2
    };
    const std::vector<Case> cases = {
        {"double", 0, 0, 6, 2, 0, 0, 3, 1, {"aabbcc", "aabbcc"}},
        {"three onto five", 0, 0, 5, 1, 0, 0, 3, 1, {"aabcc.", "......"}},
        {"four onto two keeps the second and fourth", 0, 0, 2, 1, 0, 0, 4, 1, {"bd....", "......"}},
        {"mirrored by a negative destination width", 2, 0, -3, 1, 0, 0, 3, 1, {"cba...", "......"}},
        {"mirrored by a negative source width", 0, 1, 3, 1, 2, 0, -3, 1, {"......", "cba..."}},
        {"source partly outside leaves those pixels", 0, 0, 6, 1, 2, 0, 3, 1, {"ccdd..", "......"}},
        {"destination partly outside", -2, 0, 6, 1, 0, 0, 3, 1, {"bbcc..", "......"}},
        {"huge extents", INT32_MIN, 0, INT32_MAX, 1, 0, 0, INT32_MAX, 1, {"......", "......"}},
        {"huge extents reaching in", INT32_MIN + 2, 0, INT32_MAX, 2, INT32_MIN, 0, INT32_MAX, 1, {"......", "......"}},
    };
    for (const Case& k : cases) {
        GdiCanvas src(4, 1, 8);
        for (int x = 0; x < 4; ++x)
            src.At(x, 0) = uint8_t(1 + x);
        GdiCanvas dst(6, 2, 8);
        // In the last case the destination ends just after column 0, so that one column is really
        // visible. It maps to source column INT32_MIN + INT32_MAX - 1 = -2, which does not exist,
        // so the call succeeds and draws nothing.
        EXPECT_TRUE(StretchCopy(dst.dc, k.dx, k.dy, k.dw, k.dh, src.dc, k.sx, k.sy, k.sw, k.sh, rop::Copy)) << k.name;
        EXPECT_EQ(dst.Art({{0, '.'}, {1, 'a'}, {2, 'b'}, {3, 'c'}, {4, 'd'}}), k.art) << k.name;
    }
}

TEST(GdiBlits, StretchingBetweenDepths)
{
    GdiCanvas src(3, 2, 8);
    PaintSource(src);
    GdiCanvas dst(6, 4, 32);
    ASSERT_TRUE(StretchCopy(dst.dc, 0, 0, 6, 4, src.dc, 0, 0, 3, 2, rop::Copy));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst.At32(x, y), ColourOf(kSrc8[y / 2][x / 2])) << x << "," << y;
    // Halving the doubled picture samples columns 1, 3 and 5, one from each pair, so the original
    // comes back. The duplicate grey is the exception: it passed through 32 bits as a colour and
    // returns as 100.
    GdiCanvas back(3, 2, 8);
    ASSERT_TRUE(StretchCopy(back.dc, 0, 0, 3, 2, dst.dc, 0, 0, 6, 4, rop::Copy));
    EXPECT_EQ(back.At(1, 0), kRed);
    EXPECT_EQ(back.At(2, 1), 100);
}

TEST(GdiObjects, SelectionsAndStaleHandles)
{
    GdiCanvas c(2, 2, 8);
    BrushHandle brush = MakeSolidBrush(RgbColor(255, 0, 0));
    // The Use calls return what was selected before. That shows the defaults of a new context, a
    // white brush and a black pen, and lets a caller put the old object back.
    EXPECT_EQ(UseBrush(c.dc, brush), WhiteBrush());
    EXPECT_EQ(UseBrush(c.dc, BlackBrush()), brush);
    EXPECT_EQ(UsePen(c.dc, NullPen()), BlackPen());
    // Passing null takes the bitmap out of the context; the next call then reports null as the
    // previous bitmap.
    EXPECT_EQ(UseBitmap(c.dc, nullptr), c.bitmap);
    EXPECT_EQ(UseBitmap(c.dc, c.bitmap), nullptr);

    // A bitmap destroyed while in use leaves the context with nothing.
    BitmapInfoHeader h;
    h.width = 2;
    h.height = 2;
    h.bitCount = 8;
    // Neither a colour table nor a place for the pixel pointer is required here.
    BitmapHandle temp = CreatePixelBitmap(nullptr, h, nullptr, 0, nullptr);
    DcHandle dc = OpenMemoryContext(nullptr);
    UseBitmap(dc, temp);
    UseBrush(dc, brush);
    EXPECT_TRUE(DestroyBitmap(temp));
    // A handle that was already destroyed is recognised and answered with false, so destroying
    // twice does no damage.
    EXPECT_FALSE(DestroyBitmap(temp));
    EXPECT_EQ(ContextBitmap(dc), nullptr);
    EXPECT_FALSE(FillArea(dc, Rect{0, 0, 2, 2}, brush));
    EXPECT_EQ(UseBitmap(dc, temp), nullptr);
    EXPECT_TRUE(DestroyBrush(brush));
    // A context whose brush is destroyed falls back to the white brush. This differs from a
    // destroyed bitmap, which leaves the context with none and makes drawing fail.
    EXPECT_EQ(ContextBrush(dc), WhiteBrush());
    EXPECT_FALSE(FillArea(c.dc, Rect{0, 0, 2, 2}, brush));
    // Destroying a stock brush reports success but has no effect, as the fill on the next line
    // proves.
    EXPECT_TRUE(DestroyBrush(WhiteBrush()));
    EXPECT_TRUE(FillArea(c.dc, Rect{0, 0, 2, 2}, WhiteBrush()));
    EXPECT_TRUE(DestroyContext(dc));
    EXPECT_FALSE(DestroyContext(dc));
    EXPECT_EQ(ContextBrush(dc), nullptr);
}

TEST(GdiObjects, ColourTablesAndPalettes)
{
    GdiCanvas c(2, 2, 8);
    ColorQuad q[2];
    ASSERT_EQ(ReadBitmapColors(c.bitmap, kRed, 2, q), 2);
    EXPECT_EQ(q[0].red, 255);
    EXPECT_EQ(q[1].green, 255);
    EXPECT_EQ(ReadBitmapColors(c.bitmap, 255, 5, q), 1);
    // Ranges that start before the table or run far past it are cut to it.
    const struct {
        // {-1, 2} covers entries -1 and 0, of which one exists. {255, 0x7FFFFFFF} asks for far
        // more than the single entry left, and start plus count exceeds the range of an int, so
        // the end cannot be computed by a plain sum.
        int start, count, read;
    } ranges[] = {{-1, 2, 1}, {-5, 3, 0}, {256, 1, 0}, {255, 0x7FFFFFFF, 1}, {0x7FFFFFFF, 0x7FFFFFFF, 0}};
    ColorQuad all[256];
    for (const auto& r : ranges)
        EXPECT_EQ(ReadBitmapColors(c.bitmap, r.start, r.count, all), r.read) << r.start << " " << r.count;
    const ColorQuad blue{255, 0, 0, 0};
    // Entry 7 becomes a second blue in front of kBlue. The fill below must therefore pick 7, which
    // also shows that a rewritten table is used for colour matching straight away.
    EXPECT_EQ(WriteBitmapColors(c.bitmap, 7, 1, &blue), 1);
    EXPECT_EQ(WriteBitmapColors(c.bitmap, 300, 1, &blue), 0);
    FillArea(c.dc, Rect{0, 0, 1, 1}, MakeSolidBrush(RgbColor(0, 0, 255)));
    EXPECT_EQ(c.At(0, 0), 7);   // the first entry of that colour now
    GdiCanvas d(2, 2, 32);
    // A 32-bit bitmap has no colour table, so there is nothing to read.
    EXPECT_EQ(ReadBitmapColors(d.bitmap, 0, 1, q), 0);

    PaletteEntry e[3] = {{1, 2, 3, 0}, {4, 5, 6, palflag::Reserved}, {7, 8, 9, 0}};
    // A palette holds 1 to 256 entries; both sizes just outside that range give null.
    EXPECT_EQ(MakePalette(e, 0), nullptr);
    EXPECT_EQ(MakePalette(e, 257), nullptr);
    PaletteHandle p = MakePalette(e, 3);
    EXPECT_EQ(PaletteSize(p), 3);
    PaletteEntry out[3];
    EXPECT_EQ(PaletteEntries(p, 1, 5, out), 2);
    EXPECT_EQ(out[0].flags, palflag::Reserved);
    EXPECT_EQ(UsePalette(c.dc, p, false), DefaultPalette());
    // The answer is the number of entries in the selected palette. Once that palette is destroyed,
    // the count is that of the default palette again.
    EXPECT_EQ(ActivatePalette(c.dc), 3);
    EXPECT_TRUE(DestroyPalette(p));
    EXPECT_EQ(ActivatePalette(c.dc), kStaticColorCount);
    EXPECT_FALSE(DestroyPalette(p));
    EXPECT_EQ(PaletteSize(DefaultPalette()), 20);
    EXPECT_EQ(SystemPaletteMode(), kSystemPaletteStatic);
    // The capability stays at 32 although the context holds an 8-bit bitmap; ContextTargetDepth is
    // the call that reports the depth of what is drawn on.
    EXPECT_EQ(ContextCapability(c.dc, ContextCap::BitsPerPixel), 32);
    EXPECT_EQ(ContextCapability(c.dc, ContextCap::ReservedColors), 20);
    EXPECT_EQ(ContextTargetDepth(c.dc), 8);
}

// ---------------------------------------------------------------------------
// Packed pixels

TEST(GdiPacked, ReadsBitmapPixelsInEachForm)
{
    GdiCanvas c(3, 2, 8);
    PaintSource(c);
    BitmapInfoHeader h;
    // A bit count of zero without a buffer is a query: the call fills in the header and returns
    // the number of lines. The image size is 8, two rows of three pixels padded to four bytes
    // each. The filled header is then reused for the real reads.
    h.bitCount = 0;
    ASSERT_EQ(ReadBitmapPixels(c.bitmap, 0, 0, nullptr, 0, h, nullptr), 2);
    EXPECT_EQ(h.width, 3);
    EXPECT_EQ(h.bitCount, 8);
    EXPECT_EQ(h.sizeImage, 8u);

    // 8-bit out: indices, bottom-up, padding zero, the table copied.
    std::vector<uint8_t> out(8, 0xEE);
    std::vector<ColorQuad> table(256);
    ASSERT_EQ(ReadBitmapPixels(c.bitmap, 0, 2, out.data(), out.size(), h, table.data()), 2);
    EXPECT_EQ(out, (std::vector<uint8_t>{kGreen, 0x40, kDupOf100, 0, 1, kRed, 100, 0}));
    EXPECT_EQ(table[kRed].red, 255);

    // 24-bit out, one line from line 1 (the top row).
    h.bitCount = 24;
    std::vector<uint8_t> out24(12, 0xEE);
    ASSERT_EQ(ReadBitmapPixels(c.bitmap, 1, 5, out24.data(), out24.size(), h, nullptr), 1);
    EXPECT_EQ(out24, (std::vector<uint8_t>{1, 1, 1, 0, 0, 255, 100, 100, 100, 0, 0, 0}));
    EXPECT_EQ(ReadBitmapPixels(c.bitmap, 0, 2, out24.data(), out24.size(), h, nullptr), 0);   // too short

    // Top-down 8-bit out of a 32-bit bitmap maps to the nearest given entry.
    GdiCanvas d(3, 2, 32);
    PaintSource(d);
    h.bitCount = 8;
    // A negative height asks for the top row first. The height is the only thing that changes the
    // order; the padding stays the same.
    h.height = -2;
    const std::vector<ColorQuad> t = TestTable();
    // From a 32-bit bitmap the table is an input that colours are matched against, while the
    // earlier 8-bit read filled it in. The parameter is not const for that reason, hence the cast.
    // Without a table there is nothing to match, and the call below returns 0.
    ASSERT_EQ(ReadBitmapPixels(d.bitmap, 0, 2, out.data(), out.size(), h, const_cast<ColorQuad*>(t.data())), 2);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, kRed, 100, 0, kGreen, 0x40, 100, 0}));
    EXPECT_EQ(ReadBitmapPixels(d.bitmap, 0, 2, out.data(), out.size(), h, nullptr), 0);
    // The header must have the width of the bitmap; the call does not crop or pad to another one.
    h.width = 4;
    EXPECT_EQ(ReadBitmapPixels(d.bitmap, 0, 2, out.data(), out.size(), h, table.data()), 0);
}

// Whatever the source depth, the result is a 32-bit bitmap. Pixels are unpacked from the high end
// of a byte: 0xA0 is 1010 0000 and gives 1, 0, 1, and 0x90, 0x90 gives the half-bytes 9, 0, 9. An
// index past the given colours becomes black instead of reading beyond them.
TEST(GdiPacked, MakesDisplayBitmapsFromEveryDepth)
{
    const ColorQuad two[2] = {{0, 0, 0, 0}, {0, 0, 255, 0}};
    const ColorQuad sixteen[16] = {{}, {}, {}, {}, {}, {}, {}, {}, {}, {255, 0, 0, 0}};
    struct Case {
        const char* name;
        uint16_t bitCount;
        const ColorQuad* colors;
        int colorCount;
        std::vector<uint8_t> bits;   // one row of 3 pixels, padded
        uint32_t expect[3];
    } cases[] = {
        {"1 bit", 1, two, 2, {0xA0, 0, 0, 0}, {0xFF0000, 0, 0xFF0000}},
        {"4 bit", 4, sixteen, 16, {0x90, 0x90, 0, 0}, {0x0000FF, 0, 0x0000FF}},
        {"8 bit beyond the table reads black", 8, two, 2, {1, 0, 7, 0}, {0xFF0000, 0, 0}},
        {"24 bit", 24, nullptr, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, {0x030201, 0x060504, 0x090807}},
        {"32 bit", 32, nullptr, 0, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}, {0x030201, 0x060504, 0x090807}},
    };
    for (const Case& k : cases) {
        BitmapInfoHeader h;
        h.width = 3;
        h.height = 1;
        h.bitCount = k.bitCount;
        PackedImage image{&h, k.colors, k.colorCount, k.bits.data(), k.bits.size()};
        BitmapHandle b = CreateBitmapFromPixels(nullptr, image);
        ASSERT_NE(b, nullptr) << k.name;
        BitmapFacts f;
        QueryBitmap(b, f);
        EXPECT_EQ(f.bitCount, 32);
        // With a single row, bottom-up and top-down storage look the same, so the pixels can be
        // read straight from the start.
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(reinterpret_cast<uint32_t*>(f.bits)[x], k.expect[x]) << k.name << " " << x;
        DestroyBitmap(b);
        // The length must cover the padded row in full; one byte less is refused.
        image.bitsLength = k.bits.size() - 1;
        EXPECT_EQ(CreateBitmapFromPixels(nullptr, image), nullptr) << k.name;
    }
    BitmapInfoHeader bad;
    bad.width = 3;
    bad.height = 1;
    bad.bitCount = 16;
    uint8_t bits[8] = {};
    EXPECT_EQ(CreateBitmapFromPixels(nullptr, PackedImage{&bad, nullptr, 0, bits, 8}), nullptr);
    bad.bitCount = 8;
    // A colour count without a colour array is refused too.
    EXPECT_EQ(CreateBitmapFromPixels(nullptr, PackedImage{&bad, nullptr, 5, bits, 8}), nullptr);
}

TEST(GdiPacked, DrawsBandsWithSourceRowsCountedFromTheBottom)
{
    // A 2 x 4 bottom-up image whose picture rows top to bottom are a b c d;
    // stored bottom row first.
    const std::vector<ColorQuad> table = TestTable();
    BitmapInfoHeader h;
    h.width = 2;
    h.height = 4;
    h.bitCount = 8;
    // Two pixels and two padding bytes per row, bottom row d first.
    const uint8_t stored[16] = {4, 4, 0, 0, 3, 3, 0, 0, 2, 2, 0, 0, 1, 1, 0, 0};
    const std::map<uint8_t, char> names = {{0, '.'}, {1, 'a'}, {2, 'b'}, {3, 'c'}, {4, 'd'}};
    struct Case {
        const char* name;
        // srcY counts upwards from the bottom row. With srcY 0 and height 2 the lowest rows c and
        // d are chosen, and they are still drawn upright with c on top.
        int32_t srcY, height;
        int firstLine, lineCount;
        size_t offset;   // stored line where the buffer starts
        std::vector<std::string> art;
        int answer;
    } cases[] = {
        {"whole image", 0, 4, 0, 4, 0, {"ab", "ab", "ab", "ab"}, 4},   // see below
        {"source y 0 names the lowest rows", 0, 2, 0, 4, 0, {"cc", "dd", "..", ".."}, 4},
        {"upper half", 2, 2, 0, 4, 0, {"aa", "bb", "..", ".."}, 4},
        {"a band of the lower two lines only", 0, 4, 0, 2, 0, {"..", "..", "cc", "dd"}, 2},
        {"a band of the upper two lines only", 0, 4, 2, 2, 2, {"aa", "bb", "..", ".."}, 2},
        {"line count clipped to the image", 0, 4, 3, 9, 3, {"aa", "..", "..", ".."}, 1},
    };
    for (Case& k : cases) {
        if (std::string(k.name) == "whole image")
            k.art = {"aa", "bb", "cc", "dd"};
        GdiCanvas c(2, 4, 8, table);
        PackedImage image{&h, table.data(), 256, stored + k.offset * 4, sizeof stored - k.offset * 4};
        EXPECT_EQ(DrawPackedPixels(c.dc, 0, 0, 2, k.height, 0, k.srcY, k.firstLine, k.lineCount, image), k.answer)
            << k.name;
        EXPECT_EQ(c.Art(names), k.art) << k.name;
    }
    GdiCanvas c(2, 4, 8, table);
    PackedImage shortImage{&h, table.data(), 256, stored, 15};
    EXPECT_EQ(DrawPackedPixels(c.dc, 0, 0, 2, 4, 0, 0, 0, 4, shortImage), 0);
    EXPECT_EQ(DrawPackedPixels(c.dc, 0, 0, 2, 4, 0, 0, 4, 1, PackedImage{&h, table.data(), 256, stored, 16}), 0);
}

TEST(GdiPacked, EightBitIndicesSurviveOnlyWhenTablesAgree)
{
    const std::vector<ColorQuad> table = TestTable();
    BitmapInfoHeader h;
    h.width = 1;
    h.height = 1;
    h.bitCount = 8;
    const uint8_t pixel[4] = {kDupOf100, 0, 0, 0};
    GdiCanvas same(1, 1, 8, table);
    DrawPackedPixels(same.dc, 0, 0, 1, 1, 0, 0, 0, 1, PackedImage{&h, table.data(), 256, pixel, 4});
    EXPECT_EQ(same.At(0, 0), kDupOf100);
    std::vector<ColorQuad> other = table;
    // One differing entry is enough to make the tables unequal, even though the pixel does not use
    // entry 3. The pixel then goes by colour, and 254 turns into 100, the lowest index with that
    // grey.
    other[3] = ColorQuad{9, 9, 9, 0};
    GdiCanvas differs(1, 1, 8, other);
    DrawPackedPixels(differs.dc, 0, 0, 1, 1, 0, 0, 0, 1, PackedImage{&h, table.data(), 256, pixel, 4});
    EXPECT_EQ(differs.At(0, 0), 100);
}

TEST(GdiPacked, StretchesUpright)
{
    const std::vector<ColorQuad> table = TestTable();
    BitmapInfoHeader h;
    h.width = 2;
    h.height = 2;
    h.bitCount = 8;
    const uint8_t stored[8] = {3, 4, 0, 0, 1, 2, 0, 0};   // top row 1 2, bottom row 3 4
    GdiCanvas c(4, 4, 8, table);
    // The answer matches the four rows of the destination, not the two rows of the source.
    ASSERT_EQ(StretchPackedPixels(c.dc, 0, 0, 4, 4, 0, 0, 2, 2, PackedImage{&h, table.data(), 256, stored, 8},
                                  rop::Copy),
              4);
    const std::map<uint8_t, char> names = {{1, 'a'}, {2, 'b'}, {3, 'c'}, {4, 'd'}};
    EXPECT_EQ(c.Art(names), (std::vector<std::string>{"aabb", "aabb", "ccdd", "ccdd"}));
    // Unscaled through the same call: the bottom-left pixel only.
    GdiCanvas one(1, 1, 8, table);
    // As with DrawPackedPixels, source row 0 is the bottom one, so the pixel taken is 3 and not 1.
    StretchPackedPixels(one.dc, 0, 0, 1, 1, 0, 0, 1, 1, PackedImage{&h, table.data(), 256, stored, 8}, rop::Copy);
    EXPECT_EQ(one.At(0, 0), 3);
    EXPECT_EQ(StretchPackedPixels(one.dc, 0, 0, 1, 1, 0, 0, 1, 1, PackedImage{&h, table.data(), 256, stored, 7},
                                  rop::Copy),
              0);
}

// ---------------------------------------------------------------------------
// 1-bit bitmaps and the disabled look

TEST(GdiMono, BitsTakeTheTargetsTextAndBackgroundColoursAndInvertFlipsThem)
{
    // Row 0: 1 0 1 1 0 ...; row 1: all 0. Rows padded to two bytes.
    const uint8_t bits[] = {0xB0, 0x00, 0x00, 0x00};
    BitmapHandle mono = CreateMonoBitmap(5, 2, bits);
    ASSERT_NE(mono, nullptr);
    DcHandle src = OpenMemoryContext(nullptr);
    UseBitmap(src, mono);
    for (int depth : {8, 32}) {
        GdiCanvas dst(5, 2, depth);
        // The destination's colours decide how a 1-bit source looks: 0 bits take the text colour
        // and 1 bits the background colour. That is why they are set on dst and not on src.
        SetContextTextColor(dst.dc, RgbColor(0, 255, 0));  // 0 bits
        SetContextBackColor(dst.dc, RgbColor(255, 0, 0));  // 1 bits
        ASSERT_TRUE(CopyPixels(dst.dc, 0, 0, 5, 2, src, 0, 0, rop::Copy));
        const uint32_t red = depth == 8 ? kRed : 0xFF0000u, green = depth == 8 ? kGreen : 0x00FF00u;
        const auto at = [&](int32_t x, int32_t y) { return depth == 8 ? uint32_t(dst.At(x, y)) : dst.At32(x, y); };
        EXPECT_EQ(at(0, 0), red) << depth;
        EXPECT_EQ(at(1, 0), green) << depth;
        EXPECT_EQ(at(3, 0), red) << depth;
        EXPECT_EQ(at(4, 0), green) << depth;
        EXPECT_EQ(at(2, 1), green) << depth;
    }
    // Inverting flips the bits (not the byte); colours come in as black or white.
    ASSERT_TRUE(PaintPattern(src, 0, 0, 5, 2, rop::Invert));
    BitmapFacts facts;
    ASSERT_TRUE(QueryBitmap(mono, facts));
    EXPECT_TRUE(facts.mono);
    EXPECT_EQ(facts.bits[0], 0);
    EXPECT_EQ(facts.bits[1], 1);
    GdiCanvas light(5, 2, 32);
    light.Fill(0x00E0E0E0);
    ASSERT_TRUE(CopyPixels(src, 0, 0, 5, 1, light.dc, 0, 0, rop::Copy));
    // Light grey comes in as 1. Pixel 1 already was 1, so pixel 0, which changes from 0 to 1, is
    // the one that shows the copy took place.
    EXPECT_EQ(facts.bits[1], 1);
    EXPECT_EQ(facts.bits[0], 1);
    DestroyContext(src);
    DestroyBitmap(mono);
}

TEST(GdiMono, DisabledBitmapDrawsItsInkInHighlightBesideAndShadowInPlace)
{
    GdiCanvas pic(3, 1, 8);
    pic.Fill(255);         // white: no ink
    pic.At(1, 0) = kRed;   // ink
    GdiCanvas dst(5, 3, 32);
    dst.Fill(0x00123456);
    // Ink at column 1 of the picture lands at (2, 1) in the shadow colour, and once more one pixel
    // right and down at (3, 2) in the highlight colour. White pixels draw nothing, so the backdrop
    // shows through at (1, 1) and (3, 1).
    ASSERT_TRUE(DrawDisabledBitmap(dst.dc, 1, 1, pic.bitmap));
    // Rebuilds a system colour as 0x00RRGGBB, the layout At32 reads.
    const auto rgb = [](int index) {
        const ColorRef c = SystemColor(index);
        return (uint32_t(RedOf(c)) << 16) | (uint32_t(GreenOf(c)) << 8) | BlueOf(c);
    };
    EXPECT_EQ(dst.At32(2, 1), rgb(syscolor::ButtonShadow));
    EXPECT_EQ(dst.At32(3, 2), rgb(syscolor::ButtonHighlight));
    EXPECT_EQ(dst.At32(1, 1), 0x00123456u);
    EXPECT_EQ(dst.At32(3, 1), 0x00123456u);
    EXPECT_FALSE(DrawDisabledBitmap(dst.dc, 0, 0, nullptr));
}

// ---------------------------------------------------------------------------
// The screen

class GdiScreen : public ::testing::Test {
protected:
    // Runs before each test, so a test begins with its own backend installation. The fixture keeps
    // a plain pointer to it and does not delete it.
    void SetUp() override { m_Backend = &InstallHeadlessBackend(); }
    HeadlessBackend* m_Backend = nullptr;
};

TEST_F(GdiScreen, AResizedWindowKeepsThePixelsThatOverlapAndFillsTheRest)
{
    WindowHandle w = CreateMainWindow("test", 8, 6);
    ASSERT_NE(w, nullptr);
    ScreenSurface* s = WindowSurface(w);
    ASSERT_NE(s, nullptr);
    // Gives each pixel its own value, so a kept pixel that moved to another place is told apart
    // from one that stayed.
    for (size_t i = 0; i < s->pixels.size(); ++i)
        s->pixels[i] = uint32_t(0x10000 + i);
    uint32_t fill = 0;   // the class's background, taken from the first new pixel
    // Wider and taller, narrower and taller, wider and shorter, smaller.
    const int sizes[][2] = {{13, 9}, {5, 12}, {11, 3}, {2, 2}, {9, 7}};
    for (const auto& size : sizes) {
        // This must be a copy: s points at the window's own surface, which the move changes.
        const ScreenSurface before = *s;
        Rect place;
        ASSERT_TRUE(GetWindowScreenRect(w, place));
        // MoveWindowTo takes the outer size. The difference between the outer height and the
        // surface height is added back, so that the surface itself ends up at the requested
        // height; the width needs no such correction.
        const int chrome = (place.bottom - place.top) - before.height;
        ASSERT_TRUE(MoveWindowTo(w, place.left, place.top, size[0], size[1] + chrome, true));
        s = WindowSurface(w);
        ASSERT_EQ(s->width, size[0]);
        ASSERT_EQ(s->height, size[1]);
        ASSERT_EQ(s->pitch, s->width);
        // The first size is larger both ways, so its last pixel is certainly new and shows the
        // fill colour. Later sizes must use the same one. The comparison of addresses works
        // because size is a reference into the array.
        if (&size == &sizes[0])
            fill = s->pixels.back();
        for (int y = 0; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x) {
                const uint32_t want = x < before.width && y < before.height
                                          ? before.pixels[size_t(y) * size_t(before.pitch) + size_t(x)]
                                          : fill;
                ASSERT_EQ(s->pixels[size_t(y) * size_t(s->width) + size_t(x)], want)
                    << size[0] << "x" << size[1] << " at " << x << "," << y;
            }
    }
    DestroyWindowObject(w);
}

TEST_F(GdiScreen, PortCopiedToTheWindowIsPresentedByRectangle)
{
    WindowHandle w = CreateMainWindow("test", 8, 6);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(MainWindow(), w);
    ScreenSurface* s = WindowSurface(w);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 8);
    // A new window starts out as zeros. The expected surface is given as width, height, pitch and
    // 48 pixels.
    EXPECT_EQ(SurfaceChecksum(*s), SurfaceChecksum(ScreenSurface{8, 6, 8, SurfacePixels(48, 0)}));

    GdiCanvas port(3, 2, 8);
    PaintSource(port);
    DcHandle dc = OpenWindowContext(w);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(ContextTargetDepth(dc), 32);
    EXPECT_TRUE(CopyPixels(dc, 2, 1, 3, 2, port.dc, 0, 0, rop::Copy));
    EXPECT_TRUE(CopyPixels(dc, 6, 5, 3, 2, port.dc, 0, 0, rop::Copy));   // clipped to 2 x 1
    // Drawing reaches the window's pixels but is not shown yet. Closing the context presents what
    // was drawn in one go, with one rectangle for each of the two copies.
    EXPECT_TRUE(m_Backend->PresentLog().empty());
    EXPECT_TRUE(CloseWindowContext(w, dc));

    ASSERT_EQ(m_Backend->PresentLog().size(), 1u);
    const PresentRecord& p = m_Backend->PresentLog()[0];
    EXPECT_EQ(p.window, w);
    EXPECT_EQ(p.surface, s);   // the window's own pixels are handed over
    ASSERT_EQ(p.rects.size(), 2u);
    EXPECT_EQ(p.rects[0].left, 2);
    EXPECT_EQ(p.rects[0].bottom, 3);
    // The second copy starts at (6, 5) on an 8 x 6 surface, so the recorded rectangle is the
    // clipped one, ending at 8 and 6 rather than at 9 and 7.
    EXPECT_EQ(p.rects[1].left, 6);
    EXPECT_EQ(p.rects[1].right, 8);
    EXPECT_EQ(p.rects[1].bottom, 6);

    ScreenSurface want{8, 6, 8, SurfacePixels(48, 0)};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            want.pixels[size_t((1 + y) * 8 + 2 + x)] = ColourOf(kSrc8[y][x]);
    want.pixels[5 * 8 + 6] = ColourOf(kSrc8[0][0]);
    want.pixels[5 * 8 + 7] = ColourOf(kSrc8[0][1]);
    EXPECT_EQ(s->pixels, want.pixels);
    EXPECT_EQ(SurfaceChecksum(*s), SurfaceChecksum(want));
    EXPECT_NE(SurfaceChecksum(*s), SurfaceChecksum(ScreenSurface{8, 6, 8, SurfacePixels(48, 0)}));

    // Reading the screen back into a port.
    DcHandle again = OpenWindowContext(nullptr);
    GdiCanvas back(3, 2, 8);
    EXPECT_TRUE(CopyPixels(back.dc, 0, 0, 3, 2, again, 2, 1, rop::Copy));
    EXPECT_EQ(back.At(1, 0), kRed);
    EXPECT_EQ(back.At(2, 1), 100);
    // A context must be closed with the same window it was opened for; a mismatch is refused and
    // leaves the context open for the correct call.
    EXPECT_FALSE(CloseWindowContext(w, again));   // opened for the whole screen
    EXPECT_TRUE(CloseWindowContext(nullptr, again));
    EXPECT_EQ(m_Backend->PresentLog().size(), 1u);   // nothing drawn, nothing shown

    EXPECT_TRUE(DestroyMainWindow(w));
    EXPECT_FALSE(DestroyMainWindow(w));
    EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(GdiScreen, ShapesOnTheScreenArePresentedByBounds)
{
    WindowHandle w = CreateMainWindow("test", 10, 10);
    DcHandle dc = OpenWindowContext(w);
    UseBrush(dc, MakeSolidBrush(RgbColor(1, 2, 3)));
    UsePen(dc, NullPen());
    // Without a pen the box fills columns 2 to 4 and rows 3 to 6. The presented rectangle follows
    // those pixels, so it ends at 5 and 7 and not at the 6 and 8 passed in.
    DrawBox(dc, 2, 3, 6, 8);
    EXPECT_EQ(WindowSurface(w)->pixels[3 * 10 + 2], 0x010203u);
    EXPECT_EQ(WindowSurface(w)->pixels[7 * 10 + 5], 0u);
    CloseWindowContext(w, dc);
    ASSERT_EQ(m_Backend->PresentLog().size(), 1u);
    const Rect r = m_Backend->PresentLog()[0].rects.at(0);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 7);
    DestroyMainWindow(w);
}

TEST_F(GdiScreen, ContextsOutliveTheirWindowHarmlessly)
{
    WindowHandle w = CreateMainWindow("test", 4, 4);
    DcHandle dc = OpenWindowContext(w);
    DestroyMainWindow(w);
    // The context is still a valid handle but has lost its target, so drawing returns false.
    // Closing it succeeds and presents nothing.
    EXPECT_FALSE(FillArea(dc, Rect{0, 0, 4, 4}, WhiteBrush()));
    EXPECT_TRUE(CloseWindowContext(w, dc));
    EXPECT_TRUE(m_Backend->PresentLog().empty());
    EXPECT_EQ(OpenWindowContext(w), nullptr);

    // The whole screen without a main window: nothing to draw on.
    DcHandle screen = OpenWindowContext(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(FillArea(screen, Rect{0, 0, 4, 4}, WhiteBrush()));
    EXPECT_TRUE(CloseWindowContext(nullptr, screen));
}

TEST_F(GdiScreen, RefusedWindows)
{
    EXPECT_EQ(CreateMainWindow("x", 0, 10), nullptr);
    EXPECT_EQ(CreateMainWindow("x", 10, 40000), nullptr);
    // Makes the backend turn down new windows, so a size that is otherwise fine fails as well.
    // None of the refused attempts may leave a main window behind.
    m_Backend->SetWindowsOpen(false);
    EXPECT_EQ(CreateMainWindow("x", 10, 10), nullptr);
    EXPECT_EQ(MainWindow(), nullptr);
}
