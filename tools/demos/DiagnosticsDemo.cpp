// DiagnosticsDemo: the developers' diagnostic windows over a stand-in
// character whose biorhythms drift. The watch window ("Monitor") shows a
// line per biorhythm, changing every second; the slider window ("Biorhythm
// Sliders") follows the biorhythms, and dragging a slider, clicking its
// arrows or its track sets the biorhythm. Both windows remember their place
// and whether they were minimised in the demo's own settings file
// ($XDG_CONFIG_HOME/cubbit-diagnostics-demo/registry.dat).
//
//   DiagnosticsDemo [milliseconds]   ends after the given time (default: when
//                                    the small control window is closed)
//
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 800x600x24" build/<config>/bin/DiagnosticsDemo 5000

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "DiagnosticsDemoWindows.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Clock.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/sdl/SdlBackend.h"

namespace {

using namespace plat;

struct Run {
    std::unique_ptr<DiagnosticsDemo> demo;
    uint32_t start = 0;
    uint32_t duration = 0;   // 0: until the control window closes
} g_Run;

void OnTick(WindowHandle, uint32_t, uintptr_t, uint32_t)
{
    const uint32_t elapsed = Milliseconds() - g_Run.start;
    if (g_Run.demo)
        g_Run.demo->Tick(elapsed);
    if (g_Run.duration != 0 && elapsed >= g_Run.duration)
        PostQuitRequest(0);
}

intptr_t ControlProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == msg::Destroy)
        PostQuitRequest(0);
    return DefaultWindowProc(window, message, wParam, lParam);
}

// The demo's own settings file, so its windows' places never mix with the
// game's.
std::string DemoSettingsFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/')
        base = config;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        base = std::string(home) + "/.config";
    else
        base = ".";
    return base + "/cubbit-diagnostics-demo";
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    if (!InstallSdlBackend(error)) {
        std::fprintf(stderr, "DiagnosticsDemo: the platform could not start: %s\n", error.c_str());
        return 1;
    }
    SetSettingsFolderForTesting(DemoSettingsFolder());
    g_Run.duration = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 0;
    NewGlobals(ProgramModule());

    WindowClassDef cls;
    cls.name = "Cubbit Diagnostics Demo";
    cls.proc = ControlProc;
    cls.background = syscolor::ButtonFace;
    RegisterWindowClass(cls);
    WindowHandle control = CreateWindowOf(cls.name, "Diagnostics Demo: close to end", ws::OverlappedWindow | ws::Visible,
                                          0, 20, 20, 320, 60, nullptr, nullptr, nullptr);
    if (control == nullptr) {
        std::fprintf(stderr, "DiagnosticsDemo: no window could be opened (is there a display?)\n");
        DeleteGlobals();
        return 1;
    }
    DesignateMainWindow(control);
    g_Run.start = Milliseconds();
    g_Run.demo = std::make_unique<DiagnosticsDemo>();
    if (g_Run.demo->Watch().m_hWnd == nullptr || g_Run.demo->Sliders().m_hWnd == nullptr) {
        std::fprintf(stderr, "DiagnosticsDemo: the diagnostic windows could not be opened\n");
        g_Run.demo.reset();
        DeleteGlobals();
        return 1;
    }
    SetWindowTimer(nullptr, 0, 100, OnTick);

    MessageLoopHooks hooks;
    // The slider window takes the keyboard navigation of a dialog.
    hooks.modelessDialog = [] { return g_Run.demo ? g_Run.demo->Sliders().m_hWnd : nullptr; };
    const int code = RunMessageLoop(hooks);
    g_Run.demo.reset();   // saves the places
    std::string reason;
    if (TakeSettingsSaveFailure(reason))
        std::fprintf(stderr, "DiagnosticsDemo: the window places were not saved: %s\n", reason.c_str());
    if (IsLiveWindow(control))
        DestroyWindowObject(control);
    DeleteGlobals();
    return code;
}
