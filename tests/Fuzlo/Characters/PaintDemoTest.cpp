// The paint demo run with the headless backend on the pet demo's plug-ins:
// the held brush paints the dog's colour groups one by one in the colours
// it is given, then the mouse's ball 9 group, goes into the can and is taken out again, the can takes its
// colour, the frame hangs and shows the chosen picture and keeps it when
// the 24-bit file is refused (with the warning), the clock hangs at its
// fixed time; two runs draw the same frames by their 8-bit checksums.

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "PaintDemoScene.h"
#include "support/FrameRuns.h"

namespace {

class PaintDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        PaintDemoScene::PrepareProgramFolder(CUBBIT_STARTER_CONTENT_DIR, CUBBIT_PET_DEMO_DIR, sandbox.Program());
        window = plat::CreateMainWindow("paint", cPaintDemoWidth, cPaintDemoHeight);
        ASSERT_NE(window, nullptr);
        g_ShlGlobals->mHwndCurrent = window;
        g_ShlGlobals->m_hMainWindow = window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cPaintDemoWidth, cPaintDemoHeight));
    }

    void TearDown() override
    {
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // The whole script: the log, and each frame's checksum.
    PaintDemoLog Run(std::vector<uint32_t>& sums)
    {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++m_Runs)));
        backend->ClearLogs();
        PaintDemoScene scene;
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            sums.push_back(
                testsupport::FrameDigest(*scene.Stage().GetDrawPort()));
        }
        return scene.Log();
    }

    int m_Runs = 0;
};

TEST_F(PaintDemoTest, TheBrushPaintsTheDogAndTheMouseGoesIntoTheCanAndTheFrameKeepsItsPictureOverARefusedFile)
{
    std::vector<uint32_t> sums;
    const PaintDemoLog log = Run(sums);
    ASSERT_EQ(log.paintedGroups.size(), 4u) << "four groups painted";
    EXPECT_EQ(log.paintedColors, (std::vector<int>{2, 12, 17, 20}));
    EXPECT_TRUE(log.mousePainted) << "the brush reaches the mouse";
    EXPECT_NE(log.mouseColorAfter, log.mouseColorBefore) << "its ball 9's group took the colour";
    EXPECT_TRUE(log.brushWentIntoCan);
    EXPECT_TRUE(log.brushTakenOut);
    EXPECT_EQ(log.canColor, 12);
    EXPECT_TRUE(log.frameHangs);
    EXPECT_TRUE(log.clockHangs);
    EXPECT_NE(log.picture.find("sun.bmp"), std::string::npos) << log.picture;
    EXPECT_TRUE(log.refusedKeptPicture);
    ASSERT_EQ(backend->MessageBoxLog().size(), 1u) << "the refused file is told";

    // A second run draws every frame alike.
    std::vector<uint32_t> again;
    Run(again);
    EXPECT_EQ(testsupport::FirstPartingFrame(sums, again), "");
}

} // namespace
