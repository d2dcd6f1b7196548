#pragma once
// The backend for tests and tools: nothing touches the machine. Its clock
// stands still until the test steps it, and sleeping steps it; its display is
// a fixed description; its input is what the test posts.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/System/ShellOpen.h"
#include "Platform/headless/HeadlessAudio.h"

namespace plat {

// The scripted user acts when the program waits for the user: whenever the
// queue is empty (no message, no input, no paint, no due timer) the
// innermost dialog, message box or menu that is up gets its scripted answer,
// once the stepped clock has reached the answer's time (the clock moves on
// to the next timer tick or answer, whichever comes first). Timers keep
// ticking meanwhile, on the stepped clock.

// Something the scripted user does in a dialog that is up (see
// ClickControl and ScrollControl below); a test may also look at the
// dialog at that moment.
using DialogAction = std::function<void(WindowHandle dialog)>;

// How the scripted user answers the next modal dialog: after the given
// time, type texts into controls, tick or untick check boxes (without
// telling the dialog), carry out the actions in order, then press a button
// (by control id) or close the dialog.
struct DialogAnswer {
    std::map<int, bool> checks;
    int press = 0;        // control id to press; 0 closes the dialog instead
    uint32_t afterMilliseconds = 0;
    std::map<int, std::string> texts = {};   // control id to the text typed into it
    std::vector<DialogAction> actions = {};
};

// The user clicks a control: a check box ticks or unticks, and the dialog
// is told (Command with the control's id and the clicked code) as for a
// button.
DialogAction ClickControl(int id);
// The user presses the left button inside a control and lets it go, as
// the mouse would: the press and release go to the control itself, at its
// middle (an edit box takes the focus and puts its caret there).
DialogAction PressInControl(int id);
// The user works a scroll bar: the code (plat::scroll::LineUp ...) and, for
// the thumb codes, the thumb's place, as the scroll bar tells its dialog.
DialogAction ScrollControl(int id, uint32_t code, uint16_t thumb = 0);
// The user types into an edit box (each character a Char message to the
// box, through whatever procedure it has now), or pastes the text (Paste).
// `texts` of DialogAnswer, by contrast, set the box's text directly.
DialogAction TypeIntoControl(int id, const std::string& text);
DialogAction PasteIntoControl(int id, const std::string& text);

struct MessageBoxRecord {
    std::string caption;
    std::string text;
    uint32_t style = 0;
    int answer = 0;
};

// A dialog as the user saw it when it came up, and how it ended.
struct DialogRecord {
    int id = 0;
    std::string title;
    std::map<int, std::string> texts;   // control id to text
    std::vector<int> visibleButtons;    // push buttons shown, in template order
    std::map<int, bool> checks;         // check boxes as shown
    bool topMost = false;
    Rect window;                        // screen rectangle of the dialog
    std::map<int, Rect> controls;       // control rectangles (client coordinates)
    intptr_t result = 0;
    bool modeless = false;              // made by CreateModelessDialog (no answer applies)
};

// A menu the user saw tracked: the items of the menu bar or popup (their
// texts, separators as ""), and the id chosen (0 none).
struct MenuRecord {
    WindowHandle owner = nullptr;
    bool menuBar = false;
    std::vector<std::string> items;
    int32_t chosen = 0;
};

// One present of a window's surface: the rectangles shown, and the
// surface they were shown from (the window system's; compare, do not keep).
struct PresentRecord {
    WindowHandle window = nullptr;
    std::vector<Rect> rects;
    const ScreenSurface* surface = nullptr;
};

// What the headless cursor-speed device does (DeviceControl.h): it is not
// there (opening answers 2), refuses to be driven (opening answers 50),
// opens but fails every call and its close (error 31), or works as the
// device and records every call.
enum class CursorSpeedScript { Absent, Refusing, Failing, Recording };

// One call the recording device received: the code, the input bytes and the
// room given for output. Code 0 stands for the close.
struct DeviceCallRecord {
    uint32_t code = 0;
    std::vector<uint8_t> in;
    uint32_t outSize = 0;
    bool operator==(const DeviceCallRecord&) const = default;
};

// The backend is also the scripted user of the layer's dialogs and message
// boxes (DialogScript): it installs itself when made.
class HeadlessBackend : public Backend, public DialogScript {
public:
    // The logs of presents and of menus tracked keep at most this many
    // records, the newest: a long run (a benchmark, a whole game on this
    // backend) would otherwise grow them without end.
    static constexpr size_t kLogRecords = 4096;

    HeadlessBackend();
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    const char* Name() const override { return "headless"; }
    uint64_t Milliseconds64() override { return m_Now; }
    void Sleep(uint32_t ms) override { m_Now += ms; }

    DisplayInfo Display() override { return m_Display; }
    bool PeekInput(uint32_t first, uint32_t last, bool remove, InputMessage* out) override;
    void CursorPosition(int32_t& x, int32_t& y) override
    {
        x = m_CursorX;
        y = m_CursorY;
    }

    int MessageBoxAsked(const char* text, const char* caption, uint32_t style, bool shown) override;
    void MessageBoxShown(WindowHandle box, int answer) override;
    void MessageBoxEnded(int result) override;
    void DialogShown(const DialogView& dialog) override;
    void DialogFinished(const DialogView& dialog, intptr_t result) override;
    void ModelessDialogCreated(const DialogView& dialog) override;
    void MenuTrackingStarted(const MenuView& menu) override;
    void MenuTrackingEnded(const MenuView& menu, int32_t chosen) override;
    bool WaitForEvents(uint32_t timeoutMs) override;
    void WakeEventWait() override;
    void SetPointerVisible(bool visible) override { m_PointerVisible = visible; }
    bool PointerVisible() const { return m_PointerVisible; }
    void Beep() override { ++m_Beeps; }

    // The "open" service starts nothing: each request is logged and answered
    // with the result set last (success, 33, at first).
    intptr_t ShellOpen(const ShellOpenRequest& request) override
    {
        m_OpenLog.push_back(request);
        return m_OpenResult;
    }
    void SetShellOpenResult(intptr_t result) { m_OpenResult = result; }
    const std::vector<ShellOpenRequest>& ShellOpenLog() const { return m_OpenLog; }
    void ClearShellOpenLog() { m_OpenLog.clear(); }
    int BeepCount() const { return m_Beeps; }

    // The cursor-speed device: absent until a test scripts it otherwise.
    // The record is shared with the open devices, so it outlives them.
    std::unique_ptr<DeviceEndpoint> OpenCursorSpeedDevice(uint32_t& error) override;
    void SetCursorSpeedScript(CursorSpeedScript script) { m_CursorSpeedScript = script; }
    const std::vector<DeviceCallRecord>& DeviceCalls() const { return *m_DeviceCalls; }
    void ClearDeviceCalls() { m_DeviceCalls->clear(); }
    // Opens the device was asked for (whatever the script answered).
    int DeviceOpenCount() const { return m_DeviceOpens; }

    // The pointer: the cursor shown (null at first) and how often it was
    // set; warps move the position CursorPosition reports; clip releases
    // are counted.
    void ShowCursorImage(CursorHandle cursor) override
    {
        m_ShownCursor = cursor;
        ++m_CursorSets;
    }
    CursorHandle ShownCursor() const { return m_ShownCursor; }
    int CursorSetCount() const { return m_CursorSets; }
    bool WarpPointer(int32_t x, int32_t y) override
    {
        if (m_RefuseWarps)
            return false;
        m_CursorX = x;
        m_CursorY = y;
        ++m_PointerWarps;
        return true;
    }
    // A display server that does not let programs move the pointer (a
    // native Wayland display): every warp is refused.
    void SetPointerWarpsRefused(bool refused) { m_RefuseWarps = refused; }
    int PointerWarpCount() const { return m_PointerWarps; }
    void ReleaseNativePointerClip() override { ++m_ClipReleases; }
    int PointerClipReleaseCount() const { return m_ClipReleases; }
    bool KeyIsDown(int virtualKey) override { return m_KeysDown.count(virtualKey) != 0; }
    bool HasFocus() override { return m_Focus; }

    // Windows live only in memory; presents are logged.
    bool OpenNativeWindow(WindowHandle window, const char* title) override { return m_WindowsOpen; }
    void Present(WindowHandle window, const ScreenSurface& client, const Rect* rects, int count) override
    {
        if (m_Presents.size() == kLogRecords)
            m_Presents.pop_front();
        m_Presents.push_back(PresentRecord{window, std::vector<Rect>(rects, rects + count), &client});
    }
    // The newest kLogRecords presents, oldest first.
    const std::deque<PresentRecord>& PresentLog() const { return m_Presents; }
    void ClearPresentLog() { m_Presents.clear(); }
    // Makes opening windows fail (false) or work again (true).
    void SetWindowsOpen(bool open) { m_WindowsOpen = open; }

    // The scripted user. Unscripted message boxes get their first button;
    // unscripted dialogs are closed; unscripted menus are dismissed.
    void QueueMessageBoxAnswer(int answer, uint32_t afterMilliseconds = 0)
    {
        m_BoxAnswers.push_back(std::make_pair(answer, afterMilliseconds));
    }
    void QueueDialogAnswer(const DialogAnswer& answer) { m_DialogAnswers.push_back(answer); }
    // The next menu tracked chooses the item with this id (0: dismisses it).
    void QueueMenuChoice(int32_t id) { m_MenuChoices.push_back(id); }
    const std::vector<MessageBoxRecord>& MessageBoxLog() const { return m_BoxLog; }
    const std::vector<DialogRecord>& DialogLog() const { return m_DialogLog; }
    // The newest kLogRecords menus tracked, oldest first.
    const std::deque<MenuRecord>& MenuLog() const { return m_MenuLog; }
    void ClearLogs()
    {
        m_BoxLog.clear();
        m_DialogLog.clear();
        m_MenuLog.clear();
    }

    // Input as the user would give it, through the input queue (PostInput):
    // a click (down and up) at a screen point, a key pressed and released.
    void PostClick(int32_t x, int32_t y, bool right = false);
    void PostKey(int virtualKey);
    // A click at the middle of a control or window.
    void PostClickOn(WindowHandle window, bool right = false);

    void SetMilliseconds(uint32_t now) { m_Now = now; }
    void AdvanceMilliseconds(uint32_t ms) { m_Now += ms; }

    void SetDisplay(const DisplayInfo& display) { m_Display = display; }

    // Queues an input message as if the user had acted; mouse messages also
    // move the pointer.
    void PostInput(const InputMessage& message);
    void SetCursorPosition(int32_t x, int32_t y)
    {
        m_CursorX = x;
        m_CursorY = y;
    }
    // The picture CaptureDesktop answers from now on (an empty one: none).
    void SetDesktopPicture(const ScreenSurface& picture) { m_DesktopPicture = picture; }
    bool CaptureDesktop(ScreenSurface& out) override
    {
        if (m_DesktopPicture.width <= 0 || m_DesktopPicture.height <= 0)
            return false;
        out = m_DesktopPicture;
        return true;
    }
    size_t PendingInputCount() const { return m_Input.size(); }

    // The live keyboard state; the program has the focus until told otherwise.
    void SetKeyDown(int virtualKey, bool down)
    {
        if (down)
            m_KeysDown.insert(virtualKey);
        else
            m_KeysDown.erase(virtualKey);
    }
    void SetFocus(bool focus) { m_Focus = focus; }

    // Stand-ins for other programs' windows, for embedding (ForeignWindow.h).
    // Without one, windows cannot be embedded. Registering an id again
    // changes its size; windows embedded in it follow (as the user resizing
    // them). Removing one is the other program closing it: the windows
    // embedded in it receive Close.
    void RegisterForeignWindow(uint32_t id, int32_t width, int32_t height);
    void RemoveForeignWindow(uint32_t id);
    // The foreign window a window of ours is shown in; 0 for none.
    uint32_t EmbeddedIn(WindowHandle window) const;

    bool CanEmbedWindows() override { return !m_Foreign.empty(); }
    bool ForeignWindowSize(uint32_t foreignWindow, int32_t& width, int32_t& height) override;
    bool EmbedNativeWindow(WindowHandle window, uint32_t foreignWindow) override;
    void CloseNativeWindow(WindowHandle window) override { m_Embedded.erase(window); }

    // The stepped sound device (HeadlessAudio.h).
    std::unique_ptr<AudioOutput> OpenAudio(AudioRenderer& renderer, std::string& error) override;
    HeadlessAudio& Audio() { return m_Audio; }

private:
    HeadlessAudio m_Audio{*this};
    uint64_t m_Now = 0; // held in 64 bits: the 32-bit reading wraps, the game tick does not
    DisplayInfo m_Display;
    std::deque<InputMessage> m_Input;
    int32_t m_CursorX = 0;
    ScreenSurface m_DesktopPicture;
    int32_t m_CursorY = 0;
    std::deque<std::pair<int, uint32_t>> m_BoxAnswers;
    std::deque<DialogAnswer> m_DialogAnswers;
    std::deque<int32_t> m_MenuChoices;
    std::vector<MessageBoxRecord> m_BoxLog;
    // Message boxes shown and not ended yet, innermost last: their log
    // entry, when the scripted answer comes, and the box once it is up.
    struct OpenBox {
        size_t logIndex = 0;
        uint32_t after = 0;
        WindowHandle box = nullptr;
    };
    std::vector<OpenBox> m_OpenBoxes;
    std::vector<DialogRecord> m_DialogLog;
    std::deque<MenuRecord> m_MenuLog;
    std::map<WindowHandle, size_t> m_OpenDialogRecords;
    bool m_PointerVisible = true;
    int m_Beeps = 0;
    intptr_t m_OpenResult = se::Success;
    std::vector<ShellOpenRequest> m_OpenLog;
    CursorHandle m_ShownCursor = nullptr;
    int m_CursorSets = 0;
    int m_PointerWarps = 0;
    bool m_RefuseWarps = false;
    int m_ClipReleases = 0;

    // What the scripted user will do, innermost last.
    struct ScriptedAction {
        uint32_t due = 0;
        const void* key = nullptr;
        std::function<void()> act;
    };
    std::vector<ScriptedAction> m_Actions;
    void Schedule(const void* key, uint32_t afterMilliseconds, std::function<void()> act);
    void Cancel(const void* key);

    // Wakes from other threads.
    std::mutex m_WakeLock;
    std::condition_variable m_WakeSignal;
    bool m_Woken = false;
    std::set<int> m_KeysDown;
    bool m_Focus = true;
    bool m_WindowsOpen = true;
    std::deque<PresentRecord> m_Presents;
    struct ForeignSize {
        int32_t width = 0;
        int32_t height = 0;
    };
    std::map<uint32_t, ForeignSize> m_Foreign;
    std::map<WindowHandle, uint32_t> m_Embedded;
    CursorSpeedScript m_CursorSpeedScript = CursorSpeedScript::Absent;
    std::shared_ptr<std::vector<DeviceCallRecord>> m_DeviceCalls = std::make_shared<std::vector<DeviceCallRecord>>();
    int m_DeviceOpens = 0;
};

} // namespace plat
