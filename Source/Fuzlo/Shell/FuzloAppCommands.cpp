// Menu commands of the shell window: the main menu, the accelerator keys, the
// items of the popup menus the game shows and the speech engine's
// notifications; the per-baby submenus filled before they open; the speech
// engine's tools and the companion programs.

#include <cstdio>
#include <cstring>
#include <string>

#include "Dialogs/DialogFrame.h"
#include "Dialogs/BabyBook.h"
#include "Dialogs/GeneralOptions.h"
#include "Dialogs/PetDialogs.h"
#include "Dialogs/PopupMenus.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XMemory.h"
#include "World/Sprite_Case.h"
#include "Items/Sprite_PCan.h"
#include "Platform/Settings/ForeignSettings.h"
#include "Platform/System/Clock.h"
#include "Platform/System/ShellOpen.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/FuzloApp.h"
#include "Shell/WinMenu.h"
#include "Sound/CDxSound.h"
#include "Platform/Speech/SpeechKit.h"
#include "Speech/VoiceRec.h"
#include "World/Area_ScreenSaver.h"

namespace {

// Single commands.
constexpr uint32_t IDM_VOICEREC_NOTIFY = 999;
constexpr uint32_t IDM_FILE_ACTIVATESSV = 20001;
constexpr uint32_t IDM_FILE_EXIT = 20003;
constexpr uint32_t IDM_OPTIONS_GENERAL = 20010;
constexpr uint32_t IDM_OPTIONS_SCREENSAVER = 20012;
constexpr uint32_t IDM_DESTROY_ALL_TOYS = 20013;
constexpr uint32_t IDM_OPTIONS_CLEANUP = 20014;
constexpr uint32_t IDM_HELP_HELP = 20020;
constexpr uint32_t IDM_HELP_ORDER = 20021;
constexpr uint32_t IDM_HELP_ABOUT = 20024;
constexpr uint32_t IDM_ADOPT_NOW = 20035;
constexpr uint32_t IDM_BABY_BOOK = 20060;
constexpr uint32_t IDM_VOICEREC_SETUP = 20063;
constexpr uint32_t IDM_VOICEREC_OPTIONS = 20065;
constexpr uint32_t IDM_VOICEREC_PRACTICE = 20067;
// Lies above IDM_GOTO_LAST, so the room range in DoWM_COMMAND does not take it and it reaches the
// switch, where it shares a case with IDM_FILE_EXIT.
constexpr uint32_t IDM_GOTO_EXIT = 21497;

// The paint colours of the paint can's menu.
constexpr uint32_t IDM_PAINT_FIRST = 100;
// Inclusive. The colour handed to the can is the id less IDM_PAINT_FIRST, so 100 to 121 give
// colours 0 to 21.
constexpr uint32_t IDM_PAINT_LAST = 121;
// The go-to-area menu's room entries.
constexpr uint32_t IDM_GOTO_FIRST = 21000;
// Inclusive, and below the fixed area commands from 21491 on: raising it over them would send
// those to WinMenu instead of c_GoToCommands.
constexpr uint32_t IDM_GOTO_LAST = 21489;

// The per-baby ranges, tested in this order; each passes the baby's index.
struct BabyRange {
    // First id of the range; the baby's index is the command id less this base.
    uint32_t base;
    void (*action)(int32_t);
};

// Fits the two-argument dialog to the one-argument action that BabyRange holds.
void SendToGrandma(int32_t pet)
{
    DoSendBabyToGrandmasHouseDialog(pet, false);
}

// The bases must equal those DoWM_INITMENUPOPUP passes when it fills the submenus; change one side
// alone and a menu entry runs another command or none. For example 32004 opens the profile dialog
// for baby 4.
constexpr BabyRange c_BabyRanges[] = {
    {30000, DoRestorePetColor},
    {32000, DoPetProfileDialog},
    {22000, DoRenamePetDialog},
    {24000, SendToGrandma},
    {26000, DoGetBabyFromGrandmasHouseDialog},
    {28000, DoCopyPetDialog},
    {34000, DoSpayPetDialog},
};
// Each range is half open: base 22000 takes 22000 to 22999. The bases lie at least 2000 apart, so
// no id fits two ranges.
constexpr uint32_t c_BabyRangeSize = 1000;

// The commands that ask for an area by name.
struct GoToCommand {
    uint32_t id;
    const char* area;
};

// Matched by exact id after the room range has been tried. The names are handed to AskForArea,
// where a name no area bears clears a pending move, so they must match the areas' own names.
constexpr GoToCommand c_GoToCommands[] = {
    {21001, "Garbstow"}, {21491, "Back Yard"}, {21492, "Kitchen"},
    {21493, "Family Room"}, {21494, "Playpen"}, {21495, "Fullscreen"},
};

// Accepted with no effect.
bool IsAcceptedWithoutEffect(uint32_t id)
{
    // A true here makes DoWM_COMMAND report the command as handled although nothing is done; an id
    // in neither this list nor the other tests is reported as unhandled.
    return id == 20022 || (id >= 20036 && id <= 20038) || (id >= 20040 && id <= 20047) || id == 20066 ||
           id == 21002 || id == 21498;
}

// Clean Up Voda: the confirmation, then the tidy-up.
void CleanUpVoda()
{
    // Any answer other than 1 or -1 leaves everything where it is, so a cancelled question changes
    // nothing.
    const int answer = WarnErr::WarningMessageWithShutoff(eErrConfirmCleanUp, 5568, 5540,
                                                          &g_DlgGlobals->m_warnAboutCleanUpVoda, 1, nullptr,
                                                          nullptr, 0);
    // -1: the warning is switched off (or the program is the screen saver).
    if ((answer == 1 || answer == -1) && g_Case != nullptr)
        g_Case->CleanUpPlaypen(true);
}

// Starts the choice of a baby book unless one of the three book dialogs is already open, so
// repeated commands do not stack them.
void OpenBabyBook()
{
    CDxSound::dsprintf("****** on_open_baby_book ******");
    const CDlgGlobals& dlg = *g_DlgGlobals;
    const BabyBook* book = dlg.get_baby_book_dialog();
    // A dialog object that does not exist counts as not open, so a null pointer here or for the
    // add-photo dialog below does not stop the command.
    if (book != nullptr && !book->baby_book_dialog_window_not_already_open())
        return;
    const ChooseBabyBookToAddPhotoDialog* addPhoto = dlg.get_choose_baby_book_to_add_photo_dialog();
    if (addPhoto != nullptr && !addPhoto->add_to_baby_book_selection_dialog_window_not_already_open())
        return;
    ChooseBabyBook* choose = dlg.get_choose_baby_book_dialog();
    // Unlike the two above, this dialog is the one to be started, so a null pointer ends the
    // command.
    if (choose == nullptr || !choose->choose_baby_book_dialog_window_not_already_open())
        return;
    CDxSound::dsprintf("****** on_open_baby_book calling start_choose_baby_book_dialog() ******");
    choose->start_choose_baby_book_dialog();
}

// A start that failed, reported with the companion program's caption and
// lead-in: 2, 3 and 32 name the missing file, 8 is memory, the rest a
// number.
void ReportCompanionFailure(intptr_t result, const char* missing, int caption, int leadIn)
{
    switch (result) {
    case plat::se::FileNotFound:
    case plat::se::PathNotFound:
    case plat::se::DllNotFound:
        WarnErr::WarningMessageString(eErrFileNotFound, missing, caption, leadIn);
        break;
    case plat::se::OutOfMemory:
        // The start result carries no amount of memory, so fixed words are passed where a figure
        // would go.
        WarnErr::WarningMessageString(eErrOutOfMemory, "an unknown number of", caption, leadIn);
        break;
    default: {
        // Room enough for a 64-bit value: at most 20 characters with the sign, plus the
        // terminator.
        char number[24];
        std::snprintf(number, sizeof number, "%ld", static_cast<long>(result));
        WarnErr::WarningMessageString(eErrUndefined, number, caption, leadIn);
        break;
    }
    }
}

} // namespace

// Tries the id against the baby ranges, the rooms, the paint colours, the named areas and at last
// the single commands; the first match wins. True means the id is known, even when the object it
// needs is absent and nothing happens. Only the speech notification uses lParam.
bool FuzloApp::DoWM_COMMAND(plat::WindowHandle, uint32_t id, intptr_t lParam)
{
    for (const BabyRange& range : c_BabyRanges) {
        if (id >= range.base && id < range.base + c_BabyRangeSize) {
            // The index comes straight from the id and is not compared with the number of babies
            // here: 24003 calls SendToGrandma(3).
            range.action(static_cast<int32_t>(id - range.base));
            return true;
        }
    }
    if (id >= IDM_GOTO_FIRST && id <= IDM_GOTO_LAST) {
        // WinMenu gets the whole id, not an offset from IDM_GOTO_FIRST as the baby and paint
        // ranges do.
        if (WinMenu::self() != nullptr)
            WinMenu::self()->SetAreaByMenuText(id);
        return true;
    }
    if (id >= IDM_PAINT_FIRST && id <= IDM_PAINT_LAST) {
        // Only the paint can's menu sends these; without a pending can (none
        // asked, or it was deleted while its menu showed) nothing happens.
        CShlGlobals& shl = *g_ShlGlobals;
        if (Sprite_PCan* can = shl.m_pendingPaintCan.Get())
            can->SetColor(static_cast<int>(id - IDM_PAINT_FIRST));
        // Cleared whether or not a can was found, so one menu choice colours at most one can: a
        // second paint command does nothing until a new can is made pending.
        shl.m_pendingPaintCan = nullptr;
        return true;
    }
    for (const GoToCommand& command : c_GoToCommands) {
        if (id == command.id) {
            AskForArea(command.area);
            return true;
        }
    }
    switch (id) {
    case IDM_VOICEREC_NOTIFY:
        // The notification's payload travels in lParam and is passed on unchanged; without a
        // session it is dropped but still counts as handled.
        if (VoiceRec::s_Self != nullptr)
            VoiceRec::s_Self->VRecDoDispatch(lParam);
        return true;
    case IDM_FILE_ACTIVATESSV:
        Area_ScreenSaver::DoIDM_FILE_ACTIVATESSV();
        return true;
    // The close is posted, not sent, so this command returns before the window deals with it.
    case IDM_FILE_EXIT:
    case IDM_GOTO_EXIT:
        // Closing the current main window ends the program (the screen
        // saver's window while it shows).
        plat::PostWindowMessage(g_ShlGlobals->mHwndCurrent, plat::msg::Close, 0, 0);
        return true;
    case IDM_OPTIONS_GENERAL:
        DoGeneralOptionsDialog();
        return true;
    case IDM_OPTIONS_SCREENSAVER:
        Area_ScreenSaver::DoIDM_OPTIONS_SCREENSAVER();
        return true;
    case IDM_DESTROY_ALL_TOYS:
        if (g_Case != nullptr)
            g_Case->DestroyAllToys();
        return true;
    case IDM_OPTIONS_CLEANUP:
        CleanUpVoda();
        return true;
    case IDM_HELP_HELP:
        DoHelpThing(9, 0);
        return true;
    case IDM_HELP_ORDER:
        DoIntroExitDialogs(3, true, false);
        return true;
    case IDM_HELP_ABOUT:
        DoAboutDialog();
        return true;
    case IDM_ADOPT_NOW:
        // The adoption centre acts on it in its next frame.
        g_DlgGlobals->m_adoptNow = true;
        return true;
    case IDM_BABY_BOOK:
        OpenBabyBook();
        return true;
    case IDM_VOICEREC_SETUP:
    case IDM_VOICEREC_OPTIONS:
        // Both ids share one routine, which needs the id to pick its question and caption.
        DoVoiceRec(id);
        return true;
    case IDM_VOICEREC_PRACTICE:
        DoVoiceRecPracticeDialog();
        return true;
    default:
        return IsAcceptedWithoutEffect(id);
    }
}

// Refills a per-baby submenu each time it is about to open. The base given to the fill routine is
// what DoWM_COMMAND later subtracts, so it must agree with c_BabyRanges.
bool FuzloApp::DoWM_INITMENUPOPUP(plat::MenuHandle menu)
{
    // The menu members start as null, so without this test a null handle would match one that has
    // not been set yet.
    if (menu == nullptr)
        return false;
    if (menu == m_RenameMenu) {
        PreparePopupMenu(menu, 22000, false);
        return true;
    }
    if (menu == m_SendToGrandmaMenu) {
        PreparePopupMenu(menu, 24000, false);
        return true;
    }
    if (menu == m_GetFromGrandmaMenu) {
        // Babies to fetch back are listed by a routine of their own, not by PreparePopupMenu, but
        // their ids still start at the base of the matching range.
        PrepareGrandmasHousePopupMenu(menu, 26000);
        return true;
    }
    if (menu == m_CopyMenu) {
        PreparePopupMenu(menu, 28000, false);
        return true;
    }
    if (menu == m_RestoreColorMenu) {
        PreparePopupMenuOnStage(menu, 30000);
        return true;
    }
    if (menu == m_ProfileMenu) {
        PreparePopupMenu(menu, 32000, true);
        return true;
    }
    if (menu == m_SpayMenu) {
        PreparePopupMenu(menu, 34000, false);
        return true;
    }
    // Any other menu is left untouched, and the caller learns that nothing was filled.
    return false;
}

void FuzloApp::GreyVoiceRecMenu()
{
    // Items are addressed by position 0 to 2, not by id, so an entry inserted among the first
    // three changes which ones go grey.
    for (int position = 0; position < 3; ++position)
        plat::EnableMenuEntry(m_VoiceRecMenu, static_cast<uint32_t>(position), plat::mf::ByPosition | plat::mf::Grayed);
}

// Checks for a recogniser, asks the player, then switches the microphone off, disconnects the
// session and shows a closing notice. Both early exits leave the session as it was.
void FuzloApp::DoVoiceRec(uint32_t id)
{
    // The recogniser is there when the session connected to a back end that
    // recognises (not the "none" one).
    VoiceRec* session = VoiceRec::s_Self;
    // The order matters: the null test must come first because the next test reads the session. A
    // session that connected to the back end named "none" still counts as absent.
    const bool present = session != nullptr && !session->m_ConnectFailed &&
                         std::strcmp(plat::SpeechCurrentBackend().Name(), "none") != 0;
    if (!present) {
        WarnErr::WarningMessage(eErrNoSpeechKitRegistry, 5563, 5564);
        // Until the program restarts.
        GreyVoiceRecMenu();
        return;
    }
    const uint32_t question = plat::mb::OkCancel;
    // Any id other than the set-up one gets the options wording. Cancelling returns before the
    // microphone or the connection is touched.
    if (id == IDM_VOICEREC_SETUP) {
        if (plat::ShowMessageBox(nullptr,
                                 "Click OK to setup the microphone.  You may need to exit Cubbit while setting up "
                                 "the microphone.  If you get an error message, please try exiting Cubbit.",
                                 "Voice Rec Setup", question) != plat::kIdOk)
            return;
    } else {
        if (plat::ShowMessageBox(nullptr,
                                 "Click OK to go to the Voice Rec Options.  If you get an error message, please try "
                                 "the menu option again.",
                                 "Voice Rec Options", question) != plat::kIdOk)
            return;
    }
    // The microphone goes off first, while the session may still be connected. Nothing in this
    // routine connects it again.
    if (session->m_IsMicOn)
        session->TurnMicOff();
    if (session->m_IsConnected)
        session->DisconnectFromEngine();
    // The recogniser here has no set-up program of its own to start.
    plat::ShowMessageBox(nullptr,
                         "The speech recognizer's setup tool is not available on this platform.  Set up the "
                         "microphone with the system's sound settings; the microphone button connects again.",
                         id == IDM_VOICEREC_SETUP ? "Voice Rec Setup" : "Voice Rec Options", plat::mb::Ok);
}

void FuzloApp::DoIDM_WEB_PUBLISHER()
{
    char title[256];
    GetFuzloString(7801, title, sizeof title);
    // An already running copy is recognised by its window title alone, with no window class given;
    // it is brought forward instead of starting a second one.
    if (plat::WindowHandle running = plat::FindTopLevelWindow(nullptr, title)) {
        plat::SetForegroundWindowHandle(running);
        return;
    }
    char name[64];
    GetFuzloString(7859, name, sizeof name);
    const CShlGlobals& shl = *g_ShlGlobals;
    // Folder and name are joined with nothing between them, so m_programFolder has to end in a
    // separator.
    const std::string path = std::string(shl.m_programFolder) + name;
    const intptr_t result =
        plat::ShellOpen(shl.mHwndCurrent, path.c_str(), nullptr, shl.m_programFolder, plat::show::ShowNormal);
    // ShellOpen answers above 32 for success, so 33 is a start and 32 is already a failure (a
    // missing DLL).
    if (result <= 32)
        ReportCompanionFailure(result, name, 5545, 5546);
}

void FuzloApp::DoIDM_WEB_FUNPACK()
{
    // Read only: the key is another program's and is never created.
    char path[520];
    // The installed program's path comes from the system's list of application paths; when it
    // cannot be read, the player is told and nothing is started.
    if (!plat::ReadForeignSetting(
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Cubbit Fun Pack", "", path,
            sizeof path)) {
        WarnErr::WarningMessage(eErrWebFunPack, 5551, 5552);
        return;
    }
    std::string folder(path);
    const size_t slash = folder.find_last_of("\\/");
    // "C:\Fun\pack.exe" gives "C:\Fun". A path without a separator gives an empty folder, which is
    // passed on as null below, so no start folder is named.
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    const intptr_t result = plat::ShellOpen(g_ShlGlobals->mHwndCurrent, path, nullptr,
                                            folder.empty() ? nullptr : folder.c_str(), plat::show::ShowNormal);
    if (result <= 32)
        ReportCompanionFailure(result, folder.c_str(), 5551, 5552);
}
