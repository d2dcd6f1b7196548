#include "Platform/sdl/X11Embed.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>
#include <utility>

#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/sdl/SdlBackend.h"

namespace plat::x11 {

namespace {

Display* s_Own = nullptr;          // our connection for queries and reparenting
bool s_HandlerInstalled = false;
XErrorHandler s_PreviousHandler = nullptr;
unsigned long s_OwnErrors = 0;     // errors seen on our connection
// Windows whose errors on SDL's connections are expected: the embedded
// windows and the foreign windows that hold them. Kept for the process's
// life, since errors arrive after the requests that caused them.
std::set<unsigned long> s_Quiet;
// Every X window SDL made for us, live or destroyed: errors about them
// are the usual races of a window going away (SDL wakes its wait with an
// event sent to a window that may just have been destroyed).
std::set<unsigned long> s_Ours;
// Windows of ours another client destroyed: errors about them are expected.
std::set<unsigned long> s_Destroyed;
// Kinds of error (code, request) already written to stderr.
std::set<std::pair<int, int>> s_Logged;
std::atomic<bool> s_ConnectionLost{false};
// SDL's connection, once a window showed which it is.
Display* s_Watched = nullptr;

// No protocol error ends the program: an error is a request the server
// refused, and every request we or SDL make can be refused harmlessly
// (mostly about windows that are already gone). Each kind is written to
// stderr once; errors our own embedding expects are not written at all.
int OnXError(Display* display, XErrorEvent* error)
{
    if (display == s_Own) {
        ++s_OwnErrors;
        return 0;
    }
    if (s_Quiet.count(error->resourceid) != 0 || s_Destroyed.count(error->resourceid) != 0)
        return 0;
    // Focusing a window whose foreign parent is not mapped (SDL does when
    // showing a window without a window manager) is refused.
    if (!s_Quiet.empty() && error->request_code == X_SetInputFocus && error->error_code == BadMatch)
        return 0;
    if (s_Logged.insert({error->error_code, error->request_code}).second) {
        char text[160] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::fprintf(stderr, "Cubbit: X error ignored: %s (request %d, resource 0x%lx%s)\n", text,
                     int(error->request_code), error->resourceid,
                     s_Ours.count(error->resourceid) != 0 ? ", a window of ours" : "");
    }
    return 0;
}

// How long the program has to end in order once the display is gone. A
// library call that waits for an event of the display (SDL waits so when a
// window is shown or hidden) never returns on a dead connection: the
// program is then ended from outside that wait.
constexpr auto kEndAfterDisplayLoss = std::chrono::seconds(10);

// Xlib's default ends the process at once when the connection breaks; this
// one returns, which leaves the connection dead (every later call on it
// does nothing) and lets the program end in order.
void OnConnectionLost(Display*, void*)
{
    if (s_ConnectionLost.exchange(true))
        return;
    std::fprintf(stderr, "Cubbit: the connection to the X display was lost\n");
    std::thread([] {
        std::this_thread::sleep_for(kEndAfterDisplayLoss);
        std::fprintf(stderr, "Cubbit: the program did not end after the display was lost; ending it now\n");
        std::_Exit(kDisplayLostExitCode);
    }).detach();
}

int OnIoError(Display*)
{
    return 0;
}

Display* Own()
{
    if (s_Own == nullptr && !s_ConnectionLost) {
        TakeErrorHandler();
        s_Own = XOpenDisplay(nullptr);
        if (s_Own != nullptr)
            XSetIOErrorExitHandler(s_Own, OnConnectionLost, nullptr);
    }
    return s_Own;
}

// SDL's connection and its X window for an SDL window.
bool SdlSide(SDL_Window* window, Display*& display, Window& xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || s_ConnectionLost || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

} // namespace

void TakeErrorHandler()
{
    if (s_HandlerInstalled)
        return;
    s_PreviousHandler = XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnIoError);
    s_HandlerInstalled = true;
}

void GiveBackErrorHandler()
{
    if (!s_HandlerInstalled)
        return;
    XSetErrorHandler(s_PreviousHandler);
    XSetIOErrorHandler(nullptr);
    s_HandlerInstalled = false;
    s_PreviousHandler = nullptr;
}

bool Usable()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

bool ForeignWindowSize(uint32_t window, int32_t& width, int32_t& height)
{
    if (window == 0 || !Usable())
        return false;
    Display* display = Own();
    if (display == nullptr)
        return false;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, Window(window), &attributes) == 0)
        return false;
    if (attributes.c_class != InputOutput || Window(window) == attributes.root)
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool Reparent(SDL_Window* window, uint32_t foreign)
{
    int32_t width = 0;
    int32_t height = 0;
    if (window == nullptr || !ForeignWindowSize(foreign, width, height))
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = Own();
    const Window ours = info.info.x11.window;
    // SDL made its window on its own connection: it must reach the server
    // before our request does.
    XSync(info.info.x11.display, False);
    const unsigned long errorsBefore = s_OwnErrors;
    XReparentWindow(display, ours, Window(foreign), 0, 0);
    XSync(display, False);
    if (s_OwnErrors != errorsBefore)
        return false;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, ours, &root, &parent, &children, &count) == 0)
        return false;
    if (children != nullptr)
        XFree(children);
    if (parent != Window(foreign))
        return false;
    s_Quiet.insert(ours);
    s_Quiet.insert(foreign);
    return true;
}

void ExpectMapChange(SDL_Window* window, bool mapped)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!SdlSide(window, display, xwindow))
        return;
    XEvent event{};
    if (mapped) {
        event.xmap.type = MapNotify;
        event.xmap.display = display;
        event.xmap.event = xwindow;
        event.xmap.window = xwindow;
    } else {
        event.xunmap.type = UnmapNotify;
        event.xunmap.display = display;
        event.xunmap.event = xwindow;
        event.xunmap.window = xwindow;
    }
    XPutBackEvent(display, &event);
}

bool ModifierDown(int virtualKey)
{
    KeySym leftSymbol = NoSymbol;
    KeySym rightSymbol = NoSymbol;
    switch (virtualKey) {
    case vk::Shift: leftSymbol = XK_Shift_L; rightSymbol = XK_Shift_R; break;
    case vk::Control: leftSymbol = XK_Control_L; rightSymbol = XK_Control_R; break;
    case vk::Alt: leftSymbol = XK_Alt_L; rightSymbol = XK_Alt_R; break;
    default: return false;
    }
    Display* display = Own();
    if (display == nullptr)
        return false;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (KeySym symbol : {leftSymbol, rightSymbol}) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0)
            return true;
    }
    return false;
}

bool CaptureRoot(int32_t& width, int32_t& height, std::vector<uint32_t>& pixels)
{
    Display* display = Own();
    if (display == nullptr)
        return false;
    // What SDL asked for (a window hidden, moved) is on the screen first.
    if (s_Watched != nullptr && !s_ConnectionLost)
        XSync(s_Watched, False);
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, root, &attributes) == 0 || attributes.width <= 0 || attributes.height <= 0)
        return false;
    const unsigned long errorsBefore = s_OwnErrors;
    XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr || s_OwnErrors != errorsBefore) {
        if (image != nullptr)
            XDestroyImage(image);
        return false;
    }
    // Each colour channel's mask, scaled to 8 bits.
    auto channel = [](unsigned long pixel, unsigned long mask) -> uint32_t {
        if (mask == 0)
            return 0;
        const int shift = __builtin_ctzl(mask);
        const unsigned long top = mask >> shift;
        return uint32_t(((pixel & mask) >> shift) * 255 / top);
    };
    width = attributes.width;
    height = attributes.height;
    pixels.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            pixels[size_t(y) * size_t(width) + size_t(x)] = channel(p, image->red_mask) << 16 |
                                                            channel(p, image->green_mask) << 8 |
                                                            channel(p, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return true;
}

bool PointerPosition(int32_t& x, int32_t& y)
{
    Display* display = Own();
    if (display == nullptr)
        return false;
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                      &mask) == 0)
        return false;
    x = rootX;
    y = rootY;
    return true;
}

void MoveExactly(SDL_Window* window, int32_t x, int32_t y)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!SdlSide(window, display, xwindow))
        return;
    XMoveWindow(display, xwindow, x, y);
    XFlush(display);
}

void Restore(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!SdlSide(window, display, xwindow))
        return;
    // Mapping an iconic window asks the window manager for the normal
    // state; the activation request brings it to the front.
    XMapRaised(display, xwindow);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // from an application
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

void RememberWindow(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!SdlSide(window, display, xwindow))
        return;
    s_Ours.insert(xwindow);
    if (s_Watched != display) {
        s_Watched = display;
        XSetIOErrorExitHandler(s_Watched, OnConnectionLost, nullptr);
    }
}

bool IsDestroyReport(const SDL_Event& event, uint32_t& window)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    // The report to the window itself (StructureNotify), not one to a parent
    // about a child.
    if (x.type != DestroyNotify || x.xdestroywindow.event != x.xdestroywindow.window ||
        s_Ours.count(x.xdestroywindow.window) == 0)
        return false;
    window = uint32_t(x.xdestroywindow.window);
    return true;
}

uint32_t WindowIdOf(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = 0;
    return SdlSide(window, display, xwindow) ? uint32_t(xwindow) : 0;
}

void ForgetDestroyedWindow(uint32_t window)
{
    s_Destroyed.insert(window);
}

bool ConnectionKnown()
{
    return s_Watched != nullptr;
}

bool NothingToRead()
{
    if (s_Watched == nullptr || s_ConnectionLost || XEventsQueued(s_Watched, QueuedAlready) > 0)
        return false;
    // An error or an interruption counts as something to read.
    pollfd connection = {ConnectionNumber(s_Watched), POLLIN, 0};
    return poll(&connection, 1, 0) == 0;
}

ConnectionWait WaitOnConnection(int wakeFd, int timeoutMs)
{
    ConnectionWait seen;
    if (s_Watched == nullptr)
        return seen;
    seen.available = true;
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {-1, POLLIN, 0}};
    nfds_t count = 1;
    if (!s_ConnectionLost) {
        // Requests still in Xlib's buffer would get no answer while we sleep.
        XFlush(s_Watched);
        // A round trip (the present's, a query's) reads every event that
        // came before its reply into Xlib's queue, where the descriptor no
        // longer shows it.
        if (!s_ConnectionLost && XEventsQueued(s_Watched, QueuedAlready) > 0) {
            seen.display = true;
            return seen;
        }
        if (!s_ConnectionLost) {
            fds[1].fd = ConnectionNumber(s_Watched);
            count = 2;
        }
    }
    // Interrupted by a signal, the wait ends early: the caller looks again.
    if (poll(fds, count, timeoutMs) > 0) {
        seen.woken = fds[0].revents != 0;
        seen.display = count == 2 && fds[1].revents != 0;
    }
    return seen;
}

bool ConnectionLost()
{
    return s_ConnectionLost.load();
}

void Shutdown()
{
    if (s_Own != nullptr)
        XCloseDisplay(s_Own);
    s_Own = nullptr;
    // SDL closes its connection as it shuts down.
    s_Watched = nullptr;
}

} // namespace plat::x11
