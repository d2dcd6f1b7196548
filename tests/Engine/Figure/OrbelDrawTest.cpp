// The figure object's drawing: the starter baby drawn in five poses
// against golden checksums, and faulty descriptions drawn safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "Engine/Figure/BallDataFixture.h"
#include "Engine/Figure/FigurePortCopies.h"
#include "Engine/Figure/StarterBabyFixture.h"
#include "FigureViewerDraw.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/PortPixels.h"

namespace {

// The figure viewer's golden values: the picture's rows from the top.
uint32_t Checksum(XDrawPort& port)
{
    return testsupport::PortChecksum(port, testsupport::ChecksumRows::PictureFromTop);
}

constexpr int cDrawBackground = 138;

class OrbelDrawTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"orbeldraw"};
    std::unique_ptr<XDrawPort> port;

    void SetUp() override
    {
        fixture::InstallStarterBaby(sandbox);
        // The jittered circle tables come from the generator: fixed seed.
        plat::SeedRandom(7);
        XDrawPort::sStaticCirclesInited = false;
        // Without a screen palette, colours are drawn as their own indices.
        // The inverse colour table is built first, as the screen port does:
        // a texture's bitmap read later would otherwise build it and reset
        // the translation.
        XDrawPort::CreateITable();
        for (int i = 0; i < 256; ++i)
            XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
        port = std::make_unique<XDrawPort>();
        const XRect r(0, 0, 240, 240);
        port->XInitPort(&r, 8, true, true, false);
    }

    void TearDown() override { port.reset(); }

    // Rows are stored bottom-up.
    unsigned char& Pixel(int x, int y)
    {
        return port->GetBits()[(port->GetSize().cy - 1 - y) * port->GetRowBytes() + x];
    }

    long CountNot(int value)
    {
        const XSize size = port->GetSize();
        long count = 0;
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
                count += port->GetBits()[y * port->GetRowBytes() + x] != value;
        return count;
    }
};

} // namespace

TEST_F(OrbelDrawTest, StarterBabyMatchesItsGoldenPoses)
{
    FigureViewerFigure baby(FigureViewerBaby());
    ASSERT_GE(baby.FrameCount(), 8);
    struct Case {
        FigureViewerPose pose;
        uint32_t checksum;
    };
    const Case cases[] = {
        {FigureViewerPose{0, 0, 0, 0, 52, 0}, 506613136u},
        {FigureViewerPose{1, 40, 0, 0, 52, 0}, 2194671652u},
        {FigureViewerPose{2, -90, 10, 0, 40, 0}, 3889536530u},
        // Lying on its back and crawling.
        {FigureViewerPose{4, 20, 0, 0, 52, 0}, 3696821941u},
        // (The crawl changed when the figure gained its face points and tear
        // balls, again when it came to face the way it crawls, and when its
        // face lost its edges.)
        {FigureViewerPose{7, -40, 0, 0, 52, 0}, 382356207u},
    };
    for (const Case& c : cases) {
        baby.Draw(*port, c.pose, cDrawBackground);
        EXPECT_GT(CountNot(cDrawBackground), 2000) << "frame " << c.pose.frame;
        EXPECT_EQ(Checksum(*port), c.checksum) << "frame " << c.pose.frame << " got "
                                                          << Checksum(*port);
    }
}

TEST_F(OrbelDrawTest, SamePoseTwiceDrawsFromTheCacheAlike)
{
    FigureViewerFigure baby(FigureViewerBaby());
    FigureViewerPose pose;
    pose.yaw = 20;
    // The lashes follow the lids as last drawn: one frame settles them.
    baby.Draw(*port, pose, cDrawBackground);
    baby.Draw(*port, pose, cDrawBackground);
    const int slot = baby.Figure().GetLastCacheHit();
    const uint32_t first = Checksum(*port);
    baby.Draw(*port, pose, cDrawBackground);
    EXPECT_EQ(baby.Figure().GetLastCacheHit(), slot);
    EXPECT_EQ(Checksum(*port), first);
}

TEST_F(OrbelDrawTest, OneLashIsDrawnCentredAndWideSpreadsStayInTheTables)
{
    FigureViewerFigure baby(FigureViewerBaby());
    EyelashInfo& lashes = baby.Description().m_Eyelashes;
    constexpr int cLashColor = 251;
    auto lashPixels = [&](int count, int spread) {
        lashes.m_NumLashes = count;
        lashes.m_SpreadAngle = spread;
        lashes.m_SpreadWidth = 60;
        lashes.m_Color = cLashColor;
        for (int& length : lashes.m_Lengths)
            length = 12;
        FigureViewerPose pose;
        pose.scale = 104;
        // The lashes follow the lids as last drawn.
        baby.Draw(*port, pose, cDrawBackground);
        baby.Draw(*port, pose, cDrawBackground);
        return port->GetSize().cx * port->GetSize().cy - CountNot(cLashColor);
    };
    EXPECT_EQ(lashPixels(0, 20), 0);
    EXPECT_GT(lashPixels(1, 20), 0);
    EXPECT_GT(lashPixels(5, 200), lashPixels(1, 200));
    EXPECT_GT(lashPixels(30, 1000), 0);
}

TEST_F(OrbelDrawTest, DescriptionAndFrameDataOfDifferentBallCountsDrawWhatBothHave)
{
    // The baby's description over frame data of 60 balls, and of 150.
    for (int balls : {60, 150}) {
        FigureViewerFigure baby(FigureViewerBaby());
        fixture::Data data = fixture::NumberedData(balls, {1});
        for (auto& ball : data.groups[0][0].balls)
            ball.x = static_cast<int16_t>(ball.x % 40);
        fixture::WriteAll(sandbox, "other", data);
        XTRefCountSmartPtr<XOrbelDataBase*> ref;
        auto* other = new XOrbel;
        ref = other;
        other->InitOrbel("\\Fig\\", &baby.Description(), "other");
        EXPECT_EQ(other->RealCount(), balls);
        EXPECT_LE(other->TotalCount(), XOrbelData::cMaxFigureBalls);
        BallState s = baby.StateOf(FigureViewerPose{});
        const BallFrameEx& f = other->GetCartesianCoordinates(s);
        // Added balls whose base balls the frame data lacks take no part.
        EXPECT_LT(f.m_Bounds[3], 200);
        other->DisplayOrbelFrame(port.get(), XRect(20, 20, 220, 220), s);
        EXPECT_GT(CountNot(0), 0);
        baby.Description().SetOrbel(&baby.Figure());
    }
}

TEST_F(OrbelDrawTest, ClippedFigureShowsOnlyInsideItsClipRectangleWhereverItStands)
{
    FigureViewerFigure baby(FigureViewerBaby());
    FigurePortCopies copies;
    const XSize size = port->GetSize();
    auto background = [](int x, int y) { return static_cast<unsigned char>(10 + (x * 7 + y * 3) % 200); };
    // Rectangles at the port's corner, inside it, and hanging over its
    // right and bottom edges; the clip rectangle is the rectangle's middle.
    for (const XPoint at : {XPoint(0, 0), XPoint(37, 21), XPoint(90, 115), XPoint(150, 170)}) {
        SCOPED_TRACE(testing::Message() << "at " << at.x << ", " << at.y);
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
                Pixel(x, y) = background(x, y);
        BallState s = baby.StateOf(FigureViewerPose{});
        const BallFrameEx& f = baby.Figure().GetCartesianCoordinates(s);
        const XRect rect(at.x, at.y, at.x + f.m_Bounds[3] - f.m_Bounds[0], at.y + f.m_Bounds[4] - f.m_Bounds[1]);
        const XRect clip(rect.left + 25, rect.top + 20, rect.left + 60, rect.top + 55);
        s.m_Clip = true;
        s.m_ClipRect = clip;
        // No ball is nearer than this: the whole figure is clipped.
        s.m_ClipDepth = -30000;
        baby.Figure().DisplayOrbelFrame(port.get(), rect, s);
        long inside = 0;
        long outside = 0;
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                const bool changed = Pixel(x, y) != background(x, y);
                const bool inClip = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                (inClip ? inside : outside) += changed ? 1 : 0;
            }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 200);
    }
}

TEST_F(OrbelDrawTest, ViewerReadsTheProgramFolderAndWritesNothingThere)
{
    auto listing = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.Program())) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            if (entry.is_regular_file())
                bytes << in.rdbuf();
            files[entry.path().string()] = bytes.str();
        }
        return files;
    };
    const auto before = listing();
    {
        FigureViewerFigure baby(FigureViewerBaby());
        EXPECT_GE(baby.FrameCount(), 3);
        baby.Draw(*port, FigureViewerPose{}, cDrawBackground);
    }
    EXPECT_EQ(listing(), before);

    // Without the content build's files there is nothing to show.
    std::filesystem::remove(sandbox.Program() / "FzlFiles" / "Baby" / "baby.bhd");
    EXPECT_EQ(fixture::ErrorOf([] { FigureViewerFigure baby(FigureViewerBaby()); }), eErrAssetNotFound);
    XApex::ClearError();
}

// The viewer refuses a description cut short before every ball has its
// colour line (it would show grey balls) and takes the whole one.
TEST_F(OrbelDrawTest, ViewerFindsADescriptionCutShortBeforeItsBallInfo)
{
    {
        FigureViewerFigure baby(FigureViewerBaby());
        EXPECT_TRUE(baby.HasEveryBallsInfo());
    }
    const std::filesystem::path lnz = sandbox.Program() / "FzlFiles" / "Baby" / "baby.lnz";
    std::string whole;
    {
        std::ifstream in(lnz, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        whole = bytes.str();
    }
    const size_t info = whole.find("[Orbel Info]");
    const size_t after = whole.find("\n[", info + 1);
    ASSERT_NE(info, std::string::npos);
    ASSERT_NE(after, std::string::npos);
    // The starter baby's section ends with a comment line, so the cuts lie
    // before it, at it, early in it and in its middle, where ball lines are
    // lost.
    for (const size_t cut : {size_t{0}, size_t{100}, info, info + 40, (info + after) / 2}) {
        SCOPED_TRACE(cut);
        std::ofstream(lnz, std::ios::binary | std::ios::trunc) << whole.substr(0, cut);
        bool accepted = true;
        try {
            FigureViewerFigure baby(FigureViewerBaby());
            accepted = baby.HasEveryBallsInfo();
        } catch (ErrorType) {
            accepted = false;
            XApex::ClearError();
        }
        EXPECT_FALSE(accepted);
    }
    std::ofstream(lnz, std::ios::binary | std::ios::trunc) << whole;
}

TEST_F(OrbelDrawTest, LinesOfAnUnknownDrawModeAreNotDrawn)
{
    FigureViewerFigure baby(FigureViewerBaby());
    Linez& lnz = baby.Description();
    ASSERT_GT(lnz.m_NumLinez, 0);
    constexpr int cLineColor = 251;
    auto linePixels = [&](int32_t mode) {
        for (int32_t i = 0; i < lnz.m_NumLinez; ++i) {
            lnz.m_Linez[i].m_Color = cLineColor;
            lnz.m_Linez[i].m_AfterOrbel = mode;
        }
        lnz.FixupLines();
        baby.Draw(*port, FigureViewerPose{}, cDrawBackground);
        return port->GetSize().cx * port->GetSize().cy - CountNot(cLineColor);
    };
    EXPECT_GT(linePixels(eDrawLinez_WithBalls), 0);
    EXPECT_EQ(linePixels(4), 0);
    EXPECT_EQ(linePixels(-1), 0);
}
