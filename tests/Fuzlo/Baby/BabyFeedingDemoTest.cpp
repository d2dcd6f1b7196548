// The baby feeding demo run with the headless backend on the starter
// content: the baby reaches for the food held near its face, bites a blob
// from the food blob module, chews it in "Limbo" and swallows it, spits a
// hated one into the room, knocks a toy out of the chest, marks its picks,
// carries a thrown toy along its flight and follows into the nursery and
// back; the overlay is read as data, the frames' checksums carry no text.
// Then the kitchen, from the starter modules: the seated baby scoops from
// the jar on its chair's tray, is fed the treat and drinks from the milk
// bottle, while two babies fight with the food of a bowl on the floor.
// The kitchen corner: babies let go over the chair, the tub, a pillow and a
// couch arrive and stay; the sick seated baby sucks the dropper's medicine
// and drinks from a bottle; two runs of one seed draw the same frames.

#include <set>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "BabyFeedingCornerScene.h"
#include "BabyFeedingDemoScene.h"
#include "Engine/Graphics/DrawPortTestSupport.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Behaviours/BabyFeedingChairBehaviours.h"
#include "Foundation/XLibraryList.h"
#include "Figure/Clothing.h"
#include "Items/Sprite_Dropper.h"
#include "Items/Sprite_Food_Container.h"
#include "Items/Sprite_Milk.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_TBox.h"
#include "Items/Sprite_Trea.h"
#include "Objects/ToySprite3D.h"
#include "Graphics/XStage.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"
#include "World/DownloadArea.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "support/FrameRuns.h"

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
            m_Sums.insert(testsupport::FrameDigest(*scene.Stage().GetDrawPort()));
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
    ASSERT_EQ(overlay.size(), 6u);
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
    RunUntil(scene, "kitchen");
    EXPECT_EQ(&g_Oberon.GetHere(), &scene.Playroom());
    EXPECT_EQ(baby.GetInHost(), &scene.Playroom());
}

// The kitchen's pieces come from the starter modules with their figures:
// the chair the baby sits in with the jar (held at the second hand) on its
// tray, the bowl with a baby at each side, a milk and a medicine bottle, a
// treat. A few hundred frames run: the baby scoops from the jar, eats the
// treat and drinks, the babies at the bowl fight with its food.
TEST_F(BabyFeedingDemoTest, TheKitchenSeatsABabyWithAJarAndTwoFightAtTheBowl)
{
    BabyFeedingDemoScene scene;
    BabySprite& baby = scene.Baby();
    RunUntil(scene, "treat");

    auto* chair = dynamic_cast<Sprite_Perchlet_X1*>(scene.Chair());
    ASSERT_NE(chair, nullptr);
    auto* jar = dynamic_cast<Sprite_Food_Container*>(scene.Jar());
    ASSERT_NE(jar, nullptr);
    auto* bowl = dynamic_cast<Sprite_Food_Container*>(scene.Bowl());
    ASSERT_NE(bowl, nullptr);
    EXPECT_NE(chair->GetFilmstrip(), nullptr) << "the chair from its module, with its strips";
    EXPECT_NE(chair->GetTrayStrip(), nullptr);
    EXPECT_EQ(chair->GetInHost(), &g_Oberon.GetHere());
    // The jar and the bowl are film-strip toys with their food-level strips.
    for (ZuraSprite* food : {scene.Jar(), scene.Bowl()}) {
        EXPECT_NE(food->GetFilmstrip(), nullptr);
        EXPECT_EQ(food->GetInHost(), food == scene.Jar() ? static_cast<Host*>(chair) : &g_Oberon.GetHere());
    }
    for (ZuraSprite* figure : {scene.MilkBottle(), scene.MedicineBottle()}) {
        auto* toy = dynamic_cast<ToySprite3D*>(figure);
        ASSERT_NE(toy, nullptr);
        EXPECT_NE(toy->GetOrbel(), nullptr) << "a figure toy with its figure";
        const Host* host = figure == scene.Jar() ? static_cast<Host*>(chair) : &g_Oberon.GetHere();
        EXPECT_EQ(toy->GetInHost(), host) << "the jar lies on the chair's tray";
    }
    EXPECT_EQ(baby.m_seatSprite.Get(), chair);
    EXPECT_TRUE(chair->GetOccupied());
    {
        const int hand = baby.MapFromUBall(BabyStatePickFoodBlobInPerchlet::cHandBall);
        const int spot = chair->NearestTraySpot(baby.GetBallPoint(hand));
        EXPECT_EQ(chair->GetTraySprite(spot), jar) << "on the tray spot nearest the baby's hand";
    }
    EXPECT_GT(jar->m_holdAtSecondHand, 0);
    EXPECT_EQ(bowl->m_holdAtSecondHand, 0);
    EXPECT_EQ(jar->m_spoonfulsTaken, 0);
    ASSERT_NE(dynamic_cast<Sprite_Milk*>(scene.MilkBottle()), nullptr);
    ASSERT_NE(dynamic_cast<Sprite_Milk*>(scene.MedicineBottle()), nullptr);
    EXPECT_EQ(scene.MilkBottle()->GetAdjValue(eAdjMedicine), 0);
    EXPECT_GT(scene.MedicineBottle()->GetAdjValue(eAdjMedicine), 0);
    ASSERT_NE(scene.Treat(), nullptr);
    EXPECT_GE(scene.Treat()->GetAdjValue(eAdjEdible), 99);
    ASSERT_EQ(scene.BowlBabies().size(), 2u);

    const int meals = scene.Meals();
    m_Sums.clear();
    RunUntil(scene, "bottle");
    EXPECT_GE(scene.Meals(), meals + 1) << "the treat eaten";
    // The milk bottle held by the hand at its mouth: it drinks.
    bool sucked = false;
    while (!scene.Done() && std::string(scene.Current()->Name()) == "bottle") {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        sucked = sucked || baby.GetCurState() == eBabyState_SuckleSprite;
    }
    EXPECT_TRUE(sucked);
    RunUntil(scene, "jar");
    while (!scene.Done()) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        m_Sums.insert(testsupport::FrameDigest(*scene.Stage().GetDrawPort()));
    }
    EXPECT_TRUE(scene.SawFoodFight());
    EXPECT_GT(bowl->m_spoonfulsTaken, 0) << "blobs grabbed from the bowl";
    EXPECT_GE(jar->m_spoonfulsTaken, 1) << "a scoop from the jar";
    EXPECT_EQ(baby.m_seatSprite.Get(), chair);
    EXPECT_GT(m_Sums.size(), 50u);
    EXPECT_NE(scene.Overlay()[5].find("food fight 1"), std::string::npos) << scene.Overlay()[5];
}

// The boxed food beside the chair: the jar's lid opened by a click on its
// upper half; a cracker and a cookie taken out and eaten, each blob in its
// food's colour, the box and the jar each holding a new one; a cracker put
// back leaves the box with one; the package's bottle held to the mouth is
// drunk from and tugged at.
TEST_F(BabyFeedingDemoTest, TheSeatedBabyEatsACrackerAndACookieFromTheirBoxesAndTugsAtTheBottle)
{
    BabyFeedingDemoScene scene;
    BabySprite& baby = scene.Baby();
    RunUntil(scene, "cracker");
    auto* box = dynamic_cast<Sprite_TBox*>(scene.CrackerBox());
    auto* jar = dynamic_cast<Sprite_TBox*>(scene.CookieJar());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(jar, nullptr);
    ASSERT_NE(dynamic_cast<Sprite_Milk*>(scene.PackageBottle()), nullptr);
    EXPECT_TRUE(scene.JarOpen()) << "a click on the lid opens it";
    EXPECT_EQ(ZuraSprite::GetUserGrab(), nullptr) << "and grabs nothing";

    const auto eats = [&](const char* segment, const char* next, ZuraSprite* from) {
        const auto* treat = dynamic_cast<const Sprite_Trea*>(BabyFeedingDemoScene::InsideOf(from));
        ASSERT_NE(treat, nullptr) << segment;
        const int colour = treat->m_FoodColor;
        const int meals = scene.Meals();
        RunUntil(scene, next);
        EXPECT_GE(scene.Meals(), meals + 1) << segment;
        EXPECT_EQ(scene.BlobColour(), colour) << segment << ": the blob in the food's colour";
        EXPECT_NE(BabyFeedingDemoScene::InsideOf(from), nullptr) << segment << ": a new one inside";
        EXPECT_NE(BabyFeedingDemoScene::InsideOf(from), treat) << segment;
        EXPECT_EQ(baby.m_seatSprite.Get(), scene.Chair()) << segment;
    };
    eats("cracker", "put back", box);
    const int taken = scene.TakenFromBoxes();
    RunUntil(scene, "cookie");
    EXPECT_EQ(scene.TakenFromBoxes(), taken + 1);
    zqvector<ZuraSprite*> inBox;
    box->GetHostList(inBox, Match(), 0);
    EXPECT_EQ(inBox.GetSize(), 1) << "the cracker put back vanished, the box still holds one";
    eats("cookie", "tugged", jar);

    m_Sums.clear();
    RunUntil(scene, "jar");
    EXPECT_TRUE(scene.SawTug());
    EXPECT_GT(m_Sums.size(), 20u);
    EXPECT_NE(scene.Overlay().back().find("tugged 1"), std::string::npos) << scene.Overlay().back();

    // The floor bowl runs down while the babies eat from it, each portion
    // changing its picture, and stays empty.
    RunUntil(scene, "emptied");
    auto* bowl = dynamic_cast<Sprite_Food_Container*>(scene.Bowl());
    ASSERT_NE(bowl, nullptr);
    std::set<int> levels;
    while (!scene.Done()) {
        scene.Step();
        ASSERT_TRUE(scene.ShowFrame());
        levels.insert(bowl->m_portionsLeft);
    }
    EXPECT_EQ(levels, (std::set<int>{0, 1, 2, 3, 4})) << scene.Overlay()[5];
    EXPECT_EQ(bowl->m_eatenSize, 100);
}

// The corner's arrivals: each baby glides onto its place through its
// arrival state and stays (the chair's perchlet, the tub, the pillow, the
// couch); the tub's baby is undressed, the couch's seat is taken. Then the
// sick seated baby sucks the dropper empty and is medicined, and drinks
// from the bottle. Outcomes are read from the overlay.
TEST_F(BabyFeedingDemoTest, TheCornersBabiesArriveAndStayAndTheSeatedOneTakesTheDropperAndTheBottle)
{
    using Place = BabyFeedingCornerScene::Place;
    BabyFeedingCornerScene scene;
    const auto run = [&](const char* segment) {
        while (!scene.Done() && std::string(scene.Current()->Name()) != segment) {
            scene.Step();
            ASSERT_TRUE(scene.ShowFrame());
        }
    };
    const auto line = [&](size_t i) { return scene.Overlay().at(i); };
    run("dropper");
    // The pillow's rest may end by chance after an idle: its stay is seen,
    // the others still hold their babies.
    const struct {
        Place place;
        int arrival;
        int stay;
        bool stays;
    } places[] = {
        {Place::Chair, eBabyState_DroppedIntoChairTub, eBabyState_Perchlet, true},
        {Place::Tub, eBabyState_DroppedIntoChairTub, eBabyState_Sudsvat, true},
        {Place::Pillow, eBabyState_DroppedOnPillow, eBabyState_OnPillow, false},
        {Place::Couch, eBabyState_DroppedOntoTableCouch, eBabyState_SitOnCouch, true},
    };
    for (size_t i = 0; i < std::size(places); ++i) {
        EXPECT_EQ(scene.StatesSeen(places[i].place).count(places[i].arrival), 1u) << line(i);
        EXPECT_EQ(scene.StatesSeen(places[i].place).count(places[i].stay), 1u) << line(i);
        if (places[i].stays) {
            EXPECT_EQ(scene.Baby(places[i].place).GetCurState(), places[i].stay) << line(i);
        }
    }
    EXPECT_EQ(line(0).rfind("chair: Ava in the chair, states 12 25", 0), 0u) << line(0);
    EXPECT_EQ(line(3), "couch: Dot on the couch, states 14 42");
    EXPECT_NE(scene.FeedingChair().m_first.Get(), nullptr) << "the bowl on the tray";
    EXPECT_TRUE(scene.FeedingChair().GetOccupied());
    EXPECT_TRUE(scene.CouchSeat().GetOccupied());
    EXPECT_EQ(scene.Baby(Place::Tub).GetFuzloInfo()->GetClothing().GetNumItems(), 0) << line(4);
    EXPECT_NE(line(4).find("couch seat taken"), std::string::npos) << line(4);

    BabySprite& seated = scene.Baby(Place::Chair);
    run("bottle");
    auto* dropper = dynamic_cast<Sprite_Dropper*>(scene.Dropper());
    ASSERT_NE(dropper, nullptr);
    EXPECT_EQ(scene.StatesSeen(Place::Chair).count(eBabyState_SuckleSprite), 1u) << line(5);
    EXPECT_FALSE(dropper->GetMedicine()) << line(5);
    EXPECT_GT(seated.GetBabyBiorhythm2(&seated, BabyBiorhythm::Medicined), 0) << line(5);
    EXPECT_NE(line(5).find("dropper empty"), std::string::npos) << line(5);
    const int fullness = seated.GetBabyBiorhythm2(&seated, BabyBiorhythm::Fullness);
    run("spoon");
    EXPECT_NE(line(5).find("drinks 2"), std::string::npos) << "the dropper, then the bottle: " << line(5);
    EXPECT_GT(seated.GetBabyBiorhythm2(&seated, BabyBiorhythm::Fullness), fullness) << line(5);
    EXPECT_EQ(seated.m_seatSprite.Get(), &scene.FeedingChair()) << "still in the chair";

    // The spoon, dipped into the bowl on the tray and held to the lips: the
    // seated baby is hand-fed spoonful after spoonful, still in the chair.
    run("");
    EXPECT_EQ(scene.StatesSeen(Place::Chair).count(eBabyState_HandFed), 1u) << line(6);
    EXPECT_GE(scene.SpoonfulsEaten(), 2) << line(6);
    auto* bowl = dynamic_cast<Sprite_Food_Container*>(scene.FeedingChair().m_first.Get());
    ASSERT_NE(bowl, nullptr);
    EXPECT_GE(bowl->m_spoonfulsTaken, scene.SpoonfulsEaten()) << line(6);
    EXPECT_EQ(seated.m_seatSprite.Get(), &scene.FeedingChair()) << "still in the chair";
}

TEST_F(BabyFeedingDemoTest, TwoRunsOfTheKitchenCornerWithOneSeedDrawTheSameFrames)
{
    const auto checksum = [](BabyFeedingCornerScene& scene) {
        return testsupport::FrameDigest(*scene.Stage().GetDrawPort());
    };
    testsupport::SceneRun runs[2];
    for (int run = 0; run < 2; ++run) {
        const auto store = sandbox.Root() / ("corner" + std::to_string(run + 1));
        ASSERT_TRUE(testsupport::RunSceneAtFixedTime<BabyFeedingCornerScene>(*backend, store, window,
            cBabyFeedingDemoWidth, cBabyFeedingDemoHeight, checksum, runs[run]));
    }
    EXPECT_GT(runs[0].frames.size(), 300u);
    EXPECT_EQ(testsupport::FirstPartingFrame(runs[0].frames, runs[1].frames), "");
    EXPECT_EQ(runs[0].overlay, runs[1].overlay);
}

} // namespace
