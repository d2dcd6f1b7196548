/*
 * Keeps the set of live windows, works out where windows lie on the screen and owns the main
 * windows. Each WindowObject enters the live set in its constructor and leaves it in its
 * destructor; the geometry and repaint calls look their handle up there and do nothing for one
 * that is gone. Rectangles are relative to the parent, so a screen position comes from walking up
 * the parent chain.
 */
#include "Platform/Window.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Gdi.h"
#include "Platform/WindowObject.h"

namespace plat {

namespace {
// Taken by the constructor and destructor of WindowObject, so no window may be made or freed by
// code that holds it.
std::mutex s_LiveLock;
std::unordered_set<WindowObject*>& Live()
{
    static std::unordered_set<WindowObject*> s_Live;
    return s_Live;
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
    return Live().count(handle) != 0 ? handle : nullptr;
}

namespace {

// The client area's origin of a window in screen coordinates.
Point ClientOrigin(const WindowObject* w)
{
    Point origin;
    // A control at (10, 20) in a dialog at (100, 50) gives x = 110 and y = 70 + kCaptionHeight: a
    // dialog's client area begins below its caption.
    for (const WindowObject* p = w; p != nullptr; p = p->parent) {
        origin.x += p->rect.left;
        origin.y += p->rect.top;
        if (p->isDialog)
            origin.y += kCaptionHeight;
    }
    return origin;
}

} // namespace

void InvalidateWindowArea(WindowHandle window, const Rect*, bool)
{
    if (WindowObject* w = LiveWindow(window))
        w->needsPaint = true;
}

void RepaintWindowNow(WindowHandle window)
{
    if (WindowObject* w = LiveWindow(window))
        w->needsPaint = false;
}

bool GetWindowScreenRect(WindowHandle window, Rect& rect)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return false;
    // The parent's origin, not the window's own: rect already holds the window's offset, which
    // would count twice.
    Point origin = w->parent ? ClientOrigin(w->parent) : Point{};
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
    Point origin = ClientOrigin(w);
    point.x -= origin.x;
    point.y -= origin.y;
    return true;
}

namespace {

// The main windows, oldest first; the platform owns them.
std::vector<std::unique_ptr<WindowObject>>& MainWindows()
{
    // The live set must outlive the windows held here.
    Live();
    static std::vector<std::unique_ptr<WindowObject>> s_MainWindows;
    return s_MainWindows;
}

} // namespace

WindowHandle CreateMainWindow(const char* title, int32_t width, int32_t height)
{
    if (width < 1 || width > kMaxBitmapSide || height < 1 || height > kMaxBitmapSide)
        return nullptr;
    auto window = std::make_unique<WindowObject>();
    window->isMainWindow = true;
    window->text = title != nullptr ? title : "";
    window->rect = Rect{0, 0, width, height};
    auto surface = std::make_unique<ScreenSurface>();
    surface->width = width;
    surface->height = height;
    surface->pitch = width;
    surface->pixels.assign(size_t(width) * size_t(height), 0);
    window->surface = std::move(surface);
    // On failure the unique_ptr frees the window and its surface, and the destructor takes it out
    // of the live set again.
    if (!CurrentBackend().OpenNativeWindow(window.get(), window->text.c_str()))
        return nullptr;
    MainWindows().push_back(std::move(window));
    return MainWindows().back().get();
}

bool DestroyMainWindow(WindowHandle handle)
{
    auto& windows = MainWindows();
    auto it = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.get() == handle; });
    if (it == windows.end())
        return false;
    // Closed while the object still exists; the erase below frees it and makes the handle stale.
    CurrentBackend().CloseNativeWindow(handle);
    windows.erase(it);
    return true;
}

WindowHandle MainWindow()
{
    auto& windows = MainWindows();
    return windows.empty() ? nullptr : windows.front().get();
}

} // namespace plat
