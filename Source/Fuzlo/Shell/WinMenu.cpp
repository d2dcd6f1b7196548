/*
 * Measures and draws owner-drawn menu items, and runs a scrolling popup menu in a window of its
 * own. HandleEvents passes messages to the single object in s_Self, and the popup calls the same
 * measuring and drawing code directly. ZQTrackPopupMenu copies the items, opens the window and
 * returns at once; mouse, timer and filtered keys then change the selection or scroll, and
 * MeasureMenu lays the window out again. EndMenu closes it and sends the owner a command or a
 * cancellation. Init must come first, because the window procedure and message filters find the
 * object through s_Self.
 */
#include "Shell/WinMenu.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Graphics/XAbstractDraw.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_PCan.h"
#include "Platform/Draw/Font.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/Input/Input.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/FuzloApp.h"

// The one object, owned here: made by Init, deleted by Destroy.
WinMenu* WinMenu::s_Self = nullptr;
// True from the window's creation until its first mouse move. Until then TrackMouse selects
// nothing, so a menu that opens under a resting pointer starts with no item selected.
bool WinMenu::s_bAwaitFirstMouse = true;
int32_t WinMenu::s_FirstMouseX = 0;
int32_t WinMenu::s_FirstMouseY = 0;
// Set after an arrow key and used up by the next mouse move or timer tick, so that the pointer
// does not at once take the selection back from the keyboard.
bool WinMenu::s_bSkipMouse = false;

namespace {

// Item data flags of an area's menu items.
constexpr uintptr_t c_FlagSelectPattern = 1;
// Read only together with c_FlagHasIndicator: item data 6 draws the "on" colour, 4 the "off"
// colour, and 2 alone draws no indicator.
constexpr uintptr_t c_FlagIndicatorOn = 2;
constexpr uintptr_t c_FlagHasIndicator = 4;

constexpr uint32_t c_AreaFirstId = 3000;
constexpr uint32_t c_AreaLastId = 3999;
constexpr uint32_t c_PaintFirstId = 100;
// The range is inclusive, so ids 100 to 121 are 22 colour rows.
constexpr uint32_t c_PaintLastId = 121;

// The closing notification of DoWMMenuSelect: flags 0xFFFF, no menu.
constexpr uint32_t c_MenuClosedFlags = 0xFFFF;

// The widest piece of the dither mask one blit lays down.
constexpr int32_t c_DitherStep = 256;

// Texts longer than this are cut.
constexpr size_t c_MaxItemText = 256;

plat::FontHandle MenuFont()
{
    return plat::StockFont();
}

// Measures with the same font the popup selects for drawing, so the widths fit what is drawn.
plat::TextExtent TextSize(const std::string& text)
{
    plat::TextExtent extent;
    plat::MeasureText(MenuFont(), text.c_str(), int(std::min(text.size(), c_MaxItemText)), extent);
    return extent;
}

// On failure both outputs keep their old values, so callers set them to 0 beforehand or test the
// result.
bool BitmapSize(plat::BitmapHandle bitmap, int32_t& width, int32_t& height)
{
    plat::BitmapFacts facts;
    if (bitmap == nullptr || !plat::QueryBitmap(bitmap, facts))
        return false;
    width = facts.width;
    height = facts.height;
    return true;
}

bool InRange(uint32_t id, uint32_t first, uint32_t last)
{
    return id >= first && id <= last;
}

// Gives a default record when the menu is null or the item is not found, so callers can use the
// result without a check: the item then simply has no text. With `byPosition` false, `item` is a
// command id.
plat::MenuEntryInfo ReadItem(plat::MenuHandle menu, uint32_t item, bool byPosition)
{
    plat::MenuEntryInfo info;
    info.mask = plat::mim::State | plat::mim::Id | plat::mim::CheckMarks | plat::mim::Type | plat::mim::Data |
                plat::mim::Text;
    if (menu == nullptr || !plat::GetMenuEntryInfo(menu, item, byPosition, info))
        return plat::MenuEntryInfo{};
    if (info.text.size() > c_MaxItemText)
        info.text.resize(c_MaxItemText);
    return info;
}

// The menu whose area items are being measured or drawn: the shell's popup.
plat::MenuHandle ShellPopupMenu()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetPopupMenu() : nullptr;
}

plat::Rect WorkRect()
{
    // The shell's workspace counts only when it has a positive width and height; otherwise the
    // platform's work area is used, so a menu is never fitted into an empty rectangle.
    if (g_ShlGlobals != nullptr) {
        const XRect& r = g_ShlGlobals->GetWorkspaceRect();
        if (r.right > r.left && r.bottom > r.top)
            return plat::Rect{r.left, r.top, r.right, r.bottom};
    }
    return plat::WorkArea();
}

// The game palette selected into a context (not as a background palette)
// and realised for as long as the object lives.
class GamePaletteInUse {
public:
    explicit GamePaletteInUse(plat::DcHandle dc) : m_Dc(dc)
    {
        if (XDrawPort::GetPalette() == nullptr)
            return;
        m_Old = plat::UsePalette(dc, XDrawPort::GetPalette(), false);
        plat::ActivatePalette(dc);
        // Remembered apart from m_Old, so the destructor puts a palette back only if this object
        // selected one.
        m_Selected = true;
    }
    ~GamePaletteInUse()
    {
        if (m_Selected)
            plat::UsePalette(m_Dc, m_Old, false);
    }
    GamePaletteInUse(const GamePaletteInUse&) = delete;
    GamePaletteInUse& operator=(const GamePaletteInUse&) = delete;

private:
    plat::DcHandle m_Dc;
    plat::PaletteHandle m_Old = nullptr;
    bool m_Selected = false;
};

// A memory context holding a bitmap for the object's life.
class BitmapContext {
public:
    explicit BitmapContext(plat::BitmapHandle bitmap) : m_Dc(plat::OpenMemoryContext(nullptr))
    {
        plat::UseBitmap(m_Dc, bitmap);
    }
    ~BitmapContext()
    {
        // The bitmap is let go before the context is destroyed. A bitmap must not be destroyed
        // while a context still holds it, so this object has to end before its bitmap does.
        plat::UseBitmap(m_Dc, nullptr);
        plat::DestroyContext(m_Dc);
    }
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;
    plat::DcHandle Get() const { return m_Dc; }

private:
    plat::DcHandle m_Dc;
};

void FillColor(plat::DcHandle dc, const plat::Rect& rect, plat::ColorRef color)
{
    plat::BrushHandle brush = plat::MakeSolidBrush(color);
    plat::FillArea(dc, rect, brush);
    plat::DestroyBrush(brush);
}

// Bitmap 507 as a 1-bit pattern: its light pixels are the pattern's set
// bits. Null when the resource is missing or damaged.
plat::BitmapHandle LoadSelectBitmap(plat::ModuleHandle module)
{
    plat::ResourceHandle res = plat::FindModuleResource(module, plat::ResName::Number(plat::rt::Bitmap),
                                                        plat::ResName::Number(WinMenu::c_SelectBitmapId));
    if (res == nullptr)
        return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(plat::ResourceData(module, res));
    size_t size = plat::ResourceSize(module, res);
    if (bytes == nullptr)
        return nullptr;
    // The bytes may begin with the 14-byte file header of a .bmp file; it is skipped so that both
    // forms start at the info header.
    if (size >= 14 && bytes[0] == 'B' && bytes[1] == 'M') {
        bytes += 14;
        size -= 14;
    }
    plat::BitmapInfoHeader header;
    // Only 8-bit pictures with a header that lies wholly inside the data pass. The test of
    // header.size against size also keeps the subtractions below from wrapping round.
    if (!plat::ReadBitmapInfoHeader(bytes, size, header) || header.size < plat::kBitmapInfoHeaderSize ||
        header.size > size || header.bitCount != 8 || header.width <= 0 || header.height == 0)
        return nullptr;
    // A count of 0 means the full table of 256 for an 8-bit picture, and larger counts are cut to
    // the size of the local array. With 16 colours of 4 bytes each the table takes 64 bytes, and
    // the pixels start right after it.
    const size_t colorCount = header.colorsUsed != 0 ? std::min<size_t>(header.colorsUsed, 256) : 256;
    const size_t colorBytes = colorCount * sizeof(plat::ColorQuad);
    if (size - header.size < colorBytes)
        return nullptr;
    plat::ColorQuad colors[256] = {};
    std::memcpy(colors, bytes + header.size, colorBytes);
    plat::PackedImage image;
    image.header = &header;
    image.colors = colors;
    image.colorCount = int(colorCount);
    image.bits = bytes + header.size + colorBytes;
    image.bitsLength = size - header.size - colorBytes;
    plat::BitmapHandle picture = plat::CreateBitmapFromPixels(nullptr, image);
    if (picture == nullptr)
        return nullptr;
    // A negative height marks a picture stored top row first; the pattern needs the plain size.
    const int32_t height = header.height < 0 ? -header.height : header.height;
    plat::BitmapHandle pattern = plat::CreateMonoBitmap(header.width, height, nullptr);
    // The inner scope ends both contexts before the picture is destroyed below. The pattern goes
    // to the caller, who must destroy it.
    if (pattern != nullptr) {
        BitmapContext from(picture);
        BitmapContext to(pattern);
        plat::CopyPixels(to.Get(), 0, 0, header.width, height, from.Get(), 0, 0, plat::rop::Copy);
    }
    plat::DestroyBitmap(picture);
    return pattern;
}

} // namespace

// A second call does nothing, so the object keeps the bitmap loaded from the first call's module.
void WinMenu::Init(plat::ModuleHandle instance)
{
    if (s_Self == nullptr)
        s_Self = new WinMenu(instance);
}

void WinMenu::Destroy()
{
    // The pointer is cleared only after the destructor has run: an open menu is ended there, and
    // its window procedure still needs s_Self to free the item records and remove the filters.
    delete s_Self;
    s_Self = nullptr;
}

intptr_t WinMenu::HandleEvents(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return s_Self != nullptr ? s_Self->DoHandleEvents(window, message, wParam, lParam) : 0;
}

// The mask and the select bitmap may be null; the drawing code then leaves out the effect instead
// of failing.
WinMenu::WinMenu(plat::ModuleHandle instance)
{
    m_hMenuBrush = plat::MakeSolidBrush(plat::SystemColor(plat::syscolor::Menu));
    m_hHighlightBrush = plat::MakeSolidBrush(plat::SystemColor(plat::syscolor::Highlight));
    m_hOnBrush = plat::MakeSolidBrush(plat::PaletteRgbColor(0xF0, 0x9B, 0xB7));
    m_hOffBrush = plat::MakeSolidBrush(plat::PaletteRgbColor(0x82, 0xC8, 0xFF));
    m_hDitherMask = CreateMonoDitheredMask(c_DitherStep, c_DitherStep);
    m_hSelectBitmap = LoadSelectBitmap(instance);
}

WinMenu::~WinMenu()
{
    // An open menu ends first, because its closing flash still draws with the brushes and bitmaps
    // released below.
    if (m_hMenuWnd != nullptr)
        EndMenu(m_hMenuWnd);
    plat::DestroyBrush(m_hMenuBrush);
    plat::DestroyBrush(m_hHighlightBrush);
    plat::DestroyBrush(m_hOnBrush);
    plat::DestroyBrush(m_hOffBrush);
    if (m_hDitherMask != nullptr)
        plat::DestroyBitmap(m_hDitherMask);
    if (m_hSelectBitmap != nullptr)
        plat::DestroyBitmap(m_hSelectBitmap);
    KillMenuIfNeeded();
}

intptr_t WinMenu::DoHandleEvents(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::SysColorChange:
        // Only the two brushes made from system colours are rebuilt; the indicator brushes have
        // fixed colours and stay as they are.
        plat::DestroyBrush(m_hMenuBrush);
        plat::DestroyBrush(m_hHighlightBrush);
        m_hMenuBrush = plat::MakeSolidBrush(plat::SystemColor(plat::syscolor::Menu));
        m_hHighlightBrush = plat::MakeSolidBrush(plat::SystemColor(plat::syscolor::Highlight));
        XDrawPort::ReCreatePalette();
        BuildGotoMenu();
        return 1;
    case plat::msg::DrawItem: {
        const auto* info = reinterpret_cast<const plat::DrawItemInfo*>(lParam);
        // Counted as handled although there is nothing to draw.
        if (info == nullptr)
            return 1;
        if (InRange(info->itemId, c_GotoFirstId, c_GotoLastId))
            DoWMDrawItemGotoMenu(window, wParam, info);
        else
            DoWMDrawItem(window, wParam, info);
        return 1;
    }
    case plat::msg::MeasureItem:
        DoWMMeasureItem(window, wParam, reinterpret_cast<plat::MeasureItemInfo*>(lParam));
        return 1;
    case plat::msg::MenuSelect:
        return DoWMMenuSelect(window, wParam, lParam);
    default:
        return 0;
    }
}

intptr_t WinMenu::DoWMMenuSelect(plat::WindowHandle, uintptr_t wParam, intptr_t lParam)
{
    const uint32_t flags = plat::HighHalf(wParam);
    // Menus that are not owner-drawn are left alone. The closing flags 0xFFFF have every bit set,
    // so a closing notification passes this test too.
    if ((flags & plat::mf::OwnerDraw) == 0)
        return 1;
    const bool closed = flags == c_MenuClosedFlags && lParam == 0;
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_menuOpen = !closed;
    // The shell's button state is cleared and the capture given up on opening and on closing
    // alike, so a press from before the menu does not go on as a drag after it.
    g_FuzloApp.ClearButtonDowns();
    if (plat::MouseCapture() != nullptr)
        plat::ReleaseMouseCapture();
    return 0;
}

// Fills in the size by the range the id falls in; an id outside all of them leaves the record as
// it came. MeasureMenu passes a nonzero wParam for the selected item, which is how that item gets
// room for its picture.
void WinMenu::DoWMMeasureItem(plat::WindowHandle, uintptr_t wParam, plat::MeasureItemInfo* info)
{
    if (info == nullptr)
        return;
    const uint32_t id = info->itemId;
    if (InRange(id, c_AreaFirstId, c_AreaLastId)) {
        const plat::MenuEntryInfo item = ReadItem(ShellPopupMenu(), id, false);
        const int32_t textWidth = TextSize(item.text).width;
        const int32_t checkWidth = plat::SystemMetric(plat::sm::MenuCheckWidth);
        const int32_t menuHeight = plat::SystemMetric(plat::sm::MenuHeight);
        int32_t pictureWidth = 0;
        int32_t pictureHeight = 0;
        if (wParam != 0 && BitmapSize(item.checkedBitmap, pictureWidth, pictureHeight)) {
            // The selected item is one text row with the picture under it. With a text 50 wide, a
            // picture 80 by 64, a check width of 15 and a menu height of 20, it measures 95 by 84;
            // unselected it is 75 by 20.
            info->itemWidth = uint32_t(std::max(textWidth, pictureWidth) + checkWidth);
            info->itemHeight = uint32_t(pictureHeight + menuHeight);
        } else {
            info->itemWidth = uint32_t(textWidth + checkWidth + 10);
            info->itemHeight = uint32_t(menuHeight);
        }
    } else if (id == c_GotoSeparatorId) {
        info->itemWidth = 11;
        info->itemHeight = 11;
    } else if (InRange(id, c_GotoFirstId, c_GotoLastId)) {
        const plat::TextExtent extent = TextSize(ReadItem(m_hGotoMenu, id, false).text);
        // The text comes from the goto menu itself, not from the shell's popup, so the id is
        // looked up in m_hGotoMenu.
        info->itemWidth = uint32_t(extent.width + 41);
        info->itemHeight = 29;
        m_nGotoTextHeight = extent.height;
    } else if (InRange(id, c_PaintFirstId, c_PaintLastId)) {
        info->itemWidth = 75;
        info->itemHeight = 18;
    }
}

// Draws an area item or a paint colour row into the given context; other ids draw nothing. The
// popup calls it for its off-screen canvas and again, straight on the window, for the closing
// flash, so it must depend only on the record and the shared state.
void WinMenu::DoWMDrawItem(plat::WindowHandle, uintptr_t, const plat::DrawItemInfo* info)
{
    if (info == nullptr || info->dc == nullptr)
        return;
    plat::DcHandle dc = info->dc;
    const GamePaletteInUse palette(dc);
    const plat::Rect r = info->rect;
    const bool selected = (info->itemState & plat::ods::Selected) != 0;
    const bool greyed = (info->itemState & plat::ods::Grayed) != 0;

    if (InRange(info->itemId, c_AreaFirstId, c_AreaLastId)) {
        const plat::MenuEntryInfo item = ReadItem(ShellPopupMenu(), info->itemId, false);
        const int32_t W = plat::SystemMetric(plat::sm::MenuCheckWidth);
        const int32_t H = plat::SystemMetric(plat::sm::MenuCheckHeight);
        const int32_t M = plat::SystemMetric(plat::sm::MenuHeight);
        plat::Rect textRect = r;
        if (!selected) {
            plat::SetContextTextColor(dc, plat::SystemColor(plat::syscolor::MenuText));
            plat::SetContextBackColor(dc, plat::SystemColor(plat::syscolor::Menu));
            plat::FillArea(dc, r, m_hMenuBrush);
        } else {
            plat::SetContextTextColor(dc, plat::SystemColor(plat::syscolor::HighlightText));
            plat::SetContextBackColor(dc, plat::SystemColor(plat::syscolor::Highlight));
            plat::FillArea(dc, r, m_hHighlightBrush);
            // The picture is centred below the first text row, and the text rectangle is cut to
            // that row. This matches the taller size DoWMMeasureItem gives a selected item.
            if (item.checkedBitmap != nullptr) {
                BitmapBlt(dc, r.left, r.top + M, item.checkedBitmap, plat::rop::Copy, r.right - r.left, false);
                textRect.bottom = r.top + M;
            }
        }
        if (item.itemData & c_FlagHasIndicator) {
            // The coloured patch reaches one pixel above and below the check mark area. With M 20
            // and H 13 the mark starts 3 below the item's top, while the patch runs from 2 to 17.
            const int32_t top = r.top - 1 + (M - H) / 2;
            plat::FillArea(dc, plat::Rect{r.left, top, r.left + W + 1, top + H + 2},
                           (item.itemData & c_FlagIndicatorOn) ? m_hOnBrush : m_hOffBrush);
        }
        // The And copy keeps the background wherever the bitmap is white, so the indicator colour
        // filled in just before shows through. The patch must therefore come first.
        if (item.uncheckedBitmap != nullptr)
            BitmapBlt(dc, r.left, r.top + (M - H) / 2, item.uncheckedBitmap, plat::rop::And, 0, greyed && !selected);
        textRect.left = r.left + 3 + W;
        const uint32_t format = plat::textformat::SingleLine | plat::textformat::VCenter;
        const int mode = plat::SetContextBackMode(dc, plat::kBackgroundTransparent);
        // A greyed item uses the disabled text style only while unselected; a selected one is
        // drawn normally and dithered afterwards.
        if (greyed && !selected)
            plat::DrawDisabledText(dc, item.text.c_str(), -1, textRect, format);
        else
            plat::DrawTextInRect(dc, item.text.c_str(), -1, textRect, format);
        plat::SetContextBackMode(dc, mode);
        // Done after the text and bitmaps so that the dither darkens them along with the
        // background.
        if (selected && greyed)
            AndDither(dc, r.left, r);
        if (selected && (item.itemData & c_FlagSelectPattern) && m_hSelectBitmap != nullptr) {
            BitmapContext pattern(m_hSelectBitmap);
            const int32_t w = r.right - r.left, h = r.bottom - r.top;
            int32_t pw = 0, ph = 0;
            BitmapSize(m_hSelectBitmap, pw, ph);
            // The pattern is inverted for the first copy: its set bits become black and clear
            // those pixels of the item, while the others become white and leave the item as it is
            // under And.
            plat::PaintPattern(pattern.Get(), 0, 0, pw, ph, plat::rop::Invert);
            plat::SetContextTextColor(dc, plat::RgbColor(0, 0, 0));
            plat::SetContextBackColor(dc, plat::RgbColor(255, 255, 255));
            plat::CopyPixels(dc, r.left, r.top, w, h, pattern.Get(), 0, 0, plat::rop::And);
            // Inverted back, both for the second copy and because the bitmap is kept for later
            // draws; without this each draw would flip the pattern.
            plat::PaintPattern(pattern.Get(), 0, 0, pw, ph, plat::rop::Invert);
            // Set bits now give red and clear bits still give black, which Or leaves alone.
            // Together the two copies turn exactly the pattern's pixels red and keep the rest of
            // the item.
            plat::SetContextBackColor(dc, plat::RgbColor(255, 0, 0));
            plat::CopyPixels(dc, r.left, r.top, w, h, pattern.Get(), 0, 0, plat::rop::Or);
            plat::SetContextTextColor(dc, plat::RgbColor(255, 0, 0));
        }
        return;
    }

    if (InRange(info->itemId, c_PaintFirstId, c_PaintLastId)) {
        const int k = int(info->itemId - c_PaintFirstId);
        plat::ColorRef back = plat::SystemColor(plat::syscolor::Menu);
        if (selected) {
            back = plat::SystemColor(plat::syscolor::Highlight);
        } else if (g_ShlGlobals != nullptr) {
            Sprite_PCan* can = g_ShlGlobals->m_pendingPaintCan.Get();
            // The can's present colour gets a different background. The swatches cover all but a
            // border of 2 pixels, so it shows as a frame round the row; a selected row keeps the
            // highlight frame instead.
            if (can != nullptr && can->GetColor() == k)
                back = plat::SystemColor(plat::syscolor::HighlightText);
        }
        FillColor(dc, r, back);
        const plat::Rect inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        const int64_t width = int64_t(inner.right) - inner.left;
        const plat::ColorQuad* ramp = XAbstractDraw::GetIdealBitmap()->bmiColors;
        for (int i = 0; i < 10; ++i) {
            // Each row takes ten palette entries, starting at 10: id 100 (k 0) uses 10 to 19, and
            // id 121 (k 21) uses 220 to 229.
            const plat::ColorQuad& q = ramp[10 + 10 * k + i];
            // Both edges come from the same formula, so neighbouring swatches meet without gaps
            // and the last ends at the inner edge. An inner width of 71 gives 0 to 7, 7 to 14 and
            // so on up to 63 to 71.
            const plat::Rect swatch{int32_t(inner.left + width * i / 10), inner.top,
                                    int32_t(inner.left + width * (i + 1) / 10), inner.bottom};
            FillColor(dc, swatch, plat::PaletteRgbColor(q.red, q.green, q.blue));
        }
    }
}

// Blackens every other pixel of the item from `from` to its right edge: the mask's clear bits copy
// as black, its set bits as white, which And leaves unchanged.
void WinMenu::AndDither(plat::DcHandle dc, int32_t from, const plat::Rect& item)
{
    if (m_hDitherMask == nullptr)
        return;
    BitmapContext mask(m_hDitherMask);
    plat::SetContextTextColor(dc, plat::RgbColor(0, 0, 0));
    plat::SetContextBackColor(dc, plat::RgbColor(255, 255, 255));
    const int32_t height = std::min(item.bottom - item.top, c_DitherStep);
    // An item 300 wide takes one copy of 256 and one of 44. The step is even and the mask repeats
    // every 2 pixels, so the pieces join without a seam.
    for (int32_t x = from; x < item.right; x += c_DitherStep)
        plat::CopyPixels(dc, x, item.top, std::min(c_DitherStep, item.right - x), height, mask.Get(), 0, 0,
                         plat::rop::And);
}

// Returns 1 when something was drawn, 0 when the bitmap is null, unreadable or the copy fails. A
// `width` of 0 draws at x itself, and `rop` has no effect on a disabled bitmap.
int WinMenu::BitmapBlt(plat::DcHandle dc, int32_t x, int32_t y, plat::BitmapHandle bitmap, uint32_t rop,
                       int32_t width, bool disabled)
{
    int32_t bw = 0, bh = 0;
    if (!BitmapSize(bitmap, bw, bh))
        return 0;
    // Centres within `width`: 100 with a bitmap 64 wide moves x by 18. A bitmap wider than the
    // space stays at x and is not moved left.
    if (width != 0)
        x += std::max(0, (width - bw) / 2);
    if (disabled)
        return plat::DrawDisabledBitmap(dc, x, y, bitmap) ? 1 : 0;
    BitmapContext source(bitmap);
    return plat::CopyPixels(dc, x, y, bw, bh, source.Get(), 0, 0, rop) ? 1 : 0;
}

plat::BitmapHandle WinMenu::CreateMonoDitheredMask(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // The width goes up to whole bytes (10 becomes 16), and each row is filled up to whole 16-bit
    // words: 24 pixels take 4 bytes, 256 take 32.
    const int32_t rounded = (width + 7) / 8 * 8;
    const size_t rowBytes = size_t((rounded + 15) / 16) * 2;
    std::vector<uint8_t> bits(rowBytes * size_t(height));
    // 0x55 and 0xAA are each other's inverse, so shifting the bits from row to row makes a
    // checkerboard.
    for (int32_t y = 0; y < height; ++y)
        std::fill_n(bits.begin() + ptrdiff_t(rowBytes * size_t(y)), rowBytes, uint8_t(y % 2 == 0 ? 0x55 : 0xAA));
    return plat::CreateMonoBitmap(rounded, height, bits.data());
}

// ---- the scrolling menu window ----

void WinMenu::ZQEnablePopupMenu()
{
    if (m_bClassRegistered)
        return;
    plat::WindowClassDef def;
    def.name = c_MenuClassName;
    def.style = plat::cs::HorizontalRedraw | plat::cs::VerticalRedraw | plat::cs::DoubleClicks;
    def.proc = &WinMenu::MenuWndProc;
    def.background = plat::syscolor::Menu;
    def.module = g_ShlGlobals != nullptr ? g_ShlGlobals->m_hInstance : nullptr;
    // Refused only when an earlier object of the run registered it already,
    // with the same procedure: the class is there either way.
    plat::RegisterWindowClass(def);
    m_bClassRegistered = 1;
}

// Opens the menu and returns 1 in every case, without waiting for a choice; the result reaches the
// owner later as a message from EndMenu. Only one menu can be open, and a call during an open one
// changes nothing.
int WinMenu::ZQTrackPopupMenu(plat::MenuHandle menu, uint32_t, int32_t x, int32_t y, int32_t,
                              plat::WindowHandle owner, const plat::Rect*)
{
    const int count = plat::MenuItemCount(menu);
    if (m_hMenuWnd != nullptr || count <= 0) {
        // Nothing shows, so nothing will end the popup the shell just began.
        if (g_ShlGlobals != nullptr && m_hMenuWnd == nullptr)
            g_ShlGlobals->m_popupMenuShowing = false;
        return 1;
    }
    m_nSelected = -1;
    m_bEnded = 0;
    m_x = x;
    m_y = y;
    m_hOwner = owner;
    ZQEnablePopupMenu();
    plat::ReleaseMouseCapture();

    m_nItems = count;
    // The item copies are made before the window exists, so later painting and choosing work from
    // these records and not from the menu, apart from what the measuring and drawing code looks up
    // by id.
    m_pItemRects.assign(size_t(count), plat::Rect{});
    m_pItemInfos.assign(size_t(count), plat::MenuEntryInfo{});
    for (int i = 0; i < count; ++i)
        m_pItemInfos[size_t(i)] = ReadItem(menu, uint32_t(i), true);

    plat::WindowHandle window = plat::CreateWindowOf(c_MenuClassName, c_MenuWindowTitle,
                                                     plat::ws::Popup | plat::ws::ThickFrame,
                                                     plat::wsx::TopMost | plat::wsx::ToolWindow, x, y, 200, 200, owner,
                                                     nullptr, nullptr);
    if (window == nullptr) {
        m_pItemRects.clear();
        m_pItemInfos.clear();
        m_nItems = 0;
        // EndMenu will not run for a window that was never made, so the flag is cleared here;
        // otherwise the shell would go on treating the popup as showing.
        if (g_ShlGlobals != nullptr)
            g_ShlGlobals->m_popupMenuShowing = false;
        return 1;
    }
    m_hMenuWnd = window;
    m_nTimer = plat::SetWindowTimer(window, c_MenuTimerId, c_MenuTimerPeriod);
    plat::SetMouseCapture(window);
    plat::Rect client;
    plat::GetWindowClientRect(window, client);
    // The window is opened at 200 by 200 only to learn its frame: a client width of 184 means the
    // frame takes 16. MeasureMenu then sets the real size.
    m_cxFrame = 200 - (client.right - client.left);
    m_cyFrame = 200 - (client.bottom - client.top);
    m_nFirstVisible = 0;
    m_nLastVisible = 0;
    // Reset for each popup, because MeasureMenu only ever widens it; within one popup the menu
    // does not get narrower as the selection moves.
    m_nMenuWidth = 0;

    MeasureMenu(window);

    // The filters go through s_Self instead of holding the object, and are removed when the window
    // is destroyed.
    m_nKeyboardFilter = plat::InstallMessageFilter(
        [](plat::WindowMessage& m) { return s_Self != nullptr && s_Self->DoMenuKeyboardHookProc(m); });
    m_nGetMessageFilter = plat::InstallMessageFilter(
        [](plat::WindowMessage& m) { return s_Self != nullptr && s_Self->DoMenuGetMessageHookProc(m); });

    // Shown without being activated, so the owner keeps the focus; that is why the keyboard filter
    // has to bring the keys here.
    plat::ShowOrHideWindow(window, plat::show::ShowNA);
    plat::RepaintWindowNow(window);
    return 1;
}

// Works out all item rectangles, the last visible item and the window's place. It must run after
// every change of selection or scroll position, because the selected item can be taller and push
// down those after it.
void WinMenu::MeasureMenu(plat::WindowHandle menuWnd)
{
    plat::InvalidateWindowArea(menuWnd, nullptr, false);
    m_nLastVisible = 0;
    const plat::Rect work = WorkRect();
    const int32_t workHeight = work.bottom - work.top;
    int32_t top = 0;
    for (int32_t i = 0; i < m_nItems; ++i) {
        const plat::MenuEntryInfo& item = m_pItemInfos[size_t(i)];
        plat::MeasureItemInfo measure;
        measure.controlType = plat::odt::Menu;
        measure.itemId = uint32_t(item.id);
        measure.itemData = item.itemData;
        // Called directly, not sent to the owner's window, so the size is already in `measure` on
        // return.
        DoHandleEvents(m_hOwner, plat::msg::MeasureItem, i == m_nSelected ? 1 : 0,
                       reinterpret_cast<intptr_t>(&measure));
        m_nMenuWidth = std::max(m_nMenuWidth, int32_t(measure.itemWidth));
        plat::Rect& r = m_pItemRects[size_t(i)];
        // Rectangles are in list coordinates: item 0 starts at 0 whatever is scrolled. Painting
        // and hit testing take off or add the top of the first visible item.
        r = plat::Rect{0, top, int32_t(measure.itemWidth), top + int32_t(measure.itemHeight)};
        top = r.bottom;
        // 0 stands for "not found yet". With a work height of 100, items 30 high and the first
        // visible at 0, the bottoms are 30, 60, 90 and 120, so item 3 becomes the last visible.
        if (m_nLastVisible == 0 && i > m_nFirstVisible &&
            r.bottom - m_pItemRects[size_t(m_nFirstVisible)].top >= workHeight)
            m_nLastVisible = i;
    }
    if (m_nLastVisible == 0)
        m_nLastVisible = m_nItems - 1;
    for (plat::Rect& r : m_pItemRects)
        r.right = m_nMenuWidth;

    const int32_t width = m_nMenuWidth + m_cxFrame;
    // The last visible item is the first that reaches the work area's
    // height, so the visible items can be taller than the work area by part
    // of an item: the window is cut to the work area's height, and that
    // item shows whole once the range has scrolled to the end.
    const int32_t height = std::min(
        m_pItemRects[size_t(m_nLastVisible)].bottom - m_pItemRects[size_t(m_nFirstVisible)].top + m_cyFrame,
        workHeight + m_cyFrame / 2);
    // The menu is moved left and up until it fits, and the moved place is kept for the next
    // layout.
    if (m_x + width > work.right)
        m_x = work.right - width;
    if (m_y + height > work.bottom)
        m_y = work.bottom - height;
    // The left and top limits come last and so win when the menu is too large. Half the frame may
    // stand above the work area: with a frame of 16 and a work area from 0 to 100, a full menu is
    // 108 high and starts at -8.
    m_x = std::max(m_x, work.left);
    m_y = std::max(m_y, work.top - m_cyFrame / 2);
    plat::MoveWindowTo(menuWnd, m_x, m_y, width, height, true);
}

// Draws the visible items on an off-screen bitmap and copies it to the window in one step, so no
// half-drawn item is seen. If the bitmap cannot be made, nothing is painted.
void WinMenu::PrepareMenuPaint(plat::DcHandle dc)
{
    if (m_nItems <= 0 || m_nMenuWidth <= 0)
        return;
    const int32_t originY = m_pItemRects[size_t(m_nFirstVisible)].top;
    const int32_t height = m_pItemRects[size_t(m_nLastVisible)].bottom - originY;
    if (height <= 0)
        return;
    plat::BitmapHandle canvas = plat::CreateDisplayBitmap(dc, m_nMenuWidth, height);
    if (canvas == nullptr)
        return;
    {
        BitmapContext memory(canvas);
        plat::UseFont(memory.Get(), MenuFont());
        plat::SetContextTextColor(memory.Get(), plat::SystemColor(plat::syscolor::MenuText));
        plat::SetContextBackColor(memory.Get(), plat::SystemColor(plat::syscolor::Menu));
        for (int32_t i = m_nFirstVisible; i <= m_nLastVisible; ++i) {
            const plat::MenuEntryInfo& item = m_pItemInfos[size_t(i)];
            plat::DrawItemInfo draw;
            draw.controlType = plat::odt::Menu;
            draw.itemId = uint32_t(item.id);
            draw.itemAction = plat::oda::DrawEntire;
            if (i == m_nSelected)
                draw.itemState |= plat::ods::Selected;
            // Grayed and disabled items look the same, just as SelectedUnavailable treats them
            // alike when one is chosen.
            if (item.state & (plat::mf::Grayed | plat::mf::Disabled))
                draw.itemState |= plat::ods::Grayed;
            draw.dc = memory.Get();
            const plat::Rect& r = m_pItemRects[size_t(i)];
            draw.rect = plat::Rect{r.left, r.top - originY, r.right, r.bottom - originY};
            draw.itemData = item.itemData;
            DoHandleEvents(m_hOwner, plat::msg::DrawItem, 0, reinterpret_cast<intptr_t>(&draw));
        }
        plat::CopyPixels(dc, 0, 0, m_nMenuWidth, height, memory.Get(), 0, 0, plat::rop::Copy);
    }
    plat::DestroyBitmap(canvas);
}

// A mouse move carries its client position in lParam; a timer tick does not, so the cursor is
// asked for and converted to client coordinates.
void WinMenu::GetMenuMouseLoc(plat::Point& point, plat::WindowHandle menuWnd, uint32_t message, intptr_t lParam)
{
    if (message == plat::msg::MouseMove) {
        point.x = int32_t(plat::LowHalf(uintptr_t(lParam)));
        point.y = int32_t(plat::HighHalf(uintptr_t(lParam)));
        return;
    }
    plat::GetCursorPosition(point.x, point.y);
    plat::ScreenToClientPoint(menuWnd, point);
}

// No selection counts as available, so Enter or a click with nothing selected reaches EndMenu and
// cancels the menu.
bool WinMenu::SelectedUnavailable() const
{
    return m_nSelected >= 0 && m_nSelected < m_nItems &&
           (m_pItemInfos[size_t(m_nSelected)].state & (plat::mf::Grayed | plat::mf::Disabled)) != 0;
}

// Wraps at both ends, and from no selection (-1) goes up to the last item or down to the first.
// Unavailable items are not skipped. The caller must run MeasureMenu afterwards.
void WinMenu::MoveSelectionByKey(int32_t step)
{
    if (m_nItems <= 0)
        return;
    if (step < 0)
        m_nSelected = m_nSelected <= 0 ? m_nItems - 1 : m_nSelected - 1;
    else
        m_nSelected = m_nSelected + 1 >= m_nItems ? 0 : m_nSelected + 1;
    // The visible range keeps its length and follows the selection.
    const int32_t span = m_nLastVisible - m_nFirstVisible;
    if (m_nSelected < m_nFirstVisible) {
        m_nFirstVisible = m_nSelected;
    } else if (m_nSelected > m_nLastVisible) {
        // With items 2 to 5 visible and 6 selected, the span is 3 and the range becomes 3 to 6.
        m_nFirstVisible = m_nSelected - span;
    }
    // Keeps the range inside the list, since other code indexes the rectangles with both ends.
    m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(0, m_nItems - 1 - span));
    m_nLastVisible = m_nFirstVisible + span;
}

// Handles mouse moves and timer ticks. Moves change the selection; ticks let the list keep
// scrolling, one item each time, while the pointer rests in a scroll zone.
void WinMenu::TrackMouse(plat::WindowHandle window, uint32_t message, intptr_t lParam)
{
    if (s_bAwaitFirstMouse) {
        if (message == plat::msg::MouseMove) {
            const plat::Point p = plat::PointFromParam(lParam);
            s_FirstMouseX = p.x;
            s_FirstMouseY = p.y;
            s_bAwaitFirstMouse = false;
        }
        return;
    }
    if (s_bSkipMouse) {
        s_bSkipMouse = false;
        return;
    }
    if (m_bEnded || m_nItems <= 0)
        return;
    plat::Point point;
    GetMenuMouseLoc(point, window, message, lParam);
    // The scroll zones are the top and bottom strips of the window's own
    // client area, wherever the window stands.
    plat::Rect client;
    plat::GetWindowClientRect(window, client);
    bool scrolled = false;
    if (m_nFirstVisible > 0 && point.x >= 0 && point.x < m_nMenuWidth && point.y >= client.top &&
        point.y < client.top + c_ScrollZone) {
        --m_nFirstVisible;
        --m_nLastVisible;
        scrolled = true;
        GetMenuMouseLoc(point, window, message, lParam);
    }
    if (m_nLastVisible < m_nItems - 1 && point.x >= 0 && point.x < m_nMenuWidth &&
        point.y >= client.bottom - c_ScrollZone && point.y < client.bottom) {
        ++m_nFirstVisible;
        ++m_nLastVisible;
        scrolled = true;
    }
    // A tick that scrolled nothing must not touch the selection, or a resting pointer would undo
    // each choice made with the arrow keys.
    if (message != plat::msg::MouseMove && !scrolled)
        return;
    int32_t hit = -1;
    // Changes the client position into list coordinates. With items 30 high and item 2 first
    // visible, a y of 10 becomes 70, which falls in item 2 (60 to 90).
    const int32_t y = point.y + m_pItemRects[size_t(m_nFirstVisible)].top;
    for (int32_t i = m_nFirstVisible; i <= m_nLastVisible; ++i) {
        const plat::Rect& r = m_pItemRects[size_t(i)];
        if (point.x >= r.left && point.x < r.right && y >= r.top && y < r.bottom) {
            hit = i;
            break;
        }
    }
    // Leaving all items gives -1 and clears the selection. The layout runs again in either case,
    // as the taller selected item or the scrolled range changes the rectangles.
    if (hit != m_nSelected) {
        m_nSelected = hit;
        MeasureMenu(window);
    } else if (scrolled) {
        MeasureMenu(window);
    }
}

intptr_t WinMenu::DoMenuWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::Create:
        // This arrives while CreateWindowOf is still running, before m_hMenuWnd is set.
        m_nSelected = -1;
        s_bAwaitFirstMouse = true;
        break;
    case plat::msg::Destroy:
        plat::ReleaseMouseCapture();
        // The records are freed here, so whatever EndMenu needs of the chosen item has to be read
        // before it destroys the window.
        m_pItemRects.clear();
        m_pItemInfos.clear();
        m_nItems = 0;
        if (m_nKeyboardFilter != 0)
            plat::RemoveMessageFilter(m_nKeyboardFilter);
        if (m_nGetMessageFilter != 0)
            plat::RemoveMessageFilter(m_nGetMessageFilter);
        m_nKeyboardFilter = 0;
        m_nGetMessageFilter = 0;
        break;
    case plat::msg::Paint:
        // No painting once the menu is ending, so a repaint cannot disturb the flash.
        if (!m_bEnded) {
            plat::PaintInfo paint;
            plat::DcHandle dc = plat::BeginWindowPaint(window, paint);
            if (dc != nullptr) {
                PrepareMenuPaint(dc);
                plat::EndWindowPaint(window, paint);
            }
        }
        break;
    case plat::msg::ActivateApp:
        // The selection is dropped before EndMenu, which turns the ending into a cancellation; Alt
        // and Escape below work the same way.
        m_nSelected = -1;
        EndMenu(window);
        return 0;
    case plat::msg::KeyDown:
    case plat::msg::SysKeyDown:
        if (wParam == uintptr_t(plat::vk::Alt) || wParam == uintptr_t(plat::vk::Escape)) {
            m_nSelected = -1;
            EndMenu(window);
            return 0;
        }
        if (wParam == uintptr_t(plat::vk::Up) || wParam == uintptr_t(plat::vk::Down)) {
            MoveSelectionByKey(wParam == uintptr_t(plat::vk::Up) ? -1 : 1);
            // The new layout may move the window under a still pointer; the next mouse event is
            // skipped so that it does not replace the key's selection.
            s_bSkipMouse = true;
            MeasureMenu(window);
        }
        break;
    case plat::msg::Char:
        // 13 is the Enter character, sent by the keyboard filter. An unavailable item beeps and
        // the menu stays open.
        if (wParam == 13) {
            if (SelectedUnavailable())
                plat::AlertBeep();
            else
                EndMenu(window);
            return 0;
        }
        break;
    case plat::msg::LeftButtonDown:
    case plat::msg::LeftButtonUp:
    case plat::msg::RightButtonDown:
    case plat::msg::RightButtonUp: {
        const plat::Point p = plat::PointFromParam(lParam);
        // A button event at exactly the point of the first mouse move is ignored, so the release
        // of the click that opened the menu does not choose an item.
        if (p.x == s_FirstMouseX && p.y == s_FirstMouseY)
            return 0;
        if (SelectedUnavailable())
            plat::AlertBeep();
        else
            EndMenu(window);
        return 0;
    }
    case plat::msg::MouseMove:
        TrackMouse(window, message, lParam);
        break;
    case plat::msg::Timer:
        if (wParam == c_MenuTimerId)
            TrackMouse(window, message, lParam);
        break;
    default:
        break;
    }
    return plat::DefaultWindowProc(window, message, wParam, lParam);
}

intptr_t WinMenu::MenuWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Without the object there are no records to work from, so messages get the default handling.
    if (s_Self == nullptr)
        return plat::DefaultWindowProc(window, message, wParam, lParam);
    return s_Self->DoMenuWndProc(window, message, wParam, lParam);
}

// While a menu is open it takes every key press and returns true, so none goes on to the focused
// window. Enter is sent on as a character because the swallowed key would not produce one, and
// system keys are sent as plain key presses.
bool WinMenu::DoMenuKeyboardHookProc(plat::WindowMessage& message)
{
    if (m_hMenuWnd == nullptr || (message.message != plat::msg::KeyDown && message.message != plat::msg::SysKeyDown))
        return false;
    // Key presses go to the menu window, whoever holds the focus.
    if (message.wParam == uintptr_t(plat::vk::Return))
        plat::SendWindowMessage(m_hMenuWnd, plat::msg::Char, 13, message.lParam);
    else
        plat::SendWindowMessage(m_hMenuWnd, plat::msg::KeyDown, message.wParam, message.lParam);
    return true;
}

// Watches for clicks on the owner or its child windows and cancels the menu. It returns false on
// every path, so the click still goes to its receiver.
bool WinMenu::DoMenuGetMessageHookProc(plat::WindowMessage& message)
{
    const uint32_t m = message.message;
    if (m_hMenuWnd == nullptr || (m != plat::msg::LeftButtonDown && m != plat::msg::RightButtonDown &&
                                  m != plat::msg::NonClientLeftButtonDown))
        return false;
    // The menu window holds the capture, so a click on the owner comes
    // addressed to it: the window under the click is what counts.
    plat::WindowHandle target = message.window;
    if (target == m_hMenuWnd) {
        plat::Rect menuRect;
        plat::GetWindowScreenRect(m_hMenuWnd, menuRect);
        const plat::Point p = message.point;
        // Clicks inside the menu's own rectangle, frame included, are left to its window
        // procedure.
        if (p.x >= menuRect.left && p.x < menuRect.right && p.y >= menuRect.top && p.y < menuRect.bottom)
            return false;
        target = plat::WindowFromScreenPoint(p);
    }
    if (target != nullptr && m_hOwner != nullptr && plat::IsWindowWithin(m_hOwner, target)) {
        m_nSelected = -1;
        EndMenu(m_hMenuWnd);
    }
    return false;
}

// Ends the menu once: a nested call while it is flashing, hiding or being destroyed returns at the
// first test. A valid m_nSelected means a choice, so callers who want to cancel set it to -1
// first.
void WinMenu::EndMenu(plat::WindowHandle menuWnd)
{
    if (m_bEnded || m_hMenuWnd == nullptr)
        return;
    m_bEnded = 1;
    // Taken first: destroying the window frees the item records.
    const bool chosen = m_nSelected >= 0 && m_nSelected < m_nItems;
    const uint32_t id = chosen ? uint32_t(m_pItemInfos[size_t(m_nSelected)].id) : 0;
    // Plays the closing notification itself, which marks the menu closed in the shell and releases
    // the mouse capture.
    DoWMMenuSelect(menuWnd, plat::MakeParam(0, c_MenuClosedFlags), 0);
    // The game ignores clicks while a popup shows; this one is over.
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_popupMenuShowing = false;
    plat::KillWindowTimer(menuWnd, c_MenuTimerId);
    m_nTimer = 0;
    // Must come before the window is destroyed, since it needs both the window and the item
    // records.
    FlashMenu(menuWnd);
    plat::ShowOrHideWindow(menuWnd, plat::show::Hide);
    plat::DestroyWindowObject(menuWnd);
    // Cleared before the owner is told, because ZQTrackPopupMenu refuses to open while it is set;
    // the owner can thus open another menu from its handler.
    m_hMenuWnd = nullptr;
    const plat::WindowHandle owner = m_hOwner;
    if (chosen)
        plat::SendWindowMessage(owner, plat::msg::Command, id, 0);
    else
        plat::SendWindowMessage(owner, c_MenuCancelled, c_FuzloMsgTag, 0);
}

// Blinks the chosen item by drawing it selected and greyed, waiting, then drawing it plainly
// selected. With no selection it returns at once, so a cancelled menu closes without the pause.
void WinMenu::FlashMenu(plat::WindowHandle menuWnd)
{
    if (m_nSelected < 0 || m_nSelected >= m_nItems)
        return;
    plat::DcHandle dc = plat::OpenWindowContext(menuWnd);
    if (dc == nullptr)
        return;
    plat::UseFont(dc, MenuFont());
    const plat::MenuEntryInfo& item = m_pItemInfos[size_t(m_nSelected)];
    const plat::Rect& r = m_pItemRects[size_t(m_nSelected)];
    const int32_t originY = m_pItemRects[size_t(m_nFirstVisible)].top;
    plat::DrawItemInfo draw;
    draw.controlType = plat::odt::Menu;
    draw.itemId = uint32_t(item.id);
    draw.dc = dc;
    // Drawn straight on the window, so the list coordinates are moved up by the top of the first
    // visible item, as in PrepareMenuPaint.
    draw.rect = plat::Rect{r.left, r.top - originY, r.right, r.bottom - originY};
    draw.itemData = item.itemData;
    draw.itemState = plat::ods::Selected | plat::ods::Grayed;
    DoHandleEvents(m_hOwner, plat::msg::DrawItem, 0, reinterpret_cast<intptr_t>(&draw));
    plat::CloseWindowContext(menuWnd, dc);
    // The clock service lets the time pass (a stepped clock moves on).
    plat::Sleep(c_FlashMilliseconds);
    // The first context was given back before the wait, so a new one is opened, and the font has
    // to be selected again.
    dc = plat::OpenWindowContext(menuWnd);
    if (dc == nullptr)
        return;
    plat::UseFont(dc, MenuFont());
    draw.dc = dc;
    draw.itemState = plat::ods::Selected;
    DoHandleEvents(m_hOwner, plat::msg::DrawItem, 0, reinterpret_cast<intptr_t>(&draw));
    plat::CloseWindowContext(menuWnd, dc);
}
