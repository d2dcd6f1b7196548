#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Dialogs/BabyBook.h"
#include "Dialogs/PetDialogs.h"
#include "Dialogs/PopupMenus.h"
#include "World/Area_Limbo.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Items/Zeduzozad_Frog.h"
#include "Platform/Widgets/FileDialog.h"
#include "Shell/StandInCalls.h"
#include "World/Sprite_Case.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Settings/ForeignSettings.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Clock.h"
#include "Platform/System/ShellOpen.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Records/FuzloInfo.h"
#include "RequestsFixture.h"
#include "World/Area.h"
#include "World/Area_Transitory.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/PetModule.h"

namespace {

// A chest noting the two commands that reach it, as the stand-ins do.
class NotingChest : public Zeduzozad_Frog {
public:
    // The recorded strings are what the tests compare with, so they must stay the same here and in
    // the expected lists.
    void CleanUpPlaypen(bool) override { RecordStandInCall("Sprite_Case::CleanUpPlaypen"); }
    void DestroyAllToys() override { RecordStandInCall("Sprite_Case::DestroyAllToys"); }
};

class MenuCommands : public ShellRequestsTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the chest set after it is the one the commands
        // find.
        ShellRequestsTest::SetUp();
        g_Case = &m_Case;
    }

    void TearDown() override
    {
        // Cleared while m_Case still exists: the chest is a member of the fixture and is destroyed
        // with it, and the global must not go on pointing at it.
        g_Case = nullptr;
        ShellRequestsTest::TearDown();
    }

    // Adopted babies with these names (header and record).
    static void Adopt(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            LoadInfo header(-1, name);
            // The class ID is 100 plus the baby's index, because the size is read before the
            // append: after Adopt({"Ann", "Bob"}) on empty tables Ann has 100 and Bob 101. A
            // header and a record are appended together, so one index serves both tables.
            header.itsClassID = static_cast<int16_t>(100 + FuzloInfo::s_AdoptedPetLoadInfo.GetSize());
            FuzloInfo::s_AdoptedPetLoadInfo.Append(header);
            FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(new FuzloInfo));
        }
    }

    // Undoes Adopt. The records are deleted by hand while the table still holds their pointers,
    // then both tables are emptied together, so the next Adopt counts from index 0 and class ID
    // 100 again. A test that adopts has to call this itself, since TearDown does not.
    static void Unadopt()
    {
        for (int32_t i = 0; i < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(); ++i)
            delete FuzloInfo::s_AdoptedPetFuzloInfo[i].Get();
        FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
        FuzloInfo::s_AdoptedPetLoadInfo.RemoveAll();
    }

    // Gives the command straight to the shell's handler, without the message queue, and returns
    // the handler's answer: true for a command it knows, even one without effect, and false for an
    // unknown one.
    bool Command(uint32_t id, intptr_t lParam = 0)
    {
        return g_FuzloApp.DoWM_COMMAND(g_ShlGlobals->m_hMainWindow, id, lParam);
    }

    // The items of a submenu: texts, and whether each is greyed.
    static std::vector<std::string> Items(plat::MenuHandle menu)
    {
        std::vector<std::string> items;
        // Entries are read by position, not by command number, so the list also proves their
        // order. Each becomes one string of number, text and mark, such as "22001 Bob (grey)".
        for (int i = 0; i < plat::MenuItemCount(menu); ++i) {
            const int32_t id = plat::GetMenuItemIdAt(menu, i);
            const bool greyed = (plat::GetMenuEntryState(menu, i, plat::mf::ByPosition) & plat::mf::Grayed) != 0;
            items.push_back(std::to_string(id) + " " + plat::GetMenuEntryText(menu, i, plat::mf::ByPosition) +
                            (greyed ? " (grey)" : ""));
        }
        return items;
    }

    NotingChest m_Case;
};

TEST_F(MenuCommands, EachCommandReachesItsHandler)
{
    Adopt({"Ann", "Bob"});
    const struct {
        uint32_t id;
        const char* reached;
        int32_t value;
        bool accepted;
    } cases[] = {
        {20013, "Sprite_Case::DestroyAllToys", 0, true},
        {20020, "DoHelpThing", 9, true},
    };
    for (const auto& c : cases) {
        // Emptied for each command, so entry 0 below belongs to this command and not to the one
        // before.
        StandInCallLog().clear();
        EXPECT_TRUE(Command(c.id, 77)) << c.id;
        // The first call is the handler's; a send also saves the babies
        // inside the watcher's lock.
        ASSERT_GE(StandInCallLog().size(), 1u) << c.id;
        // The recorded value is compared with 0 or 9, so a handler that passed on the 77 given as
        // lParam would fail here.
        EXPECT_EQ(StandInCallLog()[0].name, c.reached) << c.id;
        EXPECT_EQ(StandInCallLog()[0].value, c.value) << c.id;
        EXPECT_EQ(StandInCallLog()[0].accepted, c.accepted) << c.id;
    }
    // The dialogs built in full: the send asks its question (here closed,
    // so nothing is sent), a baby past the tables asks nothing; the practice
    // dialog without speech shows its warning.
    Headless().ClearLogs();
    // 24999 stands for index 999 while only indexes 0 and 1 are filled, so no dialog may appear.
    // 24000 is index 0, Ann, and brings up dialog 161.
    EXPECT_TRUE(Command(24999, 77));
    EXPECT_TRUE(Headless().DialogLog().empty());
    EXPECT_TRUE(Command(24000, 77));
    ASSERT_EQ(Headless().DialogLog().size(), 1u);
    EXPECT_EQ(Headless().DialogLog()[0].id, 161);
    for (uint32_t id : {22002u, 22001u, 34000u})
        EXPECT_TRUE(Command(id, 77));
    // Three commands add two dialogs to the one already logged: 22002 is index 2, past the two
    // babies, 22001 is Bob at index 1, and 34000 is Ann at index 0.
    ASSERT_EQ(Headless().DialogLog().size(), 3u) << "no dialog for a baby past the tables";
    EXPECT_EQ(Headless().DialogLog()[1].id, 160);
    EXPECT_EQ(Headless().DialogLog()[1].texts.at(1102), "Bob");
    EXPECT_EQ(Headless().DialogLog()[2].id, 184);
    // The profile (183) and the copy's Save dialog, each for its baby.
    for (uint32_t id : {32000u, 28001u, 32002u})
        EXPECT_TRUE(Command(id, 77));
    // Again two of three commands count, taking the log from 3 to 5: 32000 is Ann's profile, 28001
    // is Bob's copy with his name as the proposed file name, and 32002 lies past the tables.
    ASSERT_EQ(Headless().DialogLog().size(), 5u);
    EXPECT_EQ(Headless().DialogLog()[3].id, 183);
    EXPECT_EQ(Headless().DialogLog()[4].id, plat::kSaveFileDialogId);
    EXPECT_EQ(Headless().DialogLog()[4].texts.at(plat::kFileNameBox), "Bob.baby");
    EXPECT_TRUE(Command(20067, 77));
    // Message boxes are logged apart from dialogs, so the five dialogs above do not count here.
    ASSERT_EQ(Headless().MessageBoxLog().size(), 1u);
    EXPECT_EQ(Headless().MessageBoxLog()[0].caption, "Error with ViaVoice");
    Unadopt();
}

// Ctrl+N (20035) is given an effect on purpose: it is the only raiser of the
// flag the adoption centre's "Adopt Now" button reads (docs/layout.md), so
// it is not among the commands without an effect below.
TEST_F(MenuCommands, AdoptNowOnlyRaisesTheFlagTheAdoptionCentreReads)
{
    // Lowered first, so that only the command can have raised it, and lowered again at the end
    // because the flag is global.
    g_DlgGlobals->m_adoptNow = false;
    EXPECT_TRUE(Command(20035));
    EXPECT_TRUE(g_DlgGlobals->m_adoptNow);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    g_DlgGlobals->m_adoptNow = false;
}

TEST_F(MenuCommands, NoEffectCommandsAnswerTrueAndUnknownOnesFalse)
{
    for (uint32_t id : {20022u, 20036u, 20038u, 20040u, 20047u, 20066u, 21498u}) {
        EXPECT_TRUE(Command(id)) << id;
    }
    // 21490 is the first number after 21489, which the go-to loop below still expects to be
    // accepted, so the pair fixes the upper end of that range.
    for (uint32_t id : {0u, 99u, 122u, 20039u, 20048u, 21490u, 21496u, 29000u, 35000u, 40000u}) {
        EXPECT_FALSE(Command(id)) << id;
    }
    EXPECT_EQ(Calls(), std::vector<std::string>{}) << Calls().size();
    // The go-to menu's range (21001 and 21002 among it) is tested first: its
    // commands go to the menu's lookup, which finds no item without a go-to
    // menu and asks for no move.
    for (uint32_t id : {21000u, 21001u, 21002u, 21489u}) {
        EXPECT_TRUE(Command(id));
        EXPECT_EQ(g_Oberon.GetMove(), nullptr) << id;
    }
    EXPECT_EQ(Calls(), std::vector<std::string>{});
}

TEST_F(MenuCommands, GoToCommandsAskForTheirAreaOrForNone)
{
    // The world is emptied first, so that the two areas made here are the only ones a go-to
    // command can find by name.
    g_Oberon.KillOberon();
    auto* kitchen = new DownloadArea;
    kitchen->SetAreaName("Kitchen");
    kitchen->RealInitArea();
    (new Area_Fullscreen)->InitArea();
    EXPECT_TRUE(Command(21492));
    // Without this check the next line would also pass if no move were pending and the area could
    // not be found, since both sides would be null.
    ASSERT_NE(g_Oberon.GetMove(), nullptr);
    EXPECT_EQ(g_Oberon.GetMove(), g_Oberon.GetArea("Kitchen"));
    EXPECT_TRUE(Command(21495));
    EXPECT_EQ(g_Oberon.GetMove(), g_Oberon.GetArea("Fullscreen"));
    // No area bears the name: the pending request is cleared.
    EXPECT_TRUE(Command(21494));
    // The move to Fullscreen was still pending before this command, so a null here shows that it
    // was really cleared and not merely never set.
    EXPECT_EQ(g_Oberon.GetMove(), nullptr);
    // Ctrl+A's command names no item of the go-to menu: no move.
    g_Oberon.SetHere("Kitchen");
    EXPECT_TRUE(Command(21000));
    // The pending move is the one SetHere asked for just above. A command that names no menu item
    // leaves it alone, unlike 21494, which clears it.
    EXPECT_EQ(g_Oberon.GetMove(), g_Oberon.GetArea("Kitchen"));
    g_Oberon.KillOberon();
}

TEST_F(MenuCommands, ExitClosesTheCurrentMainWindow)
{
    // A second window, so the test can tell the current window from the shell's main window: the
    // close request has to follow mHwndCurrent.
    plat::WindowHandle saver =
        plat::CreateWindowOf(c_ShellWindowClass, "saver", plat::ws::Popup, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr);
    for (uint32_t id : {20003u, 21497u}) {
        for (plat::WindowHandle current : {g_ShlGlobals->m_hMainWindow, saver}) {
            g_ShlGlobals->mHwndCurrent = current;
            EXPECT_TRUE(Command(id));
            plat::WindowMessage message;
            // The filter lets through nothing but Close messages, and Remove takes the message off
            // the queue, so each round finds its own request and not one left by the round before.
            ASSERT_TRUE(plat::PeekWindowMessage(message, nullptr, plat::msg::Close, plat::msg::Close,
                                                plat::peek::Remove));
            EXPECT_EQ(message.window, current) << id;
        }
    }
    // Put back before the saver window is destroyed, so the global does not keep the handle of a
    // window that is gone.
    g_ShlGlobals->mHwndCurrent = g_ShlGlobals->m_hMainWindow;
    plat::DestroyWindowObject(saver);
}

TEST_F(MenuCommands, CleanUpVodaAsksUnlessSwitchedOff)
{
    const struct {
        bool show;
        int button;      // the dialog's button; 0: no dialog expected
        bool tidied;
    } cases[] = {{true, 1, true}, {true, 2, false}, {false, 0, true}};
    for (const auto& c : cases) {
        StandInCallLog().clear();
        Headless().ClearLogs();
        g_DlgGlobals->m_warnAboutCleanUpVoda = c.show;
        // An answer is queued just for the cases that expect the question. Button 1 lets the
        // tidying go ahead and button 2 stops it; with the warning switched off the tidying runs
        // unasked.
        if (c.button != 0)
            Headless().QueueDialogAnswer(plat::DialogAnswer{{}, c.button});
        EXPECT_TRUE(Command(20014));
        EXPECT_EQ(Headless().DialogLog().size(), c.button != 0 ? 1u : 0u) << c.show;
        EXPECT_EQ(Calls(), c.tidied ? std::vector<std::string>{"Sprite_Case::CleanUpPlaypen"}
                                    : std::vector<std::string>{})
            << c.show << c.button;
        XApex::ClearError();
    }
}

TEST_F(MenuCommands, TheBabyBookOpensOnlyWhenNoBookDialogIsOpen)
{
    CDlgGlobals& dlg = *g_DlgGlobals;
    ASSERT_NE(dlg.get_choose_baby_book_dialog(), nullptr);
    // Each round marks at most one book dialog as open: none for -1, the book itself for 0, the
    // chooser for adding a photo for 1 and the chooser of books for 2. Only m_Open is set; no
    // window has to be shown for it.
    for (int open = -1; open < 3; ++open) {
        Headless().ClearLogs();
        if (dlg.get_baby_book_dialog() != nullptr)
            dlg.get_baby_book_dialog()->m_Open = open == 0;
        dlg.get_choose_baby_book_to_add_photo_dialog()->m_Open = open == 1;
        dlg.get_choose_baby_book_dialog()->m_Open = open == 2;
        EXPECT_TRUE(Command(20060));
        const bool bookOpen = open == 0 && dlg.get_baby_book_dialog() != nullptr;
        const bool expected = open == -1 || (open == 0 && !bookOpen);
        // The chooser of books (203) comes up, and the scripted user closes it.
        EXPECT_EQ(Headless().DialogLog().size(), expected ? 1u : 0u) << open;
        if (expected && !Headless().DialogLog().empty()) {
            EXPECT_EQ(Headless().DialogLog()[0].id, 203);
        }
        dlg.get_baby_book_dialog()->m_Open = false;
        dlg.get_choose_baby_book_to_add_photo_dialog()->m_Open = false;
        dlg.get_choose_baby_book_dialog()->m_Open = false;
    }
}

TEST_F(MenuCommands, AcceleratorsThroughTheMessageLoop)
{
    // Ctrl+Z opens the baby book; Ctrl+N raises the adopt-now flag (the
    // decision above); Ctrl+B and Ctrl+T change nothing.
    g_DlgGlobals->m_adoptNow = false;
    int frames = 0;
    // Run returns only once the program wants to quit, so the frame callback counts and asks for
    // that at the 20th frame, which leaves the loop time to handle the posted keys.
    GameFrameStandInForTesting quitting([&frames] {
        if (++frames == 20)
            g_FuzloApp.SetWantToQuit();
    });
    g_FuzloApp.m_PetModule = new PetModule;
    g_FuzloApp.m_Accelerators = plat::LoadAcceleratorTable(plat::ProgramModule(), 125);
    ASSERT_NE(g_FuzloApp.m_Accelerators, nullptr);
    g_Oberon.KillOberon();
    auto* kitchen = new DownloadArea;
    kitchen->SetAreaName("Kitchen");
    kitchen->RealInitArea();
    Headless().ClearLogs();
    // Control goes down before the four letters and comes up after them, so each letter is read as
    // an accelerator with Ctrl. Everything is posted before Run starts and is handled in this
    // order.
    plat::InputMessage control;
    control.key = plat::vk::Control;
    control.message = plat::msg::KeyDown;
    Headless().PostInput(control);
    for (int key : {'B', 'N', 'T', 'Z'})
        Headless().PostKey(key);
    control.message = plat::msg::KeyUp;
    Headless().PostInput(control);
    g_FuzloApp.Run();
    // Ctrl+T's command lies in the go-to menu's range and names no item.
    // Ctrl+Z brought up the chooser of books (203).
    std::vector<int> shown;
    for (const auto& record : Headless().DialogLog())
        shown.push_back(record.id);
    EXPECT_EQ(shown, (std::vector<int>{203}));
    EXPECT_EQ(g_Oberon.GetMove(), nullptr);
    EXPECT_TRUE(g_DlgGlobals->m_adoptNow);
    g_DlgGlobals->m_adoptNow = false;
    g_Oberon.KillOberon();
}

TEST_F(MenuCommands, BabySubmenusListTheBabiesEachTimeTheyOpen)
{
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
    plat::MenuHandle rename = g_FuzloApp.m_RenameMenu;
    ASSERT_NE(rename, nullptr);
    Adopt({"Ann", "Bob", "Cy"});
    // Greys Bob, who is at index 1, through his record alone; no pet of his is in the world.
    FuzloInfo::s_AdoptedPetFuzloInfo[1]->m_IsDependent = true;
    // A pet in the world carries Cy; a baby out in the world greys nothing.
    class Pet : public ZuraSprite {
    public:
        // 102 is the class ID Adopt gave Cy, 100 plus index 2. The match ties this pet to Cy's
        // entry, which the list below expects greyed, while Ann, with neither a pet nor the
        // dependent mark, stays enabled.
        Pet() { GetLoadInfo().itsClassID = 102; }
        bool GetIsFuzlo() const override { return true; }
        void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    } pet;
    g_Oberon.KillOberon();
    g_Oberon.AddZura(pet);
    const std::vector<std::string> expected{"22000 Ann", "22001 Bob (grey)", "22002 Cy (grey)"};
    // Opened twice to show that filling replaces the old items: appending would give six entries
    // the second time.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(FuzloWndProc(shell, plat::msg::InitMenuPopup, reinterpret_cast<uintptr_t>(rename), 0), 0);
        EXPECT_EQ(Items(rename), expected) << time;
    }
    // The pet is a local object, so the world has to let go of it before the test ends. With it
    // gone, nothing greys Cy in the lists below.
    g_Oberon.RemZura(pet);
    // A removed baby takes its item with it.
    Unadopt();
    // The tables were emptied, so Cy now sits at index 1 and his commands become 24001 and 22001
    // instead of ending in 2.
    Adopt({"Ann", "Cy"});
    FuzloWndProc(shell, plat::msg::InitMenuPopup, reinterpret_cast<uintptr_t>(g_FuzloApp.m_SendToGrandmaMenu), 0);
    EXPECT_EQ(Items(g_FuzloApp.m_SendToGrandmaMenu), (std::vector<std::string>{"24000 Ann", "24001 Cy"}));
    FuzloWndProc(shell, plat::msg::InitMenuPopup, reinterpret_cast<uintptr_t>(rename), 0);
    EXPECT_EQ(Items(rename), (std::vector<std::string>{"22000 Ann", "22001 Cy"}));
    Unadopt();
    FuzloWndProc(shell, plat::msg::InitMenuPopup, reinterpret_cast<uintptr_t>(rename), 0);
    // With nobody adopted the menu must end up empty, not keep the items of its last opening.
    EXPECT_TRUE(Items(rename).empty());
    // Any other menu is not one of them.
    EXPECT_FALSE(g_FuzloApp.DoWM_INITMENUPOPUP(g_FuzloApp.m_FileMenu));
    g_Oberon.KillOberon();
}

TEST_F(MenuCommands, EveryPerBabySubmenuOfTheCubbitMenuListsWithItsOwnCommands)
{
    // The adopted-baby submenus of the game's Cubbit menu, each filled with
    // its own command range; the profile's lists even a dependent baby.
    Adopt({"Ann", "Bob"});
    FuzloInfo::s_AdoptedPetFuzloInfo[1]->m_IsDependent = true;
    struct Case {
        plat::MenuHandle menu;
        std::vector<std::string> items;
    };
    // The number in each item is what Command receives when the item is chosen. Bob at index 1 is
    // therefore 22001 for renaming and 28001 for copying, the same numbers the handler test sends.
    for (const Case& c : {Case{g_FuzloApp.m_RenameMenu, {"22000 Ann", "22001 Bob (grey)"}},
                          Case{g_FuzloApp.m_SendToGrandmaMenu, {"24000 Ann", "24001 Bob (grey)"}},
                          Case{g_FuzloApp.m_CopyMenu, {"28000 Ann", "28001 Bob (grey)"}},
                          Case{g_FuzloApp.m_ProfileMenu, {"32000 Ann", "32001 Bob"}},
                          Case{g_FuzloApp.m_SpayMenu, {"34000 Ann", "34001 Bob (grey)"}}}) {
        ASSERT_NE(c.menu, nullptr);
        EXPECT_TRUE(g_FuzloApp.DoWM_INITMENUPOPUP(c.menu));
        EXPECT_EQ(Items(c.menu), c.items);
    }
    // No pet in the area: the restore-colour submenu opens empty.
    ASSERT_NE(g_FuzloApp.m_RestoreColorMenu, nullptr);
    EXPECT_TRUE(g_FuzloApp.DoWM_INITMENUPOPUP(g_FuzloApp.m_RestoreColorMenu));
    EXPECT_TRUE(Items(g_FuzloApp.m_RestoreColorMenu).empty());
    Unadopt();
}

TEST_F(MenuCommands, TheGetBackSubmenuListsTheFilesAtRizezizaRazur)
{
    // The submenu is filled from this folder under the program folder, so the test makes the
    // folder and its files itself.
    const std::filesystem::path folder =
        std::filesystem::path(g_ShlGlobals->m_programFolder) / "Rizeziz'a Razur";
    std::filesystem::create_directories(folder);
    for (const char* name : {"Dot.baby", "Max.baby", "notes.txt"})
        std::ofstream(folder / name) << "x";
    plat::MenuHandle menu = g_FuzloApp.m_GetFromGrandmaMenu;
    EXPECT_TRUE(g_FuzloApp.DoWM_INITMENUPOPUP(menu));
    std::vector<std::string> items = Items(menu);
    // Sorted, so the test does not depend on the order in which the folder hands out its files.
    std::sort(items.begin(), items.end());
    // Three files but two items: notes.txt does not end in .baby and is left out.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(items[0].find("Dot"), std::string::npos);
    EXPECT_NE(items[1].find("Max"), std::string::npos);
    std::filesystem::remove_all(folder);
    // A missing folder is no error: the handler still answers true and the two old items are gone.
    EXPECT_TRUE(g_FuzloApp.DoWM_INITMENUPOPUP(menu));
    EXPECT_TRUE(Items(menu).empty());
}

TEST_F(MenuCommands, TheOnStageSubmenuListsTheAreasPetsThenTheMice)
{
    // A sprite of the room that is a pet or a mouse, with its session
    // identifier.
    class Character : public ZuraSprite {
    public:
        // The session identifier is what the on-stage table stores, so each character gets a known
        // one.
        Character(int16_t id, bool mouse) : m_Mouse(mouse) { SetSessionID(id); }
        bool GetIsFuzlo() const override { return !m_Mouse; }
        bool GetIsMice() const override { return m_Mouse; }
        void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
        bool m_Mouse;
    };
    g_Oberon.KillOberon();
    auto* room = new DownloadArea;
    room->SetAreaName("Room");
    room->RealInitArea();
    (new Area_Limbo)->InitArea();
    g_Oberon.SetHere(*room);
    // SetHere only asks for the move; running the transitions makes the room the current area,
    // whose sprites the menu lists.
    g_Oberon.RunTransitions();
    // Twelve adopted pets (ids 100..111) in the room, one more pet without a
    // record (id 300), and mice added one by one.
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("Pet" + std::to_string(i));
    for (const std::string& name : names)
        Adopt({name.c_str()});
    std::vector<std::unique_ptr<Character>> cast;
    auto place = [&](int16_t id, bool mouse) {
        cast.push_back(std::make_unique<Character>(id, mouse));
        g_Oberon.AddZura(*cast.back());
        g_Oberon.MoveZuraToHost(*cast.back(), *room, -1);
    };
    // Placed first on purpose: no adopted baby has class ID 300, so this pet must be skipped
    // without shifting Pet0 from the first item.
    place(300, false);
    for (int16_t id = 100; id < 112; ++id)
        place(id, false);
    plat::MenuHandle menu = plat::CreateMenuPopup();
    plat::AppendMenuEntry(menu, plat::mf::String, 30000, "placeholder");
    struct Case {
        int mice;
        const char* mouseItem; // null: none
    };
    // The mice pile up from case to case. The cast holds 13 pets, so the loop tops it up to 13, 14
    // and 15 characters, and the two mice get the identifiers 213 and 214.
    for (const Case& c : {Case{0, nullptr}, Case{1, "Mouse"}, Case{2, "Both Mice"}}) {
        while (static_cast<int>(cast.size()) < 13 + c.mice)
            place(static_cast<int16_t>(200 + cast.size()), true);
        // Prepared twice: the same items.
        for (int time = 0; time < 2; ++time) {
            // The first preparation also has to remove the placeholder, or the count below would
            // be one too high.
            PreparePopupMenuOnStage(menu, 30000);
            const std::vector<std::string> items = Items(menu);
            // Twelve pets, plus a single item for the mice however many there are: 12, 13 and 13
            // items for none, one and two mice.
            ASSERT_EQ(items.size(), 12u + (c.mouseItem != nullptr ? 1 : 0)) << c.mice;
            EXPECT_EQ(items[0], "30000 Pet0 the " + std::string(FuzloInfo::GetBreedText(0)));
            // Finding the text at position 0 means the item starts with it; the breed after "the"
            // is left open.
            EXPECT_EQ(items[11].rfind("30011 Pet11 the ", 0), 0u);
            if (c.mouseItem != nullptr) {
                EXPECT_EQ(items[12], "30012 " + std::string(c.mouseItem));
            }
        }
        const std::vector<int16_t>& table = OnStageSessionIDs();
        // Unlike the menu, the table has an entry for each mouse: with two mice it holds 14
        // identifiers for 13 items. The pets come first, so a pet's item number minus 30000 is its
        // index here.
        ASSERT_EQ(table.size(), 12u + c.mice);
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(table[k], 100 + k);
        EXPECT_EQ(PetsOnStage(), 12);
    }
    // The restore-colour command reads only filled entries: past the table
    // (and for the mice of no figure) it changes nothing.
    EXPECT_TRUE(Command(30014));
    EXPECT_TRUE(Command(30012));
    // After the last case the table has indexes 0 to 13, so 30014 tried the first index past its
    // end, 30012 a mouse's entry, and this call an index below zero.
    DoRestorePetColor(-1);
    plat::DestroyMenuObject(menu);
    // The world lets go of the characters before the cast, which owns them, destroys them at the
    // end of the test.
    for (auto& character : cast)
        g_Oberon.RemZura(*character);
    Unadopt();
    g_Oberon.KillOberon();
}

TEST_F(MenuCommands, AnErrorWhilePreparingIsDroppedAndTheMenuOpensAsPrepared)
{
    // The rename submenu has gone: preparing it fails with error 34.
    plat::MenuHandle gone = plat::CreateMenuPopup();
    plat::DestroyMenuObject(gone);
    // The handler recognises a menu by comparing handles, so the destroyed one has to stand in the
    // rename field to be prepared at all.
    g_FuzloApp.m_RenameMenu = gone;
    // Called directly, the handler lets the error out. The same menu sent through the window
    // procedure below must not throw, must leave no pending error and must not make the program
    // quit.
    EXPECT_THROW(g_FuzloApp.DoWM_INITMENUPOPUP(gone), ErrorType);
    XApex::ClearError();
    FuzloWndProc(g_ShlGlobals->m_hMainWindow, plat::msg::InitMenuPopup, reinterpret_cast<uintptr_t>(gone), 0);
    EXPECT_FALSE(g_FuzloApp.m_WantToQuit);
    EXPECT_EQ(XApex::theirError, eErrNone);
    EXPECT_EQ(XApex::lastClearedError, eErrBuildingMenu);
}

TEST_F(MenuCommands, SpeechToolsWithoutTheEngineGreyTheirItems)
{
    for (uint32_t id : {20063u, 20065u}) {
        Headless().ClearLogs();
        EXPECT_TRUE(Command(id));
        ASSERT_EQ(Headless().MessageBoxLog().size(), 1u);
        EXPECT_EQ(Headless().MessageBoxLog()[0].caption, "Error with ViaVoice");
        EXPECT_NE(Headless().MessageBoxLog()[0].text.find("could not find IBM ViaVoice in the settings file"),
                  std::string::npos);
        XApex::ClearError();
    }
    for (int position = 0; position < 3; ++position) {
        // The state is a set of bits, so only the greyed bit is tested; other bits may be set
        // beside it.
        EXPECT_NE(plat::GetMenuEntryState(g_FuzloApp.m_VoiceRecMenu, position, plat::mf::ByPosition) &
                      plat::mf::Grayed,
                  0)
            << position;
    }
    EXPECT_TRUE(Headless().ShellOpenLog().empty());
}

TEST_F(MenuCommands, SpeechToolsStopTheRecogniserAfterTheQuestionAndStartNothing)
{
    plat::ScriptedSpeechBackend& speech = plat::UseScriptedSpeech();
    // Opened after the scripted backend is in place, so the recogniser works with the one whose
    // calls are recorded.
    VoiceRec::s_Self->OpenEngine();
    const struct {
        uint32_t id;
        int answer;
        const char* caption;
    } cases[] = {
        {20063, plat::kIdOk, "Voice Rec Setup"},
        {20065, plat::kIdOk, "Voice Rec Options"},
        {20063, plat::kIdCancel, "Voice Rec Setup"},
    };
    for (const auto& c : cases) {
        Headless().ClearLogs();
        Headless().ClearShellOpenLog();
        speech.m_Calls.clear();
        // Set anew in each round, because an accepted round disconnects the recogniser and the
        // next one would have nothing to stop.
        VoiceRec::s_Self->m_IsMicOn = true;
        VoiceRec::s_Self->m_IsConnected = true;
        Headless().QueueMessageBoxAnswer(c.answer);
        EXPECT_TRUE(Command(c.id));
        EXPECT_TRUE(Headless().ShellOpenLog().empty());
        // After OK there are two boxes, the question and then the notice that the tool is not
        // available. After Cancel there is only the question, and the recogniser is left as it
        // was.
        ASSERT_EQ(Headless().MessageBoxLog().size(), c.answer == plat::kIdOk ? 2u : 1u) << c.id;
        EXPECT_EQ(Headless().MessageBoxLog()[0].caption, c.caption);
        if (c.answer != plat::kIdOk) {
            EXPECT_TRUE(speech.m_Calls.empty());
            continue;
        }
        EXPECT_NE(Headless().MessageBoxLog()[1].text.find("not available on this platform"), std::string::npos);
        // The order counts as well: the microphone goes off before the connection is closed.
        EXPECT_EQ(speech.m_Calls, (std::vector<std::string>{"MicOff", "SetSwitch 12 0", "Disconnect"})) << c.id;
    }
}

TEST_F(MenuCommands, CompanionProgramFailuresAreReportedByTheirCode)
{
    const struct {
        intptr_t result;
        const char* text;
    } cases[] = {
        {plat::se::FileNotFound, "File = \\publisher.exe"},
        {plat::se::PathNotFound, "File = \\publisher.exe"},
        {plat::se::DllNotFound, "File = \\publisher.exe"},
        {plat::se::OutOfMemory, "Trying to allocate an unknown number of bytes"},
        {plat::se::NoAssociation, "An undefined error has occurred = 31."},
        {plat::se::Success, nullptr},
    };
    for (const auto& c : cases) {
        Headless().ClearLogs();
        Headless().ClearShellOpenLog();
        // Fixes what the headless backend returns for the next attempt to open a program, so each
        // failure can be tried without a real one.
        Headless().SetShellOpenResult(c.result);
        g_FuzloApp.DoIDM_WEB_PUBLISHER();
        ASSERT_EQ(Headless().ShellOpenLog().size(), 1u);
        EXPECT_EQ(Headless().ShellOpenLog()[0].file, std::string(g_ShlGlobals->m_programFolder) + "\\publisher.exe");
        // Success is the one case without a text: the program was asked for once and no box may
        // appear.
        if (c.text == nullptr) {
            EXPECT_TRUE(Headless().MessageBoxLog().empty());
            continue;
        }
        ASSERT_EQ(Headless().MessageBoxLog().size(), 1u) << c.result;
        EXPECT_EQ(Headless().MessageBoxLog()[0].caption, "Error Opening Cubbit Publisher");
        EXPECT_NE(Headless().MessageBoxLog()[0].text.find(c.text), std::string::npos)
            << Headless().MessageBoxLog()[0].text;
        XApex::ClearError();
    }
    // The publishing program's window is one of ours here: found, it comes
    // to the front and nothing starts.
    plat::WindowHandle publisher = plat::CreateWindowOf(c_ShellWindowClass, "Cubbit Publisher", plat::ws::Popup, 0,
                                                        0, 0, 10, 10, nullptr, nullptr, nullptr);
    // The last case left one entry in this log, which would hide whether the call below starts
    // anything.
    Headless().ClearShellOpenLog();
    g_FuzloApp.DoIDM_WEB_PUBLISHER();
    EXPECT_TRUE(Headless().ShellOpenLog().empty());
    plat::DestroyWindowObject(publisher);
}

TEST_F(MenuCommands, AnAbsentFunPackIsReportedAndNoKeyIsMade)
{
    g_FuzloApp.DoIDM_WEB_FUNPACK();
    ASSERT_EQ(Headless().MessageBoxLog().size(), 1u);
    EXPECT_EQ(Headless().MessageBoxLog()[0].caption, "Error Opening Web Fun Pack");
    EXPECT_TRUE(Headless().ShellOpenLog().empty());
    // Looked up with and without the root in front, so a key made under either spelling by the
    // failed attempt would be noticed.
    EXPECT_FALSE(plat::SettingsKeyExists("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Cubbit Fun Pack"));
    EXPECT_FALSE(plat::SettingsKeyExists(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Cubbit Fun Pack"));
    XApex::ClearError();
    // Planted: started in its own folder.
    plat::PlantForeignSettingForTesting(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Cubbit Fun Pack", "",
        "/opt/funpack/start.html");
    // Removes the box of the first attempt, so the last check sees only what the second one shows.
    Headless().ClearLogs();
    g_FuzloApp.DoIDM_WEB_FUNPACK();
    ASSERT_EQ(Headless().ShellOpenLog().size(), 1u);
    EXPECT_EQ(Headless().ShellOpenLog()[0].file, "/opt/funpack/start.html");
    // The folder is the planted path without its last part, start.html.
    EXPECT_EQ(Headless().ShellOpenLog()[0].folder, "/opt/funpack");
    EXPECT_TRUE(Headless().MessageBoxLog().empty());
}

} // namespace
