#pragma once
// The shell window after start-up with its main menu, its keys, the
// owner-drawn menu object and the speech session, for the tests of the shell
// requests and the menu commands; the stand-ins' calls are read from their
// log.

#include <string>
#include <vector>

#include "Dialogs/DialogFrame.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/XApex.h"
#include "Platform/Files/Module.h"
#include "Platform/Input/Accelerator.h"
#include "Platform/Widgets/Menu.h"
#include "Shell/StandInCalls.h"
#include "ShellReset.h"

class ShellRequestsTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        CShlGlobals& shl = *g_ShlGlobals;
        shl.m_appActive = true;
        shl.m_hMainMenu = plat::LoadMenuResource(plat::ProgramModule(), 120);
        plat::SetWindowMenu(shl.m_hMainWindow, shl.m_hMainMenu);
        g_FuzloApp.InitMenus();
        g_DlgGlobals->LoadGlobals();
        WinMenu::Init(plat::ProgramModule());
        VoiceRec::s_Self = new VoiceRec(shl.m_hMainWindow);
        g_FuzloApp.m_LButtonDown = g_FuzloApp.m_RButtonDown = false;
        StandInCallLog().clear();
        // The help call is real; the tests see it among the stand-ins' calls.
        SetHelpCallObserverForTesting(
            [](uint32_t command) { RecordStandInCall("DoHelpThing", static_cast<int32_t>(command)); });
        m_Headless->ClearLogs();
    }

    // The names the stand-ins recorded, in order.
    static std::vector<std::string> Calls()
    {
        std::vector<std::string> names;
        for (const StandInCall& call : StandInCallLog())
            names.push_back(call.name);
        return names;
    }

    // Sends the command messages waiting in the queue (a popup's choice).
    static void DispatchWaiting()
    {
        plat::WindowMessage message;
        while (plat::PeekWindowMessage(message, nullptr, 0, 0, plat::peek::Remove))
            plat::DispatchWindowMessage(message);
    }

    plat::HeadlessBackend& Headless() { return *m_Headless; }
};
