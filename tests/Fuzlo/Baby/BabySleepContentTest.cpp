// The starter baby's script plays what its sleeping, carrying and
// coming-back code pushes: the sleep cycle from Sleep0 through snoring to
// waking (both ways of falling asleep), the held and landing actions, and
// the way back into view.
#include "BabyFixture.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Behaviours/BabyBehaviourNames.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Platform/System/Random.h"
#include "World/Sprite_Hand.h"
#include "support/FixtureWorld.h"

namespace babytest {
namespace {

class BabySleepContentTest : public BabyTest {
protected:
    void SetUp() override
    {
        BabyTest::SetUp();
        const uint32_t state = plat::RandomState();
        InitMath();
        plat::SeedRandom(state);
        testsupport::MakeHandAndEmptySprite();
        for (Sprite_Hand** hand : {&g_HandL, &g_HandR}) {
            auto* made = new Sprite_Hand;
            g_Oberon.AddZura(*made);
            *hand = made;
        }
        // Wide enough to put a baby beyond the play area.
        m_Room->SetWorldBoundary(XRect(-1000, -1000, 1640, 1480));
    }

    // With `ownGoals` false the baby chooses no goals of its own (it idles
    // in no state).
    BabySprite* StarterBaby(bool ownGoals = true)
    {
        BabySprite* baby = InitialisedBaby();
        EXPECT_TRUE(baby->HasFigure()) << "error " << XApex::lastClearedError << " " << XApex::theirErrorParamString1;
        baby->GetGoalManager()->SetGoalProcessingFlag(ownGoals);
        // Past the entrance: the baby sits idle.
        for (int frame = 0; frame < 60; ++frame)
            Frame(*baby);
        return baby;
    }

    static void Frame(BabySprite& baby)
    {
        baby.RunUpdate();
        ++g_ShlGlobals->m_frameTick;
    }

    // Appends the action when it differs from the last one noted.
    static void Note(std::vector<int>& actions, int action)
    {
        if (actions.empty() || actions.back() != action)
            actions.push_back(action);
    }

    static bool Has(const std::vector<int>& actions, int action)
    {
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    }

    // Where `later` is played after `earlier`.
    static bool Follows(const std::vector<int>& actions, int earlier, int later)
    {
        const auto first = std::find(actions.begin(), actions.end(), earlier);
        return first != actions.end() && std::find(first, actions.end(), later) != actions.end();
    }
};

TEST_F(BabySleepContentTest, TheScriptHasEveryActionTheBabysCodePushes)
{
    BabySprite* baby = StarterBaby();
    for (int action : {15, 17, 18, 20, 54, 566, 568, 569, 570, 571, 572, 573, 574, 575})
        EXPECT_TRUE(baby->IsOKAction(action)) << action;
}

// Seeded sleeps from Sleep0 at energy 80: drifting off, one way of
// falling asleep, asleep with snores, waking and awake again, and the state
// handed back. Over seeds both ways come up, and snores.
TEST_F(BabySleepContentTest, TheBabySleepsThroughTheWholeCycleAndSnores)
{
    BabySprite* baby = StarterBaby();
    std::set<int> waysAsleep;
    std::vector<int> snores;
    for (uint32_t seed = 1; seed <= 12 && waysAsleep.size() < 2; ++seed) {
        plat::SeedRandom(seed);
        baby->NewState(eBabyState_None);
        baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Energy), 80);
        baby->ClearVocalizationRequests();
        baby->Sleep0();
        ASSERT_EQ(baby->GetCurState(), eBabyState_Sleep);
        std::vector<int> actions;
        bool asleep = false;
        int frames = 0;
        for (; frames < 1500 && baby->GetCurState() == eBabyState_Sleep; ++frames) {
            Frame(*baby);
            Note(actions, baby->GetCurAction());
            asleep |= baby->m_stateFlagA;
        }
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_NE(baby->GetCurState(), eBabyState_Sleep) << "still asleep after " << frames << " frames";
        EXPECT_TRUE(asleep);
        EXPECT_TRUE(Follows(actions, 566, 572));
        if (Has(actions, 568)) {
            waysAsleep.insert(568);
            EXPECT_TRUE(Follows(actions, 568, 574));
            EXPECT_TRUE(Follows(actions, 574, 569));
            EXPECT_TRUE(Follows(actions, 569, 572));
        } else {
            ASSERT_TRUE(Has(actions, 570));
            waysAsleep.insert(570);
            EXPECT_TRUE(Follows(actions, 570, 575));
            EXPECT_TRUE(Follows(actions, 575, 573));
            EXPECT_TRUE(Follows(actions, 573, 571));
            EXPECT_TRUE(Follows(actions, 571, 572));
        }
        // The energy came back while asleep (waking takes more than 85);
        // the snores breathed in and out on the snore cues.
        EXPECT_GE(baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy), 88);
        for (const BabyVocalizationRequest& request : baby->GetVocalizationRequests())
            snores.push_back(static_cast<int>(request.sound));
    }
    EXPECT_EQ(waysAsleep, (std::set<int>{568, 570}));
    EXPECT_TRUE(Has(snores, 16) && Has(snores, 17));
}

// The measurements' resting hold: the baby's own goal search puts it to
// sleep and, kept exhausted, it never wakes; without the hold a rested baby
// stays awake over the same frames.
TEST_F(BabySleepContentTest, TheRestHoldPutsTheBabyToSleepThroughItsGoalsAndKeepsItAsleep)
{
    struct HoldReset {
        ~HoldReset() { BabySprite::SetIdleHold(BabySprite::IdleHold::Choose); }
    } reset;
    for (const auto hold : {BabySprite::IdleHold::Choose, BabySprite::IdleHold::Rest}) {
        const bool resting = hold == BabySprite::IdleHold::Rest;
        SCOPED_TRACE(resting ? "rest" : "choose");
        BabySprite::SetIdleHold(hold);
        plat::SeedRandom(7);
        BabySprite* baby = StarterBaby();
        baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Energy), 100);
        int fellAsleep = -1;
        bool sleepGoal = false;
        bool woke = false;
        for (int frame = 0; frame < 3000; ++frame) {
            Frame(*baby);
            const bool asleep = baby->GetCurState() == eBabyState_Sleep && baby->AreWeAsleep();
            if (asleep && fellAsleep < 0) {
                fellAsleep = frame;
                const GoalToken* active = baby->GetGoalManager()->GetActiveGoalToken();
                sleepGoal = active != nullptr && active->m_Index == eBabyGoal_Sleep;
            }
            woke |= fellAsleep >= 0 && !asleep;
        }
        if (!resting) {
            EXPECT_LT(fellAsleep, 0);
            continue;
        }
        EXPECT_GE(fellAsleep, 0);
        EXPECT_LT(fellAsleep, 1500) << "the rest of the run is asleep";
        EXPECT_TRUE(sleepGoal);
        EXPECT_FALSE(woke);
    }
}

TEST_F(BabySleepContentTest, HeldTheBabyPlaysItsHeldActionAndLandsWithItsLandingAction)
{
    BabySprite* baby = StarterBaby(false);
    // Picked up off all fours: lifted with 18, then held still (19) while
    // the mouse stays put.
    baby->ResetStack(eResetInterruptNow, 5);
    baby->PushScript(10);
    for (int step = 0; step < 100 && baby->GetCurAction() != 10; ++step)
        baby->PopScript();
    ASSERT_EQ(baby->GetCurAction(), 10);
    g_ShlGlobals->m_rightButtonHistory[0] = true;
    baby->NewState(eBabyState_Held);
    std::vector<int> actions;
    for (int frame = 0; frame < 30; ++frame) {
        Frame(*baby);
        Note(actions, baby->GetCurAction());
    }
    EXPECT_EQ(baby->GetCurState(), eBabyState_Held);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front(), 18);
    EXPECT_TRUE(Follows(actions, 18, 19));
    g_ShlGlobals->m_rightButtonHistory[0] = false;
    actions.clear();
    for (int frame = 0; frame < 60; ++frame) {
        Frame(*baby);
        Note(actions, baby->GetCurAction());
    }
    // Let go: the next action after the held one is the landing.
    const auto next = std::find_if(actions.begin(), actions.end(), [](int a) { return a != -1 && a != 19; });
    EXPECT_TRUE(next != actions.end() && *next == 20) << actions.size();
    EXPECT_NE(baby->GetCurState(), eBabyState_Held);
}

TEST_F(BabySleepContentTest, OffScreenTheBabyPlaysItsWayBack)
{
    BabySprite* baby = StarterBaby();
    const XRect shell = g_ShlGlobals->GetShlRect();
    const XRect body = baby->GetDrawRect();
    baby->SetDrawPoint(XPoint(baby->GetDrawPoint().x - (body.right - shell.left) - 20, baby->GetDrawPoint().y));
    baby->NewState(eBabyState_Metascript);
    std::vector<int> actions;
    for (int frame = 0; frame < 40; ++frame) {
        Frame(*baby);
        Note(actions, baby->GetCurAction());
    }
    EXPECT_TRUE(Has(actions, 15));
    // Turned toward the room and crawled in.
    EXPECT_GT(baby->GetDrawRect().right, body.right - (body.right - shell.left) - 20);
}

} // namespace
} // namespace babytest
