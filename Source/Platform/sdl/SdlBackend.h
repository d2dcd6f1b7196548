#pragma once
// The backend of the real program, over SDL2. Every top-level window of
// the window system is an SDL window showing the layer's own pixels (the
// part the layer draws above the client area, then the client surface);
// SDL's events become input and window notifications (NativeWindows.h).

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/NativeWindows.h"

struct SDL_Window;
struct SDL_Cursor;
struct SDL_Surface;
union SDL_Event;

namespace plat {

class SpeechAudioSource;

class SdlBackend : public Backend {
public:
    // Starts SDL; on failure returns null and says why in `error`.
    static std::unique_ptr<SdlBackend> Create(std::string& error);
    ~SdlBackend() override;

    const char* Name() const override { return "sdl"; }
    uint64_t Milliseconds64() override;
    void Sleep(uint32_t ms) override;
    DisplayInfo Display() override;
    bool PeekInput(uint32_t first, uint32_t last, bool remove, InputMessage* out) override;
    bool PeekPumpedInput(uint32_t first, uint32_t last, bool remove, InputMessage* out) override;
    void CursorPosition(int32_t& x, int32_t& y) override;
    int DesktopMessageBox(const char* text, const char* caption, uint32_t style) override;
    bool KeyIsDown(int virtualKey) override;
    bool HasFocus() override;
    bool OpenNativeWindow(WindowHandle window, const char* title) override;
    void CloseNativeWindow(WindowHandle window) override;
    void Present(WindowHandle window, const ScreenSurface& client, const Rect* rects, int count) override;
    bool DirectClientPixels(WindowHandle window, DirectPixels& out) override;
    void PresentWritten(WindowHandle window, const ScreenSurface& client, const Rect* rects, int count, int written,
                        uint64_t serial) override;
    void PresentNonClient(WindowHandle window, const ScreenSurface& strip) override;
    void SyncNativeWindow(WindowHandle window) override;
    void RaiseNativeWindow(WindowHandle window) override;
    void CaptureNativePointer(bool capture) override;
    void SetPointerVisible(bool visible) override;
    void ShowCursorImage(CursorHandle cursor) override;
    bool WarpPointer(int32_t x, int32_t y) override;
    void ReleaseNativePointerClip() override;
    void PumpEvents() override;
    void PumpEventsBeforeWait() override;
    bool WaitForEvents(uint32_t timeoutMs) override;
    void WakeEventWait() override;
    bool CaptureDesktop(ScreenSurface& out) override;
    bool CanEmbedWindows() override;
    bool ForeignWindowSize(uint32_t foreignWindow, int32_t& width, int32_t& height) override;
    bool EmbedNativeWindow(WindowHandle window, uint32_t foreignWindow) override;
    // SDL's audio device (SdlAudio.cpp).
    std::unique_ptr<AudioOutput> OpenAudio(AudioRenderer& renderer, std::string& error) override;
    // The cursor-speed device exists where the pointer can be warped: on X11.
    std::unique_ptr<DeviceEndpoint> OpenCursorSpeedDevice(uint32_t& error) override;

private:
    SdlBackend() = default;

    struct Native {
        SDL_Window* window = nullptr;
        NativeWindowFacts shown;            // what SDL was last told
        // Places and sizes we set whose reports may still come, oldest first.
        std::deque<std::pair<int32_t, int32_t>> pendingMoves;
        std::deque<std::pair<int32_t, int32_t>> pendingSizes;
        // Shown inside another program's window (its X11 id), at (0, 0)
        // with the window system's coordinates relative to it. Once it is
        // gone, so is ours: nothing more is asked of SDL for it. The same
        // holds for a window another client destroyed (destroyed).
        uint32_t foreign = 0;
        bool foreignGone = false;
        // Our X window, and whether another client destroyed it.
        uint32_t xid = 0;
        bool destroyed = false;
        // Minimised as the program last asked, and as the desktop was last
        // told or reported.
        bool wantMinimized = false;
        bool nativeMinimized = false;
        // When the program last hid the window, and whether the focus loss
        // that hide causes may still be reported (no focus came since).
        uint32_t hiddenAt = 0;
        bool focusLossFromHide = false;
        // A framed window shown before the desktop ever framed it: the
        // desktop puts its frame, not its client area, at the place asked
        // for, so the client area is put back there once the frame is known.
        bool placeWhenFramed = false;
        Point framedPlace;
        // A place or size the program gave waits to be fitted, frame
        // included, into the work area (FitFrameOnScreen).
        bool fitDue = false;
        // The window surface last handed out for direct writes, and the
        // serial it was given (DirectClientPixels).
        SDL_Surface* directSurface = nullptr;
        void* directPixels = nullptr;
        int directWidth = 0;
        int directHeight = 0;
        uint64_t directSerial = 0;
        // The serial under which the client area was last presented whole.
        uint64_t shownWholeSerial = 0;
    };

    Native* Find(WindowHandle handle);
    uint64_t DirectSerialOf(Native& native, SDL_Surface& target);
    WindowHandle HandleOf(uint32_t sdlWindowId);
    void Blit(Native& native, const ScreenSurface& surface, int32_t top, const Rect* rects, int count,
              const Rect* written = nullptr, int writtenCount = 0);
    // The window's surface when it is the one last handed out with this
    // serial for direct writes; null otherwise.
    SDL_Surface* DirectSurfaceStill(Native& native, uint64_t serial);
    void Translate(const SDL_Event& e);
    void NativeDestroyedByOthers(uint32_t xid);
    // The pointer's slowing: a motion inside the focused window while a
    // slower speed is in force is scaled, the pointer warped to the scaled
    // place and (gx, gy) set to it. False for the motion our own warp
    // caused, which is no motion of the player's.
    bool SlowPointerMotion(const Native& native, int32_t localX, int32_t localY, int32_t& gx, int32_t& gy);
    void StopSlowing();
    static bool OwnChange(std::deque<std::pair<int32_t, int32_t>>& pending, int32_t a, int32_t b);
    bool ForeignStillThere(WindowHandle handle, Native& native, int32_t& width, int32_t& height);
    void WatchForeignWindows();
    void ApplySizeLimits(WindowHandle handle, SDL_Window* window, bool sizable);
    Point KeepFrameOnScreen(SDL_Window* window, int32_t x, int32_t y);
    static bool FrameKnown(SDL_Window* window, int& top, int& left);
    bool PlaceInsideNewFrame(WindowHandle handle, Native& native, int32_t x, int32_t y);
    void ApplyPendingStates();
    void Pump(bool beforeWait);
    void FitFrameOnScreen(WindowHandle handle, Native& native);
    bool AnyEmbedded() const;

    std::map<WindowHandle, Native> m_Windows;
    uint64_t m_LastDirectSerial = 0;
    std::deque<InputMessage> m_Input;
    // The pointer's place as the server last gave it, and when.
    static constexpr uint64_t cPointerFreshMilliseconds = 4;
    bool m_PointerKnown = false;
    uint64_t m_PointerAt = 0;
    int32_t m_PointerX = 0;
    int32_t m_PointerY = 0;
    uint32_t m_WakeEventType = 0;
    // The wait (WaitForEvents): on X11 a poll of SDL's connection and of a
    // wake-up descriptor (an eventfd, -1 where none could be made) that any
    // thread writes to end it. Until the first window shows SDL's
    // connection, and on other drivers, SDL's own wait, woken through SDL's
    // queue. m_OwnWait turns true once, when the poll takes over. Events
    // that SDL's own threads push (audio devices coming and going) do not
    // end the poll: the program reads none of them.
    int m_WakeFd = -1;
    std::atomic<bool> m_OwnWait{false};
    // The last wait saw nothing come from the server or SDL: the next pump
    // would read nothing and is left out (one pump a frame, not two).
    bool m_QuietWait = false;
    bool m_Pumping = false;
    // The message loop's pump before its wait (the one after each frame)
    // leaves SDL out as well when nothing is on SDL's connection: the wait
    // ends at once for anything that comes, and sends what Xlib holds to
    // the server. SDL still pumps at least every cSdlPumpMilliseconds, for
    // the work it does on its own clock (keeping the desktop's screen saver
    // off). m_SdlPumps counts SDL's pumps, for the tests.
    static constexpr uint64_t cSdlPumpMilliseconds = 1000;
    uint64_t m_LastSdlPump = 0;

public:
    uint64_t m_SdlPumps = 0;

private:
    DisplayInfo m_LastDisplay;
    // The desktop's frame as last seen around a framed window (top, left,
    // bottom, right); all 0 until one was framed.
    int m_Frame[4] = {0, 0, 0, 0};
    bool m_DisplayLost = false;
    // Windows placed elsewhere than the program asked; told at the next look.
    std::vector<std::pair<WindowHandle, Point>> m_PlaceReports;
    uint32_t m_LastForeignCheck = 0;
    // The slowing: whether the pointer's place is known, where the server
    // last put it, the remainders of scaled motion (below one pixel), and
    // the places of our warps whose motion has not come back yet.
    bool m_SlowKnown = false;
    int32_t m_SlowRawX = 0;
    int32_t m_SlowRawY = 0;
    double m_SlowRemX = 0.0;
    double m_SlowRemY = 0.0;
    std::deque<std::pair<int32_t, int32_t>> m_SlowWarps;
    // SDL's pointers made for our cursor handles (handles live for good).
    std::map<CursorHandle, SDL_Cursor*> m_Cursors;
};

// The loop's exit code when the connection to the display broke.
constexpr int32_t kDisplayLostExitCode = 3;

// Creates the SDL backend and makes it current; false (with the reason) when
// SDL cannot start.
bool InstallSdlBackend(std::string& error);
// Makes the SDL capture device the speech layer's audio source
// (SpeechCapture.cpp); InstallSdlBackend calls it.
void InstallSdlSpeechCapture();
// A source on SDL's default capture device, not yet opened.
std::unique_ptr<SpeechAudioSource> MakeSdlCaptureSource();
// Points the sound library's (ALSA's) error handler and SDL's log at the
// program's debug print, once a process; called before SDL's audio opens
// any device, for playing or for capture (SdlAudio.cpp).
void RouteSoundLibraryComplaints();

} // namespace plat
