// Pictures and text painted into dialog items and rectangles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Dialogs/DialogBitmaps.h"
#include "OptionsFixture.h"
#include "Platform/Draw/Font.h"

namespace {

using Rect = XTRect<int, long>;

// A packed DIB whose pixel (x, y) takes colour index x (a column per
// colour: 1 red, 2 green, 3 blue, 0 black).
plat::MemoryHandle ColumnsDib(int width, int height)
{
    // The block returned belongs to the caller, who releases it with FreeMemory.
    testsupport::BmpBuilder bmp;
    bmp.width = width;
    bmp.height = height;
    // A packed DIB begins with the info header, followed by the colour table and the pixels,
    // without the header a .bmp file has in front.
    bmp.fileHeader = false;
    // The members of a colour quad run blue, green, red, reserved, so {0, 0, 255, 0} is red and
    // sits at index 1.
    bmp.colors = {plat::ColorQuad{0, 0, 0, 0}, plat::ColorQuad{0, 0, 255, 0}, plat::ColorQuad{0, 255, 0, 0},
                  plat::ColorQuad{255, 0, 0, 0}};
    bmp.colorsUsed = 4;
    // The columns repeat every four pixels: column 5 has index 1 and is red again.
    bmp.pixel = [](int x, int) { return uint8_t(x % 4); };
    const std::string bytes = bmp.Build();
    plat::MemoryHandle dib = plat::AllocateMemory(bytes.size(), 0);
    std::memcpy(plat::LockMemory(dib), bytes.data(), bytes.size());
    plat::UnlockMemory(dib);
    return dib;
}

// A white 32-bit canvas with a context drawing into it.
struct Canvas {
    explicit Canvas(int width, int height)
    {
        bitmap = plat::CreateDisplayBitmap(nullptr, width, height);
        dc = plat::OpenMemoryContext(nullptr);
        // The context's former bitmap is kept, because the destructor has to put it back.
        old = plat::UseBitmap(dc, bitmap);
        plat::FillArea(dc, plat::Rect{0, 0, width, height}, plat::WhiteBrush());
    }
    // The order matters: the bitmap is taken out of the context before either is destroyed, so it
    // is never deleted while still in use.
    ~Canvas()
    {
        plat::UseBitmap(dc, old);
        plat::DestroyContext(dc);
        plat::DestroyBitmap(bitmap);
    }
    // Returns the pixel as 0xRRGGBB. The coordinates count from the top left and must lie inside
    // the bitmap.
    uint32_t At(long x, long y) const
    {
        plat::BitmapFacts f;
        plat::QueryBitmap(bitmap, f);
        // In a bottom-up bitmap the last row in memory is the top one: with a height of 30, y = 0
        // reads row 29.
        const long row = f.topDown ? y : f.height - 1 - y;
        uint32_t p;
        std::memcpy(&p, f.bits + size_t(row) * size_t(f.rowBytes) + size_t(x) * 4, 4);
        // The fourth byte of a 32-bit pixel is not colour and would upset the comparisons.
        return p & 0xFFFFFF;
    }
    // The bounding box of the pixels that are not white.
    Rect Inked() const
    {
        plat::BitmapFacts f;
        plat::QueryBitmap(bitmap, f);
        // Starts inside out, so the first inked pixel sets all four sides. A blank canvas keeps
        // right at -1, which the tests below use to mean that nothing was drawn.
        Rect box(f.width, f.height, -1, -1);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (At(x, y) != 0xFFFFFF) {
                    box.left = std::min<long>(box.left, x);
                    box.top = std::min<long>(box.top, y);
                    // Right and bottom lie one past the last inked pixel, so a lone pixel at (4,
                    // 4) gives (4, 4, 5, 5).
                    box.right = std::max<long>(box.right, x + 1);
                    box.bottom = std::max<long>(box.bottom, y + 1);
                }
        return box;
    }
    plat::BitmapHandle bitmap = nullptr;
    plat::DcHandle dc = nullptr;
    plat::BitmapHandle old = nullptr;
};

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0, kWhite = 0xFFFFFF;

// The colour a column of ColumnsDib shows.
uint32_t ColumnColour(int x)
{
    // Same order as the colour table in ColumnsDib; the two must change together.
    const uint32_t colours[] = {kBlack, kRed, kGreen, kBlue};
    return colours[x % 4];
}

TEST(PaintDIBToRectTest, CentreFlagChoosesTheMiddleOrTheTopLeftPart)
{
    // An 8 x 2 picture into a 4 x 4 rectangle at (10, 10), unscaled.
    plat::MemoryHandle dib = ColumnsDib(8, 2);
    struct Case {
        bool centre;
        int firstColumn; // the picture's column shown at the rectangle's left
        int top;         // the picture's top row in the canvas
    };
    // Centred, the 8 columns exceed the 4 available by 4, so 2 are cut from the left, and the 2
    // rows leave 2 spare, so the top is 10 + 1 = 11. Otherwise column 0 and row 0 land on the
    // corner (10, 10).
    for (const Case& c : {Case{false, 0, 10}, Case{true, 2, 11}}) {
        Canvas canvas(30, 30);
        PaintDIBToRectHANDLE(dib, 10, 10, 14, 14, canvas.dc, 0, eStretchCenter, false, false, c.centre, 0, 0, 0);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.At(10 + x, c.top), ColumnColour(c.firstColumn + x)) << c.centre << " column " << x;
        // The box is 4 wide although the picture is 8, so the picture is also clipped at the
        // rectangle's sides.
        EXPECT_EQ(canvas.Inked(), Rect(10, c.top, 14, c.top + 2)) << c.centre;
    }
    plat::FreeMemory(dib);
}

TEST(PaintDIBToRectTest, InsetShrinksTheTargetThatIsErasedAndFilled)
{
    plat::MemoryHandle dib = ColumnsDib(4, 4);
    struct Case {
        EStretchType stretch;
        int erase;
        uint32_t at3;     // pixel (3, 3): inside the inset target
        int redX;         // where the picture's red column 1 shows
    };
    // The 12 x 12 rectangle inset to (2, 2, 10, 10); centred, the picture
    // covers (4, 4, 8, 8); filled, it is stretched over the whole target.
    for (const Case& c : {Case{eStretchCenter, 1, kWhite, 5}, Case{eStretchCenter, 0, 0x090909, 5},
                          Case{eStretchFill, 0, kBlack, 4}}) {
        Canvas canvas(30, 30);
        plat::BrushHandle grey = plat::MakeSolidBrush(plat::RgbColor(9, 9, 9));
        // Grey is neither the erase colour nor in the picture, so an untouched pixel can be told
        // from an erased or painted one.
        plat::FillArea(canvas.dc, plat::Rect{0, 0, 30, 30}, grey);
        plat::DestroyBrush(grey);
        PaintDIBToRectHANDLE(dib, 0, 0, 12, 12, canvas.dc, c.erase, c.stretch, false, true, true, 0, 0, 0);
        // Pixel (1, 1) is in the rectangle but outside the inset target, so neither the erase nor
        // the picture may reach it.
        EXPECT_EQ(canvas.At(1, 1), 0x090909u) << c.stretch << " the margin is left";
        EXPECT_EQ(canvas.At(3, 3), c.at3) << c.stretch << " erase " << c.erase;
        // Centred, the picture starts at x = 4, so its column 1 is at 5. Filled, 4 columns cover 8
        // pixels from x = 2, two each, so column 1 takes 4 and 5, and black column 0 reaches pixel
        // (3, 3).
        EXPECT_EQ(canvas.At(c.redX, 5), kRed) << c.stretch;
    }
    plat::FreeMemory(dib);
}

TEST(PaintDIBToRectTest, NullAndEmptyPicturesPaintNothing)
{
    Canvas canvas(20, 20);
    PaintDIBToRectHANDLE(nullptr, 0, 0, 20, 20, canvas.dc, 1, eStretchFit, false, false, true, 0, 0, 0);
    testsupport::BmpBuilder bmp;
    // The header is complete and the handle is valid; only the width of 0 makes the picture empty.
    bmp.width = 0;
    bmp.height = 3;
    bmp.fileHeader = false;
    bmp.colors = {plat::ColorQuad{0, 0, 0, 0}};
    bmp.colorsUsed = 1;
    bmp.pixel = [](int, int) { return uint8_t(0); };
    const std::string bytes = bmp.Build();
    plat::MemoryHandle empty = plat::AllocateMemory(bytes.size(), 0);
    std::memcpy(plat::LockMemory(empty), bytes.data(), bytes.size());
    plat::UnlockMemory(empty);
    // Blackened first, so that an erase to white would show at the pixel checked.
    plat::FillArea(canvas.dc, plat::Rect{0, 0, 20, 20}, plat::BlackBrush());
    PaintDIBToRectHANDLE(empty, 0, 0, 20, 20, canvas.dc, 1, eStretchFit, false, false, true, 0, 0, 0);
    EXPECT_EQ(canvas.At(10, 10), kBlack); // not even erased
    plat::FreeMemory(empty);
}

using DialogPaintingTest = OptionsFixture;

// The General Options dialog's thumbnail frame is the item painted into.
TEST_F(DialogPaintingTest, DeviceBitmapIsAlwaysInsetAndStaysTheCallers)
{
    AddChest("Wood");
    plat::BitmapHandle picture = plat::CreateDisplayBitmap(nullptr, 4, 4);
    {
        plat::DcHandle dc = plat::OpenMemoryContext(nullptr);
        plat::BitmapHandle old = plat::UseBitmap(dc, picture);
        plat::FillArea(dc, plat::Rect{0, 0, 4, 4}, plat::BlackBrush());
        // The picture has to leave this context before it is painted from, as a bitmap can be in
        // only one context at a time.
        plat::UseBitmap(dc, old);
        plat::DestroyContext(dc);
    }
    Rect inked, frame, nullInked;
    auto paint = [&](plat::WindowHandle dialog) {
        plat::Rect client;
        plat::GetWindowClientRect(dialog, client);
        // A failing ASSERT inside a lambda leaves only the lambda; the test itself goes on after
        // Run.
        ASSERT_TRUE(GetDlgItemClientRect(dialog, general_options::Thumbnail, frame));
        {
            Canvas canvas(client.right, client.bottom);
            // Erase is 0, so the ink is the black picture alone, and stretching it to fill makes
            // its box equal to the target.
            PaintBitmapToDlgItem(picture, dialog, canvas.dc, general_options::Thumbnail, 0, eStretchFill);
            inked = canvas.Inked();
        }
        Canvas canvas(client.right, client.bottom);
        PaintBitmapToDlgItem(nullptr, dialog, canvas.dc, general_options::Thumbnail, 1, eStretchFill);
        nullInked = canvas.Inked();
    };
    Run(plat::DialogAnswer{{}, plat::kIdCancel, 0, {}, {paint}});
    // No inset is asked for in the call, yet 2 pixels are missing on each side of the frame.
    EXPECT_EQ(inked, Rect(frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2));
    EXPECT_EQ(nullInked.right, -1) << "a null bitmap paints nothing, not even the erase";
    plat::BitmapFacts facts;
    // The query succeeds only if the painting did not destroy the bitmap it was given.
    EXPECT_TRUE(plat::QueryBitmap(picture, facts)) << "the caller's bitmap is kept";
    plat::DestroyBitmap(picture);
}

TEST_F(DialogPaintingTest, TextLinesArePlacedByModeAndTheContextIsGivenBack)
{
    AddChest("Wood");
    plat::FontSpec spec;
    spec.height = -11;
    spec.weight = 600;
    plat::FontHandle font = plat::CreateTextFont(spec);
    ASSERT_NE(font, nullptr);
    plat::TextExtent extent;
    ASSERT_TRUE(plat::MeasureText(font, "Ab", -1, extent));
    Rect frame, left, centred, wrapped;
    bool nullDrawsNothing = false, given = false;
    auto paint = [&](plat::WindowHandle dialog) {
        plat::Rect client;
        plat::GetWindowClientRect(dialog, client);
        ASSERT_TRUE(GetDlgItemClientRect(dialog, general_options::Thumbnail, frame));
        // Each mode draws on a fresh canvas, so one line's ink cannot widen the other's box.
        for (int mode : {0, 1}) {
            Canvas canvas(client.right, client.bottom);
            DrawTextLineInDlgItem(font, "Ab", dialog, canvas.dc, general_options::Thumbnail, mode, 1);
            (mode == 0 ? left : centred) = canvas.Inked();
        }
        {
            Canvas canvas(client.right, client.bottom);
            const plat::FontHandle before = plat::ContextFont(canvas.dc);
            // Setting the mode returns the former one. It is set to 2 here and once more after the
            // drawing; getting 2 back the second time shows that the drawing restored it.
            plat::SetContextBackMode(canvas.dc, 2);
            DrawTextInDlgItem(font, "Ab", dialog, canvas.dc, general_options::Thumbnail,
                              plat::textformat::Right, 1);
            wrapped = canvas.Inked();
            given = plat::ContextFont(canvas.dc) == before && plat::SetContextBackMode(canvas.dc, 2) == 2;
        }
        Canvas canvas(client.right, client.bottom);
        // The three drawing calls with a null font share one canvas, so a mark from any of them
        // fails the check.
        DrawTextLineInDlgItem(nullptr, "Ab", dialog, canvas.dc, general_options::Thumbnail, 1, 1);
        DrawTextInDlgItem(nullptr, "Ab", dialog, canvas.dc, general_options::Thumbnail, 0, 1);
        DrawTextInRect(nullptr, "Ab", canvas.dc, 0, 0, 100, 100, 0, 1);
        nullDrawsNothing = canvas.Inked().right == -1;
    };
    Run(plat::DialogAnswer{{}, plat::kIdCancel, 0, {}, {paint}});
    const long width = frame.right - frame.left;
    // The line is centred vertically in both modes: an item 50 high with text 14 high would start
    // 18 below its top.
    const long startY = frame.top + (frame.bottom - frame.top - extent.height) / 2;
    // Mode 0 starts at the left edge, mode 1 half the spare width further.
    EXPECT_NEAR(left.left, frame.left, 2);
    // The measured width includes space beside the glyphs, so the ink may start a little off the
    // computed edge, hence the tolerance of 2.
    EXPECT_NEAR(centred.left, frame.left + (width - extent.width) / 2, 2);
    EXPECT_GE(left.top, startY);
    EXPECT_LE(left.bottom, startY + extent.height);
    // The caller's format: right-aligned at the item's top.
    EXPECT_NEAR(wrapped.right, frame.right, 2);
    // Unlike the single line, this text is not centred vertically, so its ink lies within one text
    // height of the item's top.
    EXPECT_GE(wrapped.top, frame.top);
    EXPECT_LE(wrapped.bottom, frame.top + extent.height);
    EXPECT_TRUE(given) << "font and background mode restored";
    EXPECT_TRUE(nullDrawsNothing);
    // The font stays the caller's throughout and is destroyed only after Run, because the action
    // draws with it.
    plat::DestroyFont(font);
}

} // namespace
