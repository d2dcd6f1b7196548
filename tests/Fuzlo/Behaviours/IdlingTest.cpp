// Idling: the idle goal, the pause between goals, the script-playing plan
// and state, and the fail-safe state.
#include "BehaviourFixture.h"

#include <algorithm>

#include "Behaviours/BabyIdleBehaviours.h"
#include "Characters/EmotionManager.h"

namespace behaviourtest {
namespace {

// A baby that logs where its head goes and what it lets go of.
class CueBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    void SetHeadTracking(bool on, XSprite* sprite, HeadTrackMode mode, int rate, bool eyesOnly) override
    {
        m_Seen.push_back(sprite == m_Tagged ? "look subject" : sprite == m_Carried ? "look carried" : "look other");
        FrameBaby::SetHeadTracking(on, sprite, mode, rate, eyesOnly);
    }
    void LookAtUser() override
    {
        m_Seen.push_back("look user");
        FrameBaby::LookAtUser();
    }
    void DetachSprites(int speed, int angle) override
    {
        m_Seen.push_back("let go");
        FrameBaby::DetachSprites(speed, angle);
    }
    std::vector<std::string> m_Seen;
    XSprite* m_Tagged = nullptr;
    XSprite* m_Carried = nullptr;
};

// A toy that logs being sent flying.
class FlyingToy : public ZuraSprite {
public:
    explicit FlyingToy(std::vector<std::string>* log) : m_Seen(log) {}
    using ZuraSprite::SetVelocity;
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    XTPoint<double> SetVelocity(double speed, double angle) override
    {
        if (m_Seen != nullptr)
            m_Seen->push_back("toss");
        return ZuraSprite::SetVelocity(speed, angle);
    }
    std::vector<std::string>* m_Seen;
};

// A goal that plays the script of its first parameter through the
// metascript plan, making room first when its third is 1.
class PlayGoal : public Goal {
public:
    PlayGoal() : Goal(20041, "zzztest", true, c_BuiltInCallerID) {}
    Goal* Clone() const override { return new PlayGoal(*this); }
    void Execute(CharacterSprite&, GoalToken& token) override
    {
        if (token.m_Status == eGoalStatus_New) {
            token.m_PlanToken.m_Index = eBabyPlan_Metascript;
            token.m_PlanToken.m_Param1 = token.m_Param1;
            token.m_PlanToken.m_Param2 = token.m_Param2;
            token.m_PlanToken.m_Param3 = token.m_Param3;
        } else if (token.m_Status != eGoalStatus_Running) {
            token.m_Status = eGoalStatus_Done;
        }
    }
};

// A test action: `frames` frames of sitting, the cues on the second.
std::string SitAction(int number, int frames, const std::string& cues = "")
{
    std::string text = "action test" + std::to_string(number) + " " + std::to_string(number) +
                       " from sit to sit\n  variant\n    fSit " + cues;
    for (int i = 1; i < frames; ++i)
        text += " fSit";
    return text + "\nend\n";
}

using IdlingTest = BehaviourTest;

TEST_F(IdlingTest, IdleScoresOnlyWithNothingToDoAndNoSprite)
{
    FrameBaby* baby = StarterBaby();
    struct Case {
        GoalSearchContext context;
        ZuraSprite* subject;
        ZuraSprite* object;
        int score;
    };
    const Case cases[] = {
        {eSearch_Idle, nullptr, g_EmptySprite, 50},
        {eSearch_Event, g_EmptySprite, g_EmptySprite, 0},
        {eSearch_Biorhythm, g_EmptySprite, g_EmptySprite, 0},
        {eSearch_OtherBaby, g_EmptySprite, g_EmptySprite, 0},
        {eSearch_Idle, g_CursorSprite, g_EmptySprite, 0},
        {eSearch_Idle, g_EmptySprite, g_CursorSprite, 0},
    };
    for (const Case& c : cases) {
        int priority = 0;
        int param1 = 0;
        EXPECT_EQ(Score(*baby, eBabyGoal_Idle, c.context, c.subject, c.object, priority, param1), c.score)
            << c.context;
        if (c.score != 0) {
            EXPECT_EQ(priority, 75);
        }
    }
}

TEST_F(IdlingTest, APauseComplainsOfADirtyDiaperAndRepeatsOnceWhenTired)
{
    FrameBaby* baby = StarterBaby();
    baby->GetGoalManager()->SetGoalProcessingFlag(false);
    Goal& pause = *SBehaviorRegistry::GetGoal(eBabyGoal_Pause);
    // Clean: always the plain pause, no emotion.
    baby->SetDiaperStatus(static_cast<EDiaperStatus>(0));
    for (int i = 0; i < 50; ++i) {
        GoalToken token(eBabyGoal_Pause, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1);
        pause.Execute(*baby, token);
        ASSERT_EQ(token.m_PlanToken.m_Index, eBabyPlan_Metascript);
        EXPECT_EQ(token.m_PlanToken.m_Param1, 48);
        EXPECT_TRUE(token.m_ReplaceOnInterrupt);
    }
    EXPECT_EQ(baby->m_emotionManager->GetEmotionCount(), 0);
    // Dirty: nine in ten complain, each with an angry or sad emotion.
    baby->SetDiaperStatus(static_cast<EDiaperStatus>(1));
    int complaints = 0;
    for (int i = 0; i < 200; ++i) {
        baby->m_emotionManager->InitEmotions(baby);
        GoalToken token(eBabyGoal_Pause, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1);
        pause.Execute(*baby, token);
        const bool complained = token.m_PlanToken.m_Param1 == 695;
        complaints += complained ? 1 : 0;
        ASSERT_EQ(baby->m_emotionManager->GetEmotionCount(), complained ? 1 : 0);
        if (complained) {
            const int emotion = baby->m_emotionManager->GetEmotion(0).m_Index;
            EXPECT_TRUE(emotion == 1 || emotion == 2) << emotion;
        }
    }
    EXPECT_NEAR(complaints, 180, 20);
    // Tired (energy 20): played once more with three chances in four, and
    // only once; at 25 never.
    int repeats = 0;
    for (int i = 0; i < 200; ++i) {
        SetEnergy(*baby, 20);
        GoalToken token(eBabyGoal_Pause, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1);
        token.m_Status = eGoalStatus_PlanSucceeded;
        pause.Execute(*baby, token);
        if (token.m_Status == eGoalStatus_New) {
            ++repeats;
            EXPECT_EQ(GoalFields(token).m_goalCount, 1);
            token.m_Status = eGoalStatus_PlanSucceeded;
            pause.Execute(*baby, token);
        }
        EXPECT_EQ(token.m_Status, eGoalStatus_Done);
        SetEnergy(*baby, 25);
        GoalToken rested(eBabyGoal_Pause, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1);
        rested.m_Status = eGoalStatus_PlanSucceeded;
        pause.Execute(*baby, rested);
        EXPECT_EQ(rested.m_Status, eGoalStatus_Done);
    }
    EXPECT_NEAR(repeats, 150, 25);
}

TEST_F(IdlingTest, TheScriptPlanPlaysAndSucceedsMakingRoomFirstWhenAsked)
{
    InstallScript(SitAction(700, 6));
    FrameBaby* baby = StarterBaby();
    baby->m_ChoosesGoals = false;
    delete SBehaviorRegistry::ReplaceGoal(PlayGoal(), eBabyGoal_ZZZTest);
    for (const int makeRoom : {0, 1}) {
        m_Trace.clear();
        baby->GetGoalManager()->AddGoal(
            GoalToken(eBabyGoal_ZZZTest, 99, g_EmptySprite, g_EmptySprite, 700, 1, makeRoom));
        // Both steps run at once: nobody is near, so the room is made in
        // the make-room state's entry call and the script starts.
        EXPECT_EQ(baby->GetCurState(), eBabyState_Metascript) << makeRoom;
        EXPECT_EQ(baby->GetHistory(1) == eBabyState_GimmeSpace, makeRoom == 1) << makeRoom;
        ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index == -1; }, 60)) << makeRoom;
        // The script ran out and the plan succeeded: the goal ended.
        XTimestamp started;
        EXPECT_TRUE(baby->GetGoalManager()->GetGoalFromHistory(eBabyGoal_ZZZTest, started));
    }
}

TEST_F(IdlingTest, AScriptPlanGivenAnActionTheScriptLacksEndsWithinAFrame)
{
    FrameBaby* baby = StarterBaby();
    baby->m_ChoosesGoals = false;
    delete SBehaviorRegistry::ReplaceGoal(PlayGoal(), eBabyGoal_ZZZTest);
    // Past the script's table, negative, and a number the starter script
    // leaves empty.
    for (const int action : {9999, -3, 700}) {
        ASSERT_FALSE(baby->IsOKAction(action)) << action;
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_ZZZTest, 99, g_EmptySprite, g_EmptySprite, action, 1, 0));
        EXPECT_EQ(baby->GetCurState(), eBabyState_Metascript) << action;
        EXPECT_TRUE(FramesUntil([&] { return Active(*baby).m_Index == -1; }, 2)) << action;
    }
}

TEST_F(IdlingTest, TheScriptStateAnswersItsCuesInOrder)
{
    InstallScript(SitAction(701, 4, "cueCode1(releaseObject) cueCode1(useObject) cueCode1(lookAtInterest) "
                                    "cueCode1(lookAtInteractor)"));
    auto* baby = StarterBaby<CueBaby>();
    baby->GetGoalManager()->SetGoalProcessingFlag(false);
    auto* toy = new FlyingToy(&baby->m_Seen);
    g_Oberon.AddZura(*toy);
    auto* carried = new FlyingToy(nullptr);
    g_Oberon.AddZura(*carried);
    baby->m_Tagged = toy;
    baby->m_Carried = carried;
    baby->SetShiftSprite(carried);
    // The toss only while the state's fourth flag is set (the entry call
    // already plays the first step).
    BabyFields(*baby).m_stateFlag4 = true;
    baby->m_Seen.clear();
    baby->PlayScript3(701, toy, g_CursorSprite);
    Frames(6);
    // Object (the hand: the player), subject, the toss, the let-go and the
    // head after what was let go.
    // (Looking at the player aims the head at the player's stand-in.)
    std::erase(baby->m_Seen, std::string("look other"));
    const std::vector<std::string> expected = {"look user", "look subject", "toss", "let go", "look carried"};
    const auto at = std::search(baby->m_Seen.begin(), baby->m_Seen.end(), expected.begin(), expected.end());
    std::string seen;
    for (const std::string& entry : baby->m_Seen)
        seen += entry + ", ";
    EXPECT_NE(at, baby->m_Seen.end()) << seen;
    baby->SetShiftSprite(nullptr);
}

TEST_F(IdlingTest, TheFailSafeStateTurnsGoalsBackOnOnlyAtTheScriptsEndOrWhenLeft)
{
    InstallScript(SitAction(702, 10));
    FrameBaby* baby = StarterBaby();
    baby->m_ChoosesGoals = false;
    GoalManager& goals = *baby->GetGoalManager();
    for (const bool leave : {false, true}) {
        baby->NewState(eBabyState_None);
        goals.SetGoalProcessingFlag(false);
        baby->ResetStack(eResetInterruptNow, 5);
        baby->PushScript(702);
        Frames(1);
        baby->NewState(eBabyState_FailSafeState);
        Frames(3);
        EXPECT_FALSE(goals.GetGoalProcessing()) << leave;
        if (leave)
            baby->NewState(eBabyState_None);
        else
            FramesUntil([&] { return goals.GetGoalProcessing(); }, 20);
        EXPECT_TRUE(goals.GetGoalProcessing()) << leave;
    }
}

} // namespace
} // namespace behaviourtest
