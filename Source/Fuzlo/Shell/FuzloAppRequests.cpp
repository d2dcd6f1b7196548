// The shell requests: what a frame leaves for the shell to do after it.

#include "Dialogs/PetDialogs.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/FuzloApp.h"

void FuzloApp::HandleShlRequests()
{
    // Requests queued while these run wait for the next tick.
    zqvector<ShellRequest> requests;
    for (int i = 0; i < m_CommandList.GetN(); ++i)
        requests.Append(m_CommandList.Get(i));
    m_CommandList.Clear();
    for (int32_t i = 0; i < requests.GetSize(); ++i) {
        const ShellRequest& request = requests[i];
        switch (request.GetKind()) {
        case eShlRequest_Photo:
            HandleShlRequest_Photo();
            break;
        case eShlRequest_EngineError:
            WarnErr::EngineErrorMessage();
            break;
        case eShlRequest_EngineWarning:
            WarnErr::EngineWarningWithShutoff(0);
            break;
        case eShlRequest_Birth:
            DoBirthDialog(request.GetPetID());
            break;
        case eShlRequest_OnHisOwn:
            DoOnHisOwnPetDialog(request.GetPetID());
            break;
        default:
            // The help, web, adoption, popup-menu and picture requests
            // arrive with the menus and the dialogs.
            break;
        }
    }
}

void FuzloApp::PressPhotoShutter()
{
    plat::WindowHandle photo = g_DlgGlobals->m_hModelessDialog;
    plat::SetForegroundWindowHandle(photo);
    const uintptr_t answer = static_cast<uintptr_t>(plat::SendWindowMessage(photo, c_PhotoShutterQuestion, 0, 0));
    if (plat::HighHalf(answer) == c_PhotoButtonReplyMarker)
        plat::PostWindowMessage(photo, plat::msg::Command, plat::LowHalf(answer), 0);
}

void FuzloApp::HandleShlRequest_Photo()
{
    if (g_DlgGlobals->m_hModelessDialog != nullptr && g_DlgGlobals->m_photoDialogOpen &&
        plat::ForegroundWindow() == g_ShlGlobals->mHwndCurrent) {
        PressPhotoShutter();
        return;
    }
    // The next tick takes the photo.
    g_DlgGlobals->m_keyState = true;
}
