// What lies near the baby: mouse holes and mice, distances, the snub cone,
// toys knocked out of the chest, bumped and taken, ledges, tables, the
// items, books and instruments it was dropped at. The baby stands at
// (320, 300); its body width is 130.
#include <climits>
#include <cmath>
#include <set>

#include "BabyWorldFixture.h"

#include "Characters/MouseSprite.h"
#include "Objects/Sprite_Util.h"
#include "World/Ledge.h"
#include "World/Sprite_Lair.h"

namespace babyworld {
namespace {

class QueryMouse : public MouseSprite {
public:
    QueryMouse(std::string, const XRect& rect, std::vector<std::string>*) { PlaceDrawRect(rect); }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    // Writes the state directly, so no transition has to run to reach it.
    void SetState(int state) { m_CurState = state; }
};

// Remembers the last point it was sent to, with (-1, -1) meaning that it was not moved. The base
// still does the move, so GetDrawPoint stays true for queries that read the marker's place.
class QueryMarker : public Sprite_Util {
public:
    XPoint SetDrawPoint(const XPoint& point) override
    {
        m_Put = point;
        return Sprite_Util::SetDrawPoint(point);
    }
    XPoint m_Put{-1, -1};
};

class BabyWorldQueriesTest : public BabyWorldTest {
protected:
    QueryMarker* GiveMarker(XPoint at)
    {
        auto* marker = new QueryMarker;
        marker->InitUtil(GetNewSessionID(1000), "Hole marker");
        marker->SetDrawRect(Around(at, 2));
        // Cleared after the placing above, so that a point recorded later can only come from the
        // code under test.
        marker->m_Put = XPoint(-1, -1);
        m_Baby->m_utilSprite2 = marker;
        return marker;
    }
};

TEST_F(BabyWorldQueriesTest, DistancesRoundHalvesUpFromAnUnsignedSum)
{
    struct Case {
        XPoint a, b;
        int expected;
    };
    // The root of 13 is 3.61 and gives 4; the root of 2 is 1.41 and gives 1. A span of 60000
    // squares to 3,600,000,000, which fits 32 bits unsigned but not signed. In the last row the
    // difference is 2^32 - 1, which wraps to -1; its square is 1 and so is the root.
    const Case cases[] = {
        {{0, 0}, {0, 0}, 0}, {{0, 0}, {3, 4}, 5}, {{0, 0}, {2, 3}, 4}, {{0, 0}, {1, 1}, 1},
        {{5, 9}, {2, 5}, 5}, {{-30000, 0}, {30000, 0}, 60000},
        // Far outside any room the sum wraps as the unsigned 32-bit number it
        // is kept in, without undefined behaviour.
        {{INT_MIN, 0}, {INT_MAX, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Baby->DetermineDistance(c.a, c.b), c.expected) << c.a.x << "," << c.a.y << " " << c.b.x;
}

TEST_F(BabyWorldQueriesTest, TheMarkerGoesOnTheHorizonAtAHoleInsideTheWindowOnly)
{
    EXPECT_FALSE(m_Baby->PutUtilityAtMouseHole()); // no hole
    QueryMarker* marker = GiveMarker(XPoint(10, 10));
    auto* hole = new Sprite_Lair;
    // The odd size shows the centre rounding down: (300 + 341) / 2 is 320 and (100 + 141) / 2 is
    // 120, the point whose horizon is expected below.
    hole->InitLair(GetNewSessionID(3000), nullptr, nullptr, XRect(300, 100, 341, 141));
    m_Room->AddLair(hole);
    // The hole is a good one, as the call after the flag is cleared proves, so the screen saver
    // alone causes this refusal. A refusal must also leave the marker where it was.
    g_ShlGlobals->m_inScreenSaver = true;
    EXPECT_FALSE(m_Baby->PutUtilityAtMouseHole());
    g_ShlGlobals->m_inScreenSaver = false;
    EXPECT_EQ(marker->m_Put, XPoint(-1, -1));
    ASSERT_TRUE(m_Baby->PutUtilityAtMouseHole());
    EXPECT_EQ(marker->m_Put, XPoint(320, m_Room->GetHorizonAt(XPoint(320, 120)) + 1));

    // A hole centred on the right edge of the window.
    marker->m_Put = XPoint(-1, -1);
    auto* edge = new Sprite_Lair;
    // Its centre is x = 640, one past the last column of a window 640 wide, so picking this hole
    // must fail.
    edge->InitLair(GetNewSessionID(3000), nullptr, nullptr, XRect(620, 100, 660, 140));
    m_Room->AddLair(edge);
    int refused = 0;
    // Two holes now compete and the pick is random, so a single call proves nothing. Over 40 calls
    // the edge hole has to come up at least once, and each refusal must leave the marker unmoved.
    for (int i = 0; i < 40; ++i) {
        marker->m_Put = XPoint(-1, -1);
        if (!m_Baby->PutUtilityAtMouseHole()) {
            ++refused;
            EXPECT_EQ(marker->m_Put, XPoint(-1, -1));
        }
    }
    EXPECT_GT(refused, 0);
}

TEST_F(BabyWorldQueriesTest, ThePointBesideTheHoleGoesWhereTheWindowLeavesRoom)
{
    XTPoint<int> p(-1, -1);
    struct Case {
        int holeX;
        std::set<int> xs; // empty: false
    };
    // The point lies 390 to one side of the hole and must fall inside the 640 window. From 100 the
    // right side gives 490 and the left -290; from 540 the left gives 150 and the right 930; from
    // 320 both -70 and 710 are outside. From 390 the left gives 0, which does not count as room.
    const Case cases[] = {
        {320, {}},         // 390 fits on neither side
        {390, {}},         // exactly 390 from the left edge: no room there
        {100, {490}},      // room on the right only
        {540, {150}},      // room on the left only
    };
    QueryMarker* marker = GiveMarker(XPoint(0, 0));
    for (const Case& c : cases) {
        // The query takes the hole's place from the marker, so moving the marker is enough and no
        // lair is needed.
        marker->SetDrawPoint(XPoint(c.holeX, 200));
        std::set<int> seen;
        for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(m_Baby->GetPointNearMouseHole(&p), !c.xs.empty()) << c.holeX;
            // The height is written even when the answer is false: 50 below the marker's 200. The
            // x is then the hole's own, as the set compared after the loop shows, so callers must
            // go by the returned flag and not by the point.
            EXPECT_EQ(p.y, 250);
            seen.insert(p.x);
        }
        EXPECT_EQ(seen, c.xs.empty() ? std::set<int>{c.holeX} : c.xs) << c.holeX;
    }
    // Room on both sides: either, by the die.
    g_ShlGlobals->SetShlRect(XRect(0, 0, 1200, 480));
    marker->SetDrawPoint(XPoint(600, 200));
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(m_Baby->GetPointNearMouseHole(&p));
        seen.insert(p.x);
    }
    // 600 - 390 and 600 + 390 both fit in a window 1200 wide. Comparing whole sets demands that
    // both sides turn up and that no other x does.
    EXPECT_EQ(seen, (std::set<int>{210, 990}));
}

TEST_F(BabyWorldQueriesTest, MiceCountAsOutByStateAndTheMouthOptionallyIgnored)
{
    struct Case {
        std::vector<int> states;
        bool ignoringMouth, counting;
    };
    // State 1 does not count as out, and state 5 counts with either argument. State 2 counts only
    // when the argument is false. One mouse that counts is enough, whatever the others do, as {1,
    // 2} and {1, 5} show.
    const Case cases[] = {
        {{}, false, false}, {{1, 1}, false, false}, {{2}, false, true}, {{1, 2}, false, true}, {{1, 5}, true, true},
    };
    for (const Case& c : cases) {
        std::vector<QueryMouse*> mice;
        for (int state : c.states) {
            mice.push_back(Make<QueryMouse>("mouse", Around(XPoint(400, 300)), m_Room));
            mice.back()->SetState(state);
        }
        EXPECT_EQ(m_Baby->AreAnyMiceOut(true), c.ignoringMouth) << c.states.size();
        EXPECT_EQ(m_Baby->AreAnyMiceOut(false), c.counting) << c.states.size();
        // The mice go before the next case, or one that is out would count there too.
        for (QueryMouse* mouse : mice)
            delete mouse;
    }
}

TEST_F(BabyWorldQueriesTest, TheSnubConeAndTheCloseToyAtTheirLimits)
{
    const XPoint me = m_Baby->GetDrawPoint();
    struct Case {
        XPoint at;
        int turn;
        bool inside;
    };
    // The cone ends short of 260, twice the body width: 259 is inside and 260 is not. Its half
    // angle includes 32 on both sides and excludes 33.
    const Case cases[] = {
        {{me.x + 259, me.y}, 0, true}, {{me.x + 260, me.y}, 0, false}, {{me.x + 100, me.y}, 32, true},
        {{me.x + 100, me.y}, -32, true}, {{me.x + 100, me.y}, 33, false}, {{me.x + 100, me.y}, -33, false},
    };
    for (const Case& c : cases) {
        WorldToy* toy = MakeToy(c.at);
        const XPoint to = toy->GetDrawPoint();
        // The facing is the true angle to the toy plus the case's turn, so the offset is exact
        // wherever the toy stands; normalizing wraps a sum that leaves the angle range.
        m_Baby->Turn(NormalizeAngleFunc(m_Baby->PtToPtAngle(&me, &to) + c.turn));
        EXPECT_EQ(m_Baby->InMySnubCone(toy), c.inside) << c.at.x << " turn " << c.turn;
        // Removed so that it cannot be picked as a close toy further down.
        delete toy;
    }
    EXPECT_FALSE(m_Baby->InMySnubCone(nullptr));

    // The close toy: exactly 260 is near enough; the toy left out is passed
    // over for the next.
    WorldToy* leftOut = MakeToy(XPoint(me.x + 50, me.y));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m_Baby->GetCloseToy(leftOut), nullptr);
    WorldToy* beyond = MakeToy(XPoint(me.x + 261, me.y));
    WorldToy* edge = MakeToy(XPoint(me.x, me.y + 260));
    // The toy at 260 is the only valid answer, unlike in the cone, where 260 is already too far.
    // The one at 261 must never come, and the toy left out would fail inside Tally as unexpected.
    // Asking for more than 40 of 60 leaves room for some null answers.
    const std::vector<int> counts = Tally(60, {edge, beyond}, [&] { return m_Baby->GetCloseToy(leftOut); });
    EXPECT_GT(counts[0], 40);
    EXPECT_EQ(counts[1], 0);
    // A held toy is skipped.
    edge->SetGrabbing(g_CursorSprite, nullptr);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m_Baby->GetCloseToy(leftOut), nullptr);
}

TEST_F(BabyWorldQueriesTest, KnockingTurnsByTheFacingPushesTheChestAndFreesOneToy)
{
    m_Baby->KnockRandomToyOffShelf(); // no chest: nothing
    EXPECT_TRUE(m_Log.empty());
    WorldChest* chest = MakeChest(cCaseOpen);
    struct Case {
        int facing, low, high; // the turn's range; low > high: no turn
    };
    // Facing 40 turns the baby to between 90 and 100, and -40 to the mirrored range. At 0 it stays
    // as it is, and so it does from 75 outwards on either side; 74 is the last whole angle here
    // that still turns.
    const Case cases[] = {{0, 1, 0}, {40, 90, 100}, {-40, -100, -90}, {75, 1, 0}, {-75, 1, 0}, {74, 90, 100}};
    for (const Case& c : cases) {
        m_Baby->Turn(c.facing); // the rotation fudger holds the facing
        m_Baby->KnockRandomToyOffShelf();
        const int turned = m_Baby->GetFudger(rotation).GetCurVal();
        if (c.low > c.high) {
            EXPECT_EQ(turned, c.facing) << c.facing;
        } else {
            EXPECT_GE(turned, c.low) << c.facing;
            EXPECT_LE(turned, c.high) << c.facing;
        }
        XPoint push(0, 0);
        // The push follows the facing held before the knock, not the turned one: a baby that faced
        // 40 pushes along 40 though it ends near 95. The chest's velocity is replaced and not
        // added to, since each round expects a single push of 25.
        ProjectPoint(push, c.facing, 25);
        EXPECT_NEAR(chest->GetVelocity().x, push.x, 1e-3) << c.facing;
        EXPECT_NEAR(chest->GetVelocity().y, push.y, 1e-3) << c.facing;
    }

    // The dice of a knock: 90 percent per toy, then the x and y components
    // (the positive value, the negative, the pick).
    WorldToy* toy = MakeToy(XPoint(230, 260), chest);
    // Facing 0 makes no turn, so no draw for a turn comes before the toy's own draws in the
    // sequence replayed below.
    m_Baby->Turn(0);
    // The same seed is used twice: first to draw the expected numbers here, then to rewind the
    // dice for the real call. The draws must be as many and in the same order as in the knock, or
    // the values after them shift.
    plat::SeedRandom(5);
    const bool taken = static_cast<int>(plat::NextRandom() >> 2) % 100 < 90;
    const auto component = [] {
        // Drawn into named values because C++ does not fix the order in which a call's arguments
        // are evaluated; passing both draws straight to PickFrom2 could swap them.
        const int positive = rand2(35, 50);
        const int negative = rand2(-50, -35);
        return PickFrom2(negative, positive);
    };
    int vx = 0;
    int vy = 0;
    // A toy that stays in the chest uses no further dice, so the components are drawn only for one
    // that leaves.
    if (taken) {
        vx = component();
        vy = component();
    }
    plat::SeedRandom(5);
    m_Baby->KnockRandomToyOffShelf();
    ASSERT_EQ(toy->GetInHost() == m_Room, taken);
    if (taken) {
        EXPECT_EQ(toy->m_User, m_Baby);
        EXPECT_NEAR(toy->GetVelocity().x, vx, 1e-3);
        EXPECT_NEAR(toy->GetVelocity().y, vy, 1e-3);
    }

    // A minimised chest keeps its toys.
    WorldToy* kept = MakeToy(XPoint(270, 260), chest);
    chest->SetSize(cCaseClosed);
    // With 90 percent per knock, an open chest would keep a toy through 20 knocks about once in
    // 10^20 runs, so finding it still inside shows that the closed size stops the knock.
    for (int i = 0; i < 20; ++i)
        m_Baby->KnockRandomToyOffShelf();
    EXPECT_EQ(kept->GetInHost(), chest);
}

TEST_F(BabyWorldQueriesTest, OnlyFreeGrabbableToysWithinReachAreBumped)
{
    const XPoint me = m_Baby->GetDrawPoint();
    // 30 across and 40 down is a distance of 50, within reach; the toy 100 away is not.
    WorldToy* near = MakeToy(XPoint(me.x + 30, me.y + 40));
    WorldToy* far = MakeToy(XPoint(me.x + 100, me.y));
    WorldToy* stiff = MakeToy(XPoint(me.x - 30, me.y));
    stiff->SetGrabable(false);
    // The box is fully open and its toy only 20 away, nearer than the bumped one. Lying in another
    // host is what keeps that toy out.
    TestZura* box = MakeHost("box", Around(XPoint(me.x, me.y + 20), 10), m_Room, eOpen_Full);
    WorldToy* boxed = MakeToy(XPoint(me.x, me.y + 20), box);
    // Exactly on the baby there is no direction to push in; the angle must come out as 0.
    WorldToy* same = MakeToy(me);
    m_Baby->BumpNearbyToys();
    // Toys are pushed straight away from the baby: atan2(40, 30) is about 0.927 radians. The
    // arguments are floats because the comparison is exact, and an angle worked out in double
    // would differ in its last digits.
    EXPECT_EQ(near->GetAngle(), static_cast<double>(std::atan2(40.0f, 30.0f)));
    EXPECT_EQ(near->GetSpeed(), 5.0);
    EXPECT_EQ(near->m_User, m_Baby);
    EXPECT_EQ(same->GetAngle(), 0.0);
    for (WorldToy* untouched : {far, stiff, boxed}) {
        EXPECT_EQ(untouched->GetSpeed(), 0.0);
        EXPECT_EQ(untouched->m_User, nullptr);
    }
}

TEST_F(BabyWorldQueriesTest, LedgesTablesAndCouchesAtTheirBounds)
{
    // The room shown unshifted: the ledges' bounds in the art are the
    // window's.
    g_ShlGlobals->m_clipOffset = XPoint(0, 0);
    Ledge* ledge = m_Room->AddLedge(new Ledge(XRect(100, 300, 200, 310)));
    ASSERT_EQ(ledge->GetBounds(), XRect(100, 300, 200, 310));
    struct LedgeCase {
        int ax, bx, by;
        bool found;
    };
    // Balls 6 and 8 must both lie less than 20 outside the ledge's sides: 81 and 219 pass, 80 and
    // 220 fail. Ball 8 must also be above the top at 300 by less than 150, so 299 and 151 pass
    // while 300 and 150 fail. Each failing row breaks one limit only.
    const LedgeCase ledges[] = {
        {150, 150, 299, true}, {81, 219, 151, true}, {80, 150, 299, false}, {150, 220, 299, false},
        {150, 150, 300, false}, {150, 150, 150, false},
    };
    for (const LedgeCase& c : ledges) {
        WorldBaby* baby = Make<WorldBaby>("b", Around(XPoint(150, 350)), m_Room);
        baby->SetBall(6, XPoint(c.ax, 320));
        baby->SetBall(8, XPoint(c.bx, c.by));
        EXPECT_EQ(baby->GetLedgeNearby().Get(), c.found ? ledge : nullptr) << c.ax << " " << c.bx << " " << c.by;
        delete baby;
    }

    // Runs to x = 700, past the window's 640, so it is not found even with the ball inside it at
    // (650, 350).
    Ledge* sticking = m_Room->AddTableCouch(new Ledge(XRect(600, 300, 700, 400)));
    // Touches the window's left and bottom edges exactly and still counts as in view.
    Ledge* table = m_Room->AddTableCouch(new Ledge(XRect(0, 380, 100, 480)));
    struct TableCase {
        XPoint ball;
        bool occupied;
        Ledge* found;
    };
    // Left and top belong to the place, right and bottom do not: (0, 380) and (99, 479) are on the
    // table and x = 100 is off it. An occupied table is passed over though the ball is on it.
    const TableCase tables[] = {
        {{0, 380}, false, table}, {{99, 479}, false, table}, {{100, 400}, false, nullptr},
        {{50, 400}, true, nullptr}, {{650, 350}, false, nullptr},
    };
    for (const TableCase& c : tables) {
        table->SetOccupied(c.occupied);
        m_Baby->SetBall(17, c.ball);
        EXPECT_EQ(m_Baby->GetTableCouchNearby().Get(), c.found) << c.ball.x << "," << c.ball.y;
    }
    (void)sticking;
}

// In a room scrolled down, a place that reaches up to the room's top edge
// (as the crib's do) counts while its sides and bottom are in view; one cut
// by the view's top elsewhere does not.
TEST_F(BabyWorldQueriesTest, APlaceReachingTheRoomsTopCountsInARoomScrolledDown)
{
    // The window now shows the room from y = 20 to 500, and a place's window position is its room
    // position less 20. The crib spans -20 to 230 there, which is why a ball at -10 still finds
    // it.
    g_ShlGlobals->m_clipOffset = XPoint(0, 20);
    Ledge* crib = m_Room->AddTableCouch(new Ledge(XRect(100, 0, 200, 250)));
    // Its top at 10 is above the view's 20 but is not the room's top, so it gets no exception.
    Ledge* cut = m_Room->AddTableCouch(new Ledge(XRect(300, 10, 400, 250)));
    // Starts at the room's top like the crib, but its bottom at 520 is below the view's 500; the
    // exception covers the top edge only.
    Ledge* low = m_Room->AddTableCouch(new Ledge(XRect(450, 0, 550, 520)));
    const struct {
        XPoint ball;
        Ledge* found;
    } cases[] = {
        {{150, 200}, crib}, {{150, -10}, crib}, {{350, 200}, nullptr}, {{500, 400}, nullptr},
    };
    for (const auto& c : cases) {
        m_Baby->SetBall(17, c.ball);
        EXPECT_EQ(m_Baby->GetTableCouchNearby().Get(), c.found) << c.ball.x << "," << c.ball.y;
    }
    // Scrolled back, the place is wholly in view as before.
    g_ShlGlobals->m_clipOffset = XPoint(0, 0);
    m_Baby->SetBall(17, XPoint(350, 200));
    EXPECT_EQ(m_Baby->GetTableCouchNearby().Get(), cut);
    (void)low;
}

TEST_F(BabyWorldQueriesTest, DroppedAtItemsBooksAndInstruments)
{
    const XPoint me = m_Baby->GetDrawPoint(); // (320, 300)
    // Items of a kind: the drop rectangle around each, an empty bowl never.
    WorldToy* emptyBowl = MakeToy(XPoint(me.x, me.y + 50));
    emptyBowl->SetAdjValue(eAdjVoda, 8);
    emptyBowl->SetAdjValue(eAdjEdible, 0);
    // Kind 8 matches, but with nothing edible left the bowl is passed over.
    EXPECT_EQ(m_Baby->GetSpecialSpriteDroppedOn(8), nullptr);
    WorldToy* farBowl = MakeToy(XPoint(me.x - 100, me.y));
    farBowl->SetAdjValue(eAdjVoda, 8);
    farBowl->SetAdjValue(eAdjEdible, 50);
    EXPECT_EQ(m_Baby->GetSpecialSpriteDroppedOn(8), nullptr); // the baby on its right edge
    // The drop rectangle reaches 100 to the right of an item, with that edge outside it. Here the
    // baby is 99 to the left of the bowl and 9 below its centre, which is inside.
    WorldToy* bowl = MakeToy(XPoint(me.x + 99, me.y - 9));
    bowl->SetAdjValue(eAdjVoda, 8);
    bowl->SetAdjValue(eAdjEdible, 50);
    EXPECT_EQ(m_Baby->GetSpecialSpriteDroppedOn(8), bowl);
    // The same bowl in the same place, now held by the hand, no longer counts.
    bowl->SetGrabbing(g_CursorSprite, nullptr);
    EXPECT_EQ(m_Baby->GetSpecialSpriteDroppedOn(8), nullptr);
    EXPECT_EQ(m_Baby->GetSpecialSpriteDroppedOn(25), nullptr);

    // Books: by their bottoms and centres; the nearest, never on the shelf.
    const auto book = [&](XPoint at) {
        WorldToy* b = MakeToy(at);
        b->SetAdjValue(eAdjVoda, 39);
        return b;
    };
    // The baby's bottom is 340 and a book's is 5 below its centre: this one's is 300 - 165 + 5 =
    // 140, and the next one's 300 + 135 + 5 = 440. Both differences, like the 200 sideways of the
    // third, are exactly at the limit, and the limit itself is too far.
    WorldToy* high = book(XPoint(me.x, me.y - 165)); // its bottom 200 above the baby's
    WorldToy* low = book(XPoint(me.x, me.y + 135));  // 100 below
    WorldToy* wide = book(XPoint(me.x + 200, me.y));
    EXPECT_EQ(m_Baby->GetBookWeAreDroppedAt(), nullptr);
    WorldToy* farther = book(XPoint(me.x + 150, me.y));
    WorldToy* nearer = book(XPoint(me.x - 60, me.y + 20));
    // About 63 away, so it wins over the book at 150, which was made first.
    EXPECT_EQ(m_Baby->GetBookWeAreDroppedAt(), nearer);
    (void)high, (void)low, (void)wide, (void)farther;

    // Instruments anywhere in the room, at random.
    EXPECT_EQ(m_Baby->GetMusicalInstrumentNearby(), nullptr);
    // The two instruments stand in opposite corners, far from the baby, and have different noisy
    // values, 1 and 5; both must be found. An even pick gives about 30 each in 60 calls, so more
    // than 10 is a loose bound.
    WorldToy* drum = MakeToy(XPoint(10, 470));
    drum->SetAdjValue(eAdjNiceNoisy, 1);
    EXPECT_EQ(m_Baby->GetMusicalInstrumentNearby(), drum);
    WorldToy* bell = MakeToy(XPoint(630, 10));
    bell->SetAdjValue(eAdjNiceNoisy, 5);
    const std::vector<int> counts = Tally(60, {drum, bell}, [&] { return m_Baby->GetMusicalInstrumentNearby(); });
    EXPECT_GT(counts[0], 10);
    EXPECT_GT(counts[1], 10);
}

TEST_F(BabyWorldQueriesTest, HostileRoomDataAndAdjectivesAnswerNothingWithoutFaults)
{
    // Ledges whose left is at or past their right, tables outside any
    // window, a horizon below the bottom, no chest, tiny or empty windows.
    m_Room->AddLedge(new Ledge(XRect(200, 300, 100, 310)));
    m_Room->AddLedge(new Ledge(XRect(150, 300, 150, 310)));
    m_Room->AddTableCouch(new Ledge(XRect(300, 300, 300, 300)));
    m_Room->SetHorizon(5000);
    GiveMarker(XPoint(5, 5));
    const int hostile[] = {INT_MIN, -1, 0, 100, INT_MAX};
    // One toy for each extreme value, all 20 below the baby, so the searches for near things have
    // to read them.
    for (int value : hostile) {
        WorldToy* toy = MakeToy(XPoint(320, 320));
        for (EAdj adj : {eAdjVoda, eAdjSize, eAdjEdible, eAdjNiceNoisy, eAdjType, eAdjChew})
            toy->SetAdjValue(adj, value);
        toy->SetWordConceptIndex(static_cast<WordConceptIndex>(value));
    }
    // A tiny window, an empty one, and one whose right and bottom lie before its left and top.
    for (const XRect& shell : {XRect(0, 0, 10, 10), XRect(0, 0, 0, 0), XRect(50, 50, 40, 40)}) {
        g_ShlGlobals->SetShlRect(shell);
        XTPoint<int> p;
        // The first four calls have one correct answer, nothing, and are checked. The rest may
        // find one of the toys, so their results are ignored; they only have to return.
        EXPECT_FALSE(m_Baby->PutUtilityAtMouseHole());
        EXPECT_FALSE(m_Baby->GetPointNearMouseHole(&p));
        EXPECT_EQ(m_Baby->GetLedgeNearby().Get(), nullptr);
        EXPECT_EQ(m_Baby->GetTableCouchNearby().Get(), nullptr);
        m_Baby->GetHaulToPoint();
        m_Baby->SwitchToNewEnvironment();
        m_Baby->KnockRandomToyOffShelf();
        m_Baby->BumpNearbyToys();
        m_Baby->GetHoardingSprite();
        m_Baby->GetCloseToy(nullptr);
        m_Baby->GetSpecialSpriteDroppedOn(INT_MIN);
        m_Baby->GetBookWeAreDroppedAt();
        m_Baby->GetMusicalInstrumentNearby();
        m_Baby->FindChewToy();
        m_Baby->FindPlayToy();
        m_Baby->FindSweetKindToy();
        m_Baby->FindGroomVanityToy();
        m_Baby->FindSmallDesktopToy();
        m_Baby->FindBlockToy(nullptr, true);
        m_Baby->FindPlayingRecordPlayer();
        m_Baby->GenericFindDesktopConceptMatch(static_cast<WordConceptIndex>(INT_MIN));
        m_Baby->FindSomethingToEat();
    }
}

// Asked straight after SetUp, with nothing added to the room by the test.
TEST_F(BabyWorldQueriesTest, TheFixedAnswers)
{
    EXPECT_TRUE(m_Baby->GetOkToBeGrabbed());
    EXPECT_FALSE(m_Baby->AmIOnATableOrLedge());
    EXPECT_TRUE(m_Baby->AreWeAbleToGrasp());
}

} // namespace
} // namespace babyworld
