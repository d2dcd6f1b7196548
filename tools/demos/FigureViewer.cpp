// FigureViewer: opens a window and shows a ball-and-line figure playing its
// frames while it turns (see FigureViewerDraw.h). Without arguments it shows
// the starter baby that the content build puts in the program folder
// (FzlFiles/Baby next to the program).
//
//   FigureViewer [milliseconds] [DESCRIPTION FOLDER TAG]
//
// DESCRIPTION is a ".lnz" file and FOLDER + TAG + ".bhd" the header of its
// animation data (ball data writer output, tools/balldata); each is a game
// path under the program folder ("\FzlFiles\Baby\") or a path on disk.
// Runs for the given time (default 10000 ms) or until a key or mouse button
// is pressed in the window. Runs under a virtual display too:
//   xvfb-run -a build/<config>/bin/FigureViewer 3000

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "DemoRunner.h"
#include "FigureViewerDraw.h"
#include "Graphics/XDrawPort.h"
#include "support/ScreenPort.h"

namespace {

constexpr int cWidth = 640;
constexpr int cHeight = 480;
// A light ramp shade as the plain background.
constexpr int cBackground = 10 + 10 * 12 + 8;

// Draws the figure into an off-screen port and copies it to the screen: a
// new frame every second, a full turn every eight seconds.
class FigureLoop : public DemoLoop {
public:
    explicit FigureLoop(const FigureViewerSource& source)
        : m_Screen(testsupport::MakeScreenPort()), m_Picture(std::make_unique<XDrawPort>())
    {
        m_Picture->XInitPort(&m_All, 8, true, true, true);
        m_Figure = std::make_unique<FigureViewerFigure>(source);
        m_Pose.scale = 512;
    }
    ~FigureLoop() override
    {
        m_Figure.reset();
        m_Picture.reset();
        m_Screen.reset();
        XDrawPort::theirScreenDrawPort = nullptr;
    }

    bool Frame(uint32_t elapsed) override
    {
        m_Pose.frame = static_cast<int32_t>(elapsed / 1000) % std::max(m_Figure->FrameCount(), 1);
        m_Pose.yaw = static_cast<int32_t>((elapsed * 256 / 8000) % 256) - 128;
        ++m_Pose.step;
        m_Figure->Draw(*m_Picture, m_Pose, cBackground);
        if (XDrawPort::OpenScreenDrawPort())
            return false;
        m_Picture->XCopyBits(m_Screen.get(), &m_All, &m_All, eBrushType_Copy);
        XDrawPort::CloseScreenDrawPort();
        return true;
    }

private:
    const XRect m_All{0, 0, cWidth, cHeight};
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XDrawPort> m_Picture;
    std::unique_ptr<FigureViewerFigure> m_Figure;
    FigureViewerPose m_Pose;
};

// A path from the command line: a game path (led by a backslash) stays;
// a path on disk is made absolute, since the program works from its own
// folder once it runs. A folder ends in its separator.
std::string CommandLinePath(const std::string& arg, bool folder)
{
    const bool game = !arg.empty() && arg[0] == '\\';
    std::string path = game ? arg : std::filesystem::absolute(arg).string();
    if (folder && !path.empty() && path.back() != '\\' && path.back() != '/')
        path += game ? '\\' : '/';
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 1 && argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: FigureViewer [milliseconds] [DESCRIPTION FOLDER TAG]\n");
        return 2;
    }
    FigureViewerSource source = FigureViewerBaby();
    if (argc == 5)
        source = {CommandLinePath(argv[2], false), CommandLinePath(argv[3], true), argv[4]};
    return RunDemo({"FigureViewer", "Cubbit figure viewer", cWidth, cHeight, 33}, DemoDuration(argc, argv, 10000),
        [&] { return std::make_unique<FigureLoop>(source); });
}
