// Window classes, window creation and destruction, the default window
// procedure.

#include "Platform/WindowSystem/WindowClass.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/System/TextCase.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace plat {

namespace {

bool SameName(const std::string& a, const char* b)
{
    return b != nullptr && SameTextIgnoringCase(a, b);
}

// Windows keep plain pointers to their class record. Holding each record by unique_ptr keeps its
// address fixed when the vector grows.
std::vector<std::unique_ptr<WindowClassRecord>>& Classes()
{
    static std::vector<std::unique_ptr<WindowClassRecord>> s_Classes;
    return s_Classes;
}

// The top-level windows the layer owns (children are owned by their
// parents).
std::vector<std::unique_ptr<WindowObject>>& TopLevelStore()
{
    static std::vector<std::unique_ptr<WindowObject>> s_Store;
    return s_Store;
}

// Not an owner: DestroyWindowObject clears it when that window goes.
WindowObject* s_DesignatedMain = nullptr;

bool s_AltAlone = false;   // Alt went down and no other key since

// Adds the record without the checks of RegisterWindowClass. The builtIn mark is what makes
// UnregisterWindowClass refuse it later.
void RegisterBuiltIn(const char* name, WindowProc proc, int background, uint32_t style)
{
    auto record = std::make_unique<WindowClassRecord>();
    record->name = name;
    record->proc = proc;
    record->background = background;
    record->style = style;
    record->builtIn = true;
    Classes().push_back(std::move(record));
}

// Children first, then the window: each receives Destroy while its parent
// still exists.
void SendDestroyToChildren(WindowObject* w)
{
    // A Destroy handler may destroy a sibling and so change w->children. The loop therefore runs
    // over a copy and asks LiveWindow before touching each entry.
    std::vector<WindowObject*> children;
    for (auto& c : w->children)
        children.push_back(c.get());
    for (WindowObject* c : children) {
        if (LiveWindow(c) == nullptr)
            continue;
        // Set before the message goes out, so a handler that calls DestroyWindowObject on this
        // child gets false instead of a second teardown.
        c->retired = true;
        winsys::ForgetWindow(c);
        winsys::Call(c, msg::Destroy, 0, 0);
        // The child has had its own Destroy by now; its children get theirs after it, while the
        // whole branch is still in the tree.
        SendDestroyToChildren(c);
    }
}

// Takes the window and its whole branch out of the timers, the message queue and the window counts
// of their classes. It must run once per window: MakeWindow counted each one once, and
// UnregisterWindowClass relies on that count.
void Unhook(WindowObject* w)
{
    winsys::KillTimersOf(w);
    winsys::DropMessagesFor(w);
    if (w->windowClass != nullptr)
        const_cast<WindowClassRecord*>(w->windowClass)->windows--;
    for (auto& c : w->children)
        Unhook(c.get());
}

} // namespace

namespace winsys {

// The built-in classes are registered on the first lookup, so no start-up call is needed. The
// comparison ignores case, and a null name matches nothing.
const WindowClassRecord* FindClass(const char* name)
{
    EnsureBuiltInClasses();
    for (auto& c : Classes())
        if (SameName(c->name, name))
            return c.get();
    return nullptr;
}

void EnsureBuiltInClasses()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    // A background of -1 means the class has no colour of its own: DefaultWindowProc then erases
    // nothing and answers 0.
    RegisterBuiltIn(kMainClass, DefaultWindowProc, -1, 0);
    RegisterBuiltIn(kDialogClass, DialogManagerProc, syscolor::ButtonFace, cs::DoubleClicks);
    RegisterBuiltIn(kMenuPopupClass, MenuPopupProc, syscolor::Menu, 0);
    for (const char* name : {kButtonClass, kStaticClass, kEditClass, kListBoxClass, kScrollBarClass})
        RegisterBuiltIn(name, WidgetProc, -1, cs::DoubleClicks);
}

// The front of the list is the top of the screen order. It holds top-level windows only, and does
// not own them.
std::vector<WindowObject*>& ZOrder()
{
    static std::vector<WindowObject*> s_ZOrder;
    return s_ZOrder;
}

bool IsTopLevel(const WindowObject* w)
{
    return w != nullptr && w->parent == nullptr;
}

WindowObject* TopLevelOf(WindowObject* w)
{
    while (w != nullptr && w->parent != nullptr)
        w = w->parent;
    return w;
}

// Moves a window to the front of its group. With T top-most and the order T, A, B, raising B gives
// T, B, A; raising a top-most window puts it before T. A window not in the list is left alone.
void RaiseInZOrder(WindowObject* w)
{
    auto& z = ZOrder();
    auto it = std::find(z.begin(), z.end(), w);
    if (it == z.end())
        return;
    z.erase(it);
    // Top-most windows stay above the others; a window owned by another
    // stays above its owner.
    auto pos = z.begin();
    if (!w->topMost)
        while (pos != z.end() && (*pos)->topMost)
            ++pos;
    z.insert(pos, w);
    // Owned windows come along above it.
    std::vector<WindowObject*> owned;
    // The owned windows are collected first, because the recursive calls below reorder the list
    // this loop walks.
    for (WindowObject* o : z)
        if (o != w && o->owner == w)
            owned.push_back(o);
    for (WindowObject* o : owned)
        RaiseInZOrder(o);
}

// Asks only whether the window is in the live set, not whether it is retired. A window being
// destroyed is marked retired but stays in the set for a while, which is how its Destroy still
// arrives.
intptr_t Call(WindowObject* w, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (LiveWindow(w) == nullptr || w->windowProc == nullptr)
        return 0;
    return w->windowProc(w, message, wParam, lParam);
}

void Broadcast(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The handlers may create, raise or destroy windows, so the loop uses a copy and checks each
    // entry again before the call.
    std::vector<WindowObject*> all = ZOrder();
    for (WindowObject* w : all)
        if (LiveWindow(w) != nullptr && !w->retired)
            Call(w, message, wParam, lParam);
}

// Builds the object and hands it to its owner: the parent's children for a child, TopLevelStore
// for the rest. The answer is a plain pointer the caller must not delete. Create is not sent here;
// CreateWindowOf does that.
WindowObject* MakeWindow(const WindowClassRecord* cls, const char* title, uint32_t style, uint32_t exStyle,
                         const Rect& rect, WindowObject* parent, MenuHandle menu)
{
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    // An empty window, 0 by 0, is allowed; a negative side or one above kMaxBitmapSide is not.
    if (cls == nullptr || width < 0 || height < 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return nullptr;
    const bool child = (style & ws::Child) != 0;
    if (child && parent == nullptr)
        return nullptr;
    auto w = std::make_unique<WindowObject>();
    w->serial = NextWindowSerial();
    w->windowClass = cls;
    w->windowProc = cls->proc;
    // These three states live in fields of their own, and GetWindowStyle adds them back from
    // there.
    w->style = style & ~(ws::Visible | ws::Minimize | ws::Maximize);
    w->exStyle = exStyle;
    w->text = title != nullptr ? title : "";
    w->rect = rect;
    w->enabled = (style & ws::Disabled) == 0;
    w->topMost = (exStyle & wsx::TopMost) != 0;
    w->thread = std::this_thread::get_id();
    const_cast<WindowClassRecord*>(cls)->windows++;
    WindowObject* raw = w.get();
    if (child) {
        w->parent = parent;
        w->visible = (style & ws::Visible) != 0;
        parent->children.push_back(std::move(w));
        return raw;
    }
    // A top-level window starts hidden even when the style asks for Visible. CreateWindowOf shows
    // it after Create, Size and Move have been sent.
    w->visible = false;
    // An owner is itself a top-level window: a popup made with a button as its parent is owned by
    // the window that holds the button.
    w->owner = TopLevelOf(parent);
    w->menu = IsLiveMenu(menu) ? menu : nullptr;
    w->normalRect = rect;
    w->surface = std::make_unique<ScreenSurface>();
    TopLevelStore().push_back(std::move(w));
    // The window has to be in the list before RaiseInZOrder, which ignores one it cannot find.
    ZOrder().push_back(raw);
    RaiseInZOrder(raw);
    SurfacesFollowRect(raw);
    return raw;
}

bool OpenNative(WindowObject* w)
{
    if (!CurrentBackend().OpenNativeWindow(w, w->text.c_str()))
        return false;
    // DestroyWindowObject closes the backend's window only when this is set.
    w->nativeOpen = true;
    RefreshNonClient(w);
    return true;
}

} // namespace winsys

namespace winsys {

// Removes a top-level window whose native window could not be opened. It has not received Create,
// so it is taken apart without a Destroy message.
void DiscardWindow(WindowObject* w)
{
    winsys::ForgetWindow(w);
    Unhook(w);
    auto& z = winsys::ZOrder();
    z.erase(std::remove(z.begin(), z.end(), w), z.end());
    RetireFromLiveSet(w);
    auto& store = TopLevelStore();
    auto it = std::find_if(store.begin(), store.end(), [&](const auto& p) { return p.get() == w; });
    if (it != store.end()) {
        // The pointer is moved out before the entry is erased, otherwise the erase would delete
        // the object. Ownership then passes to Retire.
        std::unique_ptr<WindowObject> owned = std::move(*it);
        store.erase(it);
        winsys::Retire(std::move(owned));
    }
}

// Fills in the defaults, then lets the window's procedure change them through the pointer. A
// procedure that ignores the message leaves the defaults standing. The structure lives on this
// stack frame, so the pointer is good only during the call.
MinMaxInfo SizeLimits(WindowObject* w)
{
    MinMaxInfo info;
    const Rect work = WorkArea();
    const DisplayInfo display = GetDisplayInfo();
    info.maxSize = Point{work.right - work.left, work.bottom - work.top};
    info.maxPosition = Point{work.left, work.top};
    info.minTrackSize = Point{1, 1};
    info.maxTrackSize = Point{display.width, display.height};
    winsys::Call(w, msg::GetMinMaxInfo, 0, reinterpret_cast<intptr_t>(&info));
    return info;
}

} // namespace winsys

bool RegisterWindowClass(const WindowClassDef& def)
{
    if (def.name == nullptr || def.name[0] == '\0' || def.proc == nullptr)
        return false;
    // The lookup brings in the built-in classes first, so their names are taken too, whatever the
    // case of the letters.
    if (winsys::FindClass(def.name) != nullptr)
        return false;
    auto record = std::make_unique<WindowClassRecord>();
    record->name = def.name;
    record->style = def.style;
    record->proc = def.proc;
    record->background = def.background;
    Classes().push_back(std::move(record));
    return true;
}

bool UnregisterWindowClass(const char* name)
{
    auto& classes = Classes();
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (!SameName((*it)->name, name))
            continue;
        // Living windows point to the record, so it may go only when its count is back to 0.
        if ((*it)->builtIn || (*it)->windows > 0)
            return false;
        classes.erase(it);
        return true;
    }
    return false;
}

// Makes the window in fixed steps: object, native window for a top-level one, Create, Size, Move,
// then showing. The procedure runs in several of these steps and may destroy the window, so the
// code looks again before going on and answers null when it is gone.
WindowHandle CreateWindowOf(const char* className, const char* title, uint32_t style, uint32_t exStyle, int32_t x,
                            int32_t y, int32_t width, int32_t height, WindowHandle parent, MenuHandle menu,
                            void* param)
{
    const WindowClassRecord* cls = winsys::FindClass(className);
    if (cls == nullptr)
        return nullptr;
    WindowObject* p = nullptr;
    if (parent != nullptr) {
        p = LiveWindow(parent);
        // A parent whose destruction has begun takes no new children or owned windows.
        if (p == nullptr || p->retired)
            return nullptr;
    }
    const Rect rect{x, y, x + width, y + height};
    WindowObject* w = winsys::MakeWindow(cls, title, style, exStyle, rect, p, menu);
    if (w == nullptr)
        return nullptr;
    if (winsys::IsTopLevel(w) && !winsys::OpenNative(w)) {
        winsys::DiscardWindow(w);
        return nullptr;
    }

    // The strings are borrowed from the class record and the window's text; a procedure that wants
    // to keep them needs its own copies.
    CreateInfo info;
    info.param = param;
    info.className = cls->name.c_str();
    info.title = w->text.c_str();
    info.style = style;
    info.exStyle = exStyle;
    info.rect = rect;
    info.parent = parent;
    // An answer of -1 refuses the window. It has seen Create by now, so it goes through the full
    // teardown and receives Destroy.
    if (winsys::Call(w, msg::Create, 0, reinterpret_cast<intptr_t>(&info)) == -1) {
        DestroyWindowObject(w);
        return nullptr;
    }
    if (LiveWindow(w) == nullptr || w->retired)
        return nullptr;
    winsys::Call(w, msg::Size, size::Restored,
                 static_cast<intptr_t>(MakeParam(uint32_t(winsys::ClientWidth(w)), uint32_t(winsys::ClientHeight(w)))));
    const Point origin = winsys::IsTopLevel(w) ? winsys::ClientOrigin(w) : Point{w->rect.left, w->rect.top};
    winsys::Call(w, msg::Move, 0, PointParam(origin.x, origin.y));
    if (LiveWindow(w) == nullptr || w->retired)
        return nullptr;
    if (winsys::IsTopLevel(w)) {
        if (style & ws::Visible) {
            int command = show::Show;
            // Maximize wins when both bits are set. Without Visible neither bit has any effect
            // here.
            if (style & ws::Maximize)
                command = show::ShowMaximized;
            else if (style & ws::Minimize)
                command = show::ShowMinimized;
            ShowOrHideWindow(w, command);
        }
    } else if (w->visible) {
        winsys::Invalidate(w, nullptr, true);
    }
    // Showing the window runs its procedure as well, so a last lookup turns a window destroyed
    // meanwhile into null.
    return LiveWindow(w);
}

// Tears a window down from the outside in: owned windows, the screen, Destroy to the window and
// then its children, timers and messages, and last the object itself. The window stays in the live
// set until its handlers have run, so they can still use its handle.
bool DestroyWindowObject(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr || w->retired)
        return false;
    // Marked before any handler runs: a nested call for the same window stops at the check above
    // and answers false.
    w->retired = true;
    const bool topLevel = winsys::IsTopLevel(w);

    // Owned windows go first.
    if (topLevel) {
        // Each nested call erases its window from ZOrder, so the owned ones are copied out before
        // the first is destroyed.
        std::vector<WindowObject*> owned;
        for (WindowObject* o : winsys::ZOrder())
            if (o->owner == w)
                owned.push_back(o);
        for (WindowObject* o : owned)
            DestroyWindowObject(o);
    }

    if (topLevel && w->visible) {
        w->visible = false;
        winsys::SyncNative(w);
    }
    winsys::ForgetWindow(w);
    if (topLevel && w->owner != nullptr && w->owner->enabled == false && w->isDialog && !w->modeless) {
        // A modal dialog torn down early gives its owner back its input.
        EnableWindowInput(w->owner, true);
    }

    winsys::Call(w, msg::Destroy, 0, 0);
    // If the window left the live set while its handler ran, w must not be touched any more.
    if (LiveWindow(w) == nullptr)
        return true;
    SendDestroyToChildren(w);
    Unhook(w);

    if (s_DesignatedMain == w)
        s_DesignatedMain = nullptr;
    if (topLevel) {
        if (w->nativeOpen)
            CurrentBackend().CloseNativeWindow(w);
        w->nativeOpen = false;
        auto& z = winsys::ZOrder();
        z.erase(std::remove(z.begin(), z.end(), w), z.end());
        // Must come before ownership moves on, so that no lookup can find the handle from here on.
        RetireFromLiveSet(w);
        auto& store = TopLevelStore();
        auto it = std::find_if(store.begin(), store.end(), [&](const auto& p) { return p.get() == w; });
        if (it != store.end()) {
            std::unique_ptr<WindowObject> owned = std::move(*it);
            store.erase(it);
            winsys::Retire(std::move(owned));
        }
    } else {
        // Taken now because w is given away below. The rectangle is in the parent's client
        // coordinates and is what the parent must repaint where the child stood.
        WindowObject* parent = w->parent;
        const Rect area = w->rect;
        RetireFromLiveSet(w);
        auto& siblings = parent->children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == w; });
        if (it != siblings.end()) {
            std::unique_ptr<WindowObject> owned = std::move(*it);
            siblings.erase(it);
            winsys::Retire(std::move(owned));
        }
        if (LiveWindow(parent) != nullptr)
            winsys::Invalidate(parent, &area, true);
    }
    return true;
}

// Stricter than LiveWindow: it turns false as soon as destruction begins, while LiveWindow still
// finds the window until teardown is nearly done.
bool IsLiveWindow(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    return w != nullptr && !w->retired;
}

// Carries out the standard behaviour for messages a window does not handle itself. Several cases
// produce further messages, such as Size and Move from WindowPosChanged or Close from SysCommand,
// so a procedure that swallows the first does not get the others from here.
intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return 0;
    switch (message) {
    case msg::Close:
        DestroyWindowObject(window);
        return 0;
    // The drawing context comes in wParam. The answer 1 says the area was filled, 0 that it was
    // not.
    case msg::EraseBackground: {
        const int background = w->windowClass != nullptr ? w->windowClass->background : -1;
        if (background < 0)
            return 0;
        Rect client{0, 0, winsys::ClientWidth(w), winsys::ClientHeight(w)};
        winsys::FillSysColor(reinterpret_cast<DcHandle>(wParam), client, background);
        return 1;
    }
    // Validating matters even though nothing is drawn: the queue keeps offering Paint until the
    // window is validated.
    case msg::Paint: {
        PaintInfo paint;
        BeginWindowPaint(window, paint);
        EndWindowPaint(window, paint);
        ValidateWindowArea(window, nullptr);
        return 0;
    }
    case msg::WindowPosChanging: {
        // Sizable top-level windows keep to the sizes GetMinMaxInfo allows.
        auto* pos = reinterpret_cast<WindowPos*>(lParam);
        if (pos == nullptr || !winsys::IsTopLevel(w) || (pos->flags & (swp::NoSize | swp::StateChanged)) ||
            w->minimized || w->maximized || !(w->style & ws::ThickFrame))
            return 0;
        const MinMaxInfo info = winsys::SizeLimits(w);
        // std::clamp needs its lower bound not above its upper one, and a procedure may set them
        // the other way round. With a minimum of 300 and a maximum of 200 the upper bound becomes
        // 300, so the width is 300.
        pos->cx = std::clamp(pos->cx, info.minTrackSize.x, std::max(info.minTrackSize.x, info.maxTrackSize.x));
        pos->cy = std::clamp(pos->cy, info.minTrackSize.y, std::max(info.minTrackSize.y, info.maxTrackSize.y));
        return 0;
    }
    case msg::WindowPosChanged: {
        const auto* pos = reinterpret_cast<const WindowPos*>(lParam);
        if (pos == nullptr)
            return 0;
        if (!(pos->flags & swp::NoSize)) {
            const uintptr_t type = w->minimized ? size::Minimized : w->maximized ? size::Maximized : size::Restored;
            winsys::Call(w, msg::Size, type,
                         static_cast<intptr_t>(MakeParam(uint32_t(winsys::ClientWidth(w)),
                                                         uint32_t(winsys::ClientHeight(w)))));
        }
        // The Size handler may have destroyed the window, so it is looked up again. A minimized
        // window gets no Move.
        if (!(pos->flags & swp::NoMove) && LiveWindow(w) != nullptr && !w->minimized) {
            const Point origin =
                winsys::IsTopLevel(w) ? winsys::ClientOrigin(w) : Point{w->rect.left, w->rect.top};
            winsys::Call(w, msg::Move, 0, PointParam(origin.x, origin.y));
        }
        return 0;
    }
    case msg::NonClientLeftButtonDown: {
        const Point at = PointFromParam(lParam);
        if (wParam == hit::Menu) {
            const int title = winsys::MenuBarTitleAt(w, at);
            if (title >= 0)
                winsys::TrackMenuBar(w, title, false);
        } else if (wParam == hit::Caption) {
            winsys::MoveWindowByDrag(w, at);
        } else if (wParam == hit::Close) {
            // Called directly, so the window's own procedure does not see this SysCommand; it does
            // see the Close that follows from it.
            DefaultWindowProc(window, msg::SysCommand, sc::Close, 0);
        }
        return 0;
    }
    case msg::SysKeyDown:
        if (wParam == uintptr_t(vk::Alt)) {
            // Only a press with bit 30 of lParam clear sets the flag. Alt down then Alt up opens
            // the menu bar; Alt down, F down, Alt up does not, because F clears the flag in
            // between. A message with the bit set leaves the flag as it is.
            if (!(lParam & (intptr_t(1) << 30)))
                s_AltAlone = true;
            return 0;
        }
        s_AltAlone = false;
        if (wParam == uintptr_t(vk::F10)) {
            WindowObject* top = winsys::TopLevelOf(w);
            if (top->menu != nullptr)
                winsys::TrackMenuBar(top, -1, true);
        }
        return 0;
    case msg::KeyDown:
        s_AltAlone = false;
        return 0;
    case msg::SysKeyUp:
        if (wParam == uintptr_t(vk::Alt) && s_AltAlone) {
            // Cleared before the menu bar takes over, so that keys handled meanwhile start from a
            // fresh state.
            s_AltAlone = false;
            WindowObject* top = winsys::TopLevelOf(w);
            if (top->menu != nullptr)
                winsys::TrackMenuBar(top, -1, true);
        }
        return 0;
    case msg::SysChar: {
        WindowObject* top = winsys::TopLevelOf(w);
        if (top->menu != nullptr)
            winsys::MenuKeyboardShortcut(top, static_cast<uint32_t>(wParam));
        return 0;
    }
    case msg::SysCommand:
        // The mask drops the low four bits before the match: 0xF123 is looked up as 0xF120.
        switch (wParam & 0xFFF0) {
        // Sent to the window rather than handled here, so its own procedure can ask the user or
        // refuse to close.
        case sc::Close: SendWindowMessage(window, msg::Close, 0, 0); break;
        case sc::Minimize: ShowOrHideWindow(window, show::Minimize); break;
        case sc::Maximize: ShowOrHideWindow(window, show::ShowMaximized); break;
        case sc::Restore: ShowOrHideWindow(window, show::Restore); break;
        case sc::KeyMenu:
            // The second parameter names the title by its mnemonic (0: the
            // bar takes the keyboard with no menu open).
            if (winsys::TopLevelOf(w)->menu != nullptr) {
                // A letter that no title answers to falls back to the bar taking the keyboard, as
                // 0 does.
                if (lParam == 0 || !winsys::MenuKeyboardShortcut(winsys::TopLevelOf(w), uint32_t(lParam)))
                    winsys::TrackMenuBar(winsys::TopLevelOf(w), -1, true);
            }
            break;
        default: break;
        }
        return 0;
    default:
        return 0;
    }
}

// Lets a replacement procedure pass a message on to the one that SetWindowProcedure answered.
intptr_t CallWindowProcedure(WindowProc proc, WindowHandle window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam)
{
    if (proc == nullptr || !IsLiveWindow(window))
        return 0;
    return proc(window, message, wParam, lParam);
}

uint32_t GetWindowStyle(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    // The state bits are put together from the fields, which change as the window is shown, sized
    // or disabled.
    return w != nullptr ? w->style | (w->visible ? ws::Visible : 0) | (w->minimized ? ws::Minimize : 0) |
                              (w->maximized ? ws::Maximize : 0) | (w->enabled ? 0 : ws::Disabled)
                        : 0;
}

// The state bits in the new style are ignored: showing, sizing and disabling go through their own
// functions. The previous style is answered with those bits included.
uint32_t SetWindowStyle(WindowHandle window, uint32_t style)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return 0;
    const uint32_t previous = GetWindowStyle(window);
    w->style = style & ~(ws::Visible | ws::Minimize | ws::Maximize | ws::Disabled);
    if (winsys::IsTopLevel(w))
        winsys::SyncNative(w);
    return previous;
}

uint32_t GetWindowExStyle(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    // TopMost is reported from the field RaiseInZOrder goes by, not from the stored style bits.
    return w != nullptr ? (w->exStyle & ~wsx::TopMost) | (w->topMost ? wsx::TopMost : 0) : 0;
}

uint32_t SetWindowExStyle(WindowHandle window, uint32_t exStyle)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return 0;
    const uint32_t previous = GetWindowExStyle(window);
    w->exStyle = exStyle;
    return previous;
}

WindowProc GetWindowProcedure(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    return w != nullptr ? w->windowProc : nullptr;
}

WindowProc SetWindowProcedure(WindowHandle window, WindowProc proc)
{
    WindowObject* w = LiveWindow(window);
    // A null procedure is refused and changes nothing.
    if (w == nullptr || proc == nullptr)
        return nullptr;
    WindowProc previous = w->windowProc;
    w->windowProc = proc;
    return previous;
}

intptr_t GetWindowUserData(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    return w != nullptr ? w->userData : 0;
}

intptr_t SetWindowUserData(WindowHandle window, intptr_t value)
{
    WindowObject* w = LiveWindow(window);
    // An answer of 0 can mean a dead window or a previous value of 0; the caller cannot tell them
    // apart.
    if (w == nullptr)
        return 0;
    intptr_t previous = w->userData;
    w->userData = value;
    return previous;
}

std::string GetWindowClassName(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return std::string();
    // A dialog answers the dialog class name even when its record has another, and
    // FindTopLevelWindow matches by this answer.
    if (w->isDialog)
        return winsys::kDialogClass;
    if (w->windowClass != nullptr)
        return w->windowClass->name;
    return std::string();
}

// Searches from the top of the screen order, so the uppermost match wins. A null argument matches
// anything. The class name ignores case, the title must match exactly.
WindowHandle FindTopLevelWindow(const char* className, const char* title)
{
    for (WindowObject* w : winsys::ZOrder()) {
        if (w->retired)
            continue;
        if (className != nullptr && !SameName(GetWindowClassName(w), className))
            continue;
        if (title != nullptr && w->text != title)
            continue;
        return w;
    }
    return nullptr;
}

WindowHandle GetParentWindow(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    return w != nullptr ? w->parent : nullptr;
}

WindowHandle GetOwnerWindow(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    return w != nullptr && w->parent == nullptr ? w->owner : nullptr;
}

// A window counts as within itself. The walk follows parents, not owners, so a popup is not within
// the window that owns it.
bool IsWindowWithin(WindowHandle ancestor, WindowHandle window)
{
    WindowObject* a = LiveWindow(ancestor);
    for (WindowObject* w = LiveWindow(window); a != nullptr && w != nullptr; w = w->parent)
        if (w == a)
            return true;
    return false;
}

std::vector<WindowHandle> TopLevelWindows()
{
    std::vector<WindowHandle> out;
    for (WindowObject* w : winsys::ZOrder())
        if (!w->retired)
            out.push_back(w);
    return out;
}

// Answers whether the window was disabled before, not whether the call worked; a dead window also
// gives false.
bool EnableWindowInput(WindowHandle window, bool enable)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return false;
    const bool wasDisabled = !w->enabled;
    // No change, no Enable message.
    if (w->enabled == enable)
        return wasDisabled;
    w->enabled = enable;
    if (!enable) {
        // A disabled window must not keep the keyboard or the mouse. Both are taken away also when
        // a child of it holds them, and before the window hears of the change.
        WindowObject* focus = winsys::FocusWindow();
        if (focus != nullptr && IsWindowWithin(w, focus))
            SetKeyboardFocus(nullptr);
        if (winsys::CaptureWindow() != nullptr && IsWindowWithin(w, winsys::CaptureWindow()))
            ReleaseMouseCapture();
    }
    winsys::Call(w, msg::Enable, enable ? 1 : 0, 0);
    // The Enable handler may have destroyed the window. A child is repainted so that it can show
    // its new state.
    if (LiveWindow(w) != nullptr && !winsys::IsTopLevel(w))
        winsys::Invalidate(w, nullptr, true);
    return wasDisabled;
}

bool IsWindowEnabled(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    // Looks at this window's own flag only: a child of a disabled parent still answers true.
    return w != nullptr && w->enabled;
}

void DesignateMainWindow(WindowHandle window)
{
    // Null or a dead handle takes the designation back, and MainWindow returns to its own list.
    s_DesignatedMain = LiveWindow(window);
}

WindowHandle DesignatedMainWindow()
{
    // DestroyWindowObject clears the pointer only after the Destroy messages, so this check hides
    // the window while those handlers run.
    if (s_DesignatedMain != nullptr && IsLiveWindow(s_DesignatedMain))
        return s_DesignatedMain;
    return nullptr;
}

} // namespace plat
