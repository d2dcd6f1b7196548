// StageDemo: opens a window and shows film-strip sprites moving over a tiled
// floor, composed by the stage (see StageDemoScene.h). The palette and the
// film strips come from the starter content next to the program
// ("Art\palette.bmp", "Art\Sprites\Ball\Ball.flm", "Art\Sprites\Star\Star.flm").
//
//   StageDemo [milliseconds]
//
// Runs for the given time (default 10000 ms) or until a key or mouse button
// is pressed in the window, at about 30 frames a second. Runs under a
// virtual display too:
//   xvfb-run -a build/<config>/bin/StageDemo 3000

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Platform/Backend.h"
#include "Platform/Clock.h"
#include "Platform/Input.h"
#include "Platform/Module.h"
#include "Platform/Window.h"
#include "Platform/sdl/SdlBackend.h"
#include "StageDemoScene.h"

namespace {

constexpr uint32_t cFrameMilliseconds = 33;

bool UserPressed()
{
    plat::InputMessage message;
    while (plat::PeekInputMessage(plat::msg::KeyFirst, plat::msg::MouseLast, true, &message)) {
        if (message.message == plat::msg::KeyDown || message.message == plat::msg::LeftButtonDown ||
            message.message == plat::msg::RightButtonDown)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const uint32_t duration = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 10000;

    std::string error;
    if (!plat::InstallSdlBackend(error)) {
        std::fprintf(stderr, "StageDemo: the platform could not start: %s\n", error.c_str());
        return 1;
    }
    NewGlobals(plat::ProgramModule());
    plat::WindowHandle window = plat::CreateMainWindow("Cubbit stage", cStageDemoWidth, cStageDemoHeight);
    if (window == nullptr) {
        std::fprintf(stderr, "StageDemo: no window could be opened (is there a display?)\n");
        DeleteGlobals();
        return 1;
    }
    g_ShlGlobals->m_hMainWindow = window;
    g_ShlGlobals->mHwndCurrent = window;
    g_ShlGlobals->SetShlRect(XRect(0, 0, cStageDemoWidth, cStageDemoHeight));

    int result = 0;
    try {
        StageDemoScene scene;
        const uint32_t start = plat::Milliseconds();
        uint32_t next = start;
        while (plat::Milliseconds() - start < duration && !UserPressed()) {
            if (!scene.ShowFrame()) {
                std::fprintf(stderr, "StageDemo: the screen port could not be opened\n");
                result = 1;
                break;
            }
            scene.Step();
            next += cFrameMilliseconds;
            const uint32_t now = plat::Milliseconds();
            if (static_cast<int32_t>(next - now) > 0)
                plat::CurrentBackend().Sleep(next - now);
            else
                next = now;
        }
    } catch (ErrorType code) {
        std::fprintf(stderr, "StageDemo: engine error %d (%s)\n", static_cast<int>(code),
                     XApex::theirErrorParamString1);
        result = 1;
    }
    plat::DestroyMainWindow(window);
    DeleteGlobals();
    return result;
}
