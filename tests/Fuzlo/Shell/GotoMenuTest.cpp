// The go-to-area menu: its entries built from menu 122 and the installed
// rooms, the current place greyed, a choice turned into a requested area,
// the icons it owns, and the drawing of its items.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/XApex.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Shell/WinMenu.h"
#include "World/DownloadArea.h"
#include "Fuzlo/World/WorldFixture.h"

namespace {

namespace fs = std::filesystem;

// A world built from the fixture rooms plus the kitchen, a room the game
// needs (its catalogue flag 4); the playpen has an icon of its own in the
// program folder, the way out none.
class GotoMenuTest : public WorldFixture {
protected:
    void SetUp() override
    {
        const fs::path rooms = m_Sandbox.Program() / "Resource" / "Area";
        fs::create_directories(rooms);
        fs::copy_file(fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons" / "Kitchen.env", rooms / "Kitchen.env",
                      fs::copy_options::overwrite_existing);
        m_Sandbox.Write("Art/Sprites/Area/Icon_Playpen.bmp",
                        testsupport::GamePaletteBitmap(24, 24, [](int, int) { return uint8_t(100); }));
        WinMenu::Init(plat::ProgramModule());
        WorldFixture::SetUp();
    }

    void TearDown() override
    {
        WinMenu::Destroy();
        WorldFixture::TearDown();
    }

    static plat::MenuHandle Menu() { return WinMenu::self()->GetMenu(); }

    struct Entry {
        int32_t id;
        std::string text;
        bool operator==(const Entry&) const = default;
    };

    static std::vector<Entry> Entries()
    {
        std::vector<Entry> entries;
        for (int i = 0; i < plat::MenuItemCount(Menu()); ++i) {
            plat::MenuEntryInfo info;
            info.mask = plat::mim::Id | plat::mim::Text;
            EXPECT_TRUE(plat::GetMenuEntryInfo(Menu(), static_cast<uint32_t>(i), true, info));
            entries.push_back({info.id, info.text});
        }
        return entries;
    }

    // The texts of the greyed and disabled items.
    static std::vector<std::string> Greyed()
    {
        std::vector<std::string> greyed;
        for (int i = 0; i < plat::MenuItemCount(Menu()); ++i) {
            const int state = plat::GetMenuEntryState(Menu(), static_cast<uint32_t>(i), plat::mf::ByPosition);
            if ((state & (plat::mf::Grayed | plat::mf::Disabled)) == (plat::mf::Grayed | plat::mf::Disabled))
                greyed.push_back(plat::GetMenuEntryText(Menu(), static_cast<uint32_t>(i), plat::mf::ByPosition));
            else
                EXPECT_EQ(state & (plat::mf::Grayed | plat::mf::Disabled), 0) << i;
        }
        return greyed;
    }

    static plat::BitmapHandle Icon(uint32_t item, bool byPosition)
    {
        plat::MenuEntryInfo info;
        info.mask = plat::mim::CheckMarks;
        EXPECT_TRUE(plat::GetMenuEntryInfo(Menu(), item, byPosition, info));
        EXPECT_EQ(info.uncheckedBitmap, nullptr);
        return info.checkedBitmap;
    }
};

TEST_F(GotoMenuTest, FixedPlacesFrameTheRoomsTheGameDoesNotNeedAndThePlayroom)
{
    // The world built it; the needed kitchen is left out, and so are the
    // rooms whose catalogue name names no area.
    ASSERT_NE(Menu(), nullptr);
    const std::vector<Entry> expected = {
        {21001, "Garbstow"}, {21003, ""},        {21003, ""},        {21494, "Playpen"},
        {21004, "Garbstow"}, {21005, "Nursery"}, {21006, "Playroom"}, {21495, "Desktop"},
        {21003, ""},         {21496, "www.cubbit.example"},           {21498, "Cubbit Publisher"},
        {21003, ""},         {21497, "Exit"},
    };
    EXPECT_EQ(Entries(), expected);
    // Rooms show their module's icon, the playpen the program's; a place
    // without an icon file has none.
    EXPECT_NE(Icon(21005, false), nullptr);
    EXPECT_NE(Icon(21494, false), nullptr);
    EXPECT_EQ(Icon(21497, false), nullptr);
    // The separators come greyed and disabled.
    EXPECT_EQ(plat::GetMenuEntryState(Menu(), 1, plat::mf::ByPosition) & (plat::mf::Grayed | plat::mf::Disabled),
              plat::mf::Grayed | plat::mf::Disabled);

    // Needed, the nursery goes; the playroom stays all the same.
    // (The rooms keep their catalogue record; the test marks it in place.)
    for (const char* name : {"Nursery", "Playroom"}) {
        auto* room = dynamic_cast<DownloadArea*>(g_Oberon.GetArea(name));
        ASSERT_NE(room, nullptr) << name;
        const_cast<LoadInfo&>(room->GetLoadInfo()).itsFlags |= cLoadInfoFlag_AreaNeeded;
    }
    WinMenu::BuildGotoMenu();
    const std::vector<Entry> all = Entries();
    ASSERT_EQ(all.size(), 12u);
    const std::vector<Entry> rooms(all.begin() + 4, all.end() - 6);
    EXPECT_EQ(rooms, (std::vector<Entry>{{21004, "Garbstow"}, {21005, "Playroom"}}));
}

TEST_F(GotoMenuTest, TheCurrentPlaceIsGreyedAndThePreviousOneEnabledAgain)
{
    WinMenu::self()->SetGotoMenuEnableState();
    // Separators are enabled too (choosing one asks for no move).
    EXPECT_EQ(Greyed(), std::vector<std::string>{"Playroom"});
    ASSERT_STREQ(Go("Nursery")->GetAreaName(), "Nursery");
    WinMenu::self()->SetGotoMenuEnableState();
    EXPECT_EQ(Greyed(), std::vector<std::string>{"Nursery"});
    // The full-screen place is the desktop's entry.
    ASSERT_STREQ(Go("Fullscreen")->GetAreaName(), "Fullscreen");
    WinMenu::self()->SetGotoMenuEnableState();
    EXPECT_EQ(Greyed(), std::vector<std::string>{"Desktop"});
}

TEST_F(GotoMenuTest, AChoiceRequestsTheAreaItNamesAndOtherItemsRequestNone)
{
    WinMenu::self()->SetAreaByMenuText(21005);
    EXPECT_EQ(g_Oberon.GetMove(), g_Oberon.GetArea("Nursery"));
    // The playroom's entry goes there through the command path too.
    g_FuzloApp.DoWM_COMMAND(m_Main, 21006, 0);
    EXPECT_EQ(g_Oberon.GetMove(), g_Oberon.GetArea("Playroom"));
    for (uint32_t id : {21003u, 21100u, 21496u}) {
        g_Oberon.SetHere("Nursery");
        WinMenu::self()->SetAreaByMenuText(id);
        EXPECT_EQ(g_Oberon.GetMove(), nullptr) << id;
    }
}

TEST_F(GotoMenuTest, PickAreaGreysTheMenuAndQueuesItAsTheScrollingPopup)
{
    WinMenu::self()->SetGotoMenuEnableState();
    ASSERT_STREQ(Go("Nursery")->GetAreaName(), "Nursery");
    g_Oberon.PickArea(XTPoint<int>(10, 20));
    EXPECT_EQ(Greyed(), std::vector<std::string>{"Nursery"});
    EXPECT_TRUE(g_ShlGlobals->m_popupOwnerDrawn);
    plat::Point screen{10, 20};
    plat::ClientToScreenPoint(m_Main, screen);
    EXPECT_EQ(g_ShlGlobals->m_popupPoint.x, screen.x);
    EXPECT_EQ(g_ShlGlobals->m_popupPoint.y, screen.y);
}

TEST_F(GotoMenuTest, ARebuildFreesEveryIconOfTheOldMenu)
{
    std::vector<plat::BitmapHandle> icons;
    for (int i = 0; i < plat::MenuItemCount(Menu()); ++i) {
        if (plat::BitmapHandle icon = Icon(static_cast<uint32_t>(i), true))
            icons.push_back(icon);
    }
    ASSERT_GE(icons.size(), 4u);
    const plat::MenuHandle old = Menu();
    WinMenu::BuildGotoMenu();
    EXPECT_FALSE(plat::IsLiveMenu(old));
    // A freed handle may come back as one of the new menu's icons.
    std::vector<plat::BitmapHandle> fresh;
    for (int i = 0; i < plat::MenuItemCount(Menu()); ++i)
        fresh.push_back(Icon(static_cast<uint32_t>(i), true));
    plat::BitmapFacts facts;
    for (plat::BitmapHandle icon : icons) {
        if (std::find(fresh.begin(), fresh.end(), icon) == fresh.end()) {
            EXPECT_FALSE(plat::QueryBitmap(icon, facts));
        }
    }
    EXPECT_EQ(Entries().size(), 13u);
}

TEST_F(GotoMenuTest, AProgramWithoutMenu122RaisesError5AndKeepsNoMenu)
{
    const plat::ModuleHandle rez =
        plat::LoadModuleAsData(std::string(CUBBIT_FIXTURE_MODULE_DIR) + "/addons/CubbitRez.dll");
    ASSERT_NE(rez, nullptr);
    const plat::ModuleHandle program = g_ShlGlobals->m_hInstance;
    g_ShlGlobals->m_hInstance = rez;
    try {
        WinMenu::BuildGotoMenu();
        ADD_FAILURE() << "no error";
    } catch (ErrorType error) {
        EXPECT_EQ(error, eErrResourceDidntLoad);
        EXPECT_STREQ(XApex::theirErrorParamString1, "122");
    }
    XApex::ClearError();
    g_ShlGlobals->m_hInstance = program;
    plat::ReleaseModule(rez);
    EXPECT_EQ(Menu(), nullptr);
}

TEST_F(GotoMenuTest, APlacesIconFileIsNamedByTheLettersAndDigitsOfItsName)
{
    const std::string icon = testsupport::GamePaletteBitmap(4, 4, [](int, int) { return uint8_t(253); });
    m_Sandbox.Write("Art/Sprites/Area/Icon_www_cubbit_example.bmp", icon);
    m_Sandbox.Write("Art/Sprites/Area/Icon____Playpen.bmp", icon);
    const struct {
        const char* name;
        bool found;
    } cases[] = {
        {"www.cubbit.example", true},
        {"Playpen", true},
        // No name reaches outside the folder: "../Playpen" is "___Playpen".
        {"../Playpen", true},
        {"..\\..\\Icon_Playpen", false},
        {"Exit", false},
        {"", false},
    };
    Area* limbo = g_Oberon.GetArea("Limbo");
    ASSERT_NE(limbo, nullptr);
    for (const auto& c : cases) {
        plat::BitmapHandle bitmap = limbo->LoadAreaIcon(c.name);
        EXPECT_EQ(bitmap != nullptr, c.found) << c.name;
        plat::BitmapFacts facts;
        if (bitmap != nullptr && plat::QueryBitmap(bitmap, facts)) {
            EXPECT_EQ(facts.width, c.found && std::string(c.name) == "Playpen" ? 24 : 4) << c.name;
            plat::DestroyBitmap(bitmap);
        }
    }
}

TEST_F(GotoMenuTest, ARoomWithoutAnIconHasNone)
{
    // A room built in code has no module, so no icon file: it is listed
    // without one rather than taken for a damaged picture.
    DownloadArea bare;
    EXPECT_EQ(bare.LoadAreaIcon("Shed"), nullptr);
    EXPECT_EQ(XApex::theirError, eErrNone);
}

// ---- drawing ----

// One item drawn into a 32-bit bitmap; pixels read back as colours.
class GotoDrawTest : public GotoMenuTest {
protected:
    static constexpr int32_t cWidth = 200;

    void Draw(uint32_t id, uint32_t state, int32_t height)
    {
        m_Height = height;
        m_Dc = plat::OpenMemoryContext(nullptr);
        m_Bitmap = plat::CreateDisplayBitmap(m_Dc, cWidth, height);
        plat::UseBitmap(m_Dc, m_Bitmap);
        plat::DrawItemInfo info;
        info.itemId = id;
        info.itemState = state;
        info.menu = Menu();
        info.dc = m_Dc;
        info.rect = plat::Rect{0, 0, cWidth, height};
        EXPECT_EQ(WinMenu::self()->DoWMDrawItemGotoMenu(m_Main, 0, &info), 1);
    }

    void TearDown() override
    {
        if (m_Dc != nullptr)
            plat::DestroyContext(m_Dc);
        if (m_Bitmap != nullptr)
            plat::DestroyBitmap(m_Bitmap);
        GotoMenuTest::TearDown();
    }

    plat::ColorRef At(int32_t x, int32_t y) const
    {
        plat::BitmapFacts facts;
        EXPECT_TRUE(plat::QueryBitmap(m_Bitmap, facts));
        const int32_t row = facts.topDown ? y : facts.height - 1 - y;
        const uint32_t pixel = reinterpret_cast<const uint32_t*>(facts.bits + row * facts.rowBytes)[x];
        return plat::RgbColor(uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel));
    }

    plat::DcHandle m_Dc = nullptr;
    plat::BitmapHandle m_Bitmap = nullptr;
    int32_t m_Height = 0;
};

const plat::ColorRef cMenu = plat::SystemColor(plat::syscolor::Menu);
const plat::ColorRef cHighlight = plat::SystemColor(plat::syscolor::Highlight);
const plat::ColorRef cLight = plat::SystemColor(plat::syscolor::HighlightText);

TEST_F(GotoDrawTest, ASeparatorIsAnEtchedLineInsideTheItem)
{
    Draw(21003, 0, 11);
    for (int32_t y : {0, 2, 5, 10})
        EXPECT_EQ(At(100, y), cMenu) << y;
    EXPECT_EQ(At(1, 3), plat::SystemColor(plat::syscolor::ButtonShadow));
    EXPECT_EQ(At(cWidth - 2, 3), plat::SystemColor(plat::syscolor::ButtonShadow));
    EXPECT_EQ(At(100, 4), cLight);
    // The ends stay in the menu's colour.
    EXPECT_EQ(At(0, 3), cMenu);
    EXPECT_EQ(At(cWidth - 1, 4), cMenu);
}

TEST_F(GotoDrawTest, ASelectedItemRaisesItsIconAndHighlightsTheRest)
{
    Draw(21494, plat::ods::Selected, 29);
    // The frame: light along the top and left, dark along the bottom and
    // right, round the icon column.
    EXPECT_EQ(At(15, 0), cLight);
    EXPECT_EQ(At(1, 15), cLight);
    EXPECT_EQ(At(15, 28), cHighlight);
    EXPECT_EQ(At(29, 15), cHighlight);
    // Inside it the icon on the menu's colour; after it the highlight.
    EXPECT_EQ(At(2, 15), cMenu);
    EXPECT_NE(At(10, 10), cMenu);
    EXPECT_EQ(At(cWidth - 1, 1), cHighlight);
}

TEST_F(GotoDrawTest, AnItemNotSelectedHasNoFrame)
{
    Draw(21494, 0, 29);
    EXPECT_EQ(At(15, 0), cMenu);
    EXPECT_EQ(At(29, 15), cMenu);
    EXPECT_EQ(At(cWidth - 1, 1), cMenu);
}

TEST_F(GotoDrawTest, TheGreyedFlashDithersFromTheIconsEdge)
{
    Draw(21494, plat::ods::Selected | plat::ods::Grayed, 29);
    const plat::ColorRef black = plat::RgbColor(0, 0, 0);
    // Every other pixel is black, in a checkerboard, past column 29.
    int blacks = 0;
    for (int32_t x = 150; x < 160; ++x) {
        const bool dark = At(x, 1) == black;
        blacks += dark ? 1 : 0;
        EXPECT_NE(dark, At(x, 2) == black) << x;
        EXPECT_NE(dark, At(x + 1, 1) == black) << x;
    }
    EXPECT_EQ(blacks, 5);
    // The light top of the frame left of column 29 stays whole.
    EXPECT_EQ(At(15, 0), cLight);
    EXPECT_EQ(At(16, 0), cLight);
}

} // namespace
