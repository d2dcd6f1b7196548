// Drawing the banner on the starter content with the headless backend: the
// bar alone at two window widths, the point-size fit of text banners, the
// starter picture banner, pictures that are missing or whose module lies
// outside the program folder, and the blink of a new banner.
//
// Golden checksums hold no text: text is checked by its measured extents,
// which depend on the installed font faces.

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "ObjectsFixture.h"
#include "Objects/BannerSprite.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/Window.h"
#include "support/PortPixels.h"
#include "support/ScreenPort.h"

namespace fs = std::filesystem;

namespace {

constexpr int cWidth = 640;
constexpr int cHeight = 120;
// The port's colour where nothing is drawn.
constexpr int cFill = 7;
// The starter bar: both end pieces 28 x 40, the middle tile 16 x 26.
constexpr int cBarHeight = 40;
constexpr int cTileHeight = 26;

const char* const cPictureModule = "\\Resource\\Banners\\BannerPix.dll";
const char* const cPictureName = "Duckling.bmp";

Banner MakeBanner(const char* text, const char* name, int kind)
{
    Banner b{};
    SafeStringCopy(b.m_Text, text, sizeof b.m_Text);
    SafeStringCopy(b.m_Name, name, sizeof b.m_Name);
    b.m_Kind = kind;
    b.m_Chance = 1;
    b.m_Duration = 70;
    return b;
}

int Width(const XRect& r)
{
    return r.right - r.left;
}

int Height(const XRect& r)
{
    return r.bottom - r.top;
}

class BannerDrawTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        plat::InstallHeadlessBackend();
        ObjectsTest::SetUp();
        UseProgramFolder(CUBBIT_STARTER_CONTENT_DIR);
        m_Window = testsupport::OpenShellWindow("banner", cWidth, cHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Screen = testsupport::MakeScreenPort();
        m_Bar = new BannerSprite;
        m_Bar->InitBannerSprite(1000);
        ASSERT_NE(m_Bar->GetFontBar(), nullptr);
        m_CycleTable.assign(BannerSprite::s_BCycle.GetData(),
            BannerSprite::s_BCycle.GetData() + BannerSprite::s_BCycle.GetSize());
    }

    void TearDown() override
    {
        BannerSprite::s_BCycle.SetSize(0);
        BannerAble::s_BEvent = MakeBanner("", "", -1);
        m_Screen.reset();
        if (m_Window != nullptr)
            plat::DestroyMainWindow(m_Window);
        ObjectsTest::TearDown();
    }

    static void UseProgramFolder(const fs::path& folder)
    {
        SafeStringCopy(g_ShlGlobals->m_programFolder, folder.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
    }

    // The window's shell rectangle becomes width x cHeight and the strip is
    // placed along its bottom.
    void Resize(int width)
    {
        g_ShlGlobals->SetShlRect(XRect(0, 0, width, cHeight));
        m_Bar->set_draw_position();
    }

    // With a margin, the port reaches that far beyond the shell on every
    // side and its origin lies at the shell's corner, as the stage's does.
    static std::unique_ptr<XDrawPort> MakePort(int width, int margin = 0)
    {
        auto port = std::make_unique<XDrawPort>();
        const XRect r(0, 0, width + 2 * margin, cHeight + 2 * margin);
        port->XInitPort(&r, 8, false, true, false);
        std::memset(port->GetBits(), cFill, size_t(port->GetByteSize()));
        port->SetOrigin(margin, margin);
        return port;
    }

    // The banner drawn as the stage draws it, into a fresh port as wide as
    // the shell rectangle.
    std::unique_ptr<XDrawPort> Drawn()
    {
        auto port = MakePort(Width(g_ShlGlobals->GetShlRect()));
        const XRect strip = m_Bar->GetDrawRect();
        m_Bar->Draw(&strip, &strip, port.get(), eStackDraw_Normal);
        return port;
    }

    uint32_t DrawnChecksum() { return testsupport::PortChecksum(*Drawn(), testsupport::ChecksumRows::PictureFromTop); }

    // Frames of the banner's own clock with nothing pending.
    void RunFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
            m_Bar->RunAlways();
    }

    // The row of the starter cycle table that shows the starter picture.
    Banner StarterPictureRow() const
    {
        for (const Banner& b : m_CycleTable) {
            if (b.m_Kind == 1)
                return b;
        }
        ADD_FAILURE() << "the starter cycle table has no picture row";
        return MakeBanner(cPictureName, cPictureModule, 1);
    }

    // The extent of a text at a point size, measured as the fit measures.
    static XRect Measure(const char* text, int size)
    {
        return XDrawPort::theirScreenDrawPort->GetTextRect(text, 0, -size);
    }

    // The starter bar in a window cWidth wide: 40 pixels kept free on both
    // sides of the strip, 4 more for the fit, and from the tile's top less
    // 3 down to 6 below the strip, 4 in from each.
    static bool FitsTheBar(const char* text, int size)
    {
        const XRect r = Measure(text, size);
        return Width(r) < cWidth - 2 * (40 + 4) && Height(r) < cTileHeight + 3 + 6 - 2 * 4;
    }

    plat::WindowHandle m_Window = nullptr;
    std::unique_ptr<XDrawPort> m_Screen;
    BannerSprite* m_Bar = nullptr; // the world's
    std::vector<Banner> m_CycleTable;
};

TEST_F(BannerDrawTest, TheBarAloneCoversTheStripAtAnyWidth)
{
    // 632 leaves whole tiles between the end pieces, 641 a part of one.
    struct Case {
        int width;
        uint32_t checksum;
    };
    const Case cases[] = {{632, 2135405237u}, {641, 650856587u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Resize(c.width);
        EXPECT_EQ(m_Bar->GetDrawRect(), XRect(0, cHeight - cBarHeight, c.width, cHeight));
        auto port = Drawn();
        EXPECT_EQ(testsupport::PortChecksum(*port, testsupport::ChecksumRows::PictureFromTop), c.checksum);
        // The bottom row of every piece is solid: no gap anywhere along it,
        // nothing drawn above the strip.
        for (int x = 0; x < c.width; ++x) {
            ASSERT_NE(testsupport::PortPixel(*port, x, cHeight - 1), cFill) << "gap at " << x;
            ASSERT_EQ(testsupport::PortPixel(*port, x, cHeight - cBarHeight - 1), cFill) << x;
        }
    }
}

// The frame in which the window grows (full screen entered, the first
// window placed) draws the strip where the smaller window put it, before it
// follows the window: nothing of it lands outside its own rectangle, where
// the stage would never clean it away.
TEST_F(BannerDrawTest, AStripLeftBehindByAGrowingWindowDrawsNothingOutsideItself)
{
    Resize(400);
    const XRect strip = m_Bar->GetDrawRect();
    g_ShlGlobals->SetShlRect(XRect(0, 0, cWidth, cHeight));
    auto port = MakePort(cWidth);
    m_Bar->Draw(&strip, &strip, port.get(), eStackDraw_Normal);
    for (int y = 0; y < cHeight; ++y)
        for (int x = strip.right; x < cWidth; ++x)
            ASSERT_EQ(testsupport::PortPixel(*port, x, y), cFill) << "drawn at " << x << "," << y;
    // Inside, the strip is whole along its bottom row.
    for (int x = 0; x < strip.right; ++x)
        ASSERT_NE(testsupport::PortPixel(*port, x, cHeight - 1), cFill) << "gap at " << x;
}

TEST_F(BannerDrawTest, TheFitShrinksStepByStepToTwelveAndGrowsBackToTwentyFour)
{
    const char* const medium = "Let go of a toy while you move the mouse and it flies across the room.";
    const std::string huge(Banner::cTextSize - 1, 'W');
    ASSERT_EQ(m_Bar->GetPointSize(), BannerSprite::cMaxPointSize);

    // From 24 down: the first size at which the text fits, one step at a
    // time.
    m_Bar->SetBanner(MakeBanner(medium, "X", 0));
    const int fitted = m_Bar->GetPointSize();
    ASSERT_GT(fitted, BannerSprite::cMinPointSize);
    ASSERT_LT(fitted, BannerSprite::cMaxPointSize);
    EXPECT_TRUE(FitsTheBar(medium, fitted));
    EXPECT_FALSE(FitsTheBar(medium, fitted + 1));

    // A text that fits at no size stops at 12.
    m_Bar->SetBanner(MakeBanner(huge.c_str(), "X", 0));
    EXPECT_EQ(m_Bar->GetPointSize(), BannerSprite::cMinPointSize);
    EXPECT_FALSE(FitsTheBar(huge.c_str(), BannerSprite::cMinPointSize));

    // A picture keeps the size; the medium text grows from 12 to the same
    // size it shrank to.
    m_Bar->SetBanner(StarterPictureRow());
    EXPECT_EQ(m_Bar->GetPointSize(), BannerSprite::cMinPointSize);
    m_Bar->SetBanner(MakeBanner(medium, "X", 0));
    EXPECT_EQ(m_Bar->GetPointSize(), fitted);

    // A short text grows up to 24 and no further.
    m_Bar->SetBanner(MakeBanner("Hi!", "X", 0));
    EXPECT_EQ(m_Bar->GetPointSize(), BannerSprite::cMaxPointSize);
    m_Bar->SetBanner(MakeBanner("Hi!", "X", 0));
    EXPECT_EQ(m_Bar->GetPointSize(), BannerSprite::cMaxPointSize);
}

TEST_F(BannerDrawTest, TheStarterPictureIsCentredOnTheBar)
{
    const uint32_t barAlone = DrawnChecksum();
    m_Bar->SetBanner(StarterPictureRow());
    ASSERT_EQ(m_Bar->GetBanner().m_Kind, 1);
    ASSERT_NE(m_Bar->GetFilmstrip(), nullptr);
    RunFrames(BannerSprite::cFlickerFrames);

    // The same picture loaded on its own and drawn by hand over the bar:
    // centred between the 40-pixel margins, and on the band from the tile's
    // top less 9 to 6 below the strip.
    plat::ModuleHandle module = CShlGlobals::LoadAndCheckLibrary(cPictureModule, true, -1, -1);
    ASSERT_NE(module, nullptr);
    XLibraryListSmall list(module, nullptr);
    Filmstrip picture(&list);
    picture.LoadBMPFilmstrip(cPictureName, 250);
    const XRect bounds = picture.GetBounds(0);
    const int cx = cWidth / 2;
    const int cy = ((cHeight - cTileHeight - 9) + (cHeight + 6)) / 2;
    const XRect at(cx - Width(bounds) / 2, cy - Height(bounds) / 2, cx - Width(bounds) / 2 + Width(bounds),
        cy - Height(bounds) / 2 + Height(bounds));
    const uint32_t drawn = DrawnChecksum();
    ASSERT_NE(drawn, barAlone);
    auto expected = MakePort(cWidth);
    const XRect strip = m_Bar->GetDrawRect();
    m_Bar->draw_font_bar(&strip, &strip, expected.get(), eStackDraw_Normal);
    picture.DrawFilmstripImage(0, expected.get(), &at, &strip, 253, false);

    EXPECT_EQ(drawn, testsupport::PortChecksum(*expected, testsupport::ChecksumRows::PictureFromTop));
}

TEST_F(BannerDrawTest, AMissingOrRefusedPictureShowsTheBarAlone)
{
    const uint32_t barAlone = DrawnChecksum();
    const fs::path program = CUBBIT_STARTER_CONTENT_DIR;
    const std::string native = (program / "Resource" / "Banners" / "BannerPix.dll").string();
    ASSERT_TRUE(fs::exists(native));
    struct Case {
        std::string module;
        std::string bitmap;
        // The program folder while the picture loads, below the starter one.
        const char* folder;
    };
    const Case cases[] = {
        {"\\Resource\\Banners\\Missing.dll", cPictureName, ""},
        {cPictureModule, "Missing.bmp", ""},
        // Each of these names the real module from outside the program
        // folder, or climbs out of it.
        {"..\\Resource\\Banners\\BannerPix.dll", cPictureName, "Art"},
        {"\\Art\\..\\Resource\\Banners\\BannerPix.dll", cPictureName, ""},
        {native, cPictureName, ""},
        {"\\\\server\\Resource\\Banners\\BannerPix.dll", cPictureName, ""},
        {"C:\\Resource\\Banners\\BannerPix.dll", cPictureName, ""},
        {cPictureModule, "..\\Banners\\Duckling.bmp", ""},
        {"", cPictureName, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module + " " + c.bitmap);
        UseProgramFolder(program / c.folder);
        m_Bar->SetBanner(MakeBanner(c.bitmap.c_str(), c.module.c_str(), 1));
        UseProgramFolder(program);
        EXPECT_EQ(m_Bar->GetBanner().m_Kind, -1);
        EXPECT_EQ(m_Bar->GetFilmstrip(), nullptr);
        RunFrames(BannerSprite::cFlickerFrames);
        EXPECT_EQ(DrawnChecksum(), barAlone);
    }
}

TEST_F(BannerDrawTest, ANewBannerBlinksAsItComesUp)
{
    const uint32_t barAlone = DrawnChecksum();
    const Banner picture = StarterPictureRow();
    // Each frame drawn, then the banner's clock runs one frame.
    auto shown = [&](int frames) {
        std::vector<bool> seen;
        for (int i = 0; i < frames; ++i) {
            seen.push_back(DrawnChecksum() != barAlone);
            m_Bar->RunAlways();
        }
        return seen;
    };

    // Chosen from the cycle table when the timer runs out: hidden, shown,
    // shown, hidden, then it stays.
    BannerSprite::s_BCycle.SetSize(0);
    BannerSprite::s_BCycle.Append(picture);
    m_Bar->SetBannerTimer(0);
    m_Bar->RunAlways();
    ASSERT_EQ(m_Bar->GetBanner().m_Kind, 1);
    EXPECT_EQ(shown(6), (std::vector<bool>{false, true, true, false, true, true}));

    // An event banner is counted once in the frame that sets it: shown,
    // shown, hidden, then it stays.
    BannerAble::s_BEvent = picture;
    m_Bar->SetBannerTimer(0);
    m_Bar->RunAlways();
    ASSERT_EQ(BannerAble::s_BEvent.m_Kind, -1);
    EXPECT_EQ(shown(5), (std::vector<bool>{true, true, false, true, true}));
}

// The strip is composed once and copied while nothing it shows changes:
// over a patterned port, whatever the state (bar alone, text, picture, the
// blink, another width, a clip), Draw leaves exactly the pixels of drawing
// it straight away, on the first frame and on the copied ones; in a port at
// the origin and in one with the stage's margins around the shell.
TEST_F(BannerDrawTest, TheCopiedStripHasTheDrawnPixels)
{
    int margin = 0;
    const auto patterned = [&margin](int width) {
        auto port = MakePort(width, margin);
        unsigned char* bits = port->GetBits();
        for (int32_t i = 0; i < port->GetByteSize(); ++i)
            bits[i] = static_cast<unsigned char>(10 + (i * 7 + i / 97) % 230);
        port->CloseBits();
        return port;
    };
    const auto pixels = [](XDrawPort& port) {
        const unsigned char* bits = port.GetBits();
        std::vector<unsigned char> out(bits, bits + port.GetByteSize());
        port.CloseBits();
        return out;
    };
    // A part of the strip (a clip inside it) is drawn there alone: the port
    // keeps its own pixels outside the part.
    const auto check = [&](const char* state, const XRect* clip) {
        const int width = Width(g_ShlGlobals->GetShlRect());
        const XRect strip = m_Bar->GetDrawRect();
        for (const int withMargin : {0, cStageMargin}) {
            margin = withMargin;
            auto direct = patterned(width);
            m_Bar->ComposeBanner(clip != nullptr ? clip : &strip, strip, direct.get(), eStackDraw_Normal);
            if (clip != nullptr) {
                const auto untouched = patterned(width);
                const XRect bounds = direct->GetBounds();
                for (int y = 0; y < bounds.bottom; ++y) {
                    for (int x = 0; x < bounds.right; ++x) {
                        const int lx = x - margin, ly = y - margin;
                        if (lx < clip->left || lx >= clip->right || ly < clip->top || ly >= clip->bottom)
                            testsupport::PortPixel(*direct, x, y) = testsupport::PortPixel(*untouched, x, y);
                    }
                }
            }
            const std::vector<unsigned char> expected = pixels(*direct);
            for (int frame = 0; frame < 2; ++frame) {
                auto copied = patterned(width);
                m_Bar->Draw(clip != nullptr ? clip : &strip, &strip, copied.get(), eStackDraw_Normal);
                EXPECT_TRUE(pixels(*copied) == expected) << state << ", margin " << margin << ", frame " << frame;
            }
        }
    };

    check("the bar alone", nullptr);
    Resize(500);
    check("the bar alone, narrower", nullptr);
    Resize(cWidth);
    m_Bar->SetBanner(MakeBanner("Time for a nap", "", 0));
    for (int i = 0; i < BannerSprite::cFlickerFrames + 1; ++i) {
        check("text, blinking", nullptr);
        RunFrames(1);
    }
    check("text", nullptr);
    m_Bar->SetBanner(MakeBanner("Another line, rather longer than the first one", "", 0));
    RunFrames(BannerSprite::cFlickerFrames);
    check("other text", nullptr);
    m_Bar->SetBanner(StarterPictureRow());
    RunFrames(BannerSprite::cFlickerFrames);
    ASSERT_EQ(m_Bar->GetBanner().m_Kind, 1);
    check("the picture", nullptr);
    const XRect strip = m_Bar->GetDrawRect();
    const XRect half(strip.left, strip.top, (strip.left + strip.right) / 2, strip.bottom);
    check("the picture, half clipped", &half);
    check("the picture again", nullptr);
}

} // namespace
