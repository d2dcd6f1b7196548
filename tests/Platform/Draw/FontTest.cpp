// Fonts of the drawing layer: the face mapping, cell heights, measuring,
// drawing into 8-bit and 32-bit bitmaps (pure indices, alignment, line
// breaks, clipping, background), stale fonts, and wrapped measuring.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Draw/Font.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace {

// Drops the folder, so that the comparison does not depend on where the system keeps its fonts.
std::string BaseName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// A font freed when the test ends.
struct Font {
    // The handle is null when the specification is refused. The mapping test asserts on it before
    // using it.
    explicit Font(const plat::FontSpec& spec) : handle(plat::CreateTextFont(spec)) {}
    Font(int32_t height, const char* face, int32_t weight = 400, bool italic = false)
        : Font(Spec(height, face, weight, italic))
    {
    }
    ~Font() { plat::DestroyFont(handle); }
    // A copy would hold the same handle, and both would free it.
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Stands apart from the constructor so that a test can call CreateTextFont itself, for heights
    // that must be refused or for a font it destroys half-way.
    static plat::FontSpec Spec(int32_t height, const char* face, int32_t weight, bool italic)
    {
        plat::FontSpec spec;
        spec.height = height;
        spec.face = face;
        spec.weight = weight;
        spec.italic = italic;
        return spec;
    }

    // A length of -1 measures up to the closing zero. A failed measurement is reported here, so
    // callers can use the number directly in sums.
    int Width(const char* text, int length = -1) const
    {
        plat::TextExtent e;
        EXPECT_TRUE(plat::MeasureText(handle, text, length, e));
        return e.width;
    }

    plat::FontHandle handle;
};

// A bitmap of 8 or 32 bits in a memory context. The 8-bit colour table has
// 256 distinct colours: entry i is (i, 255 - i, 7i mod 256).
class Canvas {
public:
    // The order counts: the bitmap must exist before its facts are asked for, and Set needs the
    // address and row size in those facts to lay down the ground.
    Canvas(int32_t width, int32_t height, int depth, uint32_t fill) : m_Width(width), m_Height(height)
    {
        plat::BitmapInfoHeader h;
        h.width = width;
        h.height = height;
        h.bitCount = uint16_t(depth);
        // A table entry is given blue first, red third. Entry 40 has blue 280 mod 256 = 24, green
        // 215 and red 40.
        plat::ColorQuad colors[256];
        for (int i = 0; i < 256; ++i)
            colors[i] = plat::ColorQuad{uint8_t((7 * i) & 255), uint8_t(255 - i), uint8_t(i), 0};
        m_Bitmap = plat::CreatePixelBitmap(nullptr, h, colors, 256, nullptr);
        plat::QueryBitmap(m_Bitmap, m_Facts);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                Set(x, y, fill);
        m_Dc = plat::OpenMemoryContext(nullptr);
        plat::UseBitmap(m_Dc, m_Bitmap);
    }
    // The context goes first, since the bitmap is still selected into it.
    ~Canvas()
    {
        plat::DestroyContext(m_Dc);
        plat::DestroyBitmap(m_Bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Has to follow the same formula as the table in the constructor, with red first here: index
    // 40 gives (40, 215, 24). An exact match is what lets a test name a colour and then look for
    // its index.
    static plat::ColorRef ColorOfIndex(int i) { return plat::PaletteRgbColor(uint8_t(i), uint8_t(255 - i), uint8_t((7 * i) & 255)); }

    plat::DcHandle Dc() const { return m_Dc; }
    int32_t Width() const { return m_Width; }
    int32_t Height() const { return m_Height; }

    // Rows are stored from the bottom up, while the tests count y from the top. In a bitmap 20
    // high, y = 0 is row 19 in memory. An 8-bit canvas gives the index, a 32-bit one the whole
    // pixel. x and y are not checked against the size.
    uint32_t Get(int32_t x, int32_t y) const
    {
        const uint8_t* row = m_Facts.bits + ptrdiff_t(m_Height - 1 - y) * m_Facts.rowBytes;
        if (m_Facts.bitCount == 8)
            return row[x];
        uint32_t v;
        // Copying the bytes avoids reading them through a pointer of another type.
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    // Uses the same row order as Get. On an 8-bit canvas just the low byte of the value is kept.
    void Set(int32_t x, int32_t y, uint32_t v)
    {
        uint8_t* row = m_Facts.bits + ptrdiff_t(m_Height - 1 - y) * m_Facts.rowBytes;
        if (m_Facts.bitCount == 8)
            row[x] = uint8_t(v);
        else
            std::memcpy(row + 4 * x, &v, 4);
    }

    // The pixels that differ from `ground`.
    std::set<std::pair<int32_t, int32_t>> Ink(uint32_t ground) const
    {
        // Holds positions and no colours, so two drawings can be compared by shape alone. An
        // opaque background counts as ink too.
        std::set<std::pair<int32_t, int32_t>> ink;
        for (int32_t y = 0; y < m_Height; ++y)
            for (int32_t x = 0; x < m_Width; ++x)
                if (Get(x, y) != ground)
                    ink.insert({x, y});
        return ink;
    }

    // The distinct values on the canvas: a single blended or stray pixel adds a member and shows
    // up in a comparison.
    std::set<uint32_t> Values() const
    {
        std::set<uint32_t> values;
        for (int32_t y = 0; y < m_Height; ++y)
            for (int32_t x = 0; x < m_Width; ++x)
                values.insert(Get(x, y));
        return values;
    }

private:
    int32_t m_Width;
    int32_t m_Height;
    plat::BitmapHandle m_Bitmap = nullptr;
    plat::BitmapFacts m_Facts;
    plat::DcHandle m_Dc = nullptr;
};

// Ground, text and background need three different indices, so that a pixel tells which of them
// wrote it.
constexpr int kGround = 1;
constexpr int kText = 40;
constexpr int kBack = 50;

// Moves the positions sideways without clipping, so a comparison holds only if the real drawing
// was not cut at the canvas edge either.
std::set<std::pair<int32_t, int32_t>> Shifted(const std::set<std::pair<int32_t, int32_t>>& ink, int32_t dx)
{
    std::set<std::pair<int32_t, int32_t>> out;
    for (const auto& p : ink)
        out.insert({p.first + dx, p.second});
    return out;
}

// Weight and slant choose the file as well as the name. The lower-case entry shows that case does
// not matter, and an unknown or empty name ends at the plain sans.
TEST(Font, MapsFaceNamesToDejaVuFaces)
{
    struct Case {
        const char* face;
        int32_t weight;
        bool italic;
        const char* file;
    } cases[] = {
        {"MS Sans Serif", 400, false, "DejaVuSans.ttf"},
        {"ms sans serif", 700, false, "DejaVuSans-Bold.ttf"},
        {"MS Sans Serif", 400, true, "DejaVuSans-Oblique.ttf"},
        {"MS Sans Serif", 700, true, "DejaVuSans-BoldOblique.ttf"},
        {"Times New Roman", 400, false, "DejaVuSerif.ttf"},
        {"Times New Roman", 700, true, "DejaVuSerif-BoldItalic.ttf"},
        {"SmallFonts", 400, false, "DejaVuSansCondensed.ttf"},
        {"SmallFonts", 700, false, "DejaVuSansCondensed-Bold.ttf"},
        {"Courier New", 400, false, "DejaVuSansMono.ttf"},
        {"No Such Face", 400, false, "DejaVuSans.ttf"},
        {"", 400, false, "DejaVuSans.ttf"},
    };
    for (const Case& c : cases) {
        Font font(12, c.face, c.weight, c.italic);
        ASSERT_NE(font.handle, nullptr) << c.face;
        EXPECT_EQ(BaseName(plat::FontFile(font.handle)), c.file) << c.face << " " << c.weight << " " << c.italic;
    }
}

// Faces come through fontconfig, so a face installed under the game's name
// is used and the stand-ins are found wherever the system keeps them. The
// test runs in a process of its own, whose font system reads the test's
// configuration: a fonts folder with DejaVu Sans and a copy of DejaVu Serif
// that the configuration names "Times New Roman".
TEST(FontDeathTest, FacesAreFoundThroughFontconfigUnderTheGamesNames)
{
    namespace fs = std::filesystem;
    const fs::path system = "/usr/share/fonts/truetype/dejavu";
    if (!fs::exists(system / "DejaVuSans.ttf") || !fs::exists(system / "DejaVuSerif.ttf"))
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    // This style starts the test program again for the child. Its font system therefore loads with
    // the variable set below, instead of inheriting a configuration already loaded here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in the child, so the process number and the environment change belong to that process
    // and leave the other tests alone.
    const auto run = [&system] {
        const fs::path root = fs::temp_directory_path() / ("cubbit-fonts-" + std::to_string(::getpid()));
        fs::create_directories(root / "fonts");
        fs::copy_file(system / "DejaVuSans.ttf", root / "fonts" / "DejaVuSans.ttf");
        fs::copy_file(system / "DejaVuSerif.ttf", root / "fonts" / "Serif.ttf");
        std::ofstream(root / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
            << "<dir>" << (root / "fonts").string() << "</dir>\n"
            << "<cachedir>" << (root / "cache").string() << "</cachedir>\n"
            << "<match target=\"scan\"><test name=\"family\"><string>DejaVu Serif</string></test>"
            << "<edit name=\"family\" mode=\"assign\"><string>Times New Roman</string></edit></match>\n"
            << "</fontconfig>\n";
        ::setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);
        const struct {
            const char* face;
            int32_t weight;
            const char* file;
        } cases[] = {
            {"MS Sans Serif", 400, "DejaVuSans.ttf"},
            {"times new roman", 400, "Serif.ttf"},  // the face of the game's name
            {"Times New Roman", 700, "DejaVuSans.ttf"},  // no bold serif at all: plain sans
            {"Courier New", 400, "DejaVuSans.ttf"},  // no mono stand-in: plain sans
        };
        bool ok = true;
        for (const auto& c : cases) {
            Font font(12, c.face, c.weight);
            const std::string file = plat::FontFile(font.handle);
            // The whole path is compared: a system font with the same file name would not do.
            if (file != (root / "fonts" / c.file).string()) {
                // A failed expectation in the child would not be reported by the parent, so the
                // child prints the mismatch and signals it by its exit code.
                std::fprintf(stderr, "%s %d: %s\n", c.face, c.weight, file.c_str());
                ok = false;
            }
        }
        // Must come before _Exit, which ends the process without running destructors or exit
        // handlers.
        fs::remove_all(root);
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST(Font, PositiveHeightIsTheCellNegativeTheCharacter)
{
    // A positive height is ascent and descent together: asking for 12 gives a cell of exactly 12.
    for (int32_t h : {10, 12, 13, 15, 28}) {
        Font font(h, "MS Sans Serif");
        plat::FontMetrics m;
        ASSERT_TRUE(plat::GetFontMetrics(font.handle, m));
        EXPECT_EQ(m.height, h);
        EXPECT_EQ(m.ascent + m.descent, h);
        EXPECT_GT(m.ascent, m.descent);
    }
    // A negative height sizes the character without the extra room of the cell, so the cell comes
    // out taller than 20.
    Font em(-20, "Times New Roman");
    plat::FontMetrics m;
    ASSERT_TRUE(plat::GetFontMetrics(em.handle, m));
    EXPECT_GT(m.height, 20);

    // Zero asks for the default height, which is the stock font's.
    Font stock(0, "MS Sans Serif");
    ASSERT_TRUE(plat::GetFontMetrics(stock.handle, m));
    EXPECT_EQ(m.height, plat::kStockFontHeight);
    // One past the limit is refused in both directions with a null handle, so there is nothing to
    // free.
    EXPECT_EQ(plat::CreateTextFont(Font::Spec(plat::kMaxFontHeight + 1, "", 400, false)), nullptr);
    EXPECT_EQ(plat::CreateTextFont(Font::Spec(-plat::kMaxFontHeight - 1, "", 400, false)), nullptr);
}

TEST(Font, MeasuresTheSumOfAdvances)
{
    Font font(15, "MS Sans Serif");
    Font bold(15, "MS Sans Serif", 700);
    // The letters are measured one by one, with the double l counted twice. Equality with the
    // whole word means that no kerning or rounding comes in between them.
    const int sum = font.Width("H") + font.Width("e") + font.Width("l") * 2 + font.Width("o");
    EXPECT_EQ(font.Width("Hello"), sum);
    EXPECT_GT(font.Width("H"), 0);
    EXPECT_EQ(font.Width("Hello", 2), font.Width("He"));
    // Control bytes take no room, 0x7F among them.
    EXPECT_EQ(font.Width("\t\n\r\x7f"), 0);
    EXPECT_EQ(font.Width(""), 0);
    EXPECT_GT(bold.Width("Hello"), font.Width("Hello"));
    // Windows-1252 bytes have glyphs of their own.
    EXPECT_GT(font.Width("\x80\xe9"), 0);

    plat::TextExtent e;
    // Empty text is a valid question: it has no width but still the height of a line. A null text
    // or a null font is refused instead.
    ASSERT_TRUE(plat::MeasureText(font.handle, "", -1, e));
    EXPECT_EQ(e.height, 15);
    EXPECT_FALSE(plat::MeasureText(font.handle, nullptr, -1, e));
    EXPECT_FALSE(plat::MeasureText(nullptr, "x", -1, e));
}

// An index cannot hold a mixture of two colours, so letters must be drawn without softened edges.
// The sizes and faces vary because an outline is rasterised differently for each.
TEST(Font, DrawsOnlyTheTextIndexOn8BitTargets)
{
    for (int32_t height : {10, 12, 15, 28}) {
        for (const char* face : {"SmallFonts", "MS Sans Serif", "Times New Roman"}) {
            Canvas canvas(200, 40, 8, kGround);
            Font font(height, face);
            plat::UseFont(canvas.Dc(), font.handle);
            plat::SetContextTextColor(canvas.Dc(), Canvas::ColorOfIndex(kText));
            plat::SetContextBackMode(canvas.Dc(), plat::kBackgroundTransparent);
            plat::DrawTextInRect(canvas.Dc(), "Baby's first words: ga ga!", -1, plat::Rect{2, 3, 200, 40}, 0);
            // Exactly two values may remain. Any third one would be an edge pixel mapped to some
            // other entry of the table.
            EXPECT_EQ(canvas.Values(), (std::set<uint32_t>{kGround, kText})) << face << " " << height;
            // Takes the font out of the context before it is freed: the font was declared after
            // the canvas and so is destroyed first.
            plat::UseFont(canvas.Dc(), nullptr);
        }
    }
}

// No background mode is set, so this also pins down that a new context fills behind its text.
TEST(Font, OpaqueBackgroundFillsEachLineBox)
{
    Canvas canvas(120, 60, 8, kGround);
    Font font(15, "MS Sans Serif");
    plat::UseFont(canvas.Dc(), font.handle);
    plat::SetContextTextColor(canvas.Dc(), Canvas::ColorOfIndex(kText));
    plat::SetContextBackColor(canvas.Dc(), Canvas::ColorOfIndex(kBack));
    const int wide = font.Width("wide line"), narrow = font.Width("ab");
    // Two lines of 15 pixels give the returned height of 30.
    EXPECT_EQ(plat::DrawTextInRect(canvas.Dc(), "wide line\nab", -1, plat::Rect{4, 5, 120, 60}, 0), 30);
    EXPECT_EQ(canvas.Values(), (std::set<uint32_t>{kGround, kText, kBack}));
    for (int32_t y = 0; y < canvas.Height(); ++y) {
        for (int32_t x = 0; x < canvas.Width(); ++x) {
            // The first box covers rows 5 to 19 and the second rows 20 to 34, each just as wide as
            // its own line. The comparison works both ways: each pixel inside must have changed
            // and none outside.
            const bool inFirst = y >= 5 && y < 20 && x >= 4 && x < 4 + wide;
            const bool inSecond = y >= 20 && y < 35 && x >= 4 && x < 4 + narrow;
            EXPECT_EQ(canvas.Get(x, y) != kGround, inFirst || inSecond) << x << "," << y;
        }
    }
}

TEST(Font, PlacesEachLineByTheAlignment)
{
    Font font(15, "MS Sans Serif");
    const char* text = "Hi there";
    const int w = font.Width(text);
    const plat::Rect rect{5, 2, 151, 30};
    // Draws on a new canvas for each format, so that the ink sets come from one drawing each.
    auto inkOf = [&](uint32_t format) {
        Canvas canvas(160, 32, 8, kGround);
        plat::UseFont(canvas.Dc(), font.handle);
        plat::SetContextBackMode(canvas.Dc(), plat::kBackgroundTransparent);
        plat::DrawTextInRect(canvas.Dc(), text, -1, rect, format);
        plat::UseFont(canvas.Dc(), nullptr);
        return canvas.Ink(kGround);
    };
    const auto left = inkOf(plat::textformat::Left);
    ASSERT_FALSE(left.empty());
    // The space left over in the line: 151 - 5 = 146, less the width of the text. Right alignment
    // shifts by all of it.
    const int room = rect.right - rect.left - w;
    EXPECT_EQ(inkOf(plat::textformat::Right), Shifted(left, room));
    // Centring shifts by half, rounded down: 97 spare pixels would move the text by 48.
    EXPECT_EQ(inkOf(plat::textformat::Center), Shifted(left, room / 2));
    // With both flags set, centring wins over right alignment.
    EXPECT_EQ(inkOf(plat::textformat::Center | plat::textformat::Right), Shifted(left, room / 2));
}

// A carriage return, a line feed or the two together make one break. A break at the very end
// starts one more, empty line here, so "a\n" counts as two lines, while empty text has none.
TEST(Font, BreaksLinesWithoutWrappingAndClipsToTheRectangle)
{
    Font font(12, "MS Sans Serif");
    struct Case {
        const char* text;
        int lines;
    } cases[] = {{"", 0}, {"one", 1}, {"a\nb", 2}, {"a\r\nb", 2}, {"a\rb", 2}, {"a\n", 2}, {"a\n\nb", 3}};
    for (const Case& c : cases) {
        Canvas canvas(10, 10, 8, kGround);
        plat::UseFont(canvas.Dc(), font.handle);
        // The height covers all the lines, even those below the rectangle: two lines return 24 in
        // a box 10 high.
        EXPECT_EQ(plat::DrawTextInRect(canvas.Dc(), c.text, -1, plat::Rect{0, 0, 10, 10}, 0), c.lines * 12)
            << c.text;
        plat::UseFont(canvas.Dc(), nullptr);
    }

    Canvas canvas(60, 40, 8, kGround);
    plat::UseFont(canvas.Dc(), font.handle);
    plat::SetContextBackColor(canvas.Dc(), Canvas::ColorOfIndex(kBack));
    // The box is 6 high and 20 wide, less than one line of 12 and too narrow for the text, so both
    // the right and the lower edge have to cut.
    const plat::Rect clip{10, 10, 30, 16};
    plat::DrawTextInRect(canvas.Dc(), "a long line that does not fit\nsecond", -1, clip, 0);
    const auto ink = canvas.Ink(kGround);
    EXPECT_FALSE(ink.empty());
    // The filled background counts as ink here, so it must respect the rectangle as the letters
    // do.
    for (const auto& [x, y] : ink)
        EXPECT_TRUE(x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) << x << "," << y;
    plat::UseFont(canvas.Dc(), nullptr);
}

TEST(Font, FarAwayRectanglesAndLongTextsAreSafe)
{
    Font font(28, "Times New Roman");
    Canvas canvas(40, 20, 8, kGround);
    plat::UseFont(canvas.Dc(), font.handle);
    const std::string many(100000, 'W');
    // 5000 line feeds separate 5001 empty lines, which at 28 pixels each return 140028.
    const std::string lines(5000, '\n');
    // The first rectangle is wider than a signed 32-bit number can hold, so right minus left would
    // overflow in plain int arithmetic. The others start at the ends of the range or far to the
    // left of the canvas.
    const plat::Rect rects[] = {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                                {INT32_MAX - 5, INT32_MAX - 5, INT32_MAX, INT32_MAX},
                                {INT32_MIN, 0, INT32_MIN + 10, 20},
                                {-1000000, 2, 40, 20}};
    for (const plat::Rect& r : rects) {
        for (uint32_t format : {plat::textformat::Left, plat::textformat::Center, plat::textformat::Right}) {
            plat::DrawTextInRect(canvas.Dc(), many.c_str(), -1, r, format);
            // The returned height follows from the text and the font alone, whatever the rectangle
            // or the alignment.
            EXPECT_EQ(plat::DrawTextInRect(canvas.Dc(), lines.c_str(), -1, r, format), 5001 * 28);
        }
    }
    plat::TextExtent e;
    ASSERT_TRUE(plat::MeasureText(font.handle, many.c_str(), -1, e));
    // The sum must stay exact for 100000 letters, with no cut-off or rounding on the way.
    EXPECT_EQ(e.width, 100000 * font.Width("W"));
    plat::UseFont(canvas.Dc(), nullptr);
}

TEST(Font, BlendsOn32BitTargets)
{
    // Black on white makes blending easy to check: whatever the share of each, red, green and blue
    // stay equal.
    Canvas canvas(120, 30, 32, 0x00FFFFFF);
    Font font(28, "Times New Roman");
    plat::UseFont(canvas.Dc(), font.handle);
    plat::SetContextTextColor(canvas.Dc(), plat::RgbColor(0, 0, 0));
    plat::SetContextBackMode(canvas.Dc(), plat::kBackgroundTransparent);
    plat::DrawTextInRect(canvas.Dc(), "Soft", -1, plat::Rect{0, 0, 120, 30}, 0);
    bool grey = false;
    for (uint32_t v : canvas.Values()) {
        const uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        EXPECT_TRUE(r == g && g == b) << std::hex << v;
        // At least one value strictly between black and white is needed, or the edges would not
        // have been softened at all.
        grey = grey || (r != 0 && r != 255);
    }
    EXPECT_TRUE(grey);
    // Some ground must be left, so the text did not fill the canvas.
    EXPECT_TRUE(canvas.Values().count(0x00FFFFFF));
    plat::UseFont(canvas.Dc(), nullptr);
}

TEST(Font, ContextWithoutALiveFontUsesTheStockFont)
{
    Canvas canvas(40, 20, 8, kGround);
    // The context has not been given a font yet, and its line height is the stock font's.
    EXPECT_EQ(plat::DrawTextInRect(canvas.Dc(), "x", -1, plat::Rect{0, 0, 40, 20}, 0), plat::kStockFontHeight);

    // A bare handle rather than the Font helper, because the test destroys it itself while the
    // context still has it selected.
    plat::FontHandle font = plat::CreateTextFont(Font::Spec(28, "Times New Roman", 400, false));
    plat::UseFont(canvas.Dc(), font);
    EXPECT_EQ(plat::DrawTextInRect(canvas.Dc(), "x", -1, plat::Rect{0, 0, 40, 20}, 0), 28);
    EXPECT_TRUE(plat::DestroyFont(font));
    EXPECT_FALSE(plat::IsLiveFont(font));
    // A handle that is already dead is recognised, so freeing it twice is reported and not carried
    // out.
    EXPECT_FALSE(plat::DestroyFont(font));
    plat::TextExtent e;
    // The context still holds the dead handle; both measuring and drawing must notice that and
    // fall back to the stock font.
    ASSERT_TRUE(plat::MeasureContextText(canvas.Dc(), "x", -1, e));
    EXPECT_EQ(e.height, plat::kStockFontHeight);
    EXPECT_EQ(plat::DrawTextInRect(canvas.Dc(), "x", -1, plat::Rect{0, 0, 40, 20}, 0), plat::kStockFontHeight);
    plat::UseFont(canvas.Dc(), nullptr);

    // Destroying the stock font reports success but leaves it alive, since other contexts fall
    // back on it.
    EXPECT_TRUE(plat::DestroyFont(plat::StockFont()));
    EXPECT_TRUE(plat::IsLiveFont(plat::StockFont()));
    // Without a context nothing is drawn and the height is 0.
    EXPECT_EQ(plat::DrawTextInRect(nullptr, "x", -1, plat::Rect{0, 0, 40, 20}, 0), 0);
}

TEST(MeasureWrappedText, WrapsByTheFontsWidths)
{
    Font font(13, "MS Sans Serif");
    // The limits are taken from the font itself, so the cases lie exactly on the edge: a text as
    // wide as the room stays on one line, and one pixel less moves the second word down.
    const int pair = font.Width("hello world");
    const int word = font.Width("hello");
    struct Case {
        const char* text;
        int width;
        int lines;
    } cases[] = {
        {"hello world", pair, 1},
        {"hello world", pair - 1, 2},
        {"hello world hello", pair, 2},
        {"hello\nworld", 1000, 2},
        {"hellohello", word, 2},
        {"hellohello", 1, 10},
        {"", 100, 0},
    };
    for (const Case& c : cases) {
        // Starts with no height, and the call sets the bottom edge: two lines give 7 + 2 * 13 =
        // 33. A top other than 0 shows that the height is added to it.
        plat::Rect r{3, 7, 3 + c.width, 7};
        EXPECT_EQ(plat::MeasureWrappedText(font.handle, c.text, r), c.lines * 13) << c.text << " " << c.width;
        EXPECT_EQ(r.bottom, 7 + c.lines * 13);
    }
}

// A dialog measures its text to fit it and draws it wrapped: both must break
// it into the same lines, at line feeds (one at the very end starts no line)
// and blanks (kept at the end of a line).
TEST(MeasureWrappedText, CountsTheLinesTheTextIsDrawnIn)
{
    Font font(13, "MS Sans Serif");
    const int word = font.Width("hello");
    struct Case {
        const char* text;
        int width;
        size_t lines;
    } cases[] = {
        {"", 100, 0},
        {"\n", 100, 1},
        {"hello\n", 100, 1},
        {"hello\r\n", 100, 1},
        {"hello\n\n", 100, 2},
        {"hello\n\nworld", 100, 3},
        {"hello   ", word, 1},
        {"hello   \n", word, 1},
        {"hello hello  \n", word, 2},
        {"  hello", word, 2},
    };
    for (const Case& c : cases) {
        plat::Rect r{0, 0, c.width, 0};
        // The lines as they are drawn. Their number is checked against the table and, times 13,
        // against the measured height, so neither side can change its breaking alone.
        const auto drawn = plat::winsys::WrapText(font.handle, c.text, c.width);
        EXPECT_EQ(drawn.size(), c.lines) << c.text;
        EXPECT_EQ(plat::MeasureWrappedText(font.handle, c.text, r), int(c.lines) * 13) << c.text;
    }
}

} // namespace

// Both parts compare ink: first where a single line lands, then how the disabled look differs from
// plain text. The helpers from the unnamed namespace above can still be used, as they belong to
// the same file.
TEST(Font, SingleLineTextIsCentredVerticallyAndIgnoresBreaks)
{
    Font font(12, "MS Sans Serif");
    plat::FontMetrics m;
    ASSERT_TRUE(plat::GetFontMetrics(font.handle, m));
    Canvas canvas(80, 40, 8, kGround);
    plat::UseFont(canvas.Dc(), font.handle);
    plat::SetContextTextColor(canvas.Dc(), Canvas::ColorOfIndex(kText));
    plat::SetContextBackMode(canvas.Dc(), plat::kBackgroundTransparent);
    const uint32_t format = plat::textformat::SingleLine | plat::textformat::VCenter;
    // The line feed does not start a second line under this format, so the height returned is that
    // of one line.
    EXPECT_EQ(plat::DrawTextInRect(canvas.Dc(), "H\nH", -1, plat::Rect{0, 0, 80, 40}, format), m.height);
    // With a cell of 12 in a room of 40 the line starts at 14, and its ink must lie in rows 14 to
    // 25.
    const int32_t top = (40 - m.height) / 2;
    // Both start beyond the canvas on the wrong side, so the first ink pixel replaces them.
    int32_t inkTop = 40, inkBottom = -1;
    for (const auto& p : canvas.Ink(kGround)) {
        inkTop = std::min(inkTop, p.second);
        inkBottom = std::max(inkBottom, p.second);
    }
    EXPECT_GE(inkTop, top);
    EXPECT_LT(inkBottom, top + m.height);

    // The disabled look draws the same text twice, the shadow in place.
    Canvas plain(80, 20, 8, kGround), disabled(80, 20, 8, kGround);
    plat::UseFont(plain.Dc(), font.handle);
    plat::UseFont(disabled.Dc(), font.handle);
    plat::SetContextTextColor(plain.Dc(), Canvas::ColorOfIndex(kText));
    plat::DrawTextInRect(plain.Dc(), "Hi", -1, plat::Rect{0, 0, 80, 20}, 0);
    plat::DrawDisabledText(disabled.Dc(), "Hi", -1, plat::Rect{0, 0, 80, 20}, 0);
    // On this table the shadow's nearest entry may be the ground itself; the
    // highlight pass still lands one pixel right of the plain text's ink.
    const auto ink = plain.Ink(kGround);
    // An empty set would make the comparison below pass for no reason.
    ASSERT_FALSE(ink.empty());
    EXPECT_FALSE(disabled.Ink(kGround).empty());
    // The sets hold positions only, so a mere difference in colour would not count; the disabled
    // text must cover other pixels.
    EXPECT_NE(disabled.Ink(kGround), ink);
}
