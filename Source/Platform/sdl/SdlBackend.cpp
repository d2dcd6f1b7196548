#include "Platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Draw/Gdi.h"
#include "Platform/Input/Cursor.h"
#include "Platform/Input/DeviceControl.h"
#include "Platform/Input/Input.h"
#include "Platform/System/Clock.h"
#include "Platform/WindowSystem/ForeignWindow.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/sdl/X11Embed.h"

namespace plat {

namespace {

// How often the foreign windows that hold ours are looked for.
constexpr uint32_t kForeignCheckMilliseconds = 1000;
// How long after the program hides a window a loss of focus reported for it,
// once it is shown again, is taken for the hide's own (the desktop's focus
// change and SDL's report of it can come well after the window is back).
constexpr uint32_t kStaleFocusLossMilliseconds = 5000;

// SDL reports only the last video driver's complaint (often Wayland's),
// which hides why the X display named in DISPLAY was not reached.
std::string DisplayNote()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return "; DISPLAY is not set";
    return std::string("; the X display \"") + display + "\" could not be opened";
}

} // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(std::string& error)
{
    // SDL would turn SIGINT and SIGTERM into quit events, which the window
    // system has no use for: the signals keep their usual effect unless the
    // program asks for them (SetTerminationHandler).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Finished pixels go straight to the window (shared memory on X11), by
    // rectangle; a renderer would only copy them once more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    x11::TakeErrorHandler();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to show the game on (") + SDL_GetError() + DisplayNote() + ")";
        x11::GiveBackErrorHandler();
        return nullptr;
    }
    // Without a display SDL falls back on drivers that show nothing; the
    // game would run unseen. Only a driver asked for by name is taken.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (asked == nullptr || std::strstr(asked, driver) == nullptr) {
            error = std::string("no display to show the game on (only SDL's \"") + driver +
                    "\" video driver started" + DisplayNote() + "; set DISPLAY, or SDL_VIDEODRIVER to ask for it)";
            SDL_Quit();
            x11::GiveBackErrorHandler();
            return nullptr;
        }
    }
    // Characters are made from keys by the layer itself (TranslateKeyMessage).
    SDL_StopTextInput();
    // The X server's events come through as well: SDL has no event of its
    // own for a window another client destroyed.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    backend->m_WakeEventType = SDL_RegisterEvents(1);
    backend->m_WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    backend->m_LastDisplay = backend->Display();
    return backend;
}

SdlBackend::~SdlBackend()
{
    for (auto& [handle, cursor] : m_Cursors)
        SDL_FreeCursor(cursor);
    for (auto& [handle, native] : m_Windows) {
        if (native.foreign != 0 && (SDL_GetWindowFlags(native.window) & SDL_WINDOW_SHOWN) != 0)
            x11::ExpectMapChange(native.window, false);
        SDL_DestroyWindow(native.window);
    }
    x11::Shutdown();
    SDL_Quit();
    x11::GiveBackErrorHandler();
    if (m_WakeFd >= 0)
        close(m_WakeFd);
}

SdlBackend::Native* SdlBackend::Find(WindowHandle handle)
{
    auto it = m_Windows.find(handle);
    return it != m_Windows.end() ? &it->second : nullptr;
}

WindowHandle SdlBackend::HandleOf(uint32_t sdlWindowId)
{
    SDL_Window* window = SDL_GetWindowFromID(sdlWindowId);
    for (auto& [handle, native] : m_Windows)
        if (native.window == window)
            return handle;
    return nullptr;
}

bool SdlBackend::OpenNativeWindow(WindowHandle handle, const char* title)
{
    NativeWindowFacts facts;
    if (!GetNativeWindowFacts(handle, facts))
        return false;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    switch (facts.kind) {
    case NativeKind::PopupMenu:
        flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
        break;
    case NativeKind::Dialog: flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR; break;
    case NativeKind::Popup: flags |= SDL_WINDOW_BORDERLESS; break;
    case NativeKind::Main:
        if (!facts.framed)
            flags |= SDL_WINDOW_BORDERLESS;
        if (facts.sizable)
            flags |= SDL_WINDOW_RESIZABLE;
        break;
    }
    const int width = std::max(1, facts.rect.right - facts.rect.left);
    const int height = std::max(1, facts.rect.bottom - facts.rect.top);
    SDL_Window* window = SDL_CreateWindow(title, facts.rect.left, facts.rect.top, width, height, flags);
    if (window == nullptr)
        return false;
    Native native;
    native.window = window;
    native.shown = facts;
    native.shown.visible = false;
    native.xid = x11::WindowIdOf(window);
    m_Windows[handle] = native;
    x11::RememberWindow(window);
    ApplySizeLimits(handle, window, facts.sizable);
    SyncNativeWindow(handle);
    return true;
}

// The desktop lets the user size a window with a sizing frame within the
// limits its GetMinMaxInfo handling sets, and others not at all.
void SdlBackend::ApplySizeLimits(WindowHandle handle, SDL_Window* window, bool sizable)
{
    Point smallest;
    Point largest;
    if (!sizable || !GetNativeSizeLimits(handle, smallest, largest)) {
        SDL_SetWindowResizable(window, SDL_FALSE);
        return;
    }
    SDL_SetWindowMinimumSize(window, std::max(1, smallest.x), std::max(1, smallest.y));
    SDL_SetWindowMaximumSize(window, std::max(1, largest.x), std::max(1, largest.y));
    SDL_SetWindowResizable(window, SDL_TRUE);
}

// Where a framed window's frame must go so that its title bar is on the
// screen: the desktop draws the frame around the place we give, so a place
// at the top of the work area would put the title bar above it.
Point SdlBackend::KeepFrameOnScreen(SDL_Window* window, int32_t x, int32_t y)
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        return Point{x, y};
    const DisplayInfo display = Display();
    return Point{std::max(x, display.workLeft + left), std::max(y, display.workTop + top)};
}

// Whether the desktop has told SDL the size of the window's frame yet (SDL
// answers zeros until it has).
bool SdlBackend::FrameKnown(SDL_Window* window, int& top, int& left)
{
    int bottom = 0;
    int right = 0;
    top = 0;
    left = 0;
    return SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && (top > 0 || left > 0);
}

void SdlBackend::CloseNativeWindow(WindowHandle handle)
{
    auto it = m_Windows.find(handle);
    if (it == m_Windows.end())
        return;
    // SDL hides a window before destroying it.
    if ((it->second.foreign != 0 || it->second.destroyed) &&
        (SDL_GetWindowFlags(it->second.window) & SDL_WINDOW_SHOWN) != 0)
        x11::ExpectMapChange(it->second.window, false);
    // A popup menu takes the keyboard while it is shown; without a window
    // manager nobody gives it back when the popup goes, and the keys that
    // would close the menu bar (Escape, Alt) never arrive: its title stayed
    // highlighted. The keyboard goes back to the active window.
    const bool hadKeyboard = SDL_GetKeyboardFocus() == it->second.window;
    const bool popupMenu = (SDL_GetWindowFlags(it->second.window) & SDL_WINDOW_POPUP_MENU) != 0;
    SDL_DestroyWindow(it->second.window);
    m_Windows.erase(it);
    if (popupMenu && (hadKeyboard || SDL_GetKeyboardFocus() == nullptr)) {
        Native* active = Find(ActiveWindow());
        if (active != nullptr && active->shown.visible && !active->shown.minimized && active->foreign == 0)
            SDL_SetWindowInputFocus(active->window);
    }
}

namespace {

// At most this many changes of ours are waited for at once; older ones
// are taken as never reported.
constexpr size_t kPendingChanges = 8;

// A rectangle moved so that its top left corner is at (x, y), its size kept.
void MoveSdlRectTo(Rect& rect, int32_t x, int32_t y)
{
    rect.right += x - rect.left;
    rect.bottom += y - rect.top;
    rect.left = x;
    rect.top = y;
}

void ExpectChange(std::deque<std::pair<int32_t, int32_t>>& pending, int32_t a, int32_t b)
{
    pending.emplace_back(a, b);
    if (pending.size() > kPendingChanges)
        pending.pop_front();
}

} // namespace

// Reports come in the order the changes happened. A report of one of the
// changes we made and are still waiting for is ours: it and every older
// change of ours are done with. Anything else is the desktop's, and comes
// after all we asked for so far (whose reports, if any still come, describe
// older states): the desktop's place or size stands.
bool SdlBackend::OwnChange(std::deque<std::pair<int32_t, int32_t>>& pending, int32_t a, int32_t b)
{
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->first == a && it->second == b) {
            pending.erase(pending.begin(), it + 1);
            return true;
        }
    }
    pending.clear();
    return false;
}

// A framed window shown for the first time is framed by the desktop with
// the frame at the place asked for, which puts the client area that much
// lower and further right. The first report of the desktop's after the
// frame is known that says exactly this is answered by moving the client
// area to where the program last put it (SDL now allows for the frame; the
// program may have moved it again meanwhile, which makes the report a stale
// one); the report is then not the desktop's move. True when it was handled
// so.
bool SdlBackend::PlaceInsideNewFrame(WindowHandle handle, Native& native, int32_t x, int32_t y)
{
    int top = 0;
    int left = 0;
    if (!FrameKnown(native.window, top, left))
        return false;
    native.placeWhenFramed = false;
    const Point asked = native.framedPlace;
    if (int64_t(x) != int64_t(asked.x) + left || int64_t(y) != int64_t(asked.y) + top)
        return false;
    const Point place = KeepFrameOnScreen(native.window, native.shown.rect.left, native.shown.rect.top);
    const bool kept = place.x == native.shown.rect.left && place.y == native.shown.rect.top;
    ExpectChange(native.pendingMoves, place.x, place.y);
    SDL_SetWindowPosition(native.window, place.x, place.y);
    if (!kept)
        m_PlaceReports.push_back({handle, place});
    MoveSdlRectTo(native.shown.rect, place.x, place.y);
    return true;
}

// A framed window whose frame would reach past the work area is made
// smaller and moved until the frame lies inside it, as a desktop keeps a
// window on the screen; the program hears of it as of any change the
// desktop makes. Waits until the desktop has framed the window and it has
// been put in its frame.
void SdlBackend::FitFrameOnScreen(WindowHandle handle, Native& native)
{
    const NativeWindowFacts& shown = native.shown;
    if (!native.fitDue || native.foreign != 0 || !shown.framed || !shown.visible || shown.minimized ||
        shown.maximized || native.nativeMinimized || native.placeWhenFramed)
        return;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(native.window, &top, &left, &bottom, &right) != 0 || (top <= 0 && left <= 0))
        return;
    const int seen[4] = {top, left, bottom, right};
    if (!std::equal(std::begin(seen), std::end(seen), std::begin(m_Frame))) {
        // The program sizes its windows by the work area less the frame.
        std::copy(std::begin(seen), std::end(seen), std::begin(m_Frame));
        m_LastDisplay = Display();
        NativeWorkAreaChanged();
    }
    Native* again = Find(handle);
    if (again == nullptr)
        return;
    again->fitDue = false;
    const Rect room = FramedWorkArea();
    if (room.right <= room.left || room.bottom <= room.top)
        return;
    const Rect& r = again->shown.rect;
    const int32_t width = std::min(r.right - r.left, room.right - room.left);
    const int32_t height = std::min(r.bottom - r.top, room.bottom - room.top);
    const int32_t x = std::clamp(r.left, room.left, room.right - width);
    const int32_t y = std::clamp(r.top, room.top, room.bottom - height);
    if (width != r.right - r.left || height != r.bottom - r.top) {
        ExpectChange(again->pendingSizes, width, height);
        SDL_SetWindowSize(again->window, width, height);
        again->shown.rect.right = again->shown.rect.left + width;
        again->shown.rect.bottom = again->shown.rect.top + height;
        NativeWindowResized(handle, width, height);
    }
    // The program may have answered the new size by closing the window.
    Native* still = Find(handle);
    if (still == nullptr || (x == still->shown.rect.left && y == still->shown.rect.top))
        return;
    ExpectChange(still->pendingMoves, x, y);
    SDL_SetWindowPosition(still->window, x, y);
    MoveSdlRectTo(still->shown.rect, x, y);
    NativeWindowMoved(handle, x, y);
}

void SdlBackend::SyncNativeWindow(WindowHandle handle)
{
    Native* native = Find(handle);
    NativeWindowFacts facts;
    if (native == nullptr || !GetNativeWindowFacts(handle, facts))
        return;
    NativeWindowFacts& shown = native->shown;
    SDL_Window* window = native->window;
    // A window inside a foreign window that went away is gone as well.
    if (native->foreignGone) {
        shown = facts;
        return;
    }
    // A window inside a foreign window keeps its place there and has no
    // frame, band or minimised state of the desktop's.
    const bool embedded = native->foreign != 0;
    int32_t foreignWidth = 0;
    int32_t foreignHeight = 0;
    if (embedded && facts.visible && !shown.visible &&
        !ForeignStillThere(handle, *native, foreignWidth, foreignHeight))
        return;
    if (facts.title != shown.title)
        SDL_SetWindowTitle(window, facts.title.c_str());
    if (facts.framed != shown.framed && !embedded)
        SDL_SetWindowBordered(window, facts.framed ? SDL_TRUE : SDL_FALSE);
    if ((facts.sizable != shown.sizable || (facts.visible && !shown.visible)) && !embedded)
        ApplySizeLimits(handle, window, facts.sizable);
    if (facts.topMost != shown.topMost && !embedded)
        SDL_SetWindowAlwaysOnTop(window, facts.topMost ? SDL_TRUE : SDL_FALSE);
    const int width = std::max(1, facts.rect.right - facts.rect.left);
    const int height = std::max(1, facts.rect.bottom - facts.rect.top);
    const bool resized = width != shown.rect.right - shown.rect.left || height != shown.rect.bottom - shown.rect.top;
    const bool moved = !embedded && (facts.rect.left != shown.rect.left || facts.rect.top != shown.rect.top);
    if (resized) {
        ExpectChange(native->pendingSizes, width, height);
        SDL_SetWindowSize(window, width, height);
    }
    Point place{facts.rect.left, facts.rect.top};
    if (moved) {
        if (facts.framed)
            place = KeepFrameOnScreen(window, place.x, place.y);
        ExpectChange(native->pendingMoves, place.x, place.y);
        SDL_SetWindowPosition(window, place.x, place.y);
        // SDL places the window inside the frame it last saw; one without a
        // frame goes exactly where it is asked to.
        if (!facts.framed)
            x11::MoveExactly(window, place.x, place.y);
        if (place.x != facts.rect.left || place.y != facts.rect.top)
            m_PlaceReports.push_back({handle, place});
    }
    const bool becameVisible = facts.visible && !shown.visible;
    // A place or size the program gave a framed window is fitted to the
    // screen, frame included, once the desktop has framed it; one the
    // player gave it is left as it is.
    if (facts.framed && !embedded && (resized || moved || becameVisible))
        native->fitDue = true;
    int frameTop = 0;
    int frameLeft = 0;
    if (becameVisible && facts.framed && !embedded && !FrameKnown(window, frameTop, frameLeft)) {
        native->placeWhenFramed = true;
        native->framedPlace = place;
    }
    if (facts.visible != shown.visible) {
        // SDL shows a window where it last saw it on the screen; inside a
        // foreign window that is always the top left corner.
        if (facts.visible && embedded)
            SDL_SetWindowPosition(window, 0, 0);
        if (embedded)
            x11::ExpectMapChange(window, facts.visible);
        if (facts.visible) {
            SDL_ShowWindow(window);
        } else {
            SDL_HideWindow(window);
            // A window taken off the desktop comes back shown as it is asked.
            native->nativeMinimized = false;
            native->hiddenAt = Milliseconds();
            native->focusLossFromHide = true;
        }
    }
    // Minimising and restoring wait for the next look at the desktop's
    // events: the program often minimises a window and restores it at once
    // (the first start does), and the desktop would see the first change
    // after the second.
    if (!embedded)
        native->wantMinimized = facts.minimized;
    shown = facts;
    MoveSdlRectTo(shown.rect, place.x, place.y);
    // A new or resized window shows everything the layer has drawn.
    if (facts.visible && (becameVisible || resized))
        NativeWindowExposed(handle);
}

void SdlBackend::RaiseNativeWindow(WindowHandle handle)
{
    Native* native = Find(handle);
    if (native == nullptr || !native->shown.visible || native->shown.minimized || native->foreign != 0)
        return;
    SDL_RaiseWindow(native->window);
    // Raising asks the window manager; without one (a bare X server) the
    // keyboard stays where it was, on a window that may be going away.
    SDL_SetWindowInputFocus(native->window);
}

void SdlBackend::CaptureNativePointer(bool capture)
{
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void SdlBackend::SetPointerVisible(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// Our cursor handles become SDL pointers once: the system ids as SDL's own
// stock pointers, images as colour pointers with their hot spots.
void SdlBackend::ShowCursorImage(CursorHandle cursor)
{
    if (cursor == nullptr)
        return;
    auto found = m_Cursors.find(cursor);
    SDL_Cursor* native = found != m_Cursors.end() ? found->second : nullptr;
    if (native == nullptr) {
        CursorFacts facts;
        if (!GetCursorFacts(cursor, facts))
            return;
        if (facts.image == nullptr) {
            SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
            switch (facts.systemId) {
            case idc::Wait: id = SDL_SYSTEM_CURSOR_WAIT; break;
            case idc::SizeWE: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
            case idc::SizeNS: id = SDL_SYSTEM_CURSOR_SIZENS; break;
            case idc::SizeNWSE: id = SDL_SYSTEM_CURSOR_SIZENWSE; break;
            case idc::SizeNESW: id = SDL_SYSTEM_CURSOR_SIZENESW; break;
            default: break;
            }
            native = SDL_CreateSystemCursor(id);
        } else {
            const CursorImage& image = *facts.image;
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
                SDL_PIXELFORMAT_RGBA32);
            if (surface != nullptr) {
                native = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
                SDL_FreeSurface(surface);
            }
        }
        if (native == nullptr)
            return;
        m_Cursors[cursor] = native;
    }
    SDL_SetCursor(native);
}

bool SdlBackend::WarpPointer(int32_t x, int32_t y)
{
    m_PointerKnown = false;
    // Refused where the display server does not let programs move the
    // pointer (a native Wayland display).
    return SDL_WarpMouseGlobal(x, y) == 0;
}

void SdlBackend::ReleaseNativePointerClip()
{
    for (auto& [handle, native] : m_Windows)
        if (native.window != nullptr)
            SDL_SetWindowGrab(native.window, SDL_FALSE);
}

namespace {

// The part of rectangle r (in the surface's coordinates) that lies in both
// the surface and, `top` pixels down, the window's surface.
SDL_Rect ClippedToBoth(const Rect& r, const ScreenSurface& surface, const SDL_Surface& target, int32_t top)
{
    const int64_t left = std::max<int64_t>(r.left, 0);
    const int64_t upper = std::max<int64_t>({r.top, 0, -int64_t(top)});
    const int64_t right = std::min<int64_t>({r.right, surface.width, target.w});
    const int64_t lower = std::min<int64_t>({r.bottom, surface.height, int64_t(target.h) - top});
    if (left >= right || upper >= lower)
        return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{int(left), int(upper), int(right - left), int(lower - upper)};
}

} // namespace

// Copies rectangles of one of our 32-bit surfaces into the window's own
// surface `top` pixels down and shows just those rectangles, with the
// `written` ones (already in the window's surface) shown as they are. Our
// pixels are 0x00RRGGBB: a window surface of that layout (with or without
// alpha) takes them row by row straight from our surface; any other layout
// is converted by SDL.
void SdlBackend::Blit(Native& native, const ScreenSurface& surface, int32_t top, const Rect* rects, int count,
                      const Rect* written, int writtenCount)
{
    if (rects == nullptr)
        count = 0;
    if (written == nullptr)
        writtenCount = 0;
    if ((count <= 0 && writtenCount <= 0) || surface.width <= 0 || surface.height <= 0 || native.foreignGone)
        return;
    SDL_Surface* target = SDL_GetWindowSurface(native.window);
    if (target == nullptr)
        return;
    const uint32_t format = target->format->format;
    const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* source = nullptr;
    if (!direct) {
        source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(surface.pixels.data()), surface.width,
                                                    surface.height, 32, surface.pitch * 4, SDL_PIXELFORMAT_RGB888);
        if (source == nullptr)
            return;
    } else if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        return;
    }
    // SDL makes a window surface without alpha opaque: so does the copy.
    const uint32_t alpha = format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0;
    std::vector<SDL_Rect> shown;
    shown.reserve(size_t(count + writtenCount));
    for (int i = 0; i < writtenCount; ++i) {
        const SDL_Rect r = ClippedToBoth(written[i], surface, *target, top);
        if (r.w > 0 && r.h > 0)
            shown.push_back(SDL_Rect{r.x, r.y + top, r.w, r.h});
    }
    for (int i = 0; i < count; ++i) {
        const SDL_Rect r = ClippedToBoth(rects[i], surface, *target, top);
        if (r.w <= 0 || r.h <= 0)
            continue;
        SDL_Rect d{r.x, r.y + top, r.w, r.h};
        if (direct) {
            auto* base = static_cast<uint8_t*>(target->pixels);
            for (int y = 0; y < r.h; ++y) {
                const uint32_t* in = surface.pixels.data() + ptrdiff_t(r.y + y) * surface.pitch + r.x;
                auto* out = reinterpret_cast<uint32_t*>(base + ptrdiff_t(d.y + y) * target->pitch) + d.x;
                if (alpha == 0) {
                    std::memcpy(out, in, size_t(r.w) * 4);
                } else {
                    for (int x = 0; x < r.w; ++x)
                        out[x] = in[x] | alpha;
                }
            }
            shown.push_back(d);
        } else {
            SDL_Rect from = r;
            if (SDL_BlitSurface(source, &from, target, &d) == 0)
                shown.push_back(d);
        }
    }
    if (source != nullptr)
        SDL_FreeSurface(source);
    else if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    if (shown.empty())
        return;
    SDL_UpdateWindowSurfaceRects(native.window, shown.data(), int(shown.size()));
    // The client area shown whole: from here on the desktop shows this
    // surface as it is, under the serial it has for direct writes.
    for (const SDL_Rect& d : shown)
        if (d.x <= 0 && d.y <= top && d.x + d.w >= target->w && d.y + d.h >= target->h)
            native.shownWholeSerial = DirectSerialOf(native, *target);
}

// The serial of the window's surface for direct writes, new whenever SDL's
// surface is another one (SDL makes a new one after the window's size
// changed), so that writes into an older one are never taken as shown.
uint64_t SdlBackend::DirectSerialOf(Native& native, SDL_Surface& target)
{
    if (&target != native.directSurface || target.pixels != native.directPixels || target.w != native.directWidth ||
        target.h != native.directHeight || native.directSerial == 0) {
        native.directSurface = &target;
        native.directPixels = target.pixels;
        native.directWidth = target.w;
        native.directHeight = target.h;
        native.directSerial = ++m_LastDirectSerial;
    }
    return native.directSerial;
}

void SdlBackend::Present(WindowHandle handle, const ScreenSurface& client, const Rect* rects, int count)
{
    Native* native = Find(handle);
    if (native == nullptr || !native->shown.visible)
        return;
    Blit(*native, client, native->shown.nonClientHeight, rects, count);
}

// A visible window whose surface has our pixel layout, needs no lock and
// has room below the part above the client area hands out its client rows,
// with the surface's serial (DirectSerialOf).
bool SdlBackend::DirectClientPixels(WindowHandle handle, DirectPixels& out)
{
    Native* native = Find(handle);
    if (native == nullptr || !native->shown.visible || native->foreignGone)
        return false;
    SDL_Surface* target = SDL_GetWindowSurface(native->window);
    if (target == nullptr || target->pixels == nullptr || SDL_MUSTLOCK(target) || target->pitch % 4 != 0)
        return false;
    const uint32_t format = target->format->format;
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    const int32_t top = native->shown.nonClientHeight;
    if (top < 0 || top >= target->h || target->w <= 0)
        return false;
    out.serial = DirectSerialOf(*native, *target);
    out.pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + ptrdiff_t(top) * target->pitch);
    out.pitch = target->pitch / 4;
    out.width = target->w;
    out.height = target->h - top;
    out.alpha = format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0;
    out.shownAsIs = native->shownWholeSerial == native->directSerial;
    return true;
}

SDL_Surface* SdlBackend::DirectSurfaceStill(Native& native, uint64_t serial)
{
    if (serial == 0 || serial != native.directSerial || native.foreignGone)
        return nullptr;
    SDL_Surface* target = SDL_GetWindowSurface(native.window);
    if (target == nullptr || target != native.directSurface || target->pixels != native.directPixels ||
        target->w != native.directWidth || target->h != native.directHeight)
        return nullptr;
    return target;
}

void SdlBackend::PresentWritten(WindowHandle handle, const ScreenSurface& client, const Rect* rects, int count,
                                int written, uint64_t serial)
{
    Native* native = Find(handle);
    if (native == nullptr || !native->shown.visible || rects == nullptr || count <= 0)
        return;
    written = std::clamp(written, 0, count);
    const int32_t top = native->shown.nonClientHeight;
    if (written == 0 || DirectSurfaceStill(*native, serial) == nullptr) {
        Blit(*native, client, top, rects, count);
        return;
    }
    Blit(*native, client, top, rects + written, count - written, rects, written);
}

void SdlBackend::PresentNonClient(WindowHandle handle, const ScreenSurface& strip)
{
    Native* native = Find(handle);
    if (native == nullptr || !native->shown.visible)
        return;
    const Rect all{0, 0, strip.width, strip.height};
    Blit(*native, strip, 0, &all, 1);
}

uint64_t SdlBackend::Milliseconds64()
{
    return MonotonicMilliseconds64();
}

void SdlBackend::Sleep(uint32_t ms)
{
    SDL_Delay(ms);
}

DisplayInfo SdlBackend::Display()
{
    DisplayInfo info;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        info.width = mode.w;
        info.height = mode.h;
    }
    // Drawing happens in our own 32-bit surfaces whatever the screen's mode.
    info.bitsPerPixel = 32;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        info.workLeft = usable.x;
        info.workTop = usable.y;
        info.workRight = usable.x + usable.w;
        info.workBottom = usable.y + usable.h;
    } else {
        info.workLeft = info.workTop = 0;
        info.workRight = info.width;
        info.workBottom = info.height;
    }
    info.frameTop = m_Frame[0];
    info.frameLeft = m_Frame[1];
    info.frameBottom = m_Frame[2];
    info.frameRight = m_Frame[3];
    return info;
}

namespace {

// The keys (at most two, 0 for none) that stand for a virtual-key code.
struct KeyScancodes {
    SDL_Scancode first = SDL_SCANCODE_UNKNOWN;
    SDL_Scancode second = SDL_SCANCODE_UNKNOWN;
};

KeyScancodes ScancodesOf(int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return {static_cast<SDL_Scancode>(SDL_SCANCODE_A + (virtualKey - 'A'))};
    if (virtualKey >= '1' && virtualKey <= '9')
        return {static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (virtualKey - '1'))};
    if (virtualKey >= 0x70 && virtualKey <= 0x7B) // F1 to F12
        return {static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (virtualKey - 0x70))};
    switch (virtualKey) {
    case '0': return {SDL_SCANCODE_0};
    case 0x08: return {SDL_SCANCODE_BACKSPACE};
    case 0x09: return {SDL_SCANCODE_TAB};
    case 0x0D: return {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER};
    case 0x10: return {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT};
    case 0x11: return {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL};
    case 0x12: return {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT};
    case 0x1B: return {SDL_SCANCODE_ESCAPE};
    case 0x20: return {SDL_SCANCODE_SPACE};
    case 0x21: return {SDL_SCANCODE_PAGEUP};
    case 0x22: return {SDL_SCANCODE_PAGEDOWN};
    case 0x23: return {SDL_SCANCODE_END};
    case 0x24: return {SDL_SCANCODE_HOME};
    case 0x25: return {SDL_SCANCODE_LEFT};
    case 0x26: return {SDL_SCANCODE_UP};
    case 0x27: return {SDL_SCANCODE_RIGHT};
    case 0x28: return {SDL_SCANCODE_DOWN};
    case 0x2D: return {SDL_SCANCODE_INSERT};
    case 0x2E: return {SDL_SCANCODE_DELETE};
    default: return {};
    }
}

// The virtual-key code of a key; 0 for keys the game has no code for.
int VirtualKeyOf(SDL_Scancode code)
{
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return 'A' + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return '1' + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return 0x70 + (code - SDL_SCANCODE_F1);
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return 0x61 + (code - SDL_SCANCODE_KP_1);
    switch (code) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return 0x60;
    case SDL_SCANCODE_BACKSPACE: return 0x08;
    case SDL_SCANCODE_TAB: return 0x09;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return 0x0D;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return 0x10;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return 0x11;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return 0x12;
    case SDL_SCANCODE_PAUSE: return 0x13;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_ESCAPE: return 0x1B;
    case SDL_SCANCODE_SPACE: return 0x20;
    case SDL_SCANCODE_PAGEUP: return 0x21;
    case SDL_SCANCODE_PAGEDOWN: return 0x22;
    case SDL_SCANCODE_END: return 0x23;
    case SDL_SCANCODE_HOME: return 0x24;
    case SDL_SCANCODE_LEFT: return 0x25;
    case SDL_SCANCODE_UP: return 0x26;
    case SDL_SCANCODE_RIGHT: return 0x27;
    case SDL_SCANCODE_DOWN: return 0x28;
    case SDL_SCANCODE_INSERT: return 0x2D;
    case SDL_SCANCODE_DELETE: return 0x2E;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
    case SDL_SCANCODE_KP_PLUS: return 0x6B;
    case SDL_SCANCODE_KP_MINUS: return 0x6D;
    case SDL_SCANCODE_KP_PERIOD: return 0x6E;
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_GRAVE: return 0xC0;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_BACKSLASH: return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    default: return 0;
    }
}

uint32_t ButtonMessage(uint8_t button, bool down)
{
    if (button == SDL_BUTTON_LEFT)
        return down ? msg::LeftButtonDown : msg::LeftButtonUp;
    if (button == SDL_BUTTON_RIGHT)
        return down ? msg::RightButtonDown : msg::RightButtonUp;
    if (button == SDL_BUTTON_MIDDLE)
        return down ? msg::MiddleButtonDown : msg::MiddleButtonUp;
    return 0;
}

} // namespace

void SdlBackend::Translate(const SDL_Event& e)
{
    m_PointerKnown = false;
    InputMessage in;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int key = VirtualKeyOf(e.key.keysym.scancode);
        if (key == 0)
            return;
        in.message = e.type == SDL_KEYDOWN ? msg::KeyDown : msg::KeyUp;
        in.key = uint32_t(key);
        CursorPosition(in.x, in.y);
        m_Input.push_back(in);
        return;
    }
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool motion = e.type == SDL_MOUSEMOTION;
        in.message = motion ? msg::MouseMove : ButtonMessage(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
        if (in.message == 0)
            return;
        const uint32_t id = motion ? e.motion.windowID : e.button.windowID;
        Native* native = Find(HandleOf(id));
        if (native != nullptr) {
            // An embedded window's place is in its foreign window's
            // coordinates, which are the window system's for it.
            int wx = native->shown.rect.left;
            int wy = native->shown.rect.top;
            if (native->foreign == 0)
                SDL_GetWindowPosition(native->window, &wx, &wy);
            in.x = wx + (motion ? e.motion.x : e.button.x);
            in.y = wy + (motion ? e.motion.y : e.button.y);
            if (motion && native->foreign == 0 && !SlowPointerMotion(*native, e.motion.x, e.motion.y, in.x, in.y))
                return;
        } else {
            CursorPosition(in.x, in.y);
        }
        m_Input.push_back(in);
        return;
    }
    case SDL_MOUSEWHEEL:
        in.message = msg::MouseWheel;
        in.wheel = e.wheel.y * 120 * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
        CursorPosition(in.x, in.y);
        m_Input.push_back(in);
        return;
    case SDL_WINDOWEVENT: {
        WindowHandle handle = HandleOf(e.window.windowID);
        Native* native = Find(handle);
        if (native == nullptr)
            return;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MOVED:
            // SDL reports an embedded window's place on the screen; in the
            // foreign window it stays where it is.
            if (native->foreign == 0 && !OwnChange(native->pendingMoves, e.window.data1, e.window.data2) &&
                !(native->placeWhenFramed && PlaceInsideNewFrame(handle, *native, e.window.data1, e.window.data2))) {
                MoveSdlRectTo(native->shown.rect, e.window.data1, e.window.data2);
                NativeWindowMoved(handle, e.window.data1, e.window.data2);
            }
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (!OwnChange(native->pendingSizes, e.window.data1, e.window.data2)) {
                native->shown.rect.right = native->shown.rect.left + e.window.data1;
                native->shown.rect.bottom = native->shown.rect.top + e.window.data2;
                NativeWindowResized(handle, e.window.data1, e.window.data2);
            }
            NativeWindowExposed(handle);
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            native->shown.minimized = true;
            native->nativeMinimized = native->wantMinimized = true;
            NativeWindowMinimized(handle, true);
            return;
        case SDL_WINDOWEVENT_RESTORED:
            native->nativeMinimized = native->wantMinimized = false;
            if (native->shown.minimized) {
                native->shown.minimized = false;
                NativeWindowMinimized(handle, false);
            }
            return;
        case SDL_WINDOWEVENT_CLOSE: NativeCloseRequested(handle); return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            native->focusLossFromHide = false;
            NativeFocusChanged(handle);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            StopSlowing();
            // The loss the program's own hide caused, reported only after it
            // showed the window again: the program handled the hide then, and
            // taking the activation away now would leave the window shown but
            // inactive (a full-screen window minimises itself on that).
            if (native->focusLossFromHide && native->shown.visible &&
                Milliseconds() - native->hiddenAt < kStaleFocusLossMilliseconds) {
                native->focusLossFromHide = false;
                return;
            }
            if (SDL_GetKeyboardFocus() == nullptr)
                NativeFocusChanged(nullptr);
            return;
        case SDL_WINDOWEVENT_EXPOSED: NativeWindowExposed(handle); return;
        default: return;
        }
    }
    case SDL_SYSWMEVENT: {
        uint32_t xid = 0;
        if (x11::IsDestroyReport(e, xid))
            NativeDestroyedByOthers(xid);
        return;
    }
    case SDL_DISPLAYEVENT: {
        const DisplayInfo now = Display();
        const bool size = now.width != m_LastDisplay.width || now.height != m_LastDisplay.height;
        const bool work = now.workLeft != m_LastDisplay.workLeft || now.workTop != m_LastDisplay.workTop ||
                          now.workRight != m_LastDisplay.workRight || now.workBottom != m_LastDisplay.workBottom;
        m_LastDisplay = now;
        if (size)
            NativeDisplayChanged();
        if (work)
            NativeWorkAreaChanged();
        return;
    }
    default: return;
    }
}

// Another client destroyed one of our windows (xdotool's windowclose does,
// without asking as the desktop's close does): SDL is asked nothing more
// about it, and the window system destroys the window, which tells the
// program as its own destruction would.
void SdlBackend::NativeDestroyedByOthers(uint32_t xid)
{
    for (auto& [handle, native] : m_Windows) {
        if (native.xid != xid || native.destroyed)
            continue;
        // A window inside a foreign window goes with it: the foreign-window
        // watch tells it to close (WatchForeignWindows), so that its program
        // ends in order as it always has.
        if (native.foreign != 0)
            return;
        native.destroyed = true;
        native.foreignGone = true;
        x11::ForgetDestroyedWindow(xid);
        const WindowHandle gone = handle;
        NativeWindowDestroyed(gone);
        return;
    }
}

// The minimised states the program asked for since the last look, and the
// places it was given instead of the ones it asked for.
void SdlBackend::ApplyPendingStates()
{
    if (!m_PlaceReports.empty()) {
        std::vector<std::pair<WindowHandle, Point>> reports;
        reports.swap(m_PlaceReports);
        for (const auto& [handle, place] : reports) {
            NativeWindowFacts facts;
            if (Find(handle) != nullptr && GetNativeWindowFacts(handle, facts) &&
                (facts.rect.left != place.x || facts.rect.top != place.y))
                NativeWindowMoved(handle, place.x, place.y);
        }
    }
    // Only a window due a fit is listed (FitFrameOnScreen does nothing for
    // the others): no list is made at the pumps of a frame.
    std::vector<WindowHandle> framed;
    for (const auto& [handle, native] : m_Windows)
        if (native.fitDue && native.shown.framed && native.foreign == 0)
            framed.push_back(handle);
    // Fitting runs the program's handlers, which may close windows.
    for (WindowHandle handle : framed)
        if (Native* native = Find(handle))
            FitFrameOnScreen(handle, *native);
    for (auto& [handle, native] : m_Windows) {
        if (native.foreign != 0 || !native.shown.visible || native.wantMinimized == native.nativeMinimized)
            continue;
        native.nativeMinimized = native.wantMinimized;
        if (native.wantMinimized) {
            SDL_MinimizeWindow(native.window);
            continue;
        }
        // SDL restores only what it has seen minimised; the desktop is asked
        // directly as well. A restored window comes to the front.
        SDL_RestoreWindow(native.window);
        x11::Restore(native.window);
        SDL_RaiseWindow(native.window);
    }
}

void SdlBackend::PumpEvents()
{
    Pump(false);
}

void SdlBackend::PumpEventsBeforeWait()
{
    Pump(true);
}

void SdlBackend::Pump(bool beforeWait)
{
    if (m_Pumping)
        return;
    m_Pumping = true;
    ApplyPendingStates();
    // Right after a wait that saw nothing arrive, or before a wait when
    // nothing came on SDL's connection, SDL would read nothing: its queue is
    // taken as it is. Anything that comes meanwhile is read by the next pump
    // or ends the next wait at once.
    const uint64_t now = Milliseconds64();
    const bool quiet = m_QuietWait || (beforeWait && x11::NothingToRead());
    if (!quiet || now - m_LastSdlPump >= cSdlPumpMilliseconds) {
        SDL_PumpEvents();
        m_LastSdlPump = now;
        ++m_SdlPumps;
    }
    m_QuietWait = false;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        Translate(e);
    WatchForeignWindows();
    // Nothing can be shown any more: the program ends the usual way, so
    // that what it keeps is saved.
    if (x11::ConnectionLost() && !m_DisplayLost) {
        m_DisplayLost = true;
        PostQuitRequest(kDisplayLostExitCode);
    }
    m_Pumping = false;
}

bool SdlBackend::WaitForEvents(uint32_t timeoutMs)
{
    // Signals and foreign windows going away wake no SDL wait: the wait is
    // cut short so that they are noticed in time.
    if (WatchingTerminationRequests())
        timeoutMs = std::min(timeoutMs, kTerminationPollMilliseconds);
    if (AnyEmbedded())
        timeoutMs = std::min(timeoutMs, kForeignCheckMilliseconds);
    const int timeout = timeoutMs == kWaitForever ? -1 : int(std::min<uint32_t>(timeoutMs, INT_MAX));
    m_QuietWait = false;
    if (m_WakeFd >= 0 && x11::Usable() && x11::ConnectionKnown()) {
        // From here on other threads wake the poll (WakeEventWait); a wake
        // pushed to SDL's queue before is in the queue, and ends the wait.
        m_OwnWait = true;
        // Events SDL queued itself since the last pump (a window change it
        // reports at once) end the wait.
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE)
            return true;
        const x11::ConnectionWait seen = x11::WaitOnConnection(m_WakeFd, timeout);
        if (seen.available) {
            if (seen.woken) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t taken = read(m_WakeFd, &count, sizeof count);
            }
            m_QuietWait = !seen.display;
            return true;
        }
    }
    SDL_WaitEventTimeout(nullptr, timeout);
    return true;
}

void SdlBackend::WakeEventWait()
{
    // Async-signal-safe and lock-free: any thread, at any moment.
    if (m_WakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_WakeFd, &one, sizeof one);
    }
    if (m_OwnWait)
        return;
    SDL_Event e{};
    e.type = m_WakeEventType;
    SDL_PushEvent(&e);
}

bool SdlBackend::CaptureDesktop(ScreenSurface& out)
{
    std::vector<uint32_t> pixels;
    if (!x11::Usable() || !x11::CaptureRoot(out.width, out.height, pixels))
        return false;
    out.pixels.assign(pixels.begin(), pixels.end());
    out.pitch = out.width;
    return true;
}

bool SdlBackend::CanEmbedWindows()
{
    return x11::Usable();
}

bool SdlBackend::ForeignWindowSize(uint32_t foreignWindow, int32_t& width, int32_t& height)
{
    return x11::ForeignWindowSize(foreignWindow, width, height);
}

bool SdlBackend::EmbedNativeWindow(WindowHandle handle, uint32_t foreignWindow)
{
    Native* native = Find(handle);
    if (native == nullptr || native->foreign != 0 || !x11::Usable())
        return false;
    // A window the desktop shows is taken off the screen while it moves.
    const bool wasVisible = native->shown.visible;
    if (wasVisible)
        SDL_HideWindow(native->window);
    const bool embedded = x11::Reparent(native->window, foreignWindow);
    if (embedded) {
        SDL_SetWindowPosition(native->window, 0, 0);
        native->foreign = foreignWindow;
        native->foreignGone = false;
        m_LastForeignCheck = Milliseconds();
    }
    if (wasVisible) {
        if (embedded)
            x11::ExpectMapChange(native->window, true);
        SDL_ShowWindow(native->window);
    }
    return embedded;
}

bool SdlBackend::AnyEmbedded() const
{
    for (const auto& [handle, native] : m_Windows)
        if (native.foreign != 0 && !native.foreignGone)
            return true;
    return false;
}

// False once the foreign window holding ours is gone; the window is then
// told to close, once. True with the foreign window's size otherwise.
bool SdlBackend::ForeignStillThere(WindowHandle handle, Native& native, int32_t& width, int32_t& height)
{
    if (native.foreignGone)
        return false;
    if (x11::ForeignWindowSize(native.foreign, width, height))
        return true;
    native.foreignGone = true;
    PostWindowMessage(handle, msg::Close, 0, 0);
    return false;
}

// Once a second: embedded windows whose foreign window went away are told
// to close; those whose foreign window changed size follow it.
void SdlBackend::WatchForeignWindows()
{
    if (!AnyEmbedded())
        return;
    const uint32_t now = Milliseconds();
    if (now - m_LastForeignCheck < kForeignCheckMilliseconds)
        return;
    m_LastForeignCheck = now;
    std::vector<WindowHandle> embedded;
    for (const auto& [handle, native] : m_Windows)
        if (native.foreign != 0 && !native.foreignGone)
            embedded.push_back(handle);
    // Resizing runs the program's handlers, which may close windows.
    for (WindowHandle handle : embedded) {
        Native* native = Find(handle);
        int32_t width = 0;
        int32_t height = 0;
        if (native == nullptr || !ForeignStillThere(handle, *native, width, height))
            continue;
        const Rect& r = native->shown.rect;
        if (width != r.right - r.left || height != r.bottom - r.top)
            NativeWindowResized(handle, width, height);
    }
}

bool SdlBackend::PeekInput(uint32_t first, uint32_t last, bool remove, InputMessage* out)
{
    PumpEvents();
    return PeekPumpedInput(first, last, remove, out);
}

bool SdlBackend::PeekPumpedInput(uint32_t first, uint32_t last, bool remove, InputMessage* out)
{
    for (auto it = m_Input.begin(); it != m_Input.end(); ++it) {
        if (it->message < first || it->message > last)
            continue;
        if (out != nullptr)
            *out = *it;
        if (remove)
            m_Input.erase(it);
        return true;
    }
    return false;
}

void SdlBackend::CursorPosition(int32_t& x, int32_t& y)
{
    // SDL's global pointer state follows only relative motion on X11; a
    // pointer warped or moved absolutely (a tablet, a remote desktop) is
    // asked of the server. The answer serves the asks of the next few
    // milliseconds (a frame's timer message and the frame itself ask one
    // after the other, each a round trip to the server); an event or a warp
    // makes the next ask go to the server again. While the pointer is over
    // one of our windows every move of it reaches us as an event, so the
    // answer stands until the next event: an idle frame asks the server
    // nothing.
    const uint64_t now = MonotonicMilliseconds64();
    if (m_PointerKnown && (now - m_PointerAt < cPointerFreshMilliseconds || SDL_GetMouseFocus() != nullptr)) {
        x = m_PointerX;
        y = m_PointerY;
        return;
    }
    m_PointerKnown = false;
    if (x11::Usable() && x11::PointerPosition(x, y)) {
        m_PointerKnown = true;
        m_PointerAt = now;
        m_PointerX = x;
        m_PointerY = y;
        return;
    }
    SDL_GetGlobalMouseState(&x, &y);
}

namespace {

uint32_t IconFlags(uint32_t style)
{
    switch (style & mb::IconMask) {
    case mb::IconStop: return SDL_MESSAGEBOX_ERROR;
    case mb::IconExclamation: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

// The desktop's own message box, for threads other than the window system's.
int NativeMessageBox(const char* text, const char* caption, uint32_t style)
{
    std::vector<SDL_MessageBoxButtonData> buttons;
    switch (style & mb::TypeMask) {
    case mb::OkCancel:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdOk, "OK"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdCancel, "Cancel"}};
        break;
    case mb::AbortRetryIgnore:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdAbort, "Abort"},
                   {0, kIdRetry, "Retry"},
                   {0, kIdIgnore, "Ignore"}};
        break;
    case mb::YesNoCancel:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdYes, "Yes"},
                   {0, kIdNo, "No"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdCancel, "Cancel"}};
        break;
    case mb::YesNo:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdYes, "Yes"}, {0, kIdNo, "No"}};
        break;
    case mb::RetryCancel:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdRetry, "Retry"},
                   {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdCancel, "Cancel"}};
        break;
    default:
        buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdOk, "OK"}};
        break;
    }
    SDL_MessageBoxData data{};
    data.flags = IconFlags(style);
    data.title = caption;
    data.message = text;
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0)
        return 0;
    return pressed;
}

} // namespace

int SdlBackend::DesktopMessageBox(const char* text, const char* caption, uint32_t style)
{
    return NativeMessageBox(text, caption, style);
}

bool SdlBackend::KeyIsDown(int virtualKey)
{
    // SDL knows the keyboard only while a window of ours has the focus; the
    // modifiers held at start (the settings wipe) are asked of X directly.
    if (SDL_GetKeyboardFocus() == nullptr && x11::Usable() && x11::ModifierDown(virtualKey))
        return true;
    SDL_PumpEvents();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    const KeyScancodes keys = ScancodesOf(virtualKey);
    auto down = [&](SDL_Scancode code) {
        return code != SDL_SCANCODE_UNKNOWN && static_cast<int>(code) < count && state[code] != 0;
    };
    return down(keys.first) || down(keys.second);
}

std::unique_ptr<DeviceEndpoint> SdlBackend::OpenCursorSpeedDevice(uint32_t& error)
{
    // Elsewhere (Wayland, other video drivers) the program may not move the
    // pointer: the device is not there.
    if (!x11::Usable()) {
        error = deverr::FileNotFound;
        return nullptr;
    }
    StopSlowing();
    return std::make_unique<CursorSpeedDevice>();
}

void SdlBackend::StopSlowing()
{
    m_SlowKnown = false;
    m_SlowRemX = m_SlowRemY = 0.0;
    m_SlowWarps.clear();
}

bool SdlBackend::SlowPointerMotion(const Native& native, int32_t localX, int32_t localY, int32_t& gx, int32_t& gy)
{
    // The motion our own warp caused: the server's pointer is where we put
    // it, and the motion already went out as the scaled one.
    if (!m_SlowWarps.empty() && m_SlowWarps.front() == std::make_pair(gx, gy)) {
        m_SlowWarps.pop_front();
        m_SlowRawX = gx;
        m_SlowRawY = gy;
        return false;
    }
    const double factor = CursorSlowFactor();
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(native.window, &w, &h);
    const bool inside = localX >= 0 && localY >= 0 && localX < w && localY < h;
    if (factor >= 1.0 || !inside || SDL_GetKeyboardFocus() != native.window) {
        StopSlowing();
        return true;
    }
    if (!m_SlowKnown) {
        m_SlowKnown = true;
        m_SlowRawX = gx;
        m_SlowRawY = gy;
        return true;
    }
    // The player's motion since the server last had the pointer, scaled;
    // what is left below a pixel waits for the next motion.
    const double sx = (static_cast<double>(gx) - m_SlowRawX) * factor + m_SlowRemX;
    const double sy = (static_cast<double>(gy) - m_SlowRawY) * factor + m_SlowRemY;
    const auto stepX = static_cast<int32_t>(sx);
    const auto stepY = static_cast<int32_t>(sy);
    m_SlowRemX = sx - stepX;
    m_SlowRemY = sy - stepY;
    const int32_t tx = m_SlowRawX + stepX;
    const int32_t ty = m_SlowRawY + stepY;
    m_SlowRawX = gx;
    m_SlowRawY = gy;
    if (tx != gx || ty != gy) {
        // A handful of warps in flight at most; a server that swallows
        // their motion must not grow the list.
        if (m_SlowWarps.size() >= 8)
            m_SlowWarps.pop_front();
        // Motion already on its way was measured from where the pointer
        // was; the server has it at the warp's place once the warp's own
        // motion comes back.
        if (WarpPointer(tx, ty))
            m_SlowWarps.emplace_back(tx, ty);
    }
    gx = tx;
    gy = ty;
    return true;
}

bool SdlBackend::HasFocus()
{
    // SDL reports a keyboard focus only for windows of this program.
    return SDL_GetKeyboardFocus() != nullptr;
}

bool InstallSdlBackend(std::string& error)
{
    auto backend = SdlBackend::Create(error);
    if (!backend)
        return false;
    InstallBackend(std::move(backend));
    InstallSdlSpeechCapture();
    return true;
}

} // namespace plat
