// PaletteDemo: opens a window and shows the game palette through draw ports
// (see PaletteDemoDraw.h). The palette comes from the starter content next
// to the program ("Art\palette.bmp", else "Art\pal.out").
//
//   PaletteDemo [milliseconds]
//
// Shows the picture for the given time (default 5000 ms) or until a key or
// mouse button is pressed in the window. Runs under a virtual display too:
//   xvfb-run -a build/<config>/bin/PaletteDemo 3000

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "PaletteDemoDraw.h"
#include "Platform/Clock.h"
#include "Platform/Input.h"
#include "Platform/Module.h"
#include "Platform/Window.h"
#include "Platform/sdl/SdlBackend.h"

namespace {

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
    const uint32_t duration = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 5000;

    std::string error;
    if (!plat::InstallSdlBackend(error)) {
        std::fprintf(stderr, "PaletteDemo: the platform could not start: %s\n", error.c_str());
        return 1;
    }
    NewGlobals(plat::ProgramModule());
    plat::WindowHandle window = plat::CreateMainWindow("Cubbit palette", cPaletteDemoWidth, cPaletteDemoHeight);
    if (window == nullptr) {
        std::fprintf(stderr, "PaletteDemo: no window could be opened (is there a display?)\n");
        DeleteGlobals();
        return 1;
    }
    g_ShlGlobals->m_hMainWindow = window;
    g_ShlGlobals->mHwndCurrent = window;
    g_ShlGlobals->SetShlRect(XRect(0, 0, cPaletteDemoWidth, cPaletteDemoHeight));

    int result = 0;
    try {
        PaletteDemoScene scene;
        const uint32_t start = plat::Milliseconds();
        // The picture is redrawn every frame as the game would, ten a second.
        while (plat::Milliseconds() - start < duration && !UserPressed()) {
            if (!scene.ShowFrame()) {
                std::fprintf(stderr, "PaletteDemo: the screen port could not be opened\n");
                result = 1;
                break;
            }
            plat::CurrentBackend().Sleep(100);
        }
    } catch (ErrorType code) {
        std::fprintf(stderr, "PaletteDemo: engine error %d (%s)\n", static_cast<int>(code),
                     XApex::theirErrorParamString1);
        result = 1;
    }
    plat::DestroyMainWindow(window);
    DeleteGlobals();
    return result;
}
