// The pet's world queries and small actions, in the objects' test world
// ("Room" current, "Limbo", the shell rectangle 640 x 480), with a toy chest
// of the tests' own standing at (200, 200)-(300, 300). The pet's reach is
// 130 unless a case sets it.

#include <cmath>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "../Objects/GrabFixture.h"

#include "Characters/MouseSprite.h"
#include "Characters/PetSprite.h"
#include "Foundation/FuzloMath.h"
#include "Objects/SessionID.h"
#include "Objects/Sprite_Util.h"
#include "Objects/ToySprite3D.h"
#include "Platform/System/Random.h"
#include "Records/FuzloInfo.h"
#include "World/Ledge.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Lair.h"
#include "support/TestChest.h"
#include "support/TestPets.h"

namespace {

// A dog placed where the test says, facing where it is turned, its front
// paws (universal balls 6 and 8) where the test puts them.
class WorldDog : public TestDog {
public:
    // Only the rectangle is used; the two unnamed arguments are there so that Make can build the
    // dog the way it builds the other sprites.
    WorldDog(std::string, const XRect& rect, std::vector<std::string>*) { PlaceDrawRect(rect); }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    int MapFromUBall(UBall ball) const override { return ball; }
    // MapFromUBall hands a ball through unchanged, so asking for universal balls 6 and 8 ends here
    // at the two paw fields. Another ball gets the draw point.
    XPoint GetBallPoint(int ball) override { return ball == 6 ? m_PawA : ball == 8 ? m_PawB : GetDrawPoint(); }
    // Aims the dog through its middle rotation. The unit is the one ProjectPoint and PtToPtAngle
    // work in, so a case can compute an expected direction from the same number.
    void Turn(int rotation) { SetXYZRotation(666, rotation, 666, true); }
    // Counts the call in place of resetting, so that a case can assert exactly one reset.
    void ResetCharacter() override { ++m_Resets; }
    XPoint m_PawA;
    XPoint m_PawB;
    int m_Resets = 0;
};

// A toy that a case can root at will and that remembers who used it. SetUsed does not pass the
// call on to the base class, so m_User is its whole effect, and a null m_User means that nobody
// has thrown or bumped the toy.
class WorldToy : public ToySprite3D {
public:
    WorldToy(std::string, const XRect& rect, std::vector<std::string>*)
    {
        PlaceDrawRect(rect);
        SetAdjValue(eAdjType, 6);
        SetPhysical(false);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    bool GetRooted() const override { return m_Rooted; }
    void SetUsed(ZuraSprite* user) override { m_User = user; }
    bool m_Rooted = false;
    ZuraSprite* m_User = nullptr;
};

class WorldMouse : public MouseSprite {
public:
    WorldMouse(std::string, const XRect& rect, std::vector<std::string>*) { PlaceDrawRect(rect); }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    // Writes the state straight into the mouse, so a case can start from it without playing
    // through the states before it.
    void SetState(int state) { m_CurState = state; }
};

// A marker that notes where it was put (the room keeps a sprite's rectangle
// inside its boundary).
class WorldMarker : public Sprite_Util {
public:
    // The point is noted before the base class places the sprite, so m_Put holds what the dog
    // asked for even where the sprite ends up elsewhere.
    XPoint SetDrawPoint(const XPoint& point) override
    {
        m_Put = point;
        return Sprite_Util::SetDrawPoint(point);
    }
    // (-1, -1) means not put anywhere yet; a case writes it back to watch for a further move.
    XPoint m_Put{-1, -1};
};

using WorldChest = testsupport::TestChest;

// A square centred on p: with (100, 100) and half 5 it is (95, 95)-(105, 105). The sprite's draw
// point is then p itself, which the cases with exact distances depend on.
XRect PetWorldAround(XPoint p, int half = 5)
{
    return XRect(p.x - half, p.y - half, p.x + half, p.y + half);
}

// Holds a dog at (100, 100) in the current room, with helpers that add a chest, toys, a hole
// marker or a lair. The dog's answers depend on what stands in the room, so a case adds just what
// it asks about.
class PetWorldTest : public GrabTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it provides the room into which the dog is made. The
        // fixed seed makes the random picks the same from run to run.
        GrabTest::SetUp();
        InitMath();
        plat::SeedRandom(71);
        m_Dog = Make<WorldDog>("dog", PetWorldAround(XPoint(100, 100), 20), m_Room);
    }

    void TearDown() override
    {
        // The chest is held in a global and in class statics, which outlast a fixture. They are
        // cleared here so that the next case starts without a chest.
        g_Case = nullptr;
        Sprite_Case::ResetStatics();
        GrabTest::TearDown();
    }

    WorldChest* MakeChest(ECaseSize size) { return testsupport::MakeTestChest(*m_Room, size); }

    // Without a host the toy lies loose in the room; with one, such as the chest or a box, it lies
    // inside that.
    WorldToy* MakeToy(XPoint at, Host* host = nullptr)
    {
        return Make<WorldToy>("toy", PetWorldAround(at), host != nullptr ? host : m_Room);
    }

    // The dog's mouse-hole marker, at the point.
    WorldMarker* GiveMarker(XPoint at)
    {
        auto* marker = new WorldMarker;
        marker->InitUtil(GetNewSessionID(1000), "Hole marker");
        // Placed by rectangle and not through SetDrawPoint, so m_Put stays at (-1, -1) until the
        // dog itself moves the marker.
        marker->SetDrawRect(PetWorldAround(at, 2));
        m_Dog->SetMouseHoleMarker(marker);
        return marker;
    }

    Sprite_Lair* AddLair(const XRect& rect)
    {
        auto* lair = new Sprite_Lair;
        lair->InitLair(GetNewSessionID(3000), nullptr, nullptr, rect);
        m_Room->AddLair(lair);
        return lair;
    }

    WorldDog* m_Dog = nullptr;
};

// ---- measures ----

TEST_F(PetWorldTest, DistancesRoundToTheNearestWholeNumber)
{
    struct Case {
        XPoint a, b;
        int expected;
    };
    // In the sixth case the difference is 2000000, whose square of 4e12 does not fit in 32 bits.
    // In the last the difference is 4294967294, about twice INT_MAX, so the answer has to be held
    // at INT_MAX instead of wrapping.
    const Case cases[] = {
        {{0, 0}, {3, 4}, 5},     // exact
        {{0, 0}, {1, 1}, 1},     // 1.414 down
        {{0, 0}, {1, 2}, 2},     // 2.236 down
        {{0, 0}, {2, 3}, 4},     // 3.606 up
        {{5, 9}, {2, 5}, 5},     // differences taken absolute
        {{-1000000, 0}, {1000000, 0}, 2000000},
        {{INT_MIN + 1, 0}, {INT_MAX, 0}, INT_MAX}, // beyond the int range: clamped
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Dog->DetermineDistance(c.a, c.b), c.expected) << c.a.x << "," << c.a.y << " " << c.b.x;
}

TEST_F(PetWorldTest, HaulToPointsStayFiftyInsideOrTakeASmallRectanglesCentre)
{
    // The point is random, so the bounds are checked over many draws. With the 640 x 480 shell and
    // a margin of 50, x runs from 50 to 589 and y from 50 to 429.
    for (int i = 0; i < 200; ++i) {
        const XPoint p = m_Dog->GetHaulToPoint();
        EXPECT_GE(p.x, 50);
        EXPECT_LT(p.x, 590);
        EXPECT_GE(p.y, 50);
        EXPECT_LT(p.y, 430);
    }
    // In 80 x 60 the margins cross on both axes (50 against 30 across, 50 against 10 down), so no
    // range is left and the centre is the answer.
    g_ShlGlobals->SetShlRect(XRect(0, 0, 80, 60));
    EXPECT_EQ(m_Dog->GetHaulToPoint(), XPoint(40, 30));
    // One axis wide enough, the other not.
    g_ShlGlobals->SetShlRect(XRect(0, 0, 400, 100));
    // The axes are judged separately. Down, the margins meet at 50 and leave an empty range, so y
    // is the centre, 50; across, x is still drawn from 50 to 349.
    const XPoint p = m_Dog->GetHaulToPoint();
    EXPECT_EQ(p.y, 50);
    EXPECT_GE(p.x, 50);
    EXPECT_LT(p.x, 350);
}

TEST_F(PetWorldTest, TheSnubConeEndsBelowTwiceTheReachAndBeyond32Units)
{
    const XPoint me = m_Dog->GetDrawPoint();
    struct Case {
        XPoint at;
        int turn; // the dog's rotation less the angle to the sprite
        bool inside;
    };
    // With a reach of 130 the cone ends at 260, and that distance is already outside. The angle
    // limit works the other way: 32 units to either side still count, 33 do not.
    const Case cases[] = {
        {{me.x + 259, me.y}, 0, true},
        {{me.x + 260, me.y}, 0, false}, // exactly 2L
        {{me.x + 100, me.y}, 32, true},
        {{me.x + 100, me.y}, -32, true},
        {{me.x + 100, me.y}, 33, false},
        {{me.x + 100, me.y}, -33, false},
    };
    for (const Case& c : cases) {
        WorldToy* toy = MakeToy(c.at);
        const XPoint from = me;
        const XPoint to = toy->GetDrawPoint();
        // The turn is added to the angle towards the toy, so the table's offsets mean the same
        // wherever the toy stands. The sum can leave the range of angles and is normalized before
        // the dog takes it.
        m_Dog->Turn(NormalizeAngleFunc(m_Dog->PtToPtAngle(&from, &to) + c.turn));
        EXPECT_EQ(m_Dog->InMySnubCone(toy), c.inside) << c.at.x << " turn " << c.turn;
        delete toy;
    }
    EXPECT_FALSE(m_Dog->InMySnubCone(nullptr));
}

// ---- mouse holes and mice ----

TEST_F(PetWorldTest, TheMarkerGoesBelowTheHorizonAtALairInsideTheShellRectangle)
{
    // Without a marker or a lair nothing moves.
    EXPECT_FALSE(m_Dog->PutUtilityAtMouseHole());
    // A marker alone is not enough: without a lair the call fails and m_Put shows that the marker
    // was not touched.
    WorldMarker* marker = GiveMarker(XPoint(10, 10));
    EXPECT_FALSE(m_Dog->PutUtilityAtMouseHole());
    EXPECT_EQ(marker->m_Put, XPoint(-1, -1));

    AddLair(XRect(300, 100, 340, 140));
    ASSERT_TRUE(m_Dog->PutUtilityAtMouseHole());
    // The lair's centre is (320, 120). The marker takes its x from there, but its y is one below
    // the horizon at that point, not the lair's own height.
    EXPECT_EQ(marker->m_Put, XPoint(320, m_Room->GetHorizonAt(XPoint(320, 120)) + 1));

    // The screen saver keeps the marker where it is.
    marker->m_Put = XPoint(-1, -1);
    // The marker and the lair are both still there, so the refusal can come only from this flag.
    // It is global and is cleared again right after the call.
    g_ShlGlobals->m_inScreenSaver = true;
    EXPECT_FALSE(m_Dog->PutUtilityAtMouseHole());
    g_ShlGlobals->m_inScreenSaver = false;
    EXPECT_EQ(marker->m_Put, XPoint(-1, -1));
}

TEST_F(PetWorldTest, ALairCentredOnTheRightEdgeLeavesTheMarkerAlone)
{
    WorldMarker* marker = GiveMarker(XPoint(10, 10));
    // The centre is at (620 + 660) / 2 = 640, exactly the right edge of the shell rectangle, and
    // the edge counts as outside.
    AddLair(XRect(620, 100, 660, 140));
    EXPECT_FALSE(m_Dog->PutUtilityAtMouseHole());
    EXPECT_EQ(marker->m_Put, XPoint(-1, -1));
    EXPECT_EQ(marker->GetDrawPoint(), XPoint(10, 10));
}

TEST_F(PetWorldTest, ThePointNearTheHoleGoesWhereTheShellRectangleLeavesRoom)
{
    XPoint p(-1, -1);
    EXPECT_FALSE(m_Dog->GetPointNearMouseHole(&p)); // no marker
    EXPECT_EQ(p, XPoint(-1, -1));

    struct Case {
        int reach;
        int holeX;
        std::set<int> xs; // the answers possible; empty: false
    };
    // The point lies three reaches to one side of the hole, 390 for a reach of 130. A hole at 100
    // gives 100 + 390 = 490, one at 540 gives 540 - 390 = 150. With a reach of 50 the step is 150,
    // so 320 gives 170 or 470.
    const Case cases[] = {
        {130, 320, {}},         // 390 fits on neither side
        {130, 390, {}},         // exactly 3L from the left edge: no room there
        {130, 100, {490}},      // room on the right only
        {130, 540, {150}},      // room on the left only
        {50, 320, {170, 470}},  // either side
    };
    WorldMarker* marker = GiveMarker(XPoint(0, 0));
    for (const Case& c : cases) {
        m_Dog->GetInternals().m_Reach = c.reach;
        marker->SetDrawPoint(XPoint(c.holeX, 200));
        std::set<int> seen;
        // Where both sides have room the side is picked at random; forty draws are enough for both
        // answers to turn up in the set.
        for (int i = 0; i < 40; ++i) {
            XPoint q;
            const bool found = m_Dog->GetPointNearMouseHole(&q);
            EXPECT_EQ(found, !c.xs.empty()) << c.holeX;
            // The y is 50 below the hole's 200 for both reaches. It is written even when the
            // answer is false, as is the hole's own x, unlike the call without a marker, which
            // leaves the point alone.
            EXPECT_EQ(q.y, 250);
            seen.insert(q.x);
        }
        EXPECT_EQ(seen, c.xs.empty() ? std::set<int>{c.holeX} : c.xs) << c.holeX;
    }
}

TEST_F(PetWorldTest, MiceAreOutUnlessInTheirHolesOrStrictlyAboutToComeOut)
{
    struct Case {
        std::vector<int> states;
        bool strict;
        bool loose;
    };
    // State 1 counts as out in neither mode, state 2 only in the loose one, and state 5 in both.
    // One mouse that qualifies is enough, as {1, 2} and {1, 5} show.
    const Case cases[] = {
        {{}, false, false},
        {{1, 1}, false, false},
        {{2, 2, 2}, false, true}, // every mouse peeking
        {{1, 2}, false, true},
        {{1, 5}, true, true},
    };
    for (const Case& c : cases) {
        std::vector<WorldMouse*> mice;
        for (int state : c.states) {
            mice.push_back(Make<WorldMouse>("mouse", PetWorldAround(XPoint(400, 300)), m_Room));
            mice.back()->SetState(state);
        }
        EXPECT_EQ(m_Dog->AreAnyMiceOut(true), c.strict) << c.states.size();
        EXPECT_EQ(m_Dog->AreAnyMiceOut(false), c.loose) << c.states.size();
        // The query takes no list and looks for mice itself, so those of one case have to be gone
        // before the next begins.
        for (WorldMouse* mouse : mice)
            delete mouse;
    }
}

// ---- toys ----

TEST_F(PetWorldTest, KnockingOffTheChestPushesItAndThrowsOneToyOfTheOpenChest)
{
    // No chest here: nothing happens.
    m_Dog->KnockRandomToyOffShelf();

    WorldChest* chest = MakeChest(cCaseOpen);
    std::vector<WorldToy*> inside = {MakeToy(XPoint(230, 260), chest), MakeToy(XPoint(270, 260), chest)};
    // Lies in the room and not in the chest, to show that the knock picks from the chest's
    // contents.
    WorldToy* loose = MakeToy(XPoint(400, 400));
    m_Dog->Turn(40);
    m_Dog->KnockRandomToyOffShelf();

    XPoint push(0, 0);
    // The expected push is 25 units long in the direction of the dog's rotation, 40.
    ProjectPoint(push, 40, 25);
    // Kept as speed and angle: the components come back within rounding.
    EXPECT_NEAR(chest->GetVelocity().x, push.x, 1e-3);
    EXPECT_NEAR(chest->GetVelocity().y, push.y, 1e-3);
    const int swat = m_Dog->GetFudger(rotation).GetCurVal();
    EXPECT_GE(swat, 90);
    EXPECT_LE(swat, 100);
    // Whether a toy flies is left to chance, so none or one may have left. A toy that did leave is
    // recognized by its host, which is now the room.
    int knocked = 0;
    for (WorldToy* toy : inside) {
        if (toy->GetInHost() != m_Room)
            continue;
        ++knocked;
        EXPECT_EQ(toy->m_User, m_Dog);
        // Both components lie between 35 and 50 in size, with either sign. They are rounded first
        // because the velocity is stored as speed and angle and comes back slightly off.
        for (double v : {toy->GetVelocity().x, toy->GetVelocity().y}) {
            EXPECT_GE(std::abs(std::lround(v)), 35);
            EXPECT_LE(std::abs(std::lround(v)), 50);
        }
    }
    EXPECT_LE(knocked, 1);
    EXPECT_EQ(loose->m_User, nullptr);

    // The closed chest is pushed but keeps its toys.
    chest->SetSize(cCaseClosed);
    for (int i = 0; i < 10; ++i)
        m_Dog->KnockRandomToyOffShelf();
    for (WorldToy* toy : inside) {
        if (toy->m_User == nullptr) {
            EXPECT_EQ(toy->GetInHost(), chest);
        }
    }
}

TEST_F(PetWorldTest, KnockingOffTheOpenChestThrowsAToySooner)
{
    WorldChest* chest = MakeChest(cCaseOpen);
    WorldToy* toy = MakeToy(XPoint(230, 260), chest);
    // A single knock may throw nothing, so up to ten are tried and the loop stops once the toy is
    // out. The seed keeps the outcome the same in each run.
    for (int i = 0; i < 10 && toy->GetInHost() == chest; ++i)
        m_Dog->KnockRandomToyOffShelf();
    EXPECT_EQ(toy->GetInHost(), m_Room);
    EXPECT_EQ(toy->m_User, m_Dog);
}

TEST_F(PetWorldTest, NearbyGrabbableToysInTheRoomRollAwayFromThePet)
{
    const XPoint me = m_Dog->GetDrawPoint();
    // An offset of (30, 40) is a distance of 50, within range, while the toy at 100 is not. The
    // roll direction points from the pet to the toy, hence atan2(40, 30) below.
    WorldToy* near = MakeToy(XPoint(me.x + 30, me.y + 40));
    WorldToy* far = MakeToy(XPoint(me.x + 100, me.y));
    WorldToy* stiff = MakeToy(XPoint(me.x - 30, me.y));
    stiff->SetGrabable(false);
    // The boxed toy is just 20 away and would roll if distance alone decided; it stays still
    // because its host is the box, not the room.
    TestZura* box = MakeHost("box", PetWorldAround(XPoint(me.x, me.y + 20), 10), m_Room, eOpen_Full);
    WorldToy* boxed = MakeToy(XPoint(me.x, me.y + 20), box);
    // On the pet's own spot there is no direction away from it. The angle is then 0, and the toy
    // still gets its speed of 5.
    WorldToy* same = MakeToy(me);

    m_Dog->BumpNearbyToys();
    EXPECT_NEAR(near->GetAngle(), std::atan2(40.0, 30.0), 1e-12);
    EXPECT_EQ(near->GetSpeed(), 5.0);
    EXPECT_EQ(near->m_User, m_Dog);
    EXPECT_EQ(same->GetAngle(), 0.0);
    EXPECT_EQ(same->GetSpeed(), 5.0);
    for (WorldToy* untouched : {far, stiff, boxed}) {
        EXPECT_EQ(untouched->GetSpeed(), 0.0);
        EXPECT_EQ(untouched->m_User, nullptr);
    }
}

TEST_F(PetWorldTest, TheCloseToyIsNeverTheExceptedOneNorOfSize100)
{
    const XPoint me = m_Dog->GetDrawPoint();
    WorldToy* only = MakeToy(XPoint(me.x + 50, me.y));
    // The pick involves chance, so one null would prove little; twenty in a row show that the
    // excepted toy is not offered.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m_Dog->GetCloseToy(only), nullptr);

    WorldToy* big = MakeToy(XPoint(me.x + 60, me.y));
    big->SetAdjValue(eAdjSize, 100);
    WorldToy* beyond = MakeToy(XPoint(me.x + 261, me.y));
    // Twice the reach of 130 is 260, and here the limit itself is included, so this toy qualifies
    // while the one at 261 does not.
    WorldToy* other = MakeToy(XPoint(me.x + 260, me.y)); // exactly the reach
    int found = 0;
    for (int i = 0; i < 40; ++i) {
        ZuraSprite* toy = m_Dog->GetCloseToy(only);
        EXPECT_TRUE(toy == nullptr || toy == other);
        found += toy == other;
    }
    // A null is allowed now and then even with a toy in range, so more than half of the forty
    // calls have to find it.
    EXPECT_GT(found, 20);
    (void)beyond;
}

TEST_F(PetWorldTest, SleepToysAndEatableSizes)
{
    WorldToy* held = MakeToy(XPoint(10, 10));
    held->SetGrabbing(g_CursorSprite, nullptr);
    WorldToy* free = MakeToy(XPoint(20, 20));
    zqvector<ZuraSprite*> list;
    // The empty entry and the toy held by the cursor come before the free one, so the search has
    // to pass over both to reach it.
    list.Append(nullptr);
    list.Append(held);
    list.Append(free);
    EXPECT_EQ(m_Dog->FindSleepToy(list), free);
    held->SetGrabbing(nullptr, nullptr);

    struct Case {
        int kind;
        bool rooted;
        bool eatable;
    };
    // Kind 8 is accepted without being rooted, kind 52 depends on being rooted, and kind 9 is
    // refused even when rooted.
    for (const Case& c : {Case{8, false, true}, Case{52, true, true}, Case{52, false, false}, Case{9, true, false}}) {
        free->SetAdjValue(eAdjVoda, c.kind);
        free->m_Rooted = c.rooted;
        EXPECT_EQ(m_Dog->GetIsEatableSizeObject(free), c.eatable) << c.kind;
    }
    EXPECT_FALSE(m_Dog->GetIsEatableSizeObject(nullptr));
}

// ---- ledges, lists, logs ----

TEST_F(PetWorldTest, ALedgeIsNearbyOnlyStrictlyInsideItsBounds)
{
    Ledge* ledge = m_Room->AddLedge(new Ledge(XRect(100, 300, 200, 310)));
    ASSERT_EQ(ledge->GetBounds(), XRect(100, 300, 200, 310));
    struct Case {
        int ax, bx, by;
        bool found;
    };
    // The ledge spans 100 to 200 with its top at 300. Paw A's x has to be above 80, paw B's x
    // below 220, and paw B's y between 150 and 300, with all four limits excluded.
    const Case cases[] = {
        {150, 150, 250, true},
        {81, 219, 299, true},   // just inside every bound
        {80, 150, 250, false},  // a.x at left - 20
        {150, 220, 250, false}, // b.x at right + 20
        {150, 150, 300, false}, // b.y at the top
        {150, 150, 151, true},
        {150, 150, 150, false}, // b.y at top - 150
    };
    for (const Case& c : cases) {
        m_Dog->m_PawA = XPoint(c.ax, 250);
        m_Dog->m_PawB = XPoint(c.bx, c.by);
        EXPECT_EQ(m_Dog->GetLedgeNearby().Get(), c.found ? ledge : nullptr) << c.ax << " " << c.bx << " " << c.by;
    }
}

TEST_F(PetWorldTest, FiltersKeepTheListsOrder)
{
    std::vector<WorldToy*> toys;
    for (int i = 0; i < 4; ++i)
        toys.push_back(MakeToy(XPoint(10 * i, 10)));
    zqvector<XTSmartPtr<ZuraSprite*>> list;
    for (WorldToy* toy : toys)
        list.Append(XTSmartPtr<ZuraSprite*>(toy));

    // The list is filtered in place and the result is the number of entries left, so with nothing
    // rooted it is the full 4.
    EXPECT_EQ(m_Dog->RemoveRootedSprites(list), 4);
    ASSERT_EQ(list.GetSize(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list[i].Get(), toys[size_t(i)]);

    toys[1]->m_Rooted = true;
    EXPECT_EQ(m_Dog->RemoveRootedSprites(list), 3);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0].Get(), toys[0]);
    EXPECT_EQ(list[1].Get(), toys[2]);
    EXPECT_EQ(list[2].Get(), toys[3]);

    // Without a personality the list stays as it is.
    EXPECT_EQ(m_Dog->GetPersonality(), nullptr);
    // No personality means there is nothing to judge by, so no entry is removed and the count is
    // the current size.
    EXPECT_EQ(m_Dog->RemoveSpritesWeDontKnowAbout(list), 3);
    EXPECT_EQ(list.GetSize(), 3);
}

TEST_F(PetWorldTest, LogReadersFallBackToTheCurrentPlaceBeyondTheLog)
{
    WorldToy* toy = MakeToy(XPoint(50, 60));
    // The count is one past the last valid index, so the reader has to answer with the present
    // rectangle instead of reading there; -1 is handled the same way.
    const int count = toy->GetDrawRectLog().GetSize();
    EXPECT_EQ(m_Dog->GetSpriteDrawRectLog(toy, count), toy->GetDrawRect());
    EXPECT_EQ(m_Dog->GetSpriteDrawPointLog(toy, count), toy->GetDrawPoint());
    EXPECT_EQ(m_Dog->GetSpriteDrawRectLog(toy, -1), toy->GetDrawRect());
    if (count > 0) {
        const XRect& first = toy->GetDrawRectLog()[0];
        EXPECT_EQ(m_Dog->GetSpriteDrawRectLog(toy, 0), first);
        // The log keeps rectangles; a logged point is worked out as the centre of one, with
        // whole-number halving.
        EXPECT_EQ(m_Dog->GetSpriteDrawPointLog(toy, 0),
            XPoint((first.left + first.right) / 2, (first.top + first.bottom) / 2));
    }
}

// ---- family and rooms ----

TEST_F(PetWorldTest, MotherAndChildRulesInTheirOrder)
{
    enum Age { Newborn = 3, Infant = 8, Adult = 40 };
    struct Case {
        bool dependent;
        Age age;
        bool motherAllowed, newbornAllowed, infantAllowed;
        bool notAllowed;
    };
    // A dependent is looked at first, but passing that rule does not end the check: in the third
    // case the mother is allowed and the newborn rule still refuses. An adult without a dependent
    // is not refused even with all three flags false.
    const Case cases[] = {
        {true, Adult, false, true, true, true},
        {true, Adult, true, true, true, false},
        {true, Newborn, true, false, true, true},
        {false, Newborn, true, false, true, true},
        {false, Newborn, true, true, false, false}, // a newborn is no infant
        {false, Infant, true, true, false, true},
        {false, Infant, true, true, true, false},
        {false, Adult, false, false, false, false},
    };
    for (const Case& c : cases) {
        // -1 stands for no dependent; 3001 serves as an ID that is present.
        m_Dog->GetInternals().m_DependentID = c.dependent ? 3001 : -1;
        m_Dog->GetFuzloInfo()->SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, c.age);
        EXPECT_EQ(m_Dog->MotherChildNotAllowed(c.motherAllowed, c.newbornAllowed, c.infantAllowed), c.notAllowed)
            << c.dependent << " " << c.age << " " << c.motherAllowed << c.newbornAllowed << c.infantAllowed;
    }
    WorldDog* other = Make<WorldDog>("other", PetWorldAround(XPoint(300, 100)), m_Room);
    EXPECT_FALSE(m_Dog->AmIAChildToYou(other));
    // A toy is no pet at all, and the question has to be answered with false for it too.
    EXPECT_FALSE(m_Dog->AmIAChildToYou(MakeToy(XPoint(5, 5))));
}

TEST_F(PetWorldTest, AChangeOfRoomParksThePetLeftOfTheRoomOrSendsItToTheBackYard)
{
    // Off stage, though the room keeps a clipable dog inside its boundary;
    // the dog stays clipable.
    ASSERT_TRUE(m_Dog->GetClipable());
    // The dog goes to x -500, outside the room's boundary, and must be clipable again afterwards.
    // Its y is drawn between the horizon and the shell's bottom at 480.
    m_Dog->SwitchToNewEnvironment();
    EXPECT_EQ(m_Dog->m_Resets, 1);
    EXPECT_EQ(m_Dog->m_Mode, 14);
    EXPECT_EQ(m_Dog->GetDrawPoint().x, -500);
    EXPECT_TRUE(m_Dog->GetClipable());
    const int horizon = m_Room->GetHorizonAt(XPoint(0, 0));
    EXPECT_GE(m_Dog->GetDrawPoint().y, horizon);
    EXPECT_LE(m_Dog->GetDrawPoint().y, 480);
    const FuzloInternals& in = m_Dog->GetInternals();
    // A new haul-to point is chosen on the way, within the same margins of 50 that GetHaulToPoint
    // keeps.
    EXPECT_GE(in.m_HaulToX, 50);
    EXPECT_LT(in.m_HaulToX, 590);
    EXPECT_GE(in.m_HaulToY, 50);
    EXPECT_LT(in.m_HaulToY, 430);

    WorldDog* behind = Make<WorldDog>("behind", PetWorldAround(XPoint(300, 100)), m_Room);
    // This flag turns the change of room into a departure: the pet is marked for deletion, and its
    // mode and haul-to x are 0 instead of the values for parking.
    behind->GetInternals().m_IsBehindPetDoor = true;
    behind->SwitchToNewEnvironment();
    EXPECT_EQ(behind->m_Mode, 0);
    EXPECT_EQ(behind->GetInternals().m_HaulToX, 0);
    EXPECT_TRUE(behind->GetShouldIBeDeleted());
}

} // namespace
