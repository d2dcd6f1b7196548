// FigureViewer: opens a window and shows a ball-and-line figure playing its
// frames while it turns (see FigureViewerDraw.h). Without arguments it shows
// the starter baby from the content sources.
//
//   FigureViewer [milliseconds] [description.lnz animation.txt]
//
// Runs for the given time (default 10000 ms) or until a key or mouse button
// is pressed in the window. Runs under a virtual display too:
//   xvfb-run -a build/<config>/bin/FigureViewer 3000

#include <algorithm>
#include <filesystem>
#include <memory>

#include "DemoRunner.h"
#include "FigureViewerDraw.h"
#include "Graphics/XDrawPort.h"

namespace {

constexpr int cWidth = 640;
constexpr int cHeight = 480;
// A light ramp shade as the plain background.
constexpr int cBackground = 10 + 10 * 12 + 8;

// Draws the figure into an off-screen port and copies it to the screen: a
// new frame every second, a full turn every eight seconds.
class FigureLoop : public DemoLoop {
public:
    FigureLoop(const std::filesystem::path& description, const std::filesystem::path& animation)
        : m_Screen(std::make_unique<XDrawPort>()), m_Picture(std::make_unique<XDrawPort>())
    {
        XDrawPort::theirScreenDrawPort = m_Screen.get();
        m_Screen->XInitScreenPort();
        m_Picture->XInitPort(&m_All, 8, true, true, true);
        m_Figure = std::make_unique<FigureViewerFigure>(description, animation);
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

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path description = argc > 3 ? argv[2] : FigureViewerBabyDescription();
    const std::filesystem::path animation = argc > 3 ? argv[3] : FigureViewerBabyAnimation();
    return RunDemo({"FigureViewer", "Cubbit figure viewer", cWidth, cHeight, 33}, DemoDuration(argc, argv, 10000),
        [&] { return std::make_unique<FigureLoop>(description, animation); });
}
