// Film strip drawing: clipped, transparent, mirrored and scaled copies into
// draw ports, recoloured strips, pictures of frames, and golden checksums of
// a composed 8-bit port.

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>

#include "FilmstripTestSupport.h"
#include "Graphics/XCapture.h"

namespace {

namespace fmt = filmstrip_format;

// Draws a small strip with known pixels into 8-bit ports and compares the result, pixel by pixel,
// with a formula for what should be there. The fixture writes the strip to a file and loads it; a
// test fills a port with the ground colour, draws, and hands ExpectPort a function that gives the
// ground or the frame colour for a position. Most expectations are V with the port position turned
// back into a frame column and row, so a change to V or to the frame sizes reaches nearly the
// whole suite. Recolouring, pictures and strips as targets are read back through FramePixels or
// locked memory instead. This value is the ground that ports are filled with, and an undrawn pixel
// must still hold it.
constexpr int cGround = 1;

// Frame 0, 40 x 30: every fifth diagonal is the transparent index, the rest
// ramp colours that vary along both axes.
uint8_t V(int c, int r)
{
    // The ramp stays within 20 to 219, clear of the ground value 1, so a drawn ramp pixel cannot
    // pass for an untouched one. For example V(1, 0) is 20 + 7 = 27, while (0, 0), (4, 1) and (5,
    // 0) lie on transparent diagonals.
    return (c + r) % 5 == 0 ? uint8_t(cTransparentIndex) : uint8_t(20 + (c * 7 + r * 3) % 200);
}


// Holds one loaded strip of two frames, each a group of its own, so they can be drawn by number or
// by the names Body and Marks.
class FilmstripDrawTest : public FilmstripTest {
protected:
    void SetUp() override
    {
        FilmstripTest::SetUp();
        // Read before the frames are made, because the second frame's lambda takes both values
        // from these members.
        white = XDrawPort::ColorIndexTranslate(244);
        black = XDrawPort::ColorIndexTranslate(245);
        filmstrip_tool::Strip s;
        s.canvasWidth = 64;
        s.canvasHeight = 64;
        s.frames.push_back(MakeFrame(XRect(0, 0, 40, 30), V, "Body", fmt::cFlagBeginsGroup | fmt::cFlagEndsGroup));
        // Frame 1, 6 x 4: the drawing white, the drawing black and colour 50.
        s.frames.push_back(MakeFrame(XRect(0, 0, 6, 4), [this](int c, int) {
            return c < 2 ? white : c < 4 ? black : uint8_t(50);
        }, "Marks", fmt::cFlagBeginsGroup | fmt::cFlagEndsGroup));
        WriteStrip("Art/Draw/Draw.flm", s);
        strip = std::make_unique<Filmstrip>();
        strip->LoadFilmstrip(name);
    }

    void TearDown() override
    {
        // The strip goes before the base fixture takes down the state it was loaded under.
        strip.reset();
        FilmstripTest::TearDown();
    }

    // Checks every port pixel against `expected(x, y)` (x, y in the port's
    // own pixels); stops at the first few differences.
    static void ExpectPort(XDrawPort& port, const std::function<int(int, int)>& expected)
    {
        // Both loop conditions test the count, so the scan ends at the fifth difference, even in
        // the middle of a row.
        int misses = 0;
        const XRect b = port.GetBounds();
        for (int y = 0; y < b.bottom && misses < 5; ++y)
            for (int x = 0; x < b.right && misses < 5; ++x)
                if (Pixel(port, x, y) != expected(x, y)) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(Pixel(port, x, y)) << ", expected "
                                  << expected(x, y);
                    ++misses;
                }
    }

    // The same file that SetUp writes, spelled as the strip loader takes it, with backslashes and
    // a leading one.
    const char* name = "\\Art\\Draw\\Draw.flm";
    std::unique_ptr<Filmstrip> strip;
    uint8_t white = 0, black = 0;
};

TEST_F(FilmstripDrawTest, ClippedDrawCopiesTheVisibleColumns)
{
    // The destination has the frame's exact size and the clip cuts ten columns from its left side
    // alone. A plain draw therefore loses columns 0 to 9, but a mirrored one loses 39 to 30, which
    // shows whether the clip is applied before or after mirroring.
    const XRect dst(10, 10, 50, 40);
    const XRect clip(20, 0, 100, 100);
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirrored" : "plain");
        auto port = MakePort(64, 48, cGround);
        strip->DrawFilmstripImage(0, port.get(), &dst, &clip, -1, mirror);
        ExpectPort(*port, [&](int x, int y) {
            if (x < 20 || x >= 50 || y < 10 || y >= 40)
                return cGround;
            // Plain: columns 10 to 39 at x 20 to 49; mirrored: 29 down to 0.
            return int(V(mirror ? 49 - x : x - 10, y - 10));
        });
    }
}

TEST_F(FilmstripDrawTest, TransparentPixelsLeaveTheTarget)
{
    const uint8_t t = XDrawPort::ColorIndexTranslate(cTransparentIndex);
    // The destination is larger than the frame, which is drawn at its own size from the top left
    // corner: x 2 to 41 and y 3 to 32. Mirroring turns within those 40 columns, not within the
    // destination, so x 2 shows column 39.
    const XRect dst(2, 3, 60, 60);
    for (bool mirror : {false, true}) {
        auto port = MakePort(64, 48, cGround);
        // The group is stored as Body, so finding it here depends on a lookup that ignores case.
        strip->DrawFilmstripImage("body", port.get(), &dst, nullptr, cTransparentIndex, mirror);
        ExpectPort(*port, [&](int x, int y) {
            if (x < 2 || x >= 42 || y < 3 || y >= 33)
                return cGround;
            const uint8_t v = V(mirror ? 41 - x : x - 2, y - 3);
            return v == t ? cGround : int(v);
        });
    }
}

TEST_F(FilmstripDrawTest, WhiteAndBlackIndicesStandForTheirDrawingColours)
{
    const XRect dst(0, 0, 6, 4);
    struct Case {
        int transparent;
        uint8_t skipped;
    };
    // Index 255 skips the drawing white and 0 the drawing black, although the frame stores the
    // translations of 244 and 245. The other two colours must still be drawn.
    for (const Case& c : {Case{255, white}, Case{0, black}}) {
        auto port = MakePort(6, 4, cGround);
        strip->DrawFilmstripImage("Marks", port.get(), &dst, nullptr, c.transparent, false);
        for (int x = 0; x < 6; ++x) {
            const uint8_t v = x < 2 ? white : x < 4 ? black : uint8_t(50);
            EXPECT_EQ(Pixel(*port, x, 1), v == c.skipped ? cGround : v) << c.transparent << " column " << x;
        }
    }
}

TEST_F(FilmstripDrawTest, OriginAndTargetEdgesClipTheDraw)
{
    // An origin of (-5, -2) at (0, 0) skips the first 5 columns and 2 rows.
    auto port = MakePort(64, 48, cGround);
    port->SetOrigin(-5, -2);
    const XRect dst(0, 0, 40, 30);
    strip->DrawFilmstripImage(0, port.get(), &dst, nullptr, -1, false);
    // The frame's 40 x 30 pixels less the skipped 5 columns and 2 rows leave 35 x 28; port pixel
    // (0, 0) shows frame pixel (5, 2).
    ExpectPort(*port, [](int x, int y) { return x < 35 && y < 28 ? int(V(x + 5, y + 2)) : cGround; });

    // Partly beyond the right and bottom edges.
    auto edge = MakePort(64, 48, cGround);
    // The port ends at 64 x 48, so 14 columns and 8 rows of the frame remain.
    const XRect out(50, 40, 90, 70);
    strip->DrawFilmstripImage(0, edge.get(), &out, nullptr, -1, false);
    ExpectPort(*edge, [](int x, int y) { return x >= 50 && y >= 40 ? int(V(x - 50, y - 40)) : cGround; });

    // Nothing at all: a clip beside the area, wholly outside, or a
    // destination narrower than nothing.
    auto none = MakePort(64, 48, cGround);
    // One port takes the four draws below and is checked once at the end, since none of them may
    // leave a mark. This rectangle serves as a clip that lies inside the port while the
    // destination ends at x = -60.
    const XRect beside(0, 0, 10, 10);
    const XRect far(200, 200, 240, 230);
    const XRect inverted(30, 30, 20, 40);
    strip->DrawFilmstripImage(0, none.get(), &dst, &far, -1, false);
    strip->DrawFilmstripImage(0, none.get(), &far, nullptr, -1, false);
    strip->DrawFilmstripImage(0, none.get(), &inverted, nullptr, -1, false);
    const XRect farLeft(-100, 0, -60, 30);
    strip->DrawFilmstripImage(0, none.get(), &farLeft, &beside, -1, false);
    ExpectPort(*none, [](int, int) { return cGround; });
}

TEST_F(FilmstripDrawTest, ExtremeCoordinatesDrawOnlyInsideTheTarget)
{
    constexpr int lo = INT_MIN, hi = INT_MAX;
    // Its width, hi - lo, is 4294967295 and does not fit an int, so it catches size arithmetic
    // done in 32 bits.
    const XRect everything(lo, lo, hi, hi);
    // What each port pixel shows: plain, or mirrored within the same area.
    using Expected = std::function<int(int, int, bool)>;
    const Expected nothing = [](int, int, bool) { return cGround; };
    const Expected whole = [](int x, int y, bool mirror) {
        if (x < 10 || x >= 50 || y < 10 || y >= 40)
            return cGround;
        return int(V(mirror ? 49 - x : x - 10, y - 10));
    };
    // Origin (hi - 9, 0) brings x = lo to -10: frame columns 10 to 39 land
    // at x 0 to 29.
    const Expected wrapped = [](int x, int y, bool mirror) {
        // The sum lo + (hi - 9) is -10, which needs no more than an int although both terms are at
        // its ends. Mirrored, x 0 shows column 29 and x 29 shows column 0.
        if (x >= 30 || y >= 30)
            return cGround;
        return int(V(mirror ? 29 - x : x + 10, y));
    };
    // The clip is a pointer and the expectation a reference, so both must name objects that
    // outlive the table, as the locals around it do.
    struct Case {
        const char* what;
        XPoint origin;
        XRect dst;
        const XRect* clip;
        const Expected& expected;
    };
    const XRect near(10, 10, 50, 40);
    const XRect corner(lo, lo, lo + 1, lo + 1);
    // Unscaled draws start at the destination's top left corner, so a destination over the whole
    // range puts the frame far outside the port and shows nothing. The origins push the sums past
    // the int range: lo - 5 on one side, hi - 40 + 100 on the other. A clip over the whole range,
    // by contrast, must leave a near draw untouched.
    const Case cases[] = {
        {"far left", XPoint(0, 0), XRect(lo, 0, lo + 40, 30), nullptr, nothing},
        {"far left, origin left", XPoint(-5, -2), XRect(lo, 0, lo + 40, 30), nullptr, nothing},
        {"far up, origin up", XPoint(-5, -2), XRect(0, lo, 40, lo + 30), nullptr, nothing},
        {"whole range", XPoint(0, 0), everything, nullptr, nothing},
        {"whole range, origin", XPoint(-5, -2), everything, nullptr, nothing},
        {"far right and down", XPoint(0, 0), XRect(hi - 40, hi - 30, hi, hi), nullptr, nothing},
        {"far right, origin right", XPoint(100, 100), XRect(hi - 40, hi - 30, hi, hi), nullptr, nothing},
        {"far left, origin far right", XPoint(hi - 9, 0), XRect(lo, 0, lo + 40, 30), nullptr, wrapped},
        {"inverted across the range", XPoint(0, 0), XRect(hi, hi, lo, lo), nullptr, nothing},
        {"clip of everything", XPoint(0, 0), near, &everything, whole},
        {"clip in a far corner", XPoint(0, 0), near, &corner, nothing},
        {"far left, clip of everything", XPoint(0, 0), XRect(lo, 0, lo + 40, 30), &everything, nothing},
        {"whole range, clip of everything", XPoint(-5, -2), everything, &everything, nothing},
    };
    for (const Case& c : cases) {
        for (bool mirror : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (mirror ? ", mirrored" : ""));
            auto port = MakePort(64, 48, cGround);
            port->SetOrigin(c.origin);
            strip->DrawFilmstripImage(0, port.get(), &c.dst, c.clip, -1, mirror);
            ExpectPort(*port, [&](int x, int y) { return c.expected(x, y, mirror); });
        }
    }

    // Scaled into rectangles that span the int range: only the target's
    // pixels are written, each the frame pixel the scale picks for it.
    const XRect fits[] = {everything, XRect(lo, lo, hi, 0), XRect(lo, 0, lo + 80, 60), XRect(hi - 80, 0, hi, 60)};
    for (const XRect& r : fits) {
        SCOPED_TRACE(testing::Message() << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom);
        auto port = MakePort(64, 48, cGround);
        strip->DrawFilmstripImageScaled(*port, r, 0);
        // The expectation starts from the rectangle GetScaledRect reports, not from the one asked
        // for, so this part checks the sampling and the clipping, not the choice of that
        // rectangle.
        const XRect s = strip->GetScaledRect(r, 0);
        // Widened before subtracting, because a side may span the whole int range.
        const int64_t outW = int64_t(s.right) - s.left, outH = int64_t(s.bottom) - s.top;
        ExpectPort(*port, [&](int x, int y) {
            if (x < s.left || x >= s.right || y < s.top || y >= s.bottom)
                return cGround;
            const int64_t column = (int64_t(x) - s.left) * 40 / outW;
            // Rows are counted from the bottom edge, which matters when the scale is uneven. With
            // an output 45 rows high, the second row from the top has 43 rows below it: 43 * 30 /
            // 45 is 28, so it shows frame row 1, where counting from the top would give 0.
            const int64_t fromBottom = (int64_t(s.bottom) - 1 - y) * 30 / outH;
            return int(V(int(column), int(29 - fromBottom)));
        });
    }
}

TEST_F(FilmstripDrawTest, DestinationSmallerThanTheFrameShowsItsTopLeft)
{
    auto port = MakePort(64, 48, cGround);
    // An 8 x 5 area, also passed as the clip: the frame is cut to it, not shrunk.
    const XRect dst(4, 4, 12, 9);
    strip->DrawFilmstripImage(0, port.get(), &dst, &dst, -1, false);
    ExpectPort(*port, [](int x, int y) { return x >= 4 && x < 12 && y >= 4 && y < 9 ? int(V(x - 4, y - 4)) : cGround; });
}

TEST_F(FilmstripDrawTest, ScaledDrawSamplesTheNearestPixel)
{
    auto port = MakePort(96, 64, cGround);
    // Twice the frame's size both ways, so each frame pixel covers a 2 x 2 block.
    strip->DrawFilmstripImageScaled(*port, XRect(0, 0, 80, 60), 0);
    ExpectPort(*port, [](int x, int y) { return x < 80 && y < 60 ? int(V(x / 2, y / 2)) : cGround; });

    // A rectangle beyond the target is drawn only where the target is.
    auto small = MakePort(30, 20, cGround);
    // The scaled draw below names no frame and so takes the current one, which this call sets.
    strip->JumpCut(0);
    // Still 80 x 60, so still a scale of two. The port lies wholly inside the rectangle and no
    // ground is left: pixel (0, 0) shows frame pixel (10, 5), and (29, 19) shows (24, 14).
    strip->DrawFilmstripImageScaled(*small, XRect(-20, -10, 60, 50));
    ExpectPort(*small, [](int x, int y) { return int(V((x + 20) / 2, (y + 10) / 2)); });
}

TEST_F(FilmstripDrawTest, RemapRecoloursOnlyThisStrip)
{
    // Loaded under the same name before the recolouring, so the two strips would share any change
    // made to a common record.
    Filmstrip other;
    other.LoadFilmstrip(name);
    const std::vector<std::string> stored = FramePixels(*strip, 0);

    // Builds the expected rows from the stored ones. The pairs run in order with no early exit, so
    // a pixel changed by one pair is tested again by the next, as RemapColor is expected to do.
    const auto remapped = [&](int from, int to, int count) {
        std::vector<std::string> rows = stored;
        for (std::string& row : rows)
            for (char& ch : row)
                for (int i = 0; i < count; ++i)
                    if (uint8_t(ch) == XDrawPort::ColorIndexTranslate(from + i))
                        ch = char(XDrawPort::ColorIndexTranslate(to + i));
        return rows;
    };
    strip->RemapColor(20, 120, 3);
    const std::vector<std::string> once = FramePixels(*strip, 0);
    EXPECT_EQ(once, remapped(20, 120, 3));
    EXPECT_NE(once, stored);
    EXPECT_TRUE(strip->GetData().GetColorsRemapped());
    EXPECT_FALSE(strip->GetData().GetInCache()) << "a remapped strip holds a record of its own";
    EXPECT_EQ(FramePixels(other, 0), stored) << "the other strip of the name keeps its colours";

    strip->RemapColor(20, 120, 3);
    EXPECT_EQ(FramePixels(*strip, 0), once) << "every remap starts from the stored colours";

    // Later pairs see the earlier ones: 20 becomes 21, then 21 (old and new)
    // becomes 22.
    strip->RemapColor(20, 21, 2);
    for (const std::string& row : FramePixels(*strip, 0))
        for (char ch : row) {
            EXPECT_NE(uint8_t(ch), 20);
            EXPECT_NE(uint8_t(ch), 21);
        }

    strip->RestoreColor();
    EXPECT_EQ(FramePixels(*strip, 0), stored);
    EXPECT_FALSE(strip->GetData().GetColorsRemapped());
}

TEST_F(FilmstripDrawTest, BitmapStripCannotReloadItsStoredColours)
{
    Filmstrip blank;
    // Made in memory with no file behind it. Recolouring works on the pixels at hand, while
    // restoring needs the stored colours and so throws.
    blank.LoadEmptyFilmstrip(XSize(4, 2));
    blank.XFillRect(XRect(0, 0, 4, 2), 30);
    blank.RemapColor(30, 40, 1);
    EXPECT_EQ(uint8_t(FramePixels(blank, 0)[0][0]), 40);
    EXPECT_EQ(ErrorOf([&] { blank.RestoreColor(); }), eErrAssetNotFound) << "no file to reload from";
    EXPECT_EQ(uint8_t(FramePixels(blank, 0)[0][0]), 40) << "the pixels it has are kept";
}

TEST_F(FilmstripDrawTest, PictureOfAFrameOverAFill)
{
    // The fill is 7 and the skipped index 255, the drawing white. The result is a memory handle
    // that the caller owns: it has to be locked to be read, then unlocked and freed.
    void* picture = strip->MakeFuzloPix("Marks", 7, 255, true);
    ASSERT_NE(picture, nullptr);
    const auto* p = static_cast<const unsigned char*>(plat::LockMemory(PictureHandle(picture)));
    EXPECT_EQ(fmt::ReadU32(p + 4), 6u);
    EXPECT_EQ(fmt::ReadU32(p + 8), 4u);
    // Mirrored: 50, 50, black, black, then the fill where white was skipped.
    const unsigned char* row = p + cPicturePixelOffset;
    const uint8_t expected[6] = {50, 50, black, black, 7, 7};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(row[x], expected[x]) << x;
    plat::UnlockMemory(PictureHandle(picture));
    plat::FreeMemory(PictureHandle(picture));

    // This form takes a file name and loads the strip itself. With -1 for both fill and
    // transparent index the pixels come through unchanged.
    void* byName = Filmstrip::MakeFuzloPix(name, "Body", -1, -1, false);
    ASSERT_NE(byName, nullptr);
    const auto* q = static_cast<const unsigned char*>(plat::LockMemory(PictureHandle(byName)));
    EXPECT_EQ(fmt::ReadU32(q + 4), 40u);
    // The first stored row is frame row 29, where column 5 is off the transparent diagonals: 20 +
    // (35 + 87) % 200 = 142.
    EXPECT_EQ(q[cPicturePixelOffset + 5], V(5, 29)) << "the lowest row comes first";
    plat::UnlockMemory(PictureHandle(byName));
    plat::FreeMemory(PictureHandle(byName));

    EXPECT_EQ(Filmstrip::MakeFuzloPix("", 0, -1, -1, false), nullptr);
    EXPECT_EQ(ErrorOf([] { Filmstrip::MakeFuzloPix("\\Art\\Gone.flm", 0, -1, -1, false); }), eErrAssetNotFound);
}

TEST_F(FilmstripDrawTest, StripIsADrawingTargetForAnother)
{
    Filmstrip canvas;
    canvas.LoadEmptyFilmstrip(XSize(40, 30));
    // XFillRect takes a colour index and stores its translation, unlike the plain byte fill of
    // MakePort, so the untouched pixel below is compared with the translated ground.
    canvas.XFillRect(XRect(0, 0, 40, 30), cGround);
    const XRect dst(5, 5, 45, 35);
    strip->DrawFilmstripImage(0, &canvas, &dst, nullptr, cTransparentIndex, false);
    const std::vector<std::string> rows = FramePixels(canvas, 0);
    EXPECT_EQ(uint8_t(rows[5][6]), V(1, 0));
    EXPECT_EQ(uint8_t(rows[5][5]), XDrawPort::ColorIndexTranslate(cGround)) << "transparent at (0, 0)";
    // The canvas edge cuts the draw at frame pixel (39 - 5, 29 - 5) = (34, 24).
    EXPECT_EQ(uint8_t(rows[29][39]), V(34, 24));
    // Drawing into a strip has to lock its pixel block, and the lock must be given back
    // afterwards.
    EXPECT_FALSE(canvas.GetData().GetPixelBlock()->IsLocked());
}

// Mirrored into its own pixels, a strip reads each pixel as the copy has
// left it so far: the second half of the row repeats the first, mirrored.
TEST_F(FilmstripDrawTest, MirroredDrawIntoItselfGoesPixelByPixel)
{
    Filmstrip self;
    self.LoadEmptyFilmstrip(XSize(20, 1));
    unsigned char* bits = self.GetBits(0);
    ASSERT_NE(bits, nullptr);
    for (int c = 0; c < 20; ++c)
        bits[c] = uint8_t(30 + c);
    self.CloseBits();
    const XRect all(0, 0, 20, 1);
    self.DrawFilmstripImage(0, &self, &all, nullptr, -1, true);
    const std::vector<std::string> rows = FramePixels(self, 0);
    ASSERT_EQ(rows.size(), 1u);
    // Column c reads column 19 - c. Column 2 gets 30 + 17 = 47 from a pixel not yet written;
    // column 17 then reads column 2 and gets that 47 back, its own old value. A copy through a
    // separate row buffer would give 32 there.
    for (int c = 0; c < 20; ++c)
        EXPECT_EQ(uint8_t(rows[0][size_t(c)]), uint8_t(30 + (c < 10 ? 19 - c : c))) << "column " << c;
}

// The row copies against the pixel-by-pixel rule, at every width up to 67
// and every alignment of the first column, plain and mirrored, with and
// without the transparent index, and across a row longer than the mirrored
// copy reverses in one pass.
TEST_F(FilmstripDrawTest, RowCopiesMatchThePixelRuleAtEveryWidthAndAlignment)
{
    constexpr int cStripWidth = 300;
    const uint8_t t = XDrawPort::ColorIndexTranslate(cTransparentIndex);
    const auto value = [t](int c, int r) {
        // Transparent pixels fall on every seventh column, at 0, 7, 14 in row 0 and 4, 11, 18 in
        // row 1. Column 22 and every 23rd after it are added, which puts two side by side at 21
        // and 22 in row 0 and breaks the even spacing.
        return (c * 5 + r) % 7 == 0 || c % 23 == 22 ? t : uint8_t(20 + (c * 11 + r * 3) % 200);
    };
    Filmstrip wide;
    wide.LoadEmptyFilmstrip(XSize(cStripWidth, 2));
    unsigned char* bits = wide.GetBits(0);
    ASSERT_NE(bits, nullptr);
    // Rows are stored from the bottom up, so row 0 of the picture goes into the second stored row.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < cStripWidth; ++c)
            bits[(1 - r) * wide.GetRowBytes(0) + c] = value(c, r);
    wide.CloseBits();

    struct Case {
        int width;
        int start;   // first frame column shown
    };
    // The start follows the width through the remainder by 9 and so runs from 0 to 8 again and
    // again. The two long cases stay inside the strip: 7 + 290 is 297 of 300 columns.
    std::vector<Case> cases;
    for (int width = 1; width <= 67; ++width)
        cases.push_back({width, width % 9});
    cases.push_back({cStripWidth, 0});
    cases.push_back({290, 7});
    for (const Case& c : cases) {
        for (bool mirror : {false, true}) {
            for (int transparentIndex : {-1, int(cTransparentIndex)}) {
                SCOPED_TRACE(testing::Message() << "width " << c.width << " from " << c.start
                                                << (mirror ? ", mirrored" : "")
                                                << (transparentIndex >= 0 ? ", transparent" : ""));
                // The port is larger than the drawn area on all four sides, so a row copy that
                // writes too far to either side changes a ground pixel and is caught.
                auto port = MakePort(cStripWidth + 8, 4, cGround);
                const int ground = Pixel(*port, 0, 0);
                // Moving the destination left by the start puts that column at the clip's edge, x
                // = 3. For width 20 the start is 2: x 3 shows column 2, or column 297 when
                // mirrored.
                const XRect dst(3 - c.start, 1, 3 - c.start + cStripWidth, 3);
                const XRect clip(3, 1, 3 + c.width, 3);
                wide.DrawFilmstripImage(0, port.get(), &dst, &clip, transparentIndex, mirror);
                ExpectPort(*port, [&](int x, int y) {
                    if (y < 1 || y >= 3 || x < 3 || x >= 3 + c.width)
                        return ground;
                    const int column = c.start + (x - 3);
                    const uint8_t v = value(mirror ? cStripWidth - 1 - column : column, y - 1);
                    return transparentIndex >= 0 && v == t ? ground : int(v);
                });
            }
        }
    }
}

// One composed port: a clipped transparent draw, a mirrored one, a scaled
// one and a recoloured strip. The checksum catches any change in what
// drawing writes.
TEST_F(FilmstripDrawTest, ComposedPortMatchesItsGoldenChecksum)
{
    // The order of the draws is part of the result, since later ones cover earlier ones: the first
    // two overlap at x 40 to 42 and y 20 to 29.
    auto port = MakePort(96, 64, cGround);
    const XRect a(3, 4, 43, 34), clipA(8, 0, 60, 30);
    strip->DrawFilmstripImage(0, port.get(), &a, &clipA, cTransparentIndex, false);
    const XRect b(40, 20, 80, 50);
    strip->DrawFilmstripImage(0, port.get(), &b, nullptr, cTransparentIndex, true);
    strip->DrawFilmstripImageScaled(*port, XRect(0, 40, 30, 64), 0);
    // A second strip, so that recolouring leaves the one used above as it is. The ranges 30 to 69
    // and 200 to 239 do not meet, so no pixel is changed twice.
    Filmstrip recoloured;
    recoloured.LoadFilmstrip(name);
    recoloured.RemapColor(30, 200, 40);
    // Cut on two sides: the port ends at x 96 and the clip at y 20, which leaves columns 39 to 4
    // of the mirrored frame and its first 18 rows.
    const XRect c(60, 2, 100, 32), clipC(0, 0, 96, 20);
    recoloured.DrawFilmstripImage(0, port.get(), &c, &clipC, cTransparentIndex, true);
    const XRect d(70, 40, 76, 44);
    recoloured.DrawFilmstripImage(1, port.get(), &d, nullptr, 0, false);
    // The sum also depends on V, the ground value and the coordinates above, so a change to one of
    // those calls for a new value even when drawing itself is unchanged. At width 96 the rows have
    // no padding.
    EXPECT_EQ(PortBitsChecksum(*port), 1017425531u);
}

} // namespace
