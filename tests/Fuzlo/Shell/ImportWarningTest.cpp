// The import warnings through the window system: a warning box closing hands
// the activation back to the shell window within the program, so it never
// sets off the activation path that shows every pending warning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/FuzloApp.h"
#include "ShellReset.h"

namespace {

using ImportWarningTest = ShellWindowTest;

TEST_F(ImportWarningTest, PrivateMessageShowsTheOneWarningItAsksFor)
{
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
    ASSERT_EQ(plat::ActiveWindow(), shell);
    ASSERT_TRUE(g_ShlGlobals->m_appActive);
    const struct {
        intptr_t which;
        const char* title;
    } cases[] = {
        {1, "Change in Adopted Cubbit Folder"},
        {2, "Error During Import"},
        {3, "Error During Import"},
    };
    for (const auto& c : cases) {
        CDlgGlobals& dlg = *g_DlgGlobals;
        dlg.m_pendingBabiesChanged = dlg.m_pendingDamagedFiles = dlg.m_pendingMissingBreed = true;
        m_Headless->ClearLogs();
        plat::SendWindowMessage(shell, WM_USER_IMPORTWARNING, c_FuzloMsgTag, c.which);
        const auto& shown = m_Headless->DialogLog();
        ASSERT_EQ(shown.size(), 1u) << c.which;
        EXPECT_EQ(shown[0].title, c.title) << c.which;
        // The other two wait for the program's next activation.
        const std::vector<bool> pending{dlg.m_pendingBabiesChanged, dlg.m_pendingDamagedFiles,
                                        dlg.m_pendingMissingBreed};
        std::vector<bool> expected(3, true);
        expected[size_t(c.which - 1)] = false;
        EXPECT_EQ(pending, expected) << c.which;
        EXPECT_EQ(plat::ActiveWindow(), shell) << c.which;
        EXPECT_TRUE(g_ShlGlobals->m_appActive) << c.which;
    }
}

} // namespace
