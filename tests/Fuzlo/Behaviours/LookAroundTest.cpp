// Looking around at the toys and making room.
#include "BehaviourFixture.h"

#include "Objects/ToySprite.h"

namespace behaviourtest {
namespace {

// A baby that logs the events it sends itself.
class EventBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    // Logs the event before handing it to FrameBaby, so the list keeps the order of sending and
    // the baby still reacts as usual.
    void PushEvent(EventName event, ZuraSprite* subject, ZuraSprite* object) override
    {
        m_Events.push_back(static_cast<int>(event));
        FrameBaby::PushEvent(event, subject, object);
    }
    std::vector<int> m_Events;
};

class FloorToy : public ToySprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class LookAroundTest : public BehaviourTest {
protected:
    // Puts a toy into the world with a 10 by 10 rectangle centred on the point: (150, 350) gives
    // 145, 345 to 155, 355. The caller owns the toy and must delete it.
    FloorToy* ToyAt(XPoint at)
    {
        auto* toy = new FloorToy;
        toy->SetAdjValue(eAdjType, 6);
        toy->SetAdjValue(eAdjVoda, 2);
        toy->SetDrawRect(XRect(at.x - 5, at.y - 5, at.x + 5, at.y + 5));
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
        return toy;
    }
    // Sets both values of the rotation fudger to the same angle, so the two agree from the start.
    static void Turn(BabySprite& baby, int rotation)
    {
        Fudger& turn = baby.GetFudger(FudgerType::rotation);
        turn.SetCurVal(rotation);
        turn.SetFudgerNow(rotation);
    }
};

// The left, right and bottom limits lie 100 pixels inside the window: 100, 640 - 100 = 540 and 480
// - 100 = 380. A rectangle exactly on a limit still scores, one pixel past it scores 0.
TEST_F(LookAroundTest, TheLookAroundKeepsClearOfTheSidesAndBottomButNotTheTop)
{
    FrameBaby* baby = StarterBaby();
    struct Case {
        const char* name;
        XRect rect;
        int score;
    };
    // The window is 640 by 480.
    const Case cases[] = {
        {"well inside", XRect(200, 200, 330, 300), 200},
        {"left at 100", XRect(100, 200, 230, 300), 200},
        {"left at 99", XRect(99, 200, 229, 300), 0},
        {"right at 540", XRect(410, 200, 540, 300), 200},
        {"right at 541", XRect(411, 200, 541, 300), 0},
        {"bottom at 380", XRect(200, 280, 330, 380), 200},
        {"bottom at 381", XRect(200, 281, 330, 381), 0},
        {"above the top", XRect(200, -50, 330, 50), 200},
    };
    for (const Case& c : cases) {
        baby->PlaceDrawRect(c.rect);
        int priority = 0;
        int param1 = 0;
        EXPECT_EQ(Score(*baby, eBabyGoal_LookAroundAtToys, eSearch_Idle, g_EmptySprite, g_EmptySprite, priority,
                      param1),
            c.score)
            << c.name;
    }
    // Back to the rectangle that scored 200, so that only the crying can bring the score to 0.
    baby->PlaceDrawRect(XRect(200, 200, 330, 300));
    // Stage 0 already counts as crying; -1 means not crying.
    baby->m_cryingStage = 0;
    int priority = 0;
    int param1 = 0;
    EXPECT_EQ(Score(*baby, eBabyGoal_LookAroundAtToys, eSearch_Idle, g_EmptySprite, g_EmptySprite, priority, param1),
        0)
        << "crying";
    baby->m_cryingStage = -1;
}

TEST_F(LookAroundTest, ABabyFacingThePlayerSkipsTheTurn)
{
    // 59 either way is the last angle that counts as facing the player, 60 the first that does
    // not; -100 tries the other side.
    for (const int rotation : {0, 59, -59, 60, -100}) {
        FrameBaby* baby = StarterBaby();
        baby->m_ChoosesGoals = false;
        // The turn has to come before the goal, since the state is checked right after AddGoal
        // with no frame in between.
        Turn(*baby, rotation);
        baby->GetGoalManager()->AddGoal(
            GoalToken(eBabyGoal_LookAroundAtToys, 75, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        const bool faces = rotation >= -59 && rotation <= 59;
        // A baby turned away spins on the spot toward the front at once.
        EXPECT_EQ(baby->GetCurState(), faces ? eBabyState_LookAroundAtToys : eBabyState_SpinOnAFoot) << rotation;
        if (!faces) {
            EXPECT_EQ(baby->m_locomoteKind, 11);
            EXPECT_EQ(baby->m_stateValue1, 0) << "the spin aims at the middle of the window";
            // The turn goes to the front, then the looking starts.
            EXPECT_TRUE(FramesUntil([&] { return baby->GetCurState() == eBabyState_LookAroundAtToys; }, 60))
                << rotation;
            // The spin need not end at exactly 0; within 30 of the front is enough.
            EXPECT_LE(std::abs(baby->GetSpriteRotation1(baby)), 30);
        }
        delete baby;
        // Drops the pointer to the deleted baby, so each rotation starts with a new one.
        m_Babies.clear();
    }
}

TEST_F(LookAroundTest, TheBabySinglesOutAToyOnlyBelowThePriorityLimit)
{
    // 75 and 76 lie on either side of the limit. Of the four combinations, only 75 with toys
    // should send the event.
    for (const int priority : {75, 76}) {
        for (const bool toys : {false, true}) {
            auto* baby = StarterBaby<EventBaby>();
            baby->m_ChoosesGoals = false;
            std::vector<FloorToy*> made;
            // The toys must exist before the goal is added, because the baby's toy list is checked
            // straight after AddGoal.
            if (toys)
                for (int x : {150, 250, 450})
                    made.push_back(ToyAt(XPoint(x, 350)));
            baby->GetGoalManager()->AddGoal(
                GoalToken(eBabyGoal_LookAroundAtToys, priority, g_EmptySprite, g_EmptySprite, -1, -1, -1));
            ASSERT_EQ(baby->GetCurState(), eBabyState_LookAroundAtToys);
            EXPECT_EQ(baby->m_toyList.GetSize(), toys ? 3 : 0);
            // An index of -1 means no goal is active. The events are counted only then, when the
            // whole plan has run.
            ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index == -1; }, 2000)) << priority;
            // Event 21 marks the singling out, and it must be logged exactly once.
            const bool singled = std::count(baby->m_Events.begin(), baby->m_Events.end(), 21) == 1;
            EXPECT_EQ(singled, toys && priority < 76) << priority << " " << toys;
            delete baby;
            for (FloorToy* toy : made)
                delete toy;
            m_Babies.clear();
        }
    }
}

TEST_F(LookAroundTest, MakingRoomHandsBackOnceAndWaitsForTheScriptWhenCrowded)
{
    // Nine frames of sitting keep the script running well past the checks made while the baby
    // waits.
    InstallScript("action test702 702 from sit to sit\n  variant\n    fSit fSit fSit fSit fSit fSit fSit fSit fSit\nend\n");
    FrameBaby* baby = StarterBaby(300, XPoint(320, 300));
    baby->m_ChoosesGoals = false;
    GoalManager& goals = *baby->GetGoalManager();
    // Nobody near, goals off (after a drop): they come back on in the entry
    // call, once.
    goals.SetGoalProcessingFlag(false);
    // Called directly, with no frame run before the checks, so the hand-back must happen inside
    // this call.
    baby->GimmeSpace0();
    EXPECT_TRUE(goals.GetGoalProcessing());
    EXPECT_TRUE(baby->m_stateFlagC);
    EXPECT_EQ(baby->m_tooCloseSprite.Get(), nullptr);
    // Crowded: it waits for the end of the running script, then hands back.
    FrameBaby* other = StarterBaby(301, XPoint(330, 300));
    // Clears the state left by the first part before goals are switched off again.
    baby->NewState(eBabyState_None);
    goals.SetGoalProcessingFlag(false);
    baby->ResetStack(eResetInterruptNow, 5);
    baby->PushScript(702);
    // Gets the script under way first, so that there is something to wait for.
    Frames(1);
    baby->GimmeSpace0();
    EXPECT_EQ(baby->m_tooCloseSprite.Get(), other);
    Frames(3);
    // Only four frames have run since the push, so the nine-frame script still holds the goals
    // back.
    EXPECT_FALSE(goals.GetGoalProcessing());
    EXPECT_TRUE(FramesUntil([&] { return goals.GetGoalProcessing(); }, 20));
    EXPECT_EQ(baby->m_tooCloseSprite.Get(), nullptr);
    // With an empty stack the end comes at once: back within two frames.
    baby->NewState(eBabyState_ZZZTest);
    goals.SetGoalProcessingFlag(false);
    // This time no script is pushed after the reset. The other baby is still 10 pixels away, so
    // only the empty stack makes the difference.
    baby->ResetStack(eResetInterruptNow, 5);
    Frames(1);
    baby->GimmeSpace0();
    Frames(2);
    EXPECT_EQ(baby->m_tooCloseSprite.Get(), nullptr);
    EXPECT_TRUE(goals.GetGoalProcessing());
    // Ignored: never too close.
    baby->NewState(eBabyState_None);
    // The same neighbour at the same distance is now passed over, so no sprite is recorded even in
    // the entry call.
    baby->m_spaceIgnoredSprite = other;
    baby->GimmeSpace0();
    EXPECT_EQ(baby->m_tooCloseSprite.Get(), nullptr);
}

} // namespace
} // namespace behaviourtest
