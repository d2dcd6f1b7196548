/*
 * Carries a demo from process start to exit status: it installs the platform, makes the globals
 * and window, paces the loop's frames, then tears down in reverse. Running from a private folder
 * wraps that same path, with the folder filled before it and removed after it. A timer callback
 * runs beside the frame loop and shares the file's static variables with it, so the code serves
 * one run at a time. Errors thrown while the loop is made or run become a message and status 1.
 */
#include "DemoRunner.h"

#include "DemoWindowPlacement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Platform/Files/Module.h"
#include "Platform/Input/Input.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/System/Clock.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/sdl/SdlBackend.h"

namespace {

// Hands the waiting input to the loop; true when it ends the demo.
bool UserEnded(DemoLoop& loop, plat::WindowHandle window)
{
    plat::InputMessage message;
    while (plat::PeekInputMessage(plat::msg::KeyFirst, plat::msg::MouseLast, true, &message)) {
        // Key messages pass through unchanged. A mouse message whose point cannot be converted
        // still reaches the loop, with its original coordinates.
        if (message.message >= plat::msg::MouseFirst) {
            plat::Point point{message.x, message.y};
            if (plat::ScreenToClientPoint(window, point)) {
                message.x = point.x;
                message.y = point.y;
            }
        }
        if (loop.Input(message))
            return true;
    }
    return false;
}

// The end of the run closes, each tick, any box or dialog up (a warning
// shown while the scene loads, say) as its close box would: with nobody
// at the screen to answer it, it would otherwise hold the demo open for
// good. Frames end by the loop's own measure.
constexpr uint32_t cRunEndCheckPeriod = 50;

// The loop's timer that ends the run: the run's length, then every check
// period once it is over.
uintptr_t s_EndTimer = 0;
bool s_EndReached = false;
const char* s_DemoName = "";

// The first call swaps the run-length timer for the short check period and stores the new id, so
// RunDemo later kills the timer that is really running.
void EndTimedRun(plat::WindowHandle, uint32_t, uintptr_t id, uint32_t)
{
    if (!s_EndReached) {
        s_EndReached = true;
        plat::KillWindowTimer(nullptr, id);
        s_EndTimer = plat::SetWindowTimer(nullptr, 0, cRunEndCheckPeriod, &EndTimedRun);
    }
    static bool said = false;
    // The close call stands first in the condition so that it runs on every tick, even after the
    // message has been printed.
    if (plat::CloseShownDialogs() > 0 && !said) {
        said = true;
        std::fprintf(stderr, "%s: the run's time is up; the box nobody answered is closed\n", s_DemoName);
    }
}

} // namespace

bool DemoLoop::Input(const plat::InputMessage& message)
{
    return message.message == plat::msg::KeyDown || message.message == plat::msg::LeftButtonDown ||
           message.message == plat::msg::RightButtonDown;
}

uint32_t DemoDuration(int argc, char** argv, uint32_t fallback)
{
    // Text that is not a number gives 0; RunDemo then makes the loop but shows no frame.
    return argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : fallback;
}

int RunDemo(const DemoWindow& demo, uint32_t duration, const std::function<std::unique_ptr<DemoLoop>()>& makeLoop)
{
    std::string error;
    if (!plat::InstallSdlBackend(error)) {
        std::fprintf(stderr, "%s: the platform could not start: %s\n", demo.name, error.c_str());
        return 1;
    }
    NewGlobals(plat::ProgramModule());
    InitMath();
    plat::WindowHandle window = plat::CreateMainWindow(demo.title, demo.width, demo.height);
    if (window == nullptr) {
        std::fprintf(stderr, "%s: no window could be opened (is there a display?)\n", demo.name);
        DeleteGlobals();
        return 1;
    }
    g_ShlGlobals->m_hMainWindow = window;
    g_ShlGlobals->mHwndCurrent = window;
    // Set before the loop is made, because scenes size their rooms and backgrounds from this
    // rectangle.
    g_ShlGlobals->SetShlRect(XRect(0, 0, demo.width, demo.height));
    KeepDemoWindowInRooms(window);

    int result = 0;
    s_EndReached = false;
    s_DemoName = demo.name;
    // Started before the loop is made, so loading time counts here, while the frame loop measures
    // from after loading. The lower bound keeps a duration of 0 usable as a period.
    s_EndTimer = plat::SetWindowTimer(nullptr, 0, std::max(duration, plat::kMinimumTimerPeriod), &EndTimedRun);
    try {
        // Owned inside the try block, so the scene is destroyed before the window and globals it
        // uses, also when a frame throws.
        std::unique_ptr<DemoLoop> loop = makeLoop();
        // The demo's own time is the backend's: a demo may run the game's
        // clock ahead (plat::LeadClockBy).
        plat::Backend& clock = plat::CurrentBackend();
        const uint32_t start = clock.Milliseconds();
        uint32_t next = start;
        while (clock.Milliseconds() - start < duration && !UserEnded(*loop, window)) {
            if (!loop->Frame(clock.Milliseconds() - start)) {
                std::fprintf(stderr, "%s: a frame could not be shown\n", demo.name);
                result = 1;
                break;
            }
            next += demo.frameMilliseconds;
            const uint32_t now = clock.Milliseconds();
            // The signed difference tells early from late. With 33 ms frames and a start at 1000,
            // next is 1033: at 1010 it sleeps 23; at 1050 the difference is -17, so next becomes
            // 1050 and the lost time is dropped rather than caught up in a burst.
            if (static_cast<int32_t>(next - now) > 0)
                clock.Sleep(next - now);
            else
                next = now;
        }
    } catch (ErrorType code) {
        std::fprintf(stderr, "%s: engine error %d (%s)\n", demo.name, static_cast<int>(code),
            XApex::theirErrorParamString1);
        result = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", demo.name, e.what());
        result = 1;
    }
    plat::KillWindowTimer(nullptr, s_EndTimer);
    s_EndTimer = 0;
    plat::DestroyMainWindow(window);
    DeleteGlobals();
    return result;
}

int RunDemoInOwnFolder(const DemoWindow& demo, uint32_t duration,
    const std::function<void(const std::filesystem::path& starter, const std::filesystem::path& program)>& prepare,
    const std::function<std::unique_ptr<DemoLoop>()>& makeLoop)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path starter = fs::path(plat::ModuleFileName(plat::ProgramModule())).parent_path();
    std::string pattern = (fs::temp_directory_path(error) / ("cubbit-" + std::string(demo.name) + "-XXXXXX")).string();
    // mkdtemp writes the real name over the X's, so pattern must be a writable string and names
    // the folder from here on.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "%s: no folder of its own could be made\n", demo.name);
        return 1;
    }
    const fs::path folder(pattern);
    const fs::path program = folder / "program";
    // Stays 1 if prepare throws, since RunDemo is then never reached.
    int result = 1;
    try {
        prepare(starter, program);
        plat::SetSettingsFolderForTesting((folder / "settings").string());
        result = RunDemo(demo, duration, [&] {
            // Done inside the factory because RunDemo creates g_ShlGlobals itself; the path must
            // be in place before the scene reads its files.
            SafeStringCopy(g_ShlGlobals->m_programFolder, program.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
            return makeLoop();
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", demo.name, e.what());
    }
    // With the error code passed in, a failed removal neither throws nor changes the demo's
    // status.
    fs::remove_all(folder, error);
    return result;
}
