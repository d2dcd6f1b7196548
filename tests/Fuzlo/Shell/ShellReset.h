#pragma once
// Puts the application object and the process back as a new program finds
// them, after a test that started (part of) the shell and cleaned it up.

#include <gtest/gtest.h>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Platform/Backend.h"
#include "Platform/MessageQueue.h"
#include "Platform/Module.h"
#include "Platform/Window.h"
#include "Platform/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/FuzloApp.h"
#include "Shell/WinMenu.h"
#include "Speech/VoiceRec.h"

inline void ResetShellAfterTest()
{
    // What the application object's destructor frees at the end of the
    // program.
    delete VoiceRec::s_Self;
    VoiceRec::s_Self = nullptr;
    delete WinMenu::s_Self;
    WinMenu::s_Self = nullptr;
    // The shell window's destruction posted the quit; take it away so the
    // next test's loop does not end at once.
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

// A test with the shell window made and shown, as after start-up, on the
// headless backend; cleaned up and reset after the test.
class ShellWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Headless = &plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        g_FuzloApp.RegisterWindowClass();
        g_FuzloApp.CreateMainWindow();
        plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::ShowNormal);
        g_FuzloApp.m_InitState = 2;
    }

    void TearDown() override
    {
        g_FuzloApp.Cleanup();
        ResetShellAfterTest();
    }

    plat::HeadlessBackend* m_Headless = nullptr;
};
