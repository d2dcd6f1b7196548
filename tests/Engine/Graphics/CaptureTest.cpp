/*
 * Captures rectangles from an 8-bit port and from the screen, and compares the packed pictures
 * byte by byte with values worked out from a formula. A test fills the port or the window surface
 * with one shared pattern and captures a rectangle of it, and ExpectPicture then recomputes the
 * header, colours, pixels and spare bytes the block should hold. Screen captures run between
 * OpenScreenDrawPort and CloseScreenDrawPort. The expected colours are read from the shared
 * palette in XAbstractDraw::theirIdealBitmap, so a palette change must come before the capture it
 * is meant to affect.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XCapture.h"
#include "Graphics/XDib.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Memory.h"
#include "Platform/WindowSystem/Window.h"
#include "support/ScreenPort.h"
#include "support/TestSandbox.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the value from single bytes, lowest first, so it needs no alignment and gives the same
// result on a host of either byte order.
uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Copies the whole block, spare bytes included, because the length is the block's memory size and
// not one worked out from the header. The lock ends before the return, and the handle stays with
// the caller.
Bytes PictureBytes(void* picture)
{
    plat::MemoryHandle h = PictureHandle(picture);
    const auto* p = static_cast<const uint8_t*>(plat::LockMemory(h));
    Bytes b(p, p + plat::MemorySize(h));
    plat::UnlockMemory(h);
    return b;
}

// A 64 x 48 main window with the screen port set up on it, and a game
// palette of 256 distinct colours, so that a pixel read back from the
// 32-bit screen finds its own index again.
class CaptureTest : public ::testing::Test {
protected:
    static constexpr int cScreenWidth = 64;
    static constexpr int cScreenHeight = 48;

    void SetUp() override
    {
        testsupport::SetGamePalette(testsupport::DistinctColour);
        NewGlobals(plat::ProgramModule());
        window = testsupport::OpenShellWindow("capture", cScreenWidth, cScreenHeight);
        ASSERT_NE(window, nullptr);
        // Reached only with a window: the assertion above returns from SetUp when none was opened,
        // which is why TearDown tests the window for null.
        screen = testsupport::MakeScreenPort();
    }

    // The screen port and window of the test; the palette, the settings
    // objects and the memory limit are put back by the shared reset.
    void TearDown() override
    {
        // The screen DC is static and would outlive a test that stopped at a failed assertion
        // before its own close call.
        if (XDrawPort::theirScreenDC != nullptr)
            XDrawPort::CloseScreenDrawPort();
        screen.reset();
        if (window != nullptr)
            plat::DestroyMainWindow(window);
    }

    // An 8-bit port whose pixel (x, y) is (3x + 5y) mod 251.
    static std::unique_ptr<XDrawPort> PatternPort(int width, int height)
    {
        auto port = std::make_unique<XDrawPort>();
        const XRect r(0, 0, width, height);
        port->XInitPort(&r, 8, false, true, false);
        unsigned char* bits = port->GetBits();
        // Rows lie bottom-up in the port's memory: with a height of 32, drawing row 20 is stored
        // as row 11.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[(height - 1 - y) * port->GetRowBytes() + x] = uint8_t((3 * x + 5 * y) % 251);
        return port;
    }

    // The remainder stays below 251 and so fits a palette index. Neighbours differ by 3 across and
    // 5 down, so a capture that is off by one pixel shows up. Pattern(10, 20) is 30 + 100 = 130.
    static uint8_t Pattern(int x, int y) { return uint8_t((3 * x + 5 * y) % 251); }

    // Paints the window's surface with the same pattern, in the palette's
    // colours.
    void PaintScreen()
    {
        // Unlike the port, the surface is addressed top-down, and its pitch counts pixels, not
        // bytes.
        plat::ScreenSurface* surface = plat::WindowSurface(window);
        ASSERT_NE(surface, nullptr);
        for (int y = 0; y < surface->height; ++y)
            for (int x = 0; x < surface->width; ++x)
                surface->pixels[size_t(y) * surface->pitch + x] =
                    plat::PixelOf(XAbstractDraw::theirIdealBitmap.bmiColors[Pattern(x, y)]);
    }

    // Checks the packed picture of the W x H rectangle whose top-left corner
    // is (left, top) of the pattern.
    static void ExpectPicture(void* picture, int left, int top, int width, int height)
    {
        // A failed assertion leaves only this helper, so a caller that goes on to use the picture
        // has to test it for null itself.
        ASSERT_NE(picture, nullptr);
        const Bytes b = PictureBytes(picture);
        // Rounds each row up to a multiple of four bytes: widths 5 and 7 both give 8, and 64 stays
        // 64.
        const int rowBytes = (width + 3) & ~3;
        ASSERT_EQ(b.size(), PictureBlockSize(width, height));
        // The fixed part is a 40-byte header, 256 colours of 4 bytes and 4000 spare bytes, 5064 in
        // all. A 5 x 2 picture adds two rows of 8 and comes to 5080.
        ASSERT_EQ(b.size(), 5064u + size_t(height) * rowBytes);

        EXPECT_EQ(Get32(&b[0]), 40u);
        EXPECT_EQ(int32_t(Get32(&b[4])), width);
        // A positive height marks a DIB whose rows are stored from the bottom up, which the pixel
        // loop below relies on.
        EXPECT_EQ(int32_t(Get32(&b[8])), height);
        EXPECT_EQ(b[12] | (b[13] << 8), 1);
        EXPECT_EQ(b[14] | (b[15] << 8), 8);
        EXPECT_EQ(Get32(&b[16]), 0u);
        EXPECT_EQ(Get32(&b[20]), uint32_t(height * rowBytes));
        // These bytes hold the resolution and the colour counts. A used-colour count of zero
        // stands for the full 256 entries at 8 bits per pixel.
        for (int i = 24; i < 40; ++i)
            EXPECT_EQ(b[i], 0) << "header byte " << i;

        for (int i = 0; i < 256; ++i) {
            const plat::ColorQuad& c = XAbstractDraw::theirIdealBitmap.bmiColors[i];
            const uint8_t* e = &b[40 + 4 * i];
            EXPECT_TRUE(e[0] == c.blue && e[1] == c.green && e[2] == c.red && e[3] == 0) << "entry " << i;
        }
        for (int row = 0; row < height; ++row) {
            // Pixels start at 40 + 1024 = 1064. Stored row 0 is the lowest drawing row: for top 20
            // and height 2 it is y = 21.
            const uint8_t* p = &b[1064 + size_t(row) * rowBytes];
            const int y = top + height - 1 - row;
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(p[x], Pattern(left + x, y)) << "(" << x << ", " << row << ")";
        }
        const size_t trailer = 1064 + size_t(height) * rowBytes;
        EXPECT_EQ(Bytes(b.begin() + trailer, b.end()), Bytes(4000, 0));
    }

    TestSandbox sandbox{"capture"};
    plat::WindowHandle window = nullptr;
    std::unique_ptr<XDrawPort> screen;
};

TEST_F(CaptureTest, BufferCaptureIsAPackedDibOfTheExactSize)
{
    auto port = PatternPort(32, 32);
    // Right and bottom are exclusive, so this takes columns 10 to 14 and rows 20 and 21.
    void* picture = port->MakePictureFromBuffer(XRect(10, 20, 15, 22));
    // W 5, H 2, R 8: size-image 16 and a block of 5080 bytes.
    ExpectPicture(picture, 10, 20, 5, 2);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(plat::MemorySize(PictureHandle(picture)), 5080u);

    // The block is a good packed DIB and travels as an XDib, spare bytes
    // and all.
    const Bytes bytes = PictureBytes(picture);
    DibLayout layout;
    EXPECT_TRUE(CheckPackedDib(bytes.data(), bytes.size(), layout));
    XDib dib;
    // The handle goes to the XDib here, and the test makes no FreeMemory call of its own
    // afterwards.
    dib.Init(PictureHandle(picture), eColorType_Highlight);
    EXPECT_NE(dib.GetBitmap(), nullptr);
    std::stringstream stream;
    ASSERT_TRUE(dib.Write(stream));
    EXPECT_EQ(stream.str().size(), 4u + 5080u);
    XDib loaded;
    ASSERT_TRUE(loaded.Load(stream));
    EXPECT_EQ(plat::MemorySize(loaded.GetDib()), 5080u);
}

TEST_F(CaptureTest, BufferCaptureFollowsThePaletteOfTheMoment)
{
    auto port = PatternPort(8, 8);
    // The entry changes after the port was made and before the capture, so the test fails if the
    // colours were fixed when the port was set up. 243 lies within the pattern's range of indices.
    XAbstractDraw::theirIdealBitmap.bmiColors[243] = plat::ColorQuad{1, 2, 3, 0};
    void* picture = port->MakePictureFromBuffer(XRect(0, 0, 8, 8));
    ASSERT_NE(picture, nullptr);
    const Bytes b = PictureBytes(picture);
    EXPECT_EQ(b[40 + 4 * 243], 1);
    EXPECT_EQ(b[40 + 4 * 243 + 2], 3);
    plat::FreeMemory(PictureHandle(picture));
}

TEST_F(CaptureTest, ScreenCaptureTakesWhatTheWindowShows)
{
    PaintScreen();
    // OpenScreenDrawPort returns false when the port is open and ready for the capture.
    ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
    void* picture = XDrawPort::MakePictureFromRect(XRect(2, 3, 9, 6));
    ExpectPicture(picture, 2, 3, 7, 3);
    if (picture != nullptr)
        plat::FreeMemory(PictureHandle(picture));
    XDrawPort::CloseScreenDrawPort();
}

TEST_F(CaptureTest, ScreenCaptureClampsToTheScreen)
{
    PaintScreen();
    ASSERT_FALSE(XDrawPort::OpenScreenDrawPort());
    struct Case {
        const char* name;
        XRect asked;
        XRect taken;
    };
    // A rectangle that is empty or lies off the screen is pulled back to at least one column and
    // one row: columns 100 to 150 become 63 to 64 on the 64-pixel screen. The buffer capture
    // differs, since it gives null for an empty rectangle.
    const Case cases[] = {
        {"nothing: the top-left pixel", XRect(0, 0, 0, 0), XRect(0, 0, 1, 1)},
        {"right of the screen: its last column", XRect(100, 5, 150, 9), XRect(63, 5, 64, 9)},
        {"below the screen: its last row", XRect(4, 60, 8, 70), XRect(4, 47, 8, 48)},
        {"sticking out on every side", XRect(-10, -10, 100, 100), XRect(0, 0, 64, 48)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* picture = XDrawPort::MakePictureFromRect(c.asked);
        ExpectPicture(picture, c.taken.left, c.taken.top, c.taken.right - c.taken.left,
            c.taken.bottom - c.taken.top);
        if (picture != nullptr)
            plat::FreeMemory(PictureHandle(picture));
    }
    XDrawPort::CloseScreenDrawPort();
}

TEST_F(CaptureTest, FailedAllocationGivesNullAndLeavesNoError)
{
    auto port = PatternPort(32, 32);
    // Counted after the port is made, so that only handles left over from the failed capture could
    // change the number.
    const size_t liveBefore = plat::LiveMemoryHandleCount();
    plat::SetMemoryLimitForTesting(5000); // the picture needs 5080
    void* picture = port->MakePictureFromBuffer(XRect(10, 20, 15, 22));
    // Lifted before the second capture below, so that its null result comes from the zero-width
    // rectangle and not from the limit.
    plat::SetMemoryLimitForTesting(SIZE_MAX);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(XApex::theirError, eErrNone);
    // The failure was raised and then cleared: no error is pending, but the last cleared one still
    // tells why the picture is missing.
    EXPECT_EQ(XApex::lastClearedError, eErrOutOfMemory);
    EXPECT_EQ(plat::LiveMemoryHandleCount(), liveBefore);

    // Nothing to capture is no picture either.
    EXPECT_EQ(port->MakePictureFromBuffer(XRect(5, 5, 5, 9)), nullptr);
}

} // namespace
