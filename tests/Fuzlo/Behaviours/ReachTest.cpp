// Reaching for what the player's hand holds: the grab inside its window
// and then play, the fumble, the complaint and the limits, a block to the
// second hand, and the toy deleted mid-reach.
#include "BehaviourFixture.h"

#include "Behaviours/Reach.h"
#include "Characters/EmotionManager.h"
#include "Objects/ToySprite.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cGraspFromFrame = 6; // the grasp test starts on the sixth stretched frame

class HeldOutToy : public ToySprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// A baby whose grasp fumbles when told and whose attachments are logged
// by ball.
class ReachBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    bool ShouldWeFumbleGrasp() override { return m_Fumble; }
    // Logs the ball and then passes the call on, so the toy is really attached and the holding
    // checks see the true state.
    void AttachSprite(ZuraSprite* sprite, int ball, bool checkChest, E3DToyAttach kind, int attachBall,
        CharacterSprite* partner, bool grabbableOnly, EStackMode mode) override
    {
        m_Attached.push_back(ball);
        FrameBaby::AttachSprite(sprite, ball, checkChest, kind, attachBall, partner, grabbableOnly, mode);
    }
    bool m_Fumble = false;
    // Ball numbers as passed in, in order of attachment. A hand must go through MapFromUBall
    // before it is compared with them.
    std::vector<int> m_Attached;
};

// A goal manager that keeps the goals added to it.
class ReachGoals : public GoalManager {
public:
    // The offer itself is logged too, so a log of size 1 means that no goal followed it, and the
    // last entry is the newest goal asked for.
    void AddGoal(const GoalToken& token) override
    {
        m_Added.push_back(token);
        GoalManager::AddGoal(token);
    }
    std::vector<GoalToken> m_Added;
};

class ReachTest : public BehaviourTest {
protected:
    // A baby facing the player, goals its own manager's, and a toy in the
    // player's hand.
    ReachBaby* Reacher()
    {
        auto* baby = StarterBaby<ReachBaby>();
        baby->m_ChoosesGoals = false;
        baby->GetFudger(rotation).SetCurVal(0);
        // The baby's first manager is deleted before its pointer is replaced. The new one must
        // then be bound to the baby by InitGoalManager before goals are added.
        delete baby->m_goalManager;
        m_Goals = new ReachGoals;
        baby->m_goalManager = m_Goals;
        m_Goals->InitGoalManager(baby);
        m_Goals->SetGoalProcessing(true);
        // Each call makes a new toy and manager, and the fixture's pointers follow the latest
        // ones, so tests that loop work on the current round's pair.
        m_Toy = new HeldOutToy;
        g_Oberon.AddZura(*m_Toy);
        g_Oberon.MoveZuraToHere(*m_Toy, -1);
        return baby;
    }

    // While the player holds the toy: held at the grasping hand (or `off`
    // pixels right of it).
    void ToyAtHand(BabySprite& baby, int off = 0)
    {
        // Once the baby has taken the toy, or the player has let go, the toy must no longer be
        // moved from here, or the test would pull it about in the baby's grasp.
        if (ZuraSprite::GetUserGrab() != m_Toy)
            return;
        // Read anew on each call, because the hand moves with the animation; callers repeat the
        // call every frame to keep up with it.
        const XPoint hand = baby.GetBallPoint(baby.MapFromUBall(BabyStateReachOutForCursorHeldSprite::cHandBall));
        // A box of 40 by 40 around the hand. With the hand at (300, 250) and `off` 200 it spans
        // 480 to 520 across and 230 to 270 down, and the player's hand moves to its centre.
        m_Toy->SetDrawRect(XRect(hand.x - 20 + off, hand.y - 20, hand.x + 20 + off, hand.y + 20));
        MoveHand(XPoint(hand.x + off, hand.y), true, m_Toy);
    }

    void Offer(BabySprite& baby)
    {
        // The grab has to come first, as ToyAtHand does nothing while the player does not hold the
        // toy.
        ZuraSprite::SetUserGrab(m_Toy);
        ToyAtHand(baby);
        baby.GetGoalManager()->AddGoal(
            GoalToken(eBabyGoal_ReactToCursorHeldSprite, 99, m_Toy, g_EmptySprite, -1, -1, -1));
    }

    static bool HasEmotion(BabySprite& baby, int emotion)
    {
        const EmotionManager& emotions = *baby.m_emotionManager;
        for (int slot = 0; slot < emotions.GetEmotionCount(); ++slot)
            if (emotions.GetEmotion(slot).m_Index == emotion)
                return true;
        return false;
    }

    bool Reaching(BabySprite& baby) { return Active(baby).m_Index == eBabyGoal_ReactToCursorHeldSprite; }

    ReachGoals* m_Goals = nullptr;
    HeldOutToy* m_Toy = nullptr;
};

TEST_F(ReachTest, TheToyIsTakenFromTheSixthStretchedFrameAndPlayFollows)
{
    // The kind decides the play that follows: 6 leads to the block goal, 0 to the general one.
    for (const int kind : {0, 6}) {
        ReachBaby* baby = Reacher();
        m_Toy->SetAdjValue(eAdjVoda, kind);
        Offer(*baby);
        ASSERT_EQ(baby->GetCurState(), eBabyState_ReachOutForCursorHeldSprite);
        EXPECT_TRUE(HasEmotion(*baby, 4)) << "curious while reaching";
        int stretchedAtGrab = -1;
        ASSERT_TRUE(FramesUntil(
            [&] {
                ToyAtHand(*baby);
                // Catches the counter at the first check that finds the player's hand empty; the
                // test for a negative value keeps later frames from replacing it.
                if (ZuraSprite::GetUserGrab() == nullptr && stretchedAtGrab < 0)
                    stretchedAtGrab = BabyFields(*baby).m_stateValue3;
                return !Reaching(*baby);
            },
            14 * 12))
            << kind;
        EXPECT_EQ(stretchedAtGrab, cGraspFromFrame);
        EXPECT_EQ(ZuraSprite::GetUserGrab(), nullptr) << "the player's hand is empty";
        EXPECT_EQ(baby->GetWhatThisSpriteIsHolding1(baby), m_Toy);
        EXPECT_FALSE(HasEmotion(*baby, 4)) << "the reach emotion went with the plan";
        const GoalToken& play = m_Goals->m_Added.back();
        EXPECT_EQ(play.m_Index, kind == 6 ? eBabyGoal_PlayBlocks : eBabyGoal_PlayWithSprite);
        // One below the 99 of the reach that led to it.
        EXPECT_EQ(play.m_Priority, 98);
        EXPECT_EQ(play.m_Subject.Get(), m_Toy);
        EXPECT_EQ(play.m_Param1, kind == 6 ? -1 : 1);
        // Ends the state, frees the toy and empties the player's hand, so the next round does not
        // begin with a toy still held.
        baby->NewState(eBabyState_None);
        baby->DetachSprites(-1, 666);
        ZuraSprite::SetUserGrab(nullptr);
    }
}

TEST_F(ReachTest, AFumbledGraspDropsTheToyEmptiesTheHandAndFails)
{
    ReachBaby* baby = Reacher();
    // Must be set before the offer runs, since the grasp asks for it when the toy comes within
    // reach.
    baby->m_Fumble = true;
    Offer(*baby);
    ASSERT_TRUE(FramesUntil(
        [&] {
            ToyAtHand(*baby);
            return !Reaching(*baby);
        },
        14 * 12));
    EXPECT_EQ(ZuraSprite::GetUserGrab(), nullptr);
    EXPECT_EQ(baby->GetWhatThisSpriteIsHolding1(baby), nullptr) << "let go at once";
    EXPECT_TRUE(m_Goals->m_Added.size() == 1) << "no play";
}

TEST_F(ReachTest, OutOfTheHandsReachItComplainsAfterSevenSecondsAndGivesUpAfterTen)
{
    ReachBaby* baby = Reacher();
    Offer(*baby);
    // Moves the toy away from the hand, where Offer has just put it, before a frame can run and
    // let the baby grasp it.
    ToyAtHand(*baby, 200);
    int complainedAt = -1;
    int endedAt = -1;
    for (int frame = 0; frame < 14 * 12 && endedAt < 0; ++frame) {
        ToyAtHand(*baby, 200);
        Frames(1);
        // Keeps the plan's second at which the anger first shows. The seconds are whole numbers,
        // so the first one past seven is 8.
        if (complainedAt < 0 && HasEmotion(*baby, 2))
            complainedAt = Active(*baby).m_PlanToken.m_SecondsInPlan;
        if (!Reaching(*baby))
            endedAt = frame;
    }
    EXPECT_EQ(ZuraSprite::GetUserGrab(), m_Toy) << "never taken from outside the hand's reach";
    EXPECT_EQ(complainedAt, 8) << "angry once past seven seconds (the toy names no word)";
    // The end must come after frame 126, which is ten seconds of 14 frames less one second of
    // slack. The loop's limit of 168 frames is the upper bound.
    EXPECT_GT(endedAt, 14 * 10 - 14);
    EXPECT_EQ(m_Goals->m_Added.size(), 1u) << "no play";
}

TEST_F(ReachTest, TheReachFailsBeyond400UnlessTheToyFliesOrWhenThePlayerLetsItGo)
{
    struct Case {
        const char* name;
        int away;
        int flies;
        bool inHand;
        bool stillReaching;
    };
    // 400 is the last distance allowed and 401 the first refused, unless the toy flies. The last
    // row is well within range, so only the empty hand can end that reach.
    const Case cases[] = {
        {"400 away", 400, 0, true, true},
        {"401 away", 401, 0, true, false},
        {"401 away, flying", 401, 1, true, true},
        {"let go near", 100, 0, false, false},
    };
    for (const Case& c : cases) {
        ReachBaby* baby = Reacher();
        m_Toy->SetAdjValue(eAdjFlies, c.flies);
        Offer(*baby);
        Frames(1);
        ASSERT_TRUE(Reaching(*baby)) << c.name;
        const XPoint here = baby->GetSpriteLocation1(baby);
        bool placed = false;
        // Tries offsets within 80 pixels of the wanted one, 321 to 480 for 401, until the game's
        // own measure gives exactly that distance. The offset need not equal the measured
        // distance.
        for (int dx = c.away - 80; dx < c.away + 80 && !placed; ++dx) {
            m_Toy->SetDrawPoint(XPoint(here.x + dx, here.y));
            placed = baby->GetDistanceToSprite1(m_Toy) == c.away;
        }
        ASSERT_TRUE(placed) << c.name;
        // Changed only after the reach is known to be running and the toy is in place, so the
        // frames below judge both conditions together.
        ZuraSprite::SetUserGrab(c.inHand ? m_Toy : nullptr);
        Frames(2);
        EXPECT_EQ(Reaching(*baby), c.stillReaching) << c.name;
        baby->NewState(eBabyState_None);
        ZuraSprite::SetUserGrab(nullptr);
    }
}

TEST_F(ReachTest, ABlockTakenGoesToTheSecondHand)
{
    ReachBaby* baby = Reacher();
    m_Toy->SetAdjValue(eAdjVoda, 6);
    m_Toy->m_holdAtSecondHand = 1;
    Offer(*baby);
    ASSERT_TRUE(FramesUntil(
        [&] {
            ToyAtHand(*baby);
            return !Reaching(*baby);
        },
        14 * 12));
    EXPECT_EQ(baby->GetWhatThisSpriteIsHolding1(baby), m_Toy);
    baby->NewState(eBabyState_None);
    // The log holds mapped ball numbers, so the second hand is mapped the same way. The whole log
    // is searched, because the toy may be attached to other balls as well.
    const int second = baby->MapFromUBall(BabyStateReachOutForCursorHeldSprite::cSecondHandBall);
    EXPECT_NE(std::find(baby->m_Attached.begin(), baby->m_Attached.end(), second), baby->m_Attached.end());
    baby->DetachSprites(-1, 666);
}

TEST_F(ReachTest, TheOfferedToyDeletedMidReachEndsThePlanAndItsEmotion)
{
    ReachBaby* baby = Reacher();
    Offer(*baby);
    // Held 200 pixels off, the toy cannot be grasped in the frames before it is deleted.
    ToyAtHand(*baby, 200);
    Frames(3);
    ASSERT_TRUE(Reaching(*baby));
    ASSERT_TRUE(HasEmotion(*baby, 4));
    // At this moment the toy is still the goal's subject and the sprite in the player's hand, so
    // both references have to cope with its end.
    delete m_Toy;
    // ToyAtHand and later checks would otherwise use a pointer to the deleted toy.
    m_Toy = nullptr;
    Frames(3);
    EXPECT_FALSE(Reaching(*baby));
    EXPECT_FALSE(HasEmotion(*baby, 4));
    EXPECT_EQ(ZuraSprite::GetUserGrab(), nullptr);
}

} // namespace
} // namespace behaviourtest
