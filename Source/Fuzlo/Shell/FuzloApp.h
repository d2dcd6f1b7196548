#pragma once
// The application object: start-up and shut-down, the message loop with its
// 30 ms frame timer, the window procedure of the shell's window class and
// the queue of shell requests. One instance, g_FuzloApp.

#include <cstdint>
#include <string>

#include "Foundation/XApex.h"
#include "Foundation/zqvector.h"
#include "Platform/Handles.h"
#include "Platform/WindowSystem/Window.h"
#include "Shell/ShellRequest.h"

class PetModule;

namespace plat {
struct AcceleratorObject;
}

// The shell's window class.
constexpr const char* c_ShellWindowClass = "Cubbit Shell Window Class by Zendrel";
// The name that marks a running copy (the single-instance lock).
constexpr const char* c_RunningSemaphoreName = "QZX_Cubbit_RunningSemaphore";
// The program's tag: the first parameter of the private messages that act.
constexpr uint32_t c_FuzloMsgTag = 0x5A43424Eu;
// Marker kept in the shell window's user data.
constexpr intptr_t c_ShellWindowMarker = 0x43554242;
// The photo dialog's answer to the shutter question carries this marker in
// its high half, the shutter button's command in its low half.
constexpr uint16_t c_PhotoButtonReplyMarker = 0x5048;
// The question the shell asks the photo dialog.
constexpr uint32_t c_PhotoShutterQuestion = 0x400;
// The frame timer.
// The smallest shell window a drag leaves (DoWM_SIZING), and the smallest
// that leaving a full-screen area gives back.
constexpr int32_t c_MinShellWindowWidth = 800;
constexpr int32_t c_MinShellWindowHeight = 600;
constexpr uintptr_t c_FrameTimerID = 1003;
constexpr uint32_t c_FramePeriodMs = 30;

// The private messages of the shell window.
constexpr uint32_t WM_USER_DEADTHREAD = 0x85E;
constexpr uint32_t WM_USER_DIRCHANGE = 0x85F;
constexpr uint32_t WM_USER_BRING2FRONT = 0x860;
constexpr uint32_t WM_USER_MENUCLOSED = 0x861;
constexpr uint32_t WM_USER_IMPORTWARNING = 0x862;
constexpr uint32_t WM_USER_BIRTH = 0x864;
constexpr uint32_t WM_USER_ONHISOWN = 0x865;

class FuzloApp {
public:
    // The pending shell requests. It holds at most one: a push while a
    // request is pending replaces it. Made with room for one record, which
    // every later push reuses: pushing allocates nothing.
    class CommandList {
    public:
        CommandList() : m_Requests(1) {}
        // The copy's capacity equals the source's count.
        CommandList(const CommandList&) = default;
        CommandList& operator=(const CommandList&) = default;

        void Push(const ShellRequest& request);
        void Clear() { m_Requests.SetSize(0); }
        int GetN() const { return m_Requests.GetSize(); }
        const ShellRequest& Get(int i) const { return m_Requests[i]; }
        int32_t GetCapacity() const { return m_Requests.GetCapacity(); }

    private:
        zqvector<ShellRequest> m_Requests;
    };

    // The start mode the command line asks for.
    enum ECMDLine : int32_t {
        eCMDLine_Normal = 0,
        eCMDLine_ScreenSaver = 1,
        eCMDLine_FullScreen = 2,
    };

    FuzloApp() = default;
    // Deletes the speech session, the owner-drawn menus and the settings
    // objects that are still there.
    ~FuzloApp();
    FuzloApp(const FuzloApp&) = delete;
    FuzloApp& operator=(const FuzloApp&) = delete;

    // ---- program entry and single instance (FuzloAppInstance.cpp) ----

    // True when the command line was a pet file of the sibling product,
    // handed to that product's program: end at once.
    bool CheckPrevVersionsOfFuzlo(const char* commandLine) const;
    // True when another copy runs (it has been asked to come to the front
    // when it could be found): end at once. False: this copy is the first
    // and holds the single-instance lock.
    bool IsACopyOfCubbitAlreadyRunning() const;
    // Lets later copies wake this one: their requests arrive at the shell
    // window as WM_USER_BRING2FRONT with the tag. Call once the shell window
    // exists; false when the channel cannot be opened.
    bool ListenForLaterCopies(plat::WindowHandle shellWindow) const;
    // Stops listening and gives up the single-instance lock (clean-up).
    void ReleaseRunningSemaphore() const;

    // ---- start-up and shut-down ----

    // Builds everything; false when start-up is refused without an error
    // number. Errors are thrown as ErrorType.
    bool Init(plat::ModuleHandle instance, const char* commandLine, int showCommand);
    // Saves and tears down; always called after Init.
    void Cleanup();
    ECMDLine ParseCommandLine(const char* commandLine) const;
    void RegisterWindowClass();
    void CheckAppFileName() const;
    bool ZapRegistry() const;
    void CreateMainWindow();
    void InitMenus();
    void SetInitArea(ECMDLine mode) const;
    void DontSavePetsInPetSpriteDestructor() const;
    void SetWantToQuit();
    // Quits as SetWantToQuit, and the program's exit code tells of a failure
    // (the caller has said on the standard error what failed).
    void QuitAfterFailure();
    // Tells the player once that the settings could not be saved, or that
    // their settings or a room's saved contents could not be read and were
    // set aside (ResetNotices.h): on the standard error, and through the
    // warning dialog while the shell window is there.
    void ReportSettingsSaveFailure() const;

    // ---- message loop and frame timer ----

    int32_t Run();
    void DoWM_TIMER();
    void DoDrawFrame();
    void PrepareDrawFrame(bool advance);

    // ---- window procedure (FuzloAppWndProc.cpp) ----

    intptr_t DoWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    intptr_t TheDefWindowProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void DoWM_CREATE(plat::WindowHandle window);
    void DoWM_DESTROY(plat::WindowHandle window);
    bool DoWM_CLOSE(plat::WindowHandle window);
    void DoWM_SIZE(plat::WindowHandle window, uintptr_t type, int32_t width, int32_t height);
    void DoWM_SIZING(plat::WindowHandle window, uintptr_t edge, plat::Rect* rect);
    bool DoWM_PAINT(plat::WindowHandle window);
    bool DoWM_ERASEBKGND(plat::WindowHandle window, plat::DcHandle dc);
    void DoWM_ACTIVATEAPP(uintptr_t active);
    void DoWM_DISPLAYCHANGE(intptr_t lParam);
    void DoWM_USER_BRING2FRONT();
    void DoWM_LBUTTONDOWN(plat::WindowHandle window);
    void DoWM_RBUTTONDOWN(plat::WindowHandle window);
    void DoWM_LBUTTONUP(plat::WindowHandle window);
    void DoWM_RBUTTONUP(plat::WindowHandle window);
    void DoWM_LBUTTONDBLCLK(plat::WindowHandle window);
    void DoWM_RBUTTONDBLCLK(plat::WindowHandle window);
    void DoWM_KEYDOWN(plat::WindowHandle window, uintptr_t key, intptr_t lParam);
    void DoWM_KEYUP(plat::WindowHandle window, uintptr_t key);
    void DoWM_MOVE(plat::WindowHandle window);
    void DoWM_QUERYNEWPALETTE();
    void DoWM_PALETTECHANGED(plat::WindowHandle window, plat::WindowHandle changer);
    void DoWM_USER_IMPORTWARNING(intptr_t which);

    // ---- menu commands (FuzloAppCommands.cpp) ----

    // A menu or accelerator command; true when it was handled.
    bool DoWM_COMMAND(plat::WindowHandle window, uint32_t id, intptr_t lParam);
    // Fills a per-baby submenu of the main menu before it opens; true for
    // those three submenus. May throw ErrorType (a menu that cannot be
    // built).
    bool DoWM_INITMENUPOPUP(plat::MenuHandle menu);
    // Starts a tool of the outside speech engine (20063 the microphone
    // set-up, 20065 the recognition options).
    void DoVoiceRec(uint32_t id);
    // Called by the speech session when its state changes; nothing to do.
    void UpdateVoiceRecMenu() {}
    // Greys the three items of the speech menu (until the program restarts).
    void GreyVoiceRecMenu();
    // The companion programs: the publishing program and the web Fun Pack.
    void DoIDM_WEB_PUBLISHER();
    void DoIDM_WEB_FUNPACK();
    // Asks the world manager for a move to the named area at the next frame;
    // a name no area bears clears a pending request.
    static void AskForArea(const char* name);

    // ---- shell requests (FuzloAppRequests.cpp) ----

    // Takes the pending requests and carries them out after the frame.
    void HandleShlRequests();
    // The photo button: presses the open photo dialog's shutter, or asks
    // the next tick for a photo.
    void HandleShlRequest_Photo();
    // Brings the open photo dialog to the front and presses its shutter.
    static void PressPhotoShutter();
    // Shows the popup menu of a request (12: its first submenu; 13: the
    // menu itself, owner-drawn or the system's) at the pending popup point.
    void HandleTrackPopupMenu(const ShellRequest& request);
    // Opens the internet shortcut named by a program string (below the
    // program folder) in the desktop's browser, after the player's
    // confirmation when "Confirm Web Launch" is on.
    void GoToWeb(int stringId);

    // A window's client rectangle in screen coordinates; with the flag and
    // a minimised window, where it will be once restored.
    void GetClientRectGlobal(plat::WindowHandle window, plat::Rect& out, bool restoredWhenMinimized) const;
    plat::Rect GetScreenClientRect(plat::WindowHandle window) const;

    // Queues a request for after the frame.
    FuzloApp& DoNextFrame(const ShellRequest& request)
    {
        m_CommandList.Push(request);
        return *this;
    }

    bool GetInDrawFrame() const { return m_InDrawFrame; }
    uint32_t GetMainThreadID() const { return m_MainThreadID; }
    plat::WindowHandle GetTempWnd() const { return m_TempWnd; }
    FuzloApp& ClearButtonDowns()
    {
        m_RButtonDown = false;
        m_LButtonDown = false;
        m_LButtonPressed = false;
        m_RButtonPressed = false;
        return *this;
    }
    void Increment_InterfaceActive();
    void Decrement_InterfaceActive();

    int32_t m_InitState = 0;      // 0 before start-up, 1 settings loaded, 2 started
    bool m_InDrawFrame = false;   // set while a frame is being drawn
    bool m_WantToQuit = false;
    ErrorType m_Error = eErrNone; // the error that ends the program
    bool m_Failed = false;        // the run ended by QuitAfterFailure
    uint32_t m_MainThreadID = 0;
    PetModule* m_PetModule = nullptr; // owned
    CommandList m_CommandList;
    bool m_LButtonDown = false;   // latched mouse buttons of the window
    bool m_RButtonDown = false;
    // A press since the last frame, kept although its release came before
    // the frame: a click shorter than a frame (a touchpad tap) still shows
    // the frame one press.
    bool m_LButtonPressed = false;
    bool m_RButtonPressed = false;
    bool m_LButtonDblClk = false; // a double click since the last frame
    bool m_RButtonDblClk = false;
    plat::MenuHandle m_FileMenu = nullptr;
    plat::MenuHandle m_OptionsMenu = nullptr;
    plat::MenuHandle m_BabyMenu = nullptr;
    plat::MenuHandle m_VoiceRecMenu = nullptr;
    plat::MenuHandle m_RenameMenu = nullptr;
    plat::MenuHandle m_SendToGrandmaMenu = nullptr;
    plat::MenuHandle m_GetFromGrandmaMenu = nullptr;
    plat::MenuHandle m_CopyMenu = nullptr;
    plat::MenuHandle m_RestoreColorMenu = nullptr;
    plat::MenuHandle m_ProfileMenu = nullptr;
    plat::MenuHandle m_SpayMenu = nullptr;
    plat::WindowHandle m_TempWnd = nullptr; // the hidden helper window, owned
    plat::AcceleratorObject* m_Accelerators = nullptr;
    // Whether the window class is registered by this object.
    bool m_ClassRegistered = false;
};

extern FuzloApp g_FuzloApp;

// The command line as one text, from the program's arguments: the arguments
// joined by spaces, except that a single argument naming an existing pet file
// of the sibling product is given in quotes (the form the hand-off takes).
std::string FuzloCommandLine(int argc, const char* const* argv);

// The option of a command line (as FuzloCommandLine makes it) that names no
// start mode, for the notice that it starts the normal game: its first
// word, at most 200 characters, control characters shown as '?'; empty for
// a line that is no option (empty, a file) and for the options of the start
// modes (a '/' or '-' then 's', 'f' or 'a', in any case), whose mode
// ParseCommandLine tells.
std::string UnknownCommandLineOption(const std::string& commandLine);

// CUBBIT_RUN_MILLISECONDS: decimal digits only, 1 to 2^31 - 1. False for
// anything else.
bool ParseRunMilliseconds(const char* text, uint32_t& milliseconds);

// The program from its entry checks to shut-down (the backend installed):
// the hand-off, the single-instance check, start-up, the message loop and
// Cleanup. `started` (may be null) runs once start-up is complete. Answers
// the exit code: 0 for a hand-off, a second copy, a normal end or a
// screen-saver start the player ended; not 0 when start-up was refused or
// failed, or an error or failure ended the run (the standard error has one
// line saying why, besides the message box).
int RunFuzloProgram(const std::string& commandLine, void (*started)());

// The window procedure of the shell's class: DoWndProc on g_FuzloApp, with
// an engine error turned into an orderly quit.
intptr_t FuzloWndProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
