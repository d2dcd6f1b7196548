// Window state: geometry and surfaces, show states and placement,
// activation, focus and capture, painting, metrics. What the backends see
// and report of the desktop is in NativeWindows.cpp.

#include "Platform/WindowSystem/WindowState.h"

#include <algorithm>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Draw/GdiObjects.h"
#include "Platform/NativeWindows.h"
#include "Platform/WindowSystem/Display.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace plat {

using winsys::Alive;

namespace {

// The three pointers below may outlast the windows they name, so they are passed through Alive or
// LiveWindow before being followed; comparing addresses alone needs no check. s_Active holds a
// top-level window, because ActivateInternal reduces what it is given to its top-level window
// first.
WindowObject* s_Active = nullptr;
WindowObject* s_Focus = nullptr;
WindowObject* s_Capture = nullptr;
// The pointer shows while this is zero or more. It is a count and not a flag, so nested hides need
// as many shows.
int s_PointerCount = 0;

// The minimised rectangle's size.
constexpr int32_t kMinimizedWidth = 160;
constexpr int32_t kMinimizedHeight = 24;
constexpr int32_t kMinimizedPosition = -32000;

// Packs red into bits 16 to 23, green into 8 to 15 and blue into the low byte, leaving the top
// byte zero: red 0x12, green 0x34, blue 0x56 give 0x123456.
uint32_t PixelOfColor(ColorRef c)
{
    return (uint32_t(RedOf(c)) << 16) | (uint32_t(GreenOf(c)) << 8) | BlueOf(c);
}

// The smallest rectangle around both. An empty one is ignored, otherwise its corner would stretch
// the result: {0,0,10,10} with {20,5,30,15} gives {0,0,30,15}, but with an empty rectangle it
// stays {0,0,10,10}.
Rect Union(const Rect& a, const Rect& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// The right and bottom edges lie outside, so two rectangles that share an edge never both claim a
// point.
bool Contains(const Rect& r, Point p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Reallocates a surface to a size, keeping what overlaps; new pixels take
// `fill`.
void Resize(ScreenSurface& s, int32_t width, int32_t height, uint32_t fill)
{
    width = std::max(0, width);
    height = std::max(0, height);
    // The pitch is compared too: a surface of the right size but with padded rows is still
    // repacked, as the new rows are laid out without padding.
    if (s.width == width && s.height == height && s.pitch == width)
        return;
    // Each new pixel is written once: the kept part of a row copied, the
    // rest filled (a window's first sizes at the start are large surfaces).
    SurfacePixels pixels;
    pixels.reserve(size_t(width) * size_t(height));
    // Going from 4x2 to 6x3, each of the two kept rows gives 4 copied and 2 filled pixels, 12 in
    // all; the final resize then adds the 6 of the new bottom row.
    const int32_t w = std::min(width, s.width);
    const int32_t h = std::min(height, s.height);
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* row = s.pixels.data() + size_t(y) * size_t(s.pitch);
        pixels.insert(pixels.end(), row, row + w);
        pixels.insert(pixels.end(), size_t(width - w), fill);
    }
    pixels.resize(size_t(width) * size_t(height), fill);
    // The old width, height and pitch are needed until the copy is finished, so they change only
    // here, together with the pixels they describe.
    s.width = width;
    s.height = height;
    s.pitch = width;
    s.pixels = std::move(pixels);
}

// The window that should be active when `leaving` goes: its owner when
// that can be, else the topmost other visible window of the program.
WindowObject* NextToActivate(WindowObject* leaving)
{
    // Minimised, disabled and hidden windows, tool windows and menu popups are passed over, so
    // activation cannot land on a window that could not take input or on a passing popup.
    auto usable = [&](WindowObject* o) {
        return o != nullptr && o != leaving && Alive(o) != nullptr && o->visible && !o->minimized && o->enabled &&
               !(o->exStyle & wsx::ToolWindow) && o->windowClass != winsys::FindClass(winsys::kMenuPopupClass);
    };
    if (usable(leaving->owner))
        return leaving->owner;
    for (WindowObject* o : winsys::ZOrder())
        if (usable(o))
            return o;
    return nullptr;
}

void SetFocusInternal(WindowObject* target);

// Moves activation to the top-level window of `w`, or away from the program when `w` is null. The
// order is the application broadcast, the old window's message, the new window's message, then
// focus. `fromNative` leaves out the backend raise, and `focusTarget` takes precedence over the
// focus the window remembers. Each message may run code that destroys a window, hence the repeated
// Alive checks.
void ActivateInternal(WindowObject* w, bool fromNative, WindowObject* focusTarget)
{
    if (w != nullptr)
        w = Alive(winsys::TopLevelOf(w));
    // The active window may be on its way out (destroyed, not yet freed): it
    // hears nothing more, but the program was active until now, so handing
    // the activation on to another of its windows is no change for the
    // program as a whole.
    WindowObject* const leaving = LiveWindow(s_Active);
    const bool programWasActive = leaving != nullptr;
    WindowObject* old = Alive(leaving);
    // Activating the window that is already active sends no Activate message; it only raises the
    // window and, if asked, moves the focus.
    if (leaving == w) {
        if (w != nullptr) {
            winsys::RaiseInZOrder(w);
            if (!fromNative && w->nativeOpen)
                CurrentBackend().RaiseNativeWindow(w);
            if (focusTarget != nullptr)
                SetFocusInternal(focusTarget);
        }
        return;
    }
    if (!programWasActive && w != nullptr)
        winsys::Broadcast(msg::ActivateApp, 1, 0);
    // Set before the messages go out, so a handler that asks for the active window gets the new
    // one.
    s_Active = w;
    if (old != nullptr) {
        winsys::Call(old, msg::Activate, 0, reinterpret_cast<intptr_t>(w));
        if (Alive(old) != nullptr)
            winsys::RefreshNonClient(old);
    }
    // Tested again because the old window's handler may have destroyed `w`. In that case the focus
    // is cleared as if nothing had been activated.
    if (w != nullptr && Alive(w) != nullptr) {
        winsys::RaiseInZOrder(w);
        if (!fromNative && w->nativeOpen)
            CurrentBackend().RaiseNativeWindow(w);
        winsys::Call(w, msg::Activate, 1, reinterpret_cast<intptr_t>(old));
        if (Alive(w) == nullptr)
            return;
        winsys::RefreshNonClient(w);
        // A focus already inside `w` is left alone. Otherwise the remembered control gets it back,
        // provided it still lives, still belongs to `w` and is enabled and visible; failing that
        // the window itself takes it, unless it is minimised.
        WindowObject* focus = Alive(s_Focus);
        if (focusTarget != nullptr) {
            SetFocusInternal(focusTarget);
        } else if (focus == nullptr || winsys::TopLevelOf(focus) != w) {
            WindowObject* saved = Alive(w->savedFocus);
            if (saved != nullptr && winsys::TopLevelOf(saved) == w && saved->enabled && saved->visible)
                SetFocusInternal(saved);
            else if (!w->minimized)
                SetFocusInternal(w);
        }
    } else {
        SetFocusInternal(nullptr);
        if (programWasActive)
            winsys::Broadcast(msg::ActivateApp, 0, 0);
    }
}

// Moves the focus without touching activation; SetKeyboardFocus is the entry that activates the
// window first when needed. Null clears the focus.
void SetFocusInternal(WindowObject* target)
{
    WindowObject* old = Alive(s_Focus);
    if (old == target)
        return;
    // Stored before KillFocus is sent, so the handler sees the new focus and can redirect it.
    s_Focus = target;
    if (old != nullptr) {
        winsys::Call(old, msg::KillFocus, reinterpret_cast<uintptr_t>(target), 0);
        // Controls are repainted on losing and on gaining the focus, so that any focus mark they
        // draw stays current; top-level windows are not.
        if (Alive(old) != nullptr && !winsys::IsTopLevel(old))
            winsys::Invalidate(old, nullptr, true);
    }
    // If the KillFocus handler moved the focus elsewhere or destroyed the target, SetFocus must
    // not be sent, or two windows would believe they have the focus.
    if (target != nullptr && Alive(target) != nullptr && s_Focus == target) {
        WindowObject* top = winsys::TopLevelOf(target);
        // Remembered for ActivateInternal, which gives the focus back when the window becomes
        // active again. The top-level window itself is not recorded, so an earlier control stays
        // remembered.
        if (top != target)
            top->savedFocus = target;
        winsys::Call(target, msg::SetFocus, reinterpret_cast<uintptr_t>(old), 0);
        if (Alive(target) != nullptr && !winsys::IsTopLevel(target))
            winsys::Invalidate(target, nullptr, true);
    }
}

// Starts from the work area and lets the window change the proposal through GetMinMaxInfo. With a
// work area of {0,0,1920,1040} on a 1920x1080 display and no changes the result is
// {0,0,1920,1040}. The message can destroy the window, so callers check it again afterwards.
Rect MaximizedRect(WindowObject* w)
{
    const Rect work = WorkArea();
    const DisplayInfo display = GetDisplayInfo();
    MinMaxInfo info;
    info.maxSize = Point{work.right - work.left, work.bottom - work.top};
    info.maxPosition = Point{work.left, work.top};
    info.minTrackSize = Point{1, 1};
    info.maxTrackSize = Point{display.width, display.height};
    winsys::Call(w, msg::GetMinMaxInfo, 0, reinterpret_cast<intptr_t>(&info));
    // Only -1 in both coordinates means that no position was set; a stored position overrides even
    // the one the handler chose.
    if (w->maxPosition.x != -1 || w->maxPosition.y != -1)
        info.maxPosition = w->maxPosition;
    const int32_t width = std::max(0, std::min(info.maxSize.x, info.maxTrackSize.x));
    const int32_t height = std::max(0, std::min(info.maxSize.y, info.maxTrackSize.y));
    return Rect{info.maxPosition.x, info.maxPosition.y, info.maxPosition.x + width, info.maxPosition.y + height};
}

// Without a stored position the window goes far off the desktop: {-32000,-32000,-31840,-31976}.
Rect MinimizedRect(const WindowObject* w)
{
    Point at = w->minPosition;
    if (at.x == -1 && at.y == -1)
        at = Point{kMinimizedPosition, kMinimizedPosition};
    return Rect{at.x, at.y, at.x + kMinimizedWidth, at.y + kMinimizedHeight};
}

} // namespace

// ---------------------------------------------------------------------------
// Geometry and surfaces

namespace winsys {

// Stricter than LiveWindow: a retired window is refused as well, even if its object still exists.
// It must be asked again after every message sent, since a handler may destroy the window.
WindowObject* Alive(WindowObject* w)
{
    w = LiveWindow(w);
    return w != nullptr && !w->retired ? w : nullptr;
}

int32_t CaptionHeightOf(const WindowObject* w)
{
    // A top-level dialog without the caption style (the splash) has none.
    return w != nullptr && w->isDialog && w->parent == nullptr && (w->style & ws::Caption) != 0 ? kCaptionHeight : 0;
}

int32_t MenuBarHeightOf(const WindowObject* w)
{
    return w != nullptr && w->parent == nullptr && w->menu != nullptr ? kMenuBarHeight : 0;
}

// The height of the strip above the client area. Surface sizes, hit tests and client origins all
// rely on this one sum, so a change here moves all of them together.
int32_t NonClientHeight(const WindowObject* w)
{
    return CaptionHeightOf(w) + MenuBarHeightOf(w);
}

// Adds up the offsets from the window to its top-level window, where the strip is added once. A
// control at (10,20) in a window at (100,50) with a strip 20 high has its client origin at
// (110,90).
Point ClientOrigin(const WindowObject* w)
{
    Point origin;
    for (const WindowObject* p = w; p != nullptr; p = p->parent) {
        origin.x += p->rect.left;
        origin.y += p->rect.top;
        if (p->parent == nullptr)
            origin.y += NonClientHeight(p);
    }
    return origin;
}

int32_t ClientWidth(const WindowObject* w)
{
    if (w == nullptr || w->minimized)
        return 0;
    return std::max(0, w->rect.right - w->rect.left);
}

// Only a top-level window loses the strip from its height; a control's client area is its whole
// rectangle. Minimised windows report zero, as they do for width.
int32_t ClientHeight(const WindowObject* w)
{
    if (w == nullptr || w->minimized)
        return 0;
    return std::max(0, w->rect.bottom - w->rect.top - (w->parent == nullptr ? NonClientHeight(w) : 0));
}

// Brings the client surface and the strip to the size of the window rectangle, so it must run
// after `rect`, the menu or the show state changes. A minimised window is skipped and keeps its
// pixels for the restore.
void SurfacesFollowRect(WindowObject* w)
{
    if (w == nullptr || w->parent != nullptr || w->minimized || !w->surface)
        return;
    const int background = w->windowClass != nullptr ? w->windowClass->background : -1;
    const uint32_t fill = background >= 0 ? PixelOfColor(SystemColor(background)) : 0;
    const int32_t width = ClientWidth(w);
    const int32_t height = ClientHeight(w);
    const bool sized = w->surface->width != width || w->surface->height != height;
    // Read before Resize overwrites them; the newly exposed areas are worked out from them.
    const int32_t oldWidth = w->surface->width;
    const int32_t oldHeight = w->surface->height;
    Resize(*w->surface, width, height, fill);
    if (sized) {
        const uint32_t redraw = w->windowClass != nullptr ? w->windowClass->style : 0;
        // Dialogs and classes with a redraw style repaint completely on a size change, as their
        // layout may depend on it. Others repaint only what was added.
        if ((redraw & (cs::HorizontalRedraw | cs::VerticalRedraw)) != 0 || w->isDialog) {
            Invalidate(w, nullptr, true);
        } else {
            // Growing from 100x80 to 120x90 invalidates {100,0,120,90} and {0,80,120,90}. They
            // overlap in the corner, which does no harm since update areas are merged. Shrinking
            // exposes nothing and invalidates nothing.
            if (width > oldWidth) {
                const Rect added{oldWidth, 0, width, height};
                Invalidate(w, &added, true);
            }
            if (height > oldHeight) {
                const Rect added{0, oldHeight, width, height};
                Invalidate(w, &added, true);
            }
        }
    }
    const int32_t strip = NonClientHeight(w);
    // Removing the menu bar of a window without a caption ends here: with no strip left, its
    // surface is freed, and a null `nonClient` tells the other functions that there is nothing to
    // draw.
    if (strip == 0) {
        w->nonClient.reset();
    } else {
        if (!w->nonClient)
            w->nonClient = std::make_unique<ScreenSurface>();
        Resize(*w->nonClient, width, strip, PixelOfColor(SystemColor(syscolor::Menu)));
    }
    RefreshNonClient(w);
}

void RefreshNonClient(WindowObject* w)
{
    if (w == nullptr || w->parent != nullptr || !w->nonClient || w->nonClient->width == 0)
        return;
    // A hidden window's strip is drawn when it is next shown or read: a
    // window is sized, given its menu and activated several times before it
    // first shows, and only the last drawing would ever be seen.
    if (!w->visible) {
        w->nonClientStale = true;
        return;
    }
    DrawNonClient(w);
    if (w->nativeOpen)
        CurrentBackend().PresentNonClient(w, *w->nonClient);
}

// Draws into the existing strip surface, which the caller must have checked for null. The menu bar
// starts below the caption, hence the height passed as its offset.
void DrawNonClient(WindowObject* w)
{
    w->nonClientStale = false;
    if (CaptionHeightOf(w) > 0)
        DrawCaption(w, *w->nonClient);
    if (MenuBarHeightOf(w) > 0)
        DrawMenuBar(w, *w->nonClient, CaptionHeightOf(w));
}

// Does the drawing that RefreshNonClient put off while the window was hidden, so a reader does not
// get an outdated strip. The surface stays owned by the window and is replaced or freed when the
// strip changes.
ScreenSurface* NonClientUpToDate(WindowObject* w)
{
    if (w == nullptr || !w->nonClient)
        return nullptr;
    if (w->nonClientStale && w->parent == nullptr && w->nonClient->width > 0)
        DrawNonClient(w);
    return w->nonClient.get();
}

void SyncNative(WindowObject* w)
{
    if (w != nullptr && w->parent == nullptr && w->nativeOpen)
        CurrentBackend().SyncNativeWindow(w);
}

// Only top-level windows keep an update area. A control's area is cut to the control, moved into
// its parent's coordinates and passed up: {0,0,5,5} in a control at {10,20,60,40} becomes
// {10,20,15,25} in the parent. A null `rect` means the whole client area.
void Invalidate(WindowObject* w, const Rect* rect, bool erase)
{
    if (w == nullptr)
        return;
    if (w->parent != nullptr) {
        Rect r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        if (rect != nullptr)
            r = Intersect(r, *rect);
        r.left += w->rect.left;
        r.right += w->rect.left;
        r.top += w->rect.top;
        r.bottom += w->rect.top;
        Invalidate(w->parent, &r, erase);
        return;
    }
    // ClientWidth and ClientHeight are zero while minimised, which would drop the request; the
    // kept surface's size is used instead, so the repaint is still pending after the restore.
    Rect client{0, 0, w->minimized && w->surface ? w->surface->width : ClientWidth(w),
                w->minimized && w->surface ? w->surface->height : ClientHeight(w)};
    Rect r = rect != nullptr ? Intersect(client, *rect) : client;
    if (IsEmpty(r))
        return;
    // Without a pending paint the stored rectangle is a leftover, so it is replaced and not
    // merged. The erase request, in contrast, stays set until a paint or a validation clears it.
    w->updateRect = w->needsPaint ? Union(w->updateRect, r) : r;
    w->needsPaint = true;
    w->eraseNeeded = w->eraseNeeded || erase;
}

// Finds the window at a screen point and stores the part hit in `where`. The first visible window
// in the Z order that contains the point decides; those beneath are not tried. Null comes with
// hit::Nowhere.
WindowObject* HitTest(Point screen, uintptr_t& where, bool forInput)
{
    where = hit::Nowhere;
    for (WindowObject* top : ZOrder()) {
        if (top->retired || !top->visible || top->minimized || !Contains(top->rect, screen))
            continue;
        const int32_t caption = CaptionHeightOf(top);
        const int32_t strip = NonClientHeight(top);
        if (screen.y < top->rect.top + strip) {
            // The close box is the last 20 pixels of the caption: with a right edge at 300, x from
            // 280 to 299 hits it. Without the SysMenu style the same spot counts as caption.
            if (screen.y < top->rect.top + caption)
                where = (top->style & ws::SysMenu) != 0 && screen.x >= top->rect.right - 20 ? hit::Close : hit::Caption;
            else
                where = hit::Menu;
            return top;
        }
        where = hit::Client;
        WindowObject* found = top;
        Point local{screen.x - top->rect.left, screen.y - top->rect.top - strip};
        // Goes down one level per round, with `local` moved into the found child's coordinates
        // each time. Children are tried from last to first, so a later sibling lies above an
        // earlier one.
        for (bool descended = true; descended;) {
            descended = false;
            for (auto it = found->children.rbegin(); it != found->children.rend(); ++it) {
                WindowObject* c = it->get();
                if (c->retired || !c->visible || !Contains(c->rect, local))
                    continue;
                // For input, a transparent control is skipped with everything inside it, and the
                // point falls to a sibling beneath or to the parent.
                if (forInput && IsInputTransparent(c))
                    continue;
                local.x -= c->rect.left;
                local.y -= c->rect.top;
                found = c;
                descended = true;
                // Needed for more than speed: `found` has changed, so the iterator no longer
                // belongs to the list the loop condition looks at.
                break;
            }
        }
        return found;
    }
    return nullptr;
}

void Activate(WindowObject* w, bool fromNative)
{
    ActivateInternal(w, fromNative, nullptr);
}

// Takes capture, activation and focus away from a window that is going, and from what lies inside
// it. Activation goes before focus, because activating the next window usually moves the focus
// there already.
void ForgetWindow(WindowObject* w)
{
    // True when `x` is `w` or lies inside it. The walk starts from Alive, so a window already
    // retired matches nothing.
    auto within = [&](WindowObject* x) {
        for (WindowObject* p = Alive(x); p != nullptr; p = p->parent)
            if (p == w)
                return true;
        return false;
    };
    // Capture is dropped without a CaptureChanged message; only the backend is told.
    if (s_Capture != nullptr && within(s_Capture)) {
        s_Capture = nullptr;
        CurrentBackend().CaptureNativePointer(false);
    }
    if (s_Active == w) {
        WindowObject* next = NextToActivate(w);
        ActivateInternal(next, false, nullptr);
        // Guards against a handler that activated the leaving window again during the change.
        if (s_Active == w)
            s_Active = nullptr;
    }
    if (s_Focus != nullptr && within(s_Focus)) {
        WindowObject* top = TopLevelOf(w);
        // When a control goes, the focus falls back to its top-level window if that is the active
        // one. When the top-level window itself goes, nothing keeps it.
        SetFocusInternal(top != w && Alive(top) != nullptr && top == s_Active ? top : nullptr);
        if (s_Focus != nullptr && within(s_Focus))
            s_Focus = nullptr;
    }
}

WindowObject* FocusWindow()
{
    return Alive(s_Focus);
}

WindowObject* ActiveWindowObject()
{
    return Alive(s_Active);
}

WindowObject* CaptureWindow()
{
    return Alive(s_Capture);
}

// The common path for moving, sizing, restacking and showing by flags. The window may alter the
// proposal in WindowPosChanging, so everything after that message reads `pos` and not the
// arguments. False means the window was dead or died before the change; if it dies in
// WindowPosChanged the change was made and the result is true.
bool ChangePlacement(WindowObject* w, const Rect& rect, uint32_t flags, WindowHandle insertAfter)
{
    if (Alive(w) == nullptr)
        return false;
    WindowPos pos;
    pos.window = w;
    pos.insertAfter = insertAfter;
    pos.x = rect.left;
    pos.y = rect.top;
    pos.cx = rect.right - rect.left;
    pos.cy = rect.bottom - rect.top;
    pos.flags = flags;
    // These added flags tell the handlers that nothing moves or resizes. The tests further down
    // look at the caller's own `flags` instead, where NoMove and NoSize mean that the given values
    // are to be ignored.
    if (pos.x == w->rect.left && pos.y == w->rect.top)
        pos.flags |= swp::NoMove;
    if (pos.cx == w->rect.right - w->rect.left && pos.cy == w->rect.bottom - w->rect.top)
        pos.flags |= swp::NoSize;
    if (flags & swp::NoMove) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (flags & swp::NoSize) {
        pos.cx = w->rect.right - w->rect.left;
        pos.cy = w->rect.bottom - w->rect.top;
    }
    Call(w, msg::WindowPosChanging, 0, reinterpret_cast<intptr_t>(&pos));
    if (Alive(w) == nullptr)
        return false;
    // Done after the handler ran, so that its sizes are limited as well before surfaces are
    // allocated from them.
    pos.cx = std::clamp(pos.cx, 0, kMaxBitmapSide);
    pos.cy = std::clamp(pos.cy, 0, kMaxBitmapSide);
    const Rect before = w->rect;
    const Rect after{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    const bool topLevel = w->parent == nullptr;
    if (topLevel && w->minimized) {
        // A minimised window keeps its place; the change goes to its restored
        // rectangle.
        w->normalRect = after;
    } else {
        w->rect = after;
        // The restored rectangle follows the window only in the normal state; the maximised
        // rectangle must not replace it, or a restore would have nothing to go back to.
        if (topLevel && !w->maximized)
            w->normalRect = after;
    }
    if (pos.flags & swp::ShowWindow)
        w->visible = true;
    if (pos.flags & swp::HideWindow)
        w->visible = false;
    if (topLevel && !(pos.flags & swp::NoZOrder)) {
        // Whatever `insertAfter` names, the window is raised; kTopMost and kNotTopMost also change
        // its `topMost` mark first.
        if (pos.insertAfter == kTopMost)
            w->topMost = true;
        else if (pos.insertAfter == kNotTopMost)
            w->topMost = false;
        RaiseInZOrder(w);
    }
    if (topLevel) {
        // The surfaces get their new size before the backend is told of the change.
        SurfacesFollowRect(w);
        SyncNative(w);
        if (pos.flags & swp::ShowWindow)
            Invalidate(w, nullptr, true);
    } else if (w->parent != nullptr) {
        // Both the old and the new place are repainted by the parent: the first to uncover what
        // was beneath, the second to draw the control.
        Invalidate(w->parent, &before, true);
        Invalidate(w->parent, &w->rect, true);
    }
    Call(w, msg::WindowPosChanged, 0, reinterpret_cast<intptr_t>(&pos));
    if (Alive(w) == nullptr)
        return true;
    // Activation comes last, when the new state is complete and announced. Callers that only want
    // to move a window must pass NoActivate.
    if (topLevel && !(pos.flags & swp::NoActivate) && w->visible && !(pos.flags & swp::HideWindow))
        Activate(w, false);
    if (topLevel && (pos.flags & swp::HideWindow) && s_Active == w)
        ActivateInternal(NextToActivate(w), false, nullptr);
    return true;
}

} // namespace winsys

// ---------------------------------------------------------------------------
// Show commands and placement

bool ShowOrHideWindow(WindowHandle window, int command)
{
    WindowObject* w = Alive(window);
    if (w == nullptr)
        return false;
    // The result is the visibility before the call, not success; a dead handle also gives false.
    const bool wasVisible = w->visible;
    // Controls have no minimised or maximised state, so each command other than Hide simply shows
    // them.
    if (w->parent != nullptr) {
        const bool show = command != show::Hide;
        if (show != w->visible) {
            w->visible = show;
            winsys::Call(w, msg::ShowWindow, show ? 1 : 0, 0);
            if (Alive(w) != nullptr) {
                winsys::Invalidate(w->parent, &w->rect, true);
                // A hidden control must not keep the keyboard, so a focus on it or inside it moves
                // to the top-level window.
                if (!show && s_Focus != nullptr && IsWindowWithin(w, s_Focus))
                    SetFocusInternal(winsys::TopLevelOf(w));
            }
        }
        return wasVisible;
    }

    enum class Target { Keep, Normal, Min, Max };
    Target target = Target::Keep;
    bool activate = false;
    bool visibleAfter = true;
    switch (command) {
    case show::Hide: visibleAfter = false; break;
    case show::ShowNormal:
    case show::ShowDefault: target = Target::Normal; activate = true; break;
    case show::Restore:
        // A window minimised while maximised returns to maximised; the second Restore then brings
        // it to its normal rectangle.
        target = w->minimized && w->restoreMaximized ? Target::Max : Target::Normal;
        activate = true;
        break;
    case show::ShowNoActivate: target = Target::Normal; break;
    case show::ShowMinimized: target = Target::Min; activate = true; break;
    case show::Minimize:
    case show::ShowMinNoActive: target = Target::Min; break;
    case show::ShowMaximized: target = Target::Max; activate = true; break;
    case show::Show: activate = true; break;
    case show::ShowNA: break;
    default: return wasVisible;
    }

    const bool stateChange = (target == Target::Min && !w->minimized) || (target == Target::Max && !w->maximized) ||
                             (target == Target::Normal && (w->minimized || w->maximized));
    const bool visibilityChange = visibleAfter != wasVisible;
    // With nothing to change no messages are sent. Showing a visible window again can still
    // activate it.
    if (!stateChange && !visibilityChange) {
        if (activate && w->visible && !w->minimized)
            winsys::Activate(w, false);
        return wasVisible;
    }
    if (visibilityChange) {
        winsys::Call(w, msg::ShowWindow, visibleAfter ? 1 : 0, 0);
        if (Alive(w) == nullptr)
            return wasVisible;
    }

    Rect rect = w->rect;
    if (target == Target::Normal)
        rect = w->normalRect;
    else if (target == Target::Max)
        rect = MaximizedRect(w);
    else if (target == Target::Min)
        rect = MinimizedRect(w);
    // MaximizedRect sends GetMinMaxInfo, whose handler may have destroyed the window.
    if (Alive(w) == nullptr)
        return wasVisible;

    WindowPos pos;
    pos.window = w;
    pos.x = rect.left;
    pos.y = rect.top;
    pos.cx = rect.right - rect.left;
    pos.cy = rect.bottom - rect.top;
    // NoZOrder and NoActivate describe this step only; stacking and activation follow at the end
    // through Activate.
    pos.flags = swp::NoZOrder | swp::NoActivate | (stateChange ? swp::StateChanged : 0);
    if (visibilityChange)
        pos.flags |= visibleAfter ? swp::ShowWindow : swp::HideWindow;
    if (pos.x == w->rect.left && pos.y == w->rect.top)
        pos.flags |= swp::NoMove;
    // A change of state is never marked NoSize, even if the size happens to stay the same, so
    // handlers still treat it as a size change.
    if (!stateChange && pos.cx == w->rect.right - w->rect.left && pos.cy == w->rect.bottom - w->rect.top)
        pos.flags |= swp::NoSize;
    winsys::Call(w, msg::WindowPosChanging, 0, reinterpret_cast<intptr_t>(&pos));
    if (Alive(w) == nullptr)
        return wasVisible;

    if (target == Target::Min) {
        // Recorded only on entering the minimised state. A second minimise would find `maximized`
        // already false and lose the fact that a restore should maximise.
        if (!w->minimized)
            w->restoreMaximized = w->maximized;
        w->minimized = true;
        w->maximized = false;
    } else if (target == Target::Max) {
        w->minimized = false;
        w->maximized = true;
    } else if (target == Target::Normal) {
        w->minimized = false;
        w->maximized = false;
    }
    w->rect = Rect{pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)};
    if (!w->minimized && !w->maximized)
        w->normalRect = w->rect;
    w->visible = visibleAfter;
    winsys::SurfacesFollowRect(w);
    winsys::SyncNative(w);
    if (w->visible && !w->minimized && (visibilityChange || stateChange)) {
        winsys::Invalidate(w, nullptr, true);
        winsys::RefreshNonClient(w);
    }
    winsys::Call(w, msg::WindowPosChanged, 0, reinterpret_cast<intptr_t>(&pos));
    if (Alive(w) == nullptr)
        return wasVisible;

    // Hiding and Minimize pass activation to another window, while ShowMinNoActive leaves it where
    // it is.
    if (!w->visible || (target == Target::Min && command == show::Minimize)) {
        if (s_Active == w)
            ActivateInternal(NextToActivate(w), false, nullptr);
    } else if (activate) {
        winsys::Activate(w, false);
        // ShowMinimized activates the window although it is minimised; the focus is then taken
        // from the window itself, so that keys do not go to something that shows no client area.
        if (w->minimized && s_Focus == w)
            SetFocusInternal(nullptr);
    }
    return wasVisible;
}

bool IsWindowMinimized(WindowHandle window)
{
    WindowObject* w = Alive(window);
    return w != nullptr && w->minimized;
}

bool IsWindowMaximized(WindowHandle window)
{
    WindowObject* w = Alive(window);
    return w != nullptr && w->maximized;
}

bool GetWindowPlacementRecord(WindowHandle window, WindowPlacement& placement)
{
    WindowObject* w = Alive(window);
    if (w == nullptr || w->parent != nullptr)
        return false;
    placement.flags = 0;
    placement.showCommand = uint32_t(w->minimized ? show::ShowMinimized
                                     : w->maximized ? show::ShowMaximized
                                                    : show::ShowNormal);
    placement.minPosition = w->minPosition;
    placement.maxPosition = w->maxPosition;
    // This is the restored rectangle even while the window is minimised or maximised, so a saved
    // placement can bring back both the state and the normal size.
    placement.normalRect = w->normalRect;
    return true;
}

bool SetWindowPlacementRecord(WindowHandle window, const WindowPlacement& placement)
{
    WindowObject* w = Alive(window);
    const Rect& r = placement.normalRect;
    // Controls and empty or inverted rectangles are refused before anything is stored.
    if (w == nullptr || w->parent != nullptr || r.right <= r.left || r.bottom <= r.top)
        return false;
    w->minPosition = placement.minPosition;
    w->maxPosition = placement.maxPosition;
    // While minimised or maximised only the rectangle for a later restore changes; the show
    // command below then decides whether it is used at once.
    if (w->minimized || w->maximized)
        w->normalRect = r;
    else
        winsys::ChangePlacement(w, r, swp::NoZOrder | swp::NoActivate);
    if (Alive(w) == nullptr)
        return false;
    ShowOrHideWindow(w, int(placement.showCommand));
    return true;
}

bool PlaceWindow(WindowHandle window, WindowHandle insertAfter, int x, int y, int width, int height, uint32_t flags)
{
    WindowObject* w = Alive(window);
    if (w == nullptr)
        return false;
    return winsys::ChangePlacement(w, Rect{x, y, x + width, y + height}, flags, insertAfter);
}

bool MoveWindowTo(WindowHandle window, int x, int y, int width, int height, bool)
{
    return PlaceWindow(window, nullptr, x, y, width, height, swp::NoZOrder | swp::NoActivate);
}

bool GetWindowClientRect(WindowHandle window, Rect& rect)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return false;
    rect = Rect{0, 0, winsys::ClientWidth(w), winsys::ClientHeight(w)};
    return true;
}

bool BringWindowToFront(WindowHandle window)
{
    WindowObject* w = Alive(window);
    if (w == nullptr)
        return false;
    w = winsys::TopLevelOf(w);
    winsys::RaiseInZOrder(w);
    // A hidden window is raised but not activated, since an invisible window should not take the
    // keyboard.
    if (w->visible)
        winsys::Activate(w, false);
    else if (w->nativeOpen)
        CurrentBackend().RaiseNativeWindow(w);
    return true;
}

WindowHandle SetActiveWindowHandle(WindowHandle window)
{
    WindowObject* previous = Alive(s_Active);
    WindowObject* w = window != nullptr ? Alive(window) : nullptr;
    // A null handle is a request to deactivate, but a dead one is an error and changes nothing.
    if (window != nullptr && w == nullptr)
        return nullptr;
    winsys::Activate(w, false);
    return previous;
}

WindowHandle ActiveWindow()
{
    return Alive(s_Active);
}

bool SetForegroundWindowHandle(WindowHandle window)
{
    WindowObject* w = Alive(window);
    if (w == nullptr || !winsys::TopLevelOf(w)->visible)
        return false;
    winsys::Activate(w, false);
    return true;
}

WindowHandle ForegroundWindow()
{
    return Alive(s_Active);
}

WindowHandle SetKeyboardFocus(WindowHandle window)
{
    WindowObject* previous = Alive(s_Focus);
    WindowObject* w = window != nullptr ? Alive(window) : nullptr;
    if (window != nullptr && (w == nullptr || !w->enabled))
        return nullptr;
    // Focus in an inactive window activates that window first. The target is passed along so that
    // the remembered control does not get the focus for a moment in between.
    if (w != nullptr && winsys::TopLevelOf(w) != Alive(s_Active))
        ActivateInternal(winsys::TopLevelOf(w), false, w);
    else
        SetFocusInternal(w);
    return previous;
}

WindowHandle KeyboardFocus()
{
    return Alive(s_Focus);
}

WindowHandle SetMouseCapture(WindowHandle window)
{
    WindowObject* previous = Alive(s_Capture);
    WindowObject* w = window != nullptr ? Alive(window) : nullptr;
    if (previous == w)
        return previous;
    // Stored before CaptureChanged is sent, so the window losing the capture already sees the new
    // holder.
    s_Capture = w;
    if (previous != nullptr)
        winsys::Call(previous, msg::CaptureChanged, 0, reinterpret_cast<intptr_t>(w));
    // Reads s_Capture again and not `w`, because the CaptureChanged handler may have set or
    // released the capture itself.
    CurrentBackend().CaptureNativePointer(s_Capture != nullptr);
    return previous;
}

bool ReleaseMouseCapture()
{
    // Must be read before the release, which clears it.
    const bool held = Alive(s_Capture) != nullptr;
    SetMouseCapture(nullptr);
    return held;
}

WindowHandle MouseCapture()
{
    return Alive(s_Capture);
}

bool ClientToScreenPoint(WindowHandle window, Point& point)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return false;
    const Point origin = winsys::ClientOrigin(w);
    point.x += origin.x;
    point.y += origin.y;
    return true;
}

WindowHandle WindowFromScreenPoint(Point point)
{
    uintptr_t where = 0;
    return winsys::HitTest(point, where, true);
}

// ---------------------------------------------------------------------------
// Painting

DcHandle BeginWindowPaint(WindowHandle window, PaintInfo& paint)
{
    paint = PaintInfo{};
    WindowObject* w = Alive(window);
    // Controls have no surface or update area of their own, so only a top-level window with a
    // surface can be painted this way. On failure `paint.dc` stays null, which EndWindowPaint
    // refuses.
    if (w == nullptr || w->parent != nullptr || !w->surface)
        return nullptr;
    // The outermost paint takes over the pending area and clears the request at once, so an
    // Invalidate during painting asks for a further paint. A nested paint gets the area still
    // stored.
    if (w->paintDepth == 0) {
        paint.area = w->needsPaint ? w->updateRect : Rect{};
        w->updateRect = paint.area;
        w->needsPaint = false;
    } else {
        paint.area = w->updateRect;
    }
    paint.dc = OpenWindowContext(w);
    if (paint.dc == nullptr)
        return nullptr;
    // Raised before EraseBackground is sent: a handler that begins a paint itself is then counted
    // as nested. Clearing `eraseNeeded` before the call likewise keeps the erase from repeating.
    ++w->paintDepth;
    if (w->eraseNeeded) {
        w->eraseNeeded = false;
        paint.erased = winsys::Call(w, msg::EraseBackground, reinterpret_cast<uintptr_t>(paint.dc), 0) != 0;
    }
    return paint.dc;
}

bool EndWindowPaint(WindowHandle window, const PaintInfo& paint)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr || paint.dc == nullptr)
        return false;
    // The area is cleared only when the outermost paint ends, and not if an Invalidate came in
    // meanwhile, since it then belongs to the next paint.
    if (w->paintDepth > 0 && --w->paintDepth == 0 && !w->needsPaint)
        w->updateRect = Rect{};
    return CloseWindowContext(w, paint.dc);
}

void ValidateWindowArea(WindowHandle window, const Rect* rect)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return;
    if (rect == nullptr) {
        w->needsPaint = false;
        w->eraseNeeded = false;
        // During a paint the rectangle is kept, because a nested BeginWindowPaint still reads it.
        if (w->paintDepth == 0)
            w->updateRect = Rect{};
        return;
    }
    // Only a rectangle that covers the whole update area empties it.
    const Rect& u = w->updateRect;
    // With {10,10,50,50} pending, validating {0,0,60,60} clears it, while {0,0,40,60} leaves all
    // of it pending. Some pixels may be painted again, but none are missed.
    if (rect->left <= u.left && rect->top <= u.top && rect->right >= u.right && rect->bottom >= u.bottom) {
        w->needsPaint = false;
        w->eraseNeeded = false;
    }
}

bool GetUpdateArea(WindowHandle window, Rect& area)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr || !w->needsPaint)
        return false;
    area = w->updateRect;
    return true;
}

void InvalidateAllWindows(bool erase)
{
    for (WindowObject* w : winsys::ZOrder())
        if (!w->retired)
            winsys::Invalidate(w, nullptr, erase);
}

// ---------------------------------------------------------------------------
// Pointer and metrics

int ShowPointer(bool show)
{
    // The backend is called only when the count crosses zero. From 0, two hides give -2; one show
    // gives -1 and the pointer stays hidden, and the next gives 0 and shows it.
    const bool wasShown = s_PointerCount >= 0;
    s_PointerCount += show ? 1 : -1;
    const bool shown = s_PointerCount >= 0;
    if (shown != wasShown)
        CurrentBackend().SetPointerVisible(shown);
    return s_PointerCount;
}

void AlertBeep()
{
    CurrentBackend().Beep();
}

int SystemMetric(int index)
{
    const DisplayInfo display = GetDisplayInfo();
    switch (index) {
    case sm::ScreenWidth: return display.width;
    case sm::ScreenHeight: return display.height;
    case sm::VScrollWidth:
    case sm::HScrollHeight: return 16;
    case sm::MenuHeight: return kMenuBarHeight;
    case sm::DoubleClickWidth:
    case sm::DoubleClickHeight: return 4;
    case sm::MenuCheckWidth:
    case sm::MenuCheckHeight: return 13;
    case sm::CaptionHeight:
    case sm::BorderWidth:
    case sm::BorderHeight:
    case sm::FrameWidth:
    case sm::FrameHeight:
    default: return 0;
    }
}

Rect WorkArea()
{
    const DisplayInfo d = GetDisplayInfo();
    return Rect{d.workLeft, d.workTop, d.workRight, d.workBottom};
}

Rect FramedWorkArea()
{
    // Shrinks the work area by the frame margins, with negative ones taken as zero.
    // {0,0,1920,1040} with margins 8, 30, 8, 8 gives {8,30,1912,1032}. Margins larger than the
    // area still leave one pixel each way, so the result is never empty.
    const DisplayInfo d = GetDisplayInfo();
    const int32_t left = d.workLeft + std::max(0, d.frameLeft);
    const int32_t top = d.workTop + std::max(0, d.frameTop);
    return Rect{left, top, std::max(left + 1, d.workRight - std::max(0, d.frameRight)),
                std::max(top + 1, d.workBottom - std::max(0, d.frameBottom))};
}

} // namespace plat
