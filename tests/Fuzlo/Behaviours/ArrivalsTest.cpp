// Settling onto furniture when let go: each arrival's action, glide and
// facing, the tub's undressing on its tenth frame with garments flung to
// alternating sides, the awake and the sleeping pillow arrival, the
// entering frame's one move by the mouse, and the ledge kept for the baby.
#include "BehaviourFixture.h"

#include <cstdlib>

#include "Behaviours/Arrivals.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "Objects/ToySprite.h"
#include "Records/FuzloInfo.h"
#include "World/Ledge.h"

namespace behaviourtest {
namespace {

// Stands in for the baby and records its undressing: each garment taken off leaves its angle in
// the list, in the order the garments came off, for the tub test to read.
class ArrivalBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    // The base version is not called, so a garment leaves nothing behind but its angle and its
    // thrown flag; the clothing spec is dropped.
    void CreateClothingTakenOffBaby(ClothingSpec, bool thrown, int angle, bool) override
    {
        m_Angles.push_back(angle);
        // One garment that is not thrown turns the flag false for good. With no garment at all it
        // stays true, so it means something only next to a check on the number of angles.
        m_Thrown = m_Thrown && thrown;
    }
    std::vector<int> m_Angles;
    bool m_Thrown = true;
};

// Real furniture with drawing switched off, so a test can put it in the room and run frames
// without a drawing port.
template <class Base>
class Furniture : public Base {
public:
    // The kind a new chair or tub takes when it is made (InitToy).
    Furniture()
    {
        // A base that declares cItemType gets it as its kind; for a base without that constant the
        // branch is discarded at compile time, so one template serves chairs, tubs and plain toys.
        if constexpr (requires { Base::cItemType; })
            this->SetAdjValue(eAdjVoda, Base::cItemType);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// A working goal manager that also keeps a copy of each token handed to AddGoal, so a test can
// still read what was added after the manager has changed or deleted the goal.
class LoggedGoals : public GoalManager {
public:
    void AddGoal(const GoalToken& token) override
    {
        // Copied before the base call, so the log holds the token exactly as the caller passed it.
        m_Added.push_back(token);
        GoalManager::AddGoal(token);
    }
    std::vector<GoalToken> m_Added;
};

class ArrivalsTest : public BehaviourTest {
protected:
    // Makes a baby ready to be let go: it picks no goals of its own, its goal manager is replaced
    // by the logging one, and goal processing is off. The arrival is expected to switch processing
    // back on when it ends, which is how the first test knows it is over.
    ArrivalBaby* Landing()
    {
        ArrivalBaby* baby = StarterBaby<ArrivalBaby>();
        baby->m_ChoosesGoals = false;
        // The old manager must go before its pointer is overwritten, or it would leak. m_Goals is
        // a second pointer to the new one for the test's use, and the next Landing replaces it.
        delete baby->m_goalManager;
        m_Goals = new LoggedGoals;
        baby->m_goalManager = m_Goals;
        m_Goals->InitGoalManager(baby);
        m_Goals->SetGoalProcessingFlag(false);
        return baby;
    }
    template <class T>
    T* InRoom(T* item, const XRect& rect)
    {
        item->SetDrawRect(rect);
        item->SetPhysical(false);
        g_Oberon.AddZura(*item);
        g_Oberon.MoveZuraToHere(*item, -1);
        return item;
    }
    LoggedGoals* m_Goals = nullptr;
};

// Runs a fresh baby through each case in two halves: what the state sets up in the entering call
// (action, glide, ledge), then, once goal processing is back on, the one goal it added.
TEST_F(ArrivalsTest, EachArrivalPlaysItsActionGlidesAndAddsItsGoal)
{
    auto* chair = InRoom(new Furniture<Sprite_Perchlet_X1>, XRect(280, 260, 360, 380));
    auto* tub = InRoom(new Furniture<Sprite_Sudsvat_X1>, XRect(280, 260, 400, 340));
    auto* pillow = InRoom(new Furniture<ToySprite>, XRect(250, 300, 400, 340));
    Ledge crib(XRect(250, 150, 400, 320));
    // The third seat value, 20 here and 431 for the table, is the action the case expects to be
    // pushed first, and the fourth is the goal it expects to be added.
    crib.SetSeatValues(XPoint(320, 250), -7, 20, eBabyGoal_InCrib);
    Ledge table(XRect(250, 150, 400, 320));
    table.SetSeatValues(XPoint(320, 250), 60, 431, eBabyGoal_ChangingTable);
    // A case has either furniture or a ledge, with the other null. The ball is a UBall number and
    // has to be mapped before it is compared with the baby's own; subject and object are those
    // expected in the added goal.
    struct Case {
        const char* name;
        int state;
        ZuraSprite* furniture;
        Ledge* ledge;
        int asleep;
        int action, glide, ball, goal;
        ZuraSprite* subject;
        ZuraSprite* object;
    };
    // The two ledge rows share a state, yet glide for 25 and 15 frames. The two pillow rows differ
    // only in the sleep level: 100 turns action 20 into 431, ball 17 into 16 and the goal into
    // sleep, while the glide stays at 25.
    const Case cases[] = {
        {"crib place", eBabyState_DroppedOntoTableCouch, nullptr, &crib, 0, 20, 25, 17, eBabyGoal_InCrib,
            g_EmptySprite, g_EmptySprite},
        {"changing table", eBabyState_DroppedOntoTableCouch, nullptr, &table, 0, 431, 15, 17,
            eBabyGoal_ChangingTable, g_EmptySprite, g_EmptySprite},
        {"feeding chair", eBabyState_DroppedIntoChairTub, chair, nullptr, 0, 435, 18, 17, eBabyGoal_Perchlet,
            g_EmptySprite, chair},
        {"tub", eBabyState_DroppedIntoChairTub, tub, nullptr, 0, 435, 18, 17, eBabyGoal_Sudsvat, g_EmptySprite,
            tub},
        {"pillow, awake", eBabyState_DroppedOnPillow, pillow, nullptr, 0, 20, 25, 17, eBabyGoal_OnPillow, pillow,
            g_EmptySprite},
        {"pillow, asleep", eBabyState_DroppedOnPillow, pillow, nullptr, 100, 431, 25, 16, eBabyGoal_Sleep, pillow,
            g_EmptySprite},
    };
    for (const Case& c : cases) {
        ArrivalBaby* baby = Landing();
        // A bystander goal, looked for again at the end to see whether the arrival cleared the
        // others. The log is emptied right after, so that the later count of one covers the
        // arrival's goal alone.
        m_Goals->AddGoal(GoalToken(eBabyGoal_Pause, 50, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        m_Goals->m_Added.clear();
        baby->m_seatSprite = c.state == eBabyState_DroppedIntoChairTub ? c.furniture : nullptr;
        baby->m_dropTarget = c.state == eBabyState_DroppedOnPillow ? c.furniture : nullptr;
        baby->m_ledge = XTSmartPtr<Ledge*>(c.ledge);
        baby->m_heldSleepLevel = c.asleep;
        // Freed first, because the ledges outlive the round and the check below must see the
        // arrival itself occupy the ledge.
        if (c.ledge != nullptr)
            c.ledge->SetOccupied(false);
        // Making the baby may have pushed scripts already; emptying the list makes its front the
        // arrival's own first action.
        baby->m_Pushed.clear();
        baby->NewState(c.state);
        // An assert, not an expect, since front() on an empty vector is undefined.
        ASSERT_FALSE(baby->m_Pushed.empty()) << c.name;
        EXPECT_EQ(baby->m_Pushed.front(), c.action) << c.name;
        EXPECT_EQ(baby->m_glideFrames, c.glide) << c.name;
        EXPECT_EQ(baby->m_glideBall, baby->MapFromUBall(static_cast<UBall>(c.ball))) << c.name;
        EXPECT_TRUE(baby->m_justDropped) << c.name;
        if (c.ledge != nullptr) {
            EXPECT_TRUE(c.ledge->GetOccupied()) << c.name << ": kept from other babies";
            EXPECT_EQ(baby->m_glideTarget, c.ledge->GetSeatPoint()) << c.name;
        }
        ASSERT_TRUE(FramesUntil([&] { return m_Goals->GetGoalProcessing(); }, 200)) << c.name;
        EXPECT_FALSE(baby->m_justDropped) << c.name;
        ASSERT_EQ(m_Goals->m_Added.size(), 1u) << c.name;
        EXPECT_EQ(m_Goals->m_Added[0].m_Index, c.goal) << c.name;
        EXPECT_EQ(m_Goals->m_Added[0].m_Subject.Get(), c.subject) << c.name;
        EXPECT_EQ(m_Goals->m_Added[0].m_Object.Get(), c.object) << c.name;
        // Only the pillow clears the other goals first.
        GoalToken* found = nullptr;
        const bool pauseKept =
            m_Goals->GetCurrentGoalOf(found, eBabyGoal_Pause, nullptr, nullptr, 0, static_cast<EVoda>(-1)) != -1;
        EXPECT_EQ(pauseKept, c.state != eBabyState_DroppedOnPillow) << c.name;
        // Leaving the state must reset the sleep level. The sleeping pillow case, which starts at
        // 100, is the one that proves it; the others start at 0.
        baby->NewState(eBabyState_None);
        EXPECT_EQ(baby->m_heldSleepLevel, 0) << c.name;
        // The baby leaves the list before it is deleted, because Frames updates each baby still
        // listed. Landing put it at the back, so pop_back removes the right one.
        m_Babies.pop_back();
        delete baby;
    }
}

TEST_F(ArrivalsTest, TheTubUndressesOnItsTenthFrameToAlternatingSidesTheChairNever)
{
    auto* tub = InRoom(new Furniture<Sprite_Sudsvat_X1>, XRect(280, 260, 400, 340));
    auto* chair = InRoom(new Furniture<Sprite_Perchlet_X1>, XRect(280, 260, 360, 380));
    // The angles are random, so the rules are checked for three seeds; seeding before the baby is
    // made keeps each round repeatable.
    for (const uint32_t seed : {7u, 11u, 1234u}) {
        plat::SeedRandom(seed);
        ArrivalBaby* baby = Landing();
        // Counted before the bath, as the undressing is what changes it.
        const int worn = baby->GetFuzloInfo()->GetClothing().GetNumItems();
        baby->m_seatSprite = tub;
        baby->NewState(eBabyState_DroppedIntoChairTub);
        // The entering call is itself the first frame, so eight more make the ninth and the single
        // frame below makes the tenth.
        Frames(8);
        EXPECT_TRUE(baby->m_Angles.empty()) << "the ninth frame";
        Frames(1);
        EXPECT_EQ(static_cast<int>(baby->m_Angles.size()), worn);
        EXPECT_EQ(static_cast<int>(baby->GetDiaperStatus()), 2);
        EXPECT_STREQ(baby->GetFuzloInfo()->m_DiaperWorn, "Plainfold");
        EXPECT_TRUE(baby->m_Thrown);
        for (size_t i = 0; i < baby->m_Angles.size(); ++i) {
            const int a = baby->m_Angles[i];
            if (i == 0) {
                EXPECT_LE(std::abs(a), 5);
                continue;
            }
            // Each throw goes 5 to 15 further out than the one before and to the other side: after
            // 3 the next angle lies between -18 and -8, and after -12 between 17 and 27.
            const int before = baby->m_Angles[i - 1];
            const int step = std::abs(a) - std::abs(before);
            EXPECT_GE(step, 5) << seed;
            EXPECT_LE(step, 15) << seed;
            // A previous angle of 0 is not above zero, so the next one must be positive; it cannot
            // be 0 itself, since the step is at least 5.
            EXPECT_EQ(a < 0, before > 0) << seed << ": the other side";
        }
        baby->NewState(eBabyState_None);
        // The chair keeps the baby dressed.
        baby->m_Angles.clear();
        baby->m_seatSprite = chair;
        baby->NewState(eBabyState_DroppedIntoChairTub);
        Frames(14);
        EXPECT_TRUE(baby->m_Angles.empty());
        baby->NewState(eBabyState_None);
        m_Babies.pop_back();
        delete baby;
    }
}

// Two landings alike but for the mouse: the entering frame differs by the
// last mouse movement; the next frame's mouse movement changes nothing.
TEST_F(ArrivalsTest, TheEnteringFrameMovesTheBabyOnceByTheLastMouseMovement)
{
    auto* pillow = InRoom(new Furniture<ToySprite>, XRect(250, 300, 400, 340));
    struct Landed {
        XPoint entered, next;
    };
    // Lands one baby and returns where it stood after the entering call and one frame later. The
    // seed is reset each time, so two calls can differ only through the mouse movements passed in.
    const auto land = [&](XPoint moved, XPoint movedLater) {
        plat::SeedRandom(5);
        ArrivalBaby* baby = Landing();
        baby->m_dropTarget = pillow;
        SetMouse(XPoint(100, 100), false, false);
        // The second position makes the last mouse movement exactly the one passed in, measured
        // from (100, 100).
        SetMouse(XPoint(100 + moved.x, 100 + moved.y), false, false);
        baby->NewState(eBabyState_DroppedOnPillow);
        Landed landed;
        landed.entered = baby->GetDrawPoint();
        // The mouse jumps here in both runs, from (100, 100) to (200, 200) in the still one and
        // from (107, 97) to (230, 240) in the other, so a baby that still followed the mouse would
        // end in two different places.
        SetMouse(XPoint(200 + movedLater.x, 200 + movedLater.y), false, false);
        Frames(1);
        landed.next = baby->GetDrawPoint();
        baby->NewState(eBabyState_None);
        m_Babies.pop_back();
        delete baby;
        return landed;
    };
    const Landed still = land(XPoint(0, 0), XPoint(0, 0));
    const Landed moved = land(XPoint(7, -3), XPoint(30, 40));
    EXPECT_EQ(moved.entered, XPoint(still.entered.x + 7, still.entered.y - 3));
    // From then on the glide alone places the baby (from where its ball
    // was when it was let go), whatever the mouse does.
    EXPECT_EQ(moved.next, still.next);
}

} // namespace
} // namespace behaviourtest
