// Draw ports: their bitmaps and geometry, the screen port and the frame
// protocol that opens and closes it.

#include <type_traits>

#include "DrawPortTestSupport.h"

namespace {

// Checks draw ports of two kinds: memory ports with bitmaps of their own, and the screen port,
// which has none and takes its size from the shell rectangle. The fixture writes a palette file
// into the sandbox, then a test calls OpenScreen to get a window with the screen port on it. Frame
// tests pair OpenScreenDrawPort with CloseScreenDrawPort, where a return of false means the call
// did its work. Palette, device contexts and error state are static and shared by the tests, so
// one that clears the handles puts them back.
class ScreenPortTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        WritePaletteBitmap(GridPalette());
    }

    // The palette in use in the open screen context.
    static plat::PaletteHandle PaletteInScreenContext()
    {
        // UsePalette hands back the palette it replaces, so selecting the default one reveals the
        // current selection, and the second call restores it. The screen context must be open,
        // since both calls act on theirScreenDC.
        const plat::PaletteHandle current =
            plat::UsePalette(XDrawPort::theirScreenDC, plat::DefaultPalette(), false);
        plat::UsePalette(XDrawPort::theirScreenDC, current, false);
        return current;
    }

    // XInitPort reports failure by throwing an ErrorType; this turns it into a return value, with
    // eErrNone for success, so that a loop can go on to its next rectangle.
    static ErrorType TryInitPort(XDrawPort& port, const XRect& rect)
    {
        try {
            port.XInitPort(&rect, 8, false, true, false);
        } catch (ErrorType code) {
            return code;
        }
        return eErrNone;
    }
};

// Two copies of one port would both release its bitmaps.
static_assert(!std::is_copy_constructible_v<XDrawPort> && !std::is_copy_assignable_v<XDrawPort>);

TEST_F(ScreenPortTest, PortsHaveRowsPaddedToFourBytesAndTheBitmapsAsked)
{
    OpenScreen();
    struct Case {
        int width, height, depth;
        bool twin;
        int rowBytes;
        int twinBits;     // 0: no twin
        bool twinIsBitmap;
    };
    // Row bytes count one byte per pixel whatever the depth, rounded up to a multiple of four:
    // width 5 gives 8, width 1 gives 4, and the 32-bit port of width 6 gives 8, not 24.
    const Case cases[] = {
        {5, 3, 8, false, 8, 0, false},
        {8, 2, 8, true, 8, 32, false},
        {1, 1, 8, true, 4, 32, false},
        {6, 4, 32, true, 8, 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " depth " << c.depth);
        XDrawPort port;
        // The rectangle starts at (10, 20) while the bounds are expected from (0, 0), so a port
        // that kept the offset would fail.
        const XRect r(10, 20, 10 + c.width, 20 + c.height);
        port.XInitPort(&r, c.depth, false, true, c.twin);
        port.SetOrigin(7, -3);
        EXPECT_EQ(port.GetRowBytes(), c.rowBytes);
        EXPECT_EQ(port.GetByteSize(), c.rowBytes * c.height);
        EXPECT_EQ(port.GetHeightBytes(), c.rowBytes * c.height);
        EXPECT_EQ(port.GetBounds(), XRect(0, 0, c.width, c.height));
        EXPECT_EQ(port.GetSize(), XSize(c.width, c.height));
        EXPECT_EQ(port.GetOrigin(), XPoint(7, -3));
        EXPECT_NE(port.GetBits(), nullptr);
        EXPECT_FALSE(port.IsTopDown());

        plat::BitmapFacts facts;
        ASSERT_TRUE(plat::QueryBitmap(port.GetBitmap(), facts));
        EXPECT_EQ(facts.bitCount, c.depth);
        EXPECT_FALSE(facts.topDown);
        EXPECT_EQ(facts.bits, port.GetBits());
        if (c.twinBits == 0) {
            EXPECT_EQ(port.GetHiColorBitmap(), nullptr);
        } else {
            ASSERT_TRUE(plat::QueryBitmap(port.GetHiColorBitmap(), facts));
            EXPECT_EQ(facts.bitCount, c.twinBits);
            EXPECT_EQ(facts.width, c.width);
            EXPECT_EQ(port.GetHiColorBitmap() == port.GetBitmap(), c.twinIsBitmap);
        }
    }
}

TEST_F(ScreenPortTest, DestroyingAPortReleasesEachBitmapOnce)
{
    OpenScreen();
    // At depth 32 the twin and the bitmap are the same handle, so the destructor has to tell one
    // bitmap from two.
    for (int depth : {8, 32}) {
        auto port = std::make_unique<XDrawPort>();
        const XRect r(0, 0, 4, 4);
        port->XInitPort(&r, depth, false, true, true);
        // The handles are copied out first because the port is gone after the reset.
        const plat::BitmapHandle bitmap = port->GetBitmap();
        const plat::BitmapHandle twin = port->GetHiColorBitmap();
        port.reset();
        plat::BitmapFacts facts;
        EXPECT_FALSE(plat::QueryBitmap(bitmap, facts)) << depth;
        EXPECT_FALSE(plat::QueryBitmap(twin, facts)) << depth;
    }
}

TEST_F(ScreenPortTest, PortsTheDrawingLayerRefusesAreGdiErrors)
{
    OpenScreen();
    // A width of zero, a width of 0 - 5 = -5, and a width of 40000.
    for (const XRect& r : {XRect(0, 0, 0, 5), XRect(5, 0, 0, 5), XRect(0, 0, 40000, 1)}) {
        XDrawPort port;
        XApex::theirError = eErrNone;
        EXPECT_EQ(TryInitPort(port, r), eErrGDI);
        EXPECT_STREQ(XApex::theirErrorParamString1, "CreateDIBSection");
        EXPECT_EQ(port.GetBits(), nullptr);
    }
}

TEST_F(ScreenPortTest, ScreenPortStandsForTheWindowAndTracksTheShellRectangle)
{
    OpenScreen(64, 48);
    EXPECT_TRUE(screen->IsScreenPort());
    EXPECT_EQ(screen->GetBits(), nullptr);
    EXPECT_EQ(screen->GetBitmap(), nullptr);
    EXPECT_EQ(screen->GetDepth(), 32);
    EXPECT_EQ(screen->GetBounds(), XRect(0, 0, 64, 48));
    EXPECT_NE(XDrawPort::theirSrcWinGDC, nullptr);
    EXPECT_NE(XDrawPort::theirDstWinGDC, nullptr);
    EXPECT_NE(XDrawPort::GetPalette(), nullptr);
    EXPECT_NE(XDrawPort::sITable, nullptr);
    // The screen is closed until a frame opens it.
    EXPECT_EQ(XDrawPort::GetScreenDC(), nullptr);

    // The port is not set up again: its size follows the shell rectangle. The width 133 - 100 = 33
    // pads to 36 row bytes, one byte per pixel although the depth reads 32.
    g_ShlGlobals->SetShlRect(XRect(100, 100, 133, 120));
    EXPECT_EQ(screen->GetSize(), XSize(33, 20));
    EXPECT_EQ(screen->GetRowBytes(), 36);
    EXPECT_EQ(screen->GetByteSize(), 36 * 20);
}

TEST_F(ScreenPortTest, HiColourTableHoldsDisplayPixelsOfThePalette)
{
    OpenScreen();
    ASSERT_NE(XDrawPort::theirHiColorTable, nullptr);
    EXPECT_EQ(XDrawPort::theirHiColorTableDepth, 32);
    for (int i : {0, 17, 200, 244, 255})
        EXPECT_EQ(XDrawPort::theirHiColorTable[i], plat::PixelOf(Entry(i))) << i;
}

TEST_F(ScreenPortTest, ScreenPortNeedsAWindow)
{
    // OpenScreen is not called, so there is no window to take a device context from.
    XDrawPort port;
    EXPECT_THROW(port.XInitScreenPort(), ErrorType);
    EXPECT_EQ(XApex::theirError, eErrGDI);
    EXPECT_STREQ(XApex::theirErrorParamString1, "GetDC");
}

TEST_F(ScreenPortTest, OpensAndClosesOncePerFrame)
{
    OpenScreen();
    // Set before opening, because opening is what gives the screen port this origin.
    g_ShlGlobals->m_stageOrigin = XPoint(3, 4);
    EXPECT_FALSE(XDrawPort::OpenScreenDrawPort());
    const plat::DcHandle dc = XDrawPort::GetScreenDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(screen->GetOrigin(), XPoint(3, 4));
    EXPECT_EQ(PaletteInScreenContext(), XDrawPort::GetPalette());

    // A second open returns true and keeps the same context; a second close below returns true as
    // well.
    EXPECT_TRUE(XDrawPort::OpenScreenDrawPort());
    EXPECT_EQ(XDrawPort::GetScreenDC(), dc);

    EXPECT_FALSE(XDrawPort::CloseScreenDrawPort());
    EXPECT_EQ(XDrawPort::GetScreenDC(), nullptr);
    EXPECT_TRUE(XDrawPort::CloseScreenDrawPort());
}

TEST_F(ScreenPortTest, DoesNotOpenOnAWindowThatIsGone)
{
    OpenScreen();
    plat::DestroyMainWindow(window);
    // Cleared so that TearDown does not destroy the window again.
    window = nullptr;
    EXPECT_TRUE(XDrawPort::OpenScreenDrawPort());
    EXPECT_EQ(XDrawPort::GetScreenDC(), nullptr);
    g_ShlGlobals->mHwndCurrent = nullptr;
    EXPECT_TRUE(XDrawPort::OpenScreenDrawPort());
}

TEST_F(ScreenPortTest, PaletteIsLeftAloneInTheBackgroundOfAPaletteDisplay)
{
    struct Case {
        const char* what;
        int depth;
        bool focus;
        bool ownChange;
        bool minimized;
        bool selected;
    };
    // The palette is skipped in two cases: without focus on an 8-bit display when the change was
    // not ours, and when minimised, even with focus on a 32-bit display.
    const Case cases[] = {
        {"in front", 8, true, false, false, true},
        {"behind, palette changed by another program", 8, false, false, false, false},
        {"behind, palette changed by us", 8, false, true, false, true},
        {"behind on a deep display", 32, false, false, false, true},
        {"minimised", 32, true, false, true, false},
    };
    OpenScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_ShlGlobals->m_bitsPerPixel = c.depth;
        backend->SetFocus(c.focus);
        g_ShlGlobals->m_ownPaletteChange = c.ownChange;
        g_ShlGlobals->m_minimized = c.minimized;
        // Opening succeeds even where the palette is skipped; the close below lets the next round
        // open afresh under its own settings.
        EXPECT_FALSE(XDrawPort::OpenScreenDrawPort());
        EXPECT_EQ(PaletteInScreenContext() == XDrawPort::GetPalette(), c.selected);
        EXPECT_FALSE(XDrawPort::CloseScreenDrawPort());
    }
}

TEST_F(ScreenPortTest, NilForgetsTheProcessWideHandles)
{
    OpenScreen();
    // Kept because clearing the statics does not release what they name. They are put back at the
    // end so that the shared reset in TearDown finds them.
    const plat::PaletteHandle palette = XDrawPort::theirPalette;
    const plat::DcHandle src = XDrawPort::theirSrcWinGDC;
    const plat::DcHandle dst = XDrawPort::theirDstWinGDC;
    XDrawPort::NilDrawPortGlobals();
    EXPECT_EQ(XDrawPort::GetPalette(), nullptr);
    EXPECT_EQ(XDrawPort::theirSrcWinGDC, nullptr);
    EXPECT_EQ(XDrawPort::theirDstWinGDC, nullptr);
    // Nothing was released: the handles still work.
    EXPECT_EQ(plat::PaletteSize(palette), 256);
    XDrawPort::theirPalette = palette;
    XDrawPort::theirSrcWinGDC = src;
    XDrawPort::theirDstWinGDC = dst;
}

} // namespace
