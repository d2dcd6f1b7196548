// Text in draw ports: the font of a style word and size code, measuring,
// drawing with pure palette indices, the context left behind, the origin,
// and the shrinking and cutting of texts too wide for their room.

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "DrawPortTestSupport.h"
#include "Platform/Draw/Font.h"

namespace {

using Ink = std::set<std::pair<int, int>>;

// Index that fresh ports are filled with in these tests. The pixel helpers count every other index
// as ink, so kText and kBack have to differ from it.
constexpr int kTextGround = 1;
constexpr int kText = 40;
constexpr int kBack = 50;

// Passes -1 instead of a length, so text has to be null-terminated. A failed measurement is
// reported but doesn't stop the test.
int WidthIn(plat::FontHandle font, const char* text)
{
    plat::TextExtent e;
    EXPECT_TRUE(plat::MeasureText(font, text, -1, e));
    return e.width;
}

class TextTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        WritePaletteBitmap(GridPalette());
        OpenScreen(64, 48);
        small = XDrawPort::GetHFont(0, 0);
        // A fatal failure in SetUp keeps the test body from running, so the tests use small
        // without checking it again.
        ASSERT_NE(small, nullptr);
    }
    void TearDown() override
    {
        plat::DestroyFont(small);
        DrawPortTest::TearDown();
    }

    // Collects coordinates, not values: two equal sets prove that the same pixels were touched,
    // whatever index they hold. The scan starts at 0,0 and relies on the port's bounds doing so
    // too.
    static Ink InkOf(XDrawPort& port)
    {
        Ink ink;
        const XRect b = port.GetBounds();
        for (int y = 0; y < b.bottom; ++y)
            for (int x = 0; x < b.right; ++x)
                if (Pixel(port, x, y) != kTextGround)
                    ink.insert({x, y});
        return ink;
    }

    // Includes the ground index wherever the drawing left it visible, so expected sets have to
    // list it.
    static std::set<int> ValuesOf(XDrawPort& port)
    {
        std::set<int> values;
        const XRect b = port.GetBounds();
        for (int y = 0; y < b.bottom; ++y)
            for (int x = 0; x < b.right; ++x)
                values.insert(Pixel(port, x, y));
        return values;
    }

    // The ink of a text drawn on a fresh 160 x 48 port.
    static Ink Drawn(std::string& text, const XRect& rect, int style, int sizeCode, int maxWidth,
                     int originX = 0, int originY = 0)
    {
        auto port = MakePort(160, 48, kTextGround);
        port->SetOrigin(originX, originY);
        // Zero filling plus copying at most 63 characters keeps the buffer terminated for any
        // length of text.
        char buffer[64] = {};
        std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
        port->XDrawText(buffer, sizeof buffer, &rect, kText, -1, style, sizeCode, maxWidth);
        // XDrawText may shorten the buffer, so the result is handed back through text. Callers
        // that compare two drawings need a separate or reset string for each.
        text = buffer;
        return InkOf(*port);
    }

    // The room the two dots take in the small font.
    int DotsRoom() const { return WidthIn(small, "MM..") - WidthIn(small, "MM"); }

    plat::FontHandle small = nullptr;
};

// Codes 0 to 3 pick fixed face and height pairs, while a negative code gives the height itself, so
// -10 is 10 high. The face changes from sans to serif between -16 and -17. The centered flag has
// no effect on the font file.
TEST_F(TextTest, SizeCodesChooseFaceAndCellHeight)
{
    struct Case {
        int32_t style;
        int code;
        const char* file;
        int height;
    } cases[] = {
        {0, 0, "DejaVuSansCondensed.ttf", 12},
        {0, 1, "DejaVuSans.ttf", 10},
        {0, 2, "DejaVuSans.ttf", 15},
        {0, 3, "DejaVuSerif.ttf", 28},
        {0, -10, "DejaVuSans.ttf", 10},
        {0, -16, "DejaVuSans.ttf", 16},
        {0, -17, "DejaVuSerif.ttf", 17},
        {cTextStyleBold, 2, "DejaVuSans-Bold.ttf", 15},
        {cTextStyleItalic, 3, "DejaVuSerif-Italic.ttf", 28},
        {cTextStyleBold | cTextStyleItalic | cTextStyleCentered, 0, "DejaVuSansCondensed-BoldOblique.ttf", 12},
    };
    for (const Case& c : cases) {
        plat::FontHandle font = XDrawPort::GetHFont(c.style, c.code);
        ASSERT_NE(font, nullptr) << c.code;
        plat::FontMetrics m;
        plat::GetFontMetrics(font, m);
        EXPECT_EQ(std::filesystem::path(plat::FontFile(font)).filename().string(), c.file) << c.code;
        EXPECT_EQ(m.height, c.height) << c.code;
        plat::DestroyFont(font);
    }
    EXPECT_EQ(XDrawPort::GetHFont(0, 4), nullptr);
    // Every call makes a new font.
    plat::FontHandle a = XDrawPort::GetHFont(0, 1), b = XDrawPort::GetHFont(0, 1);
    // Two calls with equal arguments return distinct handles, so each caller has to destroy its
    // own.
    EXPECT_NE(a, b);
    plat::DestroyFont(a);
    plat::DestroyFont(b);
}

TEST_F(TextTest, MeasuresTheTextAsOneLineInItsFont)
{
    plat::FontHandle font = XDrawPort::GetHFont(cTextStyleBold, 2);
    const int width = WidthIn(font, "Baby Book");
    plat::DestroyFont(font);
    EXPECT_EQ(screen->GetTextRect("Baby Book", cTextStyleBold, 2), XRect(0, 0, width, 15));
    EXPECT_EQ(screen->GetTextW("Baby Book", cTextStyleBold, 2), width);
    EXPECT_EQ(screen->GetTextX("Baby Book", cTextStyleBold, 2), width);
    EXPECT_EQ(screen->GetTextH("Baby Book", cTextStyleBold, 2), 15);
    // The height comes from the font and not from the characters, so even an empty string measures
    // 28 in code 3.
    EXPECT_EQ(screen->GetTextY("", 0, 3), 28);

    try {
        screen->GetTextRect("x", 0, 9);
        ADD_FAILURE() << "no error for an undefined size code";
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrGDI);
        EXPECT_STREQ(XApex::theirErrorParamString1, "CreateFont");
    }
}

// Comparing whole sets works both ways: a blended edge pixel would add an index, and text that
// drew nothing would lack one. With -1 as background the ground shows through; with kBack the
// ground must still remain outside the text's box.
TEST_F(TextTest, DrawnTextUsesOnlyTheRequestedIndices)
{
    struct Case {
        int text;
        int back;
        std::set<int> values;
    } cases[] = {
        {kText, -1, {kTextGround, kText}},
        {kText, kBack, {kTextGround, kText, kBack}},
        {0, -1, {kTextGround, 0}},   // not translated (0 would become 245)
    };
    for (const Case& c : cases) {
        for (int code : {0, 1, 2, 3}) {
            auto port = MakePort(200, 40, kTextGround);
            char text[] = "Hello, baby! 0123 ga-ga";
            const XRect rect(2, 2, 200, 40);
            port->XDrawText(text, sizeof text, &rect, c.text, c.back, cTextStyleBold, code, 0);
            EXPECT_EQ(ValuesOf(*port), c.values) << c.text << " " << c.back << " " << code;
        }
    }
}

TEST_F(TextTest, LeavesTheContextWhiteOnBlackWithItsOwnFontAndBitmap)
{
    const plat::DcHandle dc = XDrawPort::theirDstWinGDC;
    plat::FontHandle mine = plat::CreateTextFont(plat::FontSpec{});
    // Selected before drawing so that the test can tell whether XDrawText puts back the font it
    // found.
    plat::UseFont(dc, mine);
    auto port = MakePort(40, 20, kTextGround);
    char text[] = "x";
    const XRect rect(0, 0, 40, 20);
    port->XDrawText(text, sizeof text, &rect, kText, -1, 0, 1, 0);
    // The setters return the previous value, which is how the state is read here. Each call also
    // overwrites it, so a value can be checked only once.
    EXPECT_EQ(plat::SetContextTextColor(dc, 0), 0x2FFFFFFu);
    EXPECT_EQ(plat::SetContextBackColor(dc, 0), 0x2000000u);
    EXPECT_EQ(plat::SetContextBackMode(dc, plat::kBackgroundOpaque), plat::kBackgroundOpaque);
    EXPECT_EQ(plat::ContextFont(dc), mine);
    EXPECT_EQ(plat::ContextBitmap(dc), nullptr);
    // Deselect the font first, or the shared context would keep a destroyed handle.
    plat::UseFont(dc, nullptr);
    plat::DestroyFont(mine);
}

TEST_F(TextTest, DrawsAtThePortsOrigin)
{
    std::string text = "origin";
    const Ink moved = Drawn(text, XRect(0, 0, 100, 30), 0, 2, 0, 7, 5);
    // Two empty sets would compare equal, so make sure that something was drawn.
    ASSERT_FALSE(moved.empty());
    // An origin of 7,5 moves the rect 0,0,100,30 to 7,5,107,35, which is drawn here with no
    // origin.
    EXPECT_EQ(moved, Drawn(text, XRect(7, 5, 107, 35), 0, 2, 0));
}

TEST_F(TextTest, TextThatFitsIsDrawnUnchanged)
{
    std::string text = "fits", plain = "fits";
    const XRect rect(4, 4, 150, 40);
    EXPECT_EQ(Drawn(text, rect, cTextStyleCentered, 2, 1000), Drawn(plain, rect, cTextStyleCentered, 2, 0));
    EXPECT_EQ(text, "fits");
}

TEST_F(TextTest, TextTooWideIsShrunkThenCutAndDrawnTwoLower)
{
    const XRect rect(4, 4, 150, 40);
    // The same rect moved down by 2, where text is expected once it has been shrunk. The
    // comparison drawings pass a maxWidth of 0, which turns fitting off, so they aren't shifted a
    // second time.
    const XRect lower(4, 6, 150, 42);

    // Fits only in the small font: drawn in it, uncut.
    std::string text = "Hello";
    // The limit is exactly the text's width in the small font, so this also proves that a text as
    // wide as its room counts as fitting.
    const Ink shrunk = Drawn(text, rect, 0, 3, WidthIn(small, "Hello"));
    std::string expected = "Hello";
    EXPECT_EQ(shrunk, Drawn(expected, lower, 0, 0, 0));
    EXPECT_EQ(text, "Hello");

    // Too wide even there: cut, with the dots.
    text = "Hello World";
    const Ink cut = Drawn(text, rect, 0, 2, WidthIn(small, "Hello") + DotsRoom());
    EXPECT_EQ(text, "Hello..");
    expected = "Hello..";
    EXPECT_EQ(cut, Drawn(expected, lower, 0, 0, 0));
}

TEST_F(TextTest, CutTextToLengthStaysInsideItsBuffer)
{
    const int hello = WidthIn(small, "Hello") + DotsRoom();
    const int threeW = WidthIn(small, "WWW") + DotsRoom();
    // The 5-byte case has room for four letters and a terminator. Four W's exceed threeW, the room
    // of three W's and the dots, only if a W is wider than the dots; otherwise nothing would need
    // cutting.
    ASSERT_GT(WidthIn(small, "W"), DotsRoom());
    struct Case {
        const char* text;
        size_t size;   // the buffer the cut may use
        int maxWidth;
        // 2 means the text was cut and the font replaced; 0 means no cut took place.
        int result;
        const char* cut;
    } cases[] = {
        {"Hi", 32, 1000, 0, "Hi"},
        {"Hello World", 32, hello, 2, "Hello.."},
        {"WWWWWWWW", 32, threeW, 2, "WWW.."},
        {"WWWWWWWW", 5, threeW, 2, "WW.."},   // the buffer holds no more
        {"Hello World", 32, 1, 2, ".."},
        {"Hello World", 4, 1, 2, ".."},      // unterminated in its 4 bytes
        {"W", 2, 1, 2, "."},
        {"W", 1, 1, 0, ""},
        {"", 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        char buffer[48];
        // The buffer is larger than any size in the table, so the bytes past c.size serve as
        // guards that show a write out of range.
        std::memset(buffer, '#', sizeof buffer);
        // The terminator is copied only if it fits: "Hello World" with size 4 copies min(12, 4)
        // bytes, leaving "Hell" with no end mark.
        std::memcpy(buffer, c.text, std::min(std::strlen(c.text) + 1, c.size));
        plat::FontHandle font = XDrawPort::GetHFont(0, 3);
        const plat::FontHandle original = font;
        EXPECT_EQ(XDrawPort::CutTextToLength(XDrawPort::theirDstWinGDC, &font, 0, buffer, c.size, c.maxWidth),
                  c.result)
            << c.text << " " << c.size;
        // After a cut the function has destroyed the font passed in, stored the small one through
        // the pointer and selected it into the context.
        if (c.result == 2) {
            EXPECT_NE(font, original);
            EXPECT_FALSE(plat::IsLiveFont(original));
            EXPECT_EQ(plat::ContextFont(XDrawPort::theirDstWinGDC), font);
        }
        // The search for the terminator is bounded by c.size, so guard bytes never count as text.
        EXPECT_EQ(std::string(buffer, strnlen(buffer, c.size)), c.cut) << c.text << " " << c.size;
        for (size_t i = c.size; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << c.text << " " << c.size << " byte " << i;
        // font holds the live handle in either outcome, so it is the one to destroy, after it
        // leaves the context. Destroying original as well would free a font twice.
        plat::UseFont(XDrawPort::theirDstWinGDC, nullptr);
        plat::DestroyFont(font);
    }
}

TEST_F(TextTest, CutTextFitsItsWidth)
{
    for (int maxWidth = 10; maxWidth <= 60; maxWidth += 5) {
        char buffer[] = "Wonderful, wonderful baby";
        plat::FontHandle font = XDrawPort::GetHFont(0, 3);
        // Cutting also works without a context; here nullptr is passed for it.
        EXPECT_EQ(XDrawPort::CutTextToLength(nullptr, &font, 0, buffer, sizeof buffer, maxWidth), 2);
        const size_t n = std::strlen(buffer);
        // Keeps buffer + n - 2 below from pointing before the buffer.
        ASSERT_GE(n, 2u);
        EXPECT_STREQ(buffer + n - 2, "..");
        // When no letter fits, the bare dots remain even if they are wider than maxWidth, so the
        // width is checked only when letters are left.
        if (n > 2) {
            EXPECT_LE(WidthIn(font, std::string(buffer, n - 2).c_str()) + DotsRoom(), maxWidth) << maxWidth;
        }
        plat::DestroyFont(font);
    }
}

} // namespace
