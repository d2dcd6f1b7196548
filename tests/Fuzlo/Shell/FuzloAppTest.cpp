#include <gtest/gtest.h>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Platform/Backend.h"
#include "Platform/MessageQueue.h"
#include "Platform/Module.h"
#include "Platform/WindowClass.h"
#include "Platform/WindowState.h"
#include "Shell/FuzloApp.h"
#include "World/PetModule.h"

namespace {

// A game module that ends the run after a number of frames.
class CountingModule : public PetModule {
public:
    explicit CountingModule(int framesToRun) : m_FramesToRun(framesToRun) {}
    void DoDrawFrame() override
    {
        ++m_FramesDrawn;
        if (m_FramesDrawn == m_FramesToRun)
            g_FuzloApp.SetWantToQuit();
    }

private:
    int m_FramesToRun;
};

class FuzloAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        g_FuzloApp.RegisterWindowClass();
        g_FuzloApp.CreateMainWindow();
        plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::ShowNormal);
        g_FuzloApp.m_InitState = 2;
    }

    void TearDown() override
    {
        g_FuzloApp.Cleanup();
        // The shell window's destruction posted the quit; take it away so
        // the next test's loop does not end at once.
        plat::WindowMessage message;
        while (plat::PeekWindowMessage(message, nullptr, 0, 0, plat::peek::Remove)) {
        }
        DeleteGlobals();
        g_FuzloApp.m_WantToQuit = false;
        g_FuzloApp.m_InitState = 0;
        g_FuzloApp.m_Error = eErrNone;
        XApex::ClearError();
        plat::InstallHeadlessBackend();
    }

    CountingModule& UseModule(int frames)
    {
        auto* module = new CountingModule(frames);
        g_FuzloApp.m_PetModule = module;
        return *module;
    }
};

TEST_F(FuzloAppTest, FrameTimerDrivesFramesUntilQuit)
{
    CountingModule& module = UseModule(5);
    EXPECT_EQ(g_FuzloApp.Run(), 0);
    EXPECT_EQ(module.GetFramesDrawn(), 5);
    EXPECT_FALSE(g_FuzloApp.m_InDrawFrame);
}

TEST_F(FuzloAppTest, ModalDialogSkipsExactlyTheNextTick)
{
    CountingModule& module = UseModule(1000);
    g_DlgGlobals->m_SkipTimerMsg = 1;
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(module.GetFramesDrawn(), 0);
    EXPECT_EQ(g_DlgGlobals->m_SkipTimerMsg, 0);
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(module.GetFramesDrawn(), 1);
}

TEST_F(FuzloAppTest, PrivateMessageWithoutTagIsIgnored)
{
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
    plat::ShowOrHideWindow(shell, plat::show::Minimize);
    g_FuzloApp.DoWndProc(shell, WM_USER_BRING2FRONT, 12345, 0);
    EXPECT_TRUE(plat::IsWindowMinimized(shell));
    g_FuzloApp.DoWndProc(shell, WM_USER_BRING2FRONT, c_FuzloMsgTag, 0);
    EXPECT_FALSE(plat::IsWindowMinimized(shell));
}

TEST_F(FuzloAppTest, ErrorInFrameEndsTheRunThroughTheWindowProcedure)
{
    class Failing : public PetModule {
        void DoDrawFrame() override { RaiseEngineError(eErrBadFrame); }
    };
    g_FuzloApp.m_PetModule = new Failing;
    ASSERT_FALSE(g_ShlGlobals->m_minimized);
    ASSERT_TRUE(plat::IsWindowShown(g_ShlGlobals->mHwndCurrent));
    EXPECT_EQ(g_FuzloApp.Run(), 0);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrBadFrame);
    EXPECT_FALSE(g_FuzloApp.m_InDrawFrame);
    g_FuzloApp.m_Error = eErrNone;
    XApex::ClearError();
}

struct CommandLineCase {
    const char* text;
    FuzloApp::ECMDLine mode;
    bool preview;
    uint32_t parent;
};

TEST_F(FuzloAppTest, CommandLineTable)
{
    const CommandLineCase cases[] = {
        {"", FuzloApp::eCMDLine_Normal, false, 0},
        {"/s", FuzloApp::eCMDLine_Normal, false, 0},
        {"/s 123", FuzloApp::eCMDLine_Normal, false, 0},
        {"/sp12345", FuzloApp::eCMDLine_ScreenSaver, true, 12345},
        {"-s123", FuzloApp::eCMDLine_ScreenSaver, false, 0},
        {"/SP77", FuzloApp::eCMDLine_ScreenSaver, false, 0},
        {"-F", FuzloApp::eCMDLine_FullScreen, false, 0},
        {"/a", FuzloApp::eCMDLine_FullScreen, false, 0},
        {"/k", FuzloApp::eCMDLine_Normal, false, 0},
    };
    for (const CommandLineCase& c : cases) {
        g_SSvGlobals->m_preview = false;
        EXPECT_EQ(g_FuzloApp.ParseCommandLine(c.text), c.mode) << c.text;
        EXPECT_EQ(g_SSvGlobals->m_preview, c.preview) << c.text;
    }
    g_SSvGlobals->m_screenSaverMode = false;
}

} // namespace
