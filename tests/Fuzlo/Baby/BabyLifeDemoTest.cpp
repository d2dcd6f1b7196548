// The baby life demo run with the headless backend on the starter content:
// both babies handle the toy's events, meet once with one value, fatten,
// thin and grow on screen, and age a day's share while time runs fast; the
// overlay is read as data; two runs of one seed draw the same frames.

#include <filesystem>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "BabyLifeDemoScene.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Figure/FigurePictures.h"
#include "Figure/XOrbel.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Platform/System/Clock.h"
#include "World/Oberon.h"
#include "support/FrameRuns.h"

namespace {

namespace fs = std::filesystem;

class BabyLifeDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        OpenStarterWindow(CUBBIT_STARTER_CONTENT_DIR, "baby life", cBabyLifeDemoWidth, cBabyLifeDemoHeight);
        plat::SetWallClockForTesting(1'700'000'000);
    }

    void TearDown() override
    {
        plat::ResetWallClockForTesting();
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // Runs the script up to the start of the named segment.
    static void RunUntil(BabyLifeDemoScene& scene, const char* segment)
    {
        while (!scene.Done() && std::string(scene.Current()->Name()) != segment) {
            scene.Step();
            ASSERT_TRUE(scene.ShowFrame());
        }
        ASSERT_FALSE(scene.Done()) << segment;
    }

    static bool Saw(const std::vector<int>& events, int event)
    {
        for (int e : events)
            if (e == event)
                return true;
        return false;
    }

    uint32_t Checksum(BabyLifeDemoScene& scene)
    {
        return testsupport::FrameDigest(*scene.Stage().GetDrawPort());
    }
};

TEST_F(BabyLifeDemoTest, BothBabiesLiveTheToysEventsAndTheirBodiesShowOnScreen)
{
    BabyLifeDemoScene scene;
    BabySprite& ava = scene.Baby(0);
    BabySprite& pip = scene.Baby(1);
    RunUntil(scene, "dropped");
    // One first meeting, one value for both.
    const int value = ava.GetRelationshipValueToOtherBaby(&pip);
    EXPECT_TRUE(value == 0 || value == 100) << value;
    EXPECT_EQ(pip.GetRelationshipValueToOtherBaby(&ava), value);
    const std::vector<std::string> overlay = scene.Overlay();
    ASSERT_EQ(overlay.size(), 6u);
    EXPECT_NE(overlay[0].find("likes the other " + std::to_string(value)), std::string::npos) << overlay[0];

    RunUntil(scene, "thrown");
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(Saw(scene.Events(i), eEvent_PutDown)) << i;
    RunUntil(scene, "put away");
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(Saw(scene.Events(i), eEvent_Thrown)) << i;
    EXPECT_NE(scene.Overlay()[2].find(" 5"), std::string::npos) << scene.Overlay()[2];

    // Fed and fattened, starved and thinned: the figures follow.
    RunUntil(scene, "fed and starved");
    const uint32_t before = Checksum(scene);
    RunUntil(scene, "soiled and grown");
    EXPECT_GT(ava.GetOrbel()->GetFatness(), 50);
    EXPECT_LT(pip.GetOrbel()->GetFatness(), 50);
    EXPECT_NE(Checksum(scene), before);

    // Time runs fast: the frame tick runs ahead and the values drift.
    const int32_t tick = g_ShlGlobals->m_frameTick;
    const int fullness = ava.GetBabyBiorhythm2(&ava, BabyBiorhythm::Fullness);
    RunUntil(scene, "deleted");
    EXPECT_GT(g_ShlGlobals->m_frameTick - tick, 29 * BabyLifeDemoScene::cFastFrames);
    EXPECT_LT(ava.GetBabyBiorhythm2(&ava, BabyBiorhythm::Fullness), fullness);
    scene.Step();
    ASSERT_TRUE(scene.ShowFrame());
    EXPECT_NE(scene.Toy(), nullptr);
    // Nothing queued is about the deleted toy (the baby may have told
    // itself of a toy it singled out while looking around).
    for (int i = 0; i < ava.m_eventList.GetCount(); ++i)
        EXPECT_TRUE(!ava.m_eventList[i].IsValid() || ava.m_eventList[i].m_Subject.Get() != nullptr) << i;
}

TEST_F(BabyLifeDemoTest, TwoRunsOfOneSeedDrawTheSameFrames)
{
    testsupport::SceneRun runs[2];
    for (int run = 0; run < 2; ++run) {
        const auto store = sandbox.Root() / ("store" + std::to_string(run + 1));
        const auto checksum = [this](BabyLifeDemoScene& shown) { return Checksum(shown); };
        ASSERT_TRUE(testsupport::RunSceneAtFixedTime<BabyLifeDemoScene>(*backend, store, window, cBabyLifeDemoWidth,
                                                                        cBabyLifeDemoHeight, checksum, runs[run]));
    }
    EXPECT_GT(runs[0].frames.size(), 100u);
    EXPECT_EQ(testsupport::FirstPartingFrame(runs[0].frames, runs[1].frames), "");
    EXPECT_EQ(runs[0].overlay, runs[1].overlay);
}

// Two babies living a day in a minute (fattening, thinning and growing on
// screen, meeting, the toy dropped and thrown near them): painted every
// drawing against put back from their kept pictures, frame by frame.
TEST_F(BabyLifeDemoTest, FiguresDrawnFromTheirKeptPicturesShowWhatPaintingEveryDrawingShows)
{
    int64_t presented[2];
    EXPECT_EQ(testsupport::SameFramesEitherWay<BabyLifeDemoScene>(FigurePictures::s_Reuse, *backend, sandbox.Root(),
                  window, cBabyLifeDemoWidth, cBabyLifeDemoHeight, presented),
              "");
}

} // namespace
