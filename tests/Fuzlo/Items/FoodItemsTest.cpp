// Bowls, the food containers and the six food items, the spoon and the
// medicine dropper, food blobs and stains.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XRegion.h"
#include "Graphics/XTexture.h"
#include "Baby/BabySprite.h"
#include "Items/Sprite_Bowl.h"
#include "Items/Sprite_Dropper.h"
#include "Items/Sprite_FoodBlob.h"
#include "Items/Sprite_FoodBowls.h"
#include "Items/Sprite_Spoon.h"
#include "Items/Sprite_Stain.h"
#include "Objects/Match.h"
#include "World/DownloadArea.h"
#include "ItemsFixture.h"

namespace fs = std::filesystem;

namespace items {
namespace {

// A room whose wall and floor regions the test sets.
class RegionRoom : public DownloadArea {
public:
    // The two regions are returned by reference, so rectangles a test appends to m_Wall or m_Floor
    // count from the next call on. Other kinds of region still come from DownloadArea.
    const XRegion& GetAdjRegion(EAreaAdj which) const override
    {
        if (which == Sprite_FoodBlob::cWallRegion)
            return m_Wall;
        if (which == Sprite_FoodBlob::cFloorRegion)
            return m_Floor;
        return DownloadArea::GetAdjRegion(which);
    }
    // Lets a test declare a doorway as a plain rectangle, with no background sprite to build.
    bool point_is_over_transitional_background_sprite(const XPoint& p) const override
    {
        return xrect::Inside(p, m_Doorway);
    }
    XRegion m_Wall;
    XRegion m_Floor;
    XRect m_Doorway;
};

// Items that record the foley they play and the sound entries.
template <class Base>
class Heard : public Base {
public:
    // Notes the kind first and then runs the real code, which picks a sound index and ends in
    // PlaySoundIndex below. One call can therefore be checked at both levels: the kind asked for
    // and the entry chosen.
    void PlayFoleySound(EFoleySound kind, EFlavor flavour) override
    {
        m_Foley.push_back(kind);
        Base::PlayFoleySound(kind, flavour);
    }
    // Stops the chain here: the index is noted and an empty handle returned, so no sound is
    // played. The method is const, hence the mutable list.
    DxSHandle PlaySoundIndex(int index, bool loop, int volume, int pan, int pitch) const override
    {
        m_Sounds.push_back(index);
        return DxSHandle{};
    }
    std::vector<EFoleySound> m_Foley;
    mutable std::vector<int> m_Sounds;
};

using TestBowl = Heard<Sprite_Bowl>;
using TestBlob = Heard<Sprite_FoodBlob>;
using TestSpoon = Heard<Sprite_Spoon>;
using TestDropper = Heard<Sprite_Dropper>;
using TestJar = Heard<Sprite_Jar_X1>;
using TestOatmeal = Heard<Sprite_FoodBowl_X1>;

class FoodItemsTest : public ItemsTest {
protected:
    // Keeps a typed pointer to the room for the tests that fill its regions. Until the base
    // fixture has asked for the room, m_Regions is null.
    Area* NewRoom() override { return m_Regions = new RegionRoom; }

    void SetUp() override
    {
        ItemsTest::SetUp();
        InitMath();
        const fs::path built(CUBBIT_STARTER_CONTENT_DIR);
        // A strip comes as a pair of files, .flm and .flh, and the stain tests need both in the
        // sandbox before a stain is made.
        for (const char* name : {"Art/Sprites/Stain/Splat_X1.flm", "Art/Sprites/Stain/Splat_X1.flh"}) {
            fs::create_directories((m_Sandbox.Program() / name).parent_path());
            fs::copy_file(built / name, m_Sandbox.Program() / name, fs::copy_options::overwrite_existing);
        }
        for (const char* figure : {"Spoon", "Dropper"})
            fs::create_directories(m_Sandbox.Program() / "FzlFiles" / figure),
            fs::copy(built / "FzlFiles" / figure, m_Sandbox.Program() / "FzlFiles" / figure,
                fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // A known frame number to count from: the dipping tests compare it with m_LastFoodFrame,
        // for example 1000 + 28 = 1028 as the first frame of a new dip.
        g_ShlGlobals->m_frameTick = 1000;
    }

    // Adds the item to the world, moves it to the current room and then places it. Physics is
    // switched off before the rectangle is set, so the item lies where the test wants it. Lists of
    // the room's items find it from then on.
    template <class T>
    T* Put(T* item, const XRect& rect)
    {
        g_Oberon.AddZura(*item);
        g_Oberon.MoveZuraToHere(*item, -1);
        item->SetPhysical(false);
        item->SetDrawRect(rect);
        return item;
    }

    // A food item made new as its module makes it, lying in the room.
    template <class T>
    T* Food(const XRect& rect, bool fresh = true)
    {
        // InitToy runs before the item enters the room, so its kind and food are set when other
        // items look for it. With fresh false it takes the path of an item rebuilt from a record.
        auto* food = new T;
        food->InitToy(fresh, nullptr);
        return Put(food, rect);
    }

    // Loads the named figure before the toy joins the room, since ball positions and hit tests
    // need it. The toy is placed by its draw point, not by a rectangle as in Put.
    template <class T>
    T* Figure(const char* name, XPoint at)
    {
        auto* toy = new T;
        toy->InitToyLnzAndScp(name, sizeof(T), nullptr);
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
        toy->SetPhysical(false);
        toy->SetDrawPoint(at);
        return toy;
    }

    // Gives the ball's place in the room for the current state and rectangle. The answer goes
    // stale when the spoon moves or turns, so take it again after an update that may aim the
    // spoon.
    static XPoint BallAt(Sprite_Spoon& spoon, int ball)
    {
        return spoon.GetOrbel()->GetBallPoint(spoon.GetCurBallState(), spoon.GetDrawRect(), ball);
    }

    // The cursor moved from `from` to `to` this frame.
    static void CursorMoved(XPoint from, XPoint to)
    {
        g_ShlGlobals->m_mouseHistory[1] = from;
        g_ShlGlobals->m_mouseHistory[0] = to;
    }

    // The player's hand holds the item (null: lets go).
    static void HandHoldsToy(ZuraSprite* item)
    {
        // An item held before is let go first, so two items are not grabbed by the cursor at once.
        // Passing the item already held grabs it again without a release. The static user grab is
        // set last, and tests end with null so that it does not point at an item of a finished
        // test.
        ZuraSprite* before = ZuraSprite::GetUserGrab();
        if (before != nullptr && before != item)
            before->SetGrabbing(nullptr, nullptr);
        if (item != nullptr)
            item->SetGrabbing(g_CursorSprite, nullptr);
        ZuraSprite::SetUserGrab(item);
    }

    // Items marked for deletion stay in the room's list until they are cleaned up, so they are
    // left out here. Without that, a stain just discarded would still count in the next case.
    static std::vector<ZuraSprite*> InRoomOfKind(int voda)
    {
        zqvector<ZuraSprite*> list;
        g_Oberon.GetHere().GetHostList(list, AdjMatch(eAdjVoda, eTest_Equal, voda), 0);
        std::vector<ZuraSprite*> out;
        for (int32_t i = 0; i < list.GetSize(); ++i)
            if (!list[i]->GetShouldIBeDeleted())
                out.push_back(list[i]);
        return out;
    }

    RegionRoom* m_Regions = nullptr;
};

// ---- bowl ----

TEST_F(FoodItemsTest, ANewBowlAnswersAndMeasures)
{
    TestBowl bowl;
    EXPECT_EQ(bowl.GetEatenSize(), 100);
    EXPECT_EQ(bowl.GetFullyEatenSize(), 3);
    EXPECT_FALSE(bowl.Eat());
    EXPECT_TRUE(bowl.IsThisAFoodContainer());
    EXPECT_EQ(bowl.GetFoodRect(), XRect());
    // The first timer is the base of 896 plus a random 0 to 111, so 1007 is the highest value and
    // 1008 is not reached.
    EXPECT_GE(bowl.m_biteTimer, 896);
    EXPECT_LE(bowl.m_biteTimer, 1007);
    EXPECT_EQ(bowl.GetGrabCurs(), 5);
    EXPECT_TRUE(bowl.GetBaskable() && bowl.GetCaseable() && bowl.GetHoleable() && bowl.GetPresable());

    // The x offset is a quarter of the input with its sign turned, cut towards zero and held
    // within 12: 7 gives -1, 3 gives 0, 50 gives -12, and 200, whose quarter is 50, gives -12 as
    // well.
    const struct {
        int offset, x;
    } offsets[] = {{7, -1}, {-7, 1}, {3, 0}, {-3, 0}, {50, -12}, {200, -12}, {-50, 12}, {-200, 12}};
    for (const auto& o : offsets)
        EXPECT_EQ(bowl.GetEatOffset(o.offset), XPoint(o.x, -5)) << o.offset;

    // The size has an upper limit and no lower one: 90 + 30 stops at 100, while 10 - 20 goes down
    // to -10.
    bowl.m_eatenSize = 90;
    bowl.IncrementSize(30);
    EXPECT_EQ(bowl.m_eatenSize, 100);
    bowl.m_eatenSize = 10;
    bowl.IncrementSize(-20);
    EXPECT_EQ(bowl.m_eatenSize, -10) << "no floor";
}

TEST_F(FoodItemsTest, TheBowlsGroupsFollowThePortionsLeftAndStayInTheTable)
{
    const struct {
        int left;
        const char *grabbed, *dropped, *resting, *rush;
    } cases[] = {
        {0, "Grabbed", "Dropped", "Resting", "Dropped"},
        {1, "Dropped", "Resting", "Dropped", "Dropped"},
        {5, "Dropped", "Dropped", "Dropped", "Dropped"},
        // Counts an add-on set outside 0..5 read the nearest end.
        {-3, "Grabbed", "Dropped", "Resting", "Dropped"},
        {400, "Dropped", "Dropped", "Dropped", "Dropped"},
    };
    for (const auto& c : cases) {
        TestBowl bowl;
        // The group names are picked from the portions left alone, so setting this one field is
        // enough; the bowl needs no filmstrip and no room.
        bowl.m_portionsLeft = c.left;
        EXPECT_STREQ(bowl.GetGrabbedGroup(), c.grabbed) << c.left;
        EXPECT_STREQ(bowl.GetDroppedGroup(), c.dropped) << c.left;
        EXPECT_STREQ(bowl.GetRestingGroup(), c.resting) << c.left;
        EXPECT_STREQ(bowl.GetRushGroup(), c.rush) << c.left;
    }
}

TEST_F(FoodItemsTest, ARushOnlyRunsWithTheCountdownAndNeverPutsThePortionOff)
{
    TestBowl bowl;
    // The first timer is random, so it is kept and compared with itself: a rush with the countdown
    // off must answer 0 and leave the timer as it was.
    const int before = bowl.m_biteTimer;
    EXPECT_EQ(bowl.SetRush(3), 0);
    EXPECT_EQ(bowl.m_biteTimer, before);

    bowl.m_countdownActive = true;
    bowl.m_portionsLeft = 2;
    // The answer is the rush granted, held to the portions left: 3 asked with 2 left gives 2. The
    // timer is then drawn anew as 224 plus 0 to 55, so it is at most 279.
    EXPECT_EQ(bowl.SetRush(3), 2);
    EXPECT_LE(bowl.m_biteTimer, 279);
    EXPECT_EQ(bowl.SetRush(0), 0);
    EXPECT_LE(bowl.m_biteTimer, 279) << "a rush only brings the portion closer";
    // A new draw would be at least 224, later than the 10 frames still to go, so the shorter timer
    // is kept.
    bowl.m_biteTimer = 10;
    bowl.SetRush(2);
    EXPECT_EQ(bowl.m_biteTimer, 10);
}

TEST_F(FoodItemsTest, APropOrCabinetEmptiesABowlWhoseCountdownIsOff)
{
    // Host types 4 and 5 empty the bowl and 6 stands for other hosts. Emptied means no portions
    // left and the eaten size back at 100, not at 0. With the countdown running, the same hosts
    // change nothing.
    const struct {
        int hostType;
        bool countdown, emptied;
    } cases[] = {{4, false, true}, {5, false, true}, {6, false, false}, {4, true, false}, {5, true, false}};
    for (const auto& c : cases) {
        TestBowl host;
        host.SetAdjValue(eAdjType, c.hostType);
        TestBowl bowl;
        bowl.m_countdownActive = c.countdown;
        bowl.m_portionsLeft = 3;
        bowl.m_eatenSize = 40;
        bowl.AddInHostExtraCode(host);
        EXPECT_EQ(bowl.m_portionsLeft, c.emptied ? 0 : 3) << c.hostType << " " << c.countdown;
        EXPECT_EQ(bowl.m_eatenSize, c.emptied ? 100 : 40) << c.hostType << " " << c.countdown;
    }
    TestBowl bowl;
    bowl.m_portionsLeft = 3;
    // The room is passed as a host too, which checks that going into a room keeps the three
    // portions.
    bowl.AddInHostExtraCode(*m_Room);
    EXPECT_EQ(bowl.m_portionsLeft, 3) << "a room is no prop";
}

TEST_F(FoodItemsTest, TheFrontIsDrawnOverTheContentsOnlyFromTheRestingFramesOn)
{
    // In the full strip, frame 0 is the grabbed picture, 1 and 2 are resting and 3 is the front.
    // The front therefore appears from frame 1 on; without a resting group there is no lower bound
    // and frame 0 shows it too.
    const XRect bounds(0, 0, 20, 10);
    const std::vector<StripRow> full = {
        {"GrabbedA", 1, bounds}, {"RestingA", 2, bounds}, {"FrontA", 1, bounds}};
    const std::vector<StripRow> noResting = {{"GrabbedA", 1, bounds}, {"FrontA", 1, bounds}};
    const std::vector<StripRow> noFront = {{"GrabbedA", 1, bounds}, {"RestingA", 1, bounds}};
    const struct {
        const char* what;
        const std::vector<StripRow>* rows;
        int frame;
        int pass;
        bool front;
    } cases[] = {
        {"before resting", &full, 0, 2, false},
        {"at resting", &full, 1, 2, true},
        {"after resting", &full, 2, 2, true},
        {"no resting group", &noResting, 0, 2, true},
        {"no front group", &noFront, 1, 2, false},
        {"the contents' pass", &full, 0, 3, false},
    };
    const XRect all(0, 0, 64, 64);
    for (const auto& c : cases) {
        TestBowl bowl;
        GiveStrip(bowl, *c.rows);
        bowl.GetFilmstrip()->SetCurIndex(static_cast<short>(c.frame));
        // The rectangle has the size of the strip's pictures, 20 by 10, so a front that is drawn
        // changes exactly 200 pixels, with no scaling to allow for.
        bowl.SetDrawRect(XRect(10, 20, 30, 30));
        XDrawPort port;
        port.XInitPort(&all, 8, false, false, false);
        // The port is filled with colour 30 and a pixel that differs afterwards counts as drawn.
        // Whole rows are filled and counted by their byte width, which may be more than the 64
        // visible pixels.
        std::memset(port.GetBits(), 30, size_t(port.GetRowBytes()) * 64);
        bowl.Draw(&all, &all, &port, static_cast<EStackDraw>(c.pass));
        int drawn = 0;
        for (int i = 0; i < port.GetRowBytes() * 64; ++i)
            drawn += port.GetBits()[i] != 30 ? 1 : 0;
        EXPECT_EQ(drawn, c.front ? 20 * 10 : 0) << c.what;
    }
}

// ---- food containers and the six food items ----

TEST_F(FoodItemsTest, ACountdownWithoutParametersTakesThePortionAtTheBaseTimer)
{
    Sprite_Food_Container container;
    container.m_countdownActive = true;
    container.m_totalPortions = 5;
    container.m_portionsLeft = 5;
    // A timer of 1 runs out in the single RunAlways below, so one portion goes: 5 becomes 4, and
    // the size reads 20, or 100 / 5. The timer restarts at the base of 40 because no range was
    // set.
    container.m_biteTimer = 1;
    container.m_biteBase = 40;
    container.RunAlways();
    EXPECT_EQ(container.m_portionsLeft, 4);
    EXPECT_EQ(container.m_eatenSize, 20);
    EXPECT_EQ(container.m_biteTimer, 40) << "a range of 0 adds nothing";
}

TEST_F(FoodItemsTest, EachFoodItemHasItsFoodAndTheSharedValues)
{
    struct Case {
        const char* name;
        // A lambda without captures converts to a plain function pointer, so the table can make a
        // different class per row. The item is made inside the loop and discarded at its end.
        ToySprite* (*make)();
        int word, flavour, colour, holdAtSecondHand;
    };
    const Case cases[] = {
        {"oatmeal", []() -> ToySprite* { return new Sprite_FoodBowl_X1; }, 114, 2, 192, 0},
        {"applesauce", []() -> ToySprite* { return new Sprite_FoodBowl_X2; }, 115, 2, 199, 0},
        {"veggies", []() -> ToySprite* { return new Sprite_FoodBowl_X3; }, 116, 2, 138, 0},
        {"banana", []() -> ToySprite* { return new Sprite_Jar_X1; }, 111, 0, 160, 1},
        {"carrots", []() -> ToySprite* { return new Sprite_Jar_X2; }, 113, 0, 209, 1},
        {"peas", []() -> ToySprite* { return new Sprite_Jar_X3; }, 112, 0, 152, 1},
    };
    for (const Case& c : cases) {
        // The maker returns the common toy base, so the cast also checks that the item really is a
        // food container before container fields are read.
        auto* item = dynamic_cast<Sprite_Food_Container*>(c.make());
        ASSERT_NE(item, nullptr) << c.name;
        item->InitToy(true, nullptr);
        EXPECT_EQ(item->GetWordConceptIndex(), c.word) << c.name;
        EXPECT_EQ(item->GetAdjValue(eAdjFlavor), c.flavour) << c.name;
        EXPECT_EQ(item->m_FoodColor, c.colour) << c.name;
        EXPECT_EQ(item->m_holdAtSecondHand, c.holdAtSecondHand) << c.name;
        EXPECT_EQ(item->GetAdjValue(eAdjVoda), 8) << c.name;
        EXPECT_EQ(item->GetAdjValue(eAdjColor), 0) << c.name;
        EXPECT_EQ(item->GetAdjValue(eAdjSize), 100) << c.name;
        // These adjectives are drawn at random within the bounds, so a single item can be checked
        // against the range only. The adjectives tested with EXPECT_EQ above are fixed values.
        const struct {
            EAdj adj;
            int low, high;
        } drawn[] = {{eAdjMass, 90, 100}, {eAdjFriction, 28, 32}, {eAdjTasty, 90, 100}, {eAdjEdible, 75, 85},
            {eAdjFatty, 5, 15}, {eAdjBounce, 15, 25}, {eAdjBadNoisy, 15, 25}};
        for (const auto& d : drawn) {
            EXPECT_GE(item->GetAdjValue(d.adj), d.low) << c.name << " " << d.adj;
            EXPECT_LE(item->GetAdjValue(d.adj), d.high) << c.name << " " << d.adj;
        }
        EXPECT_EQ(item->m_capacity, 10);
        EXPECT_EQ(item->m_rushBiteBase, 224);
        EXPECT_EQ(item->m_rushBiteRange, 56);
        EXPECT_EQ(item->m_biteBase, 896);
        EXPECT_EQ(item->m_biteRange, 112);
        EXPECT_EQ(item->m_totalPortions, 5);
        EXPECT_EQ(item->m_eatenSize, 100);
        EXPECT_FALSE(item->m_countdownActive);
        // The countdown is off in a new item, so a rush is refused even though the rush timing is
        // filled in.
        EXPECT_EQ(item->SetRush(3), 0);
        ASSERT_EQ(item->m_LentTextures.GetSize(), 3) << c.name;
        // The list is checked by position, so the order in which the item adds its textures
        // matters as well as the names and weights.
        EXPECT_STREQ(item->m_LentTextures[0].name, "\\art\\sprites\\voda\\bowl_d1\\peas.bmp");
        EXPECT_EQ(item->m_LentTextures[0].weight, 30);
        EXPECT_STREQ(item->m_LentTextures[1].name, "\\art\\sprites\\voda\\bowl_d1\\yuchveg.bmp");
        EXPECT_EQ(item->m_LentTextures[1].weight, 10);
        EXPECT_STREQ(item->m_LentTextures[2].name, "\\art\\sprites\\voda\\bowl_d1\\carrots.bmp");
        EXPECT_EQ(item->m_LentTextures[2].weight, 10);
        Discard(*item);
    }
}

// The pictures the food items lend are in the game's art, found by their
// lower-case names, as the figure textures they would tile are.
TEST_F(FoodItemsTest, TheLentFoodPicturesAreInTheGamesArt)
{
    const fs::path built = fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Art" / "Sprites" / "Voda" / "Bowl_D1";
    const fs::path here = m_Sandbox.Program() / "Art" / "Sprites" / "Voda" / "Bowl_D1";
    fs::create_directories(here);
    fs::copy(built, here, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const Sprite_FoodItem::LentTexture& lent : Sprite_FoodItem::cTextures) {
        // Constructing the texture does not tell whether the picture was found, so the load is
        // asked for separately. The transparent index is checked because a see-through colour
        // would leave holes in the food.
        XTexture texture(nullptr, lent.path, 8, 8, false, -1);
        EXPECT_TRUE(texture.VerifyActualLoad()) << lent.path;
        EXPECT_FALSE(texture.HasTransparentIndex()) << "solid food: " << lent.path;
    }
}

TEST_F(FoodItemsTest, ARebuiltJarKeepsItsAdjectivesAndGetsTheRestAgain)
{
    auto* jar = new Sprite_Jar_X2;
    // A mass of 42 lies outside the 90 to 100 a new item draws, so finding 42 afterwards proves
    // that no draw took place. The flavour, left unset here, stays at -1 where a new jar would get
    // 0.
    jar->SetAdjValue(eAdjMass, 42);
    jar->SetAdjValue(eAdjVoda, 8);
    jar->InitToy(false, nullptr);
    EXPECT_EQ(jar->GetAdjValue(eAdjMass), 42);
    EXPECT_EQ(jar->GetAdjValue(eAdjFlavor), -1) << "adjectives come from the record";
    // What is not an adjective is set on both paths, new or rebuilt: the word, the portions, the
    // colour and the textures. A rebuilt jar without them could not be eaten from or shown
    // properly.
    EXPECT_EQ(jar->m_holdAtSecondHand, 1);
    EXPECT_EQ(jar->GetWordConceptIndex(), 113);
    EXPECT_EQ(jar->m_totalPortions, 5);
    EXPECT_EQ(jar->m_FoodColor, 209);
    EXPECT_EQ(jar->m_LentTextures.GetSize(), 3);
    Discard(*jar);
}

TEST_F(FoodItemsTest, FoodItemsPlayTheirOwnSoundsByKind)
{
    // For a kind, the sound is picked at random from a run of entries with both ends included:
    // kind 0 of the bowl plays 8 to 11. The same kind maps to other entries in the jar, because
    // each has its own sound list.
    const struct {
        bool jar;
        EFoleySound kind;
        int low, high;
    } cases[] = {{false, 0, 8, 11}, {false, 1, 0, 7}, {false, 5, 12, 14}, {true, 0, 6, 9}, {true, 1, 0, 5},
        {true, 5, 10, 12}};
    for (const auto& c : cases) {
        std::set<int> heard;
        // Items are made anew in each round, so their list holds just the one sound. Sixty draws
        // are enough for both ends of the longest run, 8 entries, to turn up with very high
        // likelihood if the picks are even.
        for (int i = 0; i < 60; ++i) {
            Heard<Sprite_FoodBowl_X1> bowl;
            Heard<Sprite_Jar_X1> jar;
            // Both arms of the choice need one type, so the jar is cast to the common base; the
            // call still reaches the recording override because it is virtual.
            ZuraSprite& item = c.jar ? static_cast<ZuraSprite&>(jar) : bowl;
            item.PlayFoleySound(c.kind, -1);
            const auto& sounds = c.jar ? jar.m_Sounds : bowl.m_Sounds;
            ASSERT_EQ(sounds.size(), 1u);
            heard.insert(sounds[0]);
        }
        EXPECT_EQ(*heard.begin(), c.low) << c.jar << " " << c.kind;
        EXPECT_EQ(*heard.rbegin(), c.high) << c.jar << " " << c.kind;
    }
    Heard<Sprite_Jar_X1> jar;
    jar.PlayFoleySound(cFoleyBounce, 3);
    EXPECT_TRUE(jar.m_Sounds.empty()) << "a bounce is the default foley's";
}

TEST_F(FoodItemsTest, EachSpoonfulShowsTheNewLevelUntilTheTenth)
{
    Sprite_Jar_X3 jar;
    // Entry n - 1 holds the names after n spoonfuls. The level does not fall evenly: it changes
    // after the sixth and the ninth, and after the tenth there is no eating group left, which
    // shows as an empty string.
    const struct {
        const char *eating, *resting;
    } after[] = {{"Eating0", "Resting1"}, {"Eating0", "Resting1"}, {"Eating0", "Resting1"}, {"Eating0", "Resting1"},
        {"Eating0", "Resting1"}, {"Eating1", "Resting2"}, {"Eating1", "Resting2"}, {"Eating1", "Resting2"},
        {"Eating2", "Resting3"}, {"", "Resting3"}};
    // Both calls write into this one buffer, so the first name must be checked before the second
    // is asked for.
    char group[Sprite_Food_Container::cGroupNameSize];
    for (int n = 1; n <= 10; ++n) {
        EXPECT_TRUE(jar.is_food_left()) << n;
        jar.on_grab_food();
        EXPECT_EQ(jar.m_spoonfulsTaken, n);
        EXPECT_STREQ(jar.get_food_level_comment_string(group, eComment_Eating), after[n - 1].eating) << n;
        EXPECT_STREQ(jar.get_food_level_comment_string(group, eComment_Resting), after[n - 1].resting) << n;
    }
    EXPECT_FALSE(jar.is_food_left());
    // An eleventh grab finds nothing, and the count stays at 10 instead of running past the
    // capacity.
    jar.on_grab_food();
    EXPECT_EQ(jar.m_spoonfulsTaken, 10);
}

// ---- stains ----

TEST_F(FoodItemsTest, StainsShowTheirKindsPicturesAndADripOnlyWhenNew)
{
    // On the wall, kinds 0 to 2 are drips and 3 to 8 are splats, so kind 5 shows Splat3. On the
    // floor the numbering starts again at FloorSplat1. A drip asked for by number goes straight to
    // its last picture.
    const struct {
        bool floor;
        int kind;
        const char* picture;
    } cases[] = {{false, 0, "AnimDrip1Last"}, {false, 2, "AnimDrip3Last"}, {false, 3, "Splat1"},
        {false, 5, "Splat3"}, {false, 8, "Splat6"}, {true, 0, "FloorSplat1"}, {true, 1, "FloorSplat2"}};
    for (const auto& c : cases) {
        auto* stain = new Sprite_Stain;
        stain->InitStain(4000, XPoint(200, 200), c.floor, 60, c.kind);
        g_Oberon.MoveZuraToHere(*stain, -1);
        // The picture is read after one update, since that is when the strip moves to the group
        // chosen by InitStain.
        stain->RunUpdate();
        Filmstrip* strip = stain->GetFilmstrip();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->GetCurIndex(), strip->GetCommentIndex(c.picture)) << c.picture;
        EXPECT_EQ(stain->GetDrawPoint(), XPoint(200, 200));
        EXPECT_EQ(stain->GetClassID(), 218);
        EXPECT_EQ(stain->GetAdjValue(eAdjVoda), 29);
        EXPECT_EQ(stain->GetAdjValue(eAdjType), 4);
        EXPECT_EQ(stain->GetAddY(), -40000);
        EXPECT_FALSE(stain->GetGrabable() || stain->GetPhysical() || stain->GetClipable());
        Discard(*stain);
    }
    // A kind outside its place's range shows nothing.
    auto* odd = new Sprite_Stain;
    // Kind 5 is valid on the wall but not on the floor. The strip is then finished at once, so no
    // picture of another kind is shown by mistake.
    odd->InitStain(4000, XPoint(200, 200), true, 60, 5);
    EXPECT_TRUE(odd->GetFilmstrip()->GetDone());
    Discard(*odd);
    // A new drip plays its animation before its last picture.
    for (int i = 0; i < 40; ++i) {
        auto* stain = new Sprite_Stain;
        stain->InitStain(4000, XPoint(200, 200), false, 60, -1);
        ASSERT_GE(stain->m_StainKind, 0);
        ASSERT_LT(stain->m_StainKind, 9);
        if (stain->m_StainKind < 3) {
            stain->RunUpdate();
            // Kinds count from 0 and the group names from 1, so kind 2 plays AnimDrip3. This is
            // the moving group, not the one ending in Last that a numbered kind shows.
            const std::string drip = "AnimDrip" + std::to_string(stain->m_StainKind + 1);
            EXPECT_EQ(stain->GetFilmstrip()->GetCurIndex(), stain->GetFilmstrip()->GetCommentIndex(drip.c_str()));
        }
        Discard(*stain);
    }
}

TEST_F(FoodItemsTest, AStainTakesTheFoodColourOnlyInTheFoodShades)
{
    XDrawPort::CreateITable();
    auto* stain = new Sprite_Stain;
    stain->InitStain(4000, XPoint(100, 100), false, 60, 3);
    Filmstrip* strip = stain->GetFilmstrip();
    const short frame = strip->GetCommentIndex("Splat1");
    const XRect b = strip->GetBounds(frame);
    const int rowBytes = strip->GetRowBytes(frame);
    const unsigned char* bits = strip->GetBits(frame);
    ASSERT_NE(bits, nullptr);
    std::set<int> seen;
    // Gathers the colours used anywhere in the picture. The step from row to row is rowBytes,
    // which may be larger than the picture's width, so the padding is not read as pixels.
    for (int y = 0; y < b.bottom - b.top; ++y)
        for (int x = 0; x < b.right - b.left; ++x)
            seen.insert(bits[y * rowBytes + x]);
    // The food shades 135 to 144 must be gone completely, since one left over would show the wrong
    // food. The new colour is the food colour plus the distance from 135: 139 becomes 60 + 139 -
    // 135 = 64.
    for (int shade = 135; shade <= 144; ++shade)
        EXPECT_EQ(seen.count(shade), 0u) << shade;
    EXPECT_EQ(seen.count(64), 1u) << "the middle shade 139 became 60 + 4";
    Discard(*stain);
}

TEST_F(FoodItemsTest, AHiddenStainDrawsNothingButStillCounts)
{
    auto* stain = new Sprite_Stain;
    stain->InitStain(4000, XPoint(100, 100), true, 60, 1);
    g_Oberon.MoveZuraToHere(*stain, -1);
    // Hiding affects drawing alone. The stain stays in the room's list, so code that counts the
    // stains, as the limit of twenty does, still includes it.
    stain->set_draw_myself(false);
    EXPECT_FALSE(stain->get_draw_myself());
    EXPECT_EQ(InRoomOfKind(29).size(), 1u) << "one stain per blob";
}

// ---- food blobs ----

TEST_F(FoodItemsTest, ARegionCoversOnlyWhatItsRectanglesFill)
{
    // Builds a region from separate rectangles without joining them, so the cover test has to put
    // neighbouring pieces together itself.
    auto region = [](std::initializer_list<XRect> rects) {
        XRegion r;
        for (const XRect& rect : rects)
            r.JustAppend(rect);
        return r;
    };
    const XRect blob(10, 10, 20, 20);
    EXPECT_TRUE(Sprite_FoodBlob::RegionCovers(region({XRect(0, 0, 100, 100)}), blob));
    // Right edges are exclusive, so pieces ending and starting at 15 meet without a gap. In the
    // next case the second starts at 16, which leaves column 15 of the blob bare.
    EXPECT_TRUE(Sprite_FoodBlob::RegionCovers(region({XRect(0, 0, 15, 100), XRect(15, 0, 100, 100)}), blob));
    EXPECT_FALSE(Sprite_FoodBlob::RegionCovers(region({XRect(0, 0, 15, 100), XRect(16, 0, 100, 100)}), blob));
    EXPECT_FALSE(Sprite_FoodBlob::RegionCovers(region({XRect(15, 0, 100, 100)}), blob));
    EXPECT_FALSE(Sprite_FoodBlob::RegionCovers(region({}), blob)) << "an empty region is no wall";
    EXPECT_FALSE(Sprite_FoodBlob::RegionCovers(region({XRect(100, 100, 0, 0)}), blob)) << "inverted";
    // The rectangle is 4000000000 wide, more than a 32-bit int holds, and its area exceeds a
    // signed 64-bit integer. The test must therefore compare edges and not rely on widths or
    // areas.
    EXPECT_TRUE(Sprite_FoodBlob::RegionCovers(
        region({XRect(-2000000000, -2000000000, 2000000000, 2000000000)}), blob)) << "huge";
}

TEST_F(FoodItemsTest, ABlobAtRestBecomesAWallOrFloorStainUpToTwenty)
{
    // Wall and floor meet at 300 without overlapping. A blob from 295 to 305 is half on each, so
    // neither region covers it whole and it leaves no stain.
    m_Regions->m_Wall.JustAppend(XRect(0, 0, 640, 300));
    m_Regions->m_Floor.JustAppend(XRect(0, 300, 640, 480));
    m_Regions->m_Doorway = XRect(500, 0, 640, 300);
    const struct {
        XRect rect;
        int stains;
        bool floor;
    } cases[] = {
        {XRect(100, 100, 110, 110), 1, false},
        {XRect(100, 400, 110, 410), 1, true},
        {XRect(100, 295, 110, 305), 0, false},  // over both: neither
        {XRect(550, 100, 560, 110), 0, false},  // the doorway
    };
    for (const auto& c : cases) {
        auto* blob = Put(new TestBlob, c.rect);
        blob->m_FoodColor = 150;
        // The window timer must still be running for the collision call to test for a stain, so it
        // is set for each blob.
        blob->m_ThrowTimerB = 3;
        blob->HandleBabyCollisions();
        const auto stains = InRoomOfKind(29);
        ASSERT_EQ(stains.size(), size_t(c.stains)) << c.rect.top;
        // Blob and stain change places: the blob goes exactly when a stain was made. In the other
        // cases it must stay, or the food would vanish without a trace.
        EXPECT_EQ(blob->GetShouldIBeDeleted(), c.stains == 1);
        for (ZuraSprite* s : stains) {
            EXPECT_EQ(static_cast<Sprite_Stain*>(s)->m_OnFloor, c.floor);
            EXPECT_EQ(s->m_FoodColor, 150);
            EXPECT_EQ(blob->m_Foley, std::vector<EFoleySound>{5});
            // The stains are discarded so that the next case starts its count at zero and the
            // limit below is reached by its own blobs alone.
            Discard(*s);
        }
    }
    // Blobs 0 to 19 turn into stains and are deleted. The one with index 20 finds twenty stains in
    // the room, makes none and is left as it is.
    for (int i = 0; i < 21; ++i) {
        auto* blob = Put(new TestBlob, XRect(100, 100, 110, 110));
        blob->m_ThrowTimerB = 3;
        blob->HandleBabyCollisions();
        EXPECT_EQ(blob->GetShouldIBeDeleted(), i < 20) << i;
    }
    EXPECT_EQ(InRoomOfKind(29).size(), 20u);
}

TEST_F(FoodItemsTest, ABlobOffTheSidesOrBottomGoesAboveTheTopStays)
{
    const XRect shl = g_ShlGlobals->GetShlRect();
    const struct {
        XRect rect;
        bool gone;
    } cases[] = {{XRect(shl.left - 30, 100, shl.left - 20, 110), true},
        {XRect(shl.right + 20, 100, shl.right + 30, 110), true},
        {XRect(100, shl.bottom + 20, 110, shl.bottom + 30), true},
        {XRect(100, shl.top - 30, 110, shl.top - 20), false}, {XRect(100, 100, 110, 110), false}};
    for (const auto& c : cases) {
        auto* blob = new TestBlob;
        // Clipping is turned off before Put sets the rectangle, so that the blob may lie wholly
        // outside the shell's rectangle.
        blob->SetClipable(false);
        Put(blob, c.rect);
        blob->m_ThrowTimerA = 9; // no hit or stain tests
        blob->HandleBabyCollisions();
        EXPECT_EQ(blob->GetShouldIBeDeleted(), c.gone) << c.rect.left << "," << c.rect.top;
    }
}

TEST_F(FoodItemsTest, ASplattingBlobFlattensFourTimesAndGoesOnTheFifth)
{
    auto* blob = Put(new TestBlob, XRect(100, 100, 110, 110));
    blob->m_SplatCountdown = 5;
    // The values climb by 150 an update from 300. The second fudger follows at 9 for each 150 with
    // the sign turned, so 300 gives -18 and 750 gives -45. The fifth update ends the countdown and
    // deletes the blob.
    const int expected[] = {300, 450, 600, 750};
    for (int step = 0; step < 4; ++step) {
        blob->RunUpdate();
        EXPECT_EQ(blob->GetFudger(static_cast<FudgerType>(27)).GetCurVal(), expected[step]);
        EXPECT_EQ(blob->GetFudger(static_cast<FudgerType>(26)).GetCurVal(), -expected[step] * 9 / 150);
        EXPECT_FALSE(blob->GetShouldIBeDeleted());
        EXPECT_EQ(blob->GetAddY(), 20000);
    }
    blob->RunUpdate();
    EXPECT_TRUE(blob->GetShouldIBeDeleted());
}

TEST_F(FoodItemsTest, ADroppedBlobGoesBackIntoABowlOrOntoAnEmptySpoon)
{
    // The lambda is called on the spot, so food is a ready list with one named texture. One entry
    // is enough for the spoon to count as full.
    auto food = [] {
        zqvector<TextureToLendOut> t;
        std::strcpy(t.Append().name, "peas.bmp");
        return t;
    }();
    // A full spoon inside a bowl's rectangle: the bowl takes it.
    auto* bowl = Put(new TestBowl, XRect(0, 0, 200, 200));
    // The bowl is found by its kind, which a plain TestBowl lacks until it is set here.
    bowl->SetAdjValue(eAdjVoda, 8);
    auto* full = Put(new TestSpoon, XRect(90, 90, 110, 110));
    full->SetFood(food, 60, 2, eWordConcept_None);
    auto* blob = Put(new TestBlob, XRect(95, 95, 105, 105));
    blob->RunClicksDropped(nullptr, nullptr);
    EXPECT_TRUE(blob->GetShouldIBeDeleted());
    EXPECT_EQ(blob->m_Foley, std::vector<EFoleySound>{1});
    // With the bowl out of the way, the next drop can meet nothing but the spoon.
    Discard(*bowl);

    // A full spoon elsewhere: passed over; an empty one takes the food.
    auto* past = Put(new TestBlob, XRect(95, 95, 105, 105));
    past->SetFood(food, 70, 4, eWordConceptIndex_peas);
    past->RunClicksDropped(nullptr, nullptr);
    EXPECT_FALSE(past->GetShouldIBeDeleted());
    full->ClearFood();
    // Another class of kind 50 is no spoon.
    auto* other = Put(new TestBowl, XRect(90, 90, 110, 110));
    // Kind 50 alone must not make an item a spoon. This bowl lies in the same place, so treating
    // it as one would call spoon code on an object of another class; the item's real type has to
    // be checked as well.
    other->SetAdjValue(eAdjVoda, 50);
    auto* back = Put(new TestBlob, XRect(95, 95, 105, 105));
    back->SetFood(food, 70, 4, eWordConceptIndex_peas);
    back->RunClicksDropped(nullptr, nullptr);
    EXPECT_TRUE(back->GetShouldIBeDeleted());
    // All that describes the food moves from the blob to the spoon: colour, flavour and word. A
    // value left behind would turn the peas into other food on the next fling or bite.
    EXPECT_TRUE(full->GetFood());
    EXPECT_EQ(full->m_FoodColor, 70);
    EXPECT_EQ(full->GetAdjValue(eAdjFlavor), 4);
    EXPECT_EQ(full->GetWordConceptIndex(), eWordConceptIndex_peas);
}

// ---- spoon ----

TEST_F(FoodItemsTest, TheSpoonHoldsAndLosesASpoonful)
{
    auto* spoon = Figure<TestSpoon>("Spoon", XPoint(300, 200));
    // The food colour is read from ball 19 below, so a figure with fewer balls has to stop the
    // test here.
    ASSERT_GE(spoon->GetOrbel()->TotalCount(), 23);
    zqvector<TextureToLendOut> none;
    // A list without textures makes no spoonful, yet the flavour data is taken over: the spoon is
    // edible and carries the word while GetFood still says no.
    spoon->SetFood(none, 60, 2, eWordConceptIndex_peas);
    EXPECT_FALSE(spoon->GetFood()) << "no textures: no spoonful";
    EXPECT_EQ(spoon->GetAdjValue(eAdjEdible), 99);
    EXPECT_EQ(spoon->GetWordConceptIndex(), eWordConceptIndex_peas);
    zqvector<TextureToLendOut> food;
    std::strcpy(food.Append().name, "peas.bmp");
    spoon->SetFood(food, 60, 2, eWordConceptIndex_peas);
    EXPECT_TRUE(spoon->GetFood());
    EXPECT_EQ(spoon->m_FoodColor, 60);
    EXPECT_EQ(spoon->GetOrbel()->GetBallColor(19), 60);
    spoon->ClearFood();
    EXPECT_FALSE(spoon->GetFood());
    EXPECT_EQ(spoon->GetAdjValue(eAdjEdible), 0);
    EXPECT_EQ(spoon->GetAdjValue(eAdjFlavor), 13);
    EXPECT_EQ(spoon->m_FoodColor, 60) << "the look stays";
    // The texture stays in the list after ClearFood, so the size of that list does not tell
    // whether the spoon is full; GetFood does.
    EXPECT_EQ(spoon->m_LentTextures.GetSize(), 1);
}

TEST_F(FoodItemsTest, ADippedSpoonEmptiesIntoOneContainerAndFillsFromTheNext)
{
    auto* spoon = Figure<TestSpoon>("Spoon", XPoint(300, 200));
    const XPoint tip = BallAt(*spoon, Sprite_Spoon::cTipBall);
    // Held at its hand ball, so that the hand does not move it; the food
    // lies wide around the tip, wherever the aiming turns it.
    const XPoint hand = BallAt(*spoon, Sprite_Spoon::cHandBall);
    CursorMoved(hand, hand);
    const XRect around(tip.x - 120, tip.y - 120, tip.x + 120, tip.y + 120);
    auto* first = Food<TestJar>(around);
    auto* second = Food<TestOatmeal>(around);
    // The food rectangles are set after both containers have been placed, since the spoon's tip is
    // tested against where the food lies now.
    first->SetFoodRect();
    second->SetFoodRect();
    // A plain bowl of kind 8 on top gives nothing.
    auto* plain = Put(new TestBowl, around);
    plain->SetAdjValue(eAdjVoda, 8);
    zqvector<TextureToLendOut> food;
    std::strcpy(food.Append().name, "old.bmp");
    spoon->SetFood(food, 30, 7, eWordConcept_None);
    HandHoldsToy(spoon);
    spoon->RunUpdate();
    // Full: emptied by the jar (and by the plain bowl, after it in the list)
    // and filled by the oatmeal bowl.
    EXPECT_TRUE(spoon->GetFood());
    // Colour and word are the oatmeal's, so the old food of colour 30 is gone. The jar received
    // food without giving a spoonful, hence its count of 0.
    EXPECT_EQ(spoon->m_FoodColor, 192);
    EXPECT_EQ(spoon->GetWordConceptIndex(), eWordConceptIndex_oatmeal);
    EXPECT_EQ(first->m_spoonfulsTaken, 0);
    EXPECT_EQ(second->m_spoonfulsTaken, 1);
    EXPECT_EQ(first->m_Foley, std::vector<EFoleySound>{5});
    EXPECT_EQ(second->m_Foley, std::vector<EFoleySound>{5});
    EXPECT_EQ(spoon->m_LastFoodFrame, 1000);

    // Within 28 frames nothing is dipped; then the full spoon is emptied.
    g_ShlGlobals->m_frameTick = 1027;
    spoon->RunUpdate();
    EXPECT_TRUE(spoon->GetFood());
    g_ShlGlobals->m_frameTick = 1028;
    spoon->RunUpdate();
    EXPECT_EQ(second->m_spoonfulsTaken, 2) << "emptied by the jar, filled again by the oatmeal";

    // Empty containers leave an empty spoon without sound or wait.
    first->m_spoonfulsTaken = 10;
    second->m_spoonfulsTaken = 10;
    spoon->ClearFood();
    first->m_Foley.clear();
    g_ShlGlobals->m_frameTick = 2000;
    spoon->RunUpdate();
    EXPECT_FALSE(spoon->GetFood());
    EXPECT_TRUE(first->m_Foley.empty());
    EXPECT_EQ(spoon->m_LastFoodFrame, 1028);
    HandHoldsToy(nullptr);
}

TEST_F(FoodItemsTest, AnEmptySpoonScoopsLooseFood)
{
    auto* spoon = Figure<TestSpoon>("Spoon", XPoint(300, 200));
    const XPoint tip = BallAt(*spoon, Sprite_Spoon::cTipBall);
    const XPoint hand = BallAt(*spoon, Sprite_Spoon::cHandBall);
    // The blob is made 240 pixels wide around the tip, so it stays under the tip when the update
    // turns the spoon to aim.
    auto* blob = Put(new TestBlob, XRect(tip.x - 120, tip.y - 120, tip.x + 120, tip.y + 120));
    zqvector<TextureToLendOut> food;
    std::strcpy(food.Append().name, "peas.bmp");
    blob->SetFood(food, 90, 3, eWordConceptIndex_banana);
    HandHoldsToy(spoon);
    // Giving the cursor the same point twice means no movement this frame, so the spoon does not
    // fling what it has just scooped.
    CursorMoved(hand, hand);
    spoon->RunUpdate();
    EXPECT_TRUE(spoon->GetFood());
    EXPECT_EQ(spoon->m_FoodColor, 90);
    // The food moves over rather than being copied: the blob is deleted in the same update,
    // otherwise one spoonful would become two.
    EXPECT_TRUE(blob->GetShouldIBeDeleted());
    EXPECT_EQ(blob->m_Foley, std::vector<EFoleySound>{1});
    HandHoldsToy(nullptr);
}

TEST_F(FoodItemsTest, ASpoonFlingsItsFoodOnlyAbove150PixelsAFrame)
{
    int made = 0;
    // The maker is a static that the other tests share, so it is saved here and put back at the
    // end. The lambda refers to the local counter, which is gone once this test returns.
    const auto saved = BabySprite::s_foodBlobMaker;
    BabySprite::s_foodBlobMaker = [&made]() -> XDownload* {
        ++made;
        return new TestBlob;
    };
    auto* spoon = Figure<TestSpoon>("Spoon", XPoint(300, 200));
    zqvector<TextureToLendOut> food;
    std::strcpy(food.Append().name, "peas.bmp");
    HandHoldsToy(spoon);
    // The last food frame is set to the current one. No frames have passed since, fewer than the
    // wait, so this update can fling but not dip.
    spoon->m_LastFoodFrame = 1000; // no dipping
    spoon->SetFood(food, 90, 3, eWordConceptIndex_banana);
    CursorMoved(XPoint(100, 100), XPoint(250, 100));
    spoon->RunUpdate();
    EXPECT_EQ(made, 0) << "150 is not enough";
    EXPECT_TRUE(spoon->GetFood());
    // The limit is exclusive: 250 - 100 = 150 keeps the food, 251 - 100 = 151 flings it.
    CursorMoved(XPoint(100, 100), XPoint(251, 100));
    spoon->RunUpdate();
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(spoon->GetFood());
    const auto blobs = InRoomOfKind(Sprite_FoodBlob::cItemType);
    ASSERT_EQ(blobs.size(), 1u);
    // The cast holds because the maker set above creates nothing but TestBlob, and the list has
    // exactly one entry of that kind.
    auto* blob = static_cast<TestBlob*>(blobs[0]);
    EXPECT_EQ(blob->GetAdjValue(eAdjFlavor), 3) << "the fling keeps the food's flavour";
    EXPECT_EQ(blob->m_FoodColor, 90);
    EXPECT_GT(blob->GetVelocity().x, 90.0) << "along the cursor's move";
    EXPECT_NEAR(blob->GetVelocity().y, 0.0, 10.0);
    EXPECT_EQ(blob->m_Foley, std::vector<EFoleySound>{1});
    // The pointer rests after the flick: the blob, still under the tip the
    // next frame, is not scooped back; the wait after a dip holds.
    const XPoint tip = BallAt(*spoon, Sprite_Spoon::cTipBall);
    blob->SetDrawRect(XRect(tip.x - 10, tip.y - 10, tip.x + 10, tip.y + 10));
    CursorMoved(XPoint(251, 100), XPoint(251, 100));
    g_ShlGlobals->m_frameTick = 1001;
    spoon->RunUpdate();
    EXPECT_FALSE(spoon->GetFood()) << "the flung spoonful stays flung";
    g_ShlGlobals->m_frameTick = 1000 + Sprite_Spoon::cDipWait;
    spoon->RunUpdate();
    EXPECT_TRUE(spoon->GetFood()) << "loose food is scooped after the wait";
    HandHoldsToy(nullptr);
    BabySprite::s_foodBlobMaker = saved;
}

TEST_F(FoodItemsTest, AClickOnTheFoodOfALyingSpoonPutsABlobInTheHand)
{
    const auto saved = BabySprite::s_foodBlobMaker;
    BabySprite::s_foodBlobMaker = []() -> XDownload* { return new TestBlob; };
    auto* spoon = Figure<TestSpoon>("Spoon", XPoint(300, 200));
    zqvector<TextureToLendOut> food;
    std::strcpy(food.Append().name, "peas.bmp");
    spoon->SetFood(food, 90, 3, eWordConceptIndex_banana);
    // Ball 2 belongs to the handle, where a press takes the spoon itself and leaves the food. A
    // press on the first food ball takes the food off as a blob.
    const struct {
        int ball;
        bool blob;
    } cases[] = {{2, false}, {Sprite_Spoon::cFirstFoodBall, true}};
    for (const auto& c : cases) {
        const XPoint at = BallAt(*spoon, c.ball);
        // Balls may cover each other, so the test asks which one a press at this point really
        // meets. If that is not the part the case is about, the case proves nothing and is
        // skipped.
        const int hit = spoon->GetOrbel()->HitTest(spoon->GetDrawRect(), spoon->GetCurBallState(), at);
        if ((hit >= Sprite_Spoon::cFirstFoodBall) != c.blob)
            continue; // the figure overlaps there: no telling case
        // A press on the handle grabbed the spoon: let go first.
        spoon->SetGrabbing(nullptr, nullptr);
        ZuraSprite::SetUserGrab(nullptr);
        CursorMoved(at, at);
        // Down in this frame and up in the one before makes a fresh press. With both set, the
        // button would count as held and not as clicked.
        g_ShlGlobals->m_leftButtonHistory[0] = true;
        g_ShlGlobals->m_leftButtonHistory[1] = false;
        ZuraSprite::SetUserStop(nullptr);
        spoon->RunClicks();
        EXPECT_EQ(spoon->GetFood(), !c.blob) << c.ball;
        EXPECT_EQ(InRoomOfKind(Sprite_FoodBlob::cItemType).size(), c.blob ? 1u : 0u) << c.ball;
        if (c.blob) {
            auto* blob = InRoomOfKind(Sprite_FoodBlob::cItemType)[0];
            EXPECT_EQ(blob->GetGrabbing(), g_CursorSprite);
            // Here the spoon is emptied before the blob takes its flavour, so the blob gets 13,
            // the value ClearFood leaves. The fling in the test above keeps the 3.
            EXPECT_EQ(blob->GetAdjValue(eAdjFlavor), 13) << "a click's blob keeps the empty flavour";
        }
    }
    g_ShlGlobals->m_leftButtonHistory[0] = false;
    ZuraSprite::SetUserStop(nullptr);
    ZuraSprite::SetUserGrab(nullptr);
    BabySprite::s_foodBlobMaker = saved;
}

TEST_F(FoodItemsTest, SpoonAndDropperAimAttachAndTurnByTheirTables)
{
    TestSpoon spoon;
    TestDropper dropper;
    // The second argument decides between the two ends: for kind 1 the spoon gives ball 2 and turn
    // 64 when it is 1, otherwise ball 1 and turn -64. The dropper does the same with 2 as its key.
    // Kinds 0 and 3 do not turn.
    const struct {
        bool isDropper;
        int kind, other, ball, turn;
    } attach[] = {{false, 1, 1, 2, 64}, {false, 1, -1, 1, -64}, {false, 1, 2, 1, -64}, {false, 0, 1, 2, 0},
        {true, 1, 2, 4, 64}, {true, 1, -1, 2, -64}, {true, 3, 2, 4, 0}};
    for (const auto& a : attach) {
        // Start values that occur nowhere in the table, so an output the call failed to write is
        // noticed.
        int ball = -9, turn = -9;
        (a.isDropper ? static_cast<ZuraSprite&>(dropper) : spoon).GetFreeBallToAttachTo(a.kind, a.other, &ball, &turn);
        EXPECT_EQ(ball, a.ball) << a.isDropper << a.kind << a.other;
        EXPECT_EQ(turn, a.turn) << a.isDropper << a.kind << a.other;
    }
    for (int angle : {0, 10, -64, 64, 100, -128, 200}) {
        spoon.CustomAlignToPointsOrientation(angle, 5, 5, 5);
        // The rotation aim is the angle plus 64 with its sign turned, and tilt takes a fifth of it
        // by integer division: angle 0 gives -64 and a tilt of -12. Roll aims at 0 whatever the
        // angle.
        const int a = -NormalizeAngleFunc(angle + 64);
        EXPECT_EQ(spoon.GetFudger(rotation).GetTarget(), a) << angle;
        EXPECT_EQ(spoon.GetFudger(tilt).GetTarget(), a / 5) << angle;
        EXPECT_EQ(spoon.GetFudger(roll).GetTarget(), 0) << angle;
    }
    EXPECT_EQ(spoon.m_MouthBall, 4);
    EXPECT_EQ(spoon.m_HandBall, 2);
    EXPECT_EQ(dropper.m_MouthBall, 0);
    EXPECT_EQ(dropper.m_HandBall, 4);
    EXPECT_TRUE(spoon.m_Stretch && dropper.m_Stretch);
    EXPECT_EQ(spoon.m_PreRotationAims[0], 128);
    EXPECT_EQ(spoon.m_PreRollAims[0], -64);
}

// A spoon that measures each character's mouth from a table.
class MeasuringSpoon : public Sprite_Spoon {
public:
    int GetToyDistFromChrzMouth(CharacterSprite* chrz) override
    {
        // Uses find, not the index operator, because the latter would add a distance of 0 for an
        // unknown character and make that mouth the nearest. Not found and not measurable both
        // read -1.
        const auto found = m_Mouths.find(chrz);
        return found != m_Mouths.end() ? found->second : -1;
    }
    std::map<CharacterSprite*, int> m_Mouths;
};

TEST_F(FoodItemsTest, TheSpoonAimsAtTheNearerOfTheNearestMouthAndTheNearestBowlATieGoingToTheBowl)
{
    MeasuringSpoon spoon;
    spoon.SetDrawPoint(XPoint(300, 200));
    BabySprite near, far;
    TestBowl bowl, otherBowl;
    otherBowl.SetDrawPoint(XPoint(300, 500)); // 300 away
    // No bowl needs a value of its own, apart from the -1 that stands for a mouth without a
    // measure.
    constexpr int cNone = -2;                 // no bowl in the room
    const struct {
        int nearMouth, farMouth; // -1: a mouth that cannot be measured
        int bowlDistance;        // straight down from the spoon
        ZuraSprite* aimed;
    } cases[] = {
        {50, 500, cNone, &near},
        {500, 50, cNone, &far},
        {-1, 400, cNone, &far},
        {20000, 30000, cNone, &near}, // all out of reach: still the first
        {100, 500, 100, &bowl},       // a tie goes to the bowl
        {100, 500, 150, &near},
        {200, 500, 100, &bowl},
        {20000, 30000, 20000, &otherBowl}, // the nearer bowl of two
    };
    for (const auto& c : cases) {
        spoon.m_Mouths = {{&near, c.nearMouth}, {&far, c.farMouth}};
        zqvector<ZuraSprite*> chrz;
        chrz.Append(&near);
        chrz.Append(&far);
        zqvector<ZuraSprite*> bowls;
        if (c.bowlDistance != cNone) {
            bowl.SetDrawPoint(XPoint(300, 200 + c.bowlDistance));
            // The farther bowl goes in first in the cases where the other is to win, so taking the
            // first entry of the list would fail.
            bowls.Append(&otherBowl);
            bowls.Append(&bowl);
        }
        EXPECT_EQ(AimAtNearest(spoon, chrz, bowls), c.aimed)
            << c.nearMouth << " " << c.farMouth << " " << c.bowlDistance;
    }
    // Without characters: the nearest bowl; with neither: nothing.
    zqvector<ZuraSprite*> none;
    zqvector<ZuraSprite*> bowls;
    // This bowl is 60 pixels below the spoon, against 300 for the other one, and again stands
    // second in the list.
    bowl.SetDrawPoint(XPoint(300, 260));
    bowls.Append(&otherBowl);
    bowls.Append(&bowl);
    EXPECT_EQ(AimAtNearest(spoon, none, bowls), &bowl);
    EXPECT_EQ(AimAtNearest(spoon, none, none), nullptr);
}

// The hit delay and window run down twice a frame (the update calls the
// tests twice); tests start once the delay is out. A blob that became a
// stain on the frame's first call leaves no second stain on its second.
TEST_F(FoodItemsTest, ABlobsHitDelayAndWindowRunDownTwiceAFrame)
{
    m_Regions->m_Wall.JustAppend(XRect(0, 0, 640, 300));
    auto* blob = Put(new TestBlob, XRect(100, 100, 110, 110));
    blob->m_ThrowTimerA = 3;
    blob->m_ThrowTimerB = 10;
    blob->RunUpdate();
    // Two calls in one frame take 3 down to 1 and 10 down to 8. The delay is still running, so the
    // wall behind the blob is not looked at yet.
    EXPECT_EQ(blob->m_ThrowTimerA, 1);
    EXPECT_EQ(blob->m_ThrowTimerB, 8);
    EXPECT_TRUE(InRoomOfKind(29).empty()) << "no tests in the first frame";
    blob->RunUpdate();
    EXPECT_TRUE(blob->GetShouldIBeDeleted()) << "tested from the second frame on: a wall stain";
    // The delay runs out in this frame. The blob is then marked for deletion but still gets the
    // rest of its update, which must not add another stain.
    EXPECT_EQ(InRoomOfKind(29).size(), 1u) << "one stain per blob";
}

TEST_F(FoodItemsTest, WithoutCharactersTheSpoonAimsAtTheNearestBowl)
{
    auto* spoon = Figure<TestSpoon>("Spoon", XPoint(300, 200));
    // An empty room gives null, which callers have to expect. The far bowl is then added before
    // the near one, so the order in the room cannot explain the result.
    EXPECT_EQ(spoon->FindClosetSpriteToAimAt(), nullptr);
    auto* far = Put(new TestBowl, XRect(0, 0, 20, 20));
    far->SetAdjValue(eAdjVoda, 8);
    auto* near = Put(new TestBowl, XRect(280, 280, 300, 300));
    near->SetAdjValue(eAdjVoda, 8);
    EXPECT_EQ(spoon->FindClosetSpriteToAimAt(), near);
}

// ---- dropper ----

TEST_F(FoodItemsTest, TheDropperIsHandedToTheFirstItemThatHasNone)
{
    auto* dropper = Figure<TestDropper>("Dropper", XPoint(300, 200));
    dropper->SetMedicine(false);
    // Balls 0 and 1 show whether there is medicine: 63 when empty, and 68 on ball 0 once it is
    // filled.
    EXPECT_EQ(dropper->GetOrbel()->GetBallColor(0), 63);
    EXPECT_EQ(dropper->GetOrbel()->GetBallColor(1), 63);
    dropper->SetMedicine(true);
    EXPECT_EQ(dropper->GetOrbel()->GetBallColor(0), 68);

    // The three bowls lie in the same place and have the same kind, so just the flag tells them
    // apart. The first is passed over, the second takes the dropper and is marked, and the third
    // stays unmarked because the dropper is used up.
    auto* had = Put(new TestBowl, dropper->GetDrawRect());
    had->SetAdjValue(eAdjVoda, 34);
    had->m_ReceivedDropper = true;
    auto* takes = Put(new TestBowl, dropper->GetDrawRect());
    takes->SetAdjValue(eAdjVoda, 34);
    auto* later = Put(new TestBowl, dropper->GetDrawRect());
    later->SetAdjValue(eAdjVoda, 34);
    dropper->RunClicksDropped(nullptr, nullptr);
    EXPECT_TRUE(dropper->GetShouldIBeDeleted());
    EXPECT_EQ(dropper->m_Foley, std::vector<EFoleySound>{7});
    EXPECT_TRUE(takes->m_ReceivedDropper);
    EXPECT_FALSE(later->m_ReceivedDropper);

    // Every item has had one: the ordinary drop.
    auto* second = Figure<TestDropper>("Dropper", XPoint(300, 200));
    takes->m_ReceivedDropper = true;
    later->m_ReceivedDropper = true;
    // With no taker left the dropper must survive the drop and keep its kind, so that it can be
    // picked up again.
    second->RunClicksDropped(nullptr, nullptr);
    EXPECT_FALSE(second->GetShouldIBeDeleted());
    EXPECT_EQ(second->GetAdjValue(eAdjVoda), Sprite_Dropper::cItemType);
}

} // namespace
} // namespace items
