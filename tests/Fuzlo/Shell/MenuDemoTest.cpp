// The menu demo headless: its go-to menu is longer than the screen and
// scrolls, its current room is greyed and a chosen room becomes the demo
// world's current one; the area menu grows its selected item by the picture;
// the paint menu shows the ramps; every menu ends without a choice on
// Escape. Pixels are probed in the menu window's surface where no text is.

#include <gtest/gtest.h>

#include "Foundation/CShlGlobals.h"
#include "Graphics/XAbstractDraw.h"
#include "MenuDemoScene.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/Input/Input.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/WinMenu.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "support/TestSandbox.h"

namespace {

class MenuDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Headless = &plat::InstallHeadlessBackend();
        m_Headless->SetMilliseconds(1000);
        NewGlobals(plat::ProgramModule());
        m_Scene = std::make_unique<MenuDemoScene>();
        ASSERT_NE(m_Scene->Owner(), nullptr);
        Dispatch();
    }

    void TearDown() override
    {
        m_Scene.reset();
        DeleteGlobals();
    }

    static void Dispatch()
    {
        plat::WindowMessage message;
        for (int i = 0; i < 10000 && plat::PeekWindowMessage(message, nullptr, 0, 0, plat::peek::Remove); ++i)
            plat::DispatchWindowMessage(message);
    }

    void MoveMouse(int32_t x, int32_t y)
    {
        plat::InputMessage m;
        m.message = plat::msg::MouseMove;
        m.x = x;
        m.y = y;
        m_Headless->PostInput(m);
        Dispatch();
    }

    void Tick()
    {
        m_Headless->AdvanceMilliseconds(WinMenu::c_MenuTimerPeriod);
        Dispatch();
    }

    static plat::WindowHandle MenuWindow() { return WinMenu::self()->GetWindow(); }

    static plat::Rect MenuRect()
    {
        plat::Rect r;
        plat::GetWindowScreenRect(MenuWindow(), r);
        return r;
    }

    // The menu window's pixel (client coordinates) as 0x00RRGGBB, after the
    // window has painted.
    static uint32_t MenuPixel(int32_t x, int32_t y)
    {
        const plat::ScreenSurface* surface = plat::WindowSurface(MenuWindow());
        if (surface == nullptr || x < 0 || y < 0 || x >= surface->width || y >= surface->height)
            return 0xFFFFFFFFu;
        return surface->pixels[size_t(y) * size_t(surface->pitch) + size_t(x)] & 0x00FFFFFFu;
    }

    // Opens a menu with a click in the owner, as the player does.
    void ClickOwner()
    {
        m_Headless->PostClickOn(m_Scene->Owner());
        Dispatch();
    }

    plat::HeadlessBackend* m_Headless = nullptr;
    std::unique_ptr<MenuDemoScene> m_Scene;
};

TEST_F(MenuDemoTest, TheGoToMenuIsLongerThanTheScreenScrollsAndMovesTheWorld)
{
    ASSERT_EQ(m_Scene->Next(), MenuDemoScene::eGoto);
    ClickOwner();
    ASSERT_NE(MenuWindow(), nullptr) << m_Scene->LastChoice() << " " << m_Scene->Cancels() << " " << m_Scene->Status() << " next " << m_Scene->Next();
    WinMenu& menu = *WinMenu::self();
    const int count = plat::MenuItemCount(m_Scene->Menu(MenuDemoScene::eGoto));
    EXPECT_GT(count, MenuDemoScene::cRooms);
    EXPECT_LT(menu.GetLastVisible(), count - 1);
    const plat::Rect r = MenuRect();
    const plat::DisplayInfo display = m_Headless->Display();
    EXPECT_GE(r.top, display.workTop - 1);
    EXPECT_LE(r.bottom, display.workBottom);

    // The playroom, where the demo starts, is greyed.
    bool playroomGreyed = false;
    for (int i = 0; i < count; ++i) {
        if (plat::GetMenuEntryText(m_Scene->Menu(MenuDemoScene::eGoto), uint32_t(i), plat::mf::ByPosition) ==
            "Playroom")
            playroomGreyed = (plat::GetMenuEntryState(m_Scene->Menu(MenuDemoScene::eGoto), uint32_t(i),
                                                      plat::mf::ByPosition) & plat::mf::Grayed) != 0;
    }
    EXPECT_TRUE(playroomGreyed);

    // Resting at the bottom edge scrolls.
    MoveMouse(r.left + 5, r.bottom - 5);
    MoveMouse(r.left + 5, r.bottom - 4);
    const int32_t first = menu.GetFirstVisible();
    Tick();
    Tick();
    EXPECT_EQ(menu.GetFirstVisible(), first + 2);

    // A click on a room item chooses it; the world moves there.
    MoveMouse(r.left + 5, r.top + (r.bottom - r.top) / 2);
    const int32_t selected = menu.GetSelected();
    ASSERT_GE(selected, 0);
    const std::string chosen =
        plat::GetMenuEntryText(m_Scene->Menu(MenuDemoScene::eGoto), uint32_t(selected), plat::mf::ByPosition);
    m_Headless->PostClick(r.left + 5, r.top + (r.bottom - r.top) / 2);
    Dispatch();
    m_Headless->AdvanceMilliseconds(WinMenu::c_FlashMilliseconds);
    Dispatch();
    EXPECT_EQ(MenuWindow(), nullptr);
    EXPECT_NE(m_Scene->LastChoice(), 0u);
    ASSERT_TRUE(g_Oberon.HasHere());
    EXPECT_EQ(chosen, g_Oberon.GetHere().GetAreaName());
    EXPECT_FALSE(g_ShlGlobals->m_popupMenuShowing);
}

TEST_F(MenuDemoTest, TheAreaMenuGrowsItsSelectedItemAndThePaintMenuShowsTheRamps)
{
    ASSERT_TRUE(m_Scene->Open(MenuDemoScene::eArea, 50, 50));
    WinMenu& menu = *WinMenu::self();
    plat::Rect r = MenuRect();
    const int32_t closed = r.bottom - r.top;
    // The first move is recorded only; the next selects the third item,
    // which has a picture: the window grows by it.
    MoveMouse(r.left + 5, r.top + 45);
    MoveMouse(r.left + 5, r.top + 46);
    ASSERT_EQ(menu.GetSelected(), 2);
    Dispatch();
    r = MenuRect();
    EXPECT_EQ(r.bottom - r.top, closed + 48);
    m_Headless->PostKey(plat::vk::Escape);
    Dispatch();
    EXPECT_EQ(MenuWindow(), nullptr);
    EXPECT_EQ(m_Scene->Cancels(), 1);
    EXPECT_EQ(m_Scene->LastChoice(), 0u);

    ASSERT_TRUE(m_Scene->Open(MenuDemoScene::ePaint, 50, 50));
    plat::RepaintWindowNow(MenuWindow());
    Dispatch();
    // The fifth item is the can's colour: the swatches of ramp 4 show on
    // its background, ten of them across the item shrunk by 2.
    const plat::ColorQuad* ideal = XAbstractDraw::GetIdealBitmap()->bmiColors;
    const int32_t width = MenuRect().right - MenuRect().left;
    const int32_t itemHeight = 18;
    const int32_t y = MenuDemoScene::cCanColor * itemHeight + itemHeight / 2;
    for (int i = 0; i < 10; ++i) {
        const int32_t x = 2 + (width - 4) * i / 10 + 1;
        EXPECT_EQ(MenuPixel(x, y), plat::PixelOf(ideal[10 + 10 * MenuDemoScene::cCanColor + i]) & 0x00FFFFFFu)
            << "swatch " << i;
    }
    m_Headless->PostKey(plat::vk::Escape);
    Dispatch();
    EXPECT_EQ(m_Scene->Cancels(), 2);
}

} // namespace
