// The baby's body among things: the foot band of a dodgeable table stops
// the leading hand (the baby put back, drawn behind or in front by the side
// it came from), pushes, the object in its path, and the limbs knocking toys
// every fourth tick.
#include <cmath>
#include <functional>

#include "BabyPlayFixture.h"

#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/GoalManager.h"

namespace babyplay {
namespace {

// The table's rectangle: its foot band runs from 275 to 300.
const XRect cTable(250, 200, 400, 300);

class BabyDodgingTest : public BabyPlayTest {
protected:
    void SetUp() override
    {
        BabyPlayTest::SetUp();
        m_Table = Thing(cTable, true);
        m_Table->m_Bumpable = false;
    }

    // One pass with the hand at `hand`, the baby stepped by `step` first.
    void Pass(XPoint hand, XPoint step = XPoint(0, 0))
    {
        const XPoint at = m_Baby->GetDrawPoint();
        m_Baby->SetDrawPoint(XPoint(at.x + step.x, at.y + step.y));
        Hands(hand);
        m_Baby->HandleDodging();
    }

    PlayThing* m_Table = nullptr;
};

TEST_F(BabyDodgingTest, AHandReachingTheFootBandStopsTheBabyOnTheSideItCameFrom)
{
    struct Case {
        const char* name;
        XPoint before, after;
        int side;
        EZFix depth;
    };
    const Case cases[] = {
        {"down the screen into the band", {320, 270}, {320, 276}, 2, eZFix_Behind},
        {"up the screen onto the bottom", {320, 305}, {320, 299}, 1, eZFix_InFront},
    };
    for (const Case& c : cases) {
        m_Baby->m_dodgeFirstSide = 0;
        Pass(c.before);
        const XPoint start = m_Baby->GetDrawPoint();
        Pass(c.after, XPoint(0, c.after.y - c.before.y));
        EXPECT_EQ(m_Baby->GetDrawPoint(), start) << c.name;
        EXPECT_EQ(m_Baby->m_dodgeSide, c.side) << c.name;
        EXPECT_EQ(m_Baby->m_dodgeFirstSide, c.side) << c.name;
        EXPECT_EQ(m_Baby->m_dodgedSprite.Get(), m_Table) << c.name;
        EXPECT_EQ(m_Baby->GetZFixZura(), m_Table) << c.name;
        EXPECT_EQ(m_Baby->GetZFixType(), c.depth) << c.name;
        // Walking on keeps it put.
        Pass(XPoint(c.after.x, c.after.y + (c.after.y - c.before.y)), XPoint(0, c.after.y - c.before.y));
        EXPECT_EQ(m_Baby->GetDrawPoint(), start) << c.name;
    }
}

TEST_F(BabyDodgingTest, AHandStartingInsideTheBandIsJudgedByFacing)
{
    for (const int rotation : {0, 64, -64, 65, -100}) {
        m_Baby->Turn(rotation);
        m_Baby->m_dodgeFirstSide = 0;
        m_Baby->m_lastHandBorderPoint = XPoint(320, 285);
        Pass(XPoint(320, 285));
        const bool facesViewer = rotation >= -64 && rotation <= 64;
        EXPECT_EQ(m_Baby->m_dodgeSide, facesViewer ? 2 : 1) << rotation;
    }
}

TEST_F(BabyDodgingTest, NoDodgingNearTheLeftRightAndBottomEdges)
{
    struct Case {
        const char* edge;
        XRect baby;
        XRect table;
    };
    const Case cases[] = {
        {"left", Around(XPoint(80, 300), 40), XRect(0, 200, 200, 300)},
        {"right", Around(XPoint(560, 300), 40), XRect(450, 200, 640, 300)},
        {"bottom", Around(XPoint(320, 410), 40), XRect(250, 310, 400, 410)},
    };
    for (const Case& c : cases) {
        m_Baby->SetDrawRect(c.baby);
        m_Table->SetDrawRect(c.table);
        const int band = c.table.bottom - (c.table.bottom - c.table.top) / 4;
        const XPoint hand((c.table.left + c.table.right) / 2, band + 1);
        m_Baby->m_lastHandBorderPoint = XPoint(hand.x, band - 5);
        m_Baby->m_previousDrawPoint = XPoint(0, 0);
        Pass(hand);
        EXPECT_EQ(m_Baby->m_dodgeSide, 0) << c.edge;
        EXPECT_EQ(m_Baby->m_previousDrawPoint, m_Baby->GetDrawPoint()) << c.edge << ": the point still follows";
    }
}

TEST_F(BabyDodgingTest, PushesComeRarelyOnePixelAwayFromTheSideAndNeverNearTheHorizon)
{
    m_Table->m_Bumpable = true;
    const int tries = 3000;
    int pushes = 0;
    for (int i = 0; i < tries; ++i) {
        m_Table->SetDrawRect(cTable);
        m_Baby->m_dodgeFirstSide = 2;
        m_Baby->m_pushStep = XPoint(0, 0);
        m_Baby->m_lastHandBorderPoint = XPoint(317, 271);
        Pass(XPoint(320, 277));
        ASSERT_EQ(m_Baby->m_dodgeSide, 2);
        const XPoint moved(m_Table->GetDrawRect().left - cTable.left, m_Table->GetDrawRect().top - cTable.top);
        if (moved != XPoint(0, 0)) {
            ++pushes;
            // From behind, facing right: down and right, one pixel each.
            EXPECT_EQ(moved, XPoint(1, 1));
            EXPECT_EQ(m_Baby->m_pushStep, XPoint(1, 1));
        }
    }
    EXPECT_GT(pushes, tries * 1 / 100);
    EXPECT_LT(pushes, tries * 6 / 100);
    EXPECT_EQ(m_Table->m_Fixes, pushes);

    // Facing left and coming from in front: the push may not go right or
    // down.
    m_Baby->Turn(30);
    int leftUp = 0;
    for (int i = 0; i < tries; ++i) {
        m_Table->SetDrawRect(cTable);
        m_Baby->m_dodgeFirstSide = 1;
        m_Baby->m_lastHandBorderPoint = XPoint(317, 303);
        Pass(XPoint(320, 301));
        const XPoint moved(m_Table->GetDrawRect().left - cTable.left, m_Table->GetDrawRect().top - cTable.top);
        EXPECT_TRUE(moved == XPoint(0, 0) || moved == XPoint(0, -1)) << moved.x << "," << moved.y;
        leftUp += moved != XPoint(0, 0) ? 1 : 0;
    }
    EXPECT_GT(leftUp, 0);

    // Within 75 pixels of the horizon nothing is pushed.
    m_Walled->SetHorizon(cTable.bottom - 75);
    for (int i = 0; i < tries; ++i) {
        m_Table->SetDrawRect(cTable);
        m_Baby->m_dodgeFirstSide = 2;
        m_Baby->m_lastHandBorderPoint = XPoint(317, 271);
        Pass(XPoint(320, 277));
        ASSERT_EQ(m_Table->GetDrawRect(), cTable);
    }
}

TEST_F(BabyDodgingTest, ThePendingPushGoesToTheNextObjectNotDodged)
{
    PlayThing* box = Thing(XRect(500, 100, 560, 150), true);
    m_Baby->m_pushStep = XPoint(1, -1);
    m_Baby->m_lastHandBorderPoint = XPoint(320, 271);
    Pass(XPoint(320, 277));
    EXPECT_EQ(m_Baby->m_dodgedSprite.Get(), m_Table);
    EXPECT_EQ(Velocity(*box), XPoint(1, -1));
    EXPECT_EQ(Velocity(*m_Table), XPoint(0, 0));
    EXPECT_EQ(m_Baby->m_pushStep, XPoint(0, 0));
}

TEST_F(BabyDodgingTest, TheFirstSideLastsTheRunAndTheObjectAheadIsFound)
{
    m_Baby->m_lastHandBorderPoint = XPoint(320, 271);
    Pass(XPoint(320, 277));
    ASSERT_EQ(m_Baby->m_dodgeFirstSide, 2);
    // Still touching (the rectangles overlap), now from in front: the depth
    // stays behind for the run.
    m_Baby->m_lastHandBorderPoint = XPoint(320, 305);
    Pass(XPoint(320, 299));
    EXPECT_EQ(m_Baby->m_dodgeSide, 1);
    EXPECT_EQ(m_Baby->m_dodgeFirstSide, 2);
    EXPECT_EQ(m_Baby->GetZFixType(), eZFix_Behind);
    // A frame touching nothing ends the run.
    m_Table->SetDrawRect(XRect(450, 20, 600, 80));
    Pass(XPoint(320, 299));
    EXPECT_EQ(m_Baby->m_dodgeFirstSide, 0);

    // The baby moving right by 20: an object just left of the hand lies in
    // its path.
    m_Table->SetDrawRect(XRect(250, 100, 300, 150));
    m_Baby->m_previousDrawPoint = XPoint(m_Baby->GetDrawPoint().x - 20, m_Baby->GetDrawPoint().y);
    m_Baby->m_lastHandBorderPoint = XPoint(320, 270);
    Pass(XPoint(320, 270));
    EXPECT_EQ(m_Baby->m_spriteInPath.Get(), m_Table);
    EXPECT_EQ(m_Baby->m_dodgedSprite.Get(), nullptr);
}

TEST_F(BabyDodgingTest, AStaleHandPointIsComparedAfterTheBabyWasMoved)
{
    // The last pass left the hand far above; a baby set down with its hand
    // in the band is judged against that old point: from behind.
    m_Baby->m_lastHandBorderPoint = XPoint(320, 100);
    Pass(XPoint(320, 280));
    EXPECT_EQ(m_Baby->m_dodgeSide, 2);
}

TEST_F(BabyDodgingTest, NeitherPassRunsOffTheFloorOrInTheScreenSaver)
{
    struct Case {
        const char* name;
        bool horizon, screenSaver;
    };
    for (const Case& c : {Case{"held", false, false}, Case{"screen saver", true, true}}) {
        m_Baby->m_obeyHorizon = c.horizon;
        g_ShlGlobals->m_inScreenSaver = c.screenSaver;
        m_Baby->m_lastHandBorderPoint = XPoint(320, 271);
        m_Baby->m_dodgeSide = 0;
        Pass(XPoint(320, 277));
        EXPECT_EQ(m_Baby->m_dodgeSide, 0) << c.name;
    }
    g_ShlGlobals->m_inScreenSaver = false;
}

TEST_F(BabyDodgingTest, SetHandBorderPointMovesTheBabyAtMostTenPixels)
{
    struct Case {
        int firstSide, rotation, handY, moved;
    };
    const Case cases[] = {
        {1, 0, 280, 10},    // from in front, down to the bottom line (300)
        {1, 0, 310, 0},     // up, near facing the viewer: refused
        {1, 40, 310, -10},  // turned: at most 10
        {1, 40, 296, 4},
        {2, 0, 260, 10},    // toward the band (275)
        {2, 100, 260, 0},   // facing away: not down
        {2, 100, 285, -10},
        {0, 0, 310, -10},
    };
    for (const Case& c : cases) {
        m_Baby->m_dodgeFirstSide = c.firstSide;
        m_Baby->Turn(c.rotation);
        const XPoint start = m_Baby->GetDrawPoint();
        m_Baby->SetHandBorderPoint(cTable, XPoint(320, c.handY), 0, 0);
        EXPECT_EQ(m_Baby->GetDrawPoint().y - start.y, c.moved) << c.firstSide << " " << c.rotation << " " << c.handY;
        m_Baby->SetDrawPoint(start);
    }
}

TEST_F(BabyDodgingTest, EmptyAndInvertedRectanglesNeitherStopNorBreakAFrame)
{
    for (const XRect& r : {XRect(320, 280, 320, 280), XRect(400, 300, 250, 200), XRect(0, 0, 0, 0)}) {
        m_Table->SetDrawRect(r);
        m_Baby->m_lastHandBorderPoint = XPoint(320, 271);
        const XPoint start = m_Baby->GetDrawPoint();
        Pass(XPoint(320, 277), XPoint(0, 6));
        EXPECT_EQ(m_Baby->m_dodgeSide, 0) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_EQ(m_Baby->GetDrawPoint(), XPoint(start.x, start.y + 6));
        m_Baby->SetDrawPoint(start);
        m_Baby->m_previousDrawPoint = start;
    }
}

class BabyCollisionTest : public BabyPlayTest {
protected:
    void SetUp() override
    {
        BabyPlayTest::SetUp();
        // The limb box: (300, 310)-(340, 335).
        for (const auto& [ball, p] : std::vector<std::pair<int, XPoint>>{
                 {6, {300, 310}}, {7, {340, 320}}, {8, {310, 335}}, {9, {330, 330}}, {2, {320, 315}}})
            m_Baby->SetBall(ball, p);
        m_Toy = Thing(XRect(315, 300, 335, 330), false);
        SetTick(8);
    }

    bool Kicked() const { return Velocity(*m_Toy) != XPoint(0, 0); }
    void Calm() { m_Toy->SetVelocity(XTPoint<int>(0, 0)); }

    PlayThing* m_Toy = nullptr;
};

TEST_F(BabyCollisionTest, KicksComeOnlyOnEveryFourthTick)
{
    for (int tick = 8; tick < 16; ++tick) {
        Calm();
        SetTick(tick);
        m_Baby->HandleCollisions();
        EXPECT_EQ(Kicked(), tick % 4 == 0) << tick;
    }
}

TEST_F(BabyCollisionTest, ToysThatAreHeldRootedTargetsOrDodgeableStayPut)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool kicked;
    };
    const Case cases[] = {
        {"free", [] {}, true},
        {"rooted", [this] { m_Toy->m_Rooted = true; }, false},
        {"not bumpable", [this] { m_Toy->m_Bumpable = false; }, false},
        {"dodgeable", [this] { m_Toy->m_Dodgeable = true; }, false},
        {"the walk target", [this] { m_Baby->m_locomoteTarget = m_Toy; }, false},
        {"the target", [this] { m_Baby->m_targetSprite = m_Toy; }, false},
        {"the second link", [this] { m_Baby->m_internals.m_spriteLink2 = m_Toy; }, false},
        {"above the horizon", [this] { m_Walled->SetHorizon(340); }, false},
        {"only the upper half reached", [this] { m_Toy->SetDrawRect(XRect(315, 320, 335, 400)); }, false},
        {"off the floor", [this] { m_Baby->m_obeyHorizon = false; }, false},
        {"not a toy", [this] { m_Toy->SetAdjValue(eAdjType, 5); }, false},
        {"a hole", [this] { m_Toy->SetAdjValue(eAdjVoda, 31); }, false},
        // Last: the toy stays in the bucket.
        {"in a bucket", [this] { g_Oberon.MoveZuraToHost(*m_Toy, *Bucket(XPoint(325, 315)), -1); }, false},
    };
    for (const Case& c : cases) {
        m_Toy->m_Rooted = false;
        m_Toy->m_Bumpable = true;
        m_Toy->m_Dodgeable = false;
        m_Toy->SetDrawRect(XRect(315, 300, 335, 330));
        m_Baby->m_locomoteTarget = nullptr;
        m_Baby->m_targetSprite = nullptr;
        m_Baby->m_internals.m_spriteLink2 = nullptr;
        m_Baby->m_obeyHorizon = true;
        m_Walled->SetHorizon(0);
        m_Toy->SetAdjValue(eAdjType, 6);
        m_Toy->SetAdjValue(eAdjVoda, 0);
        Calm();
        c.arrange();
        m_Baby->HandleCollisions();
        EXPECT_EQ(Kicked(), c.kicked) << c.name;
    }
}

TEST_F(BabyCollisionTest, BlocksAreSparedInBlockPlayAndPillowsKnockedOnlyWhileWalking)
{
    m_Toy->SetAdjValue(eAdjVoda, 6);
    // The goal stays as added (block play is not built: it would end at once).
    m_Baby->GetGoalManager()->SetGoalProcessingFlag(false);
    m_Baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_PlayBlocks, 50, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    m_Baby->HandleCollisions();
    EXPECT_FALSE(Kicked()) << "a block during block play";
    m_Baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    m_Baby->HandleCollisions();
    EXPECT_TRUE(Kicked()) << "a block otherwise";

    // A big pillow: only the lowest 25 pixels of the limb box count, and
    // only while the baby walks.
    Calm();
    m_Toy->SetAdjValue(eAdjVoda, 40);
    m_Baby->HandleCollisions();
    EXPECT_FALSE(Kicked()) << "standing";
    // Walking toward something far off, so the walk does not end at once.
    m_Baby->m_locomoteTarget = Thing(XRect(900, 700, 920, 720), false);
    m_Baby->NewState(eBabyState_PerformLocomote);
    // The walk's first step moves the limbs: the pillow lies across the
    // baby's lower body, whatever its pose.
    m_Toy->SetDrawRect(XRect(270, 280, 370, 350));
    m_Baby->HandleCollisions();
    EXPECT_TRUE(Kicked()) << "walking";
    m_Baby->NewState(eBabyState_None);
    // A pillow whose lower half ends above the box's lowest 25 pixels.
    Calm();
    m_Toy->SetAdjValue(eAdjVoda, 37);
    m_Toy->SetDrawRect(XRect(315, 290, 335, 310));
    m_Baby->HandleCollisions();
    EXPECT_FALSE(Kicked()) << "a pillow above the feet";
}

TEST_F(BabyCollisionTest, KicksFlyFortyToSixtyFourUnitsAsideAtFiveToFifteen)
{
    int left = 0;
    int right = 0;
    for (int i = 0; i < 400; ++i) {
        Calm();
        m_Baby->Turn((i % 9) * 30 - 120);
        m_Baby->HandleCollisions();
        const XTPoint<double> v = m_Toy->GetVelocity();
        const double speed = std::hypot(v.x, v.y);
        // Whole-pixel steps shorten a slanting kick a little.
        ASSERT_GE(speed, 3.0);
        ASSERT_LE(speed, 15.5);
        // Angle 0 points down the screen, positive angles to the left.
        const int direction = static_cast<int>(std::lround(std::atan2(-v.x, v.y) * 128.0 / 3.14159265358979));
        const int aside = NormalizeAngleFunc(direction - m_Baby->GetSpriteRotation1(m_Baby));
        ASSERT_GE(std::abs(aside), 30) << aside;
        ASSERT_LE(std::abs(aside), 74) << aside;
        (aside < 0 ? left : right)++;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

TEST_F(BabyCollisionTest, ToysThatReactToBumpsAreUsedMostOfTheTime)
{
    m_Toy->m_Bumpuseable = true;
    int used = 0;
    for (int i = 0; i < 500; ++i) {
        m_Toy->m_User = nullptr;
        m_Baby->HandleCollisions();
        used += m_Toy->m_User == m_Baby ? 1 : 0;
    }
    EXPECT_GT(used, 350);
    EXPECT_LT(used, 450);
}

} // namespace
} // namespace babyplay
