#include "Platform/Window.h"

#include <mutex>
#include <unordered_set>

#include "Platform/WindowObject.h"

namespace plat {

namespace {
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

} // namespace plat
