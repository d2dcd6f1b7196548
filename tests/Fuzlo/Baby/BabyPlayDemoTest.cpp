// The baby play demo run with the headless backend on the starter content:
// the walker stops at the table's foot and is drawn behind it, the block
// player takes blocks from the bucket and builds no higher than its hands
// allow, the scripted pointer tickles, the try-to-stand and throw keys run
// their states, and a second run under the same seed draws every frame
// alike.

#include <algorithm>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "BabyPlayDemoScene.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Block_Bucket_X1.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "World/Oberon.h"
#include "support/FrameRuns.h"

namespace {

class BabyPlayDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        OpenStarterWindow(CUBBIT_STARTER_CONTENT_DIR, "baby play", cBabyPlayDemoWidth, cBabyPlayDemoHeight);
        plat::SetWallClockForTesting(1'700'000'000);
    }

    void TearDown() override
    {
        plat::ResetWallClockForTesting();
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // What a whole run showed.
    struct Run {
        std::vector<uint32_t> frames;
        bool stoppedAtTable = false;
        bool behindTable = false;
        bool drawnInFront = false; // while the depth fix says behind
        int mostBlocks = 0;
        bool tickled = false;
        bool stood = false;
        bool thrown = false;
    };

    Run RunScene()
    {
        testsupport::StartRunAtFixedTime(*backend, sandbox.Root() / ("store" + std::to_string(++m_Runs)));
        plat::MoveWindowTo(window, 0, 0, cBabyPlayDemoWidth, cBabyPlayDemoHeight, true);
        Run run;
        BabyPlayDemoScene scene;
        BabySprite& walker = scene.Baby(0);
        const XRect table = scene.Table().GetDrawRect();
        while (!scene.Done()) {
            scene.Step();
            EXPECT_TRUE(scene.ShowFrame());
            run.frames.push_back(
                testsupport::PortChecksum(*scene.Stage().GetDrawPort(), testsupport::ChecksumRows::PictureFromTop));
            if (walker.m_dodgedSprite.Get() == &scene.Table()) {
                run.stoppedAtTable = true;
                run.behindTable = run.behindTable || walker.m_dodgeFirstSide == 2;
                if (walker.m_dodgeFirstSide == 2)
                    run.drawnInFront = run.drawnInFront || DrawnAfter(walker, scene.Table());
                // Its hands stay at the foot (the idle action moves them a
                // few pixels).
                EXPECT_LE(walker.GetHandBorderPoint().y, table.bottom + 10);
            }
            run.mostBlocks = std::max(run.mostBlocks, scene.Blocks());
            const std::string segment = scene.Current() != nullptr ? scene.Current()->Name() : "";
            run.tickled = run.tickled || walker.GetCurState() == eBabyState_Tickling;
            run.stood = run.stood || walker.GetCurState() == eBabyState_TryToStand;
            run.thrown = run.thrown || (segment == "throws" && walker.m_thrownSprite.Get() == scene.Ball());
        }
        return run;
    }

    // Whether the room draws `a` after (over) `b`.
    static bool DrawnAfter(ZuraSprite& a, ZuraSprite& b)
    {
        zqvector<ZuraSprite*> order;
        g_Oberon.GetHere().GetHostList(order, Match(), 0);
        int at = -1;
        int other = -1;
        for (int i = 0; i < order.GetSize(); ++i) {
            at = order[i] == &a ? i : at;
            other = order[i] == &b ? i : other;
        }
        return at > other;
    }

    int m_Runs = 0;
};

TEST_F(BabyPlayDemoTest, TheScriptShowsDodgingBlocksTicklingStandingAndThrowingTheSameEachRun)
{
    const Run first = RunScene();
    EXPECT_TRUE(first.stoppedAtTable);
    EXPECT_TRUE(first.behindTable);
    EXPECT_FALSE(first.drawnInFront);
    // Blocks come out of the bucket; a tower of the hands' limit at most.
    EXPECT_GE(first.mostBlocks, 1);
    EXPECT_LE(first.mostBlocks, 3);
    EXPECT_TRUE(first.tickled);
    EXPECT_TRUE(first.stood);
    EXPECT_TRUE(first.thrown);
    const Run second = RunScene();
    EXPECT_EQ(testsupport::FirstPartingFrame(first.frames, second.frames), "");
}

TEST_F(BabyPlayDemoTest, FiguresLeftCleanWhenTheirStepChangesNothingShowWhatARedrawEveryStepShows)
{
    int64_t presented[2];
    EXPECT_EQ(testsupport::KeptCleanAgainstRedrawn<BabyPlayDemoScene>(*backend, sandbox.Root(), window,
                  cBabyPlayDemoWidth, cBabyPlayDemoHeight, presented),
              "");
    // Steps that changed nothing were left out of the presents.
    EXPECT_LT(presented[1], presented[0]);
}

} // namespace
