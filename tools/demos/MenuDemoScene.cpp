/*
 * Runs the menu demo behind one owner window: it builds a small world of rooms, opens three
 * owner-drawn menus in turn and reports what each ended with. A left-button release reaches
 * OwnerProc, which asks Open for the menu whose turn it is. Open fills the menu and hands it to
 * WinMenu, and the outcome comes back to the window later as a command or a cancel message. Chose
 * or the cancel case then records the result, and a repaint shows it. OwnerProc is static and
 * finds its object through s_Scene, so one scene at a time can be served.
 */
#include "MenuDemoScene.h"

#include "DemoWindowPlacement.h"

#include <cstdio>
#include <cstring>

#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Items/Sprite_PCan.h"
#include "Platform/Draw/Font.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/WinMenu.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

// Set for the scene's lifetime and null otherwise; OwnerProc tests it before each use, since
// messages can arrive while it is null.
MenuDemoScene* MenuDemoScene::s_Scene = nullptr;

namespace {

constexpr const char* cOwnerClass = "Cubbit Menu Demo";
constexpr int cIconSize = 24;

// A small 8-bit picture: a frame in one colour around a field in another,
// with a diagonal of the first; drawn in memory, so no file is needed.
plat::BitmapHandle PatternBitmap(int32_t width, int32_t height, plat::ColorQuad edge, plat::ColorQuad field)
{
    plat::BitmapInfoHeader header;
    header.width = width;
    header.height = -height;  // rows from the top
    header.bitCount = 8;
    const plat::ColorQuad colors[2] = {field, edge};
    uint8_t* bits = nullptr;
    plat::BitmapHandle bitmap = plat::CreatePixelBitmap(nullptr, header, colors, 2, &bits);
    if (bitmap == nullptr || bits == nullptr)
        return bitmap;
    // Rows of an 8-bit bitmap are padded to four bytes: a width of 13 gives 16 bytes per row, so
    // the pixel offset must use rowBytes and not width.
    const int32_t rowBytes = (width + 3) & ~3;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const bool onEdge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            // Scales x to the height, so the diagonal runs corner to corner in oblong pictures
            // too: in one of 160 by 48, x = 10 gives 480 / 160 = 3 and marks row 3.
            const bool onDiagonal = height > 0 && (x * height) / width == y;
            bits[y * rowBytes + x] = onEdge || onDiagonal ? 1 : 0;
        }
    }
    return bitmap;
}

plat::ColorQuad Quad(uint8_t red, uint8_t green, uint8_t blue)
{
    return plat::ColorQuad{blue, green, red, 0};
}

// A room of the demo world: no module, its menu icon drawn in memory in a
// colour of its own.
class DemoRoom : public DownloadArea {
public:
    explicit DemoRoom(int number) : m_Number(number) {}

    plat::BitmapHandle LoadAreaIcon(const char*) override
    {
        // Stays within 40 to 239, and differs for each of the demo's rooms because 53 and 200
        // share no factor. Room 5 gives 40 + 265 % 200 = 105, so its field is red 105, green 150,
        // blue 100.
        const uint8_t hue = static_cast<uint8_t>(40 + (m_Number * 53) % 200);
        return PatternBitmap(cIconSize, cIconSize, Quad(30, 30, 60),
                             Quad(hue, static_cast<uint8_t>(255 - hue), static_cast<uint8_t>(80 + m_Number * 4)));
    }

private:
    int m_Number;
};

// What each area item shows: its text, item-data flags (1 selection
// pattern, 2 indicator on, 4 has an indicator), a picture while selected,
// and whether it is greyed.
struct AreaItem {
    const char* text;
    uintptr_t flags;
    bool picture;
    bool greyed;
};
// The position in this table is the item's command id less cFirstAreaItem, which is how Chose
// finds the text again; cAreaItems must grow with the table.
constexpr AreaItem cAreaMenu[MenuDemoScene::cAreaItems] = {
    {"Lamp on", 4 | 2, false, false},
    {"Radio on", 4, false, false},
    {"Rocking chair", 1, true, false},
    {"Window seat", 0, true, false},
    {"Cellar (locked)", 0, false, true},
    {"Plain item", 0, false, false},
};

} // namespace

MenuDemoScene::MenuDemoScene()
{
    // Set before the window is created, because creating a window can already send messages to
    // OwnerProc.
    s_Scene = this;
    plat::WindowClassDef cls;
    cls.name = cOwnerClass;
    cls.proc = &OwnerProc;
    cls.background = plat::syscolor::ButtonFace;
    plat::RegisterWindowClass(cls);
    m_Owner = plat::CreateWindowOf(cOwnerClass, "Menu Demo: click for the next menu, close to end",
                                   plat::ws::OverlappedWindow | plat::ws::Visible, 0, 40, 40, cOwnerWidth,
                                   cOwnerHeight, nullptr, nullptr, nullptr);
    // Without a window the rest is skipped: m_Can stays null and no world is built. The caller
    // learns of it through Owner().
    if (m_Owner == nullptr)
        return;
    g_ShlGlobals->m_hMainWindow = m_Owner;
    g_ShlGlobals->mHwndCurrent = m_Owner;
    KeepDemoWindowInRooms(m_Owner);
    WinMenu::Init(plat::ProgramModule());
    m_Can = new Sprite_PCan;
    m_Can->SetColor(cCanColor);
    g_ShlGlobals->m_pendingPaintCan = m_Can;
    BuildWorld();
    ShowStatus();
}

MenuDemoScene::~MenuDemoScene()
{
    // An open menu is closed first, while WinMenu still exists to do it.
    if (WinMenu::self() != nullptr && WinMenu::self()->GetWindow() != nullptr)
        WinMenu::self()->EndMenu(WinMenu::self()->GetWindow());
    WinMenu::Destroy();
    g_Oberon.KillOberon();
    DownloadInfo::GetAreaInfo().RemoveAll();
    // The globals only borrow the can, so their pointer is cleared before the can is deleted.
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_pendingPaintCan = nullptr;
    delete m_Can;
    for (plat::BitmapHandle bitmap : m_Bitmaps)
        plat::DestroyBitmap(bitmap);
    // The user may have closed the window already, so it is destroyed here only if it still lives.
    // The class is unregistered after that, once no window uses it.
    if (m_Owner != nullptr && plat::IsLiveWindow(m_Owner)) {
        s_Scene = nullptr;  // no quit request for the scene's own clean-up
        plat::DestroyWindowObject(m_Owner);
    }
    plat::UnregisterWindowClass(cOwnerClass);
    s_Scene = nullptr;
}

void MenuDemoScene::BuildWorld()
{
    g_Oberon.KillOberon();
    (new Area_Limbo)->InitArea();
    DownloadInfo& catalogue = DownloadInfo::GetAreaInfo();
    catalogue.RemoveAll();
    auto addRoom = [&catalogue](DownloadArea* room, const char* name) {
        room->SetAreaName(name);
        room->RealInitArea();
        LoadInfo entry{};
        std::snprintf(entry.itsBreedName, sizeof entry.itsBreedName, "%s", name);
        catalogue.Append(entry);
    };
    auto* playroom = new DemoRoom(0);
    addRoom(playroom, "Playroom");
    for (int i = 1; i <= cRooms; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Room %d", i);
        addRoom(new DemoRoom(i), name);
    }
    // The playroom is made the current room before the go-to menu is built and its enabled state
    // set.
    g_Oberon.SetHere(*playroom);
    g_Oberon.RunTransitions();
    WinMenu::BuildGotoMenu();
    WinMenu::self()->SetGotoMenuEnableState();
}

void MenuDemoScene::FillAreaMenu(plat::MenuHandle menu)
{
    // The pictures of the previous opening are kept until the area menu is filled again, or the
    // scene ends, since the menu shows them while it is open.
    for (plat::BitmapHandle bitmap : m_Bitmaps)
        plat::DestroyBitmap(bitmap);
    m_Bitmaps.clear();
    for (int i = 0; i < cAreaItems; ++i) {
        const AreaItem& item = cAreaMenu[i];
        const uint32_t id = cFirstAreaItem + static_cast<uint32_t>(i);
        plat::AppendMenuEntry(menu, plat::mf::OwnerDraw | (item.greyed ? plat::mf::Grayed : 0u), id, item.text);
        // The two check-mark bitmaps carry the pictures: the unchecked one is the item's icon, the
        // checked one the picture shown while it is selected.
        plat::MenuEntryInfo info;
        info.mask = plat::mim::CheckMarks | plat::mim::Data;
        info.uncheckedBitmap = PatternBitmap(13, 13, Quad(20, 20, 20), Quad(250, 210, 60 + 30 * i));
        m_Bitmaps.push_back(info.uncheckedBitmap);
        if (item.picture) {
            // The red part must fit a byte: items 2 and 3 give 200 and 240, but a picture on item
            // 4 would give 280 and wrap to 24.
            info.checkedBitmap = PatternBitmap(160, 48, Quad(90, 50, 20), Quad(120 + 40 * i, 200, 230));
            m_Bitmaps.push_back(info.checkedBitmap);
        }
        info.itemData = item.flags;
        plat::SetMenuEntryInfo(menu, id, false, info);
    }
}

void MenuDemoScene::FillPaintMenu(plat::MenuHandle menu)
{
    // Ids count from cFirstColorCommand and the texts from 1, so the entry "Colour 5" stands for
    // the can's colour 4.
    for (int i = 0; i < Sprite_PCan::cNumColors; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "Colour %d", i + 1);
        plat::AppendMenuEntry(menu, plat::mf::OwnerDraw, Sprite_PCan::cFirstColorCommand + static_cast<uint32_t>(i),
                              text);
    }
}

plat::MenuHandle MenuDemoScene::Menu(Which which) const
{
    if (which == eGoto)
        return WinMenu::self() != nullptr ? WinMenu::self()->GetMenu() : nullptr;
    // Area and paint menus share the shell's one popup menu, so this returns whichever was made
    // last, whatever `which` says.
    return g_ShlGlobals->GetPopupMenu();
}

bool MenuDemoScene::Open(Which which, int32_t x, int32_t y)
{
    WinMenu* menus = WinMenu::self();
    // One menu at a time: a click while a menu window exists is refused and does not use up a
    // turn.
    if (menus == nullptr || menus->GetWindow() != nullptr)
        return false;
    plat::MenuHandle menu = nullptr;
    switch (which) {
    case eGoto:
        // The go-to menu is built once and reused, so its greyed room is brought up to date at
        // each opening; the other two are filled afresh.
        menus->SetGotoMenuEnableState();
        menu = menus->GetMenu();
        break;
    case eArea:
        menu = g_ShlGlobals->NewPopupMenu();
        FillAreaMenu(menu);
        break;
    case ePaint:
        menu = g_ShlGlobals->NewPopupMenu();
        FillPaintMenu(menu);
        break;
    case eMenus:
        return false;
    }
    g_ShlGlobals->m_popupMenuShowing = true;
    menus->ZQTrackPopupMenu(menu, 0, x, y, 0, m_Owner, nullptr);
    // Tracking returns with the menu still open, so a missing window means that it did not open,
    // and m_Next stays as it was.
    if (menus->GetWindow() == nullptr)
        return false;
    // Counts on from the menu just opened, not from the old m_Next, and wraps after the paint
    // menu: (2 + 1) % 3 = 0.
    m_Next = static_cast<Which>((which + 1) % eMenus);
    return true;
}

// Tells the menus apart by command range alone, so their id ranges must not overlap. Id 3002, for
// example, is entry 2 of cAreaMenu, "Rocking chair".
void MenuDemoScene::Chose(uint32_t command)
{
    m_LastChoice = command;
    char text[96];
    if (command >= WinMenu::c_GotoFirstId && command < WinMenu::c_GotoFixedFirstId) {
        // A room: the world moves there and the menu greys it next time.
        WinMenu::self()->SetAreaByMenuText(command);
        g_Oberon.RunTransitions();
        // Built as a string and returned early, so a room's name is not cut to the size of `text`.
        m_LastResult = std::string("went to ") + (g_Oberon.HasHere() ? g_Oberon.GetHere().GetAreaName() : "?");
        ShowStatus();
        return;
    } else if (command >= WinMenu::c_GotoFixedFirstId && command <= WinMenu::c_GotoLastId) {
        std::snprintf(text, sizeof text, "chose the fixed place %u (the demo stays)", command);
    } else if (command >= cFirstAreaItem && command < cFirstAreaItem + cAreaItems) {
        std::snprintf(text, sizeof text, "chose \"%s\"", cAreaMenu[command - cFirstAreaItem].text);
    } else if (command >= uint32_t(Sprite_PCan::cFirstColorCommand) &&
               command < uint32_t(Sprite_PCan::cFirstColorCommand + Sprite_PCan::cNumColors)) {
        m_Can->SetColor(int(command) - Sprite_PCan::cFirstColorCommand);
        std::snprintf(text, sizeof text, "painting in colour %d", m_Can->GetColor() + 1);
    } else {
        std::snprintf(text, sizeof text, "command %u", command);
    }
    m_LastResult = text;
    ShowStatus();
}

std::string MenuDemoScene::Status() const
{
    std::string status = "In ";
    status += g_Oberon.HasHere() ? g_Oberon.GetHere().GetAreaName() : "nowhere";
    status += "; last menu: ";
    status += m_LastResult;
    return status;
}

void MenuDemoScene::ShowStatus()
{
    // The background is erased too, because the text is painted transparently and would otherwise
    // land on top of the old lines.
    if (m_Owner != nullptr)
        plat::InvalidateWindowArea(m_Owner, nullptr, true);
}

intptr_t MenuDemoScene::OwnerProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    MenuDemoScene* scene = s_Scene;
    switch (message) {
    case plat::msg::LeftButtonUp:
        // On the release, once the click is whole: the press is not left to
        // reach the menu's filters as a click on the owner.
        if (scene != nullptr) {
            // The message gives the point relative to the window, while Open wants it on the
            // screen.
            plat::Point at = plat::PointFromParam(lParam);
            plat::ClientToScreenPoint(window, at);
            scene->Open(scene->m_Next, at.x, at.y);
        }
        return 0;
    case plat::msg::Command:
        if (scene != nullptr)
            scene->Chose(static_cast<uint32_t>(wParam));
        return 0;
    case WinMenu::c_MenuCancelled:
        if (scene != nullptr) {
            ++scene->m_Cancels;
            scene->m_LastResult = "closed without a choice";
            scene->ShowStatus();
        }
        return 0;
    case plat::msg::Paint: {
        plat::PaintInfo paint;
        // Begun even without a scene, since a window whose painting is never begun and ended keeps
        // being asked to paint.
        plat::DcHandle dc = plat::BeginWindowPaint(window, paint);
        if (dc != nullptr && scene != nullptr) {
            static const char* const names[] = {"the go-to menu", "an area's menu", "the paint colours"};
            const std::string lines = scene->Status() + "\nClick for " + names[scene->m_Next] + ".";
            plat::UseFont(dc, plat::StockFont());
            plat::SetContextBackMode(dc, plat::kBackgroundTransparent);
            plat::DrawTextInRect(dc, lines.c_str(), static_cast<int>(lines.size()),
                                 plat::Rect{12, 12, cOwnerWidth - 12, cOwnerHeight - 12}, plat::textformat::Left);
        }
        if (dc != nullptr)
            plat::EndWindowPaint(window, paint);
        return 0;
    }
    case plat::msg::Destroy:
        // Closing the window ends the message loop; the destructor clears s_Scene first, so its
        // own clean-up posts nothing.
        if (scene != nullptr)
            plat::PostQuitRequest(0);
        break;
    default:
        break;
    }
    return plat::DefaultWindowProc(window, message, wParam, lParam);
}
