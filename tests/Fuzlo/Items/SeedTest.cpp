// Seeds and the seed box: rooting only on the garden patch and only when the
// timer runs out, frozen while held, the rush's short waits before the long
// ones, uprooting before the grab group, eating back, a reloaded seed
// planted at stage 1; the box's drop answers, its refill, a seed dropped
// back vanishing and anything else centred.

#include <gtest/gtest.h>

#include "GardenFixture.h"
#include "Items/Sprite_SBox.h"
#include "Items/Sprite_Seed.h"
#include "Objects/Match.h"

namespace items {
namespace {

// Stands in for the real seed and notes the moment of uprooting: SetDead records the group then
// playing, counts the call and hands on to the base class, so the seed still dies as usual.
class TestSeed : public Sprite_Seed {
public:
    TestSeed() { SetAdjValue(eAdjVoda, cSeedKind); }
    // What the strip showed when the seed was uprooted.
    void SetDead() override
    {
        // Stays empty when the seed has no filmstrip, so the recorded name is then an empty
        // string.
        char group[32] = "";
        if (GetFilmstrip() != nullptr)
            GetFilmstrip()->GetCurrentGroup(group);
        // Taken before the base class runs; read afterwards, it could no longer show what was
        // playing when the uprooting began.
        m_GroupWhenUprooted = group;
        ++m_Uprooted;
        Sprite_Seed::SetDead();
    }
    std::string m_GroupWhenUprooted;
    int m_Uprooted = 0;
};

// Replaces the box's factory so that its seeds are TestSeeds and each one made is counted; the
// count is how the tests notice a refill.
class TestBox : public Sprite_SBox {
public:
    Sprite_Seed* NewNewSeed() override
    {
        ++m_Made;
        return new TestSeed;
    }
    int m_Made = 0;
};

// A plain toy that fits in a seed box.
class Crumb : public ToySprite {
public:
    // This flag is the one difference from a bare ToySprite, which the box answers with 1 instead
    // of 2.
    Crumb() { m_SBoxable = true; }
};

// The left and top edges belong to the patch and the right edge does not: below, a seed at (100,
// 100) roots and one at (300, 200) stays loose.
constexpr XRect cPatch(100, 100, 300, 300);

class SeedTest : public GardenTest {
protected:
    // Makes a new, unrooted seed whose 10 by 10 draw rectangle is centred on the given point, so
    // (200, 200) gives (195, 195, 205, 205).
    TestSeed* LooseSeedAt(const XPoint& at, int timer)
    {
        auto* seed = new TestSeed;
        seed->InitToy(true, nullptr);
        seed->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*seed, -1);
        seed->SetDrawRect(XRect(at.x - 5, at.y - 5, at.x + 5, at.y + 5));
        // Written last, so that nothing in the setup above can replace the wait the caller asked
        // for.
        seed->m_StepTimer = timer;
        return seed;
    }

    // A seed rooted at the stage with its timer at 1 (it steps next frame).
    TestSeed* RootedSeed(int stage)
    {
        TestSeed* seed = LooseSeedAt(XPoint(200, 200), 1);
        // The patch must exist before the seed runs: its timer is 1, so the next frame is the one
        // in which it roots.
        Garden().SetGarden(cPatch);
        seed->RunAlways();
        // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and
        // this helper returns a pointer.
        EXPECT_TRUE(seed->GetLive());
        // Rooting itself sets the stage to 5 and starts a new wait, so both fields are overwritten
        // only after it.
        seed->m_Stage = stage;
        seed->m_StepTimer = 1;
        return seed;
    }

    // Runs the seed until its stage changes; the wait that follows.
    static int StepAndWait(TestSeed& seed)
    {
        const int stage = seed.GetStage();
        // The limit ends the loop if the seed never steps; 2000 frames leave ample room, as the
        // longest wait expected here is 1007.
        for (int i = 0; i < 2000 && seed.GetStage() == stage; ++i)
            seed.RunAlways();
        // Stages count down, from 5 when just rooted to 0 when fully grown, and one step takes off
        // exactly one.
        EXPECT_EQ(seed.GetStage(), stage - 1);
        return seed.GetStepTimer();
    }
};

TEST_F(SeedTest, ALooseSeedRootsOnlyOnTheGardenPatchAndOnlyWhenItsTimerRunsOut)
{
    struct Case {
        XPoint at;
        bool patch;
        bool roots;
    } cases[] = {// A room without a garden first: the patch stays once made.
        {{200, 200}, false, false}, {{200, 200}, true, true}, {{100, 100}, true, true}, {{300, 200}, true, false},
        {{400, 400}, true, false}};
    for (const Case& c : cases) {
        if (c.patch)
            Garden().SetGarden(cPatch);
        TestSeed* seed = LooseSeedAt(c.at, 5);
        // Four frames bring a timer of 5 down to 1, so even a seed on the patch must still be
        // loose here.
        for (int i = 0; i < 4; ++i)
            seed->RunAlways();
        EXPECT_FALSE(seed->GetLive()) << c.at.x << " rooted before its timer ran out";
        // The first of these frames ends the wait; the others show that a seed off the patch does
        // not root later either.
        for (int i = 0; i < 50; ++i)
            seed->RunAlways();
        EXPECT_EQ(seed->GetLive(), c.roots) << c.at.x << "," << c.at.y;
        if (c.roots) {
            EXPECT_TRUE(seed->GetRooted());
            EXPECT_EQ(seed->GetStage(), 5);
            EXPECT_TRUE(seed->GetSaveable());
            EXPECT_FALSE(seed->GetGrabable()) << "growing";
            EXPECT_EQ(seed->GetAddY(), Sprite_Seed::cRootedAddY);
        }
        // Cleared away inside the loop, so that the next case does not share the room with this
        // seed.
        Discard(*seed);
        g_Oberon.FixShouldIBeDeleted();
    }
}

TEST_F(SeedTest, AHeldSeedsTimerDoesNotRun)
{
    Garden().SetGarden(cPatch);
    TestSeed* seed = LooseSeedAt(XPoint(200, 200), 3);
    // The seed is over the patch with 3 frames left, so if holding it did not stop the timer, the
    // ten frames below would root it.
    seed->SetGrabbing(g_CursorSprite, nullptr);
    for (int i = 0; i < 10; ++i)
        seed->RunAlways();
    EXPECT_EQ(seed->GetStepTimer(), 3);
    EXPECT_FALSE(seed->GetLive());
}

TEST_F(SeedTest, ARushGivesShortWaitsForItsStepsThenTheLongOnesCome)
{
    // Waits are drawn at random within a range, so several generators are tried and the limits do
    // not rest on one lucky sequence.
    for (uint32_t generator : {1u, 2u, 3u, 4u}) {
        plat::SeedRandom(generator);
        TestSeed* seed = RootedSeed(5);
        // A wait far above any the seed draws here, so the check below can pass only if the rush
        // replaces the wait already running.
        seed->m_StepTimer = 5000;
        EXPECT_EQ(seed->SetRush(2), 2);
        EXPECT_GE(seed->GetStepTimer(), 224);
        EXPECT_LE(seed->GetStepTimer(), 279);
        // Elements of a braced list are evaluated from left to right, so the waits are stored in
        // the order of the steps 5 to 4, 4 to 3, 3 to 2 and 2 to 1.
        const int waits[] = {StepAndWait(*seed), StepAndWait(*seed), StepAndWait(*seed), StepAndWait(*seed)};
        for (int i = 0; i < 4; ++i) {
            // A rush of 2 shortens the running wait and the waits set by the next two steps; the
            // steps to stages 2 and 1 are followed by long ones again.
            const bool rushed = i < 2;
            EXPECT_GE(waits[i], rushed ? 224 : 896) << "step " << i << " generator " << generator;
            EXPECT_LE(waits[i], rushed ? 279 : 1007) << "step " << i << " generator " << generator;
        }
        EXPECT_EQ(seed->GetStage(), 1);
        // Fully grown, it can be picked.
        StepAndWait(*seed);
        seed->RunAlways();
        EXPECT_TRUE(seed->GetGrabable());
        // A rush never asks for more steps than stages are left.
        EXPECT_EQ(seed->SetRush(3), 0);
        Discard(*seed);
    }
}

TEST_F(SeedTest, PickingUpARootedSeedUprootsItBeforeItsGrabGroupPlays)
{
    TestSeed* seed = RootedSeed(0);
    GiveStrip(*seed, {{"PlantedAA", 1, XRect(0, 0, 10, 10)}, {"GrabbedA", 1, XRect(0, 0, 10, 10)},
                         {"GrabbedB", 1, XRect(0, 0, 10, 10)}});
    seed->SetGrabbing(g_CursorSprite, nullptr);
    seed->RunClicksGrabbed(nullptr);
    EXPECT_EQ(seed->m_Uprooted, 1);
    // Had the grab group been started first, the name noted in SetDead would already be this one.
    EXPECT_NE(seed->m_GroupWhenUprooted, "GrabbedB");
    char group[32] = "";
    EXPECT_STREQ(seed->GetFilmstrip()->GetCurrentGroup(group), "GrabbedB");
    EXPECT_FALSE(seed->GetLive());
    EXPECT_FALSE(seed->GetSaveable());
    EXPECT_FALSE(seed->GetLoose()) << "a picked plant never roots again";
}

// The stage follows from the size left after the bite and does not just move by one: with 70 a
// bite leaves 60 and stage 1, and with 30 it leaves 20 and stage 3.
TEST_F(SeedTest, EachBiteMovesTheStageBackAndTheLastFinishesIt)
{
    struct Case {
        int eaten;
        int stage;
        bool finished;
    } cases[] = {{100, 0, false}, {90, 0, false}, {70, 1, false}, {30, 3, false}, {20, 4, false}, {10, 5, true},
        {5, 5, true}};
    TestSeed* seed = RootedSeed(0);
    for (const Case& c : cases) {
        seed->m_EatenSize = c.eaten;
        EXPECT_EQ(seed->Eat(), c.finished) << c.eaten;
        EXPECT_EQ(seed->GetStage(), c.stage) << c.eaten;
        // A bite takes 10 but never goes below zero, so a seed with 5 left ends at 0 and counts as
        // finished.
        EXPECT_EQ(seed->GetEatenSize(), std::max(c.eaten - 10, 0));
        // Each bite also starts a long wait anew, so the seed does not grow back at once.
        EXPECT_GE(seed->GetStepTimer(), 896);
    }
    // A seed of no full size is never finished and divides by nothing.
    seed->m_FullSize = 0;
    seed->m_EatenSize = 10;
    EXPECT_FALSE(seed->Eat());
    EXPECT_EQ(seed->GetEatenSize(), 10);
    // The side depends on the sign of the argument: 100 gives an x of -12 and -20 gives 5, while y
    // stays at -5.
    EXPECT_EQ(seed->GetEatOffset(100), XPoint(-12, -5));
    EXPECT_EQ(seed->GetEatOffset(-20), XPoint(5, -5));
}

TEST_F(SeedTest, ASeedReloadedFromASavedRoomComesBackPlantedAtStageOne)
{
    auto* seed = new TestSeed;
    // False marks a toy that is not new; it skips the loose state and is alive at once, without a
    // patch or a run of frames.
    seed->InitToy(false, m_Room);
    EXPECT_TRUE(seed->GetLive());
    EXPECT_FALSE(seed->GetLoose());
    EXPECT_EQ(seed->GetStage(), 1);
    EXPECT_EQ(seed->GetEatenSize(), 80);
    EXPECT_TRUE(seed->GetSaveable());
    EXPECT_FALSE(seed->GetGrabable());
    // The same range as the waits that follow a step without a rush.
    EXPECT_GE(seed->GetStepTimer(), 896);
    EXPECT_LE(seed->GetStepTimer(), 1007);
    // A new one is loose.
    auto* fresh = new TestSeed;
    fresh->InitToy(true, nullptr);
    EXPECT_TRUE(fresh->GetLoose());
    EXPECT_FALSE(fresh->GetSaveable());
    Discard(*fresh);
    Discard(*seed);
}

class SeedBoxTest : public SeedTest {
protected:
    // Places a new box at the given draw rectangle; the rectangles are fixed up after that, since
    // the box rectangle checked below depends on it.
    TestBox* BoxAt(const XRect& rect)
    {
        auto* box = new TestBox;
        box->InitToy(true, nullptr);
        box->SetPhysical(false);
        g_Oberon.MoveZuraToHere(*box, -1);
        box->SetDrawRect(rect);
        box->FixRects(true);
        return box;
    }
};

TEST_F(SeedBoxTest, TheBoxHoldsASeedAndMakesANewOneAsSoonAsItIsEmptied)
{
    TestBox* box = BoxAt(XRect(100, 100, 160, 140));
    // The first seed is made while the box is set up, before anything is taken out.
    EXPECT_EQ(box->m_Made, 1);
    // The box rectangle is the upper half of the draw rectangle here: 40 high from 100 to 140, cut
    // to end at 120.
    EXPECT_EQ(box->GetBoxRect(), XRect(100, 100, 160, 120));
    ASSERT_EQ(Members(*box).size(), 1u);
    ZuraSprite* first = Members(*box)[0];
    // The middle of the box rectangle: (100 + 160) / 2 is 130 and (100 + 120) / 2 is 110.
    EXPECT_EQ(first->GetDrawPoint(), XPoint(130, 110));
    // Taking the seed out is itself what triggers the refill; no frame has to run in between.
    g_Oberon.MoveZuraToHere(*first, -1);
    EXPECT_EQ(box->m_Made, 2);
    ASSERT_EQ(Members(*box).size(), 1u);
    EXPECT_NE(Members(*box)[0], first);
}

TEST_F(SeedBoxTest, ASeedDroppedBackVanishesAndAnythingElseIsCentredAndKept)
{
    TestBox* box = BoxAt(XRect(100, 100, 160, 140));
    TestSeed* seed = LooseSeedAt(XPoint(120, 105), 500);
    auto* crumb = new Crumb;
    crumb->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*crumb, -1);
    // Its middle is (145, 113), away from the box's own, so the centring checked below has
    // something to move.
    crumb->SetDrawRect(XRect(140, 110, 150, 116));
    // The drop answers by the box rectangle (right and bottom outside).
    auto* plain = new ToySprite;
    plain->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*plain, -1);
    plain->SetDrawRect(XRect(110, 110, 120, 120));
    EXPECT_EQ(box->GetDropTest(*seed), 2);
    EXPECT_EQ(box->GetDropTest(*crumb), 2);
    EXPECT_EQ(box->GetDropTest(*plain), 1) << "lands on the box";
    // The middle of this rectangle is (160, 120), exactly on the right and bottom edges.
    plain->SetDrawRect(XRect(155, 115, 165, 125));
    EXPECT_EQ(box->GetDropTest(*plain), 0) << "(160, 120) lies outside";

    // The box reports the seed as accepted although it does not keep it.
    EXPECT_TRUE(box->MoveZuraInside(*seed, g_CursorSprite));
    // The seed is only marked for deletion at this point, so its pointer can still be read.
    EXPECT_TRUE(seed->GetShouldIBeDeleted());
    EXPECT_TRUE(box->MoveZuraInside(*crumb, g_CursorSprite));
    EXPECT_EQ(crumb->GetInHost(), box);
    EXPECT_EQ(crumb->GetDrawPoint(), XPoint(130, 110));
    // Inside the box the crumb can be grabbed anywhere in the box rectangle, not only on its own
    // 10 by 6 picture.
    EXPECT_EQ(crumb->GetGrabRect(), box->GetBoxRect());
}

} // namespace
} // namespace items
