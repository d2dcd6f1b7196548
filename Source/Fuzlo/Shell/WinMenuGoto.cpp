// The go-to-area menu of WinMenu: built from menu resource 122 and the area
// catalogue, greyed for the current place before it shows, drawn item by
// item, and turned into a requested area when an entry is chosen.
//
// The menu owns its icons: every item's checked bitmap is an icon made for
// it (the unchecked one is always null), freed by KillMenuIfNeeded.

#include "Shell/WinMenu.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XApex.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Draw/Font.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr int c_GotoMenuResource = 122;
// Rooms are inserted from this position on, after "Playpen".
constexpr int c_FirstRoomPosition = 4;
// The longest item text read, terminator included.
constexpr size_t c_GotoTextSize = 256;
// The icon column: the icon drawn at (3, 2) inside it, the text from 33.
constexpr int32_t c_IconColumn = 30;
constexpr int32_t c_IconX = 3;
constexpr int32_t c_IconY = 2;
constexpr int32_t c_TextX = 33;
// The raised frame round the icon spans 28 pixels each way from (1, 0).
constexpr int32_t c_FrameRight = 29;
constexpr int32_t c_FrameBottom = 28;
// The greyed flash is AND-ed from here, one mask width at a time.
constexpr int32_t c_DitherLeft = 29;
constexpr int32_t c_GotoDitherStep = 256;

constexpr uint32_t c_Greyed = plat::mf::Grayed | plat::mf::Disabled;

// The menu's text of the item (at most c_GotoTextSize - 1 characters).
std::string ItemText(plat::MenuHandle menu, uint32_t item, uint32_t flags)
{
    std::string text = plat::GetMenuEntryText(menu, item, flags);
    if (text.size() >= c_GotoTextSize)
        text.resize(c_GotoTextSize - 1);
    return text;
}

// Gives the item at the position the icon of the named place, which the
// menu owns from then on (a missing icon leaves the item without one).
void GiveIcon(plat::MenuHandle menu, int position, const char* name)
{
    plat::MenuEntryInfo change;
    change.mask = plat::mim::CheckMarks;
    change.checkedBitmap = g_Oberon.LoadAreaIcon(name);
    if (change.checkedBitmap != nullptr &&
        !plat::SetMenuEntryInfo(menu, static_cast<uint32_t>(position), true, change))
        plat::DestroyBitmap(change.checkedBitmap);
}

// The fixed items in [first, end): a text item gets the icon of the area
// its text names, a separator the separator id and the greyed state.
void PrepareFixedItems(plat::MenuHandle menu, int first, int end)
{
    for (int position = first; position < end; ++position) {
        plat::MenuEntryInfo info;
        info.mask = plat::mim::Type;
        if (!plat::GetMenuEntryInfo(menu, static_cast<uint32_t>(position), true, info))
            continue;
        if ((info.type & plat::mf::Separator) != 0) {
            plat::MenuEntryInfo change;
            change.mask = plat::mim::Id | plat::mim::State;
            change.id = static_cast<int32_t>(WinMenu::c_GotoSeparatorId);
            change.state = c_Greyed;
            plat::SetMenuEntryInfo(menu, static_cast<uint32_t>(position), true, change);
        } else {
            GiveIcon(menu, position, ItemText(menu, static_cast<uint32_t>(position), plat::mf::ByPosition).c_str());
        }
    }
}

// Whether the catalogued room gets an entry: one whose area the game does
// not need, and the playroom. A room without an area yet is left out.
bool ListsRoom(const char* name)
{
    const Area* area = g_Oberon.GetArea(name);
    return area != nullptr && (!area->GetIsNeeded() || std::strcmp(name, "Playroom") == 0);
}

// Inserts the room's entry at the position, with its icon.
void InsertRoom(plat::MenuHandle menu, int position, const char* name)
{
    const uint32_t id = WinMenu::c_GotoFirstId + static_cast<uint32_t>(position);
    if (plat::InsertMenuEntry(menu, static_cast<uint32_t>(position), plat::mf::ByPosition | plat::mf::String, id,
                              name))
        GiveIcon(menu, position, name);
}

// A one-pixel line from (x0, y0) towards (x1, y1) in the colour; the pen's
// position is left at the end.
void LineInColor(plat::DcHandle dc, plat::ColorRef color, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    plat::PenHandle pen = plat::MakePen(plat::PenStyle::Solid, 1, color);
    plat::PenHandle old = plat::UsePen(dc, pen);
    plat::SetPenPosition(dc, x0, y0, nullptr);
    plat::DrawLineTo(dc, x1, y1);
    plat::UsePen(dc, old);
    plat::DestroyPen(pen);
}

// The text up to its first line break: items are drawn on one line.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

// One line of text vertically centred in the rectangle, in the context's
// colours; nothing is drawn outside the rectangle, so a long text is cut.
void DrawCentredLine(plat::DcHandle dc, const std::string& text, const plat::Rect& rect)
{
    const std::string line = FirstLine(text);
    plat::TextExtent extent;
    plat::MeasureContextText(dc, line.c_str(), static_cast<int>(line.size()), extent);
    plat::Rect placed = rect;
    placed.top = rect.top + (rect.bottom - rect.top - extent.height) / 2;
    plat::DrawTextInRect(dc, line.c_str(), static_cast<int>(line.size()), placed, plat::textformat::Left);
}

// One line of text in the disabled look at (x, y), inside the clip's right
// and bottom: etched, the highlight one pixel down and right under the
// shadow. The context's colours and background mode are kept.
void DrawDisabledLine(plat::DcHandle dc, const std::string& text, int32_t x, int32_t y, const plat::Rect& clip)
{
    const std::string line = FirstLine(text);
    const int mode = plat::SetContextBackMode(dc, plat::kBackgroundTransparent);
    const plat::ColorRef oldText = plat::SetContextTextColor(dc, plat::SystemColor(plat::syscolor::ButtonHighlight));
    const int length = static_cast<int>(line.size());
    plat::DrawTextInRect(dc, line.c_str(), length, plat::Rect{x + 1, y + 1, clip.right, clip.bottom},
                         plat::textformat::Left);
    plat::SetContextTextColor(dc, plat::SystemColor(plat::syscolor::ButtonShadow));
    plat::DrawTextInRect(dc, line.c_str(), length, plat::Rect{x, y, clip.right, clip.bottom},
                         plat::textformat::Left);
    plat::SetContextTextColor(dc, oldText);
    plat::SetContextBackMode(dc, mode);
}

} // namespace

void WinMenu::BuildGotoMenu()
{
    if (s_Self == nullptr)
        return;
    WinMenu& self = *s_Self;
    self.KillMenuIfNeeded();
    const plat::ModuleHandle module = g_ShlGlobals != nullptr ? g_ShlGlobals->m_hInstance : nullptr;
    self.m_hGotoMenuBar = plat::LoadMenuResource(module, c_GotoMenuResource);
    self.m_hGotoMenu = self.m_hGotoMenuBar != nullptr ? plat::GetSubmenuAt(self.m_hGotoMenuBar, 0) : nullptr;
    if (self.m_hGotoMenu == nullptr) {
        // A menu bar without its popup is freed before the error leaves.
        self.KillMenuIfNeeded();
        RaiseEngineError(eErrResourceDidntLoad, "122");
    }
    plat::MenuHandle menu = self.m_hGotoMenu;
    PrepareFixedItems(menu, 0, std::min(c_FirstRoomPosition, plat::MenuItemCount(menu)));

    // The rooms, in catalogue order. Their ids stay below the fixed
    // commands, so no entry can carry another command's id.
    int position = c_FirstRoomPosition;
    int leftOut = 0;
    DownloadInfo& rooms = DownloadInfo::GetAreaInfo();
    for (int32_t i = 0; i < rooms.GetSize(); ++i) {
        const char* name = rooms[i].itsBreedName;
        if (!ListsRoom(name))
            continue;
        if (WinMenu::c_GotoFirstId + static_cast<uint32_t>(position) >= WinMenu::c_GotoFixedFirstId) {
            ++leftOut;
            continue;
        }
        InsertRoom(menu, position, name);
        ++position;
    }
    if (leftOut > 0)
        CDxSound::dsprintf("WinMenu::BuildGotoMenu - %d rooms left out of the go-to menu: it is full", leftOut);
    PrepareFixedItems(menu, position, plat::MenuItemCount(menu));
}

void WinMenu::KillMenuIfNeeded()
{
    if (m_hGotoMenu != nullptr) {
        const int count = plat::MenuItemCount(m_hGotoMenu);
        for (int position = 0; position < count; ++position) {
            plat::MenuEntryInfo info;
            info.mask = plat::mim::CheckMarks;
            if (!plat::GetMenuEntryInfo(m_hGotoMenu, static_cast<uint32_t>(position), true, info))
                continue;
            if (info.checkedBitmap != nullptr)
                plat::DestroyBitmap(info.checkedBitmap);
            if (info.uncheckedBitmap != nullptr && info.uncheckedBitmap != info.checkedBitmap)
                plat::DestroyBitmap(info.uncheckedBitmap);
        }
    }
    // The bar holds the popup: destroying it destroys both.
    if (m_hGotoMenuBar != nullptr)
        plat::DestroyMenuObject(m_hGotoMenuBar);
    if (m_hGotoMenu != nullptr && plat::IsLiveMenu(m_hGotoMenu))
        plat::DestroyMenuObject(m_hGotoMenu);
    m_hGotoMenuBar = nullptr;
    m_hGotoMenu = nullptr;
}

void WinMenu::SetGotoMenuEnableState()
{
    if (m_hGotoMenu == nullptr)
        return;
    // The full-screen and active-background places are the desktop's entry.
    std::string here = g_Oberon.HasHere() ? g_Oberon.GetHere().GetAreaName() : "";
    if (here == "Fullscreen" || here == "Active Background")
        here = "Desktop";
    const int count = plat::MenuItemCount(m_hGotoMenu);
    for (int position = 0; position < count; ++position) {
        const uint32_t item = static_cast<uint32_t>(position);
        const int state = plat::GetMenuEntryState(m_hGotoMenu, item, plat::mf::ByPosition);
        if (state < 0)
            continue;
        const bool greyed = (static_cast<uint32_t>(state) & c_Greyed) != 0;
        const bool current = g_Oberon.HasHere() && ItemText(m_hGotoMenu, item, plat::mf::ByPosition) == here;
        if (current && (static_cast<uint32_t>(state) & c_Greyed) != c_Greyed)
            plat::EnableMenuEntry(m_hGotoMenu, item, plat::mf::ByPosition | c_Greyed);
        else if (!current && greyed)
            plat::EnableMenuEntry(m_hGotoMenu, item, plat::mf::ByPosition | plat::mf::Enabled);
    }
}

void WinMenu::SetAreaByMenuText(uint32_t id)
{
    if (m_hGotoMenu == nullptr)
        return;
    // A text no area bears (a separator's empty one among them) clears the
    // request: no move happens.
    const std::string name = ItemText(m_hGotoMenu, id, plat::mf::ByCommand);
    g_Oberon.SetHere(name.c_str());
}

intptr_t WinMenu::DoWMDrawItemGotoMenu(plat::WindowHandle, uintptr_t, const plat::DrawItemInfo* info)
{
    if (info == nullptr || info->dc == nullptr)
        return 1;
    const plat::DcHandle dc = info->dc;
    const plat::Rect& r = info->rect;
    const bool selected = (info->itemState & plat::ods::Selected) != 0;
    const bool greyed = (info->itemState & plat::ods::Grayed) != 0;

    plat::PaletteHandle oldPalette = nullptr;
    if (XDrawPort::theirPalette != nullptr) {
        oldPalette = plat::UsePalette(dc, XDrawPort::theirPalette, false);
        plat::ActivatePalette(dc);
    }

    if (info->itemId == c_GotoSeparatorId) {
        // An etched line: shadow over highlight.
        plat::FillArea(dc, r, m_hMenuBrush);
        LineInColor(dc, plat::SystemColor(plat::syscolor::ButtonShadow), r.left + 1, r.top + 3, r.right - 1,
                    r.top + 3);
        LineInColor(dc, plat::SystemColor(plat::syscolor::HighlightText), r.left + 1, r.top + 4, r.right - 1,
                    r.top + 4);
    } else {
        plat::MenuEntryInfo entry;
        entry.mask = plat::mim::CheckMarks;
        const bool known = m_hGotoMenu != nullptr && plat::GetMenuEntryInfo(m_hGotoMenu, info->itemId, false, entry);
        const std::string text = known ? ItemText(m_hGotoMenu, info->itemId, plat::mf::ByCommand) : std::string();

        if (entry.checkedBitmap != nullptr) {
            plat::FillArea(dc, plat::Rect{r.left, r.top, r.left + c_IconColumn, r.bottom}, m_hMenuBrush);
            BitmapBlt(dc, r.left + c_IconX, r.top + c_IconY, entry.checkedBitmap, plat::rop::Copy, 0, false);
        }
        const plat::Rect textArea{r.left + c_IconColumn, r.top, r.right, r.bottom};
        if (selected) {
            plat::SetContextTextColor(dc, plat::SystemColor(plat::syscolor::HighlightText));
            plat::SetContextBackColor(dc, plat::SystemColor(plat::syscolor::Highlight));
            plat::FillArea(dc, textArea, m_hHighlightBrush);
            // The icon raised: light along the top and left, dark along the
            // bottom and right.
            LineInColor(dc, plat::SystemColor(plat::syscolor::HighlightText), r.left + 1, r.top,
                        r.left + c_FrameRight, r.top);
            LineInColor(dc, plat::SystemColor(plat::syscolor::HighlightText), r.left + 1, r.top, r.left + 1,
                        r.top + c_FrameBottom);
            plat::PenHandle dark = plat::MakePen(plat::PenStyle::Solid, 1, plat::SystemColor(plat::syscolor::Highlight));
            plat::PenHandle old = plat::UsePen(dc, dark);
            plat::SetPenPosition(dc, r.left + 1, r.top + c_FrameBottom, nullptr);
            plat::DrawLineTo(dc, r.left + c_FrameRight, r.top + c_FrameBottom);
            plat::DrawLineTo(dc, r.left + c_FrameRight, r.top - 1);
            plat::UsePen(dc, old);
            plat::DestroyPen(dark);
        } else {
            plat::SetContextTextColor(dc, plat::SystemColor(plat::syscolor::MenuText));
            plat::SetContextBackColor(dc, plat::SystemColor(plat::syscolor::Menu));
            plat::FillArea(dc, textArea, m_hMenuBrush);
        }

        const plat::Rect textRect{r.left + c_TextX, r.top, r.right, r.bottom};
        if (greyed && !selected) {
            const int32_t y = r.top + (r.bottom - r.top - m_nGotoTextHeight) / 2;
            DrawDisabledLine(dc, text, textRect.left, y, r);
        } else {
            DrawCentredLine(dc, text, textRect);
        }

        if (selected && greyed && m_hDitherMask != nullptr) {
            // The flash: every other pixel AND-ed to black.
            plat::DcHandle mask = plat::OpenMemoryContext(dc);
            plat::BitmapHandle oldMask = plat::UseBitmap(mask, m_hDitherMask);
            const plat::ColorRef oldText = plat::SetContextTextColor(dc, plat::RgbColor(0, 0, 0));
            const plat::ColorRef oldBack = plat::SetContextBackColor(dc, plat::RgbColor(255, 255, 255));
            for (int32_t x = r.left + c_DitherLeft; x < r.right; x += c_GotoDitherStep)
                plat::CopyPixels(dc, x, r.top, std::min(c_GotoDitherStep, r.right - x), r.bottom - r.top, mask, 0, 0,
                                 plat::rop::And);
            plat::SetContextTextColor(dc, oldText);
            plat::SetContextBackColor(dc, oldBack);
            plat::UseBitmap(mask, oldMask);
            plat::DestroyContext(mask);
        }
    }

    if (XDrawPort::theirPalette != nullptr && oldPalette != nullptr)
        plat::UsePalette(dc, oldPalette, false);
    return 1;
}
