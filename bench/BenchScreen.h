#pragma once
// A benchmark's own headless shell window and screen port, on the current
// shell globals with the game palette of distinct colours set straight, and
// gone with the object: a benchmark after it never draws through a window
// or port another one left behind.

#include <memory>

#include "Foundation/CShlGlobals.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/Window.h"
#include "support/ScreenPort.h"

namespace benchworld {

class BenchScreen {
public:
    BenchScreen(const char* title, int width, int height)
    {
        testsupport::SetGamePalette(testsupport::DistinctColour);
        m_Window = testsupport::OpenShellWindow(title, width, height);
        m_Screen = testsupport::MakeScreenPort();
        g_ShlGlobals->m_displayRect = XRect(0, 0, width, height);
    }
    ~BenchScreen()
    {
        m_Screen.reset();
        if (m_Window != nullptr)
            plat::DestroyMainWindow(m_Window);
        if (g_ShlGlobals != nullptr && g_ShlGlobals->mHwndCurrent == m_Window) {
            g_ShlGlobals->mHwndCurrent = nullptr;
            g_ShlGlobals->m_hMainWindow = nullptr;
        }
    }
    BenchScreen(const BenchScreen&) = delete;
    BenchScreen& operator=(const BenchScreen&) = delete;

    plat::WindowHandle Window() const { return m_Window; }
    XDrawPort* Screen() const { return m_Screen.get(); }

private:
    plat::WindowHandle m_Window = nullptr;
    std::unique_ptr<XDrawPort> m_Screen;
};

// Shell globals of the benchmark's own, with its screen: made at the start
// of one benchmark run and deleted at its end.
class OwnScreenWorld {
public:
    OwnScreenWorld(const char* title, int width, int height) : m_Globals(), m_Screen(title, width, height) {}
    ~OwnScreenWorld() = default;   // the screen goes before the globals

    BenchScreen& Screen() { return m_Screen; }

private:
    struct Globals {
        Globals() { NewGlobals(plat::ProgramModule()); }
        ~Globals() { DeleteGlobals(); }
    };
    Globals m_Globals;
    BenchScreen m_Screen;
};

} // namespace benchworld
