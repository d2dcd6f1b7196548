// FigureViewer: opens a window and shows a ball-and-line figure playing its
// frames while it turns (see FigureViewerDraw.h). Without arguments it shows
// the starter baby from the content sources.
//
//   FigureViewer [milliseconds] [description.lnz animation.txt]
//
// Runs for the given time (default 10000 ms) or until a key or mouse button
// is pressed in the window. Runs under a virtual display too:
//   xvfb-run -a build/<config>/bin/FigureViewer 3000

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "FigureViewerDraw.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Clock.h"
#include "Platform/Input.h"
#include "Platform/Module.h"
#include "Platform/Window.h"
#include "Platform/sdl/SdlBackend.h"

namespace {

constexpr int cWidth = 640;
constexpr int cHeight = 480;
// A light ramp shade as the plain background.
constexpr int cBackground = 10 + 10 * 12 + 8;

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
    const std::filesystem::path description = argc > 3 ? argv[2] : FigureViewerBabyDescription();
    const std::filesystem::path animation = argc > 3 ? argv[3] : FigureViewerBabyAnimation();

    std::string error;
    if (!plat::InstallSdlBackend(error)) {
        std::fprintf(stderr, "FigureViewer: the platform could not start: %s\n", error.c_str());
        return 1;
    }
    NewGlobals(plat::ProgramModule());
    InitMath();
    plat::WindowHandle window = plat::CreateMainWindow("Cubbit figure viewer", cWidth, cHeight);
    if (window == nullptr) {
        std::fprintf(stderr, "FigureViewer: no window could be opened (is there a display?)\n");
        DeleteGlobals();
        return 1;
    }
    g_ShlGlobals->m_hMainWindow = window;
    g_ShlGlobals->mHwndCurrent = window;
    g_ShlGlobals->SetShlRect(XRect(0, 0, cWidth, cHeight));

    int result = 0;
    try {
        auto screen = std::make_unique<XDrawPort>();
        XDrawPort::theirScreenDrawPort = screen.get();
        screen->XInitScreenPort();
        const XRect all(0, 0, cWidth, cHeight);
        auto picture = std::make_unique<XDrawPort>();
        picture->XInitPort(&all, 8, true, true, true);
        {
            FigureViewerFigure figure(description, animation);
            const uint32_t start = plat::Milliseconds();
            FigureViewerPose pose;
            pose.scale = 512;
            while (plat::Milliseconds() - start < duration && !UserPressed()) {
                const uint32_t t = plat::Milliseconds() - start;
                // A new frame every second; a full turn every eight seconds.
                pose.frame = static_cast<int32_t>(t / 1000) % std::max(figure.FrameCount(), 1);
                pose.yaw = static_cast<int32_t>((t * 256 / 8000) % 256) - 128;
                ++pose.step;
                figure.Draw(*picture, pose, cBackground);
                if (XDrawPort::OpenScreenDrawPort()) {
                    std::fprintf(stderr, "FigureViewer: the screen port could not be opened\n");
                    result = 1;
                    break;
                }
                picture->XCopyBits(screen.get(), &all, &all, eBrushType_Copy);
                XDrawPort::CloseScreenDrawPort();
                plat::CurrentBackend().Sleep(33);
            }
        }
        picture.reset();
        screen.reset();
    } catch (ErrorType code) {
        std::fprintf(stderr, "FigureViewer: engine error %d (%s)\n", static_cast<int>(code),
                     XApex::theirErrorParamString1);
        result = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "FigureViewer: %s\n", e.what());
        result = 1;
    }
    plat::DestroyMainWindow(window);
    DeleteGlobals();
    return result;
}
