// MenuDemo: the game's owner-drawn menus in their scrolling window (see
// MenuDemoScene.h). Each click in the window opens the next menu at the
// pointer: the go-to-area menu, longer than the screen (rest the mouse at
// its bottom or top edge to scroll; a room moves the demo there), an area's
// menu with icons, indicators and a selection picture, and the paint
// colours. Escape or a click outside closes a menu without a choice.
//
//   MenuDemo [milliseconds]   ends after the given time (default: when the
//                             window is closed)
//
// Under a virtual display:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/<config>/bin/MenuDemo 5000

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "MenuDemoScene.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/sdl/SdlBackend.h"

namespace {

uint32_t g_Duration = 0;

void OnEnd(plat::WindowHandle, uint32_t, uintptr_t, uint32_t)
{
    plat::PostQuitRequest(0);
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    if (!plat::InstallSdlBackend(error)) {
        std::fprintf(stderr, "MenuDemo: the platform could not start: %s\n", error.c_str());
        return 1;
    }
    g_Duration = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 0;
    NewGlobals(plat::ProgramModule());
    int code = 0;
    {
        MenuDemoScene scene;
        if (scene.Owner() == nullptr) {
            std::fprintf(stderr, "MenuDemo: no window could be opened (is there a display?)\n");
            code = 1;
        } else {
            plat::DesignateMainWindow(scene.Owner());
            if (g_Duration != 0)
                plat::SetWindowTimer(nullptr, 0, g_Duration, OnEnd);
            code = plat::RunMessageLoop();
        }
    }
    DeleteGlobals();
    return code;
}
