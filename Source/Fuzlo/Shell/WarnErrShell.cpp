// The shell's side of the error and warning messages.

#include "Foundation/WarnErrShell.h"

#include "Dialogs/FuzloDialogPalette.h"
#include "Shell/FuzloApp.h"
#include "Shell/ShellRequest.h"

namespace warnshell {

void ReleaseMouseButtons()
{
    // Only the app's own record of the buttons is cleared here; no button message is sent.
    g_FuzloApp.m_LButtonDown = false;
    g_FuzloApp.m_RButtonDown = false;
}

bool InDrawFrame()
{
    return g_FuzloApp.m_InDrawFrame;
}

bool Starting()
{
    // State 1 alone counts as starting; every other value answers false.
    return g_FuzloApp.m_InitState == 1;
}

void RequestEngineError()
{
    // Queued, not shown, so no box opens inside a frame; the request carries only its kind.
    g_FuzloApp.m_CommandList.Push(ShellRequest(eShlRequest_EngineError));
}

void RequestEngineWarning()
{
    g_FuzloApp.m_CommandList.Push(ShellRequest(eShlRequest_EngineWarning));
}

void PaintDialogPalette(plat::WindowHandle dialog)
{
    InitFuzloDialogPalette(dialog);
}

} // namespace warnshell
