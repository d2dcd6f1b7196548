#include "Platform/sdl/X11Embed.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/keysym.h>

#include <cstring>
#include <set>

#include "Platform/WindowMessages.h"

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

int OnXError(Display* display, XErrorEvent* error)
{
    if (display == s_Own) {
        ++s_OwnErrors;
        return 0;
    }
    if (!s_Quiet.empty()) {
        if (s_Quiet.count(error->resourceid) != 0)
            return 0;
        // Focusing a window whose foreign parent is not mapped (SDL does
        // when showing a window without a window manager) is refused.
        if (error->request_code == X_SetInputFocus && error->error_code == BadMatch)
            return 0;
    }
    return s_PreviousHandler != nullptr ? s_PreviousHandler(display, error) : 0;
}

Display* Own()
{
    if (s_Own == nullptr) {
        TakeErrorHandler();
        s_Own = XOpenDisplay(nullptr);
    }
    return s_Own;
}

} // namespace

void TakeErrorHandler()
{
    if (s_HandlerInstalled)
        return;
    s_PreviousHandler = XSetErrorHandler(OnXError);
    s_HandlerInstalled = true;
}

void GiveBackErrorHandler()
{
    if (!s_HandlerInstalled)
        return;
    XSetErrorHandler(s_PreviousHandler);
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
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    XEvent event{};
    if (mapped) {
        event.xmap.type = MapNotify;
        event.xmap.display = info.info.x11.display;
        event.xmap.event = info.info.x11.window;
        event.xmap.window = info.info.x11.window;
    } else {
        event.xunmap.type = UnmapNotify;
        event.xunmap.display = info.info.x11.display;
        event.xunmap.event = info.info.x11.window;
        event.xunmap.window = info.info.x11.window;
    }
    XPutBackEvent(info.info.x11.display, &event);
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

void Shutdown()
{
    if (s_Own != nullptr)
        XCloseDisplay(s_Own);
    s_Own = nullptr;
}

} // namespace plat::x11
