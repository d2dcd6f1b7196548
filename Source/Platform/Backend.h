#pragma once
// The platform layer stands in for the operating-system services the game is
// written against. Services that differ between a real machine and a test
// run go through one Backend: the SDL2 backend for the program, the headless
// backend for tests and tools. Game code includes only Platform/ headers and
// never calls SDL or POSIX directly.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "Platform/Input/DeviceControl.h"
#include "Platform/Input/Input.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/Display.h"

namespace plat {

class AudioOutput;
class AudioRenderer;
class HeadlessBackend;
struct ScreenSurface;
struct ShellOpenRequest;

class Backend {
public:
    virtual ~Backend();

    virtual const char* Name() const = 0;

    // Milliseconds since an arbitrary start, held in 64 bits (no wrap).
    virtual uint64_t Milliseconds64() = 0;

    // The same reading taken to 32 bits; wraps at 2^32.
    uint32_t Milliseconds() { return static_cast<uint32_t>(Milliseconds64()); }

    // Waits (or, headless, lets that much time pass on the stepped clock).
    virtual void Sleep(uint32_t ms) = 0;

    virtual DisplayInfo Display() = 0;

    // Waiting input (see Input.h).
    virtual bool PeekInput(uint32_t first, uint32_t last, bool remove, InputMessage* out) = 0;
    // The same, from what the last PumpEvents took in: the message queue
    // asks this right after pumping, so the desktop is not asked twice.
    virtual bool PeekPumpedInput(uint32_t first, uint32_t last, bool remove, InputMessage* out)
    {
        return PeekInput(first, last, remove, out);
    }
    virtual void CursorPosition(int32_t& x, int32_t& y) = 0;

    // A message box asked for on a thread other than the window system's
    // (a crash report from a worker): the desktop's own, without the window
    // system. Answers the button pressed; 0 when none can be shown. Dialogs
    // and message boxes on the window system's thread are the layer's own
    // (Dialog.h); a test's scripted user answers them (DialogScript).
    virtual int DesktopMessageBox(const char* text, const char* caption, uint32_t style) { return 0; }

    // Whether the key with the given virtual-key code is down right now.
    virtual bool KeyIsDown(int virtualKey) = 0;

    // Whether one of the program's windows has the keyboard focus.
    virtual bool HasFocus() = 0;

    // Top-level windows with a screen surface (Gdi.h). The window object
    // and its surface exist when OpenNativeWindow is called; false refuses
    // the window. CloseNativeWindow comes before the object goes.
    virtual bool OpenNativeWindow(WindowHandle window, const char* title) { return true; }
    virtual void CloseNativeWindow(WindowHandle window) {}

    // Shows the given rectangles of a top-level window's client surface on
    // the screen (client coordinates, clipped to the surface, at least
    // one). The surface is the window system's own (32-bit 0x00RRGGBB, rows
    // top-down, Gdi.h), valid for the call.
    virtual void Present(WindowHandle window, const ScreenSurface& client, const Rect* rects, int count) {}

    // Where the blits into a top-level window's client surface may write
    // their pixels a second time, straight into what the desktop shows, so
    // that presenting them needs no copy: client pixel (x, y) is
    // pixels[y * pitch + x], for x < width and y < height, written as
    // 0x00RRGGBB | alpha. `serial` changes whenever the place does; the
    // place is valid until the next call into the backend. False (the
    // default) when there is no such place: then everything is copied by
    // Present.
    struct DirectPixels {
        uint32_t* pixels = nullptr;
        std::ptrdiff_t pitch = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint32_t alpha = 0;
        uint64_t serial = 0;
        // The desktop shows every pixel of this place as it is: the place
        // has been presented whole since it was handed out with this serial,
        // and every write into it since has been presented. A pixel that
        // already holds its new value then needs no present.
        bool shownAsIs = false;
    };
    virtual bool DirectClientPixels(WindowHandle window, DirectPixels& out) { return false; }

    // Present of rectangles of which the first `written` already hold their
    // pixels in the place DirectClientPixels gave with this serial: those
    // are shown without a copy, the rest copied as Present does. A place
    // that has changed since gets every rectangle copied. The client
    // surface holds every pixel either way.
    virtual void PresentWritten(WindowHandle window, const ScreenSurface& client, const Rect* rects, int count,
                                int written, uint64_t serial)
    {
        Present(window, client, rects, count);
    }

    // --- The window system (NativeWindows.h) ---

    // Shows the whole of the part the layer draws above a window's client
    // area (a caption, a menu bar), in the same format, valid for the call.
    virtual void PresentNonClient(WindowHandle window, const ScreenSurface& strip) {}

    // A top-level window's facts changed (GetNativeWindowFacts): place,
    // size, visibility, title, top-most band, frame.
    virtual void SyncNativeWindow(WindowHandle window) {}

    // Puts a window in front of the desktop's other windows and gives it
    // the keyboard.
    virtual void RaiseNativeWindow(WindowHandle window) {}

    // While a window of the program holds the mouse capture, the pointer's
    // events outside the program's windows come to it too.
    virtual void CaptureNativePointer(bool capture) {}

    // Shows or hides the pointer over the program's windows.
    virtual void SetPointerVisible(bool visible) {}

    // The alert sound (MessageBeep); SDL has no bell, so it is silent there.
    virtual void Beep() {}

    // The desktop's "open" service (ShellOpen.h): the real form by default.
    virtual intptr_t ShellOpen(const ShellOpenRequest& request);

    // Turns what the desktop reported since the last call into input
    // (PeekInput) and window notifications (NativeWindows.h).
    virtual void PumpEvents() {}
    // The pump of the message loop's fetch (GetWindowMessage), which waits
    // next when it finds nothing: a backend may leave out reading what it
    // can tell has not come (the wait ends at once for anything that has).
    virtual void PumpEventsBeforeWait() { PumpEvents(); }

    // Waits until an event may have arrived, another thread called
    // WakeEventWait, or `timeoutMs` passed (kWaitForever: no limit).
    // Headless: the scripted user's due action happens now; else the
    // stepped clock moves on to the timeout. False when nothing can ever
    // arrive (headless: no timeout, no scripted action, no wake).
    static constexpr uint32_t kWaitForever = 0xFFFFFFFFu;
    virtual bool WaitForEvents(uint32_t timeoutMs)
    {
        Sleep(timeoutMs < 10 ? timeoutMs : 10);
        return true;
    }

    // Ends a WaitForEvents early; any thread.
    virtual void WakeEventWait() {}

    // A menu is being tracked, and the tracking ended (with the chosen id,
    // 0 for none).
    virtual void MenuTrackingStarted(const MenuView& menu) {}
    virtual void MenuTrackingEnded(const MenuView& menu, int32_t chosen) {}

    // --- The pointer (Cursor.h) ---

    // The cursor shown over the program's windows changed (null: none).
    virtual void ShowCursorImage(CursorHandle cursor) {}

    // Moves the pointer to a point in screen coordinates; false when the
    // display refuses.
    virtual bool WarpPointer(int32_t x, int32_t y) { return false; }

    // Frees the pointer from any confinement.
    virtual void ReleaseNativePointerClip() {}

    // The picture the desktop shows now over the whole screen, 0x00RRGGBB,
    // rows top-down (CaptureDesktopBitmap). False when there is none.
    virtual bool CaptureDesktop(ScreenSurface& out) { return false; }

    // --- Devices (DeviceControl.h) ---

    // The cursor-speed device, opened; null with `error` set (2: none
    // here, 50: it cannot be driven) when there is none. By default there
    // is none.
    virtual std::unique_ptr<DeviceEndpoint> OpenCursorSpeedDevice(uint32_t& error)
    {
        error = deverr::FileNotFound;
        return nullptr;
    }

    // --- Windows of other programs (ForeignWindow.h) ---

    // Whether a window of ours can be shown inside another program's window.
    virtual bool CanEmbedWindows() { return false; }

    // The size of another program's window; false when there is no such
    // window or the backend cannot embed.
    virtual bool ForeignWindowSize(uint32_t foreignWindow, int32_t& width, int32_t& height) { return false; }

    // Puts the native window of a top-level window inside the foreign
    // window, at its top left corner. False leaves it a top-level window.
    // Once the foreign window goes away, the backend posts Close to the
    // window.
    virtual bool EmbedNativeWindow(WindowHandle window, uint32_t foreignWindow) { return false; }

    // --- Sound (Audio/AudioDevice.h) ---

    // Opens the sound output that pulls frames from `renderer`; null, with
    // the reason in `error`, when there is none. The device opened through
    // a backend is closed before the backend is replaced.
    virtual std::unique_ptr<AudioOutput> OpenAudio(AudioRenderer& renderer, std::string& error);

    // Windows, dialogs and message boxes belong to the thread that made the
    // backend; a message box asked for on another thread (a crash report
    // from a worker) is shown without the window system.
    bool OnUiThread() const { return std::this_thread::get_id() == m_UiThread; }

private:
    std::thread::id m_UiThread = std::this_thread::get_id();
};

// The backend in use. Until one is installed this is a headless backend.
Backend& CurrentBackend();

// Makes the given backend current; the previous one is destroyed.
void InstallBackend(std::unique_ptr<Backend> backend);

// Installs a fresh headless backend and returns it for the test to drive.
HeadlessBackend& InstallHeadlessBackend();

} // namespace plat
