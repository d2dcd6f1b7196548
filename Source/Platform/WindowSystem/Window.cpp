/*
 * Keeps the set of windows that may still be used and answers whether a handle is in it. The
 * WindowObject constructor enters a window, and RetireFromLiveSet or the destructor takes it out;
 * the functions that take a handle go through LiveWindow first and do nothing for a stale one. On
 * top of that sit repainting, coordinate conversion and the list of main windows. CreateMainWindow
 * enters a window in that list only once the backend has opened it, and MainWindow drops entries
 * that were destroyed by another route.
 */
#include "Platform/WindowSystem/Window.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Widgets/Widgets.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowObject.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace plat {

namespace {
std::mutex s_LiveLock;
std::unordered_set<WindowObject*>& Live()
{
    static std::unordered_set<WindowObject*> s_Live;
    return s_Live;
}

// The caller holds s_LiveLock. The mutex is not recursive, so the walk through the children must
// not lock again, nor call LiveWindow.
void RetireLocked(WindowObject* w)
{
    w->retired = true;
    Live().erase(w);
    for (auto& child : w->children)
        RetireLocked(child.get());
}
} // namespace

WindowObject::WindowObject()
{
    std::lock_guard<std::mutex> guard(s_LiveLock);
    Live().insert(this);
}

WindowObject::~WindowObject()
{
    std::lock_guard<std::mutex> guard(s_LiveLock);
    Live().erase(this);
}

WindowObject* LiveWindow(WindowHandle handle)
{
    if (handle == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(s_LiveLock);
    // The handle is only compared, not followed, so a pointer to a window already freed can be
    // asked about.
    return Live().count(handle) != 0 ? handle : nullptr;
}

void RetireFromLiveSet(WindowObject* window)
{
    std::lock_guard<std::mutex> guard(s_LiveLock);
    RetireLocked(window);
}

void InvalidateWindowArea(WindowHandle window, const Rect* rect, bool erase)
{
    if (WindowObject* w = LiveWindow(window))
        winsys::Invalidate(w, rect, erase);
}

void RepaintWindowNow(WindowHandle window)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return;
    if (w->needsPaint && w->visible && !w->minimized)
        winsys::Call(w, msg::Paint, 0, 0);
    // A procedure that did not validate is not asked again now.
    if ((w = LiveWindow(window)) != nullptr)
        w->needsPaint = false;
}

bool GetWindowScreenRect(WindowHandle window, Rect& rect)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return false;
    // A child's rectangle is relative to its parent's client area, a top-level one is already in
    // screen coordinates. A child at left 10 in a parent whose client area starts at 200 lies at
    // 210.
    Point origin = w->parent ? winsys::ClientOrigin(w->parent) : Point{};
    rect = w->rect;
    rect.left += origin.x;
    rect.right += origin.x;
    rect.top += origin.y;
    rect.bottom += origin.y;
    return true;
}

bool ScreenToClientPoint(WindowHandle window, Point& point)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return false;
    Point origin = winsys::ClientOrigin(w);
    point.x -= origin.x;
    point.y -= origin.y;
    return true;
}

namespace {

// The windows made by CreateMainWindow, oldest first.
std::vector<WindowObject*>& MainWindows()
{
    static std::vector<WindowObject*> s_MainWindows;
    return s_MainWindows;
}

void ForgetMainWindow(WindowObject* w)
{
    auto& windows = MainWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end());
}

} // namespace

WindowHandle CreateMainWindow(const char* title, int32_t width, int32_t height)
{
    if (width < 1 || width > kMaxBitmapSide || height < 1 || height > kMaxBitmapSide)
        return nullptr;
    const WindowClassRecord* cls = winsys::FindClass(winsys::kMainClass);
    WindowObject* w = winsys::MakeWindow(cls, title, ws::Popup, 0, Rect{0, 0, width, height}, nullptr, nullptr);
    if (w == nullptr)
        return nullptr;
    w->isMainWindow = true;
    w->visible = true;
    // Clearing visible first makes DestroyWindowObject skip its hiding step, as there is no native
    // window to hide.
    if (!winsys::OpenNative(w)) {
        w->visible = false;
        DestroyWindowObject(w);
        return nullptr;
    }
    MainWindows().push_back(w);
    winsys::Activate(w, false);
    return w;
}

bool DestroyMainWindow(WindowHandle handle)
{
    WindowObject* w = LiveWindow(handle);
    auto& windows = MainWindows();
    if (w == nullptr || w->retired || std::find(windows.begin(), windows.end(), w) == windows.end())
        return false;
    ForgetMainWindow(w);
    return DestroyWindowObject(w);
}

WindowHandle MainWindow()
{
    if (WindowHandle designated = DesignatedMainWindow())
        return designated;
    auto& windows = MainWindows();
    // An entry may point to a window already freed, so IsLiveWindow has to be asked before
    // isMainWindow is read.
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](WindowObject* w) { return !IsLiveWindow(w) || !w->isMainWindow; }),
                  windows.end());
    return windows.empty() ? nullptr : windows.front();
}

} // namespace plat
