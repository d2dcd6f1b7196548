// The baby's action primitives: what each stores, the stack emptied, the
// state entered; the resets; the queries on another sprite.
#include "BabyFrameFixture.h"

namespace babytest {
namespace {

// A baby whose stack resets and head tracking are noted.
class ActionBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    // Notes the call first and then runs the real reset, so the log shows the reset's place before
    // the entering of a state while the stack is still emptied.
    void ResetStack(ResetType type, int trailing) override
    {
        Log("reset stack " + std::to_string(type) + " " + std::to_string(trailing));
        FrameBaby::ResetStack(type, trailing);
    }
    // Only records; the real tracking is not called. Tests can then read the arguments without a
    // head that moves.
    void SetHeadTracking(bool on, XSprite* sprite, HeadTrackMode mode, int rate, bool eyesOnly) override
    {
        m_Tracked = sprite;
        m_TrackMode = mode;
        m_TrackRate = rate;
        // A call with the expected flags adds 1 and any other adds 100, so a single wrong flag
        // spoils every count compared later.
        m_TrackCalls += on && !eyesOnly ? 1 : 100;
    }
    // Counted apart from the tracking calls, to tell a look at the user from a look at a sprite.
    void LookAtUser() override { ++m_LookedAtUser; }
    XSprite* m_Tracked = nullptr;
    // -1 means that no tracking call has come in yet, since the modes and rates expected by the
    // tests are not negative.
    int m_TrackMode = -1;
    int m_TrackRate = -1;
    int m_TrackCalls = 0;
    int m_LookedAtUser = 0;
};

// A toy that can hold another sprite for the baby to throw.
class ActionToy : public ZuraSprite {
public:
    ActionToy() { SetAdjValue(eAdjType, 6); }
};

// Puts a baby and two toys into g_Oberon. m_Toy is normally what a call is given, and m_Other is
// the value that was there before or a second sprite.
class BabyActionsTest : public BabyFrameTest {
protected:
    void SetUp() override
    {
        BabyFrameTest::SetUp();
        // The baby writes to the fixture's log, so its stack resets and the state calls appear in
        // one sequence.
        m_Baby = new ActionBaby(&m_Log);
        LogManagers(*m_Baby);
        g_Oberon.AddZura(*m_Baby);
        g_Oberon.MoveZuraToHere(*m_Baby, -1);
        m_Toy = new ActionToy;
        g_Oberon.AddZura(*m_Toy);
        m_Other = new ActionToy;
        g_Oberon.AddZura(*m_Other);
        // Every state but 0 records its calls.
        for (int state = 1; state < eNumBabyStates; ++state)
            Record(state, "s" + std::to_string(state));
    }

    ActionBaby* m_Baby = nullptr;
    ActionToy* m_Toy = nullptr;
    ActionToy* m_Other = nullptr;
};

// Names the link in which a call must leave its argument. Both means the target and the second
// target; every link not named must keep its old value.
enum class Field { None, Target, Second, Seat, Walk, Both };

// Each primitive is one table row, run with three kinds of sprite. A new primitive of this form
// needs only another row.
TEST_F(BabyActionsTest, EveryPrimitiveStoresItsTargetsEmptiesTheStackAndEntersItsState)
{
    ActionBaby& b = *m_Baby;
    // The calls capture this variable by reference. Changing it in the loop below reruns the whole
    // table with another sprite.
    ZuraSprite* t = m_Toy;
    struct Case {
        const char* name;
        std::function<void()> call;
        int state;
        Field field;
    };
    // WaitAndWatchSprite2 takes one sprite and stores it in both target links. PlayMaltoscript3
    // stores its last argument as the second target and leaves the first alone.
    const Case cases[] = {
        {"Sudsvat1", [&] { b.Sudsvat1(t); }, eBabyState_Sudsvat, Field::Seat},
        {"ChangingTable0", [&] { b.ChangingTable0(); }, eBabyState_ChangingTable, Field::None},
        {"DockToBlocks1", [&] { b.DockToBlocks1(t); }, eBabyState_DockToBlocks, Field::Target},
        {"DockToDrum1", [&] { b.DockToDrum1(t); }, eBabyState_DockToDrum, Field::Target},
        {"DropSprite1", [&] { b.DropSprite1(t); }, eBabyState_DropSprite, Field::Second},
        {"EatSprite1", [&] { b.EatSprite1(t); }, eBabyState_EatSprite, Field::Target},
        {"FoodFight1", [&] { b.FoodFight1(t); }, eBabyState_FoodFight, Field::Target},
        {"GimmeSpace0", [&] { b.GimmeSpace0(); }, eBabyState_GimmeSpace, Field::None},
        {"GrabFoodFromMouth0", [&] { b.GrabFoodFromMouth0(); }, eBabyState_GrabFoodFromMouth, Field::None},
        {"HandFed1", [&] { b.HandFed1(t); }, eBabyState_HandFed, Field::Target},
        {"Perchlet1", [&] { b.Perchlet1(t); }, eBabyState_Perchlet, Field::Seat},
        {"InCrib0", [&] { b.InCrib0(); }, eBabyState_InCrib, Field::None},
        {"LocomoteToSprite1", [&] { b.LocomoteToSprite1(t); }, eBabyState_Locomote, Field::Walk},
        {"OnPillow1", [&] { b.OnPillow1(t); }, eBabyState_OnPillow, Field::Target},
        {"PickFoodBlobInPerchlet1", [&] { b.PickFoodBlobInPerchlet1(t); }, eBabyState_PickFoodBlobInPerchlet,
            Field::Target},
        {"PictureBook1", [&] { b.PictureBook1(t); }, eBabyState_PictureBook, Field::Target},
        {"PlayBlocks2", [&] { b.PlayBlocks2(t, t); }, eBabyState_PlayBlocks, Field::Both},
        {"PlayMaltoscript3", [&] { b.PlayMaltoscript3(7, nullptr, t); }, eBabyState_Maltoscript, Field::Second},
        {"PlayMusic2", [&] { b.PlayMusic2(t, t); }, eBabyState_PlayMusic, Field::Both},
        {"ReachOutForCursorHeldSprite1", [&] { b.ReachOutForCursorHeldSprite1(t); },
            eBabyState_ReachOutForCursorHeldSprite, Field::Target},
        {"ScreenSaver0", [&] { b.ScreenSaver0(); }, eBabyState_ScreenSaver, Field::None},
        {"SitOnCouch0", [&] { b.SitOnCouch0(); }, eBabyState_SitOnCouch, Field::None},
        {"Sleep0", [&] { b.Sleep0(); }, eBabyState_Sleep, Field::None},
        {"SlideDownSlide1", [&] { b.SlideDownSlide1(t); }, eBabyState_SlideDownSlide, Field::Target},
        {"SuckleSprite1", [&] { b.SuckleSprite1(t); }, eBabyState_SuckleSprite, Field::Target},
        {"SwatSprite1", [&] { b.SwatSprite1(t); }, eBabyState_SwatSprite, Field::Target},
        {"TryToStand0", [&] { b.TryToStand0(); }, eBabyState_TryToStand, Field::None},
        {"TryToWalk0", [&] { b.TryToWalk0(); }, eBabyState_TryToWalk, Field::None},
        {"WaitAndWatchSprite2", [&] { b.WaitAndWatchSprite2(t, 3); }, eBabyState_Metascript, Field::Both},
        {"ZZZTest1", [&] { b.ZZZTest1(t); }, eBabyState_ZZZTest, Field::Target},
    };
    // A toy, the empty sprite and null: what is given is stored, nothing
    // else; null leaves every link empty.
    for (ZuraSprite* sprite : {static_cast<ZuraSprite*>(m_Toy), g_EmptySprite, static_cast<ZuraSprite*>(nullptr)}) {
        t = sprite;
        for (const Case& c : cases) {
            // Leaves the previous case's state before the log is cleared; otherwise its leave call
            // would show up in this case's log.
            b.NewState(eBabyState_None);
            // All links start with a sprite that is never the argument, so a link left alone can
            // be told from one that was given null.
            b.m_targetSprite = m_Other;
            b.m_secondTargetSprite = m_Other;
            b.m_seatSprite = m_Other;
            b.m_locomoteTarget = m_Other;
            m_Log.clear();
            c.call();
            const std::string s = "s" + std::to_string(c.state);
            // The whole log is compared: exactly one stack reset, and it comes before the state is
            // entered.
            EXPECT_EQ(m_Log, (std::vector<std::string>{"reset stack 0 5", s + " enter"})) << c.name;
            EXPECT_EQ(b.GetCurState(), c.state) << c.name;
            const bool target = c.field == Field::Target || c.field == Field::Both;
            const bool second = c.field == Field::Second || c.field == Field::Both;
            // The same argument is expected back even when it is null or the empty sprite; neither
            // is turned into the other.
            EXPECT_EQ(b.m_targetSprite.Get(), target ? t : m_Other) << c.name;
            EXPECT_EQ(b.m_secondTargetSprite.Get(), second ? t : m_Other) << c.name;
            EXPECT_EQ(b.m_seatSprite.Get(), c.field == Field::Seat ? t : m_Other) << c.name;
            EXPECT_EQ(b.m_locomoteTarget.Get(), c.field == Field::Walk ? t : m_Other) << c.name;
        }
    }
}

TEST_F(BabyActionsTest, PrimitivesWithNumbersStoreThemAndTheSpecialOnesDoTheirOwnSteps)
{
    ActionBaby& b = *m_Baby;
    b.m_locomoteTarget = m_Toy;
    // Walking to a point empties the sprite target, so an old sprite does not remain as the goal
    // beside the new point.
    b.LocomoteToPoint2(12, -34);
    EXPECT_EQ(b.m_locomoteTargetPoint, XTPoint<int>(12, -34));
    EXPECT_EQ(b.m_locomoteTarget.Get(), nullptr);
    EXPECT_EQ(b.GetCurState(), eBabyState_Locomote);
    // The sprite form leaves the point as it was.
    b.LocomoteToSprite1(m_Toy);
    EXPECT_EQ(b.m_locomoteTargetPoint, XTPoint<int>(12, -34));

    b.LookAroundAtToys1(6);
    EXPECT_EQ(b.m_stateParameter, 6);
    // The last argument is a number that ends up as a flag: 1 sets m_stateFlagA, and the 0 below
    // clears it again.
    b.PickUpSprite3(m_Toy, m_Other, 1);
    EXPECT_TRUE(b.m_stateFlagA);
    EXPECT_EQ(b.m_secondTargetSprite.Get(), m_Other);
    b.PickUpSprite3(m_Toy, m_Other, 0);
    EXPECT_FALSE(b.m_stateFlagA);

    // Set beforehand to show that PlayBlocks2 forgets the last dropped sprite.
    b.m_lastDroppedSprite = m_Other;
    b.PlayBlocks2(m_Toy, m_Other);
    EXPECT_EQ(b.m_lastDroppedSprite.Get(), nullptr);

    // The script number goes onto the stack and not into the state parameter, which becomes -1.
    // The baby then runs in the metascript state.
    b.PlayScript3(2, m_Toy, m_Other);
    EXPECT_EQ(b.m_stateParameter, -1);
    EXPECT_EQ(b.m_Pushed.back(), 2);
    EXPECT_EQ(b.GetCurState(), eBabyState_Metascript);
}

// Asking for the state the baby is already in is not skipped: the stack is emptied and the state
// is left and entered again, so anything the state sets up on entry starts afresh.
TEST_F(BabyActionsTest, TheSameSpriteAgainKeepsTheLinkAndReentersTheState)
{
    ActionBaby& b = *m_Baby;
    b.EatSprite1(m_Toy);
    m_Log.clear();
    b.EatSprite1(m_Toy);
    EXPECT_EQ(b.m_targetSprite.Get(), m_Toy);
    const std::string s = "s" + std::to_string(eBabyState_EatSprite);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"reset stack 0 5", s + " leave", s + " enter"}));
    // A link empties itself when its sprite dies during the state.
    delete m_Toy;
    // The fixture's plain pointer does not empty itself as the baby's link does, so it is cleared
    // by hand.
    m_Toy = nullptr;
    EXPECT_EQ(b.m_targetSprite.Get(), nullptr);
}

// The baby throws what it is holding, which becomes the target, while the sprite to throw at
// becomes the second target. A null there is stored as the empty sprite, unlike in the primitives
// above, which keep null.
TEST_F(BabyActionsTest, ThrowingTakesWhatTheBabyHoldsAndTheEmptySpriteForNoTarget)
{
    ActionBaby& b = *m_Baby;
    b.AttachSprite(m_Toy, b.MapFromUBall(20), false, static_cast<E3DToyAttach>(0), -1, nullptr, false,
        static_cast<EStackMode>(0));
    // Asked before the throw, so the expectation follows the baby's own answer about what it
    // holds.
    ZuraSprite* held = b.GetWhatThisSpriteIsHolding1(&b);
    b.ThrowHeldSpriteAtSprite1(nullptr);
    EXPECT_EQ(b.m_targetSprite.Get(), held);
    EXPECT_EQ(b.m_secondTargetSprite.Get(), g_EmptySprite);
    EXPECT_EQ(b.GetCurState(), eBabyState_ThrowSpriteAtSprite);
    b.ThrowHeldSpriteAtSprite1(m_Other);
    EXPECT_EQ(b.m_secondTargetSprite.Get(), m_Other);
}

// For the cursor, each call either looks at the user or tracks the cursor, chosen at random.
// State, parameter and target are set the same way in both cases.
TEST_F(BabyActionsTest, WatchingTheCursorLooksAtTheUserNineTimesInTen)
{
    ActionBaby& b = *m_Baby;
    constexpr int cCalls = 2000;
    for (int i = 0; i < cCalls; ++i) {
        b.WaitAndWatchSprite2(g_CursorSprite, 3);
        ASSERT_EQ(b.m_stateParameter, 3);
        ASSERT_EQ(b.GetCurState(), eBabyState_Metascript);
        ASSERT_EQ(b.m_targetSprite.Get(), g_CursorSprite);
    }
    // 2000 calls should give 1800 looks, and 2000 / 40 allows 50 either way. For independent draws
    // the standard deviation is about 13, so chance alone seldom leaves that range.
    EXPECT_NEAR(b.m_LookedAtUser, cCalls * 9 / 10, cCalls / 40);
    // One look or one tracking call for each wait, never both or neither. A tracking call with
    // wrong flags would add 100 and break the sum.
    EXPECT_EQ(b.m_LookedAtUser + b.m_TrackCalls, cCalls);
    EXPECT_EQ(b.m_Tracked, g_CursorSprite);
    EXPECT_EQ(b.m_TrackMode, 0);
    EXPECT_EQ(b.m_TrackRate, 700);
    // Any other sprite is tracked every time.
    b.m_LookedAtUser = 0;
    b.WaitAndWatchSprite2(m_Toy, 4);
    EXPECT_EQ(b.m_LookedAtUser, 0);
    // The last tracked sprite was the cursor until now, so finding the toy here shows that this
    // wait made a tracking call.
    EXPECT_EQ(b.m_Tracked, m_Toy);
}

// LookAtSprite1 compares its argument with m_utilSprite4 and passes a match on to LookAtUser; any
// other sprite goes to head tracking.
TEST_F(BabyActionsTest, LookingAtTheFourthUtilitySpriteIsLookingAtTheUser)
{
    ActionBaby& b = *m_Baby;
    auto* user = new Sprite_Util;
    g_Oberon.AddZura(*user);
    b.m_utilSprite4 = user;
    const int before = b.GetCurState();
    b.LookAtSprite1(user, true);
    EXPECT_EQ(b.m_LookedAtUser, 1);
    EXPECT_EQ(b.m_TrackCalls, 0);
    // The flag only selects the tracking mode, 1 or 0; the rate is 700 in both.
    for (const bool flag : {true, false}) {
        b.LookAtSprite1(m_Toy, flag);
        EXPECT_EQ(b.m_Tracked, m_Toy);
        EXPECT_EQ(b.m_TrackMode, flag ? 1 : 0);
        EXPECT_EQ(b.m_TrackRate, 700);
    }
    EXPECT_EQ(b.m_LookedAtUser, 1);
    // Looking is not an action of its own: the baby keeps its state.
    EXPECT_EQ(b.GetCurState(), before);
    // Without a fourth utility sprite even null is tracked.
    b.m_utilSprite4 = nullptr;
    // Both the argument and the utility sprite are null here. A bare comparison would call them
    // equal and look at the user, so the missing utility sprite has to be ruled out first.
    b.LookAtSprite1(nullptr, false);
    EXPECT_EQ(b.m_LookedAtUser, 1);
    EXPECT_EQ(b.m_Tracked, nullptr);
}

TEST_F(BabyActionsTest, TheResetsPutTheRequestsBackToTheirDefaults)
{
    ActionBaby& b = *m_Baby;
    // Values away from the defaults, so that the reset is what brings the expected ones back.
    b.m_locomoteReachDistance = 5;
    b.m_locomoteFacingMin = b.m_locomoteFacingMax = b.m_locomoteFacingTolerance = 3;
    b.m_locomoteKind = 2;
    b.m_locomoteLookSprite = m_Toy;
    b.m_locomoteDetouring = b.m_locomoteMustStep = b.m_locomoteLookAtUser = true;
    b.m_locomoteTargetOffset = XTPoint<int>(3, 4);
    b.m_locomoteDetourEndTick = 99;
    b.m_locomoteTarget = m_Toy;
    b.ResetLocomoteVariables0();
    EXPECT_EQ(b.m_locomoteReachDistance, 100);
    EXPECT_EQ(b.m_locomoteFacingMin, -128);
    EXPECT_EQ(b.m_locomoteFacingMax, 128);
    EXPECT_EQ(b.m_locomoteFacingTolerance, 128);
    EXPECT_EQ(b.m_locomoteArrivalScreenArea, 1);
    EXPECT_EQ(b.m_locomoteMaxTargetSpeed, 10000);
    // Compared through the baby's own mapping, because the stored ball number is the mapped one
    // and not 0 itself.
    EXPECT_EQ(b.m_locomoteTargetBall, b.MapFromUBall(0));
    EXPECT_TRUE(b.m_locomoteLayeringAllowed);
    EXPECT_EQ(b.m_locomoteLayerRequest, -1);
    EXPECT_EQ(b.m_locomotionLayer, -1);
    EXPECT_EQ(b.m_locomoteAction, -1);
    EXPECT_EQ(b.m_locomoteKind, 0);
    EXPECT_EQ(b.m_locomoteTargetOffset, XTPoint<int>(0, 0));
    EXPECT_EQ(b.m_locomoteDetourEndTick, 0);
    EXPECT_EQ(b.m_locomoteLookSprite.Get(), nullptr);
    EXPECT_FALSE(b.m_locomoteDetouring || b.m_locomoteMustStep || b.m_locomoteLookAtUser);
    // The walk target is not a request field.
    EXPECT_EQ(b.m_locomoteTarget.Get(), m_Toy);

    b.m_targetSprite = m_Toy;
    b.m_secondTargetSprite = m_Other;
    // Empties the second target but keeps the first, so a docking target that is already chosen
    // survives the reset.
    b.ResetDockingVariables0();
    EXPECT_EQ(b.m_secondTargetSprite.Get(), nullptr);
    EXPECT_EQ(b.m_targetSprite.Get(), m_Toy);
    b.ResetPickUpVariables0();
    EXPECT_EQ(b.m_targetSprite.Get(), m_Toy);
}

// Asks one baby about another. Null, the empty sprite and a toy are not babies: they read as state
// 0 and biorhythm 50, and writes to them do nothing.
TEST_F(BabyActionsTest, TheQueriesAnswerForBabiesOnlyAndKeepToTheRecordsBiorhythms)
{
    ActionBaby& b = *m_Baby;
    BabySprite other;
    other.Sleep0();
    FuzloInfo& record = *other.GetFuzloInfo();
    // Entry 0 is the one that Energy reads further down. 30 differs from the fallback of 50, so a
    // real reading cannot be mistaken for it.
    record.SetBiorhythmValue(0, 30);
    // Taken after the line above, as the reference for the comparison at the end.
    std::vector<int> before;
    for (int i = 0; i < FuzloInfo::c_NumBiorhythms; ++i)
        before.push_back(record.GetBiorhythmValue(i));
    const auto energy = BabyBiorhythm::Energy;
    const auto outside = static_cast<BabyBiorhythm>(9);
    const auto negative = static_cast<BabyBiorhythm>(-1);

    EXPECT_EQ(b.GetBabyCurrentState1(&other), eBabyState_Sleep);
    for (ZuraSprite* notBaby : {static_cast<ZuraSprite*>(nullptr), static_cast<ZuraSprite*>(m_Toy), g_EmptySprite}) {
        EXPECT_EQ(b.GetBabyCurrentState1(notBaby), 0);
        EXPECT_EQ(b.GetBabyBiorhythm2(notBaby, energy), 50);
        b.SetBabyBiorhythm3(notBaby, energy, 10);
        b.IncrementBabyBiorhythm3(notBaby, energy, 10);
    }
    EXPECT_EQ(b.GetBabyBiorhythm2(&other, energy), 30);
    // 130 is held to the upper limit of 100, so the decrease by 40 that follows starts there and
    // gives 60, not 90.
    b.SetBabyBiorhythm3(&other, energy, 130);
    EXPECT_EQ(record.GetBiorhythmValue(0), 100);
    b.IncrementBabyBiorhythm3(&other, energy, -40);
    EXPECT_EQ(record.GetBiorhythmValue(0), 60);
    // A biorhythm outside the record's list reads 50 and changes nothing.
    for (const BabyBiorhythm which : {outside, negative}) {
        EXPECT_EQ(b.GetBabyBiorhythm2(&other, which), 50);
        b.SetBabyBiorhythm3(&other, which, 1);
        b.IncrementBabyBiorhythm3(&other, which, 1);
    }
    // Goes through the whole record, so a write with a bad index that landed in a neighbouring
    // entry would show up.
    for (int i = 0; i < FuzloInfo::c_NumBiorhythms; ++i)
        EXPECT_EQ(record.GetBiorhythmValue(i), i == 0 ? 60 : before[static_cast<size_t>(i)]) << i;
}

} // namespace
} // namespace babytest
