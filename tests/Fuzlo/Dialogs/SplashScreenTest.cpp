// The splash screen: its rotating text, the fitted font, the gauge and the
// placement in each mode.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Dialogs/SplashScreen.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "OptionsFixture.h"
#include "Platform/Draw/Font.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowState.h"

namespace {

// The first line of the file is the number of texts, and the stored value is the index of the next
// one. Stored 2 gives "Cherry" and stores 3. Stored 3 equals the count, so the tick chooses: 7 % 3
// = 1, "Banana", and -1 is stored. From then on the tick alone decides, 8 % 3 = 2 being "Cherry",
// and nothing more is stored.
TEST(SplashTextTest, TextsAreShownInTurnThenByTickCount)
{
    const std::string file = "3\nApple\nBanana\nCherry\n";
    struct Case {
        int32_t stored;
        uint32_t tick;
        const char* text;
        bool store;
        int32_t next;
    };
    const Case cases[] = {
        {0, 7, "Apple", true, 1},   {1, 7, "Banana", true, 2}, {2, 7, "Cherry", true, 3},
        {3, 7, "Banana", true, -1}, // every text shown: by tick count from now on
        {-1, 8, "Cherry", false, 0}, {-1, 9, "Apple", false, 0},
        {INT32_MAX, 0, "Apple", true, -1}, // a damaged value takes the tick road
    };
    for (const Case& c : cases) {
        const SplashTextChoice choice = ChooseSplashText(file, c.stored, c.tick);
        EXPECT_EQ(choice.text, c.text) << c.stored;
        EXPECT_EQ(choice.store, c.store) << c.stored;
        // With `store` false the table's `next` is only a filler, so it is not compared.
        if (c.store) {
            EXPECT_EQ(choice.next, c.next) << c.stored;
        }
    }
}

TEST(SplashTextTest, DamagedFilesGiveNoTextOrABoundedLine)
{
    struct Case {
        std::string file;
        int32_t stored;
        std::string text;
    };
    // Lines are read in pieces of at most 255 characters. A line of 600 is cut to 255, and one of
    // 300 leaves a second piece of 300 - 255 = 45, which stored index 1 then picks instead of
    // "next". The explicit length of 10 keeps the bytes after the embedded null in the string, so
    // that the cut at "Be" is really tested.
    const Case cases[] = {
        {"", 0, ""},
        {"x\nA\n", 0, ""},                  // no count
        {"0\nA\n", 0, ""},                  // no texts
        {"-4\nA\n", 0, ""},
        {"99999999999999999999\nA\n", 0, ""},
        {"9\nOnly\n", 3, ""},               // the count is past the lines
        {"1\nLast", 0, "Last"},             // no final break: the last letter stays
        {"2\r\nOne\r\nTwo\r\n", 1, "Two"},
        {std::string("1\nBe\0fore\n", 10), 0, "Be"},
        {"1\n" + std::string(600, 'w') + "\n", 0, std::string(255, 'w')},
        {"2\n" + std::string(300, 'w') + "\nnext\n", 1, std::string(45, 'w')}, // a long line counts as two
    };
    for (const Case& c : cases) {
        const SplashTextChoice choice = ChooseSplashText(c.file, c.stored, 0);
        EXPECT_EQ(choice.text, c.text) << c.file.substr(0, 30);
        EXPECT_LE(choice.text.size(), cMaxSplashText);
    }
}

// Measures a text independently of FitSplashFont, so that its choice can be checked. The font is
// destroyed before returning because the test calls this in a loop.
int Width(const std::string& text, const std::string& face, int height)
{
    plat::FontSpec spec;
    spec.height = -height;
    spec.face = face;
    plat::FontHandle font = plat::CreateTextFont(spec);
    plat::TextExtent extent;
    plat::MeasureText(font, text.c_str(), -1, extent);
    plat::DestroyFont(font);
    return extent.width;
}

TEST(SplashFontTest, FallsBackToSmallerFacesAndStopsAtItsFloor)
{
    constexpr int room = cSplashTextRight - cSplashTextLeft;
    std::string face;
    EXPECT_EQ(FitSplashFont("Hello", face), 12);
    EXPECT_EQ(face, "MS Sans Serif");

    // Wider than the bar at 12 pixels: the largest smaller height that fits.
    std::string text = "Babies";
    // Grows the text until it is more than 60 pixels too wide at height 12, so the first face
    // cannot fit and the fallback has to be used.
    while (Width(text, "MS Sans Serif", 12) <= room + 60)
        text += " babble";
    const int height = FitSplashFont(text, face);
    EXPECT_EQ(face, "SmallFonts");
    EXPECT_LT(height, 12);
    EXPECT_GT(height, 3);
    // The two checks together pin the height down: the text fits at this height and no longer fits
    // one pixel higher.
    EXPECT_LE(Width(text, face, height), room);
    EXPECT_GT(Width(text, face, height + 1), room);

    // Never below 4 pixels.
    EXPECT_EQ(FitSplashFont(std::string(255, 'W'), face), 4);
}

class SplashScreenTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        // A fixed display size, from which the placement test takes its 1024, 768 and centred left
        // edge.
        g_ShlGlobals->m_displayRect = XRect(0, 0, 1024, 768);
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT may leave the splash open, so it is destroyed here
        // while the base fixture is still up.
        DestroySplashScreen();
        if (g_SSvGlobals != nullptr)
            g_SSvGlobals->m_screenSaverMode = false;
        OptionsFixture::TearDown();
    }
    void WriteTexts(const std::string& text) { m_Sandbox.Write("resource/cubbitsplash.txt", text); }

    // The splash window's client pixel as 0xRRGGBB after a repaint.
    uint32_t PixelAt(int x, int y)
    {
        plat::WindowHandle window = g_DlgGlobals->m_hSplashWnd;
        // The whole window is repainted before reading, so the pixel reflects the current gauge
        // values. The repaint also adds to the present log, which matters to tests that count
        // repaints.
        plat::InvalidateWindowArea(window, nullptr, true);
        plat::RepaintWindowNow(window);
        const plat::ScreenSurface* surface = plat::WindowSurface(window);
        // The value returned for a missing surface or a point past its edge equals none of the
        // colours the tests expect, so such a read fails the check.
        if (surface == nullptr || x >= surface->width || y >= surface->height)
            return 0xDEAD;
        // The pitch counts pixels here, not bytes, as it is used directly as an index step. The
        // mask drops the top byte.
        return surface->pixels[size_t(y) * size_t(surface->pitch) + size_t(x)] & 0xFFFFFF;
    }
};

TEST_F(SplashScreenTest, NoSplashWithoutItsPicture)
{
    WriteTexts("1\nHello\n");
    SetSplashBitmapForTesting(31999); // a bitmap the program does not have
    CreateSplashScreen();
    // Put back at once, so that the second CreateSplashScreen below can show that a failed start
    // does not block a later one.
    SetSplashBitmapForTesting(0);
    EXPECT_EQ(g_DlgGlobals->m_hSplashWnd, nullptr);
    for (const plat::DialogRecord& r : m_Backend->DialogLog())
        EXPECT_NE(r.id, 174);
    DestroySplashScreen(); // nothing to free: no harm
    CreateSplashScreen();
    EXPECT_NE(g_DlgGlobals->m_hSplashWnd, nullptr);
}

TEST_F(SplashScreenTest, SuccessiveStartsRotateTheStoredCount)
{
    WriteTexts("2\nOne\nTwo\n");
    g_DataFile.SetInstZQInt(c_SplashTextCountSetting, 0);
    // With two texts the stored count goes 0 to 1 to 2 as "One" and "Two" are shown. The third
    // start finds 2, equal to the count, and stores -1; the fourth leaves -1 alone.
    for (int32_t expected : {1, 2, -1, -1}) {
        CreateSplashScreen();
        ASSERT_NE(g_DlgGlobals->m_hSplashWnd, nullptr);
        DestroySplashScreen();
        EXPECT_EQ(g_DlgGlobals->m_hSplashWnd, nullptr);
        // The fallback 99 is none of the expected values, so a missing setting cannot pass for a
        // stored one.
        EXPECT_EQ(g_DataFile.GetInstZQInt(c_SplashTextCountSetting, 99, true), expected);
    }
}

TEST_F(SplashScreenTest, GaugeFillsItsCountedShareYellow)
{
    // An empty text file keeps letters off the bar, where they could cover the sampled pixels.
    WriteTexts("");
    CreateSplashScreen();
    ASSERT_NE(g_DlgGlobals->m_hSplashWnd, nullptr);
    struct Case {
        int counted, expected;
        int yellowTo; // first column not yellow
    };
    // 253 of 506: 23 + 253 * 357 / 506 = 201.
    for (const Case& c : {Case{253, 506, 201}, Case{0, 506, 23}, Case{506, 506, 380}, Case{600, 506, 380}}) {
        g_ShlGlobals->m_gaugeCount = c.counted;
        g_ShlGlobals->m_gaugeExpected = c.expected;
        const int y = (cSplashTextTop + cSplashTextBottom) / 2;
        // With nothing counted yellowTo is 23, the bar's first column, so there is no yellow to
        // look for and only the white check below applies.
        if (c.yellowTo > cSplashTextLeft) {
            EXPECT_EQ(PixelAt(cSplashTextLeft, y), 0xFFFF00u) << c.counted;
            EXPECT_EQ(PixelAt(c.yellowTo - 1, y), 0xFFFF00u) << c.counted;
            EXPECT_EQ(PixelAt(cSplashTextLeft - 1, y), 0xFFFF00u) << "the left edge column";
        }
        // At 506 of 506 the fill reaches 380 and the edge column there is yellow too, so a white
        // check would be wrong. A count of 600 is held to the same 380.
        if (c.yellowTo < cSplashTextRight) {
            EXPECT_EQ(PixelAt(c.yellowTo, y), 0xFFFFFFu) << c.counted;
        } else {
            EXPECT_EQ(PixelAt(cSplashTextRight, y), 0xFFFF00u) << "the right edge column";
        }
    }
}

// A start counts hundreds of gauge steps: they are shown together once a
// frame tick (one repaint: the bar, and the dialog's edge, which the dialog
// draws whole with every repaint), never one repaint a step.
TEST_F(SplashScreenTest, GaugeStepsAreShownAtMostOnceAFrameTick)
{
    WriteTexts("");
    CreateSplashScreen();
    plat::WindowHandle window = g_DlgGlobals->m_hSplashWnd;
    ASSERT_NE(window, nullptr);
    // Must be set before BeginInitGasGuage for the gauge to start with this expected count. The
    // bar is 380 - 23 = 357 pixels wide, so 357 steps fill it.
    g_DataFile.SetInstZQInt("Num Inits", cSplashTextRight - cSplashTextLeft); // a pixel a step
    g_ShlGlobals->BeginInitGasGuage();
    const uint32_t yellowAt = PixelAt(cSplashTextLeft, (cSplashTextTop + cSplashTextBottom) / 2);
    EXPECT_EQ(yellowAt, 0xFFFFFFu) << "nothing counted yet";
    // Reading the pixel above repainted the window; clearing the log keeps that repaint out of the
    // count.
    m_Backend->ClearPresentLog();
    // Counts the presents of the splash window since the last call and empties the log, so each
    // call covers only the steps made in between.
    auto presented = [&] {
        int count = 0;
        for (const plat::PresentRecord& p : m_Backend->PresentLog()) {
            if (p.window != window)
                continue;
            ++count;
        }
        m_Backend->ClearPresentLog();
        return count;
    };
    for (int i = 0; i < 100; ++i)
        g_ShlGlobals->UpdateInitGasGuage();
    const int firstTick = presented();
    EXPECT_GE(firstTick, 1);
    EXPECT_LE(firstTick, 2) << "a hundred steps within one tick: one repaint";
    // The clock stops one millisecond short of the 30 that make a tick. This step is counted but
    // not shown; the one after the next millisecond is.
    m_Backend->AdvanceMilliseconds(29);
    g_ShlGlobals->UpdateInitGasGuage();
    EXPECT_EQ(presented(), 0);
    m_Backend->AdvanceMilliseconds(1);
    g_ShlGlobals->UpdateInitGasGuage();
    const int nextTick = presented();
    EXPECT_GE(nextTick, 1) << "the next tick shows every step since";
    EXPECT_LE(nextTick, 2);
    // By now 100 + 1 + 1 = 102 steps are counted, which fills columns 23 to 124. The last of them
    // is cSplashTextLeft + 101, the one read below.
    plat::ValidateWindowArea(window, nullptr);
    // The steps not shown are still drawn when the window is painted.
    EXPECT_EQ(PixelAt(cSplashTextLeft + 101, (cSplashTextTop + cSplashTextBottom) / 2), 0xFFFF00u);
    g_ShlGlobals->EndInitGasGuage();
}

TEST_F(SplashScreenTest, PlacedInTheWorkAreaOrOverTheWholeScreenOnBlack)
{
    CreateSplashScreen();
    plat::WindowHandle window = g_DlgGlobals->m_hSplashWnd;
    ASSERT_NE(window, nullptr);
    plat::Rect client;
    plat::GetWindowClientRect(window, client);
    EXPECT_EQ(client.right, g_DlgGlobals->m_splashWidth);
    plat::Rect outer;
    // Client and outer height both equal the picture's height, which leaves no room for a caption.
    plat::GetWindowScreenRect(window, outer);
    EXPECT_EQ(outer.bottom - outer.top, g_DlgGlobals->m_splashHeight) << "no caption: the picture is the window";
    EXPECT_EQ(client.bottom, g_DlgGlobals->m_splashHeight);
    EXPECT_FALSE(plat::IsTopMost(window));
    EXPECT_EQ(plat::GetWindowLabel(window), "Cubbit");
    DestroySplashScreen();

    for (bool debug : {false, true}) {
        // The mode flags are set before the splash is created because they decide its size and
        // whether it stays on top; in debug mode it covers the screen but is not topmost.
        g_SSvGlobals->m_screenSaverMode = true;
        g_ShlGlobals->m_debugScreenSaver = debug;
        CreateSplashScreen();
        window = g_DlgGlobals->m_hSplashWnd;
        ASSERT_NE(window, nullptr);
        plat::Rect screen;
        plat::GetWindowScreenRect(window, screen);
        EXPECT_EQ(screen.right - screen.left, 1024);
        EXPECT_EQ(screen.bottom - screen.top, 768);
        EXPECT_EQ(plat::IsTopMost(window), !debug);
        EXPECT_EQ(g_DlgGlobals->m_splashLeft, (1024 - g_DlgGlobals->m_splashWidth) / 2);
        // The point (2, 2) lies in the margin, since the picture is centred on a larger window.
        EXPECT_EQ(PixelAt(2, 2), 0u) << "black around the picture";
        DestroySplashScreen();
    }
    g_ShlGlobals->m_debugScreenSaver = false;
}

} // namespace
