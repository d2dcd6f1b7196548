#include "Shell/FuzloApp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/PathUtil.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/SaveFailures.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/Paths.h"
#include "Platform/Input/Accelerator.h"
#include "Platform/Input/Cursor.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/Speech/SpeechRecogniser.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Sound/CDxSound.h"
#include "Dialogs/BabyPhotos.h"
#include "Dialogs/DialogFrame.h"
#include "Dialogs/PictureDialogs.h"
#include "Dialogs/SplashScreen.h"
#include "Foundation/XSystem.h"
#include "Foundation/XMemory.h"
#include "Graphics/XStage.h"
#include "Objects/FuzloIcons.h"
#include "Objects/FuzloText.h"
#include "Objects/Match.h"
#include "Objects/ZuraSprite.h"
#include "Records/FuzloInfo.h"
#include "Characters/MMouseDriver.h"
#include "Shell/DirSpyTask.h"
#include "Shell/ResetNotices.h"
#include "Shell/WinMenu.h"
#include "Speech/CustomDictionary.h"
#include "Speech/VoiceRec.h"
#include "World/Area.h"
#include "World/Area_Transitory.h"
#include "World/GlobalFuzloData.h"
#include "World/Oberon.h"
#include "World/PetModule.h"

FuzloApp g_FuzloApp;

void FuzloApp::CommandList::Push(const ShellRequest& request)
{
    // The pending request is lost without a word.
    if (m_Requests.GetSize() > 0)
        m_Requests[0] = request;
    else
        m_Requests.Append(request);
}

FuzloApp::~FuzloApp()
{
    delete m_PetModule;
    m_PetModule = nullptr;
    VoiceRec::Destroy();
    WinMenu::Destroy();
    DeleteGlobals();
}

namespace {

uint32_t CurrentThreadNumber()
{
    return static_cast<uint32_t>(std::hash<std::thread::id>()(std::this_thread::get_id()));
}

// The temporary files of saves a killed run cut short are removed from the
// folders the game alone saves into (the player's folders and the settings
// folder). This copy is the only one running and has saved nothing yet.
void RemoveStaleTemporaries()
{
    std::vector<std::string> folders;
    for (const std::string& folder : plat::PlayerDataSubfolders())
        folders.push_back(plat::NativePath(folder));
    folders.push_back(plat::FolderOf(plat::SettingsFilePath()));
    for (const std::string& folder : folders) {
        if (const int removed = plat::RemoveStaleAtomicWriteTemporaries(folder); removed > 0)
            CDxSound::dsprintf("Removed %d temporary files of cut-short saves in %s", removed, folder.c_str());
    }
}

} // namespace

bool FuzloApp::Init(plat::ModuleHandle instance, const char* commandLine, int showCommand)
{
    if (instance == nullptr) {
        std::fprintf(stderr, "Cubbit: cannot start: the program module is not known\n");
        return false;
    }
    m_MainThreadID = CurrentThreadNumber();
    NewGlobals(instance);
    CShlGlobals& shl = *g_ShlGlobals;
    if (shl.m_bitsPerPixel < 8)
        RaiseEngineError(eErrTooFewColors);
    if (shl.m_displayRect.right - shl.m_displayRect.left < 800)
        RaiseEngineError(eErrScreenTooSmall);
    if (shl.m_displayRect.bottom - shl.m_displayRect.top < 600)
        RaiseEngineError(eErrScreenTooSmall);
    ECMDLine mode = ParseCommandLine(commandLine);
    RegisterWindowClass();
    CheckAppFileName();
    XDrawPort::CreatePalette();
    if (g_SSvGlobals->m_screenSaverMode)
        shl.m_ownPaletteChange = true;
    CreateSplashScreen();
    ZapRegistry();
    RemoveStaleTemporaries();
    shl.BeginInitGasGuage();
    shl.m_hMainMenu = plat::LoadMenuResource(instance, 120);
    WinMenu::Init(instance);
    shl.LoadGlobals();
    g_SSvGlobals->LoadGlobals();
    g_DlgGlobals->LoadGlobals();
    m_InitState = 1;
    if (!XSystem::CheckACMAvail()) {
        std::fprintf(stderr, "Cubbit: cannot start: the game's compressed sounds cannot be decoded\n");
        return false;
    }
    if (shl.m_startInFullscreen && mode == eCMDLine_Normal)
        mode = eCMDLine_FullScreen;
    m_Accelerators = plat::LoadAcceleratorTable(instance, 125);
    CreateMainWindow();
    InitMenus();

    // The recogniser when its model and a capture device are there, unless
    // a test or demo chose a back end of its own. Its model loads once the
    // first frame is up (DoWM_TIMER): the session connects now as always.
    plat::HoldSpeechModelLoads();
    if (!plat::SpeechBackendChosen())
        plat::SpeechUseBackend(plat::ChooseStartUpSpeechBackend());
    VoiceRec::Init(shl.mHwndCurrent).OpenEngine();
    const int32_t connect = VoiceRec::s_Self->ConnectToEngine(true);
    const int32_t dictionary = g_Dictionary.ConstructDictionary();
    if (connect == 0) {
        if (dictionary == CustomDictionary::cEngineRefused)
            VoiceRec::s_Self->DisconnectFromEngine();
        else
            VoiceRec::s_Self->DefinePetNameVocabulary();
    }

    // Babies neglected past their limit have run away: the player is told
    // before the world is built without them.
    if (mode != eCMDLine_ScreenSaver)
        CheckForRunawayBabies();

    {
        XDrawPort::ScreenPortScope port;
        InitGlobalFuzloData();
        m_PetModule = new PetModule;
        m_PetModule->InitPetModule();
    }
    DirSpyTask::CreateAllThreads();
    if (shl.m_mouseDriver != nullptr)
        shl.m_mouseDriver->Open(nullptr);
    shl.EndInitGasGuage();
    if (mode != eCMDLine_ScreenSaver)
        DestroySplashScreen();
    if (shl.m_shlMode == eShlModeFullScreen) {
        Area_Transitory::RedrawAllWindowsNow(nullptr);
        XDrawPort::ScreenPortScope port;
        if (g_Stage != nullptr)
            g_Stage->FillStage(eShlModeFullScreen);
    }
    Area::s_WMWinPosNoUpdate = true;
    plat::WindowHandle shell = shl.m_hMainWindow;
    if (mode != eCMDLine_ScreenSaver && shl.m_firstTimeRun)
        plat::ShowOrHideWindow(shell, plat::show::Minimize);
    SetInitArea(mode);
    if (shl.mHwndCurrent == shell) {
        plat::ShowOrHideWindow(shell, showCommand);
        plat::RepaintWindowNow(shell);
        plat::BringWindowToFront(shell);
    }
    shl.m_interfaceActive = 0;
    g_DlgGlobals->m_SkipTimerMsg = 0;
    plat::ShowOrHideWindow(shl.mHwndCurrent, plat::show::Restore);
    Area::s_WMWinPosNoUpdate = false;
    if (g_Oberon.HasHere())
        g_Oberon.GetHere().ShowMyWindow();
    m_InitState = 2;
    shl.m_started = true;
    FuzloInfo::FixUpVersionIIFuzlo(false);
    return true;
}

FuzloApp::ECMDLine FuzloApp::ParseCommandLine(const char* commandLine) const
{
    const char* text = commandLine != nullptr ? commandLine : "";
    CDxSound::dsprintf("Command Line is %s", *text != '\0' ? text : "Empty");
    if (text[0] != '/' && text[0] != '-')
        return eCMDLine_Normal;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
    if (c == 's' && std::strlen(text) > 3 && std::strchr(text, ' ') == nullptr) {
        if (g_SSvGlobals != nullptr) {
            g_SSvGlobals->m_screenSaverMode = true;
            g_SSvGlobals->m_preview = std::strncmp(text, "/sp", 3) == 0;
            g_SSvGlobals->m_parentWindow = static_cast<uint32_t>(std::strtoul(text + 3, nullptr, 10));
        }
        return eCMDLine_ScreenSaver;
    }
    if (c == 'f' || c == 'a')
        return eCMDLine_FullScreen;
    // An 's' without a screen-saver window part (nothing after it, or a
    // space) starts the game normally; the terminal says so, since whoever
    // typed it meant the screen saver. Other options start it normally too,
    // with a notice of their own before start-up (UnknownCommandLineOption).
    if (c == 's') {
        std::string option(text, std::min<size_t>(std::strcspn(text, " \t"), 200));
        for (char& ch : option) {
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
                ch = '?';
        }
        std::fprintf(stderr, "Cubbit: \"%s\" starts no screen saver (it takes a window number or other "
                             "characters right after the s): starting the game normally\n", option.c_str());
    }
    return eCMDLine_Normal;
}

void FuzloApp::RegisterWindowClass()
{
    plat::WindowClassDef def;
    def.name = c_ShellWindowClass;
    def.style = plat::cs::VerticalRedraw | plat::cs::HorizontalRedraw | plat::cs::DoubleClicks;
    def.proc = &FuzloWndProc;
    def.background = 16;
    def.module = g_ShlGlobals != nullptr ? g_ShlGlobals->m_hInstance : nullptr;
    m_ClassRegistered = plat::RegisterWindowClass(def);
    m_TempWnd = plat::CreateWindowOf(c_ShellWindowClass, " FOO", plat::ws::Popup, 0, -100, -100, 80, 80, nullptr,
                                     nullptr, nullptr);
}

void FuzloApp::CheckAppFileName() const
{
    // The add-on modules import from the program by its file name.
    const char* path = g_ShlGlobals->m_programFile;
    const char* slash = std::strrchr(path, '\\');
    const char* alt = std::strrchr(path, '/');
    if (alt != nullptr && (slash == nullptr || alt > slash))
        slash = alt;
    const char* name = slash != nullptr ? slash + 1 : path;
    if (*name == '\0')
        return;
    if (!SameTextIgnoringCase(name, "Cubbit.exe") && !SameTextIgnoringCase(name, "Cubbit"))
        RaiseEngineError(eErrExecutableRenamed, path);
}

bool FuzloApp::ZapRegistry() const
{
    // Ctrl and Shift held at start ask for the wipe (read from the desktop's
    // keyboard before any window of ours has the focus). CUBBIT_ZAP=1 stands
    // for them where the keyboard cannot be read so.
    const char* zap = std::getenv("CUBBIT_ZAP");
    const bool asked = (zap != nullptr && std::strcmp(zap, "1") == 0) ||
                       (plat::IsKeyDown(plat::vk::Control) && plat::IsKeyDown(plat::vk::Shift));
    if (!asked)
        return false;
    char caption[256];
    char text[256];
    GetFuzloString(5521, caption, sizeof caption);
    GetFuzloString(5522, text, sizeof text);
    const int answer = plat::ShowMessageBox(nullptr, text, caption,
                                            plat::mb::OkCancel | plat::mb::IconExclamation |
                                                plat::mb::DefaultButton2 | plat::mb::TaskModal);
    if (answer != plat::kIdOk)
        return false;
    g_DataFile.ZapKeys();
    return true;
}

void FuzloApp::CreateMainWindow()
{
    CShlGlobals& shl = *g_ShlGlobals;
    // The window opens no smaller than a drag may leave it (within the work
    // area, the desktop's frame around it): at the 375 x 300 of the original
    // design the room's own minimum (560 x 440) took over, which hides the
    // floor behind the banner strip and the bar.
    const plat::Rect work = plat::FramedWorkArea();
    const int32_t width = std::max<int32_t>(375, std::min(c_MinShellWindowWidth, work.right - work.left));
    const int32_t height = std::max<int32_t>(300, std::min(c_MinShellWindowHeight, work.bottom - work.top));
    plat::WindowHandle shell =
        plat::CreateWindowOf(c_ShellWindowClass, "Cubbit", plat::ws::OverlappedWindow | plat::ws::ClipChildren, 0,
                             0, 0, width, height, nullptr, shl.m_hMainMenu, nullptr);
    shl.m_hMainWindow = shell;
    shl.mHwndCurrent = shell;
    plat::SetWindowUserData(shell, c_ShellWindowMarker);
    // Later copies of the program find this one through its window.
    ListenForLaterCopies(shell);
    // The shell rectangle is the window's client area from the start. The
    // work area it was given here waited for the first size message to be
    // corrected; a window opened at this size gets none when the saved
    // placement is the same size, and the button bar and the banner strip
    // were then placed below the window's bottom edge.
    plat::Rect client{};
    if (shell != nullptr && plat::GetWindowClientRect(shell, client) && client.right > client.left &&
        client.bottom > client.top)
        shl.SetShlRect(client);
    else
        shl.SetShlRect(work);
    if (m_TempWnd != nullptr)
        plat::SetWindowLabel(m_TempWnd, " Cubbit");
}

void FuzloApp::InitMenus()
{
    plat::MenuHandle main = g_ShlGlobals->m_hMainMenu;
    if (main == nullptr)
        return;
    m_FileMenu = plat::GetSubmenuAt(main, 0);
    m_OptionsMenu = plat::GetSubmenuAt(main, 1);
    m_BabyMenu = plat::GetSubmenuAt(main, 2);
    m_VoiceRecMenu = plat::GetSubmenuAt(main, 3);
    if (m_BabyMenu != nullptr) {
        m_GetFromGrandmaMenu = plat::GetSubmenuAt(m_BabyMenu, 2);
        m_SendToGrandmaMenu = plat::GetSubmenuAt(m_BabyMenu, 1);
        m_RenameMenu = plat::GetSubmenuAt(m_BabyMenu, 0);
        m_CopyMenu = plat::GetSubmenuAt(m_BabyMenu, 3);
        m_RestoreColorMenu = plat::GetSubmenuAt(m_BabyMenu, 4);
        m_ProfileMenu = plat::GetSubmenuAt(m_BabyMenu, 5);
        m_SpayMenu = plat::GetSubmenuAt(m_BabyMenu, 6);
    }
}

void FuzloApp::AskForArea(const char* name)
{
    g_Oberon.SetHere(name);
}

void FuzloApp::SetInitArea(ECMDLine mode) const
{
    switch (mode) {
    case eCMDLine_Normal:
        if (FuzloInfo::s_AdoptedPetLoadInfo.GetSize() == 0)
            AskForArea("Playroom");
        break;
    case eCMDLine_ScreenSaver:
        AskForArea("Screen Saver");
        break;
    case eCMDLine_FullScreen:
        AskForArea("Fullscreen");
        break;
    }
}

void FuzloApp::DontSavePetsInPetSpriteDestructor() const
{
    zqvector<ZuraSprite*> characters;
    ChrzMatch().ScreenList(g_Oberon.GetFastList(), characters, false);
    for (int32_t i = 0; i < characters.GetSize(); ++i)
        characters[i]->AddLoadFlag(eLoadFlag_DontSave);
}

void FuzloApp::SetWantToQuit()
{
    m_WantToQuit = true;
    plat::PostQuitRequest(0);
}

void FuzloApp::ReportSettingsSaveFailure() const
{
    const bool canShowBox = g_ShlGlobals != nullptr && plat::IsLiveWindow(g_ShlGlobals->m_hMainWindow) && !m_InDrawFrame;
    ReportResetNotices(canShowBox);
    ReportSaveFailures(canShowBox);
    std::string reason;
    if (!plat::TakeSettingsSaveFailure(reason))
        return;
    NoteSettingsSaveFailure();
    std::fprintf(stderr, "Cubbit: the settings could not be saved: %s\n", reason.c_str());
    if (!canShowBox)
        return;
    // The error's text names the file and why it could not be written (on
    // this platform a full disk is only one of the causes); the caption is
    // the general warning's.
    WarnErr::WarningMessageString2(eErrCantSave, plat::SettingsFilePath().c_str(), reason.c_str(), 5539, 5540);
}

void FuzloApp::Increment_InterfaceActive()
{
    if (g_ShlGlobals != nullptr)
        ++g_ShlGlobals->m_interfaceActive;
    ClearButtonDowns();
}

void FuzloApp::Decrement_InterfaceActive()
{
    if (g_ShlGlobals != nullptr)
        --g_ShlGlobals->m_interfaceActive;
}

void FuzloApp::Cleanup()
{
    m_WantToQuit = true;
    // A new copy may start while this one ends.
    ReleaseRunningSemaphore();
    if (XApex::theirError != eErrNone && XApex::theirError != m_Error)
        m_Error = XApex::theirError;
    CDxSound::dsprintf("Cleanup: CurError() == %ld", static_cast<long>(m_Error));
    if (g_ShlGlobals != nullptr && plat::IsLiveWindow(g_ShlGlobals->m_hMainWindow))
        plat::KillWindowTimer(g_ShlGlobals->m_hMainWindow, c_FrameTimerID);
    DirSpyTask::DestroyAllThreads();
    DestroySplashScreen();
    const uint32_t deadline = plat::Milliseconds() + 250;
    while (m_InDrawFrame && static_cast<int32_t>(plat::Milliseconds() - deadline) < 0) {
        CDxSound::dsprintf("##### Waiting for re-enterant call to DoWM_TIMER to finish up");
        // No messages are taken meanwhile; the pause only spares the CPU.
        plat::Sleep(1);
    }
    if (g_SSvGlobals != nullptr && !m_InDrawFrame && !g_SSvGlobals->m_screenSaverMode) {
        // All the settings go to the store file in one save; a failure is
        // told below with the others.
        plat::SettingsWriteGroup group;
        if (m_InitState == 2) {
            if (g_ShlGlobals != nullptr) {
                g_ShlGlobals->SaveGlobals();
                FuzloInfo::SaveAdoptedPets();
            }
            g_SSvGlobals->SaveGlobals();
        }
        if (g_DlgGlobals != nullptr && m_InitState >= 1)
            g_DlgGlobals->SaveGlobals();
    }
    // The babies were saved above, or must not be saved at all (screen
    // saver, an interrupted frame, a start that never finished): either way
    // the characters must not save themselves while the game module goes.
    DontSavePetsInPetSpriteDestructor();
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_shuttingDown = true;
    delete m_PetModule;
    m_PetModule = nullptr;
    DeleteGlobalFuzloData();
    FuzloIcons::self().Kill();
    FuzloText::self().Kill();
    if (XLibraryList::s_DLLsToFree.GetSize() > 0)
        XLibraryList::s_FreeDLLs();
    if (VoiceRec::s_Self != nullptr) {
        g_DataFile.SetInstZQBool("VoiceRecMicState", VoiceRec::s_Self->m_IsMicOn);
        VoiceRec::s_Self->CloseEngine();
    }
    // A start that ended before its first frame loaded no model: the hold
    // goes with it (the connection it held is closed above).
    plat::ReleaseSpeechModelLoads();
    // The folder watchers were told to end above; none outlives clean-up.
    DirSpyTask::ReleaseAllThreads();
    // The menus go before the shell window that owns their menu window.
    WinMenu::Destroy();
    // The shell window goes with the class (the system would take it at the
    // end of the process).
    if (g_ShlGlobals != nullptr && plat::IsLiveWindow(g_ShlGlobals->m_hMainWindow))
        plat::DestroyWindowObject(g_ShlGlobals->m_hMainWindow);
    if (m_TempWnd != nullptr) {
        plat::DestroyWindowObject(m_TempWnd);
        m_TempWnd = nullptr;
        if (m_ClassRegistered && g_ShlGlobals != nullptr && g_ShlGlobals->m_hInstance != nullptr) {
            plat::UnregisterWindowClass(c_ShellWindowClass);
            m_ClassRegistered = false;
        }
    }
    if (m_Accelerators != nullptr) {
        plat::DestroyAcceleratorTable(m_Accelerators);
        m_Accelerators = nullptr;
    }
    // The shell window's end asked the loop to quit, and a box's own loop
    // ends at once on that request: it is taken back while the last boxes
    // show, so a start that failed after the window came says why.
    int32_t quitCode = 0;
    const bool quitAsked = plat::TakeQuitRequest(quitCode);
    ReportSettingsSaveFailure();
    // What could not be saved as the program ends is told even though the
    // window has gone.
    ReportSaveFailures(g_ShlGlobals != nullptr && !m_InDrawFrame);
    plat::InvalidateAllWindows(true);
    if (m_Error != eErrNone) {
        // The message reads the current error; an error recorded without it
        // (a caught number) is shown as that number.
        if (XApex::theirError == eErrNone)
            XApex::theirError = m_Error;
        WarnErr::CantRunMessage();
    }
    if (quitAsked)
        plat::PostQuitRequest(quitCode);
}

int32_t FuzloApp::Run()
{
    plat::SetWindowTimer(g_ShlGlobals->m_hMainWindow, c_FrameTimerID, c_FramePeriodMs);
    plat::MessageLoopHooks hooks;
    hooks.modelessDialog = [] { return g_DlgGlobals != nullptr ? g_DlgGlobals->m_hModelessDialog : nullptr; };
    hooks.accelerators = m_Accelerators;
    hooks.acceleratorWindow = g_ShlGlobals->m_hMainWindow;
    return plat::RunMessageLoop(hooks);
}

void FuzloApp::DoWM_TIMER()
{
    // The room is up (the window was shown and painted before the first
    // tick): the recogniser's model may load now.
    plat::ReleaseSpeechModelLoads();
    if (g_ShlGlobals->m_minimized) {
        // No frame while minimised, but an area change that was asked for
        // still happens.
        g_Oberon.RunTransitions();
        return;
    }
    if (m_WantToQuit)
        return;
    int32_t& skip = g_DlgGlobals->m_SkipTimerMsg;
    if (skip != 0) {
        if (skip > 0) {
            CDxSound::dsprintf("Skipping WM_TIMER: m_SkipTimerMsg = %d", static_cast<int>(skip));
            --skip;
        }
        return;
    }
    if (m_InDrawFrame)
        return;
    CDlgGlobals& dlg = *g_DlgGlobals;
    if (dlg.m_keyState) {
        BabyPhotos* photos = g_ShlGlobals->get_baby_photo_engine();
        if (!dlg.m_photoDialogOpen && photos != nullptr)
            photos->DoPhotoDialog(static_cast<EPhotoType>(dlg.m_photoDialogValue), nullptr);
        // In movie mode the photos go on for as long as the request stays.
        if (!g_ShlGlobals->m_cameraMovieMode)
            dlg.m_keyState = false;
    }
    DoDrawFrame();
    if (m_CommandList.GetN() > 0)
        HandleShlRequests();
    ReportSettingsSaveFailure();
    ReportLateOpenerFailure();
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_hyperMode && !plat::MessagesWaiting())
        plat::PostWindowMessage(g_ShlGlobals->m_hMainWindow, plat::msg::Timer, c_FrameTimerID, 0);
}

void FuzloApp::DoDrawFrame()
{
    if (m_InDrawFrame || m_PetModule == nullptr)
        return;
    try {
        PrepareDrawFrame(true);
        m_InDrawFrame = true;
        XDrawPort::ScreenPortScope port;
        m_PetModule->DoDrawFrame();
    } catch (ErrorType) {
        m_InDrawFrame = false;
        throw;
    }
    m_InDrawFrame = false;
}

void FuzloApp::PrepareDrawFrame(bool advance)
{
    CShlGlobals& shl = *g_ShlGlobals;
    if (advance)
        shl.ShiftMouseHistory();
    const bool live = shl.m_appActive && shl.m_interfaceActive == 0 && !shl.m_popupMenuShowing;
    shl.m_leftButtonHistory[0] = live && (m_LButtonDown || m_LButtonPressed);
    shl.m_rightButtonHistory[0] = live && (m_RButtonDown || m_RButtonPressed);
    shl.m_leftDoubleClickHistory[0] = live && m_LButtonDblClk;
    shl.m_rightDoubleClickHistory[0] = live && m_RButtonDblClk;
    if (advance) {
        m_LButtonPressed = false;
        m_RButtonPressed = false;
        m_LButtonDblClk = false;
        m_RButtonDblClk = false;
    }
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    plat::GetPointerPosition(cursorX, cursorY);
    plat::Point origin;
    plat::ClientToScreenPoint(shl.mHwndCurrent, origin);
    shl.m_mouseHistory[0] = XPoint(cursorX - origin.x - shl.m_stageOrigin.x, cursorY - origin.y - shl.m_stageOrigin.y);
}
