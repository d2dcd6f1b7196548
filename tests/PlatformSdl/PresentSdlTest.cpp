// The SDL backend's present: the rectangles handed to it, clipped to the
// window, are what the X server shows afterwards; the rest of the window
// keeps what it showed before. Needs an X display; skipped without.

#include "SdlTestSupport.h"

#include <string>

#include "Platform/Draw/Gdi.h"
#include "Platform/NativeWindows.h"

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

// The pixels of a window as the X server shows them, against the window's
// own surface: the number of pixels that differ (the first few reported).
int DifferencesFromTheSurface(Display* x, Window window, const ScreenSurface& surface)
{
    if (window == 0) {
        ADD_FAILURE() << "no window";
        return -1;
    }
    XSync(x, False);
    XImage* image = XGetImage(x, window, 0, 0, uint32_t(surface.width), uint32_t(surface.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        ADD_FAILURE() << "no image of the window";
        return -1;
    }
    int wrong = 0;
    for (int y = 0; y < surface.height; ++y)
        for (int x0 = 0; x0 < surface.width; ++x0) {
            const uint32_t want = surface.pixels[size_t(y) * size_t(surface.pitch) + size_t(x0)] & 0xFFFFFF;
            const auto got = uint32_t(XGetPixel(image, x0, y) & 0xFFFFFF);
            if (got != want && wrong++ < 5)
                ADD_FAILURE() << "pixel " << x0 << "," << y << ": " << std::hex << got << " instead of " << want;
        }
    XDestroyImage(image);
    return wrong;
}

// An 8-bit bitmap of the test window's size with the colour table `table`
// (rows bottom up, as the bitmaps are kept).
struct EightBitBitmap {
    BitmapHandle handle = nullptr;
    uint8_t* bits = nullptr;
    uint8_t& At(int x, int y) { return bits[(kHeight - 1 - y) * ((kWidth + 3) / 4 * 4) + x]; }
};

EightBitBitmap MakeEightBitBitmap(const std::vector<ColorQuad>& table)
{
    BitmapInfoHeader header;
    header.width = kWidth;
    header.height = kHeight;
    header.bitCount = 8;
    EightBitBitmap bitmap;
    bitmap.handle = CreatePixelBitmap(nullptr, header, table.data(), int(table.size()), &bitmap.bits);
    return bitmap;
}

TEST_F(SdlDesktopTest, EightBitCopiesAreWrittenStraightIntoTheWindowAmongOtherDrawing)
{
    // A window context with a fill, then 8-bit copies (narrow ones
    // converted a pixel at a time, wide ones by the vector look-up) written
    // straight into the desktop's surface, one within the fill and one
    // reaching past it, then a fill over part of a copy. What the X server shows must be the window's surface, and
    // the surface what was drawn in that order.
    WindowHandle w = MakeWindow("write through", ws::Popup, 0, 0, kWidth, kHeight);
    ShowOrHideWindow(w, show::Show);
    ASSERT_TRUE(PumpUntil([&] { return XWindowNamed("write through") != 0; }));
    Backend::DirectPixels direct;
    if (!CurrentBackend().DirectClientPixels(w, direct))
        GTEST_SKIP() << "the window's surface has another pixel layout here";

    std::vector<ColorQuad> table(256);
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = ColorQuad{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
    EightBitBitmap bitmap = MakeEightBitBitmap(table);
    ASSERT_NE(bitmap.handle, nullptr);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            bitmap.At(x, y) = uint8_t(x * 3 + y * 17);
    DcHandle memory = OpenMemoryContext(nullptr);
    UseBitmap(memory, bitmap.handle);
    const auto colourAt = [&](int x, int y) {
        const ColorQuad& c = table[uint8_t(x * 3 + y * 17)];
        return (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
    };

    BrushHandle brush = MakeSolidBrush(kBrush);
    DcHandle dc = OpenWindowContext(w);
    FillArea(dc, Rect{0, 0, kWidth, kHeight}, brush);
    CloseWindowContext(w, dc);
    dc = OpenWindowContext(w);
    FillArea(dc, Rect{0, 0, 30, 20}, brush);
    ASSERT_TRUE(CopyPixels(dc, 2, 3, 9, 7, memory, 2, 3, rop::Copy));
    ASSERT_TRUE(CopyPixels(dc, 10, 12, 50, 30, memory, 10, 12, rop::Copy));
    FillArea(dc, Rect{40, 20, 64, 30}, brush);
    CloseWindowContext(w, dc);
    DestroyBrush(brush);

    ScreenSurface* surface = WindowSurface(w);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool copied = (x >= 2 && x < 11 && y >= 3 && y < 10) || (x >= 10 && x < 60 && y >= 12 && y < 42);
            const bool filledAfter = x >= 40 && y >= 20 && y < 30;
            const uint32_t want = copied && !filledAfter ? colourAt(x, y) : kBefore;
            ASSERT_EQ(surface->pixels[size_t(y) * size_t(surface->pitch) + size_t(x)] & 0xFFFFFF, want)
                << x << "," << y;
        }
    EXPECT_EQ(DifferencesFromTheSurface(m_X, XWindowNamed("write through"), *surface), 0);
    DestroyContext(memory);
    DestroyBitmap(bitmap.handle);
}

TEST_F(SdlDesktopTest, EightBitCopiesPresentOnlyTheRowsWhosePixelsChange)
{
    // Once the window has been presented whole, a copy that writes the
    // pixels the desktop already shows presents nothing from those rows:
    // the X window's own drawing, made behind our back, stays there, and
    // only the span from the first to the last row whose pixels changed
    // shows the new ones (changes in the middle, at the window's top and
    // bottom rows, one row, two rows far apart, every row). An expose
    // presents the window's surface whole again.
    WindowHandle w = MakeWindow("changed rows", ws::Popup, 0, 0, kWidth, kHeight);
    ShowOrHideWindow(w, show::Show);
    ASSERT_TRUE(PumpUntil([&] { return XWindowNamed("changed rows") != 0; }));
    Backend::DirectPixels direct;
    if (!CurrentBackend().DirectClientPixels(w, direct))
        GTEST_SKIP() << "the window's surface has another pixel layout here";

    std::vector<ColorQuad> table(256);
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = ColorQuad{uint8_t(i), uint8_t(i * 5), uint8_t(255 - i), 0};
    EightBitBitmap bitmap = MakeEightBitBitmap(table);
    ASSERT_NE(bitmap.handle, nullptr);
    const auto colourAt = [&](int x, int y) {
        const ColorQuad& c = table[bitmap.At(x, y)];
        return (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
    };
    auto paint = [&](int firstRow, int lastRow, int shift) {
        for (int y = firstRow; y < lastRow; ++y)
            for (int x = 0; x < kWidth; ++x)
                bitmap.At(x, y) = uint8_t(x * 3 + y * 17 + shift);
    };
    paint(0, kHeight, 0);
    DcHandle memory = OpenMemoryContext(nullptr);
    UseBitmap(memory, bitmap.handle);
    auto copy = [&] {
        DcHandle dc = OpenWindowContext(w);
        ASSERT_TRUE(CopyPixels(dc, 0, 0, kWidth, kHeight, memory, 0, 0, rop::Copy));
        CloseWindowContext(w, dc);
    };
    BrushHandle brush = MakeSolidBrush(kBrush);
    DcHandle dc = OpenWindowContext(w);
    FillArea(dc, Rect{0, 0, kWidth, kHeight}, brush);
    CloseWindowContext(w, dc);
    DestroyBrush(brush);
    copy();
    ASSERT_TRUE(CurrentBackend().DirectClientPixels(w, direct));
    ASSERT_TRUE(direct.shownAsIs);

    const Window window = XWindowNamed("changed rows");
    ScreenSurface* surface = WindowSurface(w);
    ASSERT_NE(surface, nullptr);
    struct Change {
        int first;
        int last;   // past the last changed row
        int second; // a second changed row, -1: none
    };
    const Change changes[] = {
        {20, 30, -1}, {0, 1, -1}, {kHeight - 1, kHeight, -1}, {3, 4, kHeight - 5}, {0, kHeight, -1}};
    int shift = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE("rows " + std::to_string(change.first) + " to " + std::to_string(change.last));
        GC gc = XCreateGC(m_X, window, 0, nullptr);
        XSetForeground(m_X, gc, 0x123456);
        XFillRectangle(m_X, window, gc, 0, 0, kWidth, kHeight);
        XFreeGC(m_X, gc);
        XSync(m_X, False);
        ++shift;
        paint(change.first, change.last, shift);
        if (change.second >= 0)
            paint(change.second, change.second + 1, shift);
        copy();
        const int spanEnd = change.second >= 0 ? change.second + 1 : change.last;

        XSync(m_X, False);
        XImage* image = XGetImage(m_X, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t drawn = surface->pixels[size_t(y) * size_t(surface->pitch) + size_t(x)] & 0xFFFFFF;
                if (drawn != colourAt(x, y) && wrong++ < 5)
                    ADD_FAILURE() << "surface " << x << "," << y << ": " << std::hex << drawn;
                const uint32_t want = y >= change.first && y < spanEnd ? drawn : 0x123456u;
                const auto got = uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
                if (got != want && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " instead of " << want;
            }
        XDestroyImage(image);
        EXPECT_EQ(wrong, 0);
    }

    NativeWindowExposed(w);
    EXPECT_EQ(DifferencesFromTheSurface(m_X, window, *surface), 0);
    DestroyContext(memory);
    DestroyBitmap(bitmap.handle);
}

} // namespace
