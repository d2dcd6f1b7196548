// Menus on the screen: the menu bar drawn inside a window, popup menus in
// windows of their own, and the modal tracking of both.

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Draw/Font.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/Widgets/MenuObject.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace plat {

namespace {

// Space on each side of a bar title's text: a text 30 wide makes a title 44 wide.
constexpr int32_t kTitlePadding = 7;
// Frame around a popup's items; neighbouring popups also overlap by this much.
constexpr int32_t kPopupBorder = 3;
// Room at the left of an item for its check mark or bitmap; wider bitmaps are cropped to it.
constexpr int32_t kCheckColumn = 20;
// Room at the right of an item for the arrow that shows a submenu.
constexpr int32_t kArrowColumn = 14;
constexpr int32_t kSeparatorHeight = 9;

// One open popup. Measure fills the rectangles in the order of the menu's items, so one index
// serves both lists.
struct PopupLevel {
    MenuObject* menu = nullptr;
    WindowObject* window = nullptr;
    std::vector<Rect> items;   // in the popup's client coordinates
    int selected = -1;
};

// The state of one tracking. It lives on the stack of TrackMenuBar or TrackPopupMenuAt, which set
// either bar and barWindow or popup. The handlers change it through s_Tracker, and RunTracker
// reads the outcome.
struct Tracker {
    WindowObject* owner = nullptr;
    WindowObject* barWindow = nullptr;  // menu bar tracking: the window whose bar it is
    MenuObject* bar = nullptr;
    MenuObject* popup = nullptr;        // popup tracking: the menu
    int barTitle = -1;                  // the bar's title highlighted or open
    // Outermost popup first, each next one a submenu of the one before. The last one has the
    // keyboard; with none open, the bar's titles have it.
    std::vector<PopupLevel> levels;
    uint32_t flags = 0;
    // Set by the key and mouse handlers or by EndMenuTracking; RunTracker leaves its loop when it
    // sees it.
    bool ended = false;
    // 0 stands for no choice, so an item with id 0 cannot be reported as chosen.
    int32_t chosen = 0;
};

// Null when nothing is tracked, and it must be null again before the Tracker it points to goes out
// of scope. Sending a message can run code that ends the tracking, so functions that go on after a
// send compare it with their own copy and look at ended.
Tracker* s_Tracker = nullptr;

// The first tab splits the text: "Open\tCtrl+O" gives the label "Open" here and "Ctrl+O" in
// ShortcutOf. Without a tab the label is the whole text and the shortcut is empty.
std::string LabelOf(const MenuItem& item)
{
    const size_t tab = item.text.find('\t');
    return tab == std::string::npos ? item.text : item.text.substr(0, tab);
}

std::string ShortcutOf(const MenuItem& item)
{
    const size_t tab = item.text.find('\t');
    return tab == std::string::npos ? std::string() : item.text.substr(tab + 1);
}

// Menu bar titles, in the window's coordinates (x from its left edge, y
// from the top of the menu bar).
std::vector<Rect> TitleRects(WindowObject* w)
{
    std::vector<Rect> rects;
    MenuObject* bar = winsys::LiveMenuObject(w->menu);
    if (bar == nullptr)
        return rects;
    // Every item gets a rectangle, so a title's index is also its item's index. With texts 30 and
    // 40 wide the titles span 2 to 46 and 46 to 100.
    int32_t x = 2;
    for (const MenuItem& item : bar->items) {
        const int32_t width = winsys::TextWidth(winsys::WidgetFont(), winsys::StripMnemonic(LabelOf(item), nullptr)) +
                              2 * kTitlePadding;
        rects.push_back(Rect{x, 1, x + width, kMenuBarHeight - 1});
        x += width;
    }
    return rects;
}

// The flags half of a MenuSelect message. Highlighted is added whatever the stored state says,
// because the item is being selected as the message goes out.
uint32_t SelectFlags(const MenuItem& item)
{
    uint32_t flags = item.state | mf::Highlighted | (item.type & (mf::OwnerDraw | mf::Separator));
    if (item.submenu != nullptr)
        flags |= mf::Popup;
    return flags;
}

void SendSelect(MenuObject* menu, int index)
{
    Tracker* t = s_Tracker;
    if (t == nullptr || menu == nullptr || index < 0 || size_t(index) >= menu->items.size())
        return;
    const MenuItem& item = menu->items[size_t(index)];
    // An item that opens a submenu is reported by its position, a plain one by its id: the third
    // item gives 2 if it has a submenu, and 101 if it is plain with id 101.
    const uint32_t idOrPosition = item.submenu != nullptr ? uint32_t(index) : uint32_t(item.id);
    SendWindowMessage(t->owner, msg::MenuSelect, MakeParam(idOrPosition, SelectFlags(item)),
                      reinterpret_cast<intptr_t>(menu));
}

// Measures a popup's items (owner-drawn ones by asking the owner) and sets
// their rectangles; answers the window's size.
Point Measure(PopupLevel& level)
{
    Tracker* t = s_Tracker;
    FontHandle font = winsys::WidgetFont();
    FontMetrics metrics;
    GetFontMetrics(font, metrics);
    // Rows are at least 18 high: a font height of 12 gives 18, one of 16 gives 21.
    const int32_t textHeight = std::max<int32_t>(18, metrics.height + 5);
    int32_t y = kPopupBorder;
    int32_t width = 0;
    level.items.clear();
    for (const MenuItem& item : level.menu->items) {
        int32_t w = 0;
        int32_t h = textHeight;
        if (item.OwnerDrawn()) {
            MeasureItemInfo info;
            info.controlType = odt::Menu;
            info.itemId = uint32_t(item.id);
            info.itemData = item.itemData;
            // The owner fills info in before the send returns, so the size can be read right after
            // it.
            if (t != nullptr)
                SendWindowMessage(t->owner, msg::MeasureItem, 0, reinterpret_cast<intptr_t>(&info));
            w = int32_t(info.itemWidth);
            h = int32_t(info.itemHeight);
        } else if (item.Separator()) {
            h = kSeparatorHeight;
        } else {
            // A label 50 wide takes 20 + 50 + 14 = 84; a shortcut 40 wide adds the gap of 16 and
            // itself, making 140. The widest item sets the width of all.
            w = kCheckColumn + winsys::TextWidth(font, winsys::StripMnemonic(LabelOf(item), nullptr)) + kArrowColumn;
            const std::string shortcut = ShortcutOf(item);
            if (!shortcut.empty())
                w += 16 + winsys::TextWidth(font, shortcut);
        }
        width = std::max(width, w);
        // The right edge waits at 0 until every item has been measured; the loop below then gives
        // all rows the same width.
        level.items.push_back(Rect{kPopupBorder, y, 0, y + h});
        y += h;
    }
    for (Rect& r : level.items)
        r.right = kPopupBorder + width;
    // y already includes the top border, so only the bottom one is added: two rows of 20 take y
    // from 3 to 43 and make the popup 46 high.
    return Point{width + 2 * kPopupBorder, y + kPopupBorder};
}

// Paints one item in one of three ways: the owner draws it all, or it is a separator's groove, or
// the background, mark, text and arrow are drawn here in that order.
void DrawItem(DcHandle dc, PopupLevel& level, int index)
{
    Tracker* t = s_Tracker;
    const MenuItem& item = level.menu->items[size_t(index)];
    const Rect& r = level.items[size_t(index)];
    const bool selected = index == level.selected;
    if (item.OwnerDrawn()) {
        DrawItemInfo info;
        info.controlType = odt::Menu;
        info.itemId = uint32_t(item.id);
        info.itemAction = oda::DrawEntire;
        info.itemState = (selected ? ods::Selected : 0) | ((item.state & mf::Grayed) ? ods::Grayed : 0) |
                         ((item.state & mf::Disabled) ? ods::Disabled : 0) |
                         ((item.state & mf::Checked) ? ods::Checked : 0);
        info.menu = level.menu;
        info.dc = dc;
        info.rect = r;
        info.itemData = item.itemData;
        if (t != nullptr)
            SendWindowMessage(t->owner, msg::DrawItem, 0, reinterpret_cast<intptr_t>(&info));
        return;
    }
    if (item.Separator()) {
        winsys::FillSysColor(dc, r, syscolor::Menu);
        // A dark line with a light one below it makes a groove. A separator from 30 to 39 has them
        // at 33 and 34.
        const int32_t y = (r.top + r.bottom) / 2 - 1;
        winsys::FillRectColor(dc, Rect{r.left + 1, y, r.right - 1, y + 1}, SystemColor(syscolor::ButtonShadow));
        winsys::FillRectColor(dc, Rect{r.left + 1, y + 1, r.right - 1, y + 2}, SystemColor(syscolor::ButtonHighlight));
        return;
    }
    winsys::FillSysColor(dc, r, selected ? syscolor::Highlight : syscolor::Menu);
    const bool unavailable = item.Unavailable();
    // Being unavailable is tested first, so a grayed item keeps its gray text even while selected.
    const ColorRef color = unavailable ? SystemColor(syscolor::GrayText)
                           : selected  ? SystemColor(syscolor::HighlightText)
                                       : SystemColor(syscolor::MenuText);
    // The check column: the item's own bitmaps, or a check mark.
    BitmapHandle mark = (item.state & mf::Checked) ? item.checkedBitmap : item.uncheckedBitmap;
    BitmapFacts facts;
    // When the item's bitmap cannot be queried, a checked item falls through to the drawn check
    // mark and an unchecked one shows nothing.
    if (mark != nullptr && QueryBitmap(mark, facts)) {
        DcHandle source = OpenMemoryContext(nullptr);
        UseBitmap(source, mark);
        // Centred in the check column: a bitmap 12 wide starts 4 in. For one 26 wide the offset
        // would be negative, so it starts at 0 and only 20 columns are copied.
        const int32_t x = r.left + std::max(0, (kCheckColumn - facts.width) / 2);
        const int32_t y = r.top + std::max(0, (r.bottom - r.top - facts.height) / 2);
        CopyPixels(dc, x, y, std::min(facts.width, kCheckColumn), std::min(facts.height, r.bottom - r.top), source, 0,
                   0, rop::Copy);
        // The bitmap belongs to the item, so it is taken out of the temporary context before that
        // is destroyed.
        UseBitmap(source, nullptr);
        DestroyContext(source);
    } else if (item.state & mf::Checked) {
        const int32_t x = r.left + 6;
        const int32_t y = (r.top + r.bottom) / 2 - 2;
        for (int32_t i = 0; i < 7; ++i) {
            // Seven columns, each 3 high, at offsets 0, 1, 2, 3, 2, 1, 0: down to the middle and
            // up again, which makes the tick.
            const int32_t dy = i < 3 ? i : 4 - i + 2;
            winsys::FillRectColor(dc, Rect{x + i, y + dy, x + i + 1, y + dy + 3}, color);
        }
    }
    FontHandle font = winsys::WidgetFont();
    const Rect text{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
    // The light copy, one pixel right and down, goes first so that the gray text lies over it and
    // looks engraved. On the highlight background it is left out.
    if (unavailable && !selected) {
        const Rect emboss{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
        winsys::DrawLabel(dc, font, LabelOf(item), emboss, textformat::Left, SystemColor(syscolor::ButtonHighlight), true);
    }
    winsys::DrawLabel(dc, font, LabelOf(item), text, textformat::Left, color, true);
    const std::string shortcut = ShortcutOf(item);
    if (!shortcut.empty())
        winsys::DrawLabel(dc, font, shortcut, text, textformat::Right, color, false);
    if (item.submenu != nullptr) {
        const int32_t cx = r.right - kArrowColumn / 2;
        const int32_t cy = (r.top + r.bottom) / 2;
        // Four columns 7, 5, 3 and 1 high form a triangle pointing right.
        for (int32_t i = 0; i < 4; ++i)
            winsys::FillRectColor(dc, Rect{cx - 2 + i, cy - 3 + i, cx - 1 + i, cy + 4 - i}, color);
    }
}

// Finds the level a popup window belongs to, for painting. The pointer goes into the levels
// vector, so it holds only until a level is opened or closed.
PopupLevel* LevelOf(WindowObject* popup)
{
    if (s_Tracker == nullptr)
        return nullptr;
    for (PopupLevel& level : s_Tracker->levels)
        if (level.window == popup)
            return &level;
    return nullptr;
}

// Only marks the window for painting; MenuPopupProc draws the items when Paint arrives.
void RepaintLevel(PopupLevel& level)
{
    if (IsLiveWindow(level.window))
        winsys::Invalidate(level.window, nullptr, false);
}

// Closes popups from the deepest outward until `first` of them are left; 0 closes all. References
// to the closed levels are dead afterwards.
void CloseLevelsFrom(size_t first)
{
    Tracker* t = s_Tracker;
    while (t->levels.size() > first) {
        WindowObject* w = t->levels.back().window;
        // Removed from the list before its window is destroyed, so messages sent during the
        // destruction no longer find the level through LevelOf.
        t->levels.pop_back();
        if (IsLiveWindow(w))
            DestroyWindowObject(w);
    }
}

// Opens a popup menu at a screen point; `below` is the rectangle (screen
// coordinates) the popup must not cover when it has to move: a parent item
// or a menu bar title.
bool OpenLevel(MenuObject* menu, int positionInParent, Point at, const Rect* beside, uint32_t align)
{
    Tracker* t = s_Tracker;
    if (menu == nullptr || menu->items.empty())
        return false;
    // The owner may fill, change or destroy the menu while it handles this, which is why the tests
    // from above are made again after it, along with whether tracking still goes on.
    SendWindowMessage(t->owner, msg::InitMenuPopup, reinterpret_cast<uintptr_t>(menu),
                      static_cast<intptr_t>(MakeParam(uint32_t(std::max(positionInParent, 0)), 0)));
    if (s_Tracker != t || t->ended || winsys::LiveMenuObject(menu) == nullptr || menu->items.empty())
        return false;
    PopupLevel level;
    level.menu = menu;
    const Point size = Measure(level);
    // Measuring can send MeasureItem to the owner, so tracking may have ended here as well.
    if (s_Tracker != t || t->ended)
        return false;
    const Rect work = WorkArea();
    int32_t x = at.x;
    int32_t y = at.y;
    if (align & tpm::CenterAlign)
        x -= size.x / 2;
    else if (align & tpm::RightAlign)
        x -= size.x;
    if (align & tpm::BottomAlign)
        y -= size.y;
    // Past the right edge, the popup moves to the left of its parent if it fits there, overlapping
    // it by the border. In a work area from 0 to 800, a popup 150 wide at x 700 beside an item
    // starting at 600 goes to 453.
    if (x + size.x > work.right)
        x = beside != nullptr && beside->left - size.x >= work.left ? beside->left - size.x + kPopupBorder
                                                                    : work.right - size.x;
    if (y + size.y > work.bottom)
        y = work.bottom - size.y;
    // Done last, so a popup larger than the work area still shows its top left corner.
    x = std::max(x, work.left);
    y = std::max(y, work.top);
    const WindowClassRecord* cls = winsys::FindClass(winsys::kMenuPopupClass);
    WindowObject* popup = winsys::MakeWindow(cls, "", ws::Popup, wsx::TopMost | wsx::ToolWindow,
                                             Rect{x, y, x + size.x, y + size.y}, t->owner, nullptr);
    if (popup == nullptr)
        return false;
    if (!winsys::OpenNative(popup)) {
        DestroyWindowObject(popup);
        return false;
    }
    level.window = popup;
    // The level joins the list before the window is shown, so that LevelOf finds it when the
    // window is painted.
    t->levels.push_back(std::move(level));
    ShowOrHideWindow(popup, show::ShowNA);
    return true;
}

void Select(size_t levelIndex, int index)
{
    Tracker* t = s_Tracker;
    PopupLevel& level = t->levels[levelIndex];
    // Mouse moves within one item come here again and again; stopping early spares the owner
    // repeated MenuSelect messages.
    if (level.selected == index)
        return;
    level.selected = index;
    RepaintLevel(level);
    // Clearing the selection with -1 repaints the popup but sends nothing.
    if (index >= 0)
        SendSelect(level.menu, index);
}

// Unavailable items can be selected, and are reported to the owner, but Choose refuses them.
bool Selectable(const MenuItem& item)
{
    return !item.Separator();
}

// Opens the submenu of an item next to it, in place of any popups deeper than that item's own. A
// grayed or disabled item opens nothing.
void OpenSubmenu(size_t levelIndex, int index)
{
    Tracker* t = s_Tracker;
    CloseLevelsFrom(levelIndex + 1);
    // Taken after the deeper levels are closed and before OpenLevel adds one, since adding can
    // move the vector's contents.
    PopupLevel& level = t->levels[levelIndex];
    const MenuItem& item = level.menu->items[size_t(index)];
    MenuObject* sub = winsys::LiveMenuObject(item.submenu);
    if (sub == nullptr || item.Unavailable())
        return;
    const Point origin = winsys::ClientOrigin(level.window);
    const Rect r = level.items[size_t(index)];
    const Rect beside{level.window->rect.left, origin.y + r.top, level.window->rect.right, origin.y + r.bottom};
    // The submenu overlaps its parent by the border and starts higher by the same amount, so that
    // its first row, which lies below its own border, lines up with the parent item.
    OpenLevel(sub, index, Point{level.window->rect.right - kPopupBorder, origin.y + r.top - kPopupBorder}, &beside, 0);
}

// Highlights a title of the bar and opens its popup, closing whichever was open. The keyboard asks
// for the first item to be selected as well; the mouse does not.
void OpenBarTitle(int title, bool selectFirst)
{
    Tracker* t = s_Tracker;
    CloseLevelsFrom(0);
    MenuObject* bar = t->bar;
    if (bar == nullptr || title < 0 || size_t(title) >= bar->items.size())
        return;
    // The index is kept twice: the tracker moves from its copy, and DrawMenuBar takes the
    // highlight from the window's.
    t->barTitle = title;
    t->barWindow->hotMenuTitle = title;
    winsys::RefreshNonClient(t->barWindow);
    SendSelect(bar, title);
    if (s_Tracker != t || t->ended)
        return;
    const MenuItem& item = bar->items[size_t(title)];
    MenuObject* sub = winsys::LiveMenuObject(item.submenu);
    // A title without a live submenu, or an unavailable one, stays highlighted with no popup below
    // it.
    if (sub == nullptr || item.Unavailable())
        return;
    const std::vector<Rect> titles = TitleRects(t->barWindow);
    const Rect& r = titles[size_t(title)];
    // Title rectangles count from the window's left edge and the top of the bar, while popups are
    // placed in screen coordinates.
    const int32_t barTop = t->barWindow->rect.top + winsys::CaptionHeightOf(t->barWindow);
    const Rect beside{t->barWindow->rect.left + r.left, barTop, t->barWindow->rect.left + r.right,
                      barTop + kMenuBarHeight};
    if (OpenLevel(sub, title, Point{beside.left, beside.bottom}, &beside, 0) && selectFirst)
        for (size_t i = 0; i < sub->items.size(); ++i)
            if (Selectable(sub->items[i])) {
                Select(0, int(i));
                break;
            }
}

void Choose(size_t levelIndex, int index)
{
    Tracker* t = s_Tracker;
    PopupLevel& level = t->levels[levelIndex];
    if (index < 0 || size_t(index) >= level.menu->items.size())
        return;
    const MenuItem& item = level.menu->items[size_t(index)];
    if (item.Separator() || item.Unavailable())
        return;
    if (item.submenu != nullptr) {
        OpenSubmenu(levelIndex, index);
        // One level more than before means the submenu did open; it may not have, for example if
        // its owner emptied it.
        if (s_Tracker == t && t->levels.size() > levelIndex + 1) {
            PopupLevel& sub = t->levels[levelIndex + 1];
            for (size_t i = 0; i < sub.menu->items.size(); ++i)
                if (Selectable(sub.menu->items[i])) {
                    Select(levelIndex + 1, int(i));
                    break;
                }
        }
        return;
    }
    // The choice is only recorded here. TrackMenuBar or TrackPopupMenuAt deals with it once the
    // loop has ended.
    t->chosen = item.id;
    t->ended = true;
}

// A move of the selection with the arrow keys, skipping separators and
// wrapping round.
void Step(size_t levelIndex, int direction)
{
    PopupLevel& level = s_Tracker->levels[levelIndex];
    const int count = int(level.menu->items.size());
    int index = level.selected;
    // At most one try for each item, so a menu holding nothing but separators ends the loop with
    // no selection.
    for (int i = 0; i < count; ++i) {
        // Adding count keeps the remainder from going negative: among 4 items, up from 0 gives (0
        // - 1 + 4) % 4 = 3 and down from 3 gives 0. With nothing selected, down starts at the
        // first item and up at the last.
        index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
        if (Selectable(level.menu->items[size_t(index)])) {
            Select(levelIndex, index);
            return;
        }
    }
}

// The first item whose mnemonic is the letter, or -1. Letters must come in lower case, as LetterOf
// and MenuKeyboardShortcut make them.
int MnemonicIndex(MenuObject* menu, char letter)
{
    for (size_t i = 0; i < menu->items.size(); ++i) {
        char m = 0;
        winsys::StripMnemonic(LabelOf(menu->items[i]), &m);
        // LetterOf answers 0 for keys that are no letter or digit; without the test for 0, such a
        // key would match the first item that has no mnemonic.
        if (m != 0 && m == letter)
            return int(i);
    }
    return -1;
}

char LetterOf(uintptr_t key)
{
    if (key >= 'A' && key <= 'Z')
        return char(key - 'A' + 'a');
    if (key >= '0' && key <= '9')
        return char(key);
    return 0;
}

// Keys go to the bar's titles while no popup is open, and otherwise to the deepest popup.
void HandleKey(uintptr_t key)
{
    Tracker* t = s_Tracker;
    const bool bar = t->bar != nullptr;
    if (t->levels.empty()) {
        // The bar's titles have the keyboard (no popup open).
        const int count = bar ? int(t->bar->items.size()) : 0;
        switch (int(key)) {
        case vk::Left:
        case vk::Right:
            if (count > 0) {
                // Left adds count - 1 so as not to go below 0: from title 0 of 3 it gives 2. This
                // moves only the highlight and opens no popup.
                t->barTitle = (t->barTitle + (key == uintptr_t(vk::Right) ? 1 : count - 1)) % count;
                t->barWindow->hotMenuTitle = t->barTitle;
                winsys::RefreshNonClient(t->barWindow);
                SendSelect(t->bar, t->barTitle);
            }
            return;
        case vk::Down:
        case vk::Return:
            if (bar && t->barTitle >= 0) {
                const MenuItem& item = t->bar->items[size_t(t->barTitle)];
                if (item.submenu == nullptr) {
                    // A title without a submenu acts as a command on Enter; Down does nothing on
                    // it.
                    if (!item.Unavailable() && key == uintptr_t(vk::Return)) {
                        t->chosen = item.id;
                        t->ended = true;
                    }
                    return;
                }
                OpenBarTitle(t->barTitle, true);
            }
            return;
        case vk::Escape:
        case vk::Alt:
        case vk::F10: t->ended = true; return;
        default:
            if (bar) {
                const int index = MnemonicIndex(t->bar, LetterOf(key));
                if (index >= 0)
                    OpenBarTitle(index, true);
            }
            return;
        }
    }
    const size_t deepest = t->levels.size() - 1;
    PopupLevel& level = t->levels[deepest];
    switch (int(key)) {
    case vk::Up: Step(deepest, -1); return;
    case vk::Down: Step(deepest, 1); return;
    case vk::Right:
        // A submenu the pointer opened has nothing chosen yet: Right goes
        // into it, to its first item, as it does into one the keys opened,
        // rather than on along the bar past the item the pointer showed.
        if (deepest > 0 && level.selected < 0) {
            Step(deepest, 1);
            return;
        }
        if (level.selected >= 0 && level.menu->items[size_t(level.selected)].submenu != nullptr) {
            Choose(deepest, level.selected);
            // A submenu that did not open (empty once its owner prepared it,
            // or greyed) must not hold the keyboard: Right goes on along the
            // bar as it does from a plain item.
            if (s_Tracker != t || t->ended || t->levels.size() > deepest + 1)
                return;
        }
        if (bar) {
            const int count = int(t->bar->items.size());
            OpenBarTitle((t->barTitle + 1) % count, true);
        }
        return;
    case vk::Left:
        if (deepest > 0) {
            // Only the deepest popup closes; its parent keeps its selection and takes the keyboard
            // back.
            CloseLevelsFrom(deepest);
        } else if (bar) {
            const int count = int(t->bar->items.size());
            OpenBarTitle((t->barTitle + count - 1) % count, true);
        }
        return;
    case vk::Return:
        if (level.selected >= 0)
            Choose(deepest, level.selected);
        return;
    case vk::Escape:
        // Closing the last popup of a bar returns the keyboard to the titles and tracking goes on.
        // A popup menu tracked by itself has no titles to return to, so there Escape ends it.
        if (deepest > 0 || bar)
            CloseLevelsFrom(deepest);
        else
            t->ended = true;
        return;
    case vk::Alt:
    case vk::F10: t->ended = true; return;
    default: {
        const int index = MnemonicIndex(level.menu, LetterOf(key));
        if (index >= 0) {
            // Selecting first means that an unavailable item is still highlighted by its letter,
            // though Choose then does nothing with it.
            Select(deepest, index);
            Choose(deepest, index);
        }
        return;
    }
    }
}

// Where a screen point lies: a popup item (level, index), a bar title, or
// nothing.
struct Spot {
    int level = -1;
    int item = -1;
    int title = -1;
};

Spot SpotAt(Point p)
{
    Tracker* t = s_Tracker;
    Spot spot;
    // Deepest first, because a submenu overlaps its parent and lies on top of it.
    for (int i = int(t->levels.size()) - 1; i >= 0; --i) {
        PopupLevel& level = t->levels[size_t(i)];
        if (!IsLiveWindow(level.window) || !Inside(level.window->rect, p))
            continue;
        spot.level = i;
        const Point origin = winsys::ClientOrigin(level.window);
        const Point local{p.x - origin.x, p.y - origin.y};
        for (size_t k = 0; k < level.items.size(); ++k)
            if (Inside(level.items[k], local))
                spot.item = int(k);
        // A point on a popup's border gives its level with no item, and is not looked up in the
        // bar underneath.
        return spot;
    }
    if (t->barWindow != nullptr)
        spot.title = winsys::MenuBarTitleAt(t->barWindow, p);
    return spot;
}

void HandleMouse(const WindowMessage& m)
{
    Tracker* t = s_Tracker;
    const Spot spot = SpotAt(m.point);
    switch (m.message) {
    case msg::MouseMove:
        if (spot.level >= 0) {
            // On the selected item its submenu may stay and only levels beyond that close; on any
            // other item, or the border, all deeper levels close. With two levels open, pointing
            // at the outer one's selected item closes from index 2, so nothing.
            CloseLevelsFrom(size_t(spot.level) + 1 +
                            (spot.item >= 0 && spot.item == t->levels[size_t(spot.level)].selected ? 1 : 0));
            if (spot.item >= 0 && Selectable(t->levels[size_t(spot.level)].menu->items[size_t(spot.item)])) {
                Select(size_t(spot.level), spot.item);
                const MenuItem& item = t->levels[size_t(spot.level)].menu->items[size_t(spot.item)];
                // The submenu opens on pointing alone, but only when no deeper popup is there
                // already.
                if (item.submenu != nullptr && t->levels.size() == size_t(spot.level) + 1)
                    OpenSubmenu(size_t(spot.level), spot.item);
            } else {
                Select(size_t(spot.level), -1);
            }
        } else if (spot.title >= 0 && spot.title != t->barTitle && !t->levels.empty()) {
            // With a popup open, sliding to another title switches to its popup. With none open, a
            // move over the bar does nothing until a button is pressed.
            OpenBarTitle(spot.title, false);
        } else if (!t->levels.empty()) {
            PopupLevel& deepest = t->levels.back();
            // Away from everything, a plain item loses its highlight, while one with a submenu
            // keeps it.
            if (deepest.selected >= 0 && deepest.menu->items[size_t(deepest.selected)].submenu == nullptr)
                Select(t->levels.size() - 1, -1);
        }
        return;
    case msg::LeftButtonDown:
    case msg::RightButtonDown:
    case msg::MiddleButtonDown:
    case msg::LeftButtonDoubleClick:
    case msg::RightButtonDoubleClick:
    case msg::NonClientLeftButtonDown:
        // Pressing inside a popup does nothing yet; the release chooses the item.
        if (spot.level >= 0)
            return;
        if (spot.title >= 0) {
            // Pressing the title whose popup is open closes the menu; pressing another one opens
            // that.
            if (spot.title == t->barTitle && !t->levels.empty())
                t->ended = true;
            else
                OpenBarTitle(spot.title, false);
            return;
        }
        // A press outside ends tracking. RunTracker does not dispatch mouse messages, so the
        // window under the pointer does not get this click.
        t->ended = true;
        return;
    case msg::LeftButtonUp:
    case msg::RightButtonUp:
        if (spot.level >= 0 && spot.item >= 0) {
            const MenuItem& item = t->levels[size_t(spot.level)].menu->items[size_t(spot.item)];
            // Items with a submenu are left alone, as pointing at them has opened it already.
            if (item.submenu == nullptr)
                Choose(size_t(spot.level), spot.item);
        } else if (spot.title >= 0 && t->bar != nullptr && t->bar->items[size_t(spot.title)].submenu == nullptr &&
                   !t->bar->items[size_t(spot.title)].Unavailable()) {
            t->chosen = t->bar->items[size_t(spot.title)].id;
            t->ended = true;
        }
        return;
    default: return;
    }
}

// Whether the menu or its submenus hold a plain item with this id that a user could reach: an
// unavailable item hides everything below it. The depth limit ends the recursion even where menus
// hold one another in a circle.
bool Contains(MenuObject* menu, int32_t id, int depth = 0)
{
    if (menu == nullptr || depth > kMaxMenuDepth)
        return false;
    for (const MenuItem& item : menu->items) {
        if (item.Unavailable())
            continue;
        if (item.submenu == nullptr && !item.Separator() && item.id == id)
            return true;
        if (Contains(winsys::LiveMenuObject(item.submenu), id, depth + 1))
            return true;
    }
    return false;
}

// Runs the tracking loop of s_Tracker to its end and cleans up; answers the
// chosen id (0 none).
int32_t RunTracker(Tracker& t, const MenuView& view)
{
    winsys::ModalScope modal;
    CurrentBackend().MenuTrackingStarted(view);
    WindowMessage m;
    bool quit = false;
    while (!t.ended) {
        if (!IsLiveWindow(t.owner))
            break;
        // A false answer is the quit request. It is remembered and posted again after the cleanup,
        // so that the message loop outside this one sees it too.
        if (!GetWindowMessage(m, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        // Code that ran while this waited may have ended the tracking; the message that came is
        // then not handled.
        if (t.ended)
            break;
        // Mouse and key messages belong to the menu and are not dispatched. The rest are, so
        // windows go on painting during the tracking; releases and other key messages are simply
        // dropped.
        const bool mouse = (m.message >= msg::MouseFirst && m.message <= msg::MouseWheel) ||
                           m.message == msg::NonClientLeftButtonDown;
        const bool key = m.message >= msg::KeyFirst && m.message <= msg::KeyLast;
        if (mouse)
            HandleMouse(m);
        else if (key && (m.message == msg::KeyDown || m.message == msg::SysKeyDown))
            HandleKey(m.wParam);
        else if (!key)
            DispatchWindowMessage(m);
    }
    // Leaving the loop because the owner died or the program quits counts as no choice.
    const int32_t chosen = t.ended ? t.chosen : 0;
    // Must come while s_Tracker is still set, since CloseLevelsFrom works on it.
    CloseLevelsFrom(0);
    if (t.barWindow != nullptr && IsLiveWindow(t.barWindow)) {
        t.barWindow->hotMenuTitle = -1;
        winsys::RefreshNonClient(t.barWindow);
    }
    if (IsLiveWindow(t.owner)) {
        SendWindowMessage(t.owner, msg::MenuSelect, MakeParam(0, 0xFFFF), 0);
        SendWindowMessage(t.owner, msg::ExitMenuLoop, t.bar == nullptr ? 1 : 0, 0);
    }
    // Cleared only after the closing messages, so an owner that tries to track another menu while
    // handling them is refused.
    s_Tracker = nullptr;
    CurrentBackend().MenuTrackingEnded(view, chosen);
    if (quit)
        PostQuitRequest(static_cast<int32_t>(static_cast<intptr_t>(m.wParam)));
    return chosen;
}

} // namespace

namespace winsys {

void DrawMenuBar(WindowObject* w, ScreenSurface& strip, int32_t top)
{
    RenderInto(
        strip, top, strip.width, kMenuBarHeight,
        [](DcHandle dc, void* context) {
            // The callback captures nothing, so the window comes in through the context pointer.
            auto* window = static_cast<WindowObject*>(context);
            const int32_t width = window->nonClient->width;
            FillSysColor(dc, Rect{0, 0, width, kMenuBarHeight}, syscolor::Menu);
            MenuObject* bar = LiveMenuObject(window->menu);
            if (bar == nullptr)
                return;
            const std::vector<Rect> titles = TitleRects(window);
            for (size_t i = 0; i < titles.size(); ++i) {
                const MenuItem& item = bar->items[i];
                const bool hot = int(i) == window->hotMenuTitle;
                if (hot)
                    FillSysColor(dc, titles[i], syscolor::Highlight);
                const ColorRef color = item.Unavailable() ? SystemColor(syscolor::GrayText)
                                       : hot              ? SystemColor(syscolor::HighlightText)
                                                          : SystemColor(syscolor::MenuText);
                DrawLabel(dc, WidgetFont(), LabelOf(item), titles[i], textformat::Center, color, true);
            }
        },
        w);
}

int MenuBarTitleAt(WindowObject* w, Point screen)
{
    if (w == nullptr || w->parent != nullptr || w->menu == nullptr)
        return -1;
    const int32_t top = w->rect.top + CaptionHeightOf(w);
    if (screen.y < top || screen.y >= top + kMenuBarHeight)
        return -1;
    const Point local{screen.x - w->rect.left, screen.y - top};
    const std::vector<Rect> titles = TitleRects(w);
    // Only x is compared, the height having been tested above, so the rows at the top and bottom
    // edge of the bar, which the rectangles leave out, still count as the title.
    for (size_t i = 0; i < titles.size(); ++i)
        if (local.x >= titles[i].left && local.x < titles[i].right)
            return int(i);
    return -1;
}

// Runs the whole tracking of a window's bar and returns when it is over. A title of -1 highlights
// the first title without opening it, so that the keyboard can move along the bar.
void TrackMenuBar(WindowObject* w, int title, bool keyboard)
{
    if (s_Tracker != nullptr || w == nullptr || !IsLiveWindow(w))
        return;
    MenuObject* bar = LiveMenuObject(w->menu);
    if (bar == nullptr || bar->items.empty())
        return;
    Tracker t;
    t.owner = w;
    t.barWindow = w;
    t.bar = bar;
    // Set before the first message, so that an owner calling EndMenuTracking from its handler is
    // heard.
    s_Tracker = &t;
    SendWindowMessage(w, msg::EnterMenuLoop, 0, 0);
    SendWindowMessage(w, msg::InitMenu, reinterpret_cast<uintptr_t>(bar), 0);
    // Either handler may have ended the tracking or destroyed the bar. RunTracker is called even
    // then, because it does the cleanup and sends ExitMenuLoop.
    if (!t.ended && LiveMenuObject(bar) != nullptr) {
        if (title >= 0) {
            OpenBarTitle(title, keyboard);
        } else {
            t.barTitle = 0;
            w->hotMenuTitle = 0;
            RefreshNonClient(w);
            SendSelect(bar, 0);
        }
    }
    MenuView view;
    view.owner = w;
    view.menu = bar;
    view.menuBar = true;
    const int32_t chosen = RunTracker(t, view);
    // Posted rather than sent, and only after tracking is over, so the owner's Command handler can
    // open another menu.
    if (chosen != 0 && IsLiveWindow(w))
        PostWindowMessage(w, msg::Command, MakeParam(uint32_t(chosen), 0), 0);
}

bool MenuKeyboardShortcut(WindowObject* w, uint32_t character)
{
    MenuObject* bar = LiveMenuObject(w->menu);
    if (bar == nullptr)
        return false;
    char letter = char(character);
    if (letter >= 'A' && letter <= 'Z')
        letter = char(letter - 'A' + 'a');
    const int index = MnemonicIndex(bar, letter);
    if (index < 0)
        return false;
    // Does not return until the user is done with the menu.
    TrackMenuBar(w, index, true);
    return true;
}

intptr_t MenuPopupProc(WindowHandle popup, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message != msg::Paint)
        return DefaultWindowProc(popup, message, wParam, lParam);
    WindowObject* w = LiveWindow(popup);
    PaintInfo paint;
    DcHandle dc = BeginWindowPaint(popup, paint);
    if (dc != nullptr && w != nullptr) {
        const Rect all{0, 0, ClientWidth(w), ClientHeight(w)};
        FillSysColor(dc, all, syscolor::Menu);
        DrawEdge3D(dc, all, true, true);
        // A popup window that is not, or no longer, in the tracker's list gets just its background
        // and edge.
        if (PopupLevel* level = LevelOf(w))
            for (size_t i = 0; i < level->items.size(); ++i)
                DrawItem(dc, *level, int(i));
    }
    EndWindowPaint(popup, paint);
    return 0;
}

} // namespace winsys

int32_t TrackPopupMenuAt(MenuHandle menu, uint32_t flags, int32_t x, int32_t y, WindowHandle owner)
{
    MenuObject* m = winsys::LiveMenuObject(menu);
    WindowObject* o = LiveWindow(owner);
    if (m == nullptr || m->items.empty() || o == nullptr || o->retired || s_Tracker != nullptr)
        return 0;
    Tracker t;
    t.owner = o;
    t.popup = m;
    t.flags = flags;
    s_Tracker = &t;
    if (!(flags & tpm::NoNotify))
        SendWindowMessage(o, msg::EnterMenuLoop, 1, 0);
    // When the popup cannot be shown, RunTracker is skipped and its part of the cleanup is done
    // here. When the owner ended the tracking instead, the code goes on to RunTracker, whose loop
    // then does not run but which still cleans up.
    if (!t.ended && !OpenLevel(m, 0, Point{x, y}, nullptr, flags) && !t.ended) {
        s_Tracker = nullptr;
        if (IsLiveWindow(o))
            SendWindowMessage(o, msg::ExitMenuLoop, 1, 0);
        return 0;
    }
    MenuView view;
    view.owner = o;
    view.menu = m;
    const int32_t chosen = RunTracker(t, view);
    if (flags & tpm::ReturnCommand)
        return chosen;
    if (chosen == 0)
        return 0;
    if (IsLiveWindow(o))
        PostWindowMessage(o, msg::Command, MakeParam(uint32_t(chosen), 0), 0);
    return 1;
}

void EndMenuTracking()
{
    if (s_Tracker == nullptr)
        return;
    s_Tracker->ended = true;
    s_Tracker->chosen = 0;
    // The loop may be waiting in GetWindowMessage; an empty message wakes it so that it sees the
    // end.
    PostWindowMessage(nullptr, msg::Null, 0, 0);
}

bool MenuTrackingActive()
{
    return s_Tracker != nullptr;
}

// Walks to the item as a user would, one popup for each pass, so the owner gets the usual
// notifications and may change the menus on the way. A search that leads nowhere answers false.
bool ChooseTrackedMenuItem(int32_t id)
{
    Tracker* t = s_Tracker;
    if (t == nullptr || t->ended)
        return false;
    // The bound stops the walk even if menus changed by the owner keep leading deeper.
    for (int guard = 0; guard < kMaxMenuDepth + 2 && s_Tracker == t && !t->ended; ++guard) {
        if (t->levels.empty()) {
            if (t->bar == nullptr)
                return false;
            int title = -1;
            for (size_t i = 0; i < t->bar->items.size() && title < 0; ++i) {
                const MenuItem& item = t->bar->items[i];
                if (item.Unavailable())
                    continue;
                if (item.submenu == nullptr && item.id == id) {
                    t->barTitle = int(i);
                    SendSelect(t->bar, int(i));
                    t->chosen = id;
                    t->ended = true;
                    PostWindowMessage(nullptr, msg::Null, 0, 0);
                    return true;
                }
                if (Contains(winsys::LiveMenuObject(item.submenu), id))
                    title = int(i);
            }
            if (title < 0)
                return false;
            OpenBarTitle(title, false);
            // The popup may have failed to open, for example because the owner emptied it in
            // InitMenuPopup.
            if (t->levels.empty())
                return false;
            continue;
        }
        const size_t deepest = t->levels.size() - 1;
        MenuObject* menu = t->levels[deepest].menu;
        int next = -1;
        for (size_t i = 0; i < menu->items.size(); ++i) {
            const MenuItem& item = menu->items[i];
            if (item.Unavailable() || item.Separator())
                continue;
            if (item.submenu == nullptr && item.id == id) {
                Select(deepest, int(i));
                Choose(deepest, int(i));
                PostWindowMessage(nullptr, msg::Null, 0, 0);
                return t->ended;
            }
            // The first submenu holding the id is only remembered, since a plain item later in
            // this popup would be chosen in preference to it.
            if (next < 0 && Contains(winsys::LiveMenuObject(item.submenu), id))
                next = int(i);
        }
        if (next < 0)
            return false;
        Select(deepest, next);
        OpenSubmenu(deepest, next);
        // Anything but exactly one more level means that the submenu did not open.
        if (t->levels.size() != deepest + 2)
            return false;
    }
    return false;
}

} // namespace plat
