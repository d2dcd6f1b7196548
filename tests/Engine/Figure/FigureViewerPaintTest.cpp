// The figure viewer's paint mode run headless on the starter baby in
// diaper, shirt and cap: clicks dye colour groups ramp after ramp and take
// garments off, a key restores the colours, and the pictures it writes are
// BMP files of the head shot and the portrait.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Engine/Figure/FigureScreen.h"
#include "Engine/Figure/StarterBabyFixture.h"
#include "Figure/XOrbel.h"
#include "FigureViewerPaint.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XDrawPort.h"
#include "Platform/WindowSystem/Window.h"
#include "Script/ScriptSprite.h"
#include "support/ScreenPort.h"

namespace {

constexpr int cPaintBackground = 138;
constexpr int cPaintPortSide = 240;

class FigureViewerPaintTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"viewerpaint"};
    FigureScreen screen;
    std::unique_ptr<XDrawPort> port;
    std::unique_ptr<FigureViewerPainter> painter;

    // The starter baby and clothes and the starter star in the sandbox's
    // program folder, on the game's screen set-up.
    void SetUp() override
    {
        fixture::InstallStarterBaby(sandbox);
        const std::filesystem::path program(CUBBIT_STARTER_PROGRAM_DIR);
        const std::filesystem::path clothes = sandbox.Program() / "Resource" / "Clothes";
        std::filesystem::create_directories(clothes);
        for (const FigureViewerGarment& g : FigureViewerStarterClothes())
            std::filesystem::copy_file(program / "Resource" / "Clothes" / (g.name + ".clo"),
                clothes / (g.name + ".clo"));
        const std::filesystem::path star = sandbox.Program() / "Art" / "Sprites" / "Star";
        std::filesystem::create_directories(star);
        std::filesystem::copy(program / "Art" / "Sprites" / "Star", star);

        screen.Open();
        port = std::make_unique<XDrawPort>();
        const XRect r(0, 0, cPaintPortSide, cPaintPortSide);
        port->XInitPort(&r, 8, true, true, false);
        painter = std::make_unique<FigureViewerPainter>(XSize(cPaintPortSide, cPaintPortSide), FigureViewerPose{});
        // Hit tests read the character where it was last drawn.
        painter->Draw(*port, cPaintBackground);
    }

    void TearDown() override
    {
        painter.reset();
        port.reset();
        screen.Close();
        XLibraryList::s_DLLsToFree.RemoveAll();
    }

    XOrbel& Figure() { return *painter->Dresser().Character().GetOrbel(); }
    // Where a ball of the character shows in the port.
    XPoint PointOf(int ball)
    {
        ScriptSprite& c = painter->Dresser().Character();
        return Figure().GetBallPoint(c.GetNextBallState(), c.GetDrawRect(), ball);
    }
};

constexpr int cHeadCentre = 7;
constexpr int cTorso = 2;

TEST_F(FigureViewerPaintTest, ClicksDyeTheGroupUnderThePointerRampAfterRamp)
{
    const int original = Figure().GetBallColor(cHeadCentre);
    const XPoint face = PointOf(cHeadCentre);
    for (int ramp : {0, 1, 2}) {
        EXPECT_EQ(painter->NextRamp(), ramp);
        EXPECT_GE(painter->DyeAt(face), 0);
        EXPECT_EQ(Figure().GetBallColor(cHeadCentre), ramp * 10 + 12) << ramp;
    }
    // Beyond the figure nothing is dyed and the ramp stays.
    EXPECT_EQ(painter->DyeAt(XPoint(1, 1)), -1);
    EXPECT_EQ(painter->NextRamp(), 3);

    painter->Restore();
    EXPECT_EQ(Figure().GetBallColor(cHeadCentre), original);
}

TEST_F(FigureViewerPaintTest, ModifiedClickTakesOffTheGarmentUnderThePointerOnly)
{
    ASSERT_TRUE(painter->Dresser().IsWorn(eViewerItem_Shirt));
    EXPECT_FALSE(painter->UndressAt(XPoint(1, 1)));
    EXPECT_TRUE(painter->UndressAt(PointOf(cTorso)));
    EXPECT_FALSE(painter->Dresser().IsWorn(eViewerItem_Shirt));
    EXPECT_TRUE(painter->Dresser().IsWorn(eViewerItem_Diaper));
    EXPECT_TRUE(painter->Dresser().IsWorn(eViewerItem_Cap));
}

TEST_F(FigureViewerPaintTest, PicturesAreWrittenAsBmpFilesOfTheirSize)
{
    const auto written = painter->WritePictures(sandbox.Program());
    ASSERT_EQ(written.size(), 2u);
    struct Expected {
        const char* file;
        int32_t width, height;
    };
    for (const Expected& e : {Expected{cFigureViewerSnapshotFile, 200, 150}, Expected{cFigureViewerPortraitFile, 200, 190}}) {
        std::ifstream in(sandbox.Program() / e.file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 14u + 1064u) << e.file;
        uint32_t fileSize = 0;
        uint32_t offset = 0;
        int32_t width = 0;
        int32_t height = 0;
        std::memcpy(&fileSize, bytes.data() + 2, 4);
        std::memcpy(&offset, bytes.data() + 10, 4);
        std::memcpy(&width, bytes.data() + 18, 4);
        std::memcpy(&height, bytes.data() + 22, 4);
        EXPECT_EQ(bytes.substr(0, 2), "BM") << e.file;
        EXPECT_EQ(fileSize, bytes.size()) << e.file;
        EXPECT_EQ(offset, 14u + 1064u) << e.file;
        EXPECT_EQ(width, e.width) << e.file;
        EXPECT_EQ(height, e.height) << e.file;
        EXPECT_EQ(bytes.size(), 14u + 1064u + size_t(e.width) * size_t(e.height)) << e.file;
    }
    EXPECT_TRUE(FigureViewerBmpBytes(nullptr).empty());
}

} // namespace
