// The shell requests: what a frame leaves for the shell to do after it.

#include <string>

#include "Dialogs/DialogFrame.h"
#include "Dialogs/PetDialogs.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XMemory.h"
#include "Foundation/XTSmartPtr.h"
#include "Items/Sprite_Pict.h"
#include "Platform/System/ShellOpen.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/DirSpyTask.h"
#include "Shell/FuzloApp.h"
#include "Shell/WinMenu.h"
#include "World/AdoptedCubbit.h"
#include "World/Sprite_Adpt.h"

namespace {

// The web links' strings and the help command of the help request.
constexpr int IDS_WEB_NEWS = 7852;
constexpr int IDS_WEB_ADOPT = 7853;
constexpr int IDS_WEB_TOYS = 7854;
constexpr uint32_t c_HelpContents = 9;

} // namespace

void FuzloApp::HandleShlRequests()
{
    // A copy of the pending requests; requests queued while these run land
    // in the emptied list and wait for the next tick.
    const CommandList requests(m_CommandList);
    m_CommandList.Clear();
    for (int i = 0; i < requests.GetN(); ++i) {
        const ShellRequest& request = requests.Get(i);
        switch (request.GetKind()) {
        case eShlRequest_Help:
            DoHelpThing(c_HelpContents, 0);
            break;
        case eShlRequest_WebNews:
            GoToWeb(IDS_WEB_NEWS);
            break;
        case eShlRequest_WebAdopt:
            GoToWeb(IDS_WEB_ADOPT);
            break;
        case eShlRequest_WebToys:
            GoToWeb(IDS_WEB_TOYS);
            break;
        case eShlRequest_AdoptCertificate:
            if (g_Adpt != nullptr)
                g_Adpt->RunAdoptCertificate();
            break;
        case eShlRequest_UnadoptedBaby:
        case eShlRequest_NameNewBaby:
        case eShlRequest_Pledge: {
            // The adoption flow reads how the dialog ended on a later frame.
            const bool shown = !ModalDialogIsUp();
            const bool accepted = request.GetKind() == eShlRequest_UnadoptedBaby ? DoAdoptBabyDialog1Alt()
                                  : request.GetKind() == eShlRequest_NameNewBaby ? DoAdoptBabyDialog2()
                                                                                 : DoAdoptBabyDialog3();
            g_FoundBabyAdoption.result = shown ? (accepted ? 1 : 0) : -1;
            break;
        }
        case eShlRequest_Photo:
            HandleShlRequest_Photo();
            break;
        case eShlRequest_EngineError:
            WarnErr::EngineErrorMessage();
            break;
        case eShlRequest_EngineWarning:
            WarnErr::EngineWarningWithShutoff(0);
            break;
        case eShlRequest_PopupSubMenu:
        case eShlRequest_PopupMenu:
            HandleTrackPopupMenu(request);
            break;
        case eShlRequest_Birth:
            DoBirthDialog(request.GetPetID());
            break;
        case eShlRequest_OnHisOwn:
            DoOnHisOwnPetDialog(request.GetPetID());
            break;
        case eShlRequest_LoadPicture: {
            // A frame deleted since the request was queued reads null: the
            // request is dropped.
            XTSmartPtr<Sprite_Pict*> frame(dynamic_cast<Sprite_Pict*>(request.GetZura()));
            if (frame.Get() != nullptr)
                DoLoadPictureDialog(frame);
            frame = nullptr;
            break;
        }
        default:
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

void FuzloApp::HandleTrackPopupMenu(const ShellRequest& request)
{
    CShlGlobals& shl = *g_ShlGlobals;
    // While the menu shows, the window ignores mouse buttons and frames
    // record none.
    shl.m_popupMenuShowing = true;
    const int32_t x = shl.m_popupPoint.x + shl.m_stageOrigin.x;
    const int32_t y = shl.m_popupPoint.y + shl.m_stageOrigin.y;
    plat::WindowHandle owner = shl.mHwndCurrent;
    if (request.GetKind() == eShlRequest_PopupSubMenu) {
        // A destroyed menu has no submenu: nothing is shown.
        plat::TrackPopupMenuAt(plat::GetSubmenuAt(request.GetMenu(), 0), 0, x, y, owner);
        shl.m_popupMenuShowing = false;
    } else if (shl.m_popupOwnerDrawn && WinMenu::self() != nullptr) {
        // The owner-drawn menu clears the flag when its selection ends.
        WinMenu::self()->ZQTrackPopupMenu(request.GetMenu(), 0, x, y, 0, owner, nullptr);
    } else {
        // A menu closed without a choice lets go of the personalities
        // watcher the breed popup holds, as the owner-drawn menu's closing
        // message does.
        if (!plat::TrackPopupMenuAt(request.GetMenu(), 0, x, y, owner) &&
            DirSpyTask::IsDownloadPersonalitiesHeld())
            DirSpyTask::UnlockDownloadPersonalities();
        shl.m_popupMenuShowing = false;
    }
    shl.m_popupPoint = XPoint(0, 0);
    shl.m_popupOwnerDrawn = false;
}

void FuzloApp::GoToWeb(int stringId)
{
    if (g_DlgGlobals->m_confirmWebLaunch && !GetWebConfirmationDialog())
        return;
    char link[cMaxPath];
    GetFuzloString(stringId, link, sizeof link);
    const std::string path = std::string(g_ShlGlobals->m_programFolder) + link;
    const intptr_t result =
        plat::ShellOpen(g_ShlGlobals->mHwndCurrent, path.c_str(), nullptr, nullptr, plat::show::ShowNormal);
    constexpr int caption = 5506;
    constexpr int leadIn = 5505;
    if (result > 32)
        NoteOpenerStarted(caption, leadIn);
    else
        ReportOpenerFailure(result, path.c_str(), caption, leadIn);
}
