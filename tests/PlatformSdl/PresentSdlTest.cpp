// The SDL backend's present: the rectangles handed to it, clipped to the
// window, are what the X server shows afterwards; the rest of the window
// keeps what it showed before. Needs an X display; skipped without.

#include "SdlTestSupport.h"

#include "Platform/Draw/Gdi.h"

using namespace plat;
using sdltest::SdlDesktopTest;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// The brush colour (blue, green, red from the high byte) and the pixel it
// gives (red, green, blue).
constexpr uint32_t kBrush = 0x204060;
constexpr uint32_t kBefore = 0x604020;

uint32_t Pattern(int x, int y)
{
    return uint32_t(0x010000 * (x * 3 + 1) + 0x000100 * (y * 5 + 2) + uint32_t(x ^ y));
}

TEST_F(SdlDesktopTest, PresentShowsExactlyTheClippedRectangles)
{
    WindowHandle w = MakeWindow("present", ws::Popup, 0, 0, kWidth, kHeight);
    ShowOrHideWindow(w, show::Show);
    DcHandle dc = OpenWindowContext(w);
    BrushHandle brush = MakeSolidBrush(kBrush);
    FillArea(dc, Rect{0, 0, kWidth, kHeight}, brush);
    CloseWindowContext(w, dc);
    DestroyBrush(brush);
    ASSERT_TRUE(PumpUntil([&] { return XWindowNamed("present") != 0; }));
    ScreenSurface* surface = WindowSurface(w);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->width, kWidth);
    const Rect all{0, 0, kWidth, kHeight};
    CurrentBackend().Present(w, *surface, &all, 1);

    // The surface changes everywhere; only the rectangles are presented:
    // one inside, one past the right and bottom edges, one before the top
    // left corner, one wholly outside and one empty. The high byte of our
    // pixels carries nothing and must not show.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            surface->pixels[size_t(y) * size_t(surface->pitch) + size_t(x)] = 0xAB000000u | Pattern(x, y);
    const Rect rects[] = {{5, 6, 20, 17}, {50, 40, 200, 200}, {-10, -10, 3, 2}, {100, 100, 120, 120}, {9, 9, 9, 30}};
    CurrentBackend().Present(w, *surface, rects, int(std::size(rects)));

    const Window window = XWindowNamed("present");
    ASSERT_NE(window, 0u);
    XSync(m_X, False);
    XImage* image = XGetImage(m_X, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool presented = (x >= 5 && x < 20 && y >= 6 && y < 17) || (x >= 50 && y >= 40) || (x < 3 && y < 2);
            const uint32_t want = presented ? Pattern(x, y) : kBefore;
            const auto got = uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
            if (got != want && wrong++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " instead of " << want;
        }
    }
    XDestroyImage(image);
    EXPECT_EQ(wrong, 0);
}

} // namespace
