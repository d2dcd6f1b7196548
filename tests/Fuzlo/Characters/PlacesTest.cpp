// Territory marks, holes, seats, the pillow, the door, the brush, the
// screen-saver props and the back yard, in the objects' test world ("Room"
// current, "Limbo") with the cursor sprite.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../Objects/GrabFixture.h"

#include "Characters/CharacterSprite.h"
#include "Characters/PetSprite.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XLibraryList.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Sprite_Door.h"
#include "support/DamagedModules.h"
#include "support/TestPets.h"

namespace {

namespace fs = std::filesystem;

// Both directories come from the build as macros. The cases copy the modules from there into the
// sandbox, so the built files themselves are not touched.
const fs::path cPlacesHooks = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "objects" / "Hooks.toy";
const fs::path cPlacesPlinkbell = fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Voda" / "Plinkbell.toy";

// The print hook is a plain function with no object to write to, so the lines live in one shared
// list. It is created on first use and has to be cleared for each case.
std::vector<std::string>& PlacesLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void KeepPlacesLine(const char* text)
{
    // Stores a copy of the text, so a kept line does not depend on the caller's buffer.
    PlacesLines().emplace_back(text);
}

// A sprite of the world placed where the test says.
template <class Base>
class PlacesPlaced : public Base {
public:
    // The base class depends on the template parameter, so PlaceDrawRect is found only when named
    // through this.
    PlacesPlaced(std::string, const XRect& rect, std::vector<std::string>*) { this->PlaceDrawRect(rect); }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// Supplies what a character needs to be created at all: a class ID and a list of brains. The list
// is a member because it is handed out by reference and has to live as long as the character.
class PlacesCharacter : public CharacterSprite {
public:
    int16_t GetClassID() const override { return 7; }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    zqvector<XBrain> m_Brains;
};

using PlacesChrz = PlacesPlaced<PlacesCharacter>;

// What a chair or a tub seats: a baby.
class PlacesBaby : public TestZura {
public:
    using TestZura::TestZura;
    bool GetIsBaby() const override { return true; }
};
using PlacesChair = PlacesPlaced<Sprite_Perchlet_X1>;
using PlacesTub = PlacesPlaced<Sprite_Sudsvat_X1>;

// A dog that notes what it is asked to carry and then lets PetSprite do the real attaching, so a
// case can check both the request and its result.
class PlacesPet : public PlacesPlaced<TestDog> {
public:
    using PlacesPlaced<TestDog>::PlacesPlaced;
    // Only universal ball 3 maps to 9; the others give 1. An attachment at 9 therefore shows that
    // ball 3 was asked for and mapped.
    int MapFromUBall(UBall ball) const override { return ball == 3 ? 9 : 1; }
    void AttachSprite(ZuraSprite* sprite, int ball, bool checkChest, E3DToyAttach kind, int attachBall,
        CharacterSprite* partner, bool grabbableOnly, EStackMode stack) override
    {
        m_Attached = sprite;
        m_Ball = ball;
        m_GrabbableOnly = grabbableOnly;
        PetSprite::AttachSprite(sprite, ball, checkChest, kind, attachBall, partner, grabbableOnly, stack);
    }
    ZuraSprite* m_Attached = nullptr;
    int m_Ball = -1;
    bool m_GrabbableOnly = false;
};

// Keeps one character, m_Me, in the room at (100, 100) and collects the lines printed during a
// case. The territory marks, the toy catalogue and the loaded modules are shared by the whole
// process, so the fixture puts them back itself.
class PlacesTest : public GrabTest {
protected:
    void SetUp() override
    {
        GrabTest::SetUp();
        plat::SeedRandom(115);
        // The marks are static and common to all characters; one left by an earlier case would
        // change which slot is filled next.
        for (int i = 0; i < CharacterSprite::s_TerritoryMarkings.GetSize(); ++i)
            CharacterSprite::s_TerritoryMarkings[i] = TerritoryMarking();
        m_Me = Make<PlacesChrz>("me", XRect(80, 80, 120, 120), m_Room); // location (100, 100)
        // Marks record their owner by session ID, so the cases give their characters different
        // ones.
        m_Me->SetSessionID(1001);
        PlacesLines().clear();
        SetDsPrintHookForTesting(KeepPlacesLine);
    }

    void TearDown() override
    {
        // The hook goes first, so lines printed while the world is taken down are not kept.
        SetDsPrintHookForTesting(nullptr);
        GrabTest::TearDown();
        DownloadInfo::GetToyInfo().RemoveAll();
        // Modules are freed after the base teardown, because an object made by a module needs that
        // module's code until it is gone.
        XLibraryList::s_FreeDLLs();
        for (int i = 0; i < CharacterSprite::s_TerritoryMarkings.GetSize(); ++i)
            CharacterSprite::s_TerritoryMarkings[i] = TerritoryMarking();
    }

    // Makes a plain sprite and sets the listed adjectives. The queries here go by adjectives, so
    // this is enough to pose as a hole, a pillow or a door.
    TestZura* MakeWith(const XRect& rect, std::initializer_list<std::pair<EAdj, int>> adjectives, Host* host = nullptr)
    {
        TestZura* z = Make("thing", rect, host != nullptr ? host : m_Room);
        for (const auto& [adj, value] : adjectives)
            z->SetAdjValue(adj, value);
        return z;
    }

    // A hole is an object of kind 31, and its size is the room left in it: zero or less means
    // full.
    TestZura* MakeHole(int size)
    {
        return MakeWith(XRect(0, 300, 30, 310), {{eAdjVoda, 31}, {eAdjSize, size}});
    }

    fs::path Voda() const { return m_Sandbox.Program() / "Resource" / "Voda"; }

    PlacesChrz* m_Me = nullptr;
};

// ---- territory ----

TEST_F(PlacesTest, MarksFillBothSlotsAndAThirdReplacesTheOlder)
{
    PlacesChrz* other = Make<PlacesChrz>("other", XRect(0, 0, 10, 10), m_Room);
    other->SetSessionID(1002);
    auto& marks = CharacterSprite::s_TerritoryMarkings;
    // The age of a mark is the frame in which it was set, so the case moves the frame count by
    // hand to decide which one is older.
    g_ShlGlobals->m_frameTick = 10;
    m_Me->SetTerritoryMarking(XPoint(1, 1), 5);
    g_ShlGlobals->m_frameTick = 20;
    other->SetTerritoryMarking(XPoint(2, 2), 6);
    EXPECT_EQ(marks[0].m_owner, m_Me->GetSessionID());
    EXPECT_EQ(marks[1].m_owner, other->GetSessionID());
    EXPECT_TRUE(marks[1].m_marked);
    EXPECT_EQ(marks[1].m_frameSet, 20);
    g_ShlGlobals->m_frameTick = 30;
    // Slot 0 dates from frame 10 and slot 1 from frame 20, so this mark goes into slot 0 and makes
    // it the newer one. The next then falls to slot 1.
    m_Me->SetTerritoryMarking(XPoint(3, 3), 7);
    EXPECT_EQ(marks[0].m_point, XPoint(3, 3)); // slot 0 was the older
    EXPECT_EQ(marks[0].m_frameSet, 30);
    other->SetTerritoryMarking(XPoint(4, 4), 8);
    EXPECT_EQ(marks[1].m_point, XPoint(4, 4));
    // Equal frames: slot 0.
    marks[1].m_frameSet = 30;
    // Slot 0 holds a mark of m_Me, yet the other character replaces it: the slot is chosen by age,
    // not by owner.
    other->SetTerritoryMarking(XPoint(5, 5), 9);
    EXPECT_EQ(marks[0].m_point, XPoint(5, 5));
}

TEST_F(PlacesTest, ACharacterNeverFollowsItsOwnMarks)
{
    // Both slots now hold marks of the asking character, so no candidate is left. The call fails
    // and the point passed in keeps its value.
    m_Me->SetTerritoryMarking(XPoint(1, 1), 50);
    m_Me->SetTerritoryMarking(XPoint(2, 2), 50);
    XPoint point(-7, -7);
    EXPECT_FALSE(m_Me->GetStrongestTerritoryMarking(&point));
    EXPECT_EQ(point, XPoint(-7, -7));
}

TEST_F(PlacesTest, TheStrongestMarkWeighsStrengthByATenthOfTheDistance)
{
    PlacesChrz* a = Make<PlacesChrz>("a", XRect(0, 0, 10, 10), m_Room);
    PlacesChrz* b = Make<PlacesChrz>("b", XRect(0, 0, 10, 10), m_Room);
    a->SetSessionID(1002);
    b->SetSessionID(1003);
    auto& marks = CharacterSprite::s_TerritoryMarkings;
    struct Case {
        XPoint first;
        int firstStrength;
        XPoint second;
        int secondStrength;
        XPoint expected;
    };
    // From (100, 100): strength 80 at distance 40 scores 20, at distance 9
    // scores 80; strength 0 still scores 1; a tie keeps the first.
    const Case cases[] = {
        {{140, 100}, 80, {109, 100}, 80, {109, 100}},
        {{109, 100}, 80, {140, 100}, 80, {109, 100}},
        {{140, 100}, 80, {100, 119}, 20, {140, 100}}, // 20 against 20
        {{100, 100}, 0, {500, 100}, 0, {100, 100}},   // 1 against 1
        {{500, 100}, 0, {100, 100}, 5, {100, 100}},   // 1 against 5
    };
    for (const Case& c : cases) {
        // With both slots emptied and the frames set to 1 and 2, the first mark lands in slot 0
        // and the second in slot 1. The cases with equal scores depend on that order.
        marks[0] = TerritoryMarking();
        marks[1] = TerritoryMarking();
        g_ShlGlobals->m_frameTick = 1;
        a->SetTerritoryMarking(c.first, c.firstStrength);
        g_ShlGlobals->m_frameTick = 2;
        b->SetTerritoryMarking(c.second, c.secondStrength);
        XPoint point;
        EXPECT_TRUE(m_Me->GetStrongestTerritoryMarking(&point));
        EXPECT_EQ(point, c.expected) << c.first.x << "," << c.first.y;
    }
}

// ---- holes ----

TEST_F(PlacesTest, AHoleToBuryIntoIsAnEmptyOneOrOneOfManyFullOnes)
{
    EXPECT_EQ(m_Me->GetHoleToBuryInto(), nullptr);
    TestZura* full = MakeHole(0);
    EXPECT_EQ(m_Me->GetHoleToBuryInto(), nullptr); // a single full hole
    // A negative size counts as full as well. With two full holes the answer is no longer null but
    // one of them at random, so forty draws are gathered to see both.
    TestZura* fuller = MakeHole(-5);
    std::set<ZuraSprite*> picked;
    for (int i = 0; i < 40; ++i)
        picked.insert(m_Me->GetHoleToBuryInto());
    EXPECT_EQ(picked, (std::set<ZuraSprite*>{full, fuller}));
    // A hole with room ends the random choice: the first such hole in the room is the answer,
    // ahead of the later one of size 4.
    TestZura* open = MakeHole(3);
    MakeHole(4);
    EXPECT_EQ(m_Me->GetHoleToBuryInto(), open); // the first with room
    // Nested holes do not count.
    TestZura* box = MakeHost("box", XRect(0, 0, 50, 50), m_Room, eOpen_Full);
    // This hole has the most room of all but lies inside the box, not directly in the room.
    MakeWith(XRect(0, 0, 5, 5), {{eAdjVoda, 31}, {eAdjSize, 9}}, box);
    EXPECT_EQ(m_Me->GetHoleToBuryInto(), open);
}

TEST_F(PlacesTest, TheHoleToDigUpIsTheFirstHoldingAnything)
{
    MakeHole(3);
    EXPECT_EQ(m_Me->GetHoleToDigUp(), nullptr);
    TestZura* second = MakeHole(3);
    // The hole has to be set up as a host before anything can be put inside it.
    second->InitHost(eOpen_Full, false, 0);
    TestZura* third = MakeHole(3);
    third->InitHost(eOpen_Full, false, 0);
    // The third hole is filled before the second, yet the second is the answer: what counts is the
    // order of the holes in the room, not the order of burying.
    Make("buried", XRect(0, 0, 5, 5), third);
    Make("buried", XRect(0, 0, 5, 5), second);
    EXPECT_EQ(m_Me->GetHoleToDigUp(), second);
}

// ---- seats, pillow, door, brush ----

TEST_F(PlacesTest, AFreeChairOrTubNearbyIsFoundInTheirWindows)
{
    // The feeding chair's sit point is 50 above its draw point, the tub's 10
    // below: both at (300, 300) here.
    const XPoint sit(300, 300);
    // The chair's draw point is (300, 350), and 50 above it is (300, 300). The assertion below
    // secures this, since all offsets in the table are measured from there.
    PlacesChair* chair = Make<PlacesChair>("chair", XRect(290, 340, 310, 360), m_Room);
    chair->SetAdjValue(eAdjVoda, Sprite_Perchlet_X1::cItemType);
    ASSERT_EQ(chair->GetSitAlignPoint(), sit);
    PlacesBaby* baby = Make<PlacesBaby>("baby", XRect(0, 0, 5, 5), m_Room);
    m_Me->SetDrawPoint(sit);
    // With the baby inside, the seat is taken, so the chair is not found even at the best possible
    // spot. Moving the baby back into the room frees it.
    chair->MoveZuraInside(*baby, nullptr);
    EXPECT_EQ(m_Me->GetChairNearby(), nullptr); // right at its sit point
    g_Oberon.MoveZuraToHost(*baby, *m_Room, -1);
    EXPECT_EQ(m_Me->GetChairNearby(), chair);
    // The chair leaves the room so that one seat at a time can answer. The loop below swaps the
    // two in the same way.
    g_Oberon.MoveZuraToHost(*chair, *m_Limbo, -1);

    PlacesTub* tub = Make<PlacesTub>("tub", XRect(290, 280, 310, 300), m_Room);
    tub->SetAdjValue(eAdjVoda, Sprite_Sudsvat_X1::cItemType);
    ASSERT_EQ(tub->GetSitAlignPoint(), sit);
    // Both reach 100 either side and 200 above; the chair's window ends 10
    // below its sit point, the tub's 50 above it.
    struct Case {
        XPoint offset;
        bool chairFinds;
        bool tubFinds;
    };
    // The left and top limits are included, the right and bottom ones are not: -100 is found and
    // 100 is not, -200 is found and -201 is not. The chair is lost at 10 below the sit point, the
    // tub at 50 above it.
    const Case cases[] = {{{0, 0}, true, false}, {{0, -51}, true, true}, {{0, -50}, true, false},
        {{0, 9}, true, false}, {{0, 10}, false, false}, {{0, -200}, true, true}, {{0, -201}, false, false},
        {{-100, -100}, true, true}, {{-101, -100}, false, false}, {{99, -100}, true, true},
        {{100, -100}, false, false}};
    for (const Case& c : cases) {
        m_Me->SetDrawPoint(XPoint(sit.x + c.offset.x, sit.y + c.offset.y));
        // Makes sure that the room has not shifted the character to keep it inside its boundary,
        // which would spoil the offset under test.
        ASSERT_EQ(m_Me->GetDrawPoint(), XPoint(sit.x + c.offset.x, sit.y + c.offset.y));
        EXPECT_EQ(m_Me->GetChairNearby() == tub, c.tubFinds) << c.offset.x << "," << c.offset.y;
        g_Oberon.MoveZuraToHost(*tub, *m_Limbo, -1);
        g_Oberon.MoveZuraToHost(*chair, *m_Room, -1);
        EXPECT_EQ(m_Me->GetChairNearby() == chair, c.chairFinds) << c.offset.x << "," << c.offset.y;
        g_Oberon.MoveZuraToHost(*chair, *m_Limbo, -1);
        g_Oberon.MoveZuraToHost(*tub, *m_Room, -1);
    }
    // At 100 above the sit point an empty tub is found, as the table shows, so the null here comes
    // from the baby in it.
    tub->MoveZuraInside(*baby, nullptr);
    m_Me->SetDrawPoint(XPoint(sit.x, sit.y - 100));
    EXPECT_EQ(m_Me->GetChairNearby(), nullptr);

    // A seat is found by its item type, whatever class made it: an object of
    // the tub's type is free and seats 10 below its draw point.
    g_Oberon.MoveZuraToHost(*tub, *m_Limbo, -1);
    TestZura* seat = MakeWith(XRect(290, 280, 310, 300), {{eAdjVoda, Sprite_Sudsvat_X1::cItemType}});
    EXPECT_EQ(m_Me->GetChairNearby(), seat);
    // 50 above the sit point lies inside the chair's window but outside the tub's, so the null
    // shows that the window too follows the item type.
    m_Me->SetDrawPoint(XPoint(sit.x, sit.y - 50));
    EXPECT_EQ(m_Me->GetChairNearby(), nullptr);
}

TEST_F(PlacesTest, APillowNeedsBothAdjectivesAndHoldsTheFeetInItsMargins)
{
    // The feet: (100, 120). The room's horizon lies above them.
    ASSERT_LE(m_Room->GetHorizonAt(XPoint(100, 100)), 120);
    // The first of these is one short in softness (74 against 75) and the second one short in size
    // (99 against 100). They stay in the room, so the pillow has to be told apart from them later.
    MakeWith(XRect(90, 110, 110, 130), {{eAdjSize, 100}, {eAdjSoft, 74}});
    MakeWith(XRect(90, 110, 110, 130), {{eAdjSize, 99}, {eAdjSoft, 100}});
    EXPECT_EQ(m_Me->GetPillowWeAreDroppedOn(), nullptr);
    TestZura* pillow = MakeWith(XRect(90, 110, 110, 130), {{eAdjSize, 100}, {eAdjSoft, 75}});
    EXPECT_EQ(m_Me->GetPillowWeAreDroppedOn(), pillow);

    // The margins: 40 either side, 50 above, none below.
    struct Case {
        XRect rect;
        bool holds;
    };
    // A left edge of 140 less 40 is 100, the x of the feet, and holds; 141 does not. A right edge
    // of 60 plus 40 is also 100 but is excluded, so 61 is needed. A top of 170 less 50 is 120 and
    // holds, while the bottom has to lie below 120.
    const Case cases[] = {{{141, 170, 200, 200}, false}, {{140, 170, 200, 200}, true},
        {{0, 170, 61, 200}, true}, {{0, 170, 60, 200}, false}, {{100, 171, 101, 300}, false},
        {{100, 110, 101, 121}, true}, {{100, 110, 101, 120}, false}};
    g_Oberon.MoveZuraToHost(*pillow, *m_Limbo, -1);
    for (const Case& c : cases) {
        pillow->PlaceRect(c.rect);
        g_Oberon.MoveZuraToHost(*pillow, *m_Room, -1);
        EXPECT_EQ(m_Me->GetPillowWeAreDroppedOn() == pillow, c.holds) << c.rect.left << "," << c.rect.top;
        g_Oberon.MoveZuraToHost(*pillow, *m_Limbo, -1);
    }
}

TEST_F(PlacesTest, FeetAboveTheHorizonAreOnNoPillow)
{
    MakeWith(XRect(0, 0, 400, 400), {{eAdjSize, 100}, {eAdjSoft, 100}});
    m_Room->SetHorizon(200);
    // The rectangle lies well within the huge pillow, so the horizon alone decides. Feet exactly
    // on it, at 200, count as on the ground.
    m_Me->SetDrawRect(XRect(80, 159, 120, 199)); // the feet at 199
    EXPECT_EQ(m_Me->GetPillowWeAreDroppedOn(), nullptr);
    m_Me->SetDrawRect(XRect(80, 160, 120, 200));
    EXPECT_NE(m_Me->GetPillowWeAreDroppedOn(), nullptr);
}

TEST_F(PlacesTest, ADoorIsNearWithinSeventyFivePixelsOfItsDoorRectangle)
{
    EXPECT_FALSE(m_Me->AreWeNearPetDoor());
    // No door object: its draw rectangle's centre; nested doors count.
    TestZura* box = MakeHost("box", XRect(0, 0, 400, 400), m_Room, eOpen_Full);
    // The door lies inside a box and is still found, unlike a nested hole. Its centre is exactly
    // 75 away from (100, 100), which is already too far.
    TestZura* door = MakeWith(XRect(165, 90, 185, 110), {{eAdjType, 2}}, box); // centre (175, 100)
    EXPECT_FALSE(m_Me->AreWeNearPetDoor());
    door->PlaceRect(XRect(164, 90, 184, 110)); // 74
    EXPECT_TRUE(m_Me->AreWeNearPetDoor());
    // 53 across and 53 down give the root of 5618, about 74.95. The distance is rounded to 75
    // before the comparison, so the door is not near.
    door->PlaceRect(XRect(143, 143, 163, 163)); // (153, 153): 74.95 rounds to 75
    EXPECT_FALSE(m_Me->AreWeNearPetDoor());
}

TEST_F(PlacesTest, TheBrushesAreFourItemTypes)
{
    EXPECT_FALSE(m_Me->IsUserHoldingBrush());
    for (int type : {8, 9, 10, 44, 56, 57, 58, 59}) {
        TestZura* held = MakeWith(XRect(0, 0, 5, 5), {{eAdjVoda, type}});
        held->SetGrabbing(g_CursorSprite, nullptr);
        EXPECT_EQ(m_Me->IsUserHoldingBrush(), type == 9 || type == 44 || type == 56 || type == 58) << type;
        // The toy is let go before the next type is tried; otherwise a brush from an earlier round
        // would still be in the cursor's hold.
        held->SetGrabbing(nullptr, nullptr);
    }
}

TEST_F(PlacesTest, WithoutACurrentRoomNothingIsFound)
{
    // These objects would suit the queries below; they lie in the room and are not there to be
    // found once it is gone.
    MakeHole(3);
    MakeWith(XRect(0, 0, 400, 400), {{eAdjSize, 100}, {eAdjSoft, 100}, {eAdjType, 2}});
    Make<PlacesChair>("chair", XRect(90, 140, 110, 160), m_Room);
    // The character is moved out first so that it outlives the room and can still be asked.
    g_Oberon.MoveZuraToHost(*m_Me, *m_Limbo, -1);
    delete m_Room; // the world's current room goes with it
    m_Room = nullptr;
    ASSERT_FALSE(g_Oberon.HasHere());
    EXPECT_EQ(m_Me->GetHoleToBuryInto(), nullptr);
    EXPECT_EQ(m_Me->GetHoleToDigUp(), nullptr);
    EXPECT_EQ(m_Me->GetChairNearby(), nullptr);
    EXPECT_EQ(m_Me->GetPillowWeAreDroppedOn(), nullptr);
    EXPECT_FALSE(m_Me->AreWeNearPetDoor());
}

// ---- screen-saver props and the back yard ----

TEST_F(PlacesTest, PropsThatMayNotGoToTheScreenSaverLeaveNothingBehind)
{
    fs::create_directories(Voda());
    fs::copy_file(cPlacesHooks, Voda() / "Hooks.toy");
    // A damaged copy of a module: cut in its ELF header.
    damaged_modules::Bytes bytes = damaged_modules::ReadFile(cPlacesHooks);
    // Forty bytes are less than a whole ELF header, 52 or 64 bytes depending on the word size, so
    // the module cannot be loaded.
    bytes.resize(40);
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> entries; // module path, item
    };
    // The cases fail one step later each time: nothing to pick, no file, a file that does not
    // load, an item that is no toy, and last a toy that may not be used as a prop.
    const Case cases[] = {
        {"empty catalogue", {}},
        {"missing module", {{"\\Resource\\Voda\\Gone.toy", 0}}},
        {"damaged module", {{"\\Resource\\Voda\\Cut.toy", 0}}},
        {"not a toy", {{"\\Resource\\Voda\\Hooks.toy", 1}}},
        {"forbidden toy", {{"\\Resource\\Voda\\Hooks.toy", 0}}},
    };
    damaged_modules::WriteFile(Voda() / "Cut.toy", bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadInfo& catalogue = DownloadInfo::GetToyInfo();
        catalogue.RemoveAll();
        for (const auto& [path, item] : c.entries) {
            LoadInfo entry;
            std::snprintf(entry.itsName, sizeof entry.itsName, "%s", c.name);
            std::snprintf(entry.itsDLLName, sizeof entry.itsDLLName, "%s", path);
            entry.itsItemIndex = item;
            entry.itsLoadType = eLoadType_Voda;
            catalogue.Append(entry);
        }
        // The counts are taken before the call and compared after it. A toy that was created and
        // then turned down must be gone from the object list, the room and the limbo alike.
        const int objects = g_Oberon.GetFastList().GetSize();
        const int here = m_Room->GetHostSize(0);
        const int limbo = m_Limbo->GetHostSize(0);
        EXPECT_EQ(m_Me->GetNewSSProp(), nullptr);
        EXPECT_EQ(g_Oberon.GetFastList().GetSize(), objects);
        EXPECT_EQ(m_Room->GetHostSize(0), here);
        EXPECT_EQ(m_Limbo->GetHostSize(0), limbo);
    }
}

TEST_F(PlacesTest, AnAcceptedPropIsNeverSavedAndAPetCarriesIt)
{
    fs::create_directories(Voda());
    fs::copy_file(cPlacesPlinkbell, Voda() / "Plinkbell.toy");
    DownloadInfo::LoadAll();
    ASSERT_GE(DownloadInfo::GetToyInfo().GetSize(), 1);
    // With the catalogue cut to one entry, the random pick can only choose that one.
    DownloadInfo::GetToyInfo().SetSize(1);

    ZuraSprite* prop = m_Me->GetNewSSProp();
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->GetInHost(), m_Room);
    // A prop is borrowed for the screen saver, so its load information has to carry the flag that
    // keeps it from being saved.
    EXPECT_NE(prop->GetLoadInfo().itsFlags & eLoadFlag_DontSave, 0u);
    bool picked = false;
    // Finding the prefix at position 0 means that the line starts with it; the toy's name after it
    // is left open.
    for (const std::string& line : PlacesLines())
        picked = picked || line.rfind("GetNewSSProp: picked toy ", 0) == 0;
    EXPECT_TRUE(picked);

    PlacesPet* pet = Make<PlacesPet>("pet", XRect(200, 200, 240, 240), m_Room);
    // The same call on a pet also attaches the prop: at ball 9, which is what universal ball 3
    // maps to here, and limited to grabbable sprites.
    ZuraSprite* carried = pet->GetNewSSProp();
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(pet->m_Attached, carried);
    EXPECT_EQ(pet->m_Ball, 9);
    EXPECT_TRUE(pet->m_GrabbableOnly);
}

TEST_F(PlacesTest, ReturningThePropKeepsOneWhosePartIsAHundred)
{
    // A part value of 100 means that the sprite is kept: it is not marked for deletion and no line
    // is printed.
    TestZura* kept = MakeWith(XRect(0, 0, 5, 5), {{eAdjPart, 100}});
    m_Me->SetShiftSprite(kept);
    m_Me->ReturnSSProp();
    EXPECT_FALSE(kept->GetShouldIBeDeleted());
    EXPECT_TRUE(PlacesLines().empty());

    TestZura* given = MakeWith(XRect(0, 0, 5, 5), {{eAdjPart, 3}});
    m_Me->SetShiftSprite(given);
    // With any other part value, 3 here, the prop is marked for deletion and its name is printed.
    m_Me->ReturnSSProp();
    EXPECT_TRUE(given->GetShouldIBeDeleted());
    ASSERT_FALSE(PlacesLines().empty());
    EXPECT_EQ(PlacesLines().back(), "ReturnSSProp: Killing " + std::string(given->GetSName()));
    m_Me->SetShiftSprite(nullptr);
    m_Me->ReturnSSProp(); // nothing to give up
}

TEST_F(PlacesTest, EnteringTheBackYardHandsTheCurrentCharacterOn)
{
    CShlGlobals& shl = *g_ShlGlobals;
    PlacesChrz* other = Make<PlacesChrz>("other", XRect(0, 0, 10, 10), m_Room);
    PlacesChrz* third = Make<PlacesChrz>("third", XRect(0, 0, 10, 10), m_Room);
    // The current character is someone else, so the departure of m_Me leaves that choice alone and
    // merely marks m_Me for deletion.
    shl.m_currentCharacter = third;
    m_Me->EnterBackyard();
    EXPECT_EQ(shl.m_currentCharacter.Get(), third); // not about this one
    EXPECT_TRUE(m_Me->GetShouldIBeDeleted());

    shl.m_currentCharacter = other;
    // With the third character out of the room and m_Me already marked for deletion, nobody can
    // take over, so the current character becomes null.
    g_Oberon.MoveZuraToHost(*third, *m_Limbo, -1);
    other->EnterBackyard();
    EXPECT_EQ(shl.m_currentCharacter.Get(), nullptr); // nobody suitable left
    EXPECT_TRUE(other->GetShouldIBeDeleted());
}

} // namespace
