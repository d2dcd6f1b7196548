#pragma once
// What the SDL backend's tests share: the backend installed on the X display
// the test runs on, a connection of the test's own to play the desktop with,
// and a loop that runs the window system until something holds.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/sdl/SdlBackend.h"

namespace sdltest {

constexpr const char* kWindowClass = "SdlDesktopTest";

// Messages the test windows received, in order.
inline std::vector<plat::WindowMessage>& Received()
{
    static std::vector<plat::WindowMessage> received;
    return received;
}

inline intptr_t RecordingProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    plat::WindowMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    Received().push_back(m);
    return plat::DefaultWindowProc(window, message, wParam, lParam);
}

class SdlDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display";
        std::string error;
        ASSERT_TRUE(plat::InstallSdlBackend(error)) << error;
        m_X = XOpenDisplay(nullptr);
        ASSERT_NE(m_X, nullptr);
        plat::WindowClassDef def;
        def.name = kWindowClass;
        def.proc = RecordingProc;
        def.background = 0;
        plat::RegisterWindowClass(def);
        Received().clear();
    }

    void TearDown() override
    {
        for (plat::WindowHandle w : plat::TopLevelWindows())
            plat::DestroyWindowObject(w);
        plat::WindowMessage m;
        while (plat::PeekWindowMessage(m, nullptr, 0, 0, plat::peek::Remove)) {
        }
        plat::InstallHeadlessBackend();
        if (m_X != nullptr)
            XCloseDisplay(m_X);
    }

    // Runs the window system (dispatching what comes) until `done` holds or
    // `ms` milliseconds passed; answers `done`.
    static bool PumpUntil(const std::function<bool()>& done, int ms = 3000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            plat::WindowMessage m;
            if (plat::PeekWindowMessage(m, nullptr, 0, 0, plat::peek::Remove)) {
                plat::TranslateKeyMessage(m);
                plat::DispatchWindowMessage(m);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return true;
    }

    static plat::WindowHandle MakeWindow(const char* title, uint32_t style, int x, int y, int width, int height)
    {
        plat::WindowHandle w =
            plat::CreateWindowOf(kWindowClass, title, style, 0, x, y, width, height, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }

    // The X window (ours, or the frame a window manager put around it
    // excluded) whose name is `title`; 0 when there is none.
    Window XWindowNamed(const char* title) { return Find(DefaultRootWindow(m_X), title); }

    // The rectangle of an X window on the screen.
    bool ScreenGeometry(Window window, int& x, int& y, int& width, int& height)
    {
        XWindowAttributes a{};
        if (XGetWindowAttributes(m_X, window, &a) == 0)
            return false;
        Window child = 0;
        XTranslateCoordinates(m_X, window, DefaultRootWindow(m_X), 0, 0, &x, &y, &child);
        width = a.width;
        height = a.height;
        return true;
    }

    Display* m_X = nullptr;

private:
    Window Find(Window under, const char* title)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_X, under, &root, &parent, &children, &count) == 0)
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            if (XFetchName(m_X, children[i], &name) != 0 && name != nullptr) {
                if (std::strcmp(name, title) == 0)
                    found = children[i];
                XFree(name);
            }
            if (found == 0)
                found = Find(children[i], title);
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }
};

} // namespace sdltest
