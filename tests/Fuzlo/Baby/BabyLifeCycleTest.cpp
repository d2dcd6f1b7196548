// The baby's reset, fail-safe and arrival in a room, and the toy it hoards.
#include "BabyWorldFixture.h"

#include "World/Ledge.h"
#include "World/Sprite_BubbleSuit.h"

namespace babyworld {
namespace {

using BabyLifeCycleTest = BabyWorldTest;

// Stands in for the suit and records how it is dismissed: who wore it, whether it burst and how
// many times GoAway was called. It draws nothing and doesn't call the base class's GoAway.
class SpyBubbleSuit : public Sprite_BubbleSuit {
public:
    SpyBubbleSuit(std::string, const XRect& rect, std::vector<std::string>*) { PlaceDrawRect(rect); }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    void GoAway(ZuraSprite* wearer, bool burst) override
    {
        m_Wearer = wearer;
        m_Burst = burst;
        ++m_Gone;
    }
    ZuraSprite* m_Wearer = nullptr;
    // Starts as true so that the test's check for false passes only if GoAway really handed over
    // false.
    bool m_Burst = true;
    int m_Gone = 0;
};

// Every link and counter is first set to something other than its cleared value, so each check
// after the reset shows a real change.
TEST_F(BabyLifeCycleTest, TheResetRunsItsStepsInOrderAndClearsEveryLink)
{
    BabySprite& baby = *m_Baby;
    // The goal stays as added (eating is not built: it would end at once).
    baby.GetGoalManager()->SetGoalProcessingFlag(false);
    baby.GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Eat, 50, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    Ledge ledge;
    ledge.SetOccupied(true);
    baby.m_ledge = &ledge;
    WorldToy* seat = MakeToy(XPoint(10, 10));
    WorldToy* thrown = MakeToy(XPoint(20, 20));
    // Made non-physical here, because the reset must turn a thrown toy physical again before it
    // drops the link to it.
    thrown->SetPhysical(false);
    baby.m_seatSprite = seat;
    baby.m_thrownSprite = thrown;
    baby.m_throwTargetSprite = seat;
    baby.m_throwFrame = 3;
    baby.m_glideFrame = 2;
    baby.m_musicJam = 2;
    baby.m_obeyHorizon = false;
    auto* cursor = static_cast<CursorSprite*>(g_CursorSprite);
    cursor->SetBabyInCribList(&baby, static_cast<EBabyInOtherRoomState>(1));
    baby.m_voicePhraseHistory.PushPhrase(VoicePhraseToken{});
    // Moves the baby out of its room, so that finding it in m_Room afterwards proves the reset
    // brought it back.
    g_Oberon.MoveZuraToHost(baby, *m_Limbo, -1);

    baby.ResetCharacter();

    // The whole log is compared, so a missing, extra or reordered step fails the test.
    const std::vector<std::string> steps = {"stack 2", "no transition", "track 0", "track 1", "track 2", "track 3",
        "detach", "look ahead", "follows"};
    EXPECT_EQ(m_Log, steps);
    EXPECT_EQ(baby.GetGoalManager()->GetActiveGoalToken()->m_Index, -1);
    EXPECT_TRUE(baby.m_obeyHorizon);
    EXPECT_EQ(baby.m_seatSprite.Get(), nullptr);
    EXPECT_EQ(baby.m_ledge.Get(), nullptr);
    EXPECT_FALSE(ledge.GetOccupied());
    EXPECT_EQ(baby.m_musicJam, 0);
    EXPECT_EQ(cursor->GetMyInCribStatus(&baby), 0);
    EXPECT_EQ(baby.m_throwFrame, -1);
    EXPECT_EQ(baby.m_glideFrame, -1);
    EXPECT_TRUE(thrown->GetPhysical());
    EXPECT_EQ(baby.m_thrownSprite.Get(), nullptr);
    EXPECT_EQ(baby.m_throwTargetSprite.Get(), nullptr);
    EXPECT_EQ(baby.m_voicePhraseHistory.GetN(), 0);
    EXPECT_EQ(baby.GetInHost(), m_Room);

    // Null links and no cursor are passed over.
    g_CursorSprite = nullptr;
    // The first reset has already nulled the links, so this second call runs with none of them set
    // and with no cursor either.
    baby.ResetCharacter();
    g_CursorSprite = cursor;
}

TEST_F(BabyLifeCycleTest, TheFailSafeEndsInItsStateWithGoalsOffAndNoTransition)
{
    BabySprite& baby = *m_Baby;
    // A plain fail-safe state: the test is FailSafe's, not the state's.
    State* failSafe = SBehaviorRegistry::ReplaceState(
        State(static_cast<int16_t>(eBabyState_FailSafeState), c_BuiltInCallerID), eBabyState_FailSafeState);
    baby.NewState(eBabyState_Held);
    baby.FailSafe();
    EXPECT_EQ(baby.GetCurState(), eBabyState_FailSafeState);
    EXPECT_FALSE(baby.GetGoalManager()->GetGoalProcessing());
    EXPECT_FALSE(baby.IsEntering());
    EXPECT_FALSE(baby.IsLeaving());
    // The log isn't cleared after NewState, so this count covers that call as well as FailSafe.
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "detach"), 2);
    delete SBehaviorRegistry::ReplaceState(*failSafe, eBabyState_FailSafeState);
    delete failSafe;
}

TEST_F(BabyLifeCycleTest, ArrivingPlacesTheBabyWithinItsRangesHiddenWithANewHoardPoint)
{
    WorldBaby& baby = *m_Baby;
    const int horizon = m_Room->GetHorizonAt(XPoint(0, 0));
    auto* suit = Make<SpyBubbleSuit>("suit", Around(XPoint(5, 5)), m_Room);
    for (int run = 0; run < 200; ++run) {
        // Each run gets its own fixed seed, 1000 to 1199, so the positions vary but a failing run
        // can be repeated.
        plat::SeedRandom(1000 + run);
        m_Log.clear();
        // Only the first run wears the suit. The other 199 arrive without one, which is why m_Gone
        // must end at exactly 1.
        baby.m_bubbleSuit = run == 0 ? suit : nullptr;
        baby.SwitchToNewEnvironment();
        EXPECT_EQ(m_Log.front(), "stack 2");
        EXPECT_EQ(m_Log.back(), "diaper");
        const XPoint at = baby.GetDrawPoint();
        EXPECT_EQ(baby.m_previousDrawPoint, at);
        EXPECT_GE(at.x, -1000);
        EXPECT_LE(at.x, 640 - 200);
        EXPECT_GE(at.y, horizon);
        EXPECT_LE(at.y, 480);
        EXPECT_GE(baby.m_entryCountdown, 3);
        EXPECT_LE(baby.m_entryCountdown, 6);
        const XPoint hoard = baby.m_internals.m_haulToPoint;
        EXPECT_GE(hoard.x, 100);
        EXPECT_LE(hoard.x, 540);
        EXPECT_LE(hoard.y, 380);
        EXPECT_EQ(baby.m_bubbleSuit.Get(), nullptr);
    }
    EXPECT_EQ(suit->m_Gone, 1);
    EXPECT_EQ(suit->m_Wearer, &baby);
    EXPECT_FALSE(suit->m_Burst);
}

// From the hoard at (100, 300), the near toy is 60 across and 80 down, exactly 100 away, and is
// still refused. One pixel further, at 161, the distance is about 100.6 and the toy qualifies. The
// big toy is 400 away, so only its size rules it out.
TEST_F(BabyLifeCycleTest, TheHoardedToyNeverLiesNearTheHoardOrIsTooBig)
{
    m_Baby->m_internals.m_haulToPoint = XPoint(100, 300);
    WorldToy* near = MakeToy(XPoint(160, 380)); // exactly 100 away
    WorldToy* big = MakeToy(XPoint(500, 300));
    big->SetAdjValue(eAdjSize, 100);
    // Asked before the third toy exists: with no candidate left, the answer is null.
    EXPECT_EQ(m_Baby->GetHoardingSprite(), nullptr);
    WorldToy* away = MakeToy(XPoint(161, 380));
    // Asked repeatedly, so that a choice that sometimes fell on a refused toy would show up.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(m_Baby->GetHoardingSprite(), away);
    (void)near;
}

} // namespace
} // namespace babyworld
