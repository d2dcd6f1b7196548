// The baby care demo run with the headless backend on the starter content
// and the pet demo's breed: a dog and a cat of the breed dressed from the
// cap's lists for their species; clicks in the dressing room take the garments off into the hand (a dirty
// diaper stays dirty, a bare bottom gets the house diaper), a day and the
// scolding count, the brush and the can scrub, and the baby leaves the tub
// in a bubble suit, the frames (checksums without text) changing as it is
// undressed.

#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "BabyCareDemoScene.h"
#include "BabyCareYardScene.h"
#include "DemoBreed.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Figure/FigurePictures.h"
#include "Figure/Clothing.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Brus.h"
#include "Items/Sprite_WCan.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XStage.h"
#include "Items/Sprite_Clot_Diaper.h"
#include "Items/Sprite_Clot_More.h"
#include "Figure/Linez.h"
#include "World/Area_Garbstow.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"
#include "Characters/GoalManager.h"
#include "Characters/PetSprite.h"
#include "World/DownloadArea.h"
#include "World/Sprite_Hand.h"
#include "World/Oberon.h"
#include "World/Sprite_BubbleSuit.h"
#include "support/FrameRuns.h"

namespace {

class BabyCareDemoTest : public DrawPortTest {
protected:
    void SetUp() override
    {
        DrawPortTest::SetUp();
        OpenStarterWindow(CUBBIT_STARTER_CONTENT_DIR, "baby care", cBabyCareDemoWidth, cBabyCareDemoHeight);
        demobreed::PrepareFolder(CUBBIT_STARTER_CONTENT_DIR, CUBBIT_PET_DEMO_DIR, sandbox.Program());
        plat::SetWallClockForTesting(1'700'000'000);
    }

    void TearDown() override
    {
        plat::ResetWallClockForTesting();
        XLibraryList::s_FreeDLLs();
        DrawPortTest::TearDown();
    }

    // Runs the script up to the start of the named segment, keeping a
    // checksum of every frame.
    void RunUntil(BabyCareDemoScene& scene, const char* segment)
    {
        while (!scene.Done() && std::string(scene.Current()->Name()) != segment) {
            scene.Step();
            ASSERT_TRUE(scene.ShowFrame());
            m_Sums.push_back(Checksum(scene));
        }
        if (segment[0] != '\0') {
            ASSERT_FALSE(scene.Done()) << segment;
        }
    }

    static uint32_t Checksum(BabyCareDemoScene& scene)
    {
        return testsupport::FrameDigest(*scene.Stage().GetDrawPort());
    }

    static uint32_t Checksum2(BabyCareYardScene& scene)
    {
        return testsupport::FrameDigest(*scene.Stage().GetDrawPort());
    }

    static bool Wears(BabySprite& baby, int32_t kind)
    {
        return baby.GetFuzloInfo()->GetClothing().IsBeingWorn(kind, false);
    }

    // True when the sprite's strip shows a frame of the named group.
    static bool InGroup(ZuraSprite& sprite, const char* group)
    {
        const Filmstrip* strip = sprite.GetFilmstrip();
        if (strip == nullptr)
            return false;
        const int first = strip->GetCommentIndex(group);
        const int at = strip->GetCurIndex();
        return first >= 0 && at >= first && at < first + strip->GetCommentCount(group);
    }

    std::vector<uint32_t> m_Sums;
};

// Both tools show their own strips: the three groups a toy plays, the
// resting frame first.
TEST_F(BabyCareDemoTest, TheBrushAndTheCanShowTheirStarterStrips)
{
    BabyCareDemoScene scene;
    for (ZuraSprite* tool : {static_cast<ZuraSprite*>(&scene.Brush()), static_cast<ZuraSprite*>(&scene.Can())}) {
        Filmstrip* strip = tool->GetFilmstrip();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->GetNumFrames(), tool == &scene.Can() ? 7 : 5);
        EXPECT_TRUE(InGroup(*tool, "RestingA"));
        const XRect rect = tool->GetDrawRect();
        EXPECT_GT(rect.right - rect.left, 30);
        EXPECT_GT(rect.bottom - rect.top, 20);
    }
}

TEST_F(BabyCareDemoTest, ClicksUndressTheBabyAndTheCareKeysActOnIt)
{
    BabyCareDemoScene scene;
    BabySprite& baby = scene.Baby();
    EXPECT_TRUE(Wears(baby, eClothType_Shirt));
    EXPECT_TRUE(Wears(baby, eClothType_Socks));
    EXPECT_TRUE(Wears(baby, eClothType_Hat));
    EXPECT_TRUE(Wears(baby, eClothType_Diaper));

    // The dog and the cat of the pet demo's breed, each on its figure, get
    // a Pawcap from their own species' list; the drawn frame shows the caps,
    // and the baby's record is untouched.
    EXPECT_TRUE(scene.Dog().GetIsWoofel());
    EXPECT_TRUE(scene.Cat().GetIsPurrix());
    RunUntil(scene, "pets dressed");
    for (PetSprite* pet : {&scene.Dog(), &scene.Cat()}) {
        EXPECT_STREQ(pet->GetLoadInfo().itsDLLName, demobreed::cModule);
        EXPECT_NE(pet->GetOrbel(), nullptr);
        EXPECT_FALSE(pet->GetFuzloInfo()->GetClothing().IsBeingWorn(eClothType_Hat, false));
    }
    const uint32_t bare = m_Sums.back();
    RunUntil(scene, "cap off");
    for (PetSprite* pet : {&scene.Dog(), &scene.Cat()})
        EXPECT_TRUE(pet->GetFuzloInfo()->GetClothing().IsBeingWorn(eClothType_Hat, false)) << pet->GetSName();
    EXPECT_NE(m_Sums.back(), bare);
    EXPECT_EQ(scene.Overlay().at(3), "dog in a cap, cat in a cap");
    EXPECT_TRUE(Wears(baby, eClothType_Hat)) << "the baby keeps its own cap";

    RunUntil(scene, "socks off");
    EXPECT_FALSE(Wears(baby, eClothType_Hat));
    EXPECT_EQ(scene.Taken().size(), 1u);
    RunUntil(scene, "pox");
    EXPECT_FALSE(Wears(baby, eClothType_Socks));
    EXPECT_EQ(scene.Taken().size(), 2u);
    RunUntil(scene, "fever and a day");
    EXPECT_FALSE(Wears(baby, eClothType_Shirt));
    EXPECT_EQ(scene.Taken().size(), 3u);
    RunUntil(scene, "praised and scolded");
    EXPECT_EQ(baby.GetFuzloInfo()->m_PoxSpotSizes.GetSize(), 17) << "spots chosen once undressed";
    EXPECT_GE(baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fever), 60);
    EXPECT_EQ(baby.GetFuzloInfo()->m_DevelopmentCount, 1);
    RunUntil(scene, "dirty diaper off");
    EXPECT_EQ(baby.m_disciplineCount, 3);
    EXPECT_EQ(baby.m_rewardCount, 1);
    RunUntil(scene, "diaper to the bin");
    EXPECT_TRUE(Wears(baby, eClothType_Diaper)) << "a bare bottom gets the house diaper";
    ASSERT_EQ(scene.Taken().size(), 4u);
    auto* diaper = dynamic_cast<Sprite_Clot_Diaper*>(scene.Taken().back());
    ASSERT_NE(diaper, nullptr);
    EXPECT_TRUE(diaper->is_dirty()) << "the dirty diaper comes off dirty";
    for (ZuraSprite* item : scene.Taken())
        EXPECT_NE(item, nullptr);
    // Carried over the bin it opens the lid; let go, it is gone and the lid
    // shuts.
    DiaperGenie* bin = scene.Bin();
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(bin->GetState(), e_bi_state_zura_default);
    for (int frame = 0; frame < 2; ++frame) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
    }
    EXPECT_EQ(bin->GetState(), e_bi_state_zura_non_default) << "opened under the dirty diaper";
    RunUntil(scene, "scrubbed");
    EXPECT_TRUE(scene.Binned());
    EXPECT_EQ(scene.Taken().back(), nullptr) << "the bin took the diaper";
    EXPECT_EQ(bin->GetState(), e_bi_state_zura_default);
    // The figure garment stands on its mannequin, wearing its dog piece.
    ASSERT_NE(scene.FigureGarment().GetFigureDescription(), nullptr);
    EXPECT_TRUE(scene.FigureGarment().GetFigureDescription()->GetClothing()->IsBeingWorn(eClothType_Hat, false));

    // The brush, then the can: the tub-stay state counts the scrubbing.
    scene.Step();
    ASSERT_TRUE(scene.ShowFrame());
    EXPECT_EQ(baby.GetCurState(), eBabyState_Sudsvat);
    EXPECT_TRUE(baby.CheckForScrubbingOrTickling(false));
    scene.Step();
    ASSERT_TRUE(scene.ShowFrame());
    EXPECT_TRUE(InGroup(scene.Brush(), "UsedA")) << "the brush in use scrubs";
    EXPECT_TRUE(InGroup(scene.Can(), "RestingA"));
    RunUntil(scene, "bubble suit");
    EXPECT_TRUE(baby.CheckForScrubbingOrTickling(false)) << "the can pours on the head";
    EXPECT_TRUE(scene.Can().GetPouring());
    EXPECT_TRUE(InGroup(scene.Can(), "PourA") || InGroup(scene.Can(), "PourB"));
    EXPECT_TRUE(InGroup(scene.Brush(), "RestingA")) << "put down";

    RunUntil(scene, "");
    ASSERT_NE(baby.m_bubbleSuit.Get(), nullptr);
    for (int32_t kind = eClothType_Bubble1; kind <= eClothType_Bubble3; ++kind)
        EXPECT_TRUE(Wears(baby, kind)) << kind;
    EXPECT_NE(m_Sums.front(), m_Sums.back());
}

TEST_F(BabyCareDemoTest, TwoRunsOfOneSeedDrawTheSameFrames)
{
    testsupport::SceneRun runs[2];
    for (int run = 0; run < 2; ++run) {
        const auto store = sandbox.Root() / ("store" + std::to_string(run + 1));
        ASSERT_TRUE(testsupport::RunSceneAtFixedTime<BabyCareDemoScene>(*backend, store, window, cBabyCareDemoWidth,
                                                                        cBabyCareDemoHeight, Checksum, runs[run]));
    }
    EXPECT_GT(runs[0].frames.size(), 90u);
    EXPECT_EQ(testsupport::FirstPartingFrame(runs[0].frames, runs[1].frames), "");
    EXPECT_EQ(runs[0].overlay, runs[1].overlay);
}

TEST_F(BabyCareDemoTest, FiguresLeftCleanWhenTheirStepChangesNothingShowWhatARedrawEveryStepShows)
{
    int64_t presented[2];
    EXPECT_EQ(testsupport::KeptCleanAgainstRedrawn<BabyCareDemoScene>(*backend, sandbox.Root(), window,
                  cBabyCareDemoWidth, cBabyCareDemoHeight, presented),
              "");
    EXPECT_LE(presented[1], presented[0]);
}

// The dressing room's baby undressed, spotted, feverish, scrubbed and in the
// bubble suit, and the dressed pets: every figure painted at each drawing
// against figures put back from their kept pictures, frame by frame.
TEST_F(BabyCareDemoTest, FiguresDrawnFromTheirKeptPicturesShowWhatPaintingEveryDrawingShows)
{
    int64_t presented[2];
    EXPECT_EQ(testsupport::SameFramesEitherWay<BabyCareDemoScene>(FigurePictures::s_Reuse, *backend, sandbox.Root(),
                  window, cBabyCareDemoWidth, cBabyCareDemoHeight, presented),
              "");
}

// The back yard: each baby dropped stays in its place's state, the slide's
// baby comes down faster and lands, the diaper off and on is answered, the
// pillow pulled away ends that rest, and the hands carry a baby off and
// another in. The outcomes are read from the overlay.
TEST_F(BabyCareDemoTest, TheBackYardsBabiesStayWhereTheyAreDroppedAndGrandmaComesAndGoes)
{
    using Place = BabyCareYardScene::Place;
    BabyCareYardScene scene;
    EXPECT_STREQ(scene.Room().GetAreaName(), "Back Yard");
    const auto run = [&](const char* segment) {
        while (!scene.Done() && std::string(scene.Current()->Name()) != segment) {
            scene.Step();
            ASSERT_TRUE(scene.ShowFrame());
        }
    };
    const auto line = [&](size_t i) { return scene.Overlay().at(i); };
    run("diaper off");
    EXPECT_EQ(line(0).rfind("tub: in the tub", 0), 0u) << line(0);
    EXPECT_EQ(line(1).rfind("table: on the table, diaper reactions 0, diaper on", 0), 0u) << line(1);
    EXPECT_EQ(line(2), "pillow: about, pillow in place") << "its baby comes later";
    EXPECT_EQ(line(3), "couch: on the couch");
    EXPECT_NE(line(4).find("landed"), std::string::npos) << line(4);
    EXPECT_EQ(line(4).find("not down"), std::string::npos) << line(4);
    EXPECT_EQ(line(4).find("fastest 0 "), std::string::npos) << "the slide gathers speed: " << line(4);
    run("diaper on");
    EXPECT_EQ(line(1), "table: on the table, diaper reactions 1, diaper off") << "answered at once";
    run("pillow pulled");
    EXPECT_EQ(line(1), "table: on the table, diaper reactions 2, diaper on");
    for (int frame = 0; frame < 38; ++frame) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
    }
    EXPECT_EQ(line(2), "pillow: on the pillow, pillow in place");
    run("to grandma's");
    EXPECT_EQ(line(2), "pillow: about, pillow pulled away") << "the rest ends when the pillow goes";
    run("back from grandma's");
    EXPECT_EQ(scene.Baby(Place::Slide), nullptr);
    EXPECT_EQ(line(5), "grandma: at grandma's; back: -");
    EXPECT_TRUE(g_HandL->IsHandAvailable() && g_HandR->IsHandAvailable()) << "the hands let go";
    scene.Step();
    ASSERT_NE(scene.Returned(), nullptr);
    EXPECT_EQ(line(5), "grandma: at grandma's; back: carried in");
    run("");
    EXPECT_EQ(line(5), "grandma: at grandma's; back: about") << "set down";
    EXPECT_TRUE(scene.Returned()->GetGoalManager()->GetGoalProcessing());
    // Over the whole run the bather kicked and splashed, and stays.
    EXPECT_EQ(line(0).rfind("tub: in the tub", 0), 0u) << line(0);
    EXPECT_EQ(line(0).find("kicks 0,"), std::string::npos) << line(0);
    EXPECT_EQ(line(3), "couch: on the couch") << "the couch holds its baby until lifted";
}

TEST_F(BabyCareDemoTest, TwoRunsOfTheBackYardWithOneSeedDrawTheSameFrames)
{
    testsupport::SceneRun runs[2];
    for (int run = 0; run < 2; ++run) {
        const auto store = sandbox.Root() / ("yard" + std::to_string(run + 1));
        ASSERT_TRUE(testsupport::RunSceneAtFixedTime<BabyCareYardScene>(*backend, store, window, cBabyCareDemoWidth,
                                                                        cBabyCareDemoHeight, Checksum2, runs[run]));
    }
    EXPECT_GT(runs[0].frames.size(), 300u);
    EXPECT_EQ(testsupport::FirstPartingFrame(runs[0].frames, runs[1].frames), "");
    EXPECT_EQ(runs[0].overlay, runs[1].overlay);
}

} // namespace
