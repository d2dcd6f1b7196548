// The baby's side of walking: arrival, screen areas, the way back into view,
// the flee corner, the custom condition, future points, layering
// bookkeeping and the head while walking.
#include "BabyFixture.h"
#include "BabyProbe.h"

#include <climits>

#include "Objects/ZuraSprite.h"

namespace babytest {
namespace {

using BabyLocomotionTest = BabyTest;

// One arrival case: the request, the baby's rotation and where the target
// stands (below the reach point by `below`, or beside it by `beside`).
struct ArrivalCase {
    // The rows below fill these fields by position, so a row that stops early gets the full facing
    // range, the full facing tolerance and no detour.
    const char* name;
    int tolerance;
    int rotation;
    int below;
    bool expected;
    // Goes in as the call's second argument, which doubles the reach and drops the shrinking by
    // facing: facing away with a reach of 90, it accepts 180 instead of 12.
    bool widened = false;
    int beside = 0;
    int facingMin = -128;
    int facingMax = 128;
    int facingTolerance = 128;
    bool detouring = false;
    bool inShelf = false;
    bool aboveHorizon = false;
};

TEST_F(BabyLocomotionTest, ArrivalWeighsDistanceFacingAndDirection)
{
    // In the shrink formula T is the tolerance, d is how far the size of the rotation lies from
    // 64, and k is 1 up to a size of 69 and 6 from 70 on. Facing the viewer gives 90 / (64 * 1 /
    // 64 + 1) = 45, facing away 90 / (64 * 6 / 64 + 1) = 12.86, cut to 12, and rotation 70 gives
    // 90 / (6 * 6 / 64 + 1) = 57.6, cut to 57.
    const ArrivalCase cases[] = {
        // The distance, shrunk by the facing (T / (d * k / 64 + 1)).
        {"profile at the tolerance", 90, 64, 90, true},
        {"profile one past", 90, 64, 91, false},
        {"facing the viewer halves", 90, 0, 45, true},
        {"facing the viewer one past", 90, 0, 46, false},
        {"facing away sevenths", 90, 128, 12, true},
        {"facing away one past", 90, -128, 13, false},
        {"just below the steep shrink", 90, -69, 83, true},
        {"just below it, one past", 90, -69, 84, false},
        {"at the steep shrink", 90, 70, 57, true},
        {"at it, one past", 90, 70, 58, false},
        {"widened doubles unshrunk", 90, 128, 180, true, true},
        {"widened one past", 90, 128, 181, false, true},
        {"above 100 never shrunk", 150, 0, 150, true},
        {"above 100 one past", 150, 128, 151, false},
        {"100 facing away", 100, 128, 14, true},
        {"100 facing away one past", 100, 128, 15, false},
        {"no tolerance", 0, 0, 0, true},
        {"no tolerance, one away", 0, 0, 1, false},
        // The facing range, plain and wrapped.
        {"in the range", 200, 32, 10, true, false, 0, -32, 32},
        {"past the range", 200, 33, 10, false, false, 0, -32, 32},
        {"wrapped range, its start", 200, 96, 10, true, false, 0, 96, -96},
        {"wrapped range, the back", 200, 128, 10, true, false, 0, 96, -96},
        {"wrapped range, the other back", 200, -128, 10, false, false, 0, 96, -96},
        {"wrapped range, its end", 200, -96, 10, false, false, 0, 96, -96},
        // A target in the toy case or above the horizon: side on.
        {"toy case, side on", 200, 64, 10, true, false, 0, -128, 128, 128, false, true},
        {"toy case, not quite", 200, 63, 10, false, false, 0, -128, 128, 128, false, true},
        {"above the horizon, side on", 200, -64, 10, true, false, 0, -128, 128, 128, false, false, true},
        {"above the horizon, facing", 200, 0, 10, false, false, 0, -128, 128, 128, false, false, true},
        // The direction toward the target: below is 0, to the left 64.
        {"direction at its tolerance", 200, 16, 50, true, false, 0, -128, 128, 16},
        {"direction one past", 200, 17, 50, false, false, 0, -128, 128, 16},
        {"to the left", 200, 48, 0, true, false, 50, -128, 128, 16},
        {"to the left, one past", 200, 47, 0, false, false, 50, -128, 128, 16},
        {"at the reach point counts as 0", 200, 16, 0, true, false, 0, -128, 128, 16},
        {"at the reach point, one past", 200, -17, 0, false, false, 0, -128, 128, 16},
        // Detouring: the body width, any way round, unless side on matters.
        {"detour within the body width", 0, 0, 130, true, false, 0, 10, 20, 0, true},
        {"detour one past", 0, 0, 131, false, false, 0, 10, 20, 0, true},
        {"detour above the horizon", 0, 0, 10, false, false, 0, 10, 20, 0, true, false, true},
    };
    for (const ArrivalCase& c : cases) {
        ProbeBaby baby;
        ZuraSprite target;
        baby.m_reach = XPoint(300, 200);
        baby.m_places[&target] = XPoint(300 - c.beside, 200 + c.below);
        baby.m_rotation = c.rotation;
        baby.m_locomoteReachDistance = c.tolerance;
        baby.m_locomoteFacingMin = c.facingMin;
        // A minimum above the maximum makes a wrapped range. For 96 to -96 the rows expect 96 and
        // 128 in but -128 and -96 out, so only the stretch from the start up to 128 counts.
        baby.m_locomoteFacingMax = c.facingMax;
        baby.m_locomoteFacingTolerance = c.facingTolerance;
        // A detouring baby is measured by its body width, 130, and not by its reach: with a reach
        // of 0 and a facing range of 10 to 20 that rotation 0 misses, 130 still passes and 131
        // fails.
        baby.m_locomoteDetouring = c.detouring;
        baby.m_locomoteTarget = &target;
        // Either set makes the baby stand side on: 64 and -64 pass where 63 and 0 fail, and the
        // last row shows that detouring does not lift this.
        if (c.inShelf)
            baby.m_inShelf.insert(&target);
        if (c.aboveHorizon)
            baby.m_aboveHorizon.insert(&target);
        EXPECT_EQ(baby.IsLocomotionTargetReached(&target, c.widened), c.expected) << c.name;
        // The reach point is universal ball 15, the figure's ball 10.
        ASSERT_FALSE(baby.m_ballsAsked.empty()) << c.name;
        EXPECT_EQ(baby.m_ballsAsked.front(), 10) << c.name;
    }
}

TEST_F(BabyLocomotionTest, ArrivalTakesTheDirectionTowardTheRequestsTargetAndRefusesNoTarget)
{
    ProbeBaby baby;
    ZuraSprite target;
    ZuraSprite placeholder;
    baby.m_reach = XPoint(300, 200);
    baby.m_places[&placeholder] = XPoint(300, 210); // below: direction 0
    baby.m_places[&target] = XPoint(200, 200);      // left: direction 64
    baby.m_locomoteFacingTolerance = 16;
    baby.m_locomoteTarget = &target;
    baby.m_rotation = 0;
    // The placeholder lies straight below, which rotation 0 would match, but the request's target
    // lies at 64, far beyond the tolerance of 16. At rotation 64 the gap is 0 and the same call
    // succeeds.
    EXPECT_FALSE(baby.IsLocomotionTargetReached(&placeholder, false));
    baby.m_rotation = 64;
    EXPECT_TRUE(baby.IsLocomotionTargetReached(&placeholder, false));
    EXPECT_FALSE(baby.IsLocomotionTargetReached(nullptr, false));
    EXPECT_FALSE(baby.IsLocomotionTargetReached(nullptr, true));
    // Far-apart points and hostile request values compute without overflow:
    // the widest request accepts even the farthest target.
    baby.m_places[&placeholder] = XPoint(INT_MIN, INT_MAX);
    // Each axis now differs by INT_MAX - INT_MIN = 4294967295, more than an int can hold, so plain
    // int subtraction would overflow before any distance is known.
    baby.m_reach = XPoint(INT_MAX, INT_MIN);
    // INT_MIN has no positive counterpart in an int, so negating it or taking its absolute value
    // there would overflow.
    baby.m_rotation = INT_MIN;
    baby.m_locomoteReachDistance = INT_MAX;
    baby.m_locomoteFacingMin = INT_MIN;
    baby.m_locomoteFacingMax = INT_MAX;
    baby.m_locomoteFacingTolerance = INT_MAX;
    EXPECT_TRUE(baby.IsLocomotionTargetReached(&placeholder, true));
    EXPECT_TRUE(baby.IsLocomotionTargetReached(&placeholder, false));
    // The angle between rotation and direction is never below zero, so a negative tolerance
    // refuses even the widened request.
    baby.m_locomoteFacingTolerance = INT_MIN;
    EXPECT_FALSE(baby.IsLocomotionTargetReached(&placeholder, true));
}

TEST_F(BabyLocomotionTest, ScreenAreasCountTheInnerAndOuterEdgesAsInside)
{
    // 640 by 480, half the body 65 by 35.
    struct Case {
        int x, y;
        ScreenArea expected;
    };
    // Inside runs from 65 to 640 - 65 = 575 across and from 35 to 480 - 35 = 445 down, both ends
    // included. From there out to the screen's edges, 0 and 640 or 0 and 480 themselves included,
    // is the near edge, and one step further is outside.
    const Case cases[] = {
        {65, 240, eScreenArea_Inside},   {64, 240, eScreenArea_NearEdge}, {575, 240, eScreenArea_Inside},
        {576, 240, eScreenArea_NearEdge}, {320, 35, eScreenArea_Inside},  {320, 34, eScreenArea_NearEdge},
        {320, 445, eScreenArea_Inside},  {320, 446, eScreenArea_NearEdge}, {0, 240, eScreenArea_NearEdge},
        {-1, 240, eScreenArea_Outside},  {640, 480, eScreenArea_NearEdge}, {641, 240, eScreenArea_Outside},
        {320, 481, eScreenArea_Outside}, {INT_MIN, INT_MAX, eScreenArea_Outside},
    };
    for (const Case& c : cases) {
        ProbeBaby baby;
        ZuraSprite toy;
        baby.m_places[&toy] = XPoint(c.x, c.y);
        EXPECT_EQ(baby.GetSpriteScreenArea(&toy), c.expected) << c.x << "," << c.y;
    }
    // Huge body sizes leave nothing inside, without overflow.
    ProbeBaby baby;
    // Half of INT_MAX is over a thousand million, which puts the left bound of the inner area far
    // to the right of its right bound, so no x fits between them. The point is still on the
    // screen, hence near the edge and not outside.
    baby.m_internals.m_bodyWidth = INT_MAX;
    baby.m_internals.m_bodyHeight = INT_MIN;
    baby.m_location = XPoint(320, 240);
    EXPECT_EQ(baby.GetSpriteScreenArea(&baby), eScreenArea_NearEdge);
}

TEST_F(BabyLocomotionTest, GettingBackIntoViewAtAndPastItsMarginInItsOrder)
{
    // 640 by 480 shrunk by 50: 50..590 across, 50..430 down.
    struct Case {
        const char* name;
        XRect rect;
        bool expected;
        XPoint point;
    };
    const XPoint own(333, 222);
    const XPoint untouched(-7, -7);
    // An edge on the margin needs no correction. Past it, the point is set 130 across or 70 down
    // from the margin, and the other axis keeps the baby's own 333 or 222. In the last row the
    // left edge first gives 590 - 130 = 460, then the right edge overwrites it with 50 + 130 =
    // 180; down the screen 360 gives way to 120 in the same manner.
    const Case cases[] = {
        {"left edge at the margin", XRect(590, 200, 690, 300), false, untouched},
        {"left edge past it", XRect(591, 200, 691, 300), true, XPoint(590 - 130, 222)},
        {"right edge at the margin", XRect(-50, 200, 50, 300), false, untouched},
        {"right edge past it", XRect(-51, 200, 49, 300), true, XPoint(50 + 130, 222)},
        {"top at the margin", XRect(200, 430, 300, 530), false, untouched},
        {"top past it", XRect(200, 431, 300, 531), true, XPoint(333, 430 - 70)},
        {"bottom at the margin", XRect(200, -50, 300, 50), false, untouched},
        {"bottom past it", XRect(200, -51, 300, 49), true, XPoint(333, 50 + 70)},
        {"off right and bottom", XRect(600, 440, 700, 540), true, XPoint(460, 360)},
        // An inverted rectangle is off both ways: left after right, top
        // after bottom.
        {"the corrections' order", XRect(600, 440, 40, 40), true, XPoint(180, 120)},
    };
    for (const Case& c : cases) {
        ProbeBaby baby;
        baby.m_drawRect = c.rect;
        baby.m_location = own;
        XTPoint<int> point = untouched;
        EXPECT_EQ(baby.GetOnscreenIfNeeded(&point), c.expected) << c.name;
        EXPECT_EQ(point, c.point) << c.name;
    }
}

TEST_F(BabyLocomotionTest, TheFleeCornerIsOppositeTheSpriteOrDrawnHorizontalFirst)
{
    // A window of another size: centre (500, 250).
    g_ShlGlobals->SetShlRect(XRect(0, 0, 1000, 500));
    struct Case {
        XPoint sprite;
        XPoint corner;
    };
    // Each axis by itself picks the side across the centre, 65 in from left or right and 70 from
    // top or bottom, so a sprite at (100, 100) sends the baby to (935, 430). A coordinate exactly
    // on the centre counts as right or lower: (500, 250) gives (65, 70), and (499, 249) the
    // opposite corner.
    const Case cases[] = {
        {XPoint(100, 100), XPoint(1000 - 65, 500 - 70)}, {XPoint(100, 400), XPoint(1000 - 65, 70)},
        {XPoint(900, 100), XPoint(65, 500 - 70)},        {XPoint(900, 400), XPoint(65, 70)},
        {XPoint(500, 250), XPoint(65, 70)},              {XPoint(499, 249), XPoint(1000 - 65, 500 - 70)},
    };
    for (const Case& c : cases) {
        ProbeBaby baby;
        ZuraSprite toy;
        baby.m_places[&toy] = c.sprite;
        XTPoint<int> corner(0, 0);
        baby.TargetACornerToAvoidSprite(&toy, &corner);
        EXPECT_EQ(corner, c.corner) << c.sprite.x << "," << c.sprite.y;
    }
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        ProbeBaby baby;
        BabyDice dice(seed);
        const bool left = dice.Chance(50);
        const bool upper = dice.Chance(50);
        XTPoint<int> corner(0, 0);
        // With no sprite, two draws stand in for its position, the first for left or right and the
        // second for upper or lower, and the baby takes the opposite corner. Drawing them in the
        // other order would give another corner whenever the two differ.
        baby.TargetACornerToAvoidSprite(nullptr, &corner);
        EXPECT_EQ(corner, XTPoint<int>(left ? 935 : 65, upper ? 430 : 70)) << seed;
    }
}

TEST_F(BabyLocomotionTest, FixedAnswersCustomConditionFuturePointsAndLayering)
{
    ProbeBaby baby;
    EXPECT_EQ(baby.GetNumFramesInJumpOrSkid(3), 10);
    EXPECT_FALSE(baby.CheckForBlendAlign());
    int value = 7;
    XTPoint<int> point(8, 9);
    EXPECT_FALSE(baby.ComputeCatchToyStuff(XTPoint<int>(1, 1), XTPoint<int>(2, 2), &value, &point, 4));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(point, XTPoint<int>(8, 9));

    // Kind 11 turns on the spot until the rotation lies in the range.
    baby.m_locomoteFacingMin = 96;
    baby.m_locomoteFacingMax = -96;
    struct Turn {
        int kind, rotation;
        bool expected;
    };
    for (const Turn t : {Turn{0, 100, false}, Turn{11, 100, true}, Turn{11, 96, true}, Turn{11, -100, false},
             Turn{11, 95, false}}) {
        baby.m_locomoteKind = t.kind;
        baby.m_rotation = t.rotation;
        EXPECT_EQ(baby.CheckForCustomLocomoteConditions(), t.expected) << t.kind << " " << t.rotation;
    }

    struct Future {
        XTPoint<int> now, before;
        int frames;
        XTPoint<int> expected;
    };
    // The last step is repeated once per frame: 100 + (100 - 90) * 3 = 130, and a negative count
    // runs backwards, 50 + (50 - 40) * -2 = 30. Results past the int range stop at its ends. In
    // the last row the step is 4294967295, and times INT_MAX that is still just under 2^63.
    const Future futures[] = {
        {{100, 50}, {90, 50}, 3, {130, 50}},
        {{100, 50}, {90, 50}, 0, {100, 50}},
        {{100, 50}, {90, 40}, -2, {80, 30}},
        {{2000000000, -2000000000}, {0, 0}, 5, {INT_MAX, INT_MIN}},
        {{INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, INT_MAX, {INT_MAX, INT_MIN}},
    };
    for (const Future& f : futures) {
        baby.m_locomoteCurrentPoint = f.now;
        baby.m_locomotePreviousPoint = f.before;
        EXPECT_EQ(baby.GetMyLocomoteFuturePt(f.frames), f.expected) << f.frames;
    }

    baby.StartLocomotionLayering(-1);
    EXPECT_EQ(baby.m_locomotionLayer, -1);
    baby.StartLocomotionLayering(3);
    // The first layer holds until it is stopped: 5 is ignored while 3 is held, and the same call
    // takes effect after the stop.
    baby.StartLocomotionLayering(5);
    EXPECT_EQ(baby.m_locomotionLayer, 3);
    baby.StopLocomotionLayering();
    EXPECT_EQ(baby.m_locomotionLayer, -1);
    baby.StartLocomotionLayering(5);
    EXPECT_EQ(baby.m_locomotionLayer, 5);
}

TEST_F(BabyLocomotionTest, TheHeadFollowsTheLookSpriteGoesAheadOrWatchesTheUser)
{
    ZuraSprite look;
    ZuraSprite target;
    auto makeBaby = [&](ProbeBaby& baby) {
        baby.GetCloneBlock().m_LookForwardAimRate = 700;
        baby.m_locomoteHeadTrackMode = 3;
        baby.m_locomoteTarget = &target;
    };
    {
        // The look sprite first, mode 0 in the toy case; no die drawn.
        ProbeBaby baby;
        makeBaby(baby);
        baby.m_locomoteLookSprite = &look;
        baby.m_tag = &look;
        // Kind 5 without a look sprite looks forward, as the next block shows, so setting it here
        // proves that the look sprite goes first.
        baby.m_locomoteKind = 5;
        // Read once the baby is built, so the comparison covers just the two calls below and shows
        // they draw nothing.
        const uint32_t before = plat::RandomState();
        baby.DoLocomoteHeadTracking(1000);
        baby.m_inShelf.insert(&look);
        baby.DoLocomoteHeadTracking(1000);
        EXPECT_EQ(baby.m_log, (std::vector<std::string>{"track on tagged mode 3 rate 700", "track on tagged mode 0 rate 700"}));
        EXPECT_EQ(plat::RandomState(), before);
    }
    {
        ProbeBaby baby;
        makeBaby(baby);
        baby.m_locomoteKind = 5;
        baby.DoLocomoteHeadTracking(1000);
        EXPECT_EQ(baby.m_log, std::vector<std::string>{"look forward"});
    }
    {
        // The cursor as target: the user, never the cursor sprite.
        ZuraSprite cursor;
        // The cursor sprite is a local, so the global pointer must be put back before this block
        // ends or it would be left dangling.
        ZuraSprite* saved = g_CursorSprite;
        g_CursorSprite = &cursor;
        ProbeBaby baby;
        makeBaby(baby);
        baby.m_locomoteTarget = &cursor;
        baby.DoLocomoteHeadTracking(10);
        g_CursorSprite = saved;
        EXPECT_EQ(baby.m_log, std::vector<std::string>{"look at user"});
        EXPECT_TRUE(baby.m_locomoteLookAtUser);
    }
    {
        // Near the target always the target, mode 0 for one in the toy case.
        ProbeBaby baby;
        makeBaby(baby);
        baby.m_tag = &target;
        baby.m_locomoteLookAtUser = true;
        const uint32_t before = plat::RandomState();
        // 99 still counts as near; at 100, the distance of the next block, the dice come in.
        baby.DoLocomoteHeadTracking(99);
        baby.m_inShelf.insert(&target);
        baby.DoLocomoteHeadTracking(0);
        EXPECT_EQ(plat::RandomState(), before);
        EXPECT_EQ(baby.m_log, (std::vector<std::string>{"track on tagged mode 3 rate 700", "track on tagged mode 0 rate 700"}));
        EXPECT_FALSE(baby.m_locomoteLookAtUser);
    }
    {
        // Far away: a change of gaze with 90 in 100, to the user with 10 in
        // 100 of those; followed call by call over a seeded run.
        ProbeBaby baby;
        makeBaby(baby);
        baby.m_tag = &target;
        BabyDice dice(2024, 4000);
        bool atUser = false;
        int toUser = 0;
        constexpr int cCalls = 1500;
        for (int i = 0; i < cCalls; ++i) {
            // The second die is thrown only when the first succeeds; otherwise the last gaze
            // stays. Throwing it on every call would shift the sequence, and the comparison would
            // fail soon after the first miss.
            if (dice.Chance(90))
                atUser = dice.Chance(10);
            toUser += atUser ? 1 : 0;
            baby.m_log.clear();
            baby.DoLocomoteHeadTracking(100);
            ASSERT_EQ(baby.m_log, std::vector<std::string>{atUser ? "look at user" : "track on tagged mode 3 rate 700"}) << i;
        }
        // About 9 calls in 90 look at the user.
        EXPECT_GT(toUser, cCalls * 6 / 100);
        // Some 150 of the 1500 calls should look at the user, and the bounds are 90 and 210.
        EXPECT_LT(toUser, cCalls * 14 / 100);
    }
}

} // namespace
} // namespace babytest
