// Dropped: the free fall awake and asleep, the throw verbs and the window
// edge, the glide held and retested, the nearest toy, and hostile mouse
// histories.
#include "BehaviourFixture.h"

#include <algorithm>
#include <climits>

#include "Behaviours/Dropped.h"
#include "Behaviours/Held.h"
#include "Objects/ToySprite.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cDroppedLanding = 20; // awake landing
constexpr int cDroppedAsleepLanding = 641; // asleep landing
constexpr int cAsleepHoldAction = 638; // held for an auto-drop, asleep
constexpr int cAwakeHoldAction = 19; // held for an auto-drop, awake

class DropToy : public ToySprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// A baby whose script words are recorded.
class DropWordBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    void PushScriptElements(std::initializer_list<int32_t> words) override
    {
        m_Words.insert(m_Words.end(), words.begin(), words.end());
        FrameBaby::PushScriptElements(words);
    }
    std::vector<int32_t> m_Words;
};

class DroppedTest : public BehaviourTest {
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        MakeHands();
    }

    // A baby on the floor where nothing makes the hands glide it.
    template <class Baby = FrameBaby>
    Baby* FloorBaby()
    {
        Baby* baby = StarterBaby<Baby>(300, XPoint(320, 420));
        int landing = 0;
        EXPECT_FALSE(baby->DoWeNeedToAutoDrop(landing));
        baby->m_glideFrame = -1;
        return baby;
    }

    // Held, then let go with the last frame's move `by`.
    void HoldAndRelease(BabySprite& baby, XPoint by = XPoint(0, 0), int sleepLevel = 0)
    {
        const XPoint at = baby.GetDrawPoint();
        SetMouse(at, false, true);
        SetMouse(at, false, true);
        baby.NewState(eBabyState_Held);
        baby.m_heldSleepLevel = sleepLevel;
        SetMouse(at, false, true);
        SetMouse(XPoint(at.x + by.x, at.y + by.y), false, false);
    }

    static bool HandsHold(const BabySprite& baby)
    {
        return g_HandL->GetBabyHandIsWith() == &baby || g_HandR->GetBabyHandIsWith() == &baby;
    }
};

TEST_F(DroppedTest, AnAwakeBabyFallsLandsAndMakesRoomWithItsGoalsBackOn)
{
    FrameBaby* baby = FloorBaby();
    HoldAndRelease(*baby);
    baby->m_Pushed.clear();
    Frames(1);
    ASSERT_EQ(baby->GetCurState(), eBabyState_Dropped);
    EXPECT_TRUE(baby->m_justDropped) << "set in the entering call";
    ASSERT_FALSE(baby->m_Pushed.empty());
    EXPECT_EQ(baby->m_Pushed.front(), cDroppedLanding);
    EXPECT_FALSE(baby->GetGoalManager()->GetGoalProcessing());
    Frames(1);
    EXPECT_FALSE(baby->m_justDropped) << "and only there";
    ASSERT_TRUE(FramesUntil([&] { return baby->GetCurState() == eBabyState_GimmeSpace; }, 200));
    EXPECT_EQ(baby->m_heldSleepLevel, 0) << "reset on leaving";
    EXPECT_EQ(baby->GetAddY(), 50);
    EXPECT_TRUE(FramesUntil([&] { return baby->GetGoalManager()->GetGoalProcessing(); }, 200));
}

TEST_F(DroppedTest, AnAsleepBabyLandsAsleepAndSleepsOnWithTheSleepGoalOnTop)
{
    FrameBaby* baby = FloorBaby();
    baby->m_ChoosesGoals = false;
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Idle, 50, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    HoldAndRelease(*baby, XPoint(0, 0), 100);
    baby->m_Pushed.clear();
    const int turn = baby->GetSpriteRotation1(baby);
    Frames(1);
    ASSERT_EQ(baby->GetCurState(), eBabyState_Dropped);
    ASSERT_FALSE(baby->m_Pushed.empty());
    EXPECT_EQ(baby->m_Pushed.front(), cDroppedAsleepLanding);
    EXPECT_EQ(BabyFields(*baby).m_stateValue1, turn) << "it does not turn while it sleeps";
    const GoalToken& first = baby->GetGoalManager()->GetGoal(0);
    EXPECT_EQ(first.m_Index, eBabyGoal_Sleep);
    EXPECT_EQ(first.m_Priority, 99);
    EXPECT_EQ(first.m_Param1, 1);
    EXPECT_EQ(baby->GetGoalManager()->GetGoal(1).m_Index, -1) << "every other goal deleted";
    // The landing's end turns the goals back on; the sleep goal lays the
    // baby down asleep.
    ASSERT_TRUE(FramesUntil([&] { return baby->GetCurState() == eBabyState_Sleep; }, 200));
    EXPECT_TRUE(baby->GetGoalManager()->GetGoalProcessing());
    EXPECT_TRUE(baby->AreWeAsleep());
}

TEST_F(DroppedTest, TheThrowVerbsPlayOutsideTheSpeedWindowOrAwayFromTheEdgeFaced)
{
    auto* baby = FloorBaby<DropWordBaby>();
    baby->SetAdjValue(eAdjChrz, 0);
    const XRect window = g_ShlGlobals->GetShlRect();
    const int margin = BabyFields(*baby).m_edgeMargin;
    ASSERT_GT(margin, 0);
    struct Case {
        const char* name;
        int speed;      // moved left by this much in the last frame
        int turn;       // the baby's rotation
        int fromLeft;   // its location's distance from the left edge
        int chrz;
        bool throws;
    };
    const int near = margin / 2;
    const Case cases[] = {
        {"at 40", 40, 40, near, 0, true},
        {"just above 40", 41, 40, near, 0, false},
        {"just below 150", 149, 40, near, 0, false},
        {"at 150", 150, 40, near, 0, true},
        {"far from the edge", 60, 40, 800, 0, true},
        {"facing the other edge", 60, -40, near, 0, true},
        {"not a plain character", 60, 40, near, 1, true},
    };
    for (const Case& c : cases) {
        baby->GetFudger(rotation).SetCurVal(c.turn);
        baby->SetAdjValue(eAdjChrz, c.chrz);
        const XPoint location = baby->GetSpriteLocation1(baby);
        const XPoint draw = baby->GetDrawPoint();
        baby->SetDrawPoint(XPoint(draw.x + (window.left + c.fromLeft - location.x), draw.y));
        SetMouse(XPoint(400, 300), false, false);
        SetMouse(XPoint(400 - c.speed, 300), false, false);
        EXPECT_EQ(BabyMouseSpeed(), c.speed) << c.name;
        EXPECT_EQ(BabyReleaseThrows(*baby, BabyMouseSpeed()), c.throws) << c.name;
    }
    // In the state: the two verb words, or none.
    baby->SetAdjValue(eAdjChrz, 0);
    baby->GetFudger(rotation).SetCurVal(40);
    const auto threw = [&] {
        const std::vector<int32_t> verbs{(1 << 30) + 101, (1 << 30) + 102};
        return std::search(baby->m_Words.begin(), baby->m_Words.end(), verbs.begin(), verbs.end()) !=
               baby->m_Words.end();
    };
    for (const int speed : {150, 60}) {
        baby->NewState(eBabyState_None);
        baby->GetFudger(rotation).SetCurVal(40);
        const XPoint location = baby->GetSpriteLocation1(baby);
        const XPoint draw = baby->GetDrawPoint();
        baby->SetDrawPoint(XPoint(draw.x + (window.left + near - location.x), draw.y));
        SetMouse(XPoint(400, 300), false, true);
        SetMouse(XPoint(400 - speed, 300), false, false);
        baby->m_Words.clear();
        baby->NewState(eBabyState_Dropped);
        EXPECT_EQ(threw(), speed == 150) << speed;
    }
}

TEST_F(DroppedTest, HostileMouseHistoriesGiveBoundedSpeedsAndLandings)
{
    FrameBaby* baby = FloorBaby();
    baby->SetAdjValue(eAdjChrz, 0);
    const XPoint extremes[][2] = {
        {XPoint(INT_MAX, INT_MAX), XPoint(INT_MIN, INT_MIN)},
        {XPoint(INT_MIN, 0), XPoint(INT_MAX, 0)},
        {XPoint(0, INT_MIN), XPoint(0, 0)},
    };
    for (const auto& pair : extremes) {
        SetMouse(pair[1], false, true);
        SetMouse(pair[0], false, true);
        const int speed = BabyMouseSpeed();
        EXPECT_GE(speed, 0);
        EXPECT_LE(speed, 1 << 30);
        // The predicted landing is worked out without overflow (the
        // sanitizers check).
        BabyReleaseThrows(*baby, 100);
    }
    // Let go with a history that jumps across the whole range: the landing
    // moves the body a bounded step and the baby lands.
    const XRect before = baby->GetDrawRect();
    HoldAndRelease(*baby);
    SetMouse(XPoint(INT_MIN, INT_MAX), false, false);
    Frames(1);
    EXPECT_EQ(baby->GetCurState(), eBabyState_Dropped);
    EXPECT_LE(std::abs(baby->GetDrawRect().left - before.left), (1 << 16) + 200);
}

TEST_F(DroppedTest, HighOnTheWallTheHandsGlideItDownThenLetGoAndNoSleepGoalIsAdded)
{
    for (const int sleepLevel : {0, 100}) {
        FrameBaby* baby = StarterBaby(300, XPoint(320, 300));
        baby->m_ChoosesGoals = false;
        const XRect body = baby->GetDrawRect();
        const int horizon = g_Oberon.GetHere().GetHorizonAt(baby->GetDrawPoint());
        baby->SetDrawPoint(XPoint(320, horizon - 2 * (body.bottom - body.top)));
        int landing = 0;
        ASSERT_TRUE(baby->DoWeNeedToAutoDrop(landing)) << "the fixture's baby hangs high";
        baby->m_glideFrame = -1;
        // Let go from the hands where it hangs.
        g_HandL->HandBeginHoldingBaby(baby, false, false);
        g_HandR->HandBeginHoldingBaby(baby, true, false);
        baby->m_heldSleepLevel = sleepLevel;
        SetMouse(baby->GetDrawPoint(), false, false);
        SetMouse(baby->GetDrawPoint(), false, false);
        baby->m_Pushed.clear();
        baby->NewState(eBabyState_Dropped);
        ASSERT_EQ(baby->GetCurState(), eBabyState_Dropped);
        const int hold = sleepLevel == 100 ? cAsleepHoldAction : cAwakeHoldAction;
        EXPECT_EQ(BabyFields(*baby).m_currentScript, hold);
        EXPECT_TRUE(HandsHold(*baby)) << "the hands keep holding while they glide";
        EXPECT_GE(baby->m_glideFrame, 0);
        EXPECT_NE(baby->GetGoalManager()->GetGoal(0).m_Index, eBabyGoal_Sleep);
        // The glide ends, the place is tested again and found safe: the
        // hands let go and the landing plays.
        ASSERT_TRUE(FramesUntil([&] { return BabyFields(*baby).m_currentScript == 20; }, 400)) << sleepLevel;
        EXPECT_GT(baby->GetDrawPoint().y, horizon - 2 * (body.bottom - body.top));
        EXPECT_NE(baby->GetGoalManager()->GetGoal(0).m_Index, eBabyGoal_Sleep) << "no sleep goal after a glide";
        baby->NewState(eBabyState_None);
    }
}

TEST_F(DroppedTest, TheNearestToyInFrontIsLookedAtOnlyWhenNearerThan150)
{
    FrameBaby* baby = FloorBaby();
    baby->GetFudger(rotation).SetCurVal(0);
    const XPoint here = baby->GetSpriteLocation1(baby);
    auto* toy = new DropToy;
    toy->SetAdjValue(eAdjType, 6);
    g_Oberon.AddZura(*toy);
    g_Oberon.MoveZuraToHere(*toy, -1);
    const auto placeAt = [&](int distance) {
        for (int dy = distance - 60; dy < distance + 60; ++dy) {
            toy->SetDrawPoint(XPoint(here.x, here.y + dy));
            if (baby->GetDistanceToSprite1(toy) == distance)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(placeAt(149));
    ASSERT_LT(std::abs(baby->GetAngleBetweenSprites2(toy, baby)), 64) << "in front";
    EXPECT_EQ(NearestToyInFront(*baby), toy);
    ASSERT_TRUE(placeAt(150));
    EXPECT_EQ(NearestToyInFront(*baby), nullptr) << "exactly at the distance";
    ASSERT_TRUE(placeAt(149));
    toy->SetAdjValue(eAdjType, 5);
    EXPECT_EQ(NearestToyInFront(*baby), nullptr) << "no toy of that kind";
    toy->SetAdjValue(eAdjType, 6);
    // Let go beside it: the baby turns to it.
    SetMouse(baby->GetDrawPoint(), false, false);
    SetMouse(baby->GetDrawPoint(), false, false);
    baby->NewState(eBabyState_Dropped);
    ASSERT_EQ(baby->GetCurState(), eBabyState_Dropped);
    EXPECT_EQ(baby->m_stateSprite.Get(), toy);
    // Deleted: the look goes to the player and nothing dangles.
    delete toy;
    EXPECT_EQ(baby->m_stateSprite.Get(), nullptr);
    Frames(2);
}

// A toy that may be rooted where it stands.
class RootedDropToy : public DropToy {
public:
    bool GetRooted() const override { return m_Rooted; }
    bool m_Rooted = false;
};

// A baby that sees the toys the test names as shelved or shut away.
class ShelfBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    bool IsSpriteInShelf1(ZuraSprite* sprite) override { return sprite == m_Shelved; }
    bool IsSpriteInStrongContainer1(ZuraSprite* sprite) override { return sprite == m_ShutAway; }
    ZuraSprite* m_Shelved = nullptr;
    ZuraSprite* m_ShutAway = nullptr;
};

TEST_F(DroppedTest, TheNearestToySearchIgnoresToysBehindShelvedOrShutAwayUnlessRooted)
{
    auto* baby = FloorBaby<ShelfBaby>();
    const XPoint here = baby->GetSpriteLocation1(baby);
    // The nearer toy is the one tested; a farther plain one in front is
    // what the search falls back to.
    auto* near = new RootedDropToy;
    auto* far = new RootedDropToy;
    for (RootedDropToy* toy : {near, far}) {
        toy->SetAdjValue(eAdjType, 6);
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
    }
    far->SetDrawPoint(XPoint(here.x, here.y + 120));
    ASSERT_LT(baby->GetDistanceToSprite1(far), 150);
    struct Case {
        const char* name;
        int dy;  // the near toy below (in front, positive) or above the baby
        bool shelved, shutAway, rooted;
        bool nearChosen;
    };
    const Case cases[] = {
        {"in front", 60, false, false, false, true},
        {"behind", -60, false, false, false, false},
        {"on a shelf", 60, true, false, false, false},
        {"in a strong container", 60, false, true, false, false},
        {"rooted in a strong container", 60, false, true, true, true},
    };
    for (const Case& c : cases) {
        near->SetDrawPoint(XPoint(here.x, here.y + c.dy));
        ASSERT_LT(baby->GetDistanceToSprite1(near), baby->GetDistanceToSprite1(far)) << c.name;
        ASSERT_EQ(std::abs(baby->GetAngleBetweenSprites2(near, baby)) < 64, c.dy > 0) << c.name;
        baby->m_Shelved = c.shelved ? near : nullptr;
        baby->m_ShutAway = c.shutAway ? near : nullptr;
        near->m_Rooted = c.rooted;
        EXPECT_EQ(NearestToyInFront(*baby), c.nearChosen ? near : far) << c.name;
    }
    delete near;
    delete far;
}

} // namespace
} // namespace behaviourtest
