// The baby held, dropped and asleep: the too-close test, the way back into
// view, the hands and the drag limits, the auto drop and its glide, the
// sleep action cycle with its emotions and snores.
#include "BabyFrameFixture.h"

#include "Graphics/XCursor.h"
#include "Platform/Input/Cursor.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "World/Sprite_Case.h"

namespace babytest {
namespace {

// The universal grip balls on the starter figure: 1 the head, 17 the seat.
constexpr int cHead = 63;
constexpr int cSeat = 70;

// A chest reduced to its rectangle: the art loading and the drawing are empty, so it needs no
// picture files, and the constructor places it at once. The collision tests then work on exactly
// the numbers they pass in.
class HeldChest : public Sprite_Case {
public:
    static constexpr int cXs[2] = {30, 70};
    static constexpr int cYs[2] = {60, 60};
    explicit HeldChest(const XRect& rect) : Sprite_Case(2, cXs, cYs, 100, 90, true) { PlaceDrawRect(rect); }
    void load_case_art() override {}
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// A toy that is only a type, a size and a rectangle. The default size of 100 is large enough to
// make a landing for a dropped baby; one test passes 99 to fall just short of that.
class HeldToy : public ZuraSprite {
public:
    using XSprite::PlaceDrawRect;
    // PlaceDrawRect is made public above because one test moves a toy after it has been built.
    explicit HeldToy(const XRect& rect, int size = 100)
    {
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjSize, size);
        PlaceDrawRect(rect);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class BabyHeldTest : public BabyFrameTest {
protected:
    void TearDown() override
    {
        // A failed ASSERT can leave a test before it clears g_Case itself, so the pointer is
        // dropped here, ahead of the base teardown.
        g_Case = nullptr;
        Sprite_Case::ResetStatics();
        BabyFrameTest::TearDown();
    }

    // A baby whose head ball stands at (10, 5) and seat ball at (60, 40)
    // of its rectangle.
    FrameBaby* GripBaby(const XRect& rect)
    {
        // The ball positions count from the rectangle's corner, so at (200, 200) the head stands
        // at (210, 205) and the seat at (260, 240). The hand and glide tests build their expected
        // points from these two.
        FrameBaby* baby = PlacedBaby(rect);
        baby->m_Balls[cHead] = XPoint(10, 5);
        baby->m_Balls[cSeat] = XPoint(60, 40);
        return baby;
    }

    // Builds a sprite, enters it in the world and moves it to the current area, which the
    // collision searches need. The raw pointer is returned so that a test can delete the sprite
    // early, even in the middle of a glide.
    template <class T, class... Args>
    T* InRoom(Args&&... args)
    {
        auto* made = new T(std::forward<Args>(args)...);
        g_Oberon.AddZura(*made);
        g_Oberon.MoveZuraToHere(*made, -1);
        return made;
    }

    // Sets the rotation directly, without a turn. In these tests a negative angle faces right and
    // a positive one left.
    static void Face(BabySprite& baby, int angle) { baby.GetFudger(FudgerType::rotation).SetCurVal(angle); }

    // Takes a baby of the test out of the world.
    void RemoveBaby(FrameBaby* baby)
    {
        // The pointer leaves the fixture's list before the delete, so the list does not keep a
        // dead baby.
        std::erase(m_Babies, baby);
        delete baby;
    }
};

// Each pair of cases stands on either side of one limit. With both tops at 100, a bottom of 151
// reaches 51 below the baby's top and counts, while 150 reaches exactly 50 and does not. In the
// last two cases the baby stays put and only the other's centre moves, from x 0 to x -200.
TEST_F(BabyHeldTest, AnotherCharacterIsTooCloseWhenTheyOverlapLowEnoughInView)
{
    FrameBaby* baby = PlacedBaby(XRect(100, 100, 200, 200));
    struct Case {
        XRect mine, other;
        bool inRoom, tooClose;
    };
    const Case cases[] = {
        {XRect(100, 100, 200, 200), XRect(150, 100, 250, 151), true, true},
        {XRect(100, 100, 200, 200), XRect(150, 100, 250, 150), true, false},  // 50 below the top: not more
        {XRect(100, 100, 200, 200), XRect(200, 100, 300, 200), true, false},  // edges touch only
        {XRect(100, 100, 200, 200), XRect(150, 150, 250, 250), false, false}, // not standing in a room
        {XRect(-300, 100, -100, 200), XRect(-150, 100, 150, 200), true, true}, // its centre is in view
        {XRect(-300, 100, -100, 200), XRect(-250, 100, -150, 200), true, false},
    };
    for (const Case& c : cases) {
        // Out of the world, it stands in no area.
        auto* other = new HeldToy(c.other);
        if (c.inRoom) {
            g_Oberon.AddZura(*other);
            g_Oberon.MoveZuraToHere(*other, -1);
        }
        // One baby serves all the cases, so its rectangle is set again each time.
        baby->PlaceDrawRect(c.mine);
        EXPECT_EQ(baby->AmITooCloseToSprite(other), c.tooClose) << c.other.left << "," << c.other.bottom;
        delete other;
    }
    EXPECT_FALSE(baby->AmITooCloseToSprite(nullptr));
}

// A hit needs the columns to overlap and the baby's bottom to lie strictly between the other's top
// and bottom. Against 100 to 200 the bottoms 101 and 199 hit, 100 and 200 do not. One shared
// column is enough: 40 to 101 overlaps 100 to 200 by 1.
TEST_F(BabyHeldTest, TheAutoDropCollisionLooksAtTheBottomEdgeOnly)
{
    BabySprite& baby = *PlacedBaby(XRect(0, 0, 10, 10));
    const XRect other(100, 100, 200, 200);
    struct Case {
        XRect mine;
        bool hits;
    };
    const Case cases[] = {
        {XRect(150, -500, 160, 150), true}, // the top far above is not looked at
        {XRect(150, 0, 160, 100), false},   // the bottom on the other's top
        {XRect(150, 0, 160, 101), true},
        {XRect(150, 0, 160, 199), true},
        {XRect(150, 0, 160, 200), false},   // on its bottom
        {XRect(200, 0, 260, 150), false},   // beside it
        {XRect(40, 0, 101, 150), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(baby.DoAutoDropCollisionTest(c.mine, other), c.hits) << c.mine.left << "," << c.mine.bottom;
}

// The targets lie 130 in from the edge that was crossed, on the body's own centre line: 640 - 130
// = 510 on the right, 480 - 130 = 350 below. The shifts of a sleeping baby are made of half its
// sides, 65 and 35.
TEST_F(BabyHeldTest, ABabyOutOfViewTurnsBackOncePerStateAndASleepingOneIsShifted)
{
    struct Case {
        const char* side;
        XRect rect;
        XPoint target;
        XPoint asleepShift;
    };
    // The shell is (0, 0, 640, 480); the body is 130 by 70.
    const Case cases[] = {
        {"left", XRect(-200, 200, -70, 270), XPoint(130, 235), XPoint(-65, 0)},
        {"right", XRect(700, 200, 830, 270), XPoint(510, 235), XPoint(65, 65)},
        {"above", XRect(200, -100, 330, -30), XPoint(265, 130), XPoint(-35, -35)},
        {"below", XRect(200, 500, 330, 570), XPoint(265, 350), XPoint(35, 35)},
    };
    // The sleep state plays nothing of its own here: the test is the
    // service's.
    Record(eBabyState_Sleep, "sleep");
    for (const Case& c : cases) {
        for (const bool asleep : {false, true}) {
            // A new baby for every pass, because the first call sets m_stateOnce and a used baby
            // would then refuse to turn back.
            FrameBaby* baby = PlacedBaby(c.rect);
            if (asleep) {
                baby->NewState(eBabyState_Sleep);
                // The recorded sleep state sets nothing, so the test raises the flag that marks
                // the baby as really asleep.
                baby->m_stateFlagA = true;
            }
            // Taken before the call: the angle is measured from where the baby stood, even when a
            // sleeping one is shifted in the same call.
            const XPoint location = baby->GetDrawPoint();
            const std::string name = std::string(c.side) + (asleep ? " asleep" : " awake");
            EXPECT_TRUE(baby->IfOffscreenThenAnimateOnscreen()) << name;
            EXPECT_TRUE(baby->m_stateOnce) << name;
            EXPECT_EQ(baby->GetSpriteRotation1(baby), baby->PtToPtAngle(&location, &c.target)) << name;
            EXPECT_EQ(baby->m_Pushed, std::vector<int>{15}) << name;
            const XPoint shift = asleep ? c.asleepShift : XPoint(0, 0);
            EXPECT_EQ(baby->GetDrawPoint(), XPoint(location.x + shift.x, location.y + shift.y)) << name;
            // Once per state, even while still out of view.
            EXPECT_FALSE(baby->IfOffscreenThenAnimateOnscreen()) << name;
            EXPECT_EQ(baby->m_Pushed.size(), 1u) << name;
        }
    }
    // In view (the rectangle inset by 10 still overlaps): nothing.
    FrameBaby* hidden = PlacedBaby(XRect(-125, 200, 5, 270));
    // A right edge of 5 less the inset of 10 gives -5, so this baby counts as out of view although
    // a strip of it still overlaps the shell. With 15 the inset edge is at 5, and the next baby is
    // in view.
    EXPECT_TRUE(hidden->IfOffscreenThenAnimateOnscreen());
    FrameBaby* inView = PlacedBaby(XRect(-115, 200, 15, 270));
    EXPECT_FALSE(inView->IfOffscreenThenAnimateOnscreen());
    EXPECT_FALSE(inView->m_stateOnce);
}

TEST_F(BabyHeldTest, ResumingAfterTheHoldTurnsGoalsBackOnOrCountsTheStepDone)
{
    FrameBaby* baby = PlacedBaby(XRect(0, 0, 10, 10));
    GoalManager& goals = *baby->m_goalManager;
    // Processing starts switched off. A resume with false leaves it so, and one with true switches
    // it on without needing a goal in the list.
    goals.SetGoalProcessing(false);
    baby->ResumeAfterHeld(false);
    EXPECT_FALSE(goals.GetGoalProcessing());
    baby->ResumeAfterHeld(true);
    EXPECT_TRUE(goals.GetGoalProcessing());
    goals.AddGoal(GoalToken(eBabyGoal_Emotional, 50, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    // The step is set to running so that the change to succeeded can be seen. Processing is
    // already on by now, so the same call with true settles the step instead.
    goals.GetGoal(0).m_PlanToken.m_StepStatus = ePlanStatus_Running;
    baby->ResumeAfterHeld(true);
    EXPECT_EQ(goals.GetGoal(0).m_PlanToken.m_StepStatus, ePlanStatus_StepSucceeded);
}

// The facing picks which hand takes the head and which the seat. It follows the rotation, except
// on the way to grandma, which counts as left at -40, and on the way back, which counts as right
// at 40.
TEST_F(BabyHeldTest, TheHandsGripTheBabyByItsFacingAndFollowTheMouse)
{
    MakeHands();
    struct Case {
        const char* name;
        int rotation, state;
        bool facingLeft;
    };
    const Case cases[] = {
        {"facing right", -40, eBabyState_None, false},
        {"facing left", 40, eBabyState_None, true},
        {"going to grandma", -40, eBabyState_GrandmaGo, true},
        {"back from grandma", 40, eBabyState_GrandmaReturn, false},
    };
    for (const Case& c : cases) {
        const XRect start(200, 200, 330, 270);
        FrameBaby* baby = GripBaby(start);
        Face(*baby, c.rotation);
        Record(c.state, "x");
        baby->NewState(c.state);
        const XPoint head(210, 205);
        const XPoint seat(260, 240);
        // Held: the hands and the baby move by the mouse's step.
        SetMouse(XPoint(100, 100), false, true);
        // The step is the difference between the last two mouse positions, here (5, -3), which is
        // why the mouse is set twice. Facing right, the left hand comes to (210 - 20 + 5, 205 + 40
        // - 3) = (195, 242), and the baby's corner goes from (200, 200) to (205, 197).
        SetMouse(XPoint(105, 97), false, true);
        baby->DoHandCursorsHoldingBaby(false, false);
        const XPoint left = c.facingLeft ? XPoint(seat.x + 5, seat.y + 35 - 3) : XPoint(head.x - 20 + 5, head.y + 40 - 3);
        const XPoint right = c.facingLeft ? XPoint(head.x + 20 + 5, head.y + 40 - 3) : XPoint(seat.x + 5, seat.y + 30 - 3);
        EXPECT_EQ(g_HandL->GetDrawPoint(), left) << c.name;
        EXPECT_EQ(g_HandR->GetDrawPoint(), right) << c.name;
        EXPECT_EQ(baby->GetDrawRect(), XRect(205, 197, 335, 267)) << c.name;
        EXPECT_EQ(m_Log.back(), "bubble suit") << c.name;
        // Let go: the hands stay, the left one sliding away 2 a frame; the
        // baby stays where it is.
        baby->PlaceDrawRect(start);
        // Three frames at 2 a frame make the slide of 6 expected below. Facing right the left hand
        // slides along x from 190 to 196; facing left it slides up from 275 to 269. The mouse step
        // is still (5, -3) but no longer counts.
        baby->m_stateFrames = 3;
        baby->DoHandCursorsHoldingBaby(true, false);
        const XPoint slid = c.facingLeft ? XPoint(seat.x, seat.y + 35 - 6) : XPoint(head.x - 20 + 6, head.y + 40);
        EXPECT_EQ(g_HandL->GetDrawPoint(), slid) << c.name;
        EXPECT_EQ(baby->GetDrawRect(), start) << c.name;
        baby->NewState(eBabyState_None);
    }
}

// Adds a real window and cursor on the headless platform to the held tests, so that pointer warps
// can be counted and the pointer's place read back.
class BabyDragTest : public BabyHeldTest {
protected:
    void SetUp() override
    {
        m_Backend = &plat::InstallHeadlessBackend();
        BabyHeldTest::SetUp();
        m_Window = plat::CreateMainWindow("drag", 640, 480);
        ASSERT_NE(m_Window, nullptr);
        g_ShlGlobals->mHwndCurrent = m_Window;
        g_ShlGlobals->m_appActive = true;
        XCursor::theirCursor = new XCursor;
        ASSERT_EQ(XCursor::theirCursor->InitCursor(), eErrNone);
        // Converts m_Origin in place to screen coordinates. Pointer() subtracts it later to get
        // back to the window's own coordinates.
        ASSERT_TRUE(plat::ClientToScreenPoint(m_Window, m_Origin));
    }

    void TearDown() override
    {
        // The world is taken down first, while the cursor still exists. The static pointer is
        // cleared after the delete so that the next test does not start with a dead cursor.
        BabyHeldTest::TearDown();
        delete XCursor::theirCursor;
        XCursor::theirCursor = nullptr;
    }

    // The platform reports the pointer in screen coordinates, while the baby and the mouse history
    // use those of the window.
    XPoint Pointer() const
    {
        int32_t x = 0;
        int32_t y = 0;
        plat::GetPointerPosition(x, y);
        return XPoint(x - m_Origin.x, y - m_Origin.y);
    }

    // Only the address of the installed backend, kept for its warp count; the fixture does not
    // delete it.
    plat::HeadlessBackend* m_Backend = nullptr;
    plat::WindowHandle m_Window{};
    plat::Point m_Origin;
};

// Each case starts 5 short of its limit and steps 10, so 5 is too much. At the top -95 - 10 = -105
// is held at -100, and the pointer goes back from 290 to 295. On the right 710 + 10 = 720 is held
// at 640 + 75 = 715.
TEST_F(BabyDragTest, DraggedPastALimitTheBabyStopsAndThePointerGoesBack)
{
    MakeHands();
    // The right hand carries the cursor, so an ordinary frame would warp the pointer to it. That
    // makes the single warp in the limit cases telling: the hand must give way there.
    g_HandR->m_OwnsCursor = true;
    struct Case {
        const char* edge;
        XRect start;
        XPoint step;
        XRect kept;
        XPoint pointer;
    };
    // The mouse goes from (300, 300) by the step; 100 above the play area
    // and 75 past the other edges are the limits.
    const Case cases[] = {
        {"top", XRect(200, -95, 330, -25), XPoint(0, -10), XRect(200, -100, 330, -30), XPoint(300, 295)},
        {"left", XRect(-70, 200, 60, 270), XPoint(-10, 0), XRect(-75, 200, 55, 270), XPoint(295, 300)},
        {"right", XRect(580, 200, 710, 270), XPoint(10, 0), XRect(585, 200, 715, 270), XPoint(305, 300)},
        {"bottom", XRect(200, 480, 330, 550), XPoint(0, 10), XRect(200, 485, 330, 555), XPoint(300, 305)},
    };
    for (const Case& c : cases) {
        FrameBaby* baby = GripBaby(c.start);
        SetMouse(XPoint(300, 300), false, true);
        SetMouse(XPoint(300 + c.step.x, 300 + c.step.y), false, true);
        const int warps = m_Backend->PointerWarpCount();
        baby->DoHandCursorsHoldingBaby(false, true);
        EXPECT_EQ(baby->GetDrawRect(), c.kept) << c.edge;
        // One warp: back by the excess, and not to the hand.
        EXPECT_EQ(m_Backend->PointerWarpCount(), warps + 1) << c.edge;
        EXPECT_EQ(Pointer(), c.pointer) << c.edge;
        // The warp is no step of the player's in the next frame.
        EXPECT_EQ(g_ShlGlobals->m_mouseHistory[0], c.pointer) << c.edge;
        // The history already holds this point, so the step is zero. Had it kept the old 290 in
        // the top case, the warp to 295 would read as a step of 5 and push the baby off the limit.
        SetMouse(c.pointer, false, true);
        baby->DoHandCursorsHoldingBaby(false, true);
        EXPECT_EQ(baby->GetDrawRect(), c.kept) << c.edge;
    }
    // Inside the limits the right hand that carries the cursor places it.
    FrameBaby* baby = GripBaby(XRect(200, 200, 330, 270));
    Face(*baby, -40);
    SetMouse(XPoint(300, 300), false, true);
    // The same point twice gives no step, so the one warp that follows can only come from the
    // hand.
    SetMouse(XPoint(300, 300), false, true);
    const int warps = m_Backend->PointerWarpCount();
    baby->DoHandCursorsHoldingBaby(false, true);
    EXPECT_EQ(m_Backend->PointerWarpCount(), warps + 1);
    EXPECT_EQ(Pointer(), g_HandR->GetDrawPoint());
    // Without the cursor nothing is placed.
    g_HandR->m_OwnsCursor = false;
    baby->DoHandCursorsHoldingBaby(false, true);
    // Still the earlier count plus one: this last call has added no warp.
    EXPECT_EQ(m_Backend->PointerWarpCount(), warps + 1);
}

// Deleting a hand clears its global, so the holding code has to look for null. The baby still
// follows the step of 10 while held, and the call that lets go leaves it at x 210.
TEST_F(BabyHeldTest, AHeldBabyWhoseHandsAreGoneIsStillCarried)
{
    MakeHands();
    FrameBaby* baby = GripBaby(XRect(200, 200, 330, 270));
    delete g_HandL;
    delete g_HandR;
    ASSERT_EQ(g_HandL, nullptr);
    SetMouse(XPoint(100, 100), false, true);
    SetMouse(XPoint(110, 100), false, true);
    baby->DoHandCursorsHoldingBaby(false, true);
    baby->DoHandCursorsHoldingBaby(true, true);
    EXPECT_EQ(baby->GetDrawRect(), XRect(210, 200, 340, 270));
}

// ---- the auto drop and the glide ----

TEST_F(BabyHeldTest, ABabyHighAgainstTheWallGlidesBelowTheHorizonWithoutAShift)
{
    // The landing is 25 below the horizon: 300 + 25 = 325. The centre at y 200 is 100 above the
    // horizon, well over half the height of 35.
    m_Room->SetHorizon(300);
    // Its centre (265, 200) lies more than half its height (35) above.
    FrameBaby* baby = GripBaby(XRect(200, 165, 330, 235));
    // This toy shares the baby's columns, but its bottom at 230 is above the baby's at 235, so it
    // neither makes a landing nor shifts the glide sideways.
    InRoom<HeldToy>(XRect(150, 150, 400, 230));
    int landing = 0;
    ASSERT_TRUE(baby->DoWeNeedToAutoDrop(landing));
    EXPECT_EQ(landing, 325);
    EXPECT_EQ(baby->m_glideTarget, XTPoint<int>(265, 325));
    EXPECT_EQ(baby->m_glideBall, cSeat);
    // The glide starts from the seat ball, 200 + 60 and 165 + 40, while the target's x is the
    // body's centre.
    EXPECT_EQ(baby->m_glideStart, XTPoint<int>(260, 205));
    EXPECT_EQ(baby->m_glideFrame, 0);
    // One frame for every 10 from the centre to the landing, rounded down: (325 - 200) / 10 = 12.
    EXPECT_EQ(baby->m_glideFrames, 12);
    EXPECT_EQ(baby->m_glideProgress, 0.0);
    // Exactly half its height above: no glide from the horizon.
    baby->PlaceDrawRect(XRect(200, 230, 330, 300));
    m_Room->SetHorizon(300);
    EXPECT_FALSE(baby->DoWeNeedToAutoDrop(landing));
}

// The baby's bottom at 270 lies inside 230 to 300, so each kind of obstacle gives the landing 300
// + 20 = 320. From the centre x of 315 a shift of 150 puts the body over 400 to 530 or over 100 to
// 230, and each block covers part of one of these. With both sides blocked it drops straight down.
TEST_F(BabyHeldTest, FeetInsideAnObstacleLandBelowItAndShiftToAFreeSide)
{
    // The baby (130 by 70) dropped with its feet inside the obstacle's
    // height: it lands 20 below the obstacle's bottom, shifted 150 to a side
    // its lowest 100 pixels would be free on.
    const XRect babyRect(250, 200, 380, 270);
    const XRect obstacle(240, 230, 400, 300);
    enum Kind { Toy, Chest, OtherBaby };
    struct Case {
        const char* name;
        Kind kind;
        XRect leftBlock, rightBlock; // empty: none
        // 999 marks the case where both sides are free and the side is drawn at random.
        int shift;
    };
    const XRect none(0, 0, 0, 0);
    const Case cases[] = {
        {"large toy, both free", Toy, none, none, 999},
        {"chest, right blocked", Chest, none, XRect(420, 260, 600, 400), -150},
        {"another baby, left blocked", OtherBaby, XRect(60, 260, 230, 400), none, 150},
        {"large toy, neither free", Toy, XRect(60, 260, 230, 400), XRect(420, 260, 600, 400), 0},
    };
    for (const Case& c : cases) {
        FrameBaby* baby = GripBaby(babyRect);
        std::vector<ZuraSprite*> made;
        FrameBaby* other = nullptr;
        if (c.kind == Toy) {
            made.push_back(InRoom<HeldToy>(obstacle));
        } else if (c.kind == OtherBaby) {
            other = PlacedBaby(obstacle);
        } else {
            auto* chest = InRoom<HeldChest>(obstacle);
            g_Case = chest;
            made.push_back(chest);
        }
        // Large toys beside the landing place: they block a side without
        // making a landing of their own.
        for (const XRect& block : {c.leftBlock, c.rightBlock})
            if (block.right > block.left)
                made.push_back(InRoom<HeldToy>(block));
        plat::SeedRandom(7);
        // Draws the side ahead of time, then seeds again so that the drop makes the same draw.
        // This relies on the side being the first random number the drop takes.
        const int expectedShift = c.shift == 999 ? PickFrom2(150, -150) : c.shift;
        plat::SeedRandom(7);
        int landing = 0;
        ASSERT_TRUE(baby->DoWeNeedToAutoDrop(landing)) << c.name;
        EXPECT_EQ(landing, 320) << c.name;
        EXPECT_EQ(baby->m_glideTarget, XTPoint<int>(315 + expectedShift, 320)) << c.name;
        EXPECT_EQ(baby->m_glideFrames, (320 - 235) / 10) << c.name;
        for (ZuraSprite* sprite : made)
            delete sprite;
        g_Case = nullptr;
        if (other != nullptr)
            RemoveBaby(other);
        // Another baby is an obstacle too, so one left over from this case would disturb the next.
        RemoveBaby(baby);
    }
}

TEST_F(BabyHeldTest, SmallToysAndObstaclesFarBehindNeverMakeALandingButStillBlockASide)
{
    FrameBaby* baby = GripBaby(XRect(250, 200, 380, 270));
    HeldToy* small = InRoom<HeldToy>(XRect(240, 230, 400, 300), 99);
    int landing = 0;
    EXPECT_FALSE(baby->DoWeNeedToAutoDrop(landing));
    // -1 means that no glide is under way; a refused drop must not arm one.
    EXPECT_EQ(baby->m_glideFrame, -1);
    delete small;
    HeldToy* behind = InRoom<HeldToy>(XRect(240, 230, 400, 300));
    // Puts the toy far behind the baby. Its size and place would otherwise make a landing, as the
    // last toy in this test does.
    behind->SetAddY(static_cast<EAddY>(-20001));
    EXPECT_FALSE(baby->DoWeNeedToAutoDrop(landing));
    // Far behind beside a real landing: it blocks the right side.
    behind->PlaceDrawRect(XRect(420, 260, 600, 400));
    InRoom<HeldToy>(XRect(240, 230, 400, 300));
    ASSERT_TRUE(baby->DoWeNeedToAutoDrop(landing));
    // With the right side blocked only the left is free, so there is no draw to predict here.
    EXPECT_EQ(baby->m_glideTarget, XTPoint<int>(315 - 150, 320));
}

TEST_F(BabyHeldTest, TheGlideEasesTheBallToItsTargetAndEnds)
{
    m_Room->SetHorizon(400);
    FrameBaby* baby = GripBaby(XRect(200, 100, 330, 170));
    int landing = 0;
    ASSERT_TRUE(baby->DoWeNeedToAutoDrop(landing));
    const int frames = baby->m_glideFrames;
    // From the centre at y 135 to the landing at 400 + 25 = 425 makes 29 frames. The loop below
    // runs exactly that many steps, so the count is checked first.
    ASSERT_EQ(frames, (425 - 135) / 10);
    // A toy beside the glide that dies on the way changes nothing.
    HeldToy* beside = InRoom<HeldToy>(XRect(400, 300, 450, 350));
    int lastY = baby->GetBallPoint(cSeat).y;
    for (int frame = 1; frame <= frames; ++frame) {
        if (frame == frames / 2)
            delete beside;
        baby->AdvanceGlide();
        const XPoint ball = baby->GetBallPoint(cSeat);
        // Easing may hold the ball still for a frame but must not carry it back up.
        EXPECT_GE(ball.y, lastY) << frame;
        lastY = ball.y;
        // The frame number counts up with each step and falls to -1 on the last one, which is how
        // the rest of the code sees that the glide is over.
        EXPECT_EQ(baby->m_glideFrame, frame == frames ? -1 : frame) << frame;
    }
    // Within the easing's shortfall of the target, on its line.
    const XPoint end = baby->GetBallPoint(cSeat);
    EXPECT_NEAR(end.x, 265, 1);
    EXPECT_NEAR(end.y, 425, 10);
    EXPECT_LE(end.y, 425);
    // Over: nothing moves.
    baby->AdvanceGlide();
    EXPECT_EQ(baby->GetBallPoint(cSeat), end);
}

TEST_F(BabyHeldTest, AGlideArmedWithoutFramesPutsTheBallOnItsTargetAtOnce)
{
    FrameBaby* baby = GripBaby(XRect(200, 100, 330, 170));
    for (const int frames : {0, -3}) {
        baby->m_glideTarget = XTPoint<int>(50, 60);
        baby->m_glideBall = cSeat;
        baby->m_glideFrame = 0;
        // With a count of 0 or less there are no steps to ease over, so a single call must both
        // place the ball and end the glide.
        baby->m_glideFrames = frames;
        baby->AdvanceGlide();
        EXPECT_EQ(baby->GetBallPoint(cSeat), XPoint(50, 60)) << frames;
        EXPECT_EQ(baby->m_glideFrame, -1) << frames;
    }
}

// ---- sleep ----

int EmotionOf(const BabySprite& baby, int id)
{
    const EmotionManager& emotions = *baby.m_emotionManager;
    // Finds the emotion by its unique number and gives its kind, or -1 when it has gone. The test
    // for -1 keeps a number that was never set from matching a slot.
    for (int slot = 0; slot < EmotionManager::cMaxEmotions; ++slot)
        if (emotions.GetEmotion(slot).m_UniqueID == id && id != -1)
            return emotions.GetEmotion(slot).m_Index;
    return -1;
}

TEST_F(BabyHeldTest, TheSleepCycleGoesDrowsyThenAsleepThenWakesBothWays)
{
    // The services alone: the sleep state only sets the start values.
    Record(eBabyState_Sleep, "sleep", [](BabySprite& b) {
        // The sleep services keep their progress in these shared state fields: flag A for being
        // asleep, the counter for the current emotion's number, the result for the snore phase and
        // the parameter for the action playing.
        b.m_stateFlagA = false;
        b.m_stateFlagB = false;
        b.m_stateCounter = -1;
        b.m_stateResult = 0;
        b.m_stateParameter = -1;
    });
    FrameBaby* baby = PlacedBaby(XRect(200, 200, 330, 270));
    FuzloInfo& record = *baby->GetFuzloInfo();
    // Replaces all the cue bits, so the handler sees the end of the intro and nothing else.
    const auto introDoneCue = [&] { baby->GetCloneBlock().m_CueBits = 1u << introDone; };
    struct Way {
        bool firstWay;
        int asleepAction, wakeAction;
    };
    // The two ways part after action 566 and meet again at 572: 566, 568, 574, 569, 572 or 566,
    // 570, 575, 571, 572. Emotion 10 is the drowsy one and 11 the one of a baby asleep.
    for (const Way way : {Way{true, 574, 569}, Way{false, 575, 571}}) {
        baby->Sleep0();
        // Cleared after the restart, so the check on pushed scripts further down covers this way
        // alone.
        baby->m_Pushed.clear();
        ASSERT_TRUE(baby->HandleSleepScripts(true));
        EXPECT_EQ(baby->m_stateParameter, 566);
        introDoneCue();
        baby->HandleSleepCues(0);
        EXPECT_EQ(EmotionOf(*baby, baby->m_stateCounter), 10);
        // Drifting off: the first way with the 66 percent die.
        baby->m_Dice = {way.firstWay};
        ASSERT_TRUE(baby->HandleSleepScripts(true));
        EXPECT_EQ(baby->m_stateParameter, way.firstWay ? 568 : 570);
        EXPECT_EQ(EmotionOf(*baby, baby->m_stateCounter), way.firstWay ? 10 : 11);
        introDoneCue();
        baby->HandleSleepCues(0);
        EXPECT_GE(baby->m_stateValue1, 25);
        EXPECT_LE(baby->m_stateValue1, 35);
        ASSERT_TRUE(baby->HandleSleepScripts(true));
        EXPECT_EQ(baby->m_stateParameter, way.asleepAction);
        EXPECT_TRUE(baby->m_stateFlagA);
        EXPECT_TRUE(baby->AreWeAsleep());
        EXPECT_EQ(EmotionOf(*baby, baby->m_stateCounter), 11);
        // Asleep: energy rises by 2 each action; at 86 to 95 a 10 percent
        // die wakes it, above 95 it wakes for sure.
        record.SetBiorhythmValue(0, 84);
        baby->m_Dice = {false};
        ASSERT_TRUE(baby->HandleSleepScripts(true));
        EXPECT_EQ(record.GetBiorhythmValue(0), 86);
        EXPECT_EQ(baby->m_DiceAsked.back(), 50);
        EXPECT_EQ(baby->m_stateParameter, way.asleepAction);
        baby->m_Dice = {false, true};
        ASSERT_TRUE(baby->HandleSleepScripts(true));
        EXPECT_EQ(baby->m_stateParameter, way.asleepAction);
        EXPECT_EQ(EmotionOf(*baby, baby->m_stateCounter), 11);
        // 96 + 2 = 98 is above 95, so the baby wakes without any die being set up for it.
        record.SetBiorhythmValue(0, 96);
        ASSERT_TRUE(baby->HandleSleepScripts(true));
        EXPECT_EQ(record.GetBiorhythmValue(0), 98);
        EXPECT_EQ(baby->m_stateParameter, way.wakeAction);
        EXPECT_FALSE(baby->m_stateFlagA);
        EXPECT_EQ(baby->m_Pushed, way.firstWay ? std::vector<int>{} : std::vector<int>{573});
        introDoneCue();
        baby->m_stateValue1 = 0;
        // On the cue in the waking action the argument ends up in m_stateValue1, which was set to
        // 0 just before to make that visible.
        baby->HandleSleepCues(-40);
        EXPECT_EQ(baby->m_stateValue1, -40);
        ASSERT_TRUE(baby->HandleSleepScripts(true));
        EXPECT_EQ(baby->m_stateParameter, 572);
        introDoneCue();
        // The number is kept because the next call ends this emotion, and the field need not hold
        // it afterwards.
        const int sleeping = baby->m_stateCounter;
        baby->HandleSleepCues(0);
        EXPECT_EQ(EmotionOf(*baby, sleeping), -1);
        // False tells the caller that the cycle is finished and there is no further action to
        // play.
        EXPECT_FALSE(baby->HandleSleepScripts(true));
        baby->m_Dice.clear();
    }
    // Any other action starts the cycle only when allowed.
    baby->m_stateParameter = 2;
    baby->m_stateFlagA = false;
    EXPECT_TRUE(baby->HandleSleepScripts(false));
    EXPECT_EQ(baby->m_stateParameter, 2);
}

TEST_F(BabyHeldTest, SnoresBreatheInAndOutOnSnoreCues)
{
    FrameBaby* baby = PlacedBaby(XRect(200, 200, 330, 270));
    baby->Sleep0();
    // Each call is one snore cue with its own dice. m_stateResult carries the phase from one to
    // the next: 0 quiet, 2 breathing in, 1 breathing out.
    const auto snore = [&](std::vector<bool> dice) {
        baby->m_Dice = std::move(dice);
        baby->GetCloneBlock().m_CueBits = 1u << snoreActive;
        baby->HandleSleepCues(0);
    };
    struct Step {
        std::vector<bool> dice;
        int phase;
        int request; // -1 none
    };
    const Step steps[] = {
        {{false, false}, 0, -1}, // not starting: the 5 percent die is drawn too
        {{true}, 2, eBabySound_SnoreIn},
        {{false}, 1, eBabySound_SnoreOut},
        {{false}, 2, eBabySound_SnoreIn},
        {{true}, 0, -1},
    };
    // The order of the steps matters, as each begins in the phase the one before left. While quiet
    // a true starts the snoring; once it runs, false swaps in and out and true ends it.
    for (const Step& s : steps) {
        baby->ClearVocalizationRequests();
        snore(s.dice);
        // An empty list shows that the handler drew as many dice as the step supplies, which pins
        // the number of draws as well as the result.
        EXPECT_TRUE(baby->m_Dice.empty());
        EXPECT_EQ(baby->m_stateResult, s.phase);
        if (s.request < 0) {
            EXPECT_TRUE(baby->GetVocalizationRequests().empty());
        } else {
            ASSERT_EQ(baby->GetVocalizationRequests().size(), 1u);
            EXPECT_EQ(baby->GetVocalizationRequests()[0].sound, s.request);
            EXPECT_EQ(baby->GetVocalizationRequests()[0].drama, 1);
        }
    }
    // No cue: nothing.
    baby->GetCloneBlock().m_CueBits = 0;
    // Set in the middle of a snore: without the cue the phase must stay at 1.
    baby->m_stateResult = 1;
    baby->HandleSleepCues(0);
    EXPECT_EQ(baby->m_stateResult, 1);
}

TEST_F(BabyHeldTest, ABabyAsleepInArmsIsDrowsyWithItsHeadTipped)
{
    for (const int rotation : {40, -40}) {
        FrameBaby* baby = PlacedBaby(XRect(200, 200, 330, 270));
        Face(*baby, rotation);
        // Aiming is switched off first, so the check below shows that the pose itself switches it
        // on again.
        baby->GetFudger(headCock).DisableAiming();
        // In this pose the field holds the number of the drowsy emotion, not a snore phase; -1
        // says there is none yet.
        baby->m_stateResult = -1;
        baby->DoHeldAsleepPose();
        const int first = baby->m_stateResult;
        EXPECT_EQ(EmotionOf(*baby, first), 10);
        baby->DoHeldAsleepPose();
        // The second call replaces the emotion instead of adding to it: the old number is gone and
        // a new one stands in the field, so repeated frames do not pile up emotions.
        EXPECT_EQ(EmotionOf(*baby, first), -1);
        EXPECT_EQ(EmotionOf(*baby, baby->m_stateResult), 10);
        const Fudger& cock = baby->GetFudger(headCock);
        EXPECT_FALSE(cock.GetAimingDisabled());
        // The head tips against the body's turn: 40 gives -20 and -40 gives 20.
        EXPECT_EQ(cock.GetTarget(), rotation > 0 ? -20 : 20);
    }
}

} // namespace
} // namespace babytest
