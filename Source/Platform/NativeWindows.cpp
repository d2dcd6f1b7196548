// The native-window seam (NativeWindows.h): what the backends see of the
// window system's top-level windows (their facts, size limits and pixels),
// and what they report of the desktop, turned into the program's messages.

#include "Platform/NativeWindows.h"

#include <algorithm>

#include "Platform/Backend.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/WindowSystem/Display.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace plat {

using winsys::Alive;

// Only top-level windows have facts; a child or a dead handle gives false and leaves the facts
// untouched.
bool GetNativeWindowFacts(WindowHandle window, NativeWindowFacts& facts)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr || w->parent != nullptr)
        return false;
    // The order of the tests decides the kind: a dialog stays a dialog whatever its style, and the
    // main window counts as Main even with the popup style.
    if (w->isDialog)
        facts.kind = NativeKind::Dialog;
    else if (w->windowClass == winsys::FindClass(winsys::kMenuPopupClass))
        facts.kind = NativeKind::PopupMenu;
    else if (w->isMainWindow || (w->style & ws::Popup) == 0)
        facts.kind = NativeKind::Main;
    else
        facts.kind = NativeKind::Popup;
    facts.title = w->text;
    facts.rect = w->rect;
    // While minimized, the backend is told the rectangle the window returns to, not its current
    // one.
    if (w->minimized)
        facts.rect = Rect{w->normalRect.left, w->normalRect.top, w->normalRect.right, w->normalRect.bottom};
    facts.nonClientHeight = winsys::NonClientHeight(w);
    facts.visible = w->visible && !w->retired;
    facts.minimized = w->minimized;
    facts.maximized = w->maximized;
    facts.topMost = w->topMost;
    // The whole ws::Caption mask must be present, so a style with only some of its bits does not
    // count as framed. The main window is framed without that test.
    facts.framed = facts.kind == NativeKind::Main && (w->isMainWindow || (w->style & ws::Caption) == ws::Caption);
    facts.sizable = facts.framed && (w->style & ws::ThickFrame) != 0;
    return true;
}

bool GetNativeSizeLimits(WindowHandle window, Point& smallest, Point& largest)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr || !winsys::IsTopLevel(w) || !(w->style & ws::ThickFrame))
        return false;
    const MinMaxInfo info = winsys::SizeLimits(w);
    smallest = info.minTrackSize;
    // The largest size is never allowed below the smallest: a minimum width of 200 with a maximum
    // of 150 gives 200 for both.
    largest = Point{std::max(info.minTrackSize.x, info.maxTrackSize.x), std::max(info.minTrackSize.y, info.maxTrackSize.y)};
    return true;
}

ScreenSurface* WindowSurface(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    return w != nullptr ? w->surface.get() : nullptr;
}

ScreenSurface* NonClientSurface(WindowHandle window)
{
    return winsys::NonClientUpToDate(LiveWindow(window));
}

// Builds one picture with the non-client strip on top and the client area under it. A 300 by 200
// client with a strip 20 high gives 300 by 220, and client row 0 lands on row 20.
bool ComposeWindowImage(WindowHandle window, ScreenSurface& out)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr || w->parent != nullptr || !w->surface)
        return false;
    const ScreenSurface& client = *w->surface;
    // Must run before the strip is measured, because the height and pixels below are read from
    // w->nonClient.
    winsys::NonClientUpToDate(w);
    const int32_t strip = w->nonClient ? w->nonClient->height : 0;
    out.width = client.width;
    out.height = client.height + strip;
    out.pitch = out.width;
    // Clearing first matters where the strip is narrower than the client: the columns it does not
    // reach stay 0.
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
    if (w->nonClient)
        for (int32_t y = 0; y < strip; ++y)
            for (int32_t x = 0; x < std::min(out.width, w->nonClient->width); ++x)
                out.pixels[size_t(y) * size_t(out.width) + size_t(x)] =
                    w->nonClient->pixels[size_t(y) * size_t(w->nonClient->pitch) + size_t(x)];
    // Source rows are stepped by their pitch, which may differ from the width, while the output is
    // packed without gaps.
    for (int32_t y = 0; y < client.height; ++y)
        for (int32_t x = 0; x < client.width; ++x)
            out.pixels[size_t(y + strip) * size_t(out.width) + size_t(x)] =
                client.pixels[size_t(y) * size_t(client.pitch) + size_t(x)];
    return true;
}

void NativeWindowMoved(WindowHandle window, int32_t x, int32_t y)
{
    WindowObject* w = Alive(window);
    if (w == nullptr || w->parent != nullptr || w->minimized)
        return;
    // A report of the place the window already has is dropped, so a move the program made itself
    // is not handled a second time when the desktop echoes it.
    if (w->rect.left == x && w->rect.top == y)
        return;
    // Moves the corner and keeps the size: a window at 10,10 to 110,60 reported at 30,40 becomes
    // 30,40 to 130,90.
    const Rect r{x, y, x + w->rect.right - w->rect.left, y + w->rect.bottom - w->rect.top};
    winsys::ChangePlacement(w, r, swp::NoSize | swp::NoZOrder | swp::NoActivate);
}

void NativeWindowResized(WindowHandle window, int32_t width, int32_t height)
{
    WindowObject* w = Alive(window);
    if (w == nullptr || w->parent != nullptr || w->minimized)
        return;
    if (w->rect.right - w->rect.left == width && w->rect.bottom - w->rect.top == height)
        return;
    // The user drags the bottom-right corner, as far as we can tell.
    constexpr uintptr_t kBottomRightEdge = 8;
    Rect r{w->rect.left, w->rect.top, w->rect.left + width, w->rect.top + height};
    // The handler receives the address of r and may alter it, so the placement below uses the
    // program's rectangle, not necessarily the reported one.
    winsys::Call(w, msg::Sizing, kBottomRightEdge, reinterpret_cast<intptr_t>(&r));
    // The handler may have destroyed the window, so it is looked up again before w is read.
    if (Alive(w) == nullptr)
        return;
    winsys::ChangePlacement(w, r, swp::NoZOrder | swp::NoActivate);
    // Whatever the program decided is what the desktop must show.
    if (Alive(w) != nullptr && (w->rect.right - w->rect.left != width || w->rect.bottom - w->rect.top != height))
        winsys::SyncNative(w);
}

void NativeWindowMinimized(WindowHandle window, bool minimized)
{
    WindowObject* w = Alive(window);
    // A report that matches the recorded state ends here, so the window is not shown or minimized
    // twice.
    if (w == nullptr || w->parent != nullptr || w->minimized == minimized)
        return;
    ShowOrHideWindow(w, minimized ? show::ShowMinNoActive : show::Restore);
}

void NativeCloseRequested(WindowHandle window)
{
    WindowObject* w = Alive(window);
    // Posted, not carried out here: the window stays until the program handles the message, and
    // may remain if the program declines.
    if (w != nullptr)
        PostWindowMessage(w, msg::SysCommand, sc::Close, 0);
}

void NativeWindowDestroyed(WindowHandle window)
{
    WindowObject* w = Alive(window);
    if (w != nullptr && w->parent == nullptr)
        DestroyWindowObject(window);
}

void NativeFocusChanged(WindowHandle window)
{
    // A null window is a valid report, meaning no window of the program has the focus, and is
    // passed on to Activate. A handle that is no longer alive is ignored instead.
    WindowObject* w = window != nullptr ? Alive(window) : nullptr;
    if (window != nullptr && w == nullptr)
        return;
    // Popup menus never take the activation from the window they belong to.
    if (w != nullptr && w->windowClass == winsys::FindClass(winsys::kMenuPopupClass))
        return;
    // Takes the first visible, enabled window in the Z order that this one owns. If there is none,
    // the disabled window itself goes to Activate.
    if (w != nullptr && !w->enabled) {
        // A click on a window a modal dialog disables brings the dialog up.
        for (WindowObject* o : winsys::ZOrder())
            if (o->owner == w && o->visible && o->enabled) {
                w = o;
                break;
            }
    }
    winsys::Activate(w, true);
}

void NativeWindowExposed(WindowHandle window)
{
    WindowObject* w = Alive(window);
    if (w == nullptr || w->parent != nullptr || !w->surface)
        return;
    // An empty client area is not presented, but the non-client strip below still is.
    if (w->surface->width > 0 && w->surface->height > 0) {
        const Rect all{0, 0, w->surface->width, w->surface->height};
        CurrentBackend().Present(w, *w->surface, &all, 1);
    }
    if (ScreenSurface* strip = winsys::NonClientUpToDate(w))
        CurrentBackend().PresentNonClient(w, *strip);
}

void NativeDisplayChanged()
{
    // Read at the moment of the report, so the backend must already answer with the new mode when
    // it calls this.
    const DisplayInfo d = GetDisplayInfo();
    winsys::Broadcast(msg::DisplayChange, uintptr_t(d.bitsPerPixel),
                      static_cast<intptr_t>(MakeParam(uint32_t(d.width), uint32_t(d.height))));
}

void NativeWorkAreaChanged()
{
    // The message carries no rectangle, so a window that needs the new work area has to ask for
    // it.
    winsys::Broadcast(msg::SettingChange, 47, 0);
}

} // namespace plat
