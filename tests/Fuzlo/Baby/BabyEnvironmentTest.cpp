// What the baby notices each frame: a sprite held near its face and the
// reach for it, the crying search, drying tears, the throw's flight. The
// baby stands at (320, 300) facing the viewer; its face ball at (320, 280).
#include "BabyWorldFixture.h"

namespace babyworld {
namespace {

class SpyGoals : public GoalManager {
public:
    void SearchAndAddGoal(GoalSearchContext context, EventName event, ZuraSprite*, ZuraSprite*, bool) override
    {
        m_Searches.emplace_back(context, event);
    }
    std::vector<std::pair<int, int>> m_Searches;
};

class BabyEnvironmentTest : public BabyWorldTest {
protected:
    void SetUp() override
    {
        BabyWorldTest::SetUp();
        // The goals stay as the handlers add them: the reach and play goals
        // are not built yet and would end at once.
        m_Baby->GetGoalManager()->SetGoalProcessingFlag(false);
        m_Baby->SetBall(1, XPoint(320, 280));
        m_Held = MakeToy(XPoint(320, 320));
    }

    // Frames from the current tick to `last`, the user holding `held`.
    void RunTo(int last, ZuraSprite* held)
    {
        for (int tick = g_ShlGlobals->m_frameTick + 1; tick <= last; ++tick) {
            SetTick(tick);
            ZuraSprite::SetUserGrab(held);
            m_Baby->HandleMiscEnvironment();
        }
    }

    const GoalToken& Active() { return *m_Baby->GetGoalManager()->GetActiveGoalToken(); }

    WorldToy* m_Held = nullptr;
};

TEST_F(BabyEnvironmentTest, TheBabyReachesForWhatIsHeldNearItsFaceAfterTheWaitOnItsTicks)
{
    SetTick(6);
    RunTo(7, m_Held);
    EXPECT_EQ(m_Baby->m_offeredSprite.Get(), m_Held);
    EXPECT_EQ(m_Baby->m_offeredSinceTick, 7);
    RunTo(20, m_Held); // 13 ticks: not yet, and only 14 is weighed
    EXPECT_EQ(Active().m_Index, -1);
    RunTo(21, m_Held);
    EXPECT_EQ(Active().m_Index, eBabyGoal_ReactToCursorHeldSprite);
    EXPECT_EQ(Active().m_Priority, 99);
    EXPECT_EQ(Active().m_Subject.Get(), m_Held);
    EXPECT_EQ(Active().m_Object.Get(), g_EmptySprite);
    EXPECT_EQ(m_Baby->m_offeredSprite.Get(), nullptr);
    EXPECT_EQ(m_Baby->m_offeredSinceTick, 0);

    // Now busy with it: no second reach goal.
    RunTo(70, m_Held);
    EXPECT_EQ(Active().m_Index, eBabyGoal_ReactToCursorHeldSprite);
    EXPECT_EQ(m_Baby->GetGoalManager()->GetGoal(1).m_Index, -1);
}

TEST_F(BabyEnvironmentTest, ALargeSpriteIsPlayedWithAndAHighPriorityGoalIsNotInterrupted)
{
    m_Held->SetAdjValue(eAdjSize, 100);
    SetTick(0);
    RunTo(21, m_Held);
    EXPECT_EQ(Active().m_Index, eBabyGoal_PlayWithSprite);

    m_Baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    m_Baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Sleep, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    RunTo(100, m_Held);
    EXPECT_EQ(Active().m_Index, eBabyGoal_Sleep);
    EXPECT_EQ(m_Baby->m_offeredSprite.Get(), m_Held); // noticed all the while
}

TEST_F(BabyEnvironmentTest, ABabyHeldOutsideTheBoxOrLetGoIsForgotten)
{
    auto* other = Make<WorldBaby>("other", Around(XPoint(320, 320)), m_Room);
    SetTick(0);
    RunTo(70, other);
    EXPECT_EQ(m_Baby->m_offeredSprite.Get(), nullptr);
    EXPECT_EQ(Active().m_Index, -1);

    RunTo(77, m_Held);
    EXPECT_EQ(m_Baby->m_offeredSprite.Get(), m_Held);
    RunTo(78, nullptr); // not a tick of the offer: cleared all the same
    EXPECT_EQ(m_Baby->m_offeredSprite.Get(), nullptr);
    EXPECT_EQ(m_Baby->m_offeredSinceTick, 0);

    RunTo(84, m_Held);
    EXPECT_EQ(m_Baby->m_offeredSprite.Get(), m_Held);
    m_Held->SetDrawPoint(XPoint(320 + 91, 320)); // past the box's right edge (410)
    RunTo(91, m_Held);
    EXPECT_EQ(m_Baby->m_offeredSprite.Get(), nullptr);
}

// The goal the baby is busy with: put in the first slot as running.
void RunningGoal(WorldBaby& baby, int goal, int priority)
{
    GoalToken& slot = baby.GetGoalManager()->GetGoal(0);
    slot = GoalToken(goal, priority, g_EmptySprite, g_EmptySprite, -1, -1, -1);
    slot.m_Status = eGoalStatus_Running;
}
// A baby that chooses no goals of its own: only the offer could change
// its active goal.
class OfferBaby : public WorldBaby {
public:
    using WorldBaby::WorldBaby;
    void GenerateNewGoal() override {}
};

TEST_F(BabyEnvironmentTest, TheOfferIsIgnoredByItsRulesAndStaysNoticed)
{
    struct Case {
        const char* rule;
        std::function<void(OfferBaby&, WorldToy&)> set;
    };
    const Case cases[] = {
        {"spoon", [](WorldBaby&, WorldToy& h) { h.SetAdjValue(eAdjVoda, 50); }},
        {"kind 35", [](WorldBaby&, WorldToy& h) { h.SetAdjValue(eAdjVoda, 35); }},
        {"edible while wanting to eat",
            [](WorldBaby& b, WorldToy& h) {
                h.SetAdjValue(eAdjEdible, 10);
                RunningGoal(b, eBabyGoal_Eat, 98);
            }},
        {"playing blocks",
            [](WorldBaby& b, WorldToy&) { RunningGoal(b, eBabyGoal_PlayBlocks, 50); }},
        {"crying about something else", [](WorldBaby& b, WorldToy&) { b.m_cryingStage = 1; }},
        {"wanting something else",
            [](WorldBaby& b, WorldToy&) {
                b.m_WantsIt = false;
                RunningGoal(b, eBabyGoal_WantAndSeekSprite, 50);
            }},
    };
    for (const Case& c : cases) {
        OfferBaby* baby = Make<OfferBaby>("baby", Around(XPoint(320, 300), 40), m_Room);
        baby->MakeManagers();
        // Not due to poop: only the offer's rules are at play.
        if (FuzloInfo* record = baby->GetFuzloInfo())
            record->m_DiaperTimer = 14 * 60;
        baby->SetBall(1, XPoint(320, 280));
        WorldToy* held = MakeToy(XPoint(320, 320));
        c.set(*baby, *held);
        const int goal = baby->GetGoalManager()->GetActiveGoalToken()->m_Index;
        for (int tick = 1; tick <= 140; ++tick) {
            SetTick(tick);
            ZuraSprite::SetUserGrab(held);
            baby->HandleMiscEnvironment();
        }
        EXPECT_EQ(baby->GetGoalManager()->GetActiveGoalToken()->m_Index, goal) << c.rule;
        EXPECT_EQ(baby->m_offeredSprite.Get(), held) << c.rule;
        ZuraSprite::SetUserGrab(nullptr);
        delete baby;
        delete held;
    }
}

TEST_F(BabyEnvironmentTest, TheCryingBabySearchesOnItsTicksAndDriedTearsSink)
{
    delete m_Baby->m_goalManager;
    auto* goals = new SpyGoals;
    goals->InitGoalManager(m_Baby);
    m_Baby->m_goalManager = goals;
    m_Baby->m_cryingStage = 2;
    m_Baby->m_tearsWelling = true;
    SetTick(0);
    RunTo(141, nullptr);
    EXPECT_EQ(goals->m_Searches, (std::vector<std::pair<int, int>>{{eSearch_Idle, -1}, {eSearch_Idle, -1}}));
    EXPECT_TRUE(m_Baby->m_tearsWelling); // still crying

    m_Baby->m_cryingStage = -1;
    m_Baby->m_tearWellLevel = 30;
    RunTo(142, nullptr);
    EXPECT_FALSE(m_Baby->m_tearsWelling);
    EXPECT_EQ(m_Baby->m_tearWellLevel, 0);
    RunTo(300, nullptr);
    EXPECT_EQ(goals->m_Searches.size(), 2u);
}

TEST_F(BabyEnvironmentTest, TheThrownSpriteFliesOnItsLineWithAHopAndLandsOnTheTarget)
{
    WorldBaby& baby = *m_Baby;
    WorldToy* ball = MakeToy(XPoint(100, 100));
    baby.m_thrownSprite = ball;
    baby.m_throwTargetSprite = m_Held;
    baby.m_throwStartPoint = XPoint(100, 100);
    baby.m_throwTargetPoint = XPoint(201, 301);
    baby.m_throwFrames = 4;
    baby.m_throwFrame = 0;
    const XPoint path[] = {{125, 120}, {150, 140}, {175, 220}, {201, 301}};
    for (const XPoint& expected : path) {
        RunTo(g_ShlGlobals->m_frameTick + 1, nullptr);
        EXPECT_EQ(ball->GetDrawPoint(), expected);
    }
    EXPECT_EQ(baby.m_throwProgress, 1.0);
    EXPECT_EQ(baby.m_throwFrame, -1);
    EXPECT_TRUE(ball->m_CheckBabyHits);
    EXPECT_EQ(baby.m_thrownSprite.Get(), nullptr);
    EXPECT_EQ(baby.m_throwTargetSprite.Get(), nullptr);

    // A record of no frame ends at once at its target; a thrown sprite that
    // is gone is not moved.
    ball->m_CheckBabyHits = false;
    baby.m_thrownSprite = ball;
    baby.m_throwFrames = 0;
    baby.m_throwFrame = 0;
    baby.m_throwTargetPoint = XPoint(50, 60);
    RunTo(g_ShlGlobals->m_frameTick + 1, nullptr);
    EXPECT_EQ(ball->GetDrawPoint(), XPoint(50, 60));
    EXPECT_EQ(baby.m_throwFrame, -1);
    WorldToy* gone = MakeToy(XPoint(10, 10));
    baby.m_thrownSprite = gone;
    baby.m_throwFrames = 2;
    baby.m_throwFrame = 0;
    delete gone;
    RunTo(g_ShlGlobals->m_frameTick + 2, nullptr);
    EXPECT_EQ(baby.m_throwFrame, -1);
}

} // namespace
} // namespace babyworld
