// The owner-drawn menu items and the scrolling menu window, headless: items
// drawn into a memory bitmap and probed pixel by pixel, and the window driven
// by posted input and a stepped clock.

#include <gtest/gtest.h>

#include <vector>

#include "Graphics/XAbstractDraw.h"
#include "Items/Sprite_PCan.h"
#include "Platform/Draw/Font.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Input/Input.h"
#include "Platform/WindowSystem/Display.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "RequestsFixture.h"

namespace {

// The drawing tests use this height in their item rectangles, and the window tests expect the menu
// to give every area item the same height, so the two must agree.
constexpr int32_t c_ItemHeight = 20;  // an area item: one menu line

// A 32-bit canvas with a memory context on it.
class Canvas {
public:
    // The canvas owns the bitmap and the context. The bitmap has to be selected into the context
    // before the fill, because the context draws on whatever bitmap it holds.
    Canvas(int32_t width, int32_t height)
        : m_Bitmap(plat::CreateDisplayBitmap(nullptr, width, height)), m_Dc(plat::OpenMemoryContext(nullptr)),
          m_Height(height)
    {
        plat::UseBitmap(m_Dc, m_Bitmap);
        // Starting from black means a pixel that nothing painted reads as 0 and can be told from a
        // painted menu background.
        plat::FillArea(m_Dc, plat::Rect{0, 0, width, height}, plat::BlackBrush());
    }
    ~Canvas()
    {
        // The context goes first, because it still has the bitmap selected.
        plat::DestroyContext(m_Dc);
        plat::DestroyBitmap(m_Bitmap);
    }
    plat::DcHandle Dc() const { return m_Dc; }
    // The pixel as 0x00RRGGBB.
    uint32_t At(int32_t x, int32_t y) const
    {
        plat::BitmapFacts facts;
        plat::QueryBitmap(m_Bitmap, facts);
        // Rows are stored bottom-up, so the top line is the last row in memory. With a height of
        // 18, y = 0 reads row 17 and y = 17 reads row 0.
        const uint8_t* row = facts.bits + ptrdiff_t(m_Height - 1 - y) * facts.rowBytes;
        // The top byte holds no colour and is masked off, so a probe can be compared directly with
        // a plain RGB constant.
        return reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFF;
    }

private:
    plat::BitmapHandle m_Bitmap;
    plat::DcHandle m_Dc;
    int32_t m_Height;
};

// Puts a colour reference into the layout that Canvas::At returns. Red 0, green 200, blue 0
// becomes 0x00C800.
uint32_t Rgb(plat::ColorRef c)
{
    return (uint32_t(plat::RedOf(c)) << 16) | (uint32_t(plat::GreenOf(c)) << 8) | plat::BlueOf(c);
}

uint32_t SysRgb(int index)
{
    return Rgb(plat::SystemColor(index));
}

// A small solid 8-bit picture in one colour, on a white ground at the edges.
plat::BitmapHandle SolidPicture(int32_t width, int32_t height, plat::ColorQuad color)
{
    plat::BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    header.bitCount = 8;
    // Entry 0 is the wanted colour. No pixel is written here, so the picture has this colour
    // throughout because its pixels start at index 0. White is entry 1, and no pixel uses it.
    plat::ColorQuad colors[2] = {color, plat::ColorQuad{255, 255, 255, 0}};
    return plat::CreatePixelBitmap(nullptr, header, colors, 2, nullptr);
}

} // namespace

// Drives WinMenu::HandleEvents directly with hand-filled measure and draw records, so the item
// rules are tested without opening a menu window. The items live in m_Menu, where the handler
// finds them by id.
class WinMenuTest : public ShellRequestsTest {
protected:
    void SetUp() override
    {
        ShellRequestsTest::SetUp();
        // The base set-up has to run first, since g_ShlGlobals is used here.
        m_Menu = g_ShlGlobals->NewPopupMenu();
    }

    void TearDown() override
    {
        // Pictures and icons attached to menu items are released here and not by the tests, so
        // they outlive every draw a test makes.
        for (plat::BitmapHandle b : m_Bitmaps)
            plat::DestroyBitmap(b);
        ShellRequestsTest::TearDown();
    }

    // Hands the bitmap to the fixture for release and returns the same handle, so it can wrap the
    // call that creates it.
    plat::BitmapHandle Keep(plat::BitmapHandle b)
    {
        m_Bitmaps.push_back(b);
        return b;
    }

    // Appends an area item with its icon, picture and data flags.
    void AddAreaItem(uint32_t id, const char* text, uintptr_t flags = 0, plat::BitmapHandle picture = nullptr,
                     plat::BitmapHandle icon = nullptr, uint32_t state = 0)
    {
        // The item has to exist before its extra data can be set, because the second call looks it
        // up by id. The state bits, such as greyed, go in with the owner-draw flag.
        plat::AppendMenuEntry(m_Menu, plat::mf::OwnerDraw | state, id, text);
        plat::MenuEntryInfo info;
        info.mask = plat::mim::CheckMarks | plat::mim::Data;
        // The two check-mark slots are reused: the checked one carries the picture shown on
        // selection, the unchecked one the small icon.
        info.checkedBitmap = picture;
        info.uncheckedBitmap = icon;
        // The tests below pin down the flag bits: 1 asks for the red selection pattern, 4 for the
        // indicator box, and 2 switches that box to its "on" colour.
        info.itemData = flags;
        plat::SetMenuEntryInfo(m_Menu, id, false, info);
    }

    // The selected and greyed states come from the caller's state argument, so a test can draw one
    // menu item in several states without changing the menu.
    void Draw(Canvas& canvas, uint32_t id, const plat::Rect& rect, uint32_t state)
    {
        plat::DrawItemInfo draw;
        draw.itemId = id;
        draw.itemState = state;
        draw.dc = canvas.Dc();
        draw.rect = rect;
        WinMenu::HandleEvents(g_ShlGlobals->m_hMainWindow, plat::msg::DrawItem, 0, reinterpret_cast<intptr_t>(&draw));
    }

    plat::MeasureItemInfo Measure(uint32_t id, uintptr_t wParam)
    {
        plat::MeasureItemInfo info;
        info.itemId = id;
        // The odd starting size of 7 by 5 acts as a marker: if it comes back unchanged, the
        // handler did not treat the id as its own.
        info.itemWidth = 7;
        info.itemHeight = 5;
        WinMenu::HandleEvents(g_ShlGlobals->m_hMainWindow, plat::msg::MeasureItem, wParam,
                              reinterpret_cast<intptr_t>(&info));
        return info;
    }

    plat::MenuHandle m_Menu = nullptr;
    std::vector<plat::BitmapHandle> m_Bitmaps;
};

// ---- measuring and drawing ----

TEST_F(WinMenuTest, MeasuresEachItemFamilyByItsRule)
{
    plat::BitmapHandle picture = Keep(SolidPicture(300, 40, plat::ColorQuad{0, 200, 0, 0}));
    AddAreaItem(3001, "Swing");
    AddAreaItem(3002, "Slide", 0, picture);
    plat::TextExtent swing, slide;
    // The expected widths are measured with the stock font at run time, so the test does not
    // depend on fixed glyph widths.
    plat::MeasureText(plat::StockFont(), "Swing", -1, swing);
    plat::MeasureText(plat::StockFont(), "Slide", -1, slide);
    const int32_t check = plat::SystemMetric(plat::sm::MenuCheckWidth);
    const int32_t line = plat::SystemMetric(plat::sm::MenuHeight);
    struct Case {
        uint32_t id;
        uintptr_t selected;
        uint32_t width, height;
    };
    // An area item is as wide as its text plus the check column plus 10. Once selected, an item
    // with a picture takes the picture's width plus the check column, and the picture's 40 rows
    // are added to the line height. The other ids have fixed sizes.
    const Case cases[] = {
        {3001, 0, uint32_t(swing.width + check + 10), uint32_t(line)},
        {3001, 1, uint32_t(swing.width + check + 10), uint32_t(line)},   // no picture: one line
        {3002, 0, uint32_t(slide.width + check + 10), uint32_t(line)},   // measured for a system menu
        {3002, 1, uint32_t(300 + check), uint32_t(40 + line)},           // selected: taller by its picture
        {21003, 0, 11, 11},
        {105, 0, 75, 18},
        {999, 0, 7, 5},                                                  // not ours: unchanged
    };
    // The selected flag travels as the message's wParam, which is why the same id can be measured
    // both ways.
    for (const Case& c : cases) {
        const plat::MeasureItemInfo m = Measure(c.id, c.selected);
        EXPECT_EQ(m.itemWidth, c.width) << c.id << " selected " << c.selected;
        EXPECT_EQ(m.itemHeight, c.height) << c.id << " selected " << c.selected;
    }
}

TEST_F(WinMenuTest, PaintItemShowsItsRampAndTheCurrentColourAsBackground)
{
    Sprite_PCan can;
    can.SetColor(5);
    // The paint items compare themselves with this can. Colour 5 corresponds to item 105, so that
    // item should stand out and 103 should not.
    g_ShlGlobals->m_pendingPaintCan = &can;
    const plat::ColorQuad* ideal = XAbstractDraw::GetIdealBitmap()->bmiColors;
    struct Case {
        uint32_t id;
        uint32_t state;
        uint32_t background;
    };
    const Case cases[] = {
        {103, 0, SysRgb(plat::syscolor::Menu)},
        {105, 0, SysRgb(plat::syscolor::HighlightText)},  // the can's current colour
        {103, plat::ods::Selected, SysRgb(plat::syscolor::Highlight)},
    };
    for (const Case& c : cases) {
        Canvas canvas(75, 18);
        Draw(canvas, c.id, plat::Rect{0, 0, 75, 18}, c.state);
        // The two opposite corners lie outside the shrunk swatch area, so they show the background
        // alone.
        EXPECT_EQ(canvas.At(0, 0), c.background) << c.id;
        EXPECT_EQ(canvas.At(74, 17), c.background) << c.id;
        // Ten swatches across the item shrunk by 2: 71 wide from x = 2.
        const int k = int(c.id) - 100;
        for (int i = 0; i < 10; ++i) {
            // The added 1 steps inside the swatch, off its left edge. Swatch 0 is probed at x = 3,
            // swatch 1 at 2 + 7 + 1 = 10 and swatch 9 at 2 + 63 + 1 = 66.
            const int32_t x = 2 + 71 * i / 10 + 1;
            // Each paint item covers ten neighbouring palette entries, starting at 10 + 10k. Item
            // 103 has k = 3, so its swatch 4 is entry 44.
            EXPECT_EQ(canvas.At(x, 9), plat::PixelOf(ideal[10 + 10 * k + i])) << c.id << " swatch " << i;
        }
    }
    // The can is local to this test, so the global pointer must not outlive it. The checks above
    // are EXPECTs, which do not return early and so cannot skip this line.
    g_ShlGlobals->m_pendingPaintCan = nullptr;
}

TEST_F(WinMenuTest, AreaItemIndicatorTakesTheOnOrOffColour)
{
    // The texts are empty so that no glyph can cover a probed pixel. The third item has bit 4
    // clear and should show no box at all.
    AddAreaItem(3001, "", 4 | 2);
    AddAreaItem(3002, "", 4);
    AddAreaItem(3003, "", 0);
    const int32_t W = plat::SystemMetric(plat::sm::MenuCheckWidth);
    const int32_t H = plat::SystemMetric(plat::sm::MenuCheckHeight);
    // The box starts one pixel above the centred check mark. If the check height were 13, top
    // would be -1 + 3 = 2 and the box's last row 2 + 13 + 1 = 16.
    const int32_t top = -1 + (c_ItemHeight - H) / 2;
    const struct {
        uint32_t id;
        uint32_t color;
    } cases[] = {{3001, 0xF09BB7}, {3002, 0x82C8FF}, {3003, SysRgb(plat::syscolor::Menu)}};
    for (const auto& c : cases) {
        Canvas canvas(120, c_ItemHeight);
        Draw(canvas, c.id, plat::Rect{0, 0, 120, c_ItemHeight}, 0);
        // The whole box, W + 1 by H + 2, and nothing beside it.
        EXPECT_EQ(canvas.At(0, top), c.color) << c.id;
        EXPECT_EQ(canvas.At(W, top + H + 1), c.color) << c.id;
        // The first column right of the box must still have the menu colour, which catches a box
        // that is one pixel too wide.
        EXPECT_EQ(canvas.At(W + 1, top + H / 2), SysRgb(plat::syscolor::Menu)) << c.id;
    }
}

TEST_F(WinMenuTest, SelectedAreaItemShowsItsPictureBelowTheText)
{
    // The picture is 40 wide in an item of 100, so it should cover x = 30 to 69. Its 30 rows start
    // under the text line and cover y = 20 to 49.
    plat::BitmapHandle picture = Keep(SolidPicture(40, 30, plat::ColorQuad{0, 200, 0, 0}));
    AddAreaItem(3001, "", 0, picture);
    Canvas canvas(100, c_ItemHeight + 30);
    Draw(canvas, 3001, plat::Rect{0, 0, 100, c_ItemHeight + 30}, plat::ods::Selected);
    // Centred in the item's width, below the text line.
    EXPECT_EQ(canvas.At(30, c_ItemHeight), 0x00C800u);
    EXPECT_EQ(canvas.At(69, c_ItemHeight + 29), 0x00C800u);
    // One pixel left of the picture and one row above it still show the selection colour, which
    // fixes the picture's left and top edges.
    EXPECT_EQ(canvas.At(29, c_ItemHeight), SysRgb(plat::syscolor::Highlight));
    EXPECT_EQ(canvas.At(30, c_ItemHeight - 1), SysRgb(plat::syscolor::Highlight));
}

TEST_F(WinMenuTest, GreyedIconAndSelectedGreyedDither)
{
    // An icon of one dark pixel in a white square, AND-ed on.
    plat::BitmapInfoHeader header;
    header.width = 4;
    // A negative height makes the rows run top-down, so the dark pixel set below, at byte 1 * 4 +
    // 1, is column 1 of the second row from the top.
    header.height = -4;
    header.bitCount = 8;
    // With AND drawing, white leaves the background as it was and black forces the pixel to 0. The
    // plain draw checks one pixel of each kind.
    const plat::ColorQuad colors[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    uint8_t* bits = nullptr;
    plat::BitmapHandle icon = Keep(plat::CreatePixelBitmap(nullptr, header, colors, 2, &bits));
    bits[1 * 4 + 1] = 1;
    AddAreaItem(3001, "", 0, nullptr, icon);
    // The icon is centred on the line without the one-pixel lift that the indicator box has.
    const int32_t iconTop = (c_ItemHeight - plat::SystemMetric(plat::sm::MenuCheckHeight)) / 2;

    Canvas plain(60, c_ItemHeight);
    Draw(plain, 3001, plat::Rect{0, 0, 60, c_ItemHeight}, 0);
    EXPECT_EQ(plain.At(1, iconTop + 1), 0u);
    EXPECT_EQ(plain.At(0, iconTop), SysRgb(plat::syscolor::Menu));

    // Greyed: the disabled look, shadow in place and highlight beside it.
    Canvas greyed(60, c_ItemHeight);
    Draw(greyed, 3001, plat::Rect{0, 0, 60, c_ItemHeight}, plat::ods::Grayed);
    EXPECT_EQ(greyed.At(1, iconTop + 1), SysRgb(plat::syscolor::ButtonShadow));
    // The highlight copy sits one pixel right of and below the shadow, so the dark icon pixel at
    // column 1 shows up again at column 2, one row lower.
    EXPECT_EQ(greyed.At(2, iconTop + 2), SysRgb(plat::syscolor::ButtonHighlight));

    // Selected and greyed: every other pixel of a checkerboard is black.
    Canvas flash(300, c_ItemHeight);
    Draw(flash, 3001, plat::Rect{0, 0, 300, c_ItemHeight}, plat::ods::Selected | plat::ods::Grayed);
    const uint32_t highlight = SysRgb(plat::syscolor::Highlight);
    // The columns reach to the far edge of a wide item, so a checkerboard that stopped short of
    // the full width would be noticed.
    for (int32_t x : {40, 41, 257, 258, 299}) {
        for (int32_t y : {16, 17}) {
            // A pixel survives where x + y is odd: (40, 17) sums to 57 and keeps the highlight,
            // while (40, 16) sums to 56 and turns black.
            const bool kept = ((x + y) % 2) == 1;
            EXPECT_EQ(flash.At(x, y), kept ? highlight : 0u) << x << "," << y;
        }
    }
}

TEST_F(WinMenuTest, SelectionPatternPaintsItsSetBitsRed)
{
    AddAreaItem(3001, "", 1);
    AddAreaItem(3002, "", 0);
    Canvas marked(128, c_ItemHeight);
    Draw(marked, 3001, plat::Rect{0, 0, 128, c_ItemHeight}, plat::ods::Selected);
    Canvas unmarked(128, c_ItemHeight);
    Draw(unmarked, 3002, plat::Rect{0, 0, 128, c_ItemHeight}, plat::ods::Selected);
    // The pattern's dashed frame runs along row 1 from x = 1: dashes of four
    // pixels, gaps of two.
    const uint32_t highlight = SysRgb(plat::syscolor::Highlight);
    EXPECT_EQ(marked.At(2, 1), 0xFF0000u);
    EXPECT_EQ(marked.At(3, 1), 0xFF0000u);
    EXPECT_EQ(marked.At(4, 1), highlight);   // a gap
    EXPECT_EQ(marked.At(1, 0), highlight);   // outside the frame
    // The same pixel without flag 1 keeps the highlight, so the red comes from the flag and not
    // from the selection.
    EXPECT_EQ(unmarked.At(2, 1), highlight);
}

// ---- the scrolling menu window ----

class ScrollingMenuTest : public WinMenuTest {
protected:
    // Adds a real owner window to the fixture, since the scrolling menu reports its result by
    // sending messages to its owner.
    void SetUp() override
    {
        WinMenuTest::SetUp();
        plat::WindowClassDef def;
        def.name = "MenuOwnerProbe";
        def.proc = &OwnerProc;
        plat::RegisterWindowClass(def);
        m_Owner = plat::CreateWindowOf("MenuOwnerProbe", "", plat::ws::Popup | plat::ws::Visible, 0, 0, 0, 50, 50,
                                       nullptr, nullptr, nullptr);
        // The list is static and would otherwise still hold messages from an earlier test.
        s_Received.clear();
        // A fixed start time makes timer ticks and flash times depend only on what the test does.
        Headless().SetMilliseconds(1000);
    }

    void TearDown() override
    {
        // WinMenu is a single shared object, so a menu left open by a failed test would leak into
        // the next one. It is ended while its owner still exists, and the window class goes last,
        // after its window.
        if (WinMenu::self()->GetWindow() != nullptr)
            WinMenu::self()->EndMenu(WinMenu::self()->GetWindow());
        plat::DestroyWindowObject(m_Owner);
        plat::UnregisterWindowClass("MenuOwnerProbe");
        WinMenuTest::TearDown();
    }

    struct Received {
        uint32_t message;
        uintptr_t wParam;
    };
    // The window procedure is a plain callback without access to the fixture, so what it records
    // has to be static.
    static inline std::vector<Received> s_Received;

    static intptr_t OwnerProc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam)
    {
        // Only the two messages that report a menu's outcome are recorded. Everything, including
        // those two, goes on to the default handling.
        if (message == plat::msg::Command || message == WinMenu::c_MenuCancelled)
            s_Received.push_back({message, wParam});
        return plat::DefaultWindowProc(w, message, wParam, lParam);
    }

    // Area items 3000.. of one line each.
    void AddItems(int count, uint32_t greyedIndex = ~0u)
    {
        // Ids follow the position, so item 2 answers with 3002. The default greyedIndex, ~0u,
        // matches no position and leaves every item enabled.
        for (int i = 0; i < count; ++i)
            AddAreaItem(3000 + uint32_t(i), "Item", 0, nullptr, nullptr,
                        uint32_t(i) == greyedIndex ? plat::mf::Grayed : 0);
    }

    void Track(int32_t x = 100, int32_t y = 0)
    {
        // The flag is raised before the call, as the caller of a popup menu does. The tests then
        // check that closing or refusing the menu lowers it again.
        g_ShlGlobals->m_popupMenuShowing = true;
        // A result of 1 does not prove that a window opened: the refused calls in the last test of
        // this fixture return 1 as well.
        EXPECT_EQ(WinMenu::self()->ZQTrackPopupMenu(m_Menu, 0, x, y, 0, m_Owner, nullptr), 1);
    }

    plat::Rect MenuRect()
    {
        plat::Rect r;
        plat::GetWindowScreenRect(WinMenu::self()->GetWindow(), r);
        return r;
    }

    void MoveMouse(int32_t x, int32_t y)
    {
        plat::InputMessage m;
        m.message = plat::msg::MouseMove;
        m.x = x;
        m.y = y;
        // Posting only queues the move. Dispatching straight away lets the caller check the menu's
        // state on return.
        Headless().PostInput(m);
        DispatchWaiting();
    }

    // One tick of the scroll timer.
    void Tick()
    {
        // The clock has to move before the dispatch, otherwise the scroll timer is not yet due.
        Headless().AdvanceMilliseconds(WinMenu::c_MenuTimerPeriod);
        DispatchWaiting();
    }

    void Key(int vk)
    {
        Headless().PostKey(vk);
        DispatchWaiting();
    }

    bool EndedWithoutChoice() const
    {
        // Exactly one message is required, so a cancel that arrives twice or together with a
        // command also fails.
        return s_Received.size() == 1 && s_Received[0].message == WinMenu::c_MenuCancelled &&
               s_Received[0].wParam == c_FuzloMsgTag;
    }

    plat::WindowHandle m_Owner = nullptr;
};

TEST_F(ScrollingMenuTest, TallMenuShowsWhatFitsAndScrollsWhileTheMouseRests)
{
    // Sixty items of 20 pixels need 1200, well over the 768 available, so the menu has to scroll.
    AddItems(60);
    Track();
    WinMenu& menu = *WinMenu::self();
    ASSERT_NE(menu.GetWindow(), nullptr);
    // The first item whose bottom reaches the work area's height (768).
    EXPECT_EQ(menu.GetFirstVisible(), 0);
    // 768 / 20 is 38 with 8 left over, so the last visible index is 38 - 1 + 1 = 38, the item that
    // is cut by the lower edge.
    EXPECT_EQ(menu.GetLastVisible(), 768 / c_ItemHeight - 1 + (768 % c_ItemHeight != 0 ? 1 : 0));
    const int32_t shown = menu.GetLastVisible() + 1;
    plat::Rect r = MenuRect();
    EXPECT_GE(r.top, -1);
    EXPECT_LE(r.bottom, 768);

    // The first move is recorded only; the next one in the bottom zone
    // selects and scrolls one item per tick until the last item shows.
    MoveMouse(r.left + 5, r.bottom - 5);
    MoveMouse(r.left + 5, r.bottom - 4);
    const int32_t afterMove = menu.GetFirstVisible();
    EXPECT_EQ(afterMove, 1);
    Tick();
    EXPECT_EQ(menu.GetFirstVisible(), afterMove + 1);
    // The range can start no later than 60 - 39 = 21, so from 2 it takes 19 ticks to get there.
    // The remaining ticks check that scrolling stops at the end.
    for (int i = 0; i < 100; ++i)
        Tick();
    EXPECT_EQ(menu.GetLastVisible(), 59);
    EXPECT_EQ(menu.GetFirstVisible(), 60 - shown);

    // Back up from the top zone.
    r = MenuRect();
    MoveMouse(r.left + 5, r.top + 3);
    // Read after the move, because the move into the zone can itself scroll by one. Only the tick
    // is being measured.
    const int32_t before = menu.GetFirstVisible();
    Tick();
    EXPECT_EQ(menu.GetFirstVisible(), before - 1);
    EXPECT_NE(menu.GetWindow(), nullptr);
}

TEST_F(ScrollingMenuTest, ScrollZonesFollowTheWindowWhenTheWorkAreaIsLower)
{
    // A work area below a top panel: the window stays inside it, and the
    // scroll zones are the window's own edges.
    plat::DisplayInfo display;
    display.workTop = 100;
    Headless().SetDisplay(display);
    // The globals keep their own copy of the work area, so it has to be refreshed after the
    // display changes and before the menu opens.
    g_ShlGlobals->SetWorkspaceRect();
    AddItems(60);
    Track(100, 150);
    WinMenu& menu = *WinMenu::self();
    plat::Rect r = MenuRect();
    EXPECT_GE(r.top, 100 - 1);
    EXPECT_LE(r.bottom, 768);
    MoveMouse(r.left + 5, r.bottom - 5);
    MoveMouse(r.left + 5, r.bottom - 4);
    Tick();
    // The second move scrolls to 1 and the tick to 2. The move to the top zone and its tick then
    // undo both steps, which gives the 0 below.
    EXPECT_EQ(menu.GetFirstVisible(), 2);
    r = MenuRect();
    MoveMouse(r.left + 5, r.top + 2);
    Tick();
    EXPECT_EQ(menu.GetFirstVisible(), 0);
}

TEST_F(ScrollingMenuTest, ArrowKeysWrapDragTheRangeAndMuteTheNextMouseMove)
{
    AddItems(60);
    Track();
    WinMenu& menu = *WinMenu::self();
    const int32_t span = menu.GetLastVisible() - menu.GetFirstVisible();
    // The menu handles keys without holding the keyboard focus.
    EXPECT_NE(plat::KeyboardFocus(), menu.GetWindow());
    Key(plat::vk::Down);
    EXPECT_EQ(menu.GetSelected(), 0);
    // From item 0, the first Up wraps to 59 and the second goes to 58. The visible range jumps to
    // the end but keeps its length.
    Key(plat::vk::Up);
    Key(plat::vk::Up);
    EXPECT_EQ(menu.GetSelected(), 58);
    EXPECT_EQ(menu.GetLastVisible(), 59);
    EXPECT_EQ(menu.GetLastVisible() - menu.GetFirstVisible(), span);
    Key(plat::vk::Down);
    Key(plat::vk::Down);
    EXPECT_EQ(menu.GetSelected(), 0);
    EXPECT_EQ(menu.GetFirstVisible(), 0);

    const plat::Rect r = MenuRect();
    MoveMouse(r.left + 5, r.top + 50);  // the first mouse: recorded only
    Key(plat::vk::Down);
    // Offset 70 lies over item 3 (70 / 20), so a selection still at 1 shows that the move was
    // swallowed. The next move, one pixel on, is obeyed.
    MoveMouse(r.left + 5, r.top + 70);  // ignored after the key
    EXPECT_EQ(menu.GetSelected(), 1);
    MoveMouse(r.left + 5, r.top + 71);
    EXPECT_EQ(menu.GetSelected(), 3);
    EXPECT_TRUE(s_Received.empty());
}

TEST_F(ScrollingMenuTest, ThePressThatOpenedTheMenuDoesNotCloseIt)
{
    AddItems(5);
    Track(100, 100);
    const plat::Rect r = MenuRect();
    Headless().PostClick(r.left + 5, r.top + 5);
    DispatchWaiting();
    EXPECT_NE(WinMenu::self()->GetWindow(), nullptr);
    EXPECT_TRUE(s_Received.empty());
    // A click elsewhere on an item chooses it.
    Headless().PostClick(r.left + 5, r.top + 2 * c_ItemHeight + 5);
    // The click is 45 pixels down, in the third item, so the owner should receive id 3002.
    DispatchWaiting();
    EXPECT_EQ(WinMenu::self()->GetWindow(), nullptr);
    ASSERT_EQ(s_Received.size(), 1u);
    EXPECT_EQ(s_Received[0].message, plat::msg::Command);
    EXPECT_EQ(s_Received[0].wParam, 3002u);
    EXPECT_FALSE(g_ShlGlobals->m_popupMenuShowing);
    EXPECT_FALSE(g_ShlGlobals->m_menuOpen);
}

TEST_F(ScrollingMenuTest, EveryWayOutWithoutAChoiceSendsTheCancelMessage)
{
    AddItems(5);
    // Escape, Alt, a click on the owner, the program losing the activation.
    for (int way = 0; way < 4; ++way) {
        // EndedWithoutChoice expects a single message, so each round needs an empty list.
        s_Received.clear();
        Track(200, 200);
        Key(plat::vk::Down);  // a selection that the way out drops
        switch (way) {
        case 0: Key(plat::vk::Escape); break;
        case 1: Key(plat::vk::Alt); break;
        case 2:
            // The pointer is moved off the menu at (200, 200) to a point over the owner, which
            // covers 50 by 50 pixels from the screen's corner.
            MoveMouse(5, 5);
            Headless().PostClickOn(m_Owner);
            DispatchWaiting();
            break;
        default: plat::SendWindowMessage(WinMenu::self()->GetWindow(), plat::msg::ActivateApp, 0, 0); break;
        }
        EXPECT_EQ(WinMenu::self()->GetWindow(), nullptr) << way;
        EXPECT_TRUE(EndedWithoutChoice()) << way;
        EXPECT_FALSE(g_ShlGlobals->m_popupMenuShowing) << way;
    }
}

TEST_F(ScrollingMenuTest, EnterOnAGreyedItemBeepsAndKeepsTheMenu)
{
    // Item 1, id 3001, is greyed. The arrow keys still stop on it, so two Downs select it and
    // Enter has something to refuse.
    AddItems(3, 1);
    Track(200, 200);
    Key(plat::vk::Down);
    Key(plat::vk::Down);
    const int beeps = Headless().BeepCount();
    Key(plat::vk::Return);
    EXPECT_EQ(Headless().BeepCount(), beeps + 1);
    EXPECT_NE(WinMenu::self()->GetWindow(), nullptr);
    EXPECT_TRUE(s_Received.empty());
    Key(plat::vk::Down);
    const uint32_t start = Headless().Milliseconds();
    // The test does not advance the clock itself here, so any time that passes is the flash
    // waiting on the clock service.
    Key(plat::vk::Return);
    ASSERT_EQ(s_Received.size(), 1u);
    EXPECT_EQ(s_Received[0].wParam, 3002u);
    // The chosen item flashed through the clock service.
    EXPECT_GE(Headless().Milliseconds() - start, WinMenu::c_FlashMilliseconds);
}

TEST_F(ScrollingMenuTest, RefusesASecondMenuAndAnEmptyOneAndStaysInTheWorkArea)
{
    plat::MenuHandle empty = plat::CreateMenuPopup();
    g_ShlGlobals->m_popupMenuShowing = true;
    EXPECT_EQ(WinMenu::self()->ZQTrackPopupMenu(empty, 0, 10, 10, 0, m_Owner, nullptr), 1);
    EXPECT_EQ(WinMenu::self()->GetWindow(), nullptr);
    // A refused empty menu must lower the flag that was raised for it, or the program would
    // believe a menu is still open.
    EXPECT_FALSE(g_ShlGlobals->m_popupMenuShowing);
    plat::DestroyMenuObject(empty);

    AddItems(4);
    // Opened here, four items would reach down to 760 + 80 = 840. The full height checked below
    // shows that the menu is moved up and not cut.
    Track(1020, 760);
    plat::WindowHandle first = WinMenu::self()->GetWindow();
    ASSERT_NE(first, nullptr);
    const plat::Rect r = MenuRect();
    EXPECT_LE(r.right, 1024);
    EXPECT_LE(r.bottom, 768);
    EXPECT_EQ(r.bottom - r.top, 4 * c_ItemHeight);
    EXPECT_NE(plat::KeyboardFocus(), first);
    EXPECT_NE(plat::ActiveWindow(), first);
    EXPECT_EQ(WinMenu::self()->ZQTrackPopupMenu(m_Menu, 0, 0, 0, 0, m_Owner, nullptr), 1);
    EXPECT_EQ(WinMenu::self()->GetWindow(), first);
    // Refusing a second menu leaves the flag up, unlike refusing an empty one, because the first
    // menu is still open.
    EXPECT_TRUE(g_ShlGlobals->m_popupMenuShowing);
}

TEST(WinMenuMask, DitherMaskRowsAlternate)
{
    // This test uses no fixture, so it has to install the headless backend itself.
    plat::InstallHeadlessBackend();
    // The width of 13 is rounded up to 16, while the three rows are enough to see the pattern
    // change and return.
    plat::BitmapHandle mask = WinMenu::CreateMonoDitheredMask(13, 3);
    plat::BitmapFacts facts;
    ASSERT_TRUE(plat::QueryBitmap(mask, facts));
    EXPECT_TRUE(facts.mono);
    EXPECT_EQ(facts.width, 16);
    // 0x55 on even rows: pixel 0 off, pixel 1 on; 0xAA the other way.
    const auto at = [&](int x, int y) { return facts.bits[ptrdiff_t(y) * facts.rowBytes + x]; };
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(1, 0), 1);
    EXPECT_EQ(at(0, 1), 1);
    // Column 15 lies in the part added by the rounding and has to carry the pattern too. Row 2 is
    // even, so its odd pixels are on.
    EXPECT_EQ(at(15, 2), 1);
    plat::DestroyBitmap(mask);
}
