// Menus on the headless backend: the menu bar, popup menus, their
// notifications, owner-drawn items, item states and keyboard navigation.

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Draw/Gdi.h"
#include "Platform/NativeWindows.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystemFixture.h"

// The address sanitizer's runtime, when the program carries it: the bytes its
// allocator has handed out. (The test code itself is compiled alike with and
// without the sanitizers, so it asks at run time.)
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

using namespace plat;
using plat::test::Logged;
using plat::test::Numbers;
using plat::test::WindowSystemTest;

namespace {

constexpr int32_t kOpen = 101;
constexpr int32_t kExit = 102;
constexpr int32_t kCopy = 201;
constexpr int32_t kPaste = 202;

// File (Open, separator, Exit) and Edit (Copy greyed, Paste).
MenuHandle MakeBar(MenuHandle* file = nullptr, MenuHandle* edit = nullptr)
{
    MenuHandle bar = CreateMenuBar();
    MenuHandle f = CreateMenuPopup();
    AppendMenuEntry(f, mf::String, kOpen, "&Open\tCtrl+O");
    AppendMenuEntry(f, mf::Separator, 0, nullptr);
    AppendMenuEntry(f, mf::String, kExit, "E&xit");
    MenuHandle e = CreateMenuPopup();
    AppendMenuEntry(e, mf::String | mf::Grayed, kCopy, "&Copy");
    AppendMenuEntry(e, mf::String, kPaste, "&Paste");
    AppendMenuEntry(bar, mf::Popup, reinterpret_cast<uintptr_t>(f), "&File");
    AppendMenuEntry(bar, mf::Popup, reinterpret_cast<uintptr_t>(e), "&Edit");
    if (file != nullptr)
        *file = f;
    if (edit != nullptr)
        *edit = e;
    return bar;
}

// The bytes of the heap in use (under the address sanitizer, its allocator's).
size_t HeapInUse()
{
    if (__sanitizer_get_current_allocated_bytes != nullptr)
        return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::vector<uintptr_t> Commands(const std::vector<Logged>& log)
{
    std::vector<uintptr_t> out;
    for (const Logged& m : log)
        if (m.message == msg::Command)
            out.push_back(m.wParam);
    return out;
}

} // namespace

class MenuTrackingTest : public WindowSystemTest {
protected:
    // A window at (100, 100) with the File/Edit bar.
    WindowHandle MakeWindowWithBar()
    {
        m_Bar = MakeBar(&m_File, &m_Edit);
        return MakeWindow("menus", ws::OverlappedWindow, Rect{100, 100, 500, 400}, test::kRecorderClass, nullptr,
                          m_Bar);
    }
    MenuHandle m_Bar = nullptr;
    MenuHandle m_File = nullptr;
    MenuHandle m_Edit = nullptr;
};

TEST_F(MenuTrackingTest, ClicksOnTheMenuBarChooseAnItemAndItsCommandArrives)
{
    WindowHandle w = MakeWindowWithBar();
    Rect client;
    GetWindowClientRect(w, client);
    EXPECT_EQ(client.bottom, 300 - kMenuBarHeight);
    Log().clear();
    // The File title, then Exit in the popup that opens below it: the popup
    // stands at the title's left edge under the bar; its items are 18 pixels
    // high after a 3-pixel border, the separator 9.
    Backend().PostClick(110, 110);
    Backend().PostClick(135, 100 + kMenuBarHeight + 3 + 18 + 9 + 9);
    Pump();
    EXPECT_EQ(Commands(Log()), (std::vector<uintptr_t>{uintptr_t(kExit)}));
    EXPECT_EQ(Numbers(Log(), {msg::EnterMenuLoop, msg::InitMenu, msg::InitMenuPopup, msg::ExitMenuLoop, msg::Command}),
              (std::vector<uint32_t>{msg::EnterMenuLoop, msg::InitMenu, msg::InitMenuPopup, msg::ExitMenuLoop,
                                     msg::Command}));
    EXPECT_EQ(FirstOf(msg::InitMenu)->wParam, reinterpret_cast<uintptr_t>(m_Bar));
    EXPECT_EQ(FirstOf(msg::InitMenuPopup)->wParam, reinterpret_cast<uintptr_t>(m_File));
    // The selection's notifications: the title, the item, then the end.
    std::vector<std::pair<uint32_t, uint32_t>> selects;
    for (const Logged& m : Log())
        if (m.message == msg::MenuSelect)
            selects.emplace_back(LowHalf(m.wParam), HighHalf(m.wParam));
    ASSERT_GE(selects.size(), 3u);
    EXPECT_EQ(selects.front().first, 0u);
    EXPECT_NE(selects.front().second & mf::Popup, 0u);
    EXPECT_EQ(selects[selects.size() - 2].first, uint32_t(kExit));
    EXPECT_EQ(selects.back(), (std::pair<uint32_t, uint32_t>{0u, 0xFFFFu}));
    EXPECT_EQ(LastOf(msg::MenuSelect)->lParam, 0);
    EXPECT_FALSE(MenuTrackingActive());
}

TEST_F(MenuTrackingTest, ClickOutsideOrOnAGreyedItemChoosesNothing)
{
    MakeWindowWithBar();
    Log().clear();
    // Edit, then Copy (greyed): the menu stays; a click outside closes it.
    const int32_t editX = 110 + 40;
    Backend().PostClick(editX, 110);
    Backend().PostClick(editX + 10, 100 + kMenuBarHeight + 3 + 9);
    Backend().PostClick(700, 700);
    Pump();
    EXPECT_TRUE(Commands(Log()).empty());
    EXPECT_EQ(FirstOf(msg::InitMenuPopup)->wParam, reinterpret_cast<uintptr_t>(m_Edit));
    EXPECT_EQ(LastOf(msg::MenuSelect)->wParam, MakeParam(0, 0xFFFF));
}

TEST_F(MenuTrackingTest, KeyboardOpensTheBarAndNavigatesIt)
{
    WindowHandle w = MakeWindowWithBar();
    ASSERT_EQ(KeyboardFocus(), w);
    // Alt+F opens File with Open selected; Down skips the separator to Exit.
    Backend().PostInput(Key(msg::KeyDown, vk::Alt));
    Backend().PostKey('F');
    Backend().PostInput(Key(msg::KeyUp, vk::Alt));
    Backend().PostKey(vk::Down);
    Backend().PostKey(vk::Return);
    Pump();
    EXPECT_EQ(Commands(Log()), (std::vector<uintptr_t>{uintptr_t(kExit)}));

    // Alt alone puts the bar in keyboard mode; Right goes to Edit, Down
    // opens it, Return on greyed Copy does nothing, Down wraps to Paste.
    Log().clear();
    Backend().PostInput(Key(msg::KeyDown, vk::Alt));
    Backend().PostInput(Key(msg::KeyUp, vk::Alt));
    Backend().PostKey(vk::Right);
    Backend().PostKey(vk::Down);
    Backend().PostKey(vk::Return);
    Backend().PostKey(vk::Down);
    Backend().PostKey(vk::Return);
    Pump();
    EXPECT_EQ(Commands(Log()), (std::vector<uintptr_t>{uintptr_t(kPaste)}));

    // Escape closes the popup, then the bar.
    Log().clear();
    Backend().PostKey(vk::F10);
    Backend().PostKey(vk::Down);
    Backend().PostKey(vk::Escape);
    Backend().PostKey(vk::Escape);
    Backend().PostKey('Q');
    Pump();
    EXPECT_TRUE(Commands(Log()).empty());
    EXPECT_EQ(Numbers(Log(), {msg::InitMenuPopup, msg::ExitMenuLoop}),
              (std::vector<uint32_t>{msg::InitMenuPopup, msg::ExitMenuLoop}));
    // The window has the keyboard again.
    EXPECT_EQ(LastOf(msg::KeyDown)->wParam, uintptr_t('Q'));
}

// Escape closes a menu of the bar and leaves the bar in use, and a click on
// a title opens the next: the player can go on so for as long as he likes.
// Each popup closed so is freed by the tracker's next fetch, so the heap
// stays put over 1,000 rounds (it grew by each popup's surface).
TEST_F(MenuTrackingTest, PopupsClosedWhileTheBarStaysInUseAreFreed)
{
    MakeWindowWithBar();
    Log().clear();
    constexpr int kRounds = 1000;
    constexpr size_t kSettle = 20;
    std::vector<size_t> heap;
    heap.reserve(2 * kRounds + 1);
    int opened = 0;
    int loops = 0;
    // At each Escape fetched: the heap in use, the test's own records
    // counted and cleared (their storage kept).
    const int filter = InstallMessageFilter([&](WindowMessage& m) {
        if (m.message != msg::KeyDown || m.wParam != uintptr_t(vk::Escape))
            return false;
        for (const Logged& l : Log()) {
            opened += l.message == msg::InitMenuPopup ? 1 : 0;
            loops += l.message == msg::EnterMenuLoop ? 1 : 0;
        }
        Log().clear();
        Backend().ClearPresentLog();
        heap.push_back(HeapInUse());
        return false;
    });
    for (int i = 0; i < kRounds; ++i) {
        Backend().PostClick(110, 110);
        Backend().PostKey(vk::Escape);
        Backend().PostClick(150, 110);
        Backend().PostKey(vk::Escape);
    }
    Backend().PostKey(vk::Escape);
    Pump();
    RemoveMessageFilter(filter);
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(opened, 2 * kRounds);
    EXPECT_FALSE(MenuTrackingActive());
    ASSERT_EQ(heap.size(), size_t(2 * kRounds + 1));
    const size_t before = heap[kSettle];
    const size_t after = heap[2 * kRounds - 1];
    std::printf("heap in use over %d rounds: %zu -> %zu bytes\n", kRounds, before, after);
    EXPECT_LT(after, before + 256 * 1024);
}

// The headless backend's records of presents and of menus tracked keep the
// newest entries only, so a long run on it does not grow them without end.
TEST_F(MenuTrackingTest, HeadlessLogsOfPresentsAndMenusKeepTheNewest)
{
    WindowHandle w = MakeWindowWithBar();
    const size_t limit = HeadlessBackend::kLogRecords;
    Backend().ClearPresentLog();
    Backend().ClearLogs();
    ScreenSurface surface;
    for (size_t i = 0; i < limit + 10; ++i) {
        const Rect r{int32_t(i), 0, int32_t(i) + 1, 1};
        Backend().Present(w, surface, &r, 1);
    }
    ASSERT_EQ(Backend().PresentLog().size(), limit);
    EXPECT_EQ(Backend().PresentLog().front().rects.at(0).left, 10);
    EXPECT_EQ(Backend().PresentLog().back().rects.at(0).left, int32_t(limit + 9));

    // A click on the title starts tracking the bar, a second ends it.
    for (size_t i = 0; i < 2 * limit + 6; ++i)
        Backend().PostClick(110, 110);
    Pump();
    EXPECT_EQ(Backend().MenuLog().size(), limit);
    EXPECT_EQ(Backend().MenuLog().back().items, (std::vector<std::string>{"&File", "&Edit"}));
}

// Right on an item whose submenu does not open (empty, or greyed) moves on
// to the next menu of the bar, as from a plain item, instead of holding the
// keyboard where it is.
TEST_F(MenuTrackingTest, RightFromASubmenuThatDoesNotOpenGoesOnAlongTheBar)
{
    const struct {
        const char* what;
        uint32_t flags;
        bool withItem;
    } cases[] = {
        {"empty submenu", mf::Popup, false},
        {"greyed submenu", mf::Popup | mf::Grayed, true},
    };
    for (const auto& c : cases) {
        MenuHandle bar = CreateMenuBar();
        MenuHandle file = CreateMenuPopup();
        MenuHandle recent = CreateMenuPopup();
        if (c.withItem)
            AppendMenuEntry(recent, mf::String, kOpen, "&Open");
        AppendMenuEntry(file, c.flags, reinterpret_cast<uintptr_t>(recent), "&Recent");
        AppendMenuEntry(file, mf::String, kExit, "E&xit");
        MenuHandle edit = CreateMenuPopup();
        AppendMenuEntry(edit, mf::String, kPaste, "&Paste");
        AppendMenuEntry(bar, mf::Popup, reinterpret_cast<uintptr_t>(file), "&File");
        AppendMenuEntry(bar, mf::Popup, reinterpret_cast<uintptr_t>(edit), "&Edit");
        WindowHandle w =
            MakeWindow("menus", ws::OverlappedWindow, Rect{100, 100, 500, 400}, test::kRecorderClass, nullptr, bar);
        Log().clear();
        // Alt+F opens File with Recent selected; Right reaches Edit, whose
        // Paste is chosen. Held on Recent, Down and Return would choose Exit.
        Backend().PostInput(Key(msg::KeyDown, vk::Alt));
        Backend().PostKey('F');
        Backend().PostInput(Key(msg::KeyUp, vk::Alt));
        Backend().PostKey(vk::Right);
        Backend().PostKey(vk::Down);
        Backend().PostKey(vk::Return);
        Pump();
        EXPECT_EQ(Commands(Log()), (std::vector<uintptr_t>{uintptr_t(kPaste)})) << c.what;
        EXPECT_FALSE(MenuTrackingActive()) << c.what;
        DestroyWindowObject(w);
    }
}

// The pointer resting on an item opens its submenu with nothing chosen in
// it; Right then goes into that submenu (its first item), as it does into a
// submenu the keys opened, instead of on along the bar to the next menu.
TEST_F(MenuTrackingTest, RightIntoASubmenuThePointerOpenedChoosesItsFirstItem)
{
    MenuHandle bar = CreateMenuBar();
    MenuHandle file = CreateMenuPopup();
    MenuHandle recent = CreateMenuPopup();
    AppendMenuEntry(recent, mf::String, kOpen, "&Open");
    AppendMenuEntry(recent, mf::String, kExit, "E&xit");
    AppendMenuEntry(file, mf::Popup, reinterpret_cast<uintptr_t>(recent), "&Recent");
    MenuHandle edit = CreateMenuPopup();
    AppendMenuEntry(edit, mf::String, kPaste, "&Paste");
    AppendMenuEntry(bar, mf::Popup, reinterpret_cast<uintptr_t>(file), "&File");
    AppendMenuEntry(bar, mf::Popup, reinterpret_cast<uintptr_t>(edit), "&Edit");
    WindowHandle w =
        MakeWindow("menus", ws::OverlappedWindow, Rect{100, 100, 500, 400}, test::kRecorderClass, nullptr, bar);
    Log().clear();
    Backend().PostClick(110, 110);
    Backend().PostInput(Mouse(msg::MouseMove, 130, 100 + kMenuBarHeight + 3 + 9));
    Backend().PostKey(vk::Right);
    Backend().PostKey(vk::Return);
    Pump();
    EXPECT_EQ(Commands(Log()), (std::vector<uintptr_t>{uintptr_t(kOpen)}));
    EXPECT_FALSE(MenuTrackingActive());
    DestroyWindowObject(w);
}

// With a menu of the bar open, the pointer moving along the bar or the Left
// and Right arrows open the neighbouring menu in its place.
TEST_F(MenuTrackingTest, OpenMenuFollowsThePointerAlongTheBarAndTheArrowKeys)
{
    const int32_t fileX = 110;
    const int32_t editX = 110 + 40;
    const int32_t barY = 110;
    const int32_t pasteY = 100 + kMenuBarHeight + 3 + 18 + 9;
    const struct {
        const char* how;
        std::function<void(HeadlessBackend&)> script;
    } cases[] = {
        {"pointer",
         [&](HeadlessBackend& b) {
             b.PostClick(fileX, barY);
             b.PostInput(Mouse(msg::MouseMove, editX, barY));
             b.PostInput(Mouse(msg::MouseMove, editX + 2, barY));   // the same title: nothing new
             b.PostInput(Mouse(msg::MouseMove, fileX, barY));
             b.PostInput(Mouse(msg::MouseMove, editX, barY));
             b.PostClick(editX + 10, pasteY);
         }},
        {"arrows",
         [&](HeadlessBackend& b) {
             b.PostClick(fileX, barY);
             b.PostKey(vk::Right);
             b.PostKey(vk::Left);
             b.PostKey(vk::Left);   // round from the first menu to the last
             b.PostKey(vk::Down);
             b.PostKey(vk::Return);
         }},
    };
    for (const auto& c : cases) {
        WindowHandle w = MakeWindowWithBar();
        Log().clear();
        size_t popupsWhenOpened = 0;
        test::OnMessage = [&](WindowHandle, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
            if (message == msg::InitMenuPopup)
                popupsWhenOpened = std::max(popupsWhenOpened, TopLevelWindows().size());
            return 0;
        };
        c.script(Backend());
        Pump();
        std::vector<uintptr_t> opened;
        for (const Logged& m : Log())
            if (m.message == msg::InitMenuPopup)
                opened.push_back(m.wParam);
        const auto file = reinterpret_cast<uintptr_t>(m_File);
        const auto edit = reinterpret_cast<uintptr_t>(m_Edit);
        EXPECT_EQ(opened, (std::vector<uintptr_t>{file, edit, file, edit})) << c.how;
        EXPECT_EQ(Commands(Log()), (std::vector<uintptr_t>{uintptr_t(kPaste)})) << c.how;
        // Each menu opened after the one before it had closed.
        EXPECT_EQ(popupsWhenOpened, 1u) << c.how;
        EXPECT_FALSE(MenuTrackingActive()) << c.how;
        test::OnMessage = nullptr;
        DestroyWindowObject(w);
    }
}

TEST_F(MenuTrackingTest, ScriptedChoiceOpensSubmenusOnTheWayAndReportsThroughCommand)
{
    WindowHandle w = MakeWindow("popup");
    MenuHandle popup = CreateMenuPopup();
    MenuHandle more = CreateMenuPopup();
    AppendMenuEntry(popup, mf::String, 301, "First");
    AppendMenuEntry(popup, mf::Popup, reinterpret_cast<uintptr_t>(more), "More");
    AppendMenuEntry(more, mf::String, 302, "Second");
    AppendMenuEntry(more, mf::String, 303, "Third");
    Log().clear();
    Backend().QueueMenuChoice(303);
    EXPECT_EQ(TrackPopupMenuAt(popup, 0, 50, 60, w), 1);
    Pump();
    EXPECT_EQ(Commands(Log()), (std::vector<uintptr_t>{303}));
    std::vector<std::pair<uintptr_t, intptr_t>> opened;
    for (const Logged& m : Log())
        if (m.message == msg::InitMenuPopup)
            opened.emplace_back(m.wParam, m.lParam);
    EXPECT_EQ(opened, (std::vector<std::pair<uintptr_t, intptr_t>>{{reinterpret_cast<uintptr_t>(popup), 0},
                                                                     {reinterpret_cast<uintptr_t>(more), 1}}));
    ASSERT_EQ(Backend().MenuLog().size(), 1u);
    EXPECT_EQ(Backend().MenuLog()[0].items, (std::vector<std::string>{"First", "More"}));
    EXPECT_EQ(Backend().MenuLog()[0].chosen, 303);

    // With ReturnCommand the id comes back and no Command is posted; an
    // unscripted menu is dismissed.
    Log().clear();
    Backend().QueueMenuChoice(301);
    EXPECT_EQ(TrackPopupMenuAt(popup, tpm::ReturnCommand, 50, 60, w), 301);
    EXPECT_EQ(TrackPopupMenuAt(popup, tpm::ReturnCommand, 50, 60, w), 0);
    Pump();
    EXPECT_TRUE(Commands(Log()).empty());
    DestroyMenuObject(popup);
    EXPECT_FALSE(IsLiveMenu(more));
}

TEST_F(MenuTrackingTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner)
{
    WindowHandle w = MakeWindow("owner");
    MenuHandle popup = CreateMenuPopup();
    AppendMenuEntry(popup, mf::String, 401, "Plain");
    AppendMenuEntry(popup, mf::OwnerDraw, 402, "Drawn");
    MenuEntryInfo data;
    data.mask = mim::Data;
    data.itemData = 0xBEEF;
    ASSERT_TRUE(SetMenuEntryInfo(popup, 402, false, data));
    DrawItemInfo drawn;
    int draws = 0;
    test::OnMessage = [&](WindowHandle, uint32_t message, uintptr_t, intptr_t lParam) -> intptr_t {
        if (message == msg::MeasureItem) {
            auto* info = reinterpret_cast<MeasureItemInfo*>(lParam);
            EXPECT_EQ(info->itemId, 402u);
            EXPECT_EQ(info->itemData, 0xBEEFu);
            info->itemWidth = 90;
            info->itemHeight = 29;
            return 1;
        }
        if (message == msg::DrawItem) {
            drawn = *reinterpret_cast<DrawItemInfo*>(lParam);
            ++draws;
            // The owner draws into the popup's context.
            EXPECT_TRUE(FillArea(drawn.dc, drawn.rect, BlackBrush()));
            return 1;
        }
        return 0;
    };
    EXPECT_EQ(TrackPopupMenuAt(popup, tpm::ReturnCommand, 10, 10, w), 0);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(drawn.controlType, odt::Menu);
    EXPECT_EQ(drawn.itemId, 402u);
    EXPECT_EQ(drawn.itemState, 0u);
    EXPECT_EQ(drawn.menu, popup);
    EXPECT_EQ(drawn.itemData, 0xBEEFu);
    EXPECT_EQ(drawn.rect.bottom - drawn.rect.top, 29);
    EXPECT_GE(drawn.rect.right - drawn.rect.left, 90);
    DestroyMenuObject(popup);
}

TEST_F(MenuTrackingTest, StatesByIdAndByPositionAndGreyedItemsCannotBeChosen)
{
    WindowHandle w = MakeWindow("states");
    MenuHandle bar = MakeBar();
    MenuHandle file = GetSubmenuAt(bar, 0);
    EXPECT_EQ(EnableMenuEntry(bar, kOpen, mf::Grayed), 0);   // found in the submenu by id
    EXPECT_EQ(EnableMenuEntry(file, 0, mf::ByPosition | mf::Enabled), int(mf::Grayed));
    EXPECT_EQ(CheckMenuEntry(file, 2, mf::ByPosition | mf::Checked), 0);
    EXPECT_EQ(GetMenuEntryState(bar, kExit, mf::ByCommand), int(mf::Checked));
    EXPECT_EQ(GetMenuEntryState(file, 1, mf::ByPosition), int(mf::Separator));
    EXPECT_EQ(GetMenuEntryState(bar, 0, mf::ByPosition), int(mf::Popup) | (3 << 8));
    EXPECT_EQ(EnableMenuEntry(bar, 999, mf::Grayed), -1);
    EXPECT_EQ(GetMenuItemIdAt(file, 2), kExit);
    EXPECT_EQ(GetMenuItemIdAt(bar, 0), -1);
    EXPECT_EQ(GetMenuEntryText(bar, kExit, mf::ByCommand), "E&xit");

    EnableMenuEntry(file, kExit, mf::Grayed);
    Backend().QueueMenuChoice(kExit);
    EXPECT_EQ(TrackPopupMenuAt(file, tpm::ReturnCommand, 0, 0, w), 0);
    EXPECT_EQ(Backend().MenuLog().back().chosen, 0);
    DestroyMenuObject(bar);
}

TEST_F(MenuTrackingTest, ItemsAreInsertedModifiedAndRemoved)
{
    MenuHandle popup = CreateMenuPopup();
    MenuHandle sub = CreateMenuPopup();
    ASSERT_TRUE(AppendMenuEntry(popup, mf::String, 1, "one"));
    ASSERT_TRUE(AppendMenuEntry(popup, mf::String, 3, "three"));
    ASSERT_TRUE(InsertMenuEntry(popup, 3, mf::ByCommand | mf::String, 2, "two"));
    ASSERT_TRUE(InsertMenuEntry(popup, 99, mf::ByPosition | mf::Popup, reinterpret_cast<uintptr_t>(sub), "sub"));
    EXPECT_EQ(MenuItemCount(popup), 4);
    EXPECT_EQ(GetMenuEntryText(popup, 1, mf::ByPosition), "two");
    EXPECT_EQ(GetSubmenuAt(popup, 3), sub);
    ASSERT_TRUE(ModifyMenuEntry(popup, 2, mf::ByCommand | mf::String | mf::Checked, 22, "twenty-two"));
    EXPECT_EQ(GetMenuEntryText(popup, 22, mf::ByCommand), "twenty-two");
    EXPECT_EQ(GetMenuEntryState(popup, 22, mf::ByCommand), int(mf::Checked));
    // Removing leaves the submenu to the caller; deleting destroys it.
    ASSERT_TRUE(RemoveMenuEntry(popup, 3, mf::ByPosition));
    EXPECT_TRUE(IsLiveMenu(sub));
    ASSERT_TRUE(AppendMenuEntry(popup, mf::Popup, reinterpret_cast<uintptr_t>(sub), "sub"));
    ASSERT_TRUE(DeleteMenuEntry(popup, 3, mf::ByPosition));
    EXPECT_FALSE(IsLiveMenu(sub));
    EXPECT_FALSE(AppendMenuEntry(popup, mf::Popup, reinterpret_cast<uintptr_t>(sub), "gone"));
    EXPECT_FALSE(RemoveMenuEntry(popup, 77, mf::ByCommand));
    EXPECT_TRUE(DestroyMenuObject(popup));
    EXPECT_FALSE(DestroyMenuObject(popup));
}

TEST_F(MenuTrackingTest, HandleOfADestroyedMenuNeverNamesALaterMenu)
{
    // The allocator readily hands a freed block to the next request of its
    // size, so a later menu would take a destroyed menu's address.
    std::vector<MenuHandle> destroyed;
    for (int i = 0; i < 16; ++i) {
        MenuHandle menu = CreateMenuPopup();
        ASSERT_TRUE(DestroyMenuObject(menu));
        destroyed.push_back(menu);
    }
    std::vector<MenuHandle> later;
    for (int i = 0; i < 16; ++i)
        later.push_back(i % 2 ? CreateMenuBar() : CreateMenuPopup());
    for (MenuHandle stale : destroyed) {
        EXPECT_FALSE(IsLiveMenu(stale));
        EXPECT_FALSE(DestroyMenuObject(stale));
    }
    for (MenuHandle menu : later)
        EXPECT_TRUE(DestroyMenuObject(menu)) << "a stale handle destroyed a later menu";
}

TEST_F(MenuTrackingTest, MenuResourceLoadsAsABarOfPopups)
{
    MenuTemplate t;
    MenuItemTemplate file{MenuItemTemplate::Popup, 0, 0, "&File", {}};
    file.items = {MenuItemTemplate{MenuItemTemplate::Command, menuflag::Checked, 20001, "&Activate", {}},
                  MenuItemTemplate{MenuItemTemplate::Separator, 0, 0, "", {}},
                  MenuItemTemplate{MenuItemTemplate::Command, menuflag::Grayed, 20003, "E&xit", {}}};
    t.items = {file};
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeMenu(t, bytes, error));
    ModuleHandle module = ModuleWithResource(rt::Menu, 120, bytes);
    ASSERT_NE(module, nullptr);
    MenuHandle bar = LoadMenuResource(module, 120);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(MenuItemCount(bar), 1);
    MenuHandle popup = GetSubmenuAt(bar, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(MenuItemCount(popup), 3);
    EXPECT_EQ(GetMenuEntryState(popup, 20001, mf::ByCommand), int(mf::Checked));
    EXPECT_EQ(GetMenuEntryState(popup, 20003, mf::ByCommand), int(mf::Grayed));
    EXPECT_EQ(LoadMenuResource(module, 121), nullptr);
    DestroyMenuObject(bar);
    ReleaseModule(module);

    // A damaged resource loads nothing.
    bytes.pop_back();
    module = ModuleWithResource(rt::Menu, 120, bytes);
    EXPECT_EQ(LoadMenuResource(module, 120), nullptr);
    ReleaseModule(module);
}

TEST_F(MenuTrackingTest, MenuBarTakesItsHeightFromTheClientAreaAndShowsTheOpenTitle)
{
    WindowHandle w = MakeWindow("bar", ws::OverlappedWindow, Rect{0, 0, 300, 200});
    Rect client;
    GetWindowClientRect(w, client);
    EXPECT_EQ(client.bottom, 200);
    MenuHandle bar = MakeBar();
    Log().clear();
    ASSERT_TRUE(SetWindowMenu(w, bar));
    GetWindowClientRect(w, client);
    EXPECT_EQ(client.bottom, 200 - kMenuBarHeight);
    EXPECT_EQ(HighHalf(uintptr_t(LastOf(msg::Size)->lParam)), uint32_t(200 - kMenuBarHeight));
    Point origin{0, 0};
    ClientToScreenPoint(w, origin);
    EXPECT_EQ(origin.y, kMenuBarHeight);

    // While File is open its title is drawn highlighted; afterwards the bar
    // is plain again. (A pixel in the title's margin, clear of the text.)
    auto titlePixel = [&] {
        const ScreenSurface* strip = NonClientSurface(w);
        return strip->pixels[size_t(4) * size_t(strip->pitch) + 4];
    };
    const uint32_t menuColour = titlePixel();
    uint32_t openColour = 0;
    test::OnMessage = [&](WindowHandle, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        if (message == msg::InitMenuPopup)
            openColour = titlePixel();
        return 0;
    };
    Backend().PostClick(10, 10);
    Pump();
    const ColorRef highlight = SystemColor(syscolor::Highlight);
    EXPECT_EQ(openColour, (uint32_t(RedOf(highlight)) << 16) | (uint32_t(GreenOf(highlight)) << 8) | BlueOf(highlight));
    EXPECT_EQ(titlePixel(), menuColour);
    ASSERT_TRUE(SetWindowMenu(w, nullptr));
    GetWindowClientRect(w, client);
    EXPECT_EQ(client.bottom, 200);
    DestroyMenuObject(bar);
}

TEST_F(MenuTrackingTest, AHiddenWindowsBarIsDrawnWhenItIsReadOrShown)
{
    // The bar as a window shown throughout has it at the final size.
    MenuHandle shownBar = MakeBar();
    WindowHandle shown =
        MakeWindow("shown", ws::OverlappedWindow, Rect{0, 0, 360, 240}, test::kRecorderClass, nullptr, shownBar);
    ASSERT_NE(NonClientSurface(shown), nullptr);
    const ScreenSurface expected = *NonClientSurface(shown);
    ASSERT_EQ(expected.width, 360);
    ASSERT_EQ(expected.height, kMenuBarHeight);
    const uint32_t plain = expected.pixels[0];
    ASSERT_TRUE(std::any_of(expected.pixels.begin(), expected.pixels.end(), [&](uint32_t p) { return p != plain; }))
        << "the titles are drawn";

    // A hidden window given the same bar and sized several times before it
    // shows: its strip is drawn only when read, and then as the shown one's.
    WindowHandle hidden = CreateWindowOf(test::kRecorderClass, "hidden", ws::OverlappedWindow, 0, 50, 50, 200, 150,
                                         nullptr, nullptr, nullptr);
    ASSERT_NE(hidden, nullptr);
    MenuHandle hiddenBar = MakeBar();
    ASSERT_TRUE(SetWindowMenu(hidden, hiddenBar));
    for (const int width : {250, 420, 360})
        ASSERT_TRUE(PlaceWindow(hidden, nullptr, 0, 0, width, 240, swp::NoZOrder));
    auto sameAsShown = [&](const ScreenSurface* strip) {
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->width, expected.width);
        EXPECT_EQ(strip->height, expected.height);
        EXPECT_TRUE(strip->pixels == expected.pixels);
    };
    sameAsShown(NonClientSurface(hidden));
    ScreenSurface image;
    ASSERT_TRUE(ComposeWindowImage(hidden, image));
    ScreenSurface top;
    top.width = image.width;
    top.height = kMenuBarHeight;
    top.pitch = image.width;
    top.pixels.assign(image.pixels.begin(), image.pixels.begin() + size_t(image.width) * kMenuBarHeight);
    sameAsShown(&top);

    // Resized again while hidden, then shown: drawn at the size it shows at.
    ASSERT_TRUE(PlaceWindow(hidden, nullptr, 0, 0, 300, 240, swp::NoZOrder));
    ASSERT_TRUE(PlaceWindow(hidden, nullptr, 0, 0, 360, 240, swp::NoZOrder));
    ShowOrHideWindow(hidden, show::Show);
    sameAsShown(NonClientSurface(hidden));
    DestroyWindowObject(hidden);
    DestroyWindowObject(shown);
    DestroyMenuObject(hiddenBar);
    DestroyMenuObject(shownBar);
}
