#pragma once
// Puts the application object and the process back as a new program finds
// them, between the cases of a test that starts the shell more than once
// (after every test the shared reset does it, support/GlobalReset.h).

#include <gtest/gtest.h>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/FuzloApp.h"
#include "Shell/WinMenu.h"
#include "Speech/VoiceRec.h"
#include "support/GlobalReset.h"

inline void ResetShellBetweenCases()
{
    ResetShellState();
    // The shell window's destruction posted the quit; take it away so the
    // next case's loop does not end at once.
    plat::WindowMessage message;
    while (plat::PeekWindowMessage(message, nullptr, 0, 0, plat::peek::Remove)) {
    }
    DeleteGlobals();
    XApex::ClearError();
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
    }

    plat::HeadlessBackend* m_Headless = nullptr;
};
