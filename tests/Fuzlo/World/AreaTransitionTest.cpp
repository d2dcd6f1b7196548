#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Objects/ZuraSprite.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Shell/FuzloApp.h"
#include "World/Area_Transitory.h"
#include "WorldFixture.h"

namespace {

using AreaTransitionTest = WorldFixture;

bool SameRect(const plat::Rect& a, const plat::Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(AreaTransitionTest, RequestedAreaIsEnteredByTheNextFrameWhichEndsThere)
{
    Area* playroom = g_Oberon.GetArea("Playroom");
    Area* full = g_Oberon.GetArea("Fullscreen");
    ASSERT_NE(playroom, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(g_Oberon.GetArea("playroom"), nullptr);
    EXPECT_EQ(&g_Oberon.GetHere(), playroom);
    EXPECT_EQ(g_ShlGlobals->m_shlMode, eShlModeWindow);

    g_Oberon.SetHere(*full);
    EXPECT_EQ(&g_Oberon.GetHere(), playroom);
    const int32_t ticks = g_ShlGlobals->m_frameTick;
    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(&g_Oberon.GetHere(), full);
    EXPECT_EQ(g_Oberon.GetLast(), playroom);
    EXPECT_EQ(g_ShlGlobals->m_shlMode, eShlModeFullScreen);
    // The frame of a move ends with the move.
    EXPECT_EQ(g_ShlGlobals->m_frameTick, ticks);

    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(&g_Oberon.GetHere(), full);
    EXPECT_EQ(g_ShlGlobals->m_frameTick, ticks + 1);
}

TEST_F(AreaTransitionTest, FullScreenTakesTheMainWindowAndGivesItBack)
{
    // A normal window of the size a drag leaves at least.
    ASSERT_TRUE(plat::MoveWindowTo(m_Main, 10, 20, c_MinShellWindowWidth + 24, c_MinShellWindowHeight + 8, true));
    plat::Rect before;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, before));
    plat::MenuHandle menu = plat::GetWindowMenu(m_Main);
    ASSERT_NE(menu, nullptr);

    Go("Fullscreen");
    const plat::Rect work = plat::WorkArea();
    plat::Rect during;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, during));
    EXPECT_TRUE(SameRect(during, work));
    EXPECT_NE(plat::GetWindowStyle(m_Main) & plat::ws::Popup, 0u);
    EXPECT_EQ(plat::GetWindowStyle(m_Main) & plat::ws::Caption, 0u);
    EXPECT_EQ(plat::GetWindowMenu(m_Main), nullptr);
    EXPECT_TRUE(plat::IsWindowShown(m_Main));
    EXPECT_EQ(g_ShlGlobals->m_shlRect, XRect(0, 0, work.right - work.left, work.bottom - work.top));

    Go("Playroom");
    plat::Rect after;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, after));
    EXPECT_TRUE(SameRect(after, before));
    EXPECT_EQ(plat::GetWindowStyle(m_Main) & plat::ws::Popup, 0u);
    EXPECT_NE(plat::GetWindowStyle(m_Main) & plat::ws::Caption, 0u);
    EXPECT_EQ(plat::GetWindowMenu(m_Main), menu);
    EXPECT_TRUE(plat::IsWindowShown(m_Main));
    EXPECT_EQ(g_ShlGlobals->m_shlMode, eShlModeWindow);
    plat::Rect client;
    ASSERT_TRUE(plat::GetWindowClientRect(m_Main, client));
    EXPECT_EQ(g_ShlGlobals->m_shlRect, XRect(0, 0, client.right - client.left, client.bottom - client.top));
}

TEST_F(AreaTransitionTest, TransitoryAreaRemembersTheAreaJustLeft)
{
    auto* full = static_cast<Area_Transitory*>(g_Oberon.GetArea("Fullscreen"));
    Area* playroom = g_Oberon.GetArea("Playroom");
    Go("Fullscreen");
    Go("Playroom");
    Go("Fullscreen");
    EXPECT_EQ(full->GetPreviousArea(), playroom);
    Go("Screen Saver");
    EXPECT_EQ(Saver()->GetPreviousArea(), full);
    Go("Fullscreen");
    EXPECT_EQ(full->GetPreviousArea(), Saver());
}

TEST_F(AreaTransitionTest, FullScreenLosingTheActivationMinimisesAndRetakesThePictureOnRestore)
{
    auto* full = static_cast<Area_Fullscreen*>(Go("Fullscreen"));
    plat::SendWindowMessage(m_Main, plat::msg::ActivateApp, 0, 0);
    EXPECT_TRUE(plat::IsWindowMinimized(m_Main));
    EXPECT_TRUE(full->GetRefreshPending());
    plat::ShowOrHideWindow(m_Main, plat::show::Restore);
    EXPECT_FALSE(plat::IsWindowMinimized(m_Main));
    EXPECT_FALSE(full->GetRefreshPending());
}

TEST_F(AreaTransitionTest, AWindowSmallerThanADragLeavesComesBackAtThatMinimum)
{
    // As in a start in full screen: the window taken over was never shown
    // at a normal size.
    ASSERT_TRUE(plat::MoveWindowTo(m_Main, 30, 40, 375, 300, true));
    Go("Fullscreen");
    Area* playroom = Go("Playroom");
    // The room places the window where the player left it, within the
    // room's own minimum.
    const XSize minimum = playroom->GetMinWindowXSize();
    plat::Rect after;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, after));
    EXPECT_EQ(after.left, 30);
    EXPECT_EQ(after.top, 40);
    EXPECT_EQ(after.right - after.left, minimum.cx);
    EXPECT_EQ(after.bottom - after.top, minimum.cy);
}

TEST_F(AreaTransitionTest, EscapeLeavesFullScreenForTheRoomThePlayerCameFrom)
{
    ASSERT_TRUE(plat::MoveWindowTo(m_Main, 10, 20, c_MinShellWindowWidth, c_MinShellWindowHeight, true));
    plat::Rect before;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, before));
    Go("Nursery");
    Go("Fullscreen");
    // Other keys stay in full screen.
    plat::SendWindowMessage(m_Main, plat::msg::KeyDown, 'A', 0);
    g_FuzloApp.DoDrawFrame();
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Fullscreen");
    plat::SendWindowMessage(m_Main, plat::msg::KeyDown, plat::vk::Escape, 0);
    g_FuzloApp.DoDrawFrame();
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Nursery");
    EXPECT_EQ(g_ShlGlobals->m_shlMode, eShlModeWindow);
    plat::Rect after;
    ASSERT_TRUE(plat::GetWindowScreenRect(m_Main, after));
    EXPECT_TRUE(SameRect(after, before));
    EXPECT_NE(plat::GetWindowMenu(m_Main), nullptr);

    // Entered from no room (the screen saver): back to the playroom.
    Go("Screen Saver");
    Go("Fullscreen");
    plat::SendWindowMessage(m_Main, plat::msg::KeyDown, plat::vk::Escape, 0);
    g_FuzloApp.DoDrawFrame();
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
}

class TestSprite : public ZuraSprite {
public:
    explicit TestSprite(const XRect& r) { SetDrawRect(r); }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

TEST_F(AreaTransitionTest, SpritesOffTheShellAreMovedBackInside)
{
    // A room's playable rectangle reaches past the shell's edges.
    XRect world;
    g_Oberon.GetHere().GetWorldBoundary(world);
    const int32_t l = world.left;
    const int32_t t = world.top;
    const int32_t r = world.right;
    const int32_t b = world.bottom;
    struct Case {
        XRect from;
        XRect to;
    };
    const Case cases[] = {
        {XRect(10, 10, 50, 50), XRect(10, 10, 50, 50)},
        {XRect(r - 10, t - 20, r + 30, t + 20), XRect(r - 40, t, r, t + 40)},
        {XRect(l - 15, b - 10, l + 25, b + 20), XRect(l, b - 30, l + 40, b)},
        // Larger than the boundary: the top left corner stays in view.
        {XRect(l - 50, t - 50, r + 50, b + 50), XRect(l, t, r + 100, b + 100)},
    };
    std::vector<std::unique_ptr<TestSprite>> sprites;
    for (const Case& c : cases) {
        sprites.push_back(std::make_unique<TestSprite>(c.from));
        // Not clipped on the way in, so that the world manager's pass does
        // the work.
        sprites.back()->SetClipable(false);
        g_Oberon.MoveZuraToHere(*sprites.back(), -1);
        sprites.back()->SetClipable(true);
    }
    g_Oberon.FixSpritesOffscreen();
    for (size_t i = 0; i < sprites.size(); ++i)
        EXPECT_EQ(sprites[i]->GetDrawRect(), cases[i].to) << i;
}

} // namespace
