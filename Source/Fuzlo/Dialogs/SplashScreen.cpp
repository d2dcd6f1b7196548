#include "Dialogs/SplashScreen.h"

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/WindowSystem/WindowClass.h"

void CreateSplashScreen()
{
    // Without the title picture there is nothing to show.
}

void DestroySplashScreen()
{
    if (g_DlgGlobals == nullptr || g_DlgGlobals->m_hSplashWnd == nullptr)
        return;
    plat::DestroyWindowObject(g_DlgGlobals->m_hSplashWnd);
    g_DlgGlobals->m_hSplashWnd = nullptr;
}
