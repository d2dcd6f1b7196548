// The baby feeding demo run with the headless backend on the starter
// content: the baby reaches for the food held near its face, bites a blob
// from the food blob module, chews it in "Limbo" and swallows it, spits a
// hated one into the room, knocks a toy out of the chest, marks its picks,
// carries a thrown toy along its flight and follows into the nursery and
// back; the overlay is read as data, the frames' checksums carry no text.

#include <set>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "BabyFeedingDemoScene.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Platform/System/Clock.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

namespace {

class BabyFeedingDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        OpenStarterWindow(CUBBIT_STARTER_CONTENT_DIR, "baby feeding", cBabyFeedingDemoWidth, cBabyFeedingDemoHeight);
        plat::SetWallClockForTesting(1'700'000'000);
    }

    void TearDown() override
    {
        plat::ResetWallClockForTesting();
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // Runs the script up to the start of the named segment, keeping the
    // frames' checksums.
    void RunUntil(BabyFeedingDemoScene& scene, const char* segment)
    {
        while (!scene.Done() && std::string(scene.Current()->Name()) != segment) {
            scene.Step();
            ASSERT_TRUE(scene.ShowFrame());
            m_Sums.insert(testsupport::PortChecksum(
                *scene.Stage().GetDrawPort(), testsupport::ChecksumRows::PictureFromTop));
        }
        ASSERT_FALSE(scene.Done()) << segment;
    }

    std::set<uint32_t> m_Sums;
};

TEST_F(BabyFeedingDemoTest, TheBabyReachesBitesChewsSwallowsAndSpitsThenPlaysAndFollows)
{
    BabyFeedingDemoScene scene;
    BabySprite& baby = scene.Baby();
    const int fullness = baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fullness);

    RunUntil(scene, "fed");
    EXPECT_TRUE(scene.SawReach());
    m_Sums.clear();

    // Fed by hand: a blob waits in Limbo while chewed, then is eaten.
    RunUntil(scene, "spat");
    EXPECT_TRUE(scene.SawBlobInLimbo());
    // The module's blob, with its figure of eleven balls.
    EXPECT_GE(scene.BlobBalls(), 11);
    EXPECT_GE(scene.Meals(), 1);
    EXPECT_GT(baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fullness), fullness);
    EXPECT_EQ(baby.m_chewCount, 0);
    // The baby moves on screen while it eats.
    EXPECT_GT(m_Sums.size(), 10u);

    RunUntil(scene, "toys");
    EXPECT_TRUE(scene.SawSpit());
    const std::vector<std::string> overlay = scene.Overlay();
    ASSERT_EQ(overlay.size(), 5u);
    EXPECT_NE(overlay[2].find("spat 1"), std::string::npos) << overlay[2];

    const int inChest = scene.ToysInChest();
    RunUntil(scene, "thrown");
    EXPECT_EQ(scene.ToysInChest(), inChest - 1);
    ASSERT_FALSE(scene.Marks().empty());
    EXPECT_EQ(scene.Marks()[0].what, "hoard point");
    EXPECT_NE(scene.Overlay()[3].find("food "), std::string::npos) << scene.Overlay()[3];

    RunUntil(scene, "away and back");
    ASSERT_NE(scene.ThrownToy(), nullptr);
    EXPECT_EQ(baby.m_throwFrame, -1);
    EXPECT_EQ(baby.m_thrownSprite.Get(), nullptr);

    // Into the nursery and back: the baby follows both ways.
    scene.Step();
    ASSERT_TRUE(scene.ShowFrame());
    EXPECT_NE(&g_Oberon.GetHere(), &scene.Playroom());
    EXPECT_EQ(baby.GetInHost(), &g_Oberon.GetHere());
    while (!scene.Done()) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
    }
    EXPECT_EQ(&g_Oberon.GetHere(), &scene.Playroom());
    EXPECT_EQ(baby.GetInHost(), &scene.Playroom());
}

} // namespace
