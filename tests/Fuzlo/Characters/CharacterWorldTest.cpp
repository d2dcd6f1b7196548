// The world queries and attaching of characters, in the objects' test world
// ("Room" current, "Limbo"), with the cursor sprite and a toy chest of the
// tests' own standing at (200, 200)-(300, 300).

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../Objects/GrabFixture.h"

#include "Baby/BabySprite.h"
#include "Characters/CharacterSprite.h"
#include "Characters/MouseSprite.h"
#include "Characters/PetSprite.h"
#include "support/TestPets.h"
#include "Foundation/FuzloMath.h"
#include "Objects/PhysicsMath.h"
#include "Objects/ToySprite3D.h"
#include "Platform/System/Random.h"
#include "World/Sprite_Case.h"

namespace {

// A character of the given kind placed where the test says, with balls the
// test places, its state set directly, and the control-sprite calls noted.
template <class Base>
class Placed : public Base {
public:
    // The name and the log are ignored, but the signature has to match the one Make uses for the
    // Toy class as well.
    Placed(std::string, const XRect& rect, std::vector<std::string>*) { this->PlaceDrawRect(rect); }
    // Drawing is emptied so that the sprite needs no art; only its rectangle matters here.
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    // A ball the test has not placed falls back to the centre of the sprite, so a test sets only
    // the balls it measures from. For the rectangle (0, 0)-(40, 40) that is (20, 20).
    XPoint GetBallPoint(int ball) override
    {
        const auto it = m_Balls.find(ball);
        return it != m_Balls.end() ? it->second : this->GetDrawPoint();
    }
    // Universal balls 20 and 23 become 5 and 6, which lets a test tell the hands from the other
    // balls, which become 1.
    int MapFromUBall(UBall ball) const override { return ball == 20 ? 5 : ball == 23 ? 6 : 1; }
    // Notes the arguments and then passes them on, so the real attaching still takes place and its
    // results can be checked too.
    ScriptSprite* SetControlSprite(ScriptSprite* other, EShiftMode shift, EStackMode stack, int myBall,
        int otherBall) override
    {
        m_Shift = shift;
        m_MyBall = myBall;
        m_OtherBall = otherBall;
        return Base::SetControlSprite(other, shift, stack, myBall, otherBall);
    }
    // Writes the state number directly, so no transition code runs and the sprite need not be able
    // to enter that state.
    void SetState(int state) { this->m_CurState = state; }
    void Turn(int rotation) { this->SetXYZRotation(666, rotation, 666, true); }

    std::map<int, XPoint> m_Balls;
    // -2 means that no call has come yet; -1 and 0 are values that the attaching really passes.
    int m_Shift = -2;
    int m_MyBall = -2;
    int m_OtherBall = -2;
};

class BareBase : public CharacterSprite, public StateMachine {
public:
    int16_t GetClassID() const override { return 7; }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    bool GetIsDependent() const override { return m_Dependent; }
    zqvector<XBrain> m_Brains;
    // Set by the token test to make this character one that the search for another character
    // passes over.
    bool m_Dependent = false;
};

using Chrz = Placed<BareBase>;
using Baby = Placed<BabySprite>;
using Mouse = Placed<MouseSprite>;
using Pet = Placed<TestDog>;

// A toy; a figure toy (adjective 3D 100) chooses ball 7 when asked.
class Toy : public ToySprite3D {
public:
    // Type 6 is what the adjective searches below look for.
    Toy(std::string, const XRect& rect, std::vector<std::string>*)
    {
        PlaceDrawRect(rect);
        SetAdjValue(eAdjType, 6);
        SetPhysical(false);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    // Notes which ball of the partner was asked about and answers a fixed ball 7, a number the
    // tests never pass themselves, so a 7 in m_OtherBall proves that the toy chose.
    void GetFreeBallToAttachTo(E3DToyAttach, int partner, int* ball, int* turn) override
    {
        m_PartnerBallAsked = partner;
        *ball = 7;
        *turn = 64;
    }
    bool GetRooted() const override { return m_Rooted; }
    bool m_Rooted = false;
    int m_PartnerBallAsked = -2;
};

class QueryChest : public Sprite_Case {
public:
    static constexpr int cXs[2] = {30, 70};
    static constexpr int cYs[2] = {60, 60};
    QueryChest() : Sprite_Case(2, cXs, cYs, 100, 90, true) { PlaceDrawRect(XRect(200, 200, 300, 300)); }
    // Loading is emptied so that the chest can be built and resized without art files.
    void load_case_art() override {}
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class CharacterWorldTest : public GrabTest {
protected:
    void SetUp() override
    {
        // The base must run first, since it makes the room that the asking character is placed in.
        GrabTest::SetUp();
        InitMath(); // the sine tables of ProjectPoint
        // A fixed seed makes the random picks and throw angles the same in each run.
        plat::SeedRandom(109);
        // Most tests ask their questions through this character, whose centre is (20, 20).
        m_Me = Make<Chrz>("me", XRect(0, 0, 40, 40), m_Room);
    }

    void TearDown() override
    {
        // The global and the chest's statics are reset before the world is taken down, so that the
        // next test starts without a chest.
        g_Case = nullptr;
        Sprite_Case::ResetStatics();
        GrabTest::TearDown();
    }

    QueryChest* MakeChest(ECaseSize size)
    {
        auto* chest = new QueryChest;
        // The queries find the chest through this global, so a test that never calls MakeChest
        // runs without one. The size is set last, once the chest stands in the room.
        g_Case = chest;
        g_Oberon.AddZura(*chest);
        g_Oberon.MoveZuraToHost(*chest, *m_Room, -1);
        chest->SetSize(size);
        return chest;
    }

    // The toy is a 10 by 10 square around the point, so (200, 100) gives (195, 95)-(205, 105).
    // Without a host it goes into the current room.
    Toy* MakeToy(XPoint at, Host* host = nullptr)
    {
        return Make<Toy>("toy", XRect(at.x - 5, at.y - 5, at.x + 5, at.y + 5), host != nullptr ? host : m_Room);
    }

    Chrz* m_Me = nullptr;
};

// ---- location and measures ----

TEST_F(CharacterWorldTest, DistancesRoundHalvesAwayFromZeroFromWideDifferences)
{
    Toy* toy = MakeToy(XPoint(100, 100));
    struct Case {
        XPoint from;
        int distance;
    };
    // sqrt 2 = 1.41, sqrt 5 = 2.24, sqrt 6.25 is no whole case: 2.45 and
    // 2.65 sit either side of the half.
    const Case cases[] = {{{100, 100}, 0}, {{101, 101}, 1}, {{102, 101}, 2}, {{102, 102}, 3}, {{103, 104}, 5},
        {{97, 96}, 5}, {{-2000000000, 100}, 2000000100}, {{2147483647, -2147483647}, 2147483647}};
    // In the last row the differences are 2147483547 and -2147483747. The second is within 32 bits
    // but the distance, about 3.04 billion, is not, and the answer stops at 2147483647 instead of
    // wrapping.
    for (const Case& c : cases)
        EXPECT_EQ(m_Me->GetDistanceFromPointToSprite2(c.from, toy), c.distance) << c.from.x << "," << c.from.y;
    EXPECT_EQ(m_Me->GetDistanceToSprite1(m_Me), 0);
    EXPECT_EQ(m_Me->GetDistanceToSprite1(toy), 113); // (20, 20) to (100, 100)
    // The ball is 3 across and 4 up from the toy's centre, so the distance is 5; measured from the
    // character's own centre it would be 113.
    m_Me->m_Balls[3] = XPoint(103, 96);
    EXPECT_EQ(m_Me->GetDistanceFromSpriteToBall(toy, 3), 5);
}

TEST_F(CharacterWorldTest, NullLocationIsTheCharacterButNullRectangleIsTheCursor)
{
    // The cursor is put well away from the character, so that the two meanings of null give
    // different answers.
    g_CursorSprite->SetDrawRect(XRect(400, 300, 420, 330));
    EXPECT_EQ(m_Me->GetSpriteLocation1(nullptr), XPoint(20, 20));
    EXPECT_EQ(m_Me->GetSpriteDrawRect1(nullptr), g_CursorSprite->GetDrawRect());
    EXPECT_EQ(m_Me->GetSpriteSpeed1(nullptr), 0);
    EXPECT_EQ(m_Me->GetSpriteRotation1(nullptr), 0);
    EXPECT_EQ(m_Me->GetAngleBetweenSprites2(m_Me, m_Me), 0); // no angle
}

TEST_F(CharacterWorldTest, AToyInTheClosedChestIsFoundAtTheChest)
{
    QueryChest* chest = MakeChest(cCaseClosed);
    // The toy stands off the chest's centre, so its own place and the chest's cannot be confused.
    Toy* toy = MakeToy(XPoint(230, 260), chest);
    EXPECT_TRUE(m_Me->IsShelfHere0());
    EXPECT_TRUE(m_Me->IsShelfMinimized0());
    EXPECT_TRUE(m_Me->IsSpriteInShelf1(toy));
    EXPECT_EQ(m_Me->GetSpriteLocation1(toy), XPoint(250, 250));
    // While the chest is closed the rectangle is a 20 by 20 square around the chest's centre,
    // whatever the size of the toy, which is 10 by 10 here.
    EXPECT_EQ(m_Me->GetSpriteDrawRect1(toy), XRect(240, 240, 260, 260));
    // Open, the toy is where it is drawn.
    chest->SetSize(cCaseOpen);
    EXPECT_FALSE(m_Me->IsShelfMinimized0());
    EXPECT_TRUE(m_Me->IsSpriteInShelf1(toy));
    EXPECT_EQ(m_Me->GetSpriteLocation1(toy), toy->GetDrawPoint());
    EXPECT_EQ(m_Me->GetSpriteDrawRect1(toy), toy->GetDrawRect());
    // A chest in another room is not here.
    g_Oberon.MoveZuraToHost(*chest, *m_Limbo, -1);
    // The chest still exists and still holds the toy, but both answers depend on its being in the
    // asker's room.
    EXPECT_FALSE(m_Me->IsShelfHere0());
    EXPECT_FALSE(m_Me->IsSpriteInShelf1(toy));
}

TEST_F(CharacterWorldTest, ASpriteHeldByTheCursorMovesAsTheMouseDid)
{
    Toy* toy = MakeToy(XPoint(100, 100));
    toy->SetSpeed(9.7);
    // The speed is cut to a whole number, not rounded: 9.7 gives 9.
    EXPECT_EQ(m_Me->GetSpriteSpeed1(toy), 9);
    toy->SetGrabbing(g_CursorSprite, nullptr);
    // The two history entries differ by 3 and 4, so the mouse moved 5. That replaces the toy's own
    // 9.7 for as long as the cursor holds it.
    g_ShlGlobals->m_mouseHistory[1] = XPoint(10, 10);
    g_ShlGlobals->m_mouseHistory[0] = XPoint(13, 14);
    EXPECT_TRUE(m_Me->IsSpriteBeingHeldByCursor1(toy));
    EXPECT_EQ(m_Me->GetSpriteSpeed1(toy), 5);
    EXPECT_EQ(m_Me->GetSpriteSpeed1(g_CursorSprite), 5);
    EXPECT_EQ(m_Me->GetWhatThisSpriteIsHolding1(g_CursorSprite), toy);
    EXPECT_EQ(m_Me->GetSpriteHoldingSprite1(toy), g_CursorSprite);
    EXPECT_TRUE(m_Me->IsSpriteBeingHeldBySprite2(toy, g_CursorSprite));
}

TEST_F(CharacterWorldTest, OverlapNeedsANonEmptyIntersection)
{
    struct Case {
        XRect rect;
        bool overlaps;
    };
    // The asker covers (0, 0)-(40, 40) with its right and bottom edges excluded. A toy starting at
    // 39 shares one pixel and overlaps, one starting at 40 only touches, and the row of zero width
    // lies inside but has no area to share.
    const Case cases[] = {{{39, 39, 60, 60}, true}, {{40, 0, 60, 40}, false}, {{0, 40, 40, 60}, false},
        {{-20, -20, 0, 0}, false}, {{10, 10, 10, 30}, false}, {{-5, -5, 1, 1}, true}};
    for (const Case& c : cases) {
        Toy* toy = Make<Toy>("toy", c.rect, m_Room);
        EXPECT_EQ(m_Me->AmIOverlappingWithSprite1(toy), c.overlaps) << c.rect.left << "," << c.rect.top;
    }
}

// ---- holding, containers, horizon ----

TEST_F(CharacterWorldTest, HoldingIsToldByTheCarrier)
{
    Toy* toy = MakeToy(XPoint(100, 100));
    Pet* pet = Make<Pet>("pet", XRect(100, 0, 140, 40), m_Room);
    Chrz* other = Make<Chrz>("other", XRect(200, 0, 240, 40), m_Room);
    EXPECT_FALSE(m_Me->IsSpriteBeingHeldByAPetOrMouse1(toy));
    other->AttachSprite(toy, 2, false, 0, 0, nullptr, false, EStackMode{});
    EXPECT_TRUE(m_Me->IsSpriteBeingHeldByAPetOrMouse1(toy)); // whatever kind carries it
    EXPECT_FALSE(other->IsSpriteBeingHeldByAPetOrMouse1(toy)); // not the asker itself
    // The carrier is a plain character, so the question that names a pet or mouse fails although
    // the toy is held.
    EXPECT_FALSE(m_Me->IsSpriteBeingHeldByThisPetOrMouse2(toy, other));
    EXPECT_EQ(m_Me->GetWhatThisSpriteIsHolding1(other), toy);
    EXPECT_TRUE(other->AmIAttachedToSprite1(toy));
    // The toy is still carried by the other character at this point; attaching it to the pet moves
    // it over, and the pet is then the holder.
    pet->AttachSprite(toy, 2, false, 0, 0, nullptr, false, EStackMode{});
    EXPECT_TRUE(m_Me->IsSpriteBeingHeldByThisPetOrMouse2(toy, pet));
    EXPECT_TRUE(m_Me->IsSpriteBeingHeldBySprite2(toy, pet));
    EXPECT_FALSE(m_Me->IsSpriteBeingHeldByCursor1(toy));
    EXPECT_EQ(m_Me->GetWhatThisSpriteIsHolding1(toy), nullptr);
}

TEST_F(CharacterWorldTest, JuxtapositionWithTheChest)
{
    EXPECT_FALSE(m_Me->IsSpriteJuxtaposedWithShelf1(m_Me, false)); // no chest
    MakeChest(cCaseClosed);
    struct Case {
        const char* row;
        XRect rect;
        bool strict;
        bool loose;
    };
    // The chest is (200, 200)-(300, 300). The strict test wants the sprite across the chest, edges
    // included, and its bottom above 300 but below 200 less half its height. The loose one also
    // takes sprites below the middle at 250. With height 40 the limit is 180, so a bottom of 180
    // fails; height 41 halves to 20 as well, and 181 passes.
    const Case cases[] = {
        {"across and level", {210, 250, 230, 290}, true, true},
        {"right edge across", {190, 250, 210, 290}, true, true},
        {"left edge on the chest's right", {300, 150, 320, 190}, true, true},
        {"beside, above the middle", {310, 180, 330, 240}, false, false},
        {"beside, below the middle", {310, 260, 330, 300}, false, true},
        {"bottom on the chest's bottom", {210, 260, 230, 300}, false, true},
        {"bottom at the top less half the height", {210, 140, 230, 180}, false, false},
        {"odd height, one pixel lower", {210, 140, 230, 181}, true, true},
    };
    for (const Case& c : cases) {
        Toy* toy = Make<Toy>("toy", c.rect, m_Room);
        EXPECT_EQ(m_Me->IsSpriteJuxtaposedWithShelf1(toy, true), c.strict) << c.row;
        EXPECT_EQ(m_Me->IsSpriteJuxtaposedWithShelf1(toy, false), c.loose) << c.row;
    }
    EXPECT_FALSE(m_Me->IsSpriteJuxtaposedWithShelf1(nullptr, false));
}

TEST_F(CharacterWorldTest, StrongContainersStepByStep)
{
    QueryChest* chest = MakeChest(cCaseClosed);
    TestZura* closedBox = MakeHost("closed", XRect(400, 300, 450, 350), m_Room, eOpen_Closed);
    TestZura* openBox = MakeHost("open", XRect(460, 300, 520, 350), m_Room, eOpen_Full);
    Chrz* other = Make<Chrz>("other", XRect(200, 0, 240, 40), m_Room);
    Mouse* mouse = Make<Mouse>("mouse", XRect(50, 400, 60, 410), m_Room);

    Toy* carried = MakeToy(XPoint(100, 100));
    other->AttachSprite(carried, 2, false, 0, 0, nullptr, false, EStackMode{});
    Toy* stiff = MakeToy(XPoint(110, 100));
    // Being ungrabbable is enough to count as strongly held, though the toy lies free in the room;
    // the plain container question still says no.
    stiff->SetGrabable(false);
    Toy* shelved = MakeToy(XPoint(230, 260), chest);
    Toy* rooted = MakeToy(XPoint(120, 100));
    // A rooted toy answers like one in the closed chest, strong and contained, although its host
    // is the room.
    rooted->m_Rooted = true;
    Toy* loose = MakeToy(XPoint(130, 100));
    Toy* boxed = MakeToy(XPoint(420, 320), closedBox);
    Toy* inOpen = MakeToy(XPoint(480, 320), openBox);

    // The number in a row's name is the step that decides. The order matters: a carried toy is
    // answered at step 2, before its host is looked at.
    struct Case {
        const char* row;
        ZuraSprite* sprite;
        bool strong;
        bool contained;
    };
    // The mouse's answer hangs on its state alone: 0 is out of the hole, and the later change to 1
    // turns the same mouse into a strongly contained one.
    mouse->SetState(0);
    const Case cases[] = {
        {"1 nothing", nullptr, false, false},
        {"2 carried by a character", carried, false, false},
        {"3 a mouse out of its hole", mouse, false, false},
        {"4 not grabbable", stiff, true, false},
        {"5 in the closed chest", shelved, true, true},
        {"5 rooted", rooted, true, true},
        {"6 in a room", loose, false, false},
        {"6 in a closed container", boxed, true, true},
        {"6 in an open container", inOpen, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_Me->IsSpriteInStrongContainer1(c.sprite), c.strong) << c.row;
        EXPECT_EQ(m_Me->IsSpriteInContainer1(c.sprite), c.contained) << c.row;
    }
    mouse->SetState(1);
    EXPECT_TRUE(m_Me->IsSpriteInStrongContainer1(mouse)) << "3 a mouse in its hole";
    EXPECT_TRUE(m_Me->IsSpriteInShelf1(mouse)) << "a mouse in its hole counts as put away";
    // Step 6 asks the asker's item type: a hole-typed asker.
    m_Me->SetAdjValue(eAdjVoda, 31);
    EXPECT_TRUE(m_Me->IsSpriteInStrongContainer1(inOpen));
    // Opened, the chest no longer holds strongly.
    chest->SetSize(cCaseOpen);
    // The asker's hole type has to be taken back first, as it made the open box count as strong
    // and would blur what the open chest answers.
    m_Me->SetAdjValue(eAdjVoda, 0);
    EXPECT_FALSE(m_Me->IsSpriteInStrongContainer1(shelved)) << "an open chest is no closed host";
    EXPECT_TRUE(m_Me->IsSpriteInThisContainer2(boxed, closedBox));
    EXPECT_FALSE(m_Me->IsSpriteInThisContainer2(boxed, openBox));
    EXPECT_FALSE(m_Me->IsSpriteInThisContainer2(nullptr, openBox));
}

TEST_F(CharacterWorldTest, TheHorizonOfTheCurrentRoom)
{
    // The height is read from the room, so the test holds for whatever horizon the room has. A
    // point exactly on it does not count as above.
    const int horizon = m_Room->GetHorizonAt(XPoint(100, 0));
    EXPECT_TRUE(m_Me->IsPointAboveHorizon1(XPoint(100, horizon - 1)));
    EXPECT_FALSE(m_Me->IsPointAboveHorizon1(XPoint(100, horizon)));
    EXPECT_FALSE(m_Me->IsSpriteAboveHorizon1(nullptr));
}

// ---- searches ----

TEST_F(CharacterWorldTest, GetAllToysSearchesTheRoomAndWhatCharactersCarry)
{
    zqvector<XTSmartPtr<ZuraSprite*>> list;
    // The asker serves as an entry already in the list. With the last argument true it stays and
    // is counted, so the result is the length of the list and not the number of toys found.
    list.Append(XTSmartPtr<ZuraSprite*>(m_Me));
    EXPECT_EQ(m_Me->GetAllToys(true, nullptr, list, false, true), 1) << "nothing found, appended";
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_EQ(m_Me->GetAllToys(true, nullptr, list, false, false), 0) << "nothing found, emptied";
    EXPECT_EQ(list.GetSize(), 0);

    Toy* plain = MakeToy(XPoint(100, 100));
    Toy* heavy = MakeToy(XPoint(110, 100));
    // Size 100 is too big to carry: the toy is found in a plain search and left out by the
    // stricter one.
    heavy->SetAdjValue(eAdjSize, 100);
    Toy* hole = MakeToy(XPoint(120, 100));
    // A hole is no toy for this search, so it is missing from each expected set below.
    hole->SetAdjValue(eAdjVoda, 31);
    TestZura* box = MakeHost("box", XRect(400, 300, 450, 350), m_Room, eOpen_Full);
    Toy* nested = MakeToy(XPoint(420, 320), box);
    Chrz* other = Make<Chrz>("other", XRect(200, 0, 240, 40), m_Room);
    Toy* carried = MakeToy(XPoint(130, 100));
    other->AttachSprite(carried, 2, false, 0, 0, nullptr, false, EStackMode{});

    // Results are compared as sets here, since these checks are about which toys are found; the
    // order has a check of its own further down.
    auto found = [&](bool recurse, bool stricter) {
        m_Me->GetAllToys(recurse, nullptr, list, stricter, false);
        std::set<ZuraSprite*> out;
        for (int i = 0; i < list.GetSize(); ++i)
            out.insert(list[i].Get());
        return out;
    };
    EXPECT_EQ(found(false, false), (std::set<ZuraSprite*>{plain, heavy, carried}));
    EXPECT_EQ(found(false, true), (std::set<ZuraSprite*>{plain, carried}));
    // The room's toys in its order, then what its characters carry: the
    // order the babies' passes draw their chances in.
    m_Me->GetAllToys(false, nullptr, list, false, false);
    std::vector<ZuraSprite*> inOrder;
    for (int i = 0; i < list.GetSize(); ++i)
        inOrder.push_back(list[i].Get());
    EXPECT_EQ(inOrder, (std::vector<ZuraSprite*>{plain, heavy, carried}));
    EXPECT_EQ(found(true, false), (std::set<ZuraSprite*>{plain, heavy, nested, carried}));
    EXPECT_EQ(found(true, true), (std::set<ZuraSprite*>{plain, nested, carried}));
    // With a host given, only that host is searched: the room's toys and the carried one are left
    // out.
    EXPECT_EQ(m_Me->GetAllToys(true, box, list, false, false), 1);
    EXPECT_EQ(list[0].Get(), nested);
}

TEST_F(CharacterWorldTest, MyGet1ZuraByAdjPicksAtRandomAmongThoseThatPass)
{
    Toy* red = MakeToy(XPoint(100, 100));
    red->SetAdjValue(eAdjColor, 10);
    Toy* blue = MakeToy(XPoint(110, 100));
    blue->SetAdjValue(eAdjColor, 40);
    std::set<ZuraSprite*> picked;
    for (int i = 0; i < 40; ++i)
        picked.insert(m_Me->MyGet1ZuraByAdj(false, nullptr, eAdjType, eTest_Equal, 6, -1));
    // Forty draws reach both toys, which shows that the pick is not simply the first match.
    EXPECT_EQ(picked, (std::set<ZuraSprite*>{red, blue}));
    // The conditions come in threes of adjective, test and value, and a toy must pass each of
    // them: both are of type 6, but red has colour 10 and fails the limit of 20.
    EXPECT_EQ(m_Me->MyGet1ZuraByAdj(false, nullptr, eAdjType, eTest_Equal, 6, eAdjColor, eTest_AtLeast, 20, -1), blue);
    EXPECT_EQ(m_Me->MyGet1ZuraByAdj(false, nullptr, eAdjColor, eTest_Equal, 99, -1), nullptr);
    // Every sprite of the room passes no test at all; a list not ended by
    // -1 finds nothing.
    EXPECT_NE(m_Me->MyGet1ZuraByAdj(false, nullptr, -1), nullptr);
    EXPECT_EQ(m_Me->MyGet1ZuraByAdj(false, nullptr, eAdjType, eTest_Equal, 6, 0), nullptr);
}

TEST_F(CharacterWorldTest, OtherCharactersNeverIncludeTheAsker)
{
    zqvector<XTSmartPtr<CharacterSprite*>> list;
    EXPECT_FALSE(m_Me->GetOtherChrzSprites(list, -1));
    // The asker is a cat too, so a search for cats would return it if it were not left out on
    // purpose.
    m_Me->SetAdjValue(eAdjChrz, eChrz_Cat);
    Chrz* cat = Make<Chrz>("cat", XRect(200, 0, 240, 40), m_Room);
    cat->SetAdjValue(eAdjChrz, eChrz_Cat);
    TestZura* box = MakeHost("box", XRect(400, 300, 450, 350), m_Room, eOpen_Full);
    Baby* baby = Make<Baby>("baby", XRect(410, 310, 430, 340), box);
    baby->SetAdjValue(eAdjChrz, eChrz_Baby);
    EXPECT_TRUE(m_Me->GetOtherChrzSprites(list, eChrz_Cat));
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0].Get(), cat);
    EXPECT_TRUE(m_Me->GetOtherChrzSprites(list, -1)) << "appended, nested ones too";
    // The list already held the cat; the second search adds the cat again and the baby from the
    // box, 1 + 2 = 3. Duplicates are not removed.
    EXPECT_EQ(list.GetSize(), 3);
    for (int i = 0; i < list.GetSize(); ++i)
        EXPECT_NE(list[i].Get(), m_Me);
}

TEST_F(CharacterWorldTest, GenericTokensAtTheirBoundaries)
{
    Toy* hundred = MakeToy(XPoint(100, 100));
    hundred->SetSessionID(100);
    Chrz* other = Make<Chrz>("other", XRect(200, 0, 240, 40), m_Room);
    QueryChest* chest = MakeChest(cCaseClosed);
    struct Case {
        int token;
        XSprite* sprite;
    };
    // Tokens 0 to 3 have fixed meanings, and 4 to 99 name nothing. From 100 on the token is looked
    // up as a session ID, of which only the low 16 bits count: 65536 + 100 finds the toy with ID
    // 100.
    const Case cases[] = {{0, nullptr}, {1, g_CursorSprite}, {2, chest}, {3, other}, {4, nullptr}, {99, nullptr},
        {100, hundred}, {101, nullptr}, {-1, nullptr}, {65536 + 100, hundred}};
    for (const Case& c : cases)
        EXPECT_EQ(m_Me->GetSpritePtrFromGenericType(static_cast<EScriptSpriteToken>(c.token)), c.sprite) << c.token;
    // The only other character is now dependent, so token 3 has nobody left to name.
    other->m_Dependent = true;
    EXPECT_EQ(m_Me->GetSpritePtrFromGenericType(static_cast<EScriptSpriteToken>(3)), nullptr);
}

TEST_F(CharacterWorldTest, PetDistanceSortPutsTheFarthestFirst)
{
    Chrz* near = Make<Chrz>("near", XRect(40, 0, 80, 40), m_Room);
    Chrz* far = Make<Chrz>("far", XRect(400, 0, 440, 40), m_Room);
    CharacterSprite* list[] = {near, m_Me, far};
    // The comparison function for qsort has no room for a third sprite, so the one to measure from
    // goes through this static and must be set before sorting. The distances are 400, 40 and 0.
    CharacterSprite::s_DistanceSortReference = m_Me;
    std::qsort(list, 3, sizeof list[0], &CharacterSprite::GetPetDistanceSort);
    EXPECT_EQ(list[0], far);
    EXPECT_EQ(list[1], near);
    EXPECT_EQ(list[2], m_Me);
    // Cleared so that the static does not outlive the sprites of this test.
    CharacterSprite::s_DistanceSortReference = nullptr;
}

// ---- geometry ----

TEST_F(CharacterWorldTest, GeometryAtItsEdges)
{
    const XRect r(10, 20, 30, 40);
    struct Near {
        XPoint point;
        int margin;
        bool near;
    };
    // A point must lie strictly inside the rectangle widened by the margin. With margin 0 the left
    // edge 10 fails and 11 passes; with margin 20 the edge moves to -10, which fails, while -9
    // passes.
    const Near cases[] = {{{10, 30}, 0, false}, {{20, 20}, 0, false}, {{11, 21}, 0, true}, {{30, 30}, 0, false},
        {{29, 39}, 0, true}, {{10, 30}, 1, true}, {{-10, 30}, 20, false}, {{-9, 30}, 20, true}};
    for (const Near& c : cases)
        EXPECT_EQ(m_Me->IsPointNearRect(c.point, c.margin, r), c.near) << c.point.x << "," << c.point.y << " " << c.margin;
    // Each axis is compared by itself: (5, -5) is about 7.07 away but within 5 on both axes, so it
    // is not too far.
    EXPECT_FALSE(m_Me->ArePointsTooFarApart(XPoint(0, 0), XPoint(5, -5), 5));
    EXPECT_TRUE(m_Me->ArePointsTooFarApart(XPoint(0, 0), XPoint(0, -6), 5));
    EXPECT_EQ(m_Me->GetTolvarFuturePoint(0, XPoint(7, 8), XPoint(1, 1)), XPoint(7, 8));
    // The last step is repeated: from (5, 9) to (7, 8) is (2, -1), and three more of those lead to
    // (13, 5).
    EXPECT_EQ(m_Me->GetTolvarFuturePoint(3, XPoint(7, 8), XPoint(5, 9)), XPoint(13, 5));
}

TEST_F(CharacterWorldTest, ProjectingARotationSetsAPetsAimLimits)
{
    Pet* pet = Make<Pet>("pet", XRect(100, 0, 140, 40), m_Room);
    const XPoint start(100, 100);
    // Rotation 0 moves toward larger y; across it is the angle 64 further.
    const XPoint moved = pet->ProjectPointGivenRotation(start, 0, XPoint(0, 10), true);
    EXPECT_EQ(moved, XPoint(100, 110));
    // The limits lie 32 either side of the angle from the new point back to the start, normalised
    // so that they stay valid where the turn wraps.
    const int a = pet->PtToPtAngle(&moved, &start);
    EXPECT_EQ(pet->m_AimLimitLow, NormalizeAngleFunc(a - 32));
    EXPECT_EQ(pet->m_AimLimitHigh, NormalizeAngleFunc(a + 32));
    EXPECT_EQ(pet->ProjectPointGivenRotation(start, 0, XPoint(10, 0), false), XPoint(90, 100));
    EXPECT_EQ(pet->m_AimLimitLow, NormalizeAngleFunc(a - 32)) << "kept without setAims";
    EXPECT_EQ(m_Me->ProjectPointGivenRotation(start, 0, XPoint(10, 0), true), XPoint(90, 100));
}

TEST_F(CharacterWorldTest, FacingByRotationInsideAndOutsideTheChest)
{
    QueryChest* chest = MakeChest(cCaseOpen);
    Toy* outside = MakeToy(XPoint(100, 100));
    Toy* inside = MakeToy(XPoint(230, 260), chest);
    struct Case {
        int rotation;
        int outside;
        int inside;
    };
    // The rows sit on both sides of each switch. Outside, 1 runs from -31 to 32, 0 from 33 to 96,
    // 2 from -96 to -32 and 3 over the rest. In the chest, 3 runs from -63 to 63, 2 from 64 to 96,
    // 0 from -95 to -64 and 1 over the rest.
    const Case cases[] = {{-128, 3, 1}, {-97, 3, 1}, {-96, 2, 1}, {-95, 2, 0}, {-64, 2, 0}, {-63, 2, 3},
        {-32, 2, 3}, {-31, 1, 3}, {0, 1, 3}, {32, 1, 3}, {33, 0, 3}, {63, 0, 3}, {64, 0, 2}, {96, 0, 2},
        {97, 3, 1}, {127, 3, 1}, {128, 3, 1}};
    // The ball is placed off the character's centre, so the difference checked below can only come
    // from the ball.
    m_Me->m_Balls[4] = XPoint(10, 30);
    for (const Case& c : cases) {
        m_Me->Turn(c.rotation);
        XPoint ballPoint, targetPoint, delta;
        int facing = -1;
        m_Me->GetOrientationInfo(4, ballPoint, outside, targetPoint, facing, delta);
        EXPECT_EQ(facing, c.outside) << c.rotation;
        m_Me->GetOrientationInfo(4, ballPoint, inside, targetPoint, facing, delta);
        EXPECT_EQ(facing, c.inside) << c.rotation << " in the chest";
        EXPECT_EQ(ballPoint, XPoint(10, 30));
        EXPECT_EQ(targetPoint, inside->GetDrawPoint());
        EXPECT_EQ(delta, XPoint(targetPoint.x - 10, targetPoint.y - 30));
    }
    // The last row left the character at 128, which is reported as set and not wrapped to -128.
    EXPECT_EQ(m_Me->GetSpriteRotation1(m_Me), 128);
    EXPECT_EQ(m_Me->GetSpriteRotation1(outside), 0) << "not a character";
}

// ---- attaching ----

TEST_F(CharacterWorldTest, RefusedAttachesChangeNothingNotEvenWhatIsCarried)
{
    Toy* held = MakeToy(XPoint(20, 20));
    m_Me->AttachSprite(held, 2, false, 0, 0, nullptr, false, EStackMode{});
    ASSERT_EQ(m_Me->GetControlSprite(), held);
    Toy* hole = MakeToy(XPoint(100, 100));
    hole->SetAdjValue(eAdjVoda, 31);
    Toy* heavy = MakeToy(XPoint(110, 100));
    heavy->SetAdjValue(eAdjSize, 100);
    Toy* stiff = MakeToy(XPoint(120, 100));
    stiff->SetGrabable(false);
    TestZura* box = MakeHost("box", XRect(400, 300, 450, 350), m_Room, eOpen_Full);
    Toy* boxed = MakeToy(XPoint(420, 320), box);
    Mouse* hiding = Make<Mouse>("mouse", XRect(50, 400, 60, 410), m_Room);
    hiding->SetState(2);
    MakeChest(cCaseClosed);
    Toy* acrossTheChest = MakeToy(XPoint(250, 290)); // juxtaposed; the character is not
    struct Case {
        const char* row;
        ZuraSprite* sprite;
        bool grabbableOnly;
        bool checkChest;
    };
    const Case cases[] = {{"nothing", nullptr, false, false}, {"the cursor", g_CursorSprite, false, false},
        {"a hole", hole, false, false}, {"itself", m_Me, false, false}, {"too big", heavy, true, false},
        {"not grabbable", stiff, true, false}, {"in a container", boxed, false, false},
        {"a hiding mouse", hiding, false, false}, {"across the chest", acrossTheChest, false, true}};
    for (const Case& c : cases) {
        m_Me->AttachSprite(c.sprite, 2, c.checkChest, 0, 0, nullptr, c.grabbableOnly, EStackMode{});
        // Both ends of the hold are checked after each refusal, as the refusal has to be decided
        // before the carried toy is let go.
        EXPECT_EQ(m_Me->GetControlSprite(), held) << c.row;
        EXPECT_EQ(held->GetInHost(), static_cast<Host*>(m_Me)) << c.row;
        if (c.sprite != nullptr && c.sprite != m_Me) {
            EXPECT_NE(c.sprite->GetInHost(), static_cast<Host*>(m_Me)) << c.row;
        }
    }
    // Without grabbableOnly the big and the stiff ones are taken.
    m_Me->AttachSprite(heavy, 2, false, 0, 0, nullptr, false, EStackMode{});
    EXPECT_EQ(m_Me->GetControlSprite(), heavy);
}

TEST_F(CharacterWorldTest, AttachingWhileCarryingLetsTheFirstFallWithoutSpeed)
{
    Toy* first = MakeToy(XPoint(20, 20));
    Toy* second = MakeToy(XPoint(30, 20));
    second->SetGrabbing(g_CursorSprite, nullptr);
    // Both toys get a speed, this one while still in the cursor's hand, so that the zeros below
    // show that attaching and dropping each stop a toy.
    second->SetSpeed(4);
    m_Me->AttachSprite(first, 2, false, 0, 0, nullptr, true, EStackMode{});
    EXPECT_EQ(first->GetGrabbing(), m_Me);
    EXPECT_EQ(m_Me->m_Shift, 0) << "grabbableOnly: the sprite follows";
    first->SetSpeed(3);
    m_Me->AttachSprite(second, 2, false, 0, 0, nullptr, false, EStackMode{});
    EXPECT_EQ(m_Me->m_Shift, -1);
    // The dropped toy goes back to the room the character stands in, not to a place of its own.
    EXPECT_EQ(first->GetInHost(), static_cast<Host*>(m_Room));
    EXPECT_EQ(first->GetGrabbing(), nullptr);
    EXPECT_EQ(first->GetSpeed(), 0);
    // The second one left the hand for the character.
    EXPECT_EQ(ZuraSprite::GetUserGrab(), nullptr);
    EXPECT_EQ(second->GetGrabbing(), m_Me);
    EXPECT_EQ(second->GetSpeed(), 0);
    EXPECT_EQ(second->GetInHost(), static_cast<Host*>(m_Me));
    EXPECT_EQ(List(*m_Me, 0), std::vector<ZuraSprite*>{second});
}

TEST_F(CharacterWorldTest, OnlyAttachBallMinusOneLetsAFigureToyChoose)
{
    Pet* partner = Make<Pet>("partner", XRect(100, 0, 140, 40), m_Room);
    Toy* toy = MakeToy(XPoint(20, 20));
    // This value marks the toy as a figure toy, which is what lets it be asked for a ball.
    toy->SetAdjValue(eAdj3D, 100);
    m_Me->AttachSprite(toy, 9, false, 1, 0, partner, false, EStackMode{});
    // Ball 0 is a real choice and is used as it stands; the toy is asked only when the argument is
    // -1.
    EXPECT_EQ(m_Me->m_OtherBall, 0);
    EXPECT_EQ(toy->m_PartnerBallAsked, -2) << "not asked";
    EXPECT_EQ(toy->Get3DAttachMode(), e3DAttach_Initial);
    struct Case {
        int ball;
        E3DAttachMode mode;
    };
    // The hand balls are the character's universal balls 20 and 23.
    for (const Case& c : {Case{5, e3DAttach_Hand}, Case{6, e3DAttach_Hand}, Case{9, e3DAttach_AtBall}}) {
        m_Me->AttachSprite(toy, c.ball, false, 1, -1, partner, false, EStackMode{});
        EXPECT_EQ(m_Me->m_OtherBall, 7) << c.ball;
        EXPECT_EQ(m_Me->m_MyBall, c.ball);
        EXPECT_EQ(toy->m_PartnerBallAsked, 0) << "the pet partner's attach ball";
        EXPECT_EQ(toy->Get3DAttachMode(), c.mode) << c.ball;
    }
}

TEST_F(CharacterWorldTest, SafeToAttachWithinTheDistanceOrWithTheBallNearTheRectangle)
{
    Toy* toy = MakeToy(XPoint(200, 100)); // (195, 95)-(205, 105)
    struct Case {
        XPoint ball;
        int maxDistance;
        bool safe;
    };
    // Either rule is enough. By distance, 50 passes a limit of 50 and 51 does not. By the
    // rectangle, the ball must be strictly within 20 of it: the bottom is 105, so 124 passes and
    // 125 fails; the left is 195, so 176 passes and 175 fails.
    const Case cases[] = {{{200, 150}, 50, true}, {{200, 151}, 50, false}, {{200, 124}, 5, true},
        {{200, 125}, 5, false}, {{176, 100}, 0, true}, {{175, 100}, 0, false}};
    for (const Case& c : cases) {
        m_Me->m_Balls[3] = c.ball;
        EXPECT_EQ(m_Me->IsSafeToAttachSprite(toy, 3, c.maxDistance), c.safe) << c.ball.x << "," << c.ball.y;
    }
    m_Me->m_Balls[3] = XPoint(200, 100);
    toy->SetAdjValue(eAdjSize, 100);
    EXPECT_FALSE(m_Me->IsSafeToAttachSprite(toy, 3, 10)) << "not to be carried";
    toy->SetAdjValue(eAdjSize, 10);
    Chrz* other = Make<Chrz>("other", XRect(200, 0, 240, 40), m_Room);
    other->AttachSprite(toy, 2, false, 0, 0, nullptr, false, EStackMode{});
    EXPECT_FALSE(m_Me->IsSafeToAttachSprite(toy, 3, 10)) << "carried by another";
    // The ban on carried toys spares the carrier itself.
    EXPECT_TRUE(other->IsSafeToAttachSprite(toy, 3, 1000)) << "carried by itself";
    // A pet takes nothing from the hand outside its state 33.
    Pet* pet = Make<Pet>("pet", XRect(190, 90, 210, 110), m_Room);
    Toy* inHand = MakeToy(XPoint(200, 100));
    inHand->SetGrabbing(g_CursorSprite, nullptr);
    EXPECT_FALSE(pet->IsSafeToAttachSprite(inHand, 0, 10));
    pet->SetState(33);
    EXPECT_TRUE(pet->IsSafeToAttachSprite(inHand, 0, 10));
    EXPECT_TRUE(m_Me->IsSafeToAttachSprite(inHand, 3, 10));
    Mouse* mouse = Make<Mouse>("mouse", XRect(195, 95, 205, 105), m_Room);
    // In states 1 and 2 the mouse is refused although it is right at the ball; in state 3 the same
    // mouse can be taken.
    for (int state : {1, 2}) {
        mouse->SetState(state);
        EXPECT_FALSE(m_Me->IsSafeToAttachSprite(mouse, 3, 10)) << state;
    }
    mouse->SetState(3);
    EXPECT_TRUE(m_Me->IsSafeToAttachSprite(mouse, 3, 10));
}

TEST_F(CharacterWorldTest, DetachingThrowsTheToyAndTiesItsDepthToTheCharacter)
{
    Baby* baby = Make<Baby>("baby", XRect(100, 100, 140, 140), m_Room);
    Toy* toy = MakeToy(XPoint(120, 120));
    baby->AttachSprite(toy, 2, false, 0, 0, nullptr, false, EStackMode{});
    baby->Turn(63);
    baby->DetachSprites(5, 10);
    EXPECT_EQ(toy->GetSpeed(), 5);
    // Angles are given in 256ths of a turn and stored in radians: 10 becomes 10 * 2 pi / 256,
    // about 0.245.
    EXPECT_DOUBLE_EQ(toy->GetAngle(), ToRadians(TurnAngle256{10}).value);
    EXPECT_EQ(toy->GetInHost(), static_cast<Host*>(m_Room));
    EXPECT_EQ(toy->GetGrabbing(), nullptr);
    EXPECT_EQ(baby->GetControlSprite(), nullptr);
    EXPECT_EQ(toy->GetZFixZura(), baby);
    // The depth follows the rotation at the moment of the drop: at 63 the toy goes in front, at
    // -64 behind.
    EXPECT_EQ(toy->GetZFixType(), eZFix_InFront);
    EXPECT_EQ(baby->m_lastDroppedSprite.Get(), toy);
    // Turned away, the toy goes behind; -1 gives no speed.
    baby->AttachSprite(toy, 2, false, 0, 0, nullptr, false, EStackMode{});
    baby->Turn(-64);
    baby->DetachSprites(-1, CharacterSprite::cRandomAngle);
    EXPECT_EQ(toy->GetSpeed(), 0);
    EXPECT_EQ(toy->GetZFixType(), eZFix_Behind);
    baby->DetachSprites(5, 10); // nothing carried: nothing happens
    EXPECT_EQ(toy->GetSpeed(), 0);
}

TEST_F(CharacterWorldTest, TheRandomThrowAngleCoversTheTurnWithoutReachingHalfOfIt)
{
    Toy* toy = MakeToy(XPoint(20, 20));
    std::set<int> seen;
    // With 256 possible angles, 4000 throws give each about 15 chances, enough to meet them all
    // with the fixed seed.
    for (int i = 0; i < 4000; ++i) {
        m_Me->AttachSprite(toy, 2, false, 0, 0, nullptr, false, EStackMode{});
        m_Me->DetachSprites(2, CharacterSprite::cRandomAngle);
        // Turns the stored radians back into 256ths; rounding removes the small error of the
        // conversion, which cutting off could turn into a neighbouring step.
        const int turn = static_cast<int>(std::lround(toy->GetAngle() * 256.0 / (2.0 * std::numbers::pi)));
        ASSERT_GE(turn, -128);
        ASSERT_LE(turn, 127);
        seen.insert(turn);
    }
    EXPECT_EQ(seen.size(), 256u);
}

TEST_F(CharacterWorldTest, PetsAndMiceAreNeverThrown)
{
    Pet* pet = Make<Pet>("pet", XRect(100, 100, 140, 140), m_Room);
    Mouse* mouse = Make<Mouse>("mouse", XRect(50, 400, 60, 410), m_Room);
    Toy* petsToy = MakeToy(XPoint(120, 120));
    pet->AttachSprite(petsToy, 2, false, 0, 0, nullptr, false, EStackMode{});
    // Taking the pet makes it drop what it carries.
    m_Me->AttachSprite(pet, 2, false, 0, 0, nullptr, false, EStackMode{});
    EXPECT_EQ(pet->GetControlSprite(), nullptr);
    EXPECT_EQ(pet->m_LastDropped.Get(), petsToy);
    // A toy would leave with speed 7 here; the pet is put back in the room standing still.
    m_Me->DetachSprites(7, 20);
    EXPECT_EQ(pet->GetSpeed(), 0);
    EXPECT_EQ(pet->GetInHost(), static_cast<Host*>(m_Room));
    // A snatched mouse is frightened and lets go of where it hung.
    mouse->SetHeldBy(g_CursorSprite);
    mouse->SetState(3);
    m_Me->AttachSprite(mouse, 2, false, 0, 0, nullptr, false, EStackMode{});
    // The mouse's second brain is raised to 100 by being taken, which is how the fright shows.
    EXPECT_EQ(mouse->GetBiorhythms()[1].GetVal(), 100);
    m_Me->DetachSprites(7, 20);
    EXPECT_EQ(mouse->GetSpeed(), 0);
    EXPECT_EQ(mouse->GetHeldBy(), nullptr);
}

} // namespace
