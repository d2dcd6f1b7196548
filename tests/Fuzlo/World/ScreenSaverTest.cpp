#include <gtest/gtest.h>

#include <string>

#include "Platform/Input/Cursor.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "WorldFixture.h"

namespace {

using ScreenSaverTest = WorldFixture;

TEST_F(ScreenSaverTest, SaverTakesTheWholeScreenInAWindowOfItsOwn)
{
    ASSERT_EQ(Go("Screen Saver"), Saver());
    plat::WindowHandle window = Saver()->GetSaverWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(plat::GetWindowClassName(window), c_ShellWindowClass);
    EXPECT_EQ(g_ShlGlobals->mHwndCurrent, window);
    EXPECT_TRUE(plat::IsWindowShown(window));
    EXPECT_TRUE(plat::IsTopMost(window));
    EXPECT_FALSE(plat::IsWindowShown(m_Main));
    EXPECT_EQ(g_ShlGlobals->m_shlRect, g_ShlGlobals->m_displayRect);
    EXPECT_EQ(g_ShlGlobals->m_shlMode, eShlModeScreenSaver);
    EXPECT_TRUE(g_ShlGlobals->m_inScreenSaver);
    EXPECT_FALSE(m_Backend->PointerVisible());
    // Frames go on in the saver window.
    const int32_t drawn = g_ShlGlobals->m_frameTick;
    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(g_ShlGlobals->m_frameTick, drawn + 1);
}

struct InputCase {
    const char* name;
    uint32_t message;
    uintptr_t wParam;
    int32_t dx;
    int32_t dy;
    bool ends;
};

TEST_F(ScreenSaverTest, InputEndsTheSaverAndTheNextFrameGoesBack)
{
    const InputCase cases[] = {
        {"key", plat::msg::KeyDown, 'A', 0, 0, true},
        {"system key", plat::msg::SysKeyDown, plat::vk::F10, 0, 0, true},
        {"left button", plat::msg::LeftButtonDown, plat::mk::LeftButton, 0, 0, true},
        {"right button", plat::msg::RightButtonDown, plat::mk::RightButton, 0, 0, true},
        {"middle button", plat::msg::MiddleButtonDown, plat::mk::MiddleButton, 0, 0, true},
        {"two pixels right", plat::msg::MouseMove, 0, 2, 0, true},
        {"two pixels up", plat::msg::MouseMove, 0, 0, -2, true},
        {"one pixel of jitter", plat::msg::MouseMove, 0, 1, -1, false},
        {"key up", plat::msg::KeyUp, 'A', 0, 0, false},
    };
    Area* playroom = g_Oberon.GetArea("Playroom");
    const XRect windowed = g_ShlGlobals->m_shlRect;
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_Backend->SetCursorPosition(500, 400);
        ASSERT_EQ(Go("Screen Saver"), Saver());
        plat::WindowHandle window = Saver()->GetSaverWindow();
        m_Backend->SetCursorPosition(500 + c.dx, 400 + c.dy);
        plat::SendWindowMessage(window, c.message, c.wParam, plat::PointParam(500 + c.dx, 400 + c.dy));
        if (!c.ends) {
            EXPECT_EQ(g_Oberon.GetMove(), Saver());
            EXPECT_TRUE(g_ShlGlobals->m_inScreenSaver);
            Go("Playroom");
            continue;
        }
        EXPECT_EQ(g_Oberon.GetMove(), playroom);
        EXPECT_FALSE(g_ShlGlobals->m_inScreenSaver);
        EXPECT_TRUE(m_Backend->PointerVisible());
        EXPECT_FALSE(g_FuzloApp.m_WantToQuit);
        g_FuzloApp.DoDrawFrame();
        EXPECT_EQ(&g_Oberon.GetHere(), playroom);
        EXPECT_FALSE(plat::IsLiveWindow(window));
        EXPECT_EQ(Saver()->GetSaverWindow(), nullptr);
        EXPECT_EQ(g_ShlGlobals->mHwndCurrent, m_Main);
        EXPECT_TRUE(plat::IsWindowShown(m_Main));
        EXPECT_EQ(g_ShlGlobals->m_shlRect, windowed);
    }
}

TEST_F(ScreenSaverTest, PointerPositionComesFromTheMotionEvent)
{
    // After an absolute move the global pointer state may still show the
    // old place (or a place the event has not reached yet): the event's own
    // position decides.
    struct Case {
        const char* name;
        int32_t globalX;
        int32_t eventX;
        bool ends;
    };
    const Case cases[] = {
        {"absolute move the global state missed", 500, 560, true},
        {"global state ahead of a jitter event", 560, 501, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Backend->SetCursorPosition(500, 400);
        ASSERT_EQ(Go("Screen Saver"), Saver());
        m_Backend->SetCursorPosition(c.globalX, 400);
        const XRect& screen = g_ShlGlobals->m_displayRect;
        plat::SendWindowMessage(Saver()->GetSaverWindow(), plat::msg::MouseMove, 0,
                                plat::PointParam(c.eventX - screen.left, 400 - screen.top));
        EXPECT_EQ(g_ShlGlobals->m_inScreenSaver, !c.ends);
        Go("Playroom");
    }
}

TEST_F(ScreenSaverTest, InputEndsTheProgramWhenStartedAsTheSaver)
{
    g_SSvGlobals->m_screenSaverMode = true;
    ASSERT_EQ(Go("Screen Saver"), Saver());
    plat::SendWindowMessage(Saver()->GetSaverWindow(), plat::msg::KeyDown, ' ', 0);
    EXPECT_TRUE(g_FuzloApp.m_WantToQuit);
    EXPECT_TRUE(m_Backend->PointerVisible());
    // No way back is asked for: the program ends.
    EXPECT_EQ(g_Oberon.GetMove(), Saver());
    EXPECT_TRUE(QuitRequested());
}

TEST_F(ScreenSaverTest, SaverWindowDestroyedFromOutsideGoesBackAtOnce)
{
    ASSERT_EQ(Go("Screen Saver"), Saver());
    plat::DestroyWindowObject(Saver()->GetSaverWindow());
    EXPECT_EQ(&g_Oberon.GetHere(), g_Oberon.GetArea("Playroom"));
    EXPECT_EQ(g_ShlGlobals->mHwndCurrent, m_Main);
    EXPECT_TRUE(plat::IsWindowShown(m_Main));
    EXPECT_TRUE(m_Backend->PointerVisible());
}

TEST_F(ScreenSaverTest, AskedWhetherStableAnswersOnlyAfterAnEndAndALaterFrame)
{
    const uintptr_t tagged = plat::MakeParam(0, c_SSvMsgTag);
    EXPECT_EQ(plat::SendWindowMessage(m_Main, WM_USER_SSVASKSTABLE, tagged, 0), 0);
    Go("Screen Saver");
    Go("Playroom");
    EXPECT_EQ(plat::SendWindowMessage(m_Main, WM_USER_SSVASKSTABLE, tagged, 0), 0);
    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(plat::SendWindowMessage(m_Main, WM_USER_SSVASKSTABLE, tagged, 0), 1);
    // Without the tag the message is not the saver's.
    EXPECT_EQ(plat::SendWindowMessage(m_Main, WM_USER_SSVASKSTABLE, 0, 0), 0);
}

class PreviewTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        g_SSvGlobals->m_screenSaverMode = true;
        g_SSvGlobals->m_preview = true;
        g_SSvGlobals->m_parentWindow = 4242;
    }
};

TEST_F(PreviewTest, PreviewIsShownInsideTheHostWindowUntilTheHostEndsIt)
{
    m_Backend->RegisterForeignWindow(4242, 152, 112);
    ASSERT_EQ(Go("Screen Saver"), Saver());
    plat::WindowHandle window = Saver()->GetSaverWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Saver()->GetIsEmbedded());
    EXPECT_EQ(m_Backend->EmbeddedIn(window), 4242u);
    EXPECT_EQ(g_ShlGlobals->mHwndCurrent, window);
    EXPECT_EQ(g_ShlGlobals->m_shlRect, XRect(0, 0, 152, 112));
    EXPECT_FALSE(plat::IsTopMost(window));
    EXPECT_TRUE(plat::IsWindowShown(window));
    EXPECT_TRUE(m_Backend->PointerVisible());

    // Input belongs to the host's dialog: it ends nothing.
    m_Backend->SetCursorPosition(900, 700);
    plat::SendWindowMessage(window, plat::msg::MouseMove, 0, plat::PointParam(20, 20));
    plat::SendWindowMessage(window, plat::msg::KeyDown, 'A', 0);
    plat::SendWindowMessage(window, plat::msg::LeftButtonDown, plat::mk::LeftButton, 0);
    EXPECT_FALSE(g_FuzloApp.m_WantToQuit);
    EXPECT_TRUE(g_ShlGlobals->m_inScreenSaver);

    // The host closes its window: the preview, and the program, end.
    m_Backend->RemoveForeignWindow(4242);
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(g_FuzloApp.m_WantToQuit);
}

TEST_F(PreviewTest, PreviewThatCannotBeShownEndsTheProgramWithAClearLine)
{
    struct Case {
        const char* name;
        uint32_t registered; // a host window that exists, 0 none
    };
    const Case cases[] = {
        {"no embedding on this display", 0},
        {"another window than the one asked for", 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.registered != 0)
            m_Backend->RegisterForeignWindow(c.registered, 200, 150);
        g_FuzloApp.m_WantToQuit = false;
        testing::internal::CaptureStderr();
        Go("Screen Saver");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Cubbit: cannot show a screen-saver preview here: "), std::string::npos) << err;
        EXPECT_TRUE(g_FuzloApp.m_WantToQuit);
        EXPECT_TRUE(QuitRequested());
        EXPECT_EQ(Saver()->GetSaverWindow(), nullptr);
        EXPECT_EQ(g_ShlGlobals->mHwndCurrent, m_Main);
        EXPECT_FALSE(g_ShlGlobals->m_inScreenSaver);
        EXPECT_TRUE(m_Backend->PointerVisible());
        g_FuzloApp.m_WantToQuit = false;
        Go("Playroom");
        if (c.registered != 0)
            m_Backend->RemoveForeignWindow(c.registered);
    }
}

} // namespace
