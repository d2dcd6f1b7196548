// FigureViewer: opens a window and shows a ball-and-line figure playing its
// frames while it turns (see FigureViewerDraw.h). Without arguments it shows
// the starter baby that the content build puts in the program folder
// (FzlFiles/Baby next to the program).
//
//   FigureViewer [milliseconds] [DESCRIPTION FOLDER TAG]
//   FigureViewer --dress [milliseconds]
//
// DESCRIPTION is a ".lnz" file and FOLDER + TAG + ".bhd" the header of its
// animation data (ball data writer output, tools/balldata); each is a game
// path under the program folder ("\FzlFiles\Baby\") or a path on disk.
// Runs for the given time (default 10000 ms) or until a key or mouse button
// is pressed in the window.
//
// With --dress it shows the starter baby sitting, to be dressed in the
// starter clothes (FigureViewerDress.h) until Escape or the time (default
// ten minutes) ends it: keys 1 to 4 put the diaper, the shirt, the socks and
// the cap on or take them off, Tab selects the item a left click drops at
// the pointer, 0 takes everything off, the left and right arrows turn the
// baby and Space shows its next frame. The row of squares at the top shows
// the items, filled when worn, the selected one underlined.
//
// With --grow it shows the starter baby growing up (FigureViewerGrow.h),
// wearing the starter cap, until Escape or the time (default ten minutes)
// ends it: Space grows it by one step (from the adult back to the young
// figure), Backspace starts again from the young figure, the left and right
// arrows turn it and F shows its next frame. The bar at the top shows the
// growth.
//
// With --paint it shows the starter baby sitting in diaper, shirt and cap
// (FigureViewerPaint.h) until Escape or the time (default ten minutes) ends
// it: a left click dyes the colour group under the pointer with the next
// ramp, a click with Shift held (or a right click) takes off the garment
// under the pointer, R restores the baby's own colours and S writes a head
// shot and a portrait into the program folder ("snapshot.bmp",
// "portrait.bmp").
//
// With --breeds it shows the cat and the dog of our own (FzlFiles/Cat and
// FzlFiles/Dog), the plain breed left of the long one, in the same pose:
// walking, a frame a second, Space for the next one (default ten seconds).
//
// Runs under a virtual display too:
//   xvfb-run -a build/<config>/bin/FigureViewer 3000

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "DemoRunner.h"
#include "Figure/ClothingInfo.h"
#include "FigureViewerDraw.h"
#include "FigureViewerDress.h"
#include "FigureViewerGrow.h"
#include "FigureViewerPaint.h"
#include "Foundation/XApex.h"
#include "Platform/Files/Paths.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Input/Input.h"
#include "support/ScreenPort.h"

namespace {

// The starter baby's art is drawn for scale 100 (256ths): the viewer shows
// it at about the size it has in the game.
constexpr int32_t cFigureViewerScale = 102;

constexpr int cWidth = 640;
constexpr int cHeight = 480;
// A light ramp shade as the plain background.
constexpr int cBackground = 10 + 10 * 12 + 8;

// Copies a picture to the screen; false when the screen cannot be drawn.
bool ShowPicture(XDrawPort& picture, XDrawPort& screen, const XRect& all)
{
    if (XDrawPort::OpenScreenDrawPort())
        return false;
    picture.XCopyBits(&screen, &all, &all, eBrushType_Copy);
    XDrawPort::CloseScreenDrawPort();
    return true;
}

// Draws the figure into an off-screen port and copies it to the screen: a
// new frame every second, a full turn every eight seconds.
class FigureLoop : public DemoLoop {
public:
    explicit FigureLoop(const FigureViewerSource& source)
        : m_Screen(testsupport::MakeScreenPort()), m_Picture(std::make_unique<XDrawPort>())
    {
        m_Picture->XInitPort(&m_All, 8, true, true, true);
        m_Figure = std::make_unique<FigureViewerFigure>(source);
        // A description cut short is damaged: the viewer ends with its
        // engine error (exit code 1) instead of showing grey balls.
        if (!m_Figure->HasEveryBallsInfo())
            RaiseEngineError(eErrDataCorruption, source.description.c_str());
        m_Pose.scale = cFigureViewerScale;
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
        return ShowPicture(*m_Picture, *m_Screen, m_All);
    }

private:
    const XRect m_All{0, 0, cWidth, cHeight};
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XDrawPort> m_Picture;
    std::unique_ptr<FigureViewerFigure> m_Figure;
    FigureViewerPose m_Pose;
};

// The dressing mode: the starter baby sitting, dressed and undressed by
// keys and clicks; its glue ball stays where it stands.
class DressingLoop : public DemoLoop {
public:
    static constexpr uint32_t cEscapeKey = 0x1B;
    static constexpr uint32_t cTabKey = 0x09;
    static constexpr uint32_t cSpaceKey = 0x20;
    static constexpr uint32_t cLeftKey = 0x25;
    static constexpr uint32_t cRightKey = 0x27;

    DressingLoop() : m_Screen(testsupport::MakeScreenPort()), m_Picture(std::make_unique<XDrawPort>())
    {
        m_Picture->XInitPort(&m_All, 8, true, true, true);
        m_Pose.scale = cFigureViewerScale;
        m_Dresser = std::make_unique<FigureViewerDresser>(FigureViewerBaby(), XSize(cWidth, cHeight), m_Pose);
        for (int32_t i = 0; i < m_Dresser->ItemCount(); ++i) {
            if (m_Dresser->ItemOf(i) == nullptr)
                std::fprintf(stderr, "FigureViewer: the starter item %s could not be read\n",
                    FigureViewerStarterClothes()[size_t(i)].name.c_str());
        }
    }
    ~DressingLoop() override
    {
        m_Dresser.reset();
        m_Picture.reset();
        m_Screen.reset();
        XDrawPort::theirScreenDrawPort = nullptr;
    }

    bool Input(const plat::InputMessage& message) override
    {
        if (message.message == plat::msg::LeftButtonDown) {
            m_Dresser->Drop(m_Selected, XPoint(message.x, message.y));
            return false;
        }
        if (message.message != plat::msg::KeyDown)
            return false;
        const uint32_t key = message.key;
        if (key == cEscapeKey)
            return true;
        if (key >= '1' && key < '1' + uint32_t(m_Dresser->ItemCount()))
            m_Dresser->Toggle(int32_t(key - '1'));
        else if (key == '0')
            m_Dresser->Undress();
        else if (key == cTabKey)
            m_Selected = (m_Selected + 1) % std::max(m_Dresser->ItemCount(), 1);
        else if (key == cLeftKey || key == cRightKey)
            Turn(key == cLeftKey ? -16 : 16);
        else if (key == cSpaceKey)
            NextFrame();
        return false;
    }

    bool Frame(uint32_t) override
    {
        m_Dresser->Draw(*m_Picture, cBackground);
        DrawLegend();
        return ShowPicture(*m_Picture, *m_Screen, m_All);
    }

private:
    void Turn(int32_t by)
    {
        m_Pose.yaw = (m_Pose.yaw + by + 128 + 256) % 256 - 128;
        m_Dresser->SetPose(m_Pose);
    }
    void NextFrame()
    {
        m_Pose.frame = (m_Pose.frame + 1) % std::max(m_Dresser->FrameCount(), 1);
        m_Dresser->SetPose(m_Pose);
    }

    // One square per item in the item's colour: filled when worn, a frame
    // when not; the selected one underlined.
    void DrawLegend()
    {
        constexpr int cSide = 24;
        for (int32_t i = 0; i < m_Dresser->ItemCount(); ++i) {
            const int left = 12 + i * (cSide + 10);
            const XRect square(left, 12, left + cSide, 12 + cSide);
            const int color = LegendColor(m_Dresser->ItemOf(i));
            m_Picture->XAbstractDraw::XFillRect(square, color);
            if (!m_Dresser->IsWorn(i)) {
                const XRect inside(square.left + 3, square.top + 3, square.right - 3, square.bottom - 3);
                m_Picture->XAbstractDraw::XFillRect(inside, cBackground);
            }
            if (i == m_Selected)
                m_Picture->XAbstractDraw::XFillRect(XRect(left, 40, left + cSide, 43), cMarker);
        }
    }
    // The item's first repainted or added ball's colour; grey for an item
    // that could not be read.
    static int LegendColor(const ClothingInfo* item)
    {
        if (const auto* flat = dynamic_cast<const FlatClothingInfo*>(item); flat != nullptr && flat->m_BallGroups.GetSize() > 0)
            return flat->m_BallGroups[0].m_Color;
        if (const auto* add = dynamic_cast<const AddClothingInfo*>(item); add != nullptr && add->m_Balls.GetSize() > 0)
            return add->m_Balls[0].m_Color;
        return cMissing;
    }

    static constexpr int cMarker = 244;
    static constexpr int cMissing = 15;
    const XRect m_All{0, 0, cWidth, cHeight};
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XDrawPort> m_Picture;
    std::unique_ptr<FigureViewerDresser> m_Dresser;
    FigureViewerPose m_Pose;
    int32_t m_Selected = 0;
};

// The growth mode: the starter baby growing step by step from its young
// figure to its adult one, turned by keys.
class GrowthLoop : public DemoLoop {
public:
    static constexpr uint32_t cEscapeKey = 0x1B;
    static constexpr uint32_t cBackspaceKey = 0x08;
    static constexpr uint32_t cSpaceKey = 0x20;
    static constexpr uint32_t cLeftKey = 0x25;
    static constexpr uint32_t cRightKey = 0x27;

    GrowthLoop() : m_Screen(testsupport::MakeScreenPort()), m_Picture(std::make_unique<XDrawPort>())
    {
        m_Picture->XInitPort(&m_All, 8, true, true, true);
        m_Grower = std::make_unique<FigureViewerGrower>(FigureViewerBaby(), 1, true);
        m_Pose.scale = cFigureViewerScale;
    }
    ~GrowthLoop() override
    {
        m_Grower.reset();
        m_Picture.reset();
        m_Screen.reset();
        XDrawPort::theirScreenDrawPort = nullptr;
    }

    bool Input(const plat::InputMessage& message) override
    {
        if (message.message != plat::msg::KeyDown)
            return false;
        const uint32_t key = message.key;
        if (key == cEscapeKey)
            return true;
        if (key == cSpaceKey)
            m_Grower->Step();
        else if (key == cBackspaceKey)
            m_Grower->SetGrowth(0);
        else if (key == cLeftKey || key == cRightKey)
            m_Pose.yaw = (m_Pose.yaw + (key == cLeftKey ? -16 : 16) + 128 + 256) % 256 - 128;
        else if (key == 'F')
            m_Pose.frame = (m_Pose.frame + 1) % std::max(m_Grower->FrameCount(), 1);
        return false;
    }

    bool Frame(uint32_t) override
    {
        ++m_Pose.step;
        m_Grower->Draw(*m_Picture, m_Pose, cBackground);
        // The growth bar: its filled part is the growth.
        const XRect bar(12, 12, 12 + 200, 24);
        m_Picture->XAbstractDraw::XFillRect(bar, cBarEmpty);
        m_Picture->XAbstractDraw::XFillRect(XRect(bar.left, bar.top, bar.left + 2 * m_Grower->Growth(), bar.bottom),
            cBarFull);
        return ShowPicture(*m_Picture, *m_Screen, m_All);
    }

private:
    static constexpr int cBarEmpty = 15;
    static constexpr int cBarFull = 244;
    const XRect m_All{0, 0, cWidth, cHeight};
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XDrawPort> m_Picture;
    std::unique_ptr<FigureViewerGrower> m_Grower;
    FigureViewerPose m_Pose;
};

// The paint mode: dyes, undresses and writes pictures of the starter baby.
class PaintLoop : public DemoLoop {
public:
    PaintLoop() : m_Screen(testsupport::MakeScreenPort()), m_Picture(std::make_unique<XDrawPort>())
    {
        m_Picture->XInitPort(&m_All, 8, true, true, true);
        FigureViewerPose pose;
        pose.scale = cFigureViewerScale;
        m_Painter = std::make_unique<FigureViewerPainter>(XSize(cWidth, cHeight), pose);
    }
    ~PaintLoop() override
    {
        m_Painter.reset();
        m_Picture.reset();
        m_Screen.reset();
        XDrawPort::theirScreenDrawPort = nullptr;
    }

    bool Input(const plat::InputMessage& message) override
    {
        const XPoint at(message.x, message.y);
        if (message.message == plat::msg::RightButtonDown
            || (message.message == plat::msg::LeftButtonDown && plat::IsKeyDown(plat::vk::Shift))) {
            m_Painter->UndressAt(at);
            return false;
        }
        if (message.message == plat::msg::LeftButtonDown) {
            m_Painter->DyeAt(at);
            return false;
        }
        if (message.message != plat::msg::KeyDown)
            return false;
        if (message.key == plat::vk::Escape)
            return true;
        if (message.key == 'R')
            m_Painter->Restore();
        else if (message.key == 'S')
            WritePictures();
        return false;
    }

    bool Frame(uint32_t) override
    {
        m_Painter->Draw(*m_Picture, cBackground);
        return ShowPicture(*m_Picture, *m_Screen, m_All);
    }

private:
    void WritePictures()
    {
        const std::filesystem::path folder = std::filesystem::path(plat::ProgramFolder());
        try {
            for (const std::filesystem::path& path : m_Painter->WritePictures(folder))
                std::printf("FigureViewer: wrote %s\n", path.string().c_str());
        } catch (ErrorType error) {
            std::fprintf(stderr, "FigureViewer: the pictures could not be made (error %d)\n",
                static_cast<int>(error));
            XApex::ClearError();
        }
    }

    const XRect m_All{0, 0, cWidth, cHeight};
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XDrawPort> m_Picture;
    std::unique_ptr<FigureViewerPainter> m_Painter;
};

// The breeds view: the cat's and the dog's two breeds side by side.
class BreedsLoop : public DemoLoop {
public:
    BreedsLoop() : m_Screen(testsupport::MakeScreenPort()), m_Picture(std::make_unique<XDrawPort>())
    {
        m_Picture->XInitPort(&m_All, 8, true, true, true);
        m_Breeds = std::make_unique<FigureViewerBreeds>();
        m_Pose.scale = 360;
        m_Pose.yaw = 0;
    }
    ~BreedsLoop() override
    {
        m_Breeds.reset();
        m_Picture.reset();
        m_Screen.reset();
        XDrawPort::theirScreenDrawPort = nullptr;
    }

    bool Input(const plat::InputMessage& message) override
    {
        if (message.message == plat::msg::KeyDown && message.key == plat::vk::Space) {
            ++m_Stepped;
            return false;
        }
        return DemoLoop::Input(message);
    }

    bool Frame(uint32_t elapsed) override
    {
        const int32_t frames = std::max(m_Breeds->Figure(0).FrameCount(), 1);
        m_Pose.frame = static_cast<int32_t>(elapsed / 1000 + m_Stepped) % frames;
        ++m_Pose.step;
        m_Breeds->Draw(*m_Picture, m_Pose, cBackground);
        return ShowPicture(*m_Picture, *m_Screen, m_All);
    }

private:
    const XRect m_All{0, 0, cWidth, cHeight};
    std::unique_ptr<XDrawPort> m_Screen;
    std::unique_ptr<XDrawPort> m_Picture;
    std::unique_ptr<FigureViewerBreeds> m_Breeds;
    FigureViewerPose m_Pose;
    uint32_t m_Stepped = 0;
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

// Runs a mode named by the first argument ("--NAME [milliseconds]") with its
// loop, the window titled after it.
template <class Loop>
int RunMode(int argc, char** argv, const char* title, uint32_t duration)
{
    if (argc > 3) {
        std::fprintf(stderr, "usage: FigureViewer %s [milliseconds]\n", argv[1]);
        return 2;
    }
    const std::string caption = std::string("Cubbit figure viewer: ") + title;
    return RunDemo({"FigureViewer", caption.c_str(), cWidth, cHeight, 33}, DemoDuration(argc - 1, argv + 1, duration),
        [] { return std::make_unique<Loop>(); });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--dress") == 0)
        return RunMode<DressingLoop>(argc, argv, "dressing", 600000);
    if (argc >= 2 && std::strcmp(argv[1], "--grow") == 0)
        return RunMode<GrowthLoop>(argc, argv, "growing up", 600000);
    if (argc >= 2 && std::strcmp(argv[1], "--paint") == 0)
        return RunMode<PaintLoop>(argc, argv, "painting", 600000);
    if (argc >= 2 && std::strcmp(argv[1], "--breeds") == 0)
        return RunMode<BreedsLoop>(argc, argv, "breeds", 10000);
    if (argc != 1 && argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: FigureViewer [milliseconds] [DESCRIPTION FOLDER TAG]\n"
                             "       FigureViewer --dress [milliseconds]\n"
                             "       FigureViewer --paint [milliseconds]\n"
                             "       FigureViewer --grow [milliseconds]\n"
                             "       FigureViewer --breeds [milliseconds]\n");
        return 2;
    }
    FigureViewerSource source = FigureViewerBaby();
    if (argc == 5)
        source = {CommandLinePath(argv[2], false), CommandLinePath(argv[3], true), argv[4]};
    return RunDemo({"FigureViewer", "Cubbit figure viewer", cWidth, cHeight, 33}, DemoDuration(argc, argv, 10000),
        [&] { return std::make_unique<FigureLoop>(source); });
}
