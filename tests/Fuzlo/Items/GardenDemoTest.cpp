// The garden demo run with the headless backend on the starter content: a
// seed roots in the garden patch and grows to full, a bite moves it back, it
// is picked, the seed box refills; a hole is dug to its full depth with a
// clump thrown out, a toy buried and taken out, the hole filled; the bowl's
// butterflies arrive, one perches and lifts off at the pointer, one comes in
// through the window, and they all leave; a second run under the same seed
// draws every frame alike.

#include <string>
#include <vector>

#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/XLibraryList.h"
#include "GardenDemoScene.h"
#include "Graphics/XStage.h"
#include "Platform/System/Clock.h"
#include "Sound/SimpleSoundPlayer.h"
#include "support/FrameRuns.h"

namespace {

class GardenDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        OpenStarterWindow(CUBBIT_STARTER_CONTENT_DIR, "garden", cGardenDemoWidth, cGardenDemoHeight);
        plat::SetWallClockForTesting(1'700'000'000);
    }

    void TearDown() override
    {
        PurgeSimpleSound();
        plat::ResetWallClockForTesting();
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // Runs the whole script; the log, and each frame's checksum.
    GardenDemoLog RunScene(std::vector<uint32_t>& frames)
    {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++m_Runs)));
        plat::MoveWindowTo(window, 0, 0, cGardenDemoWidth, cGardenDemoHeight, true);
        GardenDemoScene scene;
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            frames.push_back(
                testsupport::FrameDigest(*scene.Stage().GetDrawPort()));
        }
        PurgeSimpleSound();
        return scene.Log();
    }

    int m_Runs = 0;
};

TEST_F(GardenDemoTest, SeedsGrowHolesTakeToysAndButterfliesComeAndGoTheSameEachRun)
{
    std::vector<uint32_t> first;
    const GardenDemoLog log = RunScene(first);
    std::string events;
    for (const std::string& e : log.events)
        events += e + "\n";
    SCOPED_TRACE(events);

    // Seeds: rooted where it lay, every stage from 5 down to 0, one bite
    // back, picked (uprooted), the box refilled.
    EXPECT_TRUE(log.seedRooted);
    EXPECT_EQ(log.seedStages, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(log.stageAfterEating, 0);
    EXPECT_TRUE(log.seedPicked);
    EXPECT_TRUE(log.boxRefilled);

    // Holes: dug to 100 with a clump, the toy in and out, filled to 0.
    EXPECT_EQ(log.deepest, 100);
    EXPECT_EQ(log.clumps, 1);
    EXPECT_TRUE(log.toyBuried);
    EXPECT_TRUE(log.toyTakenOut);
    EXPECT_EQ(log.filledTo, 0);

    // Butterflies.
    EXPECT_GE(log.butterflies, 2);
    EXPECT_TRUE(log.perched);
    EXPECT_TRUE(log.liftedAtPointer);
    EXPECT_TRUE(log.left);

    // Toys in the hand.
    EXPECT_TRUE(log.pomSwung);
    EXPECT_TRUE(log.dancerDragged);
    EXPECT_TRUE(log.pomThrowTold);
    EXPECT_TRUE(log.dollHeld);
    EXPECT_TRUE(log.dollRested);
    EXPECT_GE(log.rattleShakes, 5);
    EXPECT_TRUE(log.canPoured);
    EXPECT_TRUE(log.toyWetted);

    std::vector<uint32_t> second;
    RunScene(second);
    EXPECT_EQ(first, second);
}

} // namespace
