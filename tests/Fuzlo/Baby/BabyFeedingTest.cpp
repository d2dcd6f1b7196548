// Feeding, seeded: the mouth opening, noises and words, the bite and its
// food blob (and a blob module that makes nothing or something else),
// spoon food in the mouth, spitting or throwing, the chewed sprite, what
// eating does, finding food, chewing through the vocalisation stand-in and
// the stand-in hand-feeding state.
#include <cmath>

#include "BabyWorldFixture.h"

#include "Behaviours/BabyStateHandFed.h"
#include "Items/Sprite_FoodBlob.h"
#include "Items/Sprite_Spoon.h"

namespace babyworld {
namespace {

// Food blob whose resource loading and drawing do nothing, so it can be made without any art; the
// constructor therefore sets its rect itself.
class TestBlob : public Sprite_FoodBlob {
public:
    TestBlob() { PlaceDrawRect(Around(XPoint(0, 0))); }
    void InitToyResources() override {}
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// Something a broken module makes: a toy that is no food blob.
class NotABlob : public ToySprite3D {
public:
    // Keeps only the pointer, so the flag must outlive the toy; the destructor writes through it.
    explicit NotABlob(bool* deleted) : m_Deleted(deleted) {}
    ~NotABlob() override { *m_Deleted = true; }
    bool* m_Deleted;
};

// Spoon without art that takes its rect from the caller and ignores the other two constructor
// arguments.
class TestSpoon : public Sprite_Spoon {
public:
    TestSpoon(std::string, const XRect& rect, std::vector<std::string>*)
    {
        PlaceDrawRect(rect);
        SetPhysical(false);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    // Both mouth distances come straight from fields, so a test picks the exact distance wherever
    // the spoon and the baby stand.
    int GetToyDistFromChrzMouth(CharacterSprite*) override { return m_Food; }
    int GetHandDistFromChrzMouth(CharacterSprite*) override { return m_Hand; }
    int m_Food = 0;
    int m_Hand = 0;
};

// Swaps the blob maker for one that counts requests and hands out TestBlobs, and puts the baby in
// a position where its mouth can open.
class BabyFeedingTest : public BabyWorldTest {
protected:
    void SetUp() override
    {
        BabyWorldTest::SetUp();
        // The count goes up before the choice of maker, so m_BlobsAsked also covers requests
        // answered by m_Maker, while m_Blobs lists only the blobs made here.
        BabySprite::s_foodBlobMaker = [this]() -> XDownload* {
            ++m_BlobsAsked;
            if (m_Maker)
                return m_Maker();
            auto* blob = new TestBlob;
            // The pointer is kept for inspection only; the fixture never deletes the blobs.
            m_Blobs.push_back(blob);
            return blob;
        };
        m_Baby->GetCloneBlock().m_PosAfterAction = 3;
        // Stands for no emotion set, which lets the noise test tell whether hated food set one.
        m_Baby->m_stateEmotionID = -1;
        SetTick(1);
    }
    void TearDown() override
    {
        // The hook is static and its lambda captures this fixture, so leaving it in place would
        // let a later test call into a destroyed object.
        BabySprite::s_foodBlobMaker = m_SavedMaker;
        BabyWorldTest::TearDown();
    }

    // A toy edible at exactly 100, the value FindSomethingToEat looks for. Flavour 3, word 110 and
    // colour 42 are marks that the tests can recognise again on the blob made from it.
    WorldToy* Food(XPoint at = XPoint(100, 400))
    {
        WorldToy* food = MakeToy(at);
        food->SetAdjValue(eAdjEdible, 100);
        food->SetAdjValue(eAdjFlavor, 3);
        food->SetWordConceptIndex(static_cast<WordConceptIndex>(110));
        food->m_FoodColor = 42;
        return food;
    }

    // The mouth opened, ready to bite.
    void OpenMouth() { m_Baby->m_stateFlagA = true; }

    // The initialiser runs when the fixture is constructed, before SetUp replaces the hook, so
    // this holds the maker that was there before.
    std::function<XDownload*()> m_SavedMaker = BabySprite::s_foodBlobMaker;
    // Empty unless a test fills it; empty means a TestBlob is made.
    std::function<XDownload*()> m_Maker;
    int m_BlobsAsked = 0;
    std::vector<TestBlob*> m_Blobs;
};

TEST_F(BabyFeedingTest, TheMouthOpensForFoodJustInsideItsDistanceAndInItsPositions)
{
    WorldBaby& baby = *m_Baby;
    struct Case {
        bool food;
        int distance;
        int chews;
        int position;
        int parameter;
        bool opens;
    };
    // Each row changes one thing against an opening one: distance 99 opens and 100 does not, no
    // food keeps it shut even at 0, and so does a single chew left. Positions 24 and 42 open like
    // 3, position 4 does not, and parameters 347 and 463 block position 3.
    const Case cases[] = {
        {true, 99, 0, 3, 0, true},    {true, 100, 0, 3, 0, false}, {false, 0, 0, 3, 0, false},
        {true, 50, 1, 3, 0, false},   {true, 50, 0, 24, 0, true},  {true, 50, 0, 42, 0, true},
        {true, 50, 0, 4, 0, false},   {true, 50, 0, 3, 347, false}, {true, 50, 0, 3, 463, false},
    };
    for (const Case& c : cases) {
        // Everything the call reads or changes is set afresh, so no row inherits an open mouth or
        // layers from the one before. The expression starts at 4 so that -1 afterwards proves the
        // opening cleared it.
        baby.m_stateFlagA = false;
        baby.m_chewCount = c.chews;
        baby.GetCloneBlock().m_PosAfterAction = c.position;
        baby.m_stateParameter = c.parameter;
        baby.m_Layers.clear();
        baby.m_facialExpression = FacialExpressionToken(4, 50);
        baby.PossiblyOpenMouthForFood(baby, c.food, c.distance, false);
        EXPECT_EQ(baby.m_stateFlagA, c.opens) << c.distance << " " << c.chews << " " << c.position;
        if (c.opens) {
            EXPECT_EQ(baby.m_Layers, (std::vector<int32_t>{18, 3, 19}));
            EXPECT_EQ(baby.m_facialExpression.m_expression, -1);
        }
    }

    // Hated food (and a full baby) only on whole seconds, by a 10 percent die.
    baby.GetCloneBlock().m_PosAfterAction = 3;
    baby.m_stateParameter = 0;
    baby.m_chewCount = 0;
    baby.m_Hates = true;
    baby.m_stateFlagC = true;
    // A whole second is 14 ticks, and none of these is a multiple of 14. If one did roll the 10
    // percent die, 50 tries would all stay shut only about once in 200 runs.
    for (int tick : {13, 15, 27}) {
        SetTick(tick);
        for (int i = 0; i < 50; ++i) {
            baby.m_stateFlagA = false;
            baby.PossiblyOpenMouthForFood(baby, true, 10, false);
            EXPECT_FALSE(baby.m_stateFlagA) << tick;
        }
    }
    // 28 is 2 x 14, so every call now rolls the die: 1000 calls at 10 percent give about 100
    // openings. The spread is near 9.5, so a margin of 35 rarely fails by chance.
    SetTick(28);
    int opened = 0;
    for (int i = 0; i < 1000; ++i) {
        baby.m_stateFlagA = false;
        baby.m_Layers.clear();
        baby.PossiblyOpenMouthForFood(baby, true, 10, false);
        if (baby.m_stateFlagA) {
            ++opened;
            // Hated food opens the mouth with other layers than the 18, 3, 19 of the first cases.
            EXPECT_EQ(baby.m_Layers, (std::vector<int32_t>{18, 1, 23}));
        }
    }
    EXPECT_NEAR(opened, 100, 35);
    baby.m_stateFlagC = false;
    // Off the whole second again, so the die is not rolled and a shut mouth is certain, not merely
    // likely.
    SetTick(13);
    baby.m_stateFlagA = false;
    baby.PossiblyOpenMouthForFood(baby, true, 10, true);
    EXPECT_FALSE(baby.m_stateFlagA); // full
}

TEST_F(BabyFeedingTest, NoisesAndWordsComeOnTheCounterAndWaitTwoToFiveSeconds)
{
    WorldBaby& baby = *m_Baby;
    // Mouth open or food in it: nothing at all.
    baby.m_stateFlagA = true;
    // A counter of 1 would run out on this call, so finding it still at 1 shows that the open
    // mouth stops even the countdown.
    baby.m_stateCounter = 1;
    baby.DoEatingTalkingAndSound(baby);
    EXPECT_EQ(baby.m_stateCounter, 1);
    baby.m_stateFlagA = false;

    // The counter must run out.
    baby.m_stateCounter = 3;
    // With 3 on the counter the call only counts down to 2 and asks for no sound.
    baby.m_targetSprite = g_CursorSprite;
    baby.DoEatingTalkingAndSound(baby);
    EXPECT_EQ(baby.m_stateCounter, 2);
    EXPECT_TRUE(baby.GetVocalizationRequests().empty());

    // The sounds listed are the ones allowed for that source of food; which of them comes is left
    // to chance.
    struct Case {
        bool fromHand, hated;
        std::vector<int> sounds;
    };
    const Case cases[] = {{true, false, {4, 10}}, {false, false, {4, 8}}, {false, true, {6, 21, 1, 8}}};
    WorldToy* food = Food();
    for (const Case& c : cases) {
        baby.m_targetSprite = c.fromHand ? g_CursorSprite : static_cast<ZuraSprite*>(food);
        baby.m_stateFlagC = c.hated;
        // Set once per case, so the check after the loop sees whether any of the 40 calls set an
        // emotion; only hated food may.
        baby.m_stateEmotionID = -1;
        for (int i = 0; i < 40; ++i) {
            baby.ClearVocalizationRequests();
            // Back to 1 each time, so that every call runs the counter out and makes exactly one
            // request.
            baby.m_stateCounter = 1;
            baby.DoEatingTalkingAndSound(baby);
            ASSERT_EQ(baby.GetVocalizationRequests().size(), 1u);
            const BabyVocalizationRequest r = baby.GetVocalizationRequests()[0];
            EXPECT_NE(std::find(c.sounds.begin(), c.sounds.end(), static_cast<int>(r.sound)), c.sounds.end())
                << r.sound;
            EXPECT_EQ(static_cast<int>(r.drama), 1);
            // The new wait is a whole number of seconds at 14 ticks each: 2 x 14 = 28 up to 5 x 14
            // = 70.
            EXPECT_EQ(baby.m_stateCounter % 14, 0);
            EXPECT_GE(baby.m_stateCounter, 28);
            EXPECT_LE(baby.m_stateCounter, 70);
        }
        EXPECT_EQ(baby.m_stateEmotionID != -1, c.hated);
    }
}

TEST_F(BabyFeedingTest, TheBiteNeedsTheMouthOpenAndTheSpoonWithinNine)
{
    WorldBaby& baby = *m_Baby;
    auto* spoon = Make<TestSpoon>("spoon", Around(XPoint(330, 280)), m_Room);
    spoon->m_HasFood = true;
    // Flavour 2, word 111 and colour 7 differ from what Food() sets, so finding them on the blob
    // shows they came from this spoon.
    spoon->SetAdjValue(eAdjFlavor, 2);
    spoon->SetWordConceptIndex(static_cast<WordConceptIndex>(111));
    spoon->m_FoodColor = 7;
    baby.m_mouthUtensil = spoon;

    // Three calls that each miss one condition: a shut mouth at a good distance, a distance of 10,
    // and no food at distance 0. None may start chewing or ask for a blob.
    baby.PossiblyChompDownOnFood(baby, true, 9); // mouth closed
    baby.m_stateFlagA = true;
    baby.PossiblyChompDownOnFood(baby, true, 10);
    baby.PossiblyChompDownOnFood(baby, false, 0);
    EXPECT_EQ(baby.m_chewCount, 0);
    EXPECT_EQ(m_BlobsAsked, 0);

    // Nine is the last distance that bites. The number of chews is drawn at random, hence a range
    // of 4 to 8.
    baby.PossiblyChompDownOnFood(baby, true, 9);
    EXPECT_GE(baby.m_chewCount, 4);
    EXPECT_LE(baby.m_chewCount, 8);
    EXPECT_EQ(baby.m_Scripts, (std::vector<int>{279, 346}));
    EXPECT_EQ(baby.m_Layered, (std::vector<int>{3434}));
    EXPECT_EQ(baby.m_Layers, (std::vector<int32_t>{17}));
    // The bite swaps one flag for the other: the mouth is no longer open, and the spoon is now in
    // it. The 15 is the countdown that DoSpoonFoodInMouth then runs down.
    EXPECT_FALSE(baby.m_stateFlagA);
    EXPECT_TRUE(baby.m_stateFlagB);
    EXPECT_EQ(baby.m_stateValue1, 15);
    EXPECT_EQ(baby.m_stateValue2, 0);
    // The spoon loses its food and is tied to the baby by tugging and by the z fix; RestoreSpoon
    // has to undo these ties.
    EXPECT_FALSE(spoon->GetFood());
    EXPECT_EQ(spoon->GetTugging(), &baby);
    EXPECT_EQ(spoon->Get3DAttachMode(), 3);
    EXPECT_EQ(spoon->GetZFixZura(), &baby);
    ASSERT_EQ(m_Blobs.size(), 1u);
    TestBlob* blob = m_Blobs[0];
    EXPECT_EQ(baby.m_chewingSprite.Get(), blob);
    // The blob waits in Limbo while it is chewed, out of the room, and carries the spoon's
    // flavour, word and colour.
    EXPECT_EQ(blob->GetInHost(), m_Limbo);
    EXPECT_EQ(blob->GetAdjValue(eAdjFlavor), 2);
    EXPECT_EQ(blob->GetWordConceptIndex(), 111);
    EXPECT_EQ(blob->m_FoodColor, 7);
    EXPECT_EQ(blob->GetAdjValue(eAdjVoda), Sprite_FoodBlob::cItemType);

    // In a feeding chair: the chair's twins.
    WorldToy* chair = MakeToy(XPoint(320, 330));
    // Voda 30 is what makes this toy count as a feeding chair, which replaces scripts 279 and 346
    // with 443 and 464.
    chair->SetAdjValue(eAdjVoda, 30);
    baby.m_seatSprite = chair;
    baby.m_Scripts.clear();
    baby.m_stateFlagA = true;
    // The spoon is already empty and chews are left over from the first bite, yet this one goes
    // through: the bite trusts the food argument passed in.
    baby.PossiblyChompDownOnFood(baby, true, 0);
    EXPECT_EQ(baby.m_Scripts, (std::vector<int>{443, 464}));
}

TEST_F(BabyFeedingTest, FoodFromTheHandBecomesABlobOrIsChewedItselfAndTheHandIsEmptied)
{
    WorldBaby& baby = *m_Baby;
    // The goal starts with an empty subject, so the cursor found there at the end must have been
    // put in by the bite.
    baby.GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Eat, 80, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    WorldToy* food = Food();
    // Food in the user's hand: the bite must also clear the grab, or the hand would go on holding
    // a toy that is marked for deletion.
    ZuraSprite::SetUserGrab(food);
    baby.m_targetSprite = food;
    OpenMouth();
    baby.PossiblyChompDownOnFood(baby, true, 5);
    ASSERT_EQ(m_Blobs.size(), 1u);
    EXPECT_EQ(baby.m_chewingSprite.Get(), m_Blobs[0]);
    EXPECT_EQ(m_Blobs[0]->GetWordConceptIndex(), 110);
    EXPECT_EQ(m_Blobs[0]->m_FoodColor, 42);
    // The blob takes the food's place in the mouth, so the toy itself is marked for deletion.
    EXPECT_TRUE(food->GetShouldIBeDeleted());
    EXPECT_EQ(baby.m_Layered, (std::vector<int>{3444}));
    EXPECT_TRUE(baby.m_mousePressUsed);
    EXPECT_EQ(ZuraSprite::GetUserGrab(), nullptr);
    EXPECT_EQ(baby.m_targetSprite.Get(), g_CursorSprite);
    EXPECT_EQ(baby.GetGoalManager()->GetActiveGoalToken()->m_Subject.Get(), g_CursorSprite);

    // A blob offered by hand is chewed itself; the blob before it goes.
    TestBlob* before = m_Blobs[0];
    auto* offered = new TestBlob;
    offered->SetAdjValue(eAdjType, 6);
    g_Oberon.AddZura(*offered);
    g_Oberon.MoveZuraToHere(*offered, -1);
    baby.m_targetSprite = offered;
    OpenMouth();
    baby.PossiblyChompDownOnFood(baby, true, 5);
    // Still the one request from the first bite: a blob needs no other blob made from it.
    EXPECT_EQ(m_BlobsAsked, 1);
    EXPECT_EQ(baby.m_chewingSprite.Get(), offered);
    EXPECT_FALSE(offered->GetShouldIBeDeleted());
    // Only one sprite is chewed at a time, so taking a new one marks the old one for deletion.
    EXPECT_TRUE(before->GetShouldIBeDeleted());
}

TEST_F(BabyFeedingTest, ABlobModuleThatMakesNothingOrSomethingElseBitesWithoutABlob)
{
    WorldBaby& baby = *m_Baby;
    bool deleted = false;
    struct Case {
        const char* what;
        std::function<XDownload*()> make;
        bool madeSomething;
    };
    // The second maker returns a toy of the wrong type, which the bite must delete itself because
    // nothing else takes it over; the flag shows that it did.
    const Case cases[] = {
        {"nothing", [] { return static_cast<XDownload*>(nullptr); }, false},
        {"no food blob", [&deleted] { return static_cast<XDownload*>(new NotABlob(&deleted)); }, true},
    };
    for (const Case& c : cases) {
        deleted = false;
        m_Maker = c.make;
        WorldToy* food = Food();
        // Something already in the mouth. With no new blob to replace it, it must stay, and the
        // offered food must not be used up either.
        WorldToy* chewed = MakeToy(XPoint(50, 50));
        baby.m_chewingSprite = chewed;
        baby.m_targetSprite = food;
        // Cleared so that a count of 4 or more can only come from this bite.
        baby.m_chewCount = 0;
        OpenMouth();
        baby.PossiblyChompDownOnFood(baby, true, 0);
        EXPECT_GE(baby.m_chewCount, 4) << c.what;
        EXPECT_EQ(baby.m_chewingSprite.Get(), chewed) << c.what;
        EXPECT_FALSE(food->GetShouldIBeDeleted()) << c.what;
        EXPECT_EQ(deleted, c.madeSomething) << c.what;
        EXPECT_EQ(baby.m_targetSprite.Get(), g_CursorSprite) << c.what;
    }

    // A utensil that is no spoon and has no figure: its steps are skipped.
    WorldToy* bottle = MakeToy(XPoint(330, 280));
    // Goes back to TestBlobs and drops the lambda that refers to the local flag.
    m_Maker = nullptr;
    baby.m_mouthUtensil = bottle;
    OpenMouth();
    baby.PossiblyChompDownOnFood(baby, true, 0);
    EXPECT_EQ(bottle->GetTugging(), &baby);
    // RestoreSpoon takes any utensil, not just a spoon, and ends the tugging the bite began.
    baby.RestoreSpoon(bottle);
    EXPECT_EQ(bottle->GetTugging(), nullptr);
    auto* plain = MakePlay("cup", Around(XPoint(330, 280)), m_Room);
    baby.m_mouthUtensil = plain;
    OpenMouth();
    baby.PossiblyChompDownOnFood(baby, true, 0);
    EXPECT_EQ(plain->GetZFixZura(), &baby);
    baby.RestoreSpoon(plain);
    EXPECT_EQ(plain->GetZFixZura(), nullptr);
    // Passing null must simply do nothing.
    baby.RestoreSpoon(nullptr);
}

TEST_F(BabyFeedingTest, SpoonFoodLeavesTheMouthByTimeDistanceOrTheHandLettingGo)
{
    WorldBaby& baby = *m_Baby;
    auto* spoon = Make<TestSpoon>("spoon", Around(XPoint(330, 280)), m_Room);
    spoon->SetGrabbing(g_CursorSprite, nullptr);
    baby.m_mouthUtensil = spoon;
    struct Case {
        int hand;
        bool held;
        int callsLeft; // calls until it leaves
    };
    // The hand may be up to 200 away: 100 and 200 both run the full countdown of 15 calls, while
    // 201 ends it on the first. A utensil nobody holds leaves on the first call too, however near
    // the hand is.
    const Case cases[] = {{100, true, 15}, {201, true, 1}, {200, true, 15}, {50, false, 1}};
    for (const Case& c : cases) {
        spoon->SetGrabbing(c.held ? g_CursorSprite : nullptr, nullptr);
        // The case before cleared the tugging and used up the countdown, so both are set again.
        spoon->SetTugging(&baby);
        baby.m_stateFlagB = true;
        baby.m_stateValue1 = 15;
        int calls = 0;
        // The cap of 30 ends the loop if the flag never clears, and the count then fails the
        // check.
        while (baby.m_stateFlagB && calls < 30) {
            baby.DoSpoonFoodInMouth(baby, 0, c.hand);
            ++calls;
        }
        EXPECT_EQ(calls, c.callsLeft) << c.hand << " " << c.held;
        EXPECT_EQ(spoon->GetTugging(), nullptr);
    }

    // The open mouth closes beyond 200, stays open within.
    baby.m_stateFlagA = true;
    // Here the food distance is what matters, and the hand stays at 0; 200 is again the last
    // distance inside.
    baby.DoSpoonFoodInMouth(baby, 200, 0);
    EXPECT_TRUE(baby.m_stateFlagA);
    baby.m_Layers.clear();
    baby.DoSpoonFoodInMouth(baby, 201, 0);
    EXPECT_FALSE(baby.m_stateFlagA);
    EXPECT_EQ(baby.m_Layers, (std::vector<int32_t>{11}));
}

TEST_F(BabyFeedingTest, SpitOrThrowOnlyOnItsTicksWithChewsLeftAndTheBlobFliesOnCueThree)
{
    // The flag m_stateFlagD marks a spit under way, while a return of true means a throw, so the
    // two outcomes can be counted apart.
    WorldBaby& baby = *m_Baby;
    // The throw goals stay as added (throwing is not built).
    baby.GetGoalManager()->SetGoalProcessingFlag(false);
    baby.GetFuzloInfo()->SetBiorhythmValue(1, 50);
    baby.m_Hates = true;
    baby.m_stateFlagC = true;
    baby.m_HandsStage = 9;
    // Never off its ticks, never with one chew left.
    for (int tick : {14, 16, 29}) {
        // Tick 14 is a whole second for the mouth opening but not a tick for spitting, so the two
        // follow different rhythms.
        SetTick(tick);
        for (int i = 0; i < 40; ++i) {
            baby.m_chewCount = 5;
            EXPECT_FALSE(baby.PossiblyVomitOrThrowFood(baby, false));
            EXPECT_FALSE(baby.m_stateFlagD);
        }
    }
    SetTick(30);
    for (int i = 0; i < 40; ++i) {
        // One chew left blocks both outcomes even on tick 30, where the loops below do get spits
        // and throws.
        baby.m_chewCount = 1;
        EXPECT_FALSE(baby.PossiblyVomitOrThrowFood(baby, true));
        EXPECT_FALSE(baby.m_stateFlagD);
    }
    // Below the throwing stage: spits only.
    baby.m_HandsStage = 3;
    int spat = 0;
    for (int i = 0; i < 400; ++i) {
        baby.m_chewCount = 5;
        baby.m_stateFlagD = false;
        EXPECT_FALSE(baby.PossiblyVomitOrThrowFood(baby, false));
        spat += baby.m_stateFlagD ? 1 : 0;
    }
    // 80 of 400 is a spit chance of 20 percent.
    EXPECT_NEAR(spat, 80, 30);
    // From the stage on, some throws.
    baby.m_HandsStage = 4;
    int thrown = 0;
    for (int i = 0; i < 400; ++i) {
        // Set before every try because a throw changes the count to 15.
        baby.m_chewCount = 5;
        baby.m_stateFlagD = false;
        if (baby.PossiblyVomitOrThrowFood(baby, false)) {
            ++thrown;
            EXPECT_EQ(baby.m_chewCount, 15);
            EXPECT_EQ(baby.m_stateResult, 2);
        }
    }
    // 0.8 x 0.3 = 0.24, and 0.24 x 400 = 96; the spread is about 8.5, so 35 leaves ample room for
    // chance.
    EXPECT_NEAR(thrown, 96, 35); // 80 percent of 30 percent

    // A spit, then its cues: 0 the spit sound, 3 the blob out of the mouth.
    auto* blob = new TestBlob;
    blob->SetAdjValue(eAdjType, 6);
    g_Oberon.AddZura(*blob);
    baby.SetChewingSprite(blob);
    // Set by hand to start a spit without waiting for the die.
    baby.m_stateFlagD = true;
    baby.m_Layered.clear();
    // Each cue is the bit of its own number, so cue 0 is 1 and cue 3 is 8. After cue 0 the blob is
    // still in Limbo; only cue 3 moves it to the room.
    baby.GetCloneBlock().m_CueBits = 1u << 0;
    baby.PossiblyVomitOrThrowFood(baby, false);
    EXPECT_EQ(baby.m_Layered, (std::vector<int>{3510}));
    EXPECT_EQ(blob->GetInHost(), m_Limbo);
    baby.GetCloneBlock().m_CueBits = 1u << 3;
    baby.PossiblyVomitOrThrowFood(baby, false);
    EXPECT_FALSE(baby.m_stateFlagD);
    EXPECT_EQ(blob->GetInHost(), m_Room);
    // The baby lets go of the blob without marking it for deletion, unlike
    // SetChewingSprite(nullptr), which would also delete it.
    EXPECT_EQ(baby.m_chewingSprite.Get(), nullptr);
    EXPECT_EQ(baby.m_chewCount, 0);
    EXPECT_FALSE(blob->GetShouldIBeDeleted()); // a spat blob stays
    EXPECT_EQ(blob->m_ThrowTimerA, 4);
    EXPECT_EQ(blob->GetZFixZura(), &baby);
    EXPECT_TRUE(blob->GetZFixToDo());
    // Only the length of the velocity is checked, so the direction is left open.
    const double speed = std::hypot(blob->GetVelocity().x, blob->GetVelocity().y);
    EXPECT_GE(speed, 19.0);
    EXPECT_LE(speed, 41.0);
}

TEST_F(BabyFeedingTest, TheChewedSpriteWaitsInLimboAndEatingFillsTheBaby)
{
    WorldBaby& baby = *m_Baby;
    WorldToy* first = Food();
    baby.SetChewingSprite(first);
    EXPECT_EQ(first->GetInHost(), m_Limbo);
    // Setting the same sprite must not take the path that deletes the old one, or the baby would
    // chew a toy marked for deletion.
    baby.SetChewingSprite(first); // the same again: kept
    EXPECT_FALSE(first->GetShouldIBeDeleted());
    EXPECT_EQ(baby.m_chewingSprite.Get(), first);
    WorldToy* second = Food();
    baby.SetChewingSprite(second);
    EXPECT_TRUE(first->GetShouldIBeDeleted());
    baby.m_chewCount = 4;
    // Null empties the mouth: the chews left drop to 0 and the old sprite is marked for deletion.
    baby.SetChewingSprite(nullptr);
    EXPECT_EQ(baby.m_chewCount, 0);
    EXPECT_TRUE(second->GetShouldIBeDeleted());

    FuzloInfo& record = *baby.GetFuzloInfo();
    record.SetBiorhythmValue(1, 50);
    record.SetBiorhythmValue(2, 50);
    // Null food counts as no meal, so neither the value nor the time of the last feeding changes.
    baby.BabyJustAteSomething(nullptr);
    EXPECT_EQ(record.GetBiorhythmValue(1), 50);
    EXPECT_EQ(record.m_LastFedTime, 0);
    baby.BabyJustAteSomething(second);
    // One meal adds 4 to value 1 and, from this starting point, 3 to value 2.
    EXPECT_EQ(record.GetBiorhythmValue(1), 54);
    EXPECT_EQ(record.GetBiorhythmValue(2), 53);
    EXPECT_EQ(record.m_LastFedTime, static_cast<int32_t>(plat::WallClockSeconds()));
    // Flavour 5: one more fatness half the time.
    second->SetAdjValue(eAdjFlavor, 5);
    record.SetBiorhythmValue(2, 0);
    for (int i = 0; i < 100; ++i) {
        // Value 1 goes back to 0 before each meal instead of climbing by 4. Value 2 then gains
        // only the extra point of flavour 5, so 100 meals give about 50.
        record.SetBiorhythmValue(1, 0);
        baby.BabyJustAteSomething(second);
    }
    EXPECT_NEAR(record.GetBiorhythmValue(2), 50, 15);
}

TEST_F(BabyFeedingTest, FoodToFindIsEdibleExactly100)
{
    // One short of 100 is not enough. A loaded spoon is also 99, so the search passes it over.
    WorldToy* almost = Food();
    almost->SetAdjValue(eAdjEdible, 99);
    MakeToy(XPoint(200, 200)); // edible unset
    EXPECT_EQ(m_Baby->FindSomethingToEat(), nullptr);
    WorldToy* food = Food();
    // Repeated so that a search that only sometimes picks the wrong toy would show up.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m_Baby->FindSomethingToEat(), food);
}

TEST_F(BabyFeedingTest, ChewingCountsDownThenTheBabyHasEatenAndTheBlobIsGone)
{
    WorldBaby& baby = *m_Baby;
    baby.GetFuzloInfo()->SetBiorhythmValue(1, 10);
    WorldToy* blob = Food();
    baby.SetChewingSprite(blob);
    // Three chews should give layered sound 3410 twice and then 3420 for the last one.
    baby.m_chewCount = 3;
    int frames = 0;
    // A chew may take more than one frame, so the frames have only a lower bound of 3; the cap of
    // 100 stops a countdown that never ends.
    while (baby.m_chewCount > 0 && frames < 100) {
        baby.HandleVocalization();
        ++frames;
        // Until the last chew the blob must stay in Limbo, unmarked; it goes only once the meal
        // has counted.
        if (baby.m_chewCount > 0) {
            EXPECT_EQ(blob->GetInHost(), m_Limbo);
            EXPECT_FALSE(blob->GetShouldIBeDeleted());
        }
    }
    EXPECT_GE(frames, 3);
    EXPECT_EQ(baby.m_Layered.back(), 3420);
    EXPECT_EQ(std::count(baby.m_Layered.begin(), baby.m_Layered.end(), 3410), 2);
    EXPECT_EQ(baby.m_Layers.back(), 11);
    // 10 + 4 = 14: the meal is counted once, at the end, not once per chew.
    EXPECT_EQ(baby.GetFuzloInfo()->GetBiorhythmValue(1), 14);
    EXPECT_TRUE(blob->GetShouldIBeDeleted());
    EXPECT_EQ(baby.m_chewingSprite.Get(), nullptr);
}

TEST_F(BabyFeedingTest, TheHandFeedingStateFeedsASpoonfulAndPutsTheSpoonBack)
{
    WorldBaby& baby = *m_Baby;
    auto* spoon = Make<TestSpoon>("spoon", Around(XPoint(330, 280)), m_Room);
    spoon->m_HasFood = true;
    // Held by the cursor, because food on a spoon that nobody holds leaves the mouth at once.
    spoon->SetGrabbing(g_CursorSprite, nullptr);
    // Food at 5 is within the bite distance of 9, and the hand at 20 is well within the limit of
    // 200.
    spoon->m_Food = 5;
    spoon->m_Hand = 20;
    // A loaded spoon is food (Edible 99); fed from it, the spoon is the
    // utensil.
    spoon->SetAdjValue(eAdjEdible, 99);
    baby.m_mouthUtensil = spoon;
    const BabyStateHandFed::Feed feed = BabyStateHandFed::Measure(baby);
    EXPECT_TRUE(feed.hasFood);
    EXPECT_EQ(feed.foodDistance, 5);
    EXPECT_EQ(feed.handDistance, 20);
    EXPECT_FALSE(feed.full);
    // With the utensil cleared and the spoon only a target, entering the state has to take it up
    // as the utensil itself.
    baby.m_mouthUtensil = nullptr;
    baby.m_targetSprite = spoon;
    // The entering frame runs the frame's steps too: the mouth opens, and
    // within three frames the bite.
    baby.NewState(eBabyState_HandFed);
    EXPECT_EQ(baby.m_mouthUtensil.Get(), spoon);
    // Starts at 1 because NewState has already run a frame; each UpdateState adds one, with the
    // tick moved on first.
    int frames = 1;
    for (; frames < 5 && baby.m_chewCount == 0; ++frames) {
        SetTick(frames + 1);
        baby.UpdateState();
    }
    EXPECT_LE(frames, 3);
    EXPECT_GT(baby.m_chewCount, 0);
    EXPECT_TRUE(baby.m_stateFlagB);
    EXPECT_EQ(spoon->GetTugging(), &baby);
    // Leaving the state has to free the spoon, even with food still in the mouth.
    baby.NewState(eBabyState_FailSafeState);
    EXPECT_EQ(spoon->GetTugging(), nullptr);
}

} // namespace
} // namespace babyworld
