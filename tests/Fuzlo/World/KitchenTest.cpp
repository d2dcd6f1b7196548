// The kitchen, built in code on the starter kitchen art copied into a
// sandbox program folder: its ledges, regions and cockroaches, the first
// fill by the stage size with the built food packages, the food closet's
// pages and the packages taken from them, the feeding chairs, the
// decorations and containers made on entry and deleted on leaving, the
// compressor and the sink by frame, the play offset; the
// doors' click zones, the narrow-stage rule, the right cabinet's redraw and
// the letter magnets; the microwave's states, drops, timeline and food; the
// middle window and the water.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ContainerClicks.h"
#include "Fuzlo/Objects/GrabFixture.h"
#include "filmstrip/FilmstripWriter.h"
#include "support/DamagedModules.h"
#include "support/FoodPackages.h"

#include <memory>

#include "Foundation/CDataFile.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Figure/XOrbel.h"
#include "Items/Sprite_Fridgeling.h"
#include "Items/Sprite_Milk.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_TBox.h"
#include "Items/Sprite_Trea.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/System/Random.h"
#include "Records/FuzloInfo.h"
#include "World/Area_Kitchen.h"
#include "World/KitchenDoors.h"
#include "World/Kitchen_Microwave.h"
#include "World/Ledge.h"
#include "World/RoomClosets.h"
#include "World/SpriteCabinet.h"
#include "World/Sprite_Tri_State_Button.h"

namespace fs = std::filesystem;

namespace {

const fs::path cKitchenStarter = fs::path(CUBBIT_STARTER_CONTENT_DIR);

// One logged sound: the frame tick it was asked for at and its index. The defaulted comparison
// lets a test check a whole log against a list of expected entries, so frame, index and order are
// tested together.
struct Played {
    int32_t frame;
    int index;
    bool operator==(const Played&) const = default;
};

// Lets the test library print a differing log entry as {frame, index}. It stands in the same
// namespace as Played because it is looked up through its argument's type.
std::ostream& operator<<(std::ostream& out, const Played& p)
{
    return out << "{" << p.frame << ", " << p.index << "}";
}

// Both logging classes stamp their entries with this shared counter. A test that sets or advances
// m_frameTick therefore decides the frame numbers in its log.
int32_t Tick()
{
    return g_ShlGlobals->m_frameTick;
}

// The kitchen with its room sounds logged by frame.
class LoggedKitchen : public Area_Kitchen {
public:
    // Takes the place of playing: the request is logged, nothing goes on to the base class, and
    // the caller gets a default-made handle. A looping sound goes into both lists, so m_Loops can
    // show that a loop was started while m_Played keeps the order of everything.
    DxSHandle PlaySoundIndexMaybe(int index, bool loop, int, int, int) override
    {
        m_Played.push_back({Tick(), index});
        if (loop)
            m_Loops.push_back(index);
        return DxSHandle();
    }
    std::vector<Played> m_Played;
    std::vector<int> m_Loops;
};

// A microwave whose sounds are logged by frame.
class LoggedMicrowave : public Kitchen_Microwave {
public:
    // Logs the request and returns a default-made handle, as the kitchen's override does, but
    // without telling loops apart. The function is const in the base class, so the log it writes
    // to has to be mutable.
    DxSHandle PlaySoundIndex(int index, bool, int, int, int) const override
    {
        m_Played.push_back({Tick(), index});
        return DxSHandle();
    }
    mutable std::vector<Played> m_Played;
};

// Fixture for the kitchen's tests. It builds a small installation in the sandbox and offers
// helpers that make a room, walk in and out of it, press on one sprite and advance the room by
// frames. The plain room m_Room is where a test goes in order to leave the kitchen.
class KitchenTest : public GrabTest {
protected:
    // The base fixture comes first because the sandbox folders used below are its own. The art and
    // packages are then copied in, and the catalogue is read last.
    void SetUp() override
    {
        GrabTest::SetUp();
        // This size counts as large for the first fill, which needs more than 1000 across and more
        // than 680 down. Tests of smaller stages set their own rectangle before they make or enter
        // the room.
        g_ShlGlobals->SetShlRect(XRect(0, 0, 1024, 768));
        const fs::path program = m_Sandbox.Program();
        for (const char* folder : {"Area/Kitchen", "Case", "Fridgeling"}) {
            fs::create_directories(program / "Art" / "Sprites" / folder);
            fs::copy(cKitchenStarter / "Art" / "Sprites" / folder, program / "Art" / "Sprites" / folder,
                fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        foodpackages::Install(program, {"Crunchbin", "Lactobot"});
        fs::copy_file(cKitchenStarter / "Resource" / "Voda" / "Perchlet.toy",
            program / "Resource" / "Voda" / "Perchlet.toy");
        fs::copy_file(fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "objects" / "Fridgeling.toy",
            program / "Resource" / "Voda" / "Fridgeling.toy");
        fs::copy_file(cKitchenStarter / "Resource" / "Voda" / "Crumblet.toy",
            program / "Resource" / "Voda" / "Crumblet.toy");
        // The catalogue is read once the packages are in place. A test that adds or removes
        // package files afterwards has to call this again before it makes or fills a room.
        DownloadInfo::LoadAll();
    }

    // Undoes the state that outlives one test: the play offset, the list of adopted babies, both
    // catalogues and the loaded modules. The modules go last, after the lists and the base
    // fixture's objects have been dealt with.
    void TearDown() override
    {
        g_ShlGlobals->m_clipOffset = XPoint(0, 0);
        GrabTest::TearDown();
        // The list's entries point at m_Records, which are members of this fixture. They have to
        // be gone before the fixture is destroyed, or the list would be left pointing at dead
        // records.
        FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
        DownloadInfo::GetToyInfo().RemoveAll();
        DownloadInfo::GetAreaInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
    }

    // Names the room before initialising it, because the record of the first fill is kept under
    // the room's name. RealInitArea runs that fill, so toys can be in the room before anybody
    // enters it. A test that wants a second first fill passes a new name.
    LoggedKitchen* MakeKitchen(const char* name = "Kitchen")
    {
        auto* room = new LoggedKitchen;
        room->SetAreaName(name);
        room->RealInitArea();
        return room;
    }

    // Setting the current area and running the transitions belong together: after both, the old
    // room has been left and the new one entered. The kitchen's doors and containers exist only
    // between entering it and entering another room.
    static void Enter(Area& area)
    {
        g_Oberon.SetHere(area);
        g_Oberon.RunTransitions();
    }

    // Lists the area's sprites that are a T or derive from it, in the host list's order. Asking
    // for ToySprite therefore also gives the letter magnets, which a test has to sort out itself
    // if it wants food alone.
    template <class T>
    static std::vector<T*> InArea(const Area& area)
    {
        zqvector<ZuraSprite*> all;
        area.GetHostList(all, Match(), 0);
        std::vector<T*> out;
        for (int32_t i = 0; i < all.GetSize(); ++i) {
            if (auto* t = dynamic_cast<T*>(all[i]))
                out.push_back(t);
        }
        return out;
    }

    // A new left press at the point, given to the sprite's click pass alone.
    static void PressOn(ZuraSprite& sprite, XPoint at)
    {
        // Index 0 of the button history is this frame and index 1 the one before, so down now and
        // up before makes a new press. The button is let go again at the end, and whoever stopped
        // the click is cleared on both sides, so one call does not affect the next. The click
        // countdown is left alone; tests that depend on it set it to 0 first.
        CShlGlobals& shl = *g_ShlGlobals;
        shl.m_mouseHistory[0] = at;
        shl.m_leftButtonHistory[0] = true;
        shl.m_leftButtonHistory[1] = false;
        ZuraSprite::SetUserStop(nullptr);
        sprite.RunClicks();
        shl.m_leftButtonHistory[0] = false;
        ZuraSprite::SetUserStop(nullptr);
    }

    // The room's update for `frames` frames, the frame counter advancing.
    static void Update(Area& room, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // The counter moves before the update, so the first update runs at the next tick: from
            // tick 1, five frames are 2 to 6. The microwave fixture's Run does it the other way
            // round and starts at the current tick.
            ++g_ShlGlobals->m_frameTick;
            room.RunUpdate();
        }
    }

    // An edible starter food, in the current area.
    ToySprite* MakeFood()
    {
        // Made from the package and then given fixed values, edible and of kind 0, because the
        // microwave's drop test looks at both. The food goes into the current area, so the room it
        // is meant for has to be entered first.
        ToySprite* food = XDownload::NewVoda("\\Resource\\Voda\\Crumblet.toy", 0);
        EXPECT_NE(food, nullptr);
        if (food == nullptr)
            return nullptr;
        food->InitToy(true, nullptr);
        food->SetAdjValue(eAdjEdible, 1);
        food->SetAdjValue(eAdjVoda, 0);
        g_Oberon.MoveZuraToHere(*food, -1);
        return food;
    }

    // Empties the list first, so afterwards it holds exactly n babies. The fixture has two
    // records, so n may be 0, 1 or 2.
    void AdoptBabies(int n)
    {
        FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
        for (int i = 0; i < n; ++i)
            FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(&m_Records[i]));
    }

    // Owned by the fixture and only pointed at by the adopted list, which is why TearDown empties
    // that list.
    FuzloInfo m_Records[2];
};

// ---- the room ----

TEST_F(KitchenTest, TheKitchenHasItsLedgesRegionsAndCockroaches)
{
    LoggedKitchen* room = MakeKitchen();
    zqvector<XTSmartPtr<Ledge*>> ledges;
    room->GetLedgeList(ledges, false, true);
    const XRect expected[] = {XRect(712, 54, 832, 74), XRect(641, 164, 704, 184), XRect(295, 170, 437, 190)};
    ASSERT_EQ(ledges.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ledges[i]->GetBounds(), expected[i]);
        EXPECT_TRUE(ledges[i]->GetLean());
        EXPECT_FALSE(ledges[i]->GetPetsAllowed());
    }
    // The bounds alone would not show the regions' shape. Point (100, 400) lies within region 11's
    // bounds of (16, 370) to (1011, 753) yet is outside the region, and (500, 200) does the same
    // for region 10, so neither region is a plain rectangle.
    struct Probe {
        int region;
        XPoint at;
        bool inside;
    } probes[] = {
        {11, XPoint(16, 423), true}, {11, XPoint(300, 400), true}, {11, XPoint(700, 380), true},
        {11, XPoint(100, 400), false}, {10, XPoint(100, 20), true}, {10, XPoint(1000, 100), true},
        {10, XPoint(500, 200), false}, {10, XPoint(780, 100), true},
    };
    EXPECT_EQ(room->GetAdjRegion(EAreaAdj(11)).GetBounds(), XRect(16, 370, 1011, 753));
    EXPECT_EQ(room->GetAdjRegion(EAreaAdj(10)).GetBounds(), XRect(96, 0, 1023, 364));
    for (const Probe& p : probes)
        EXPECT_EQ(room->GetAdjRegion(EAreaAdj(p.region)).Contains(p.at), p.inside) << p.region << " " << p.at.x;
    EXPECT_TRUE(room->GetHasCockroaches());
    // The counterpart: the fixture's plain room has no cockroaches, so the answer above comes from
    // the kitchen and is not the same for any room.
    EXPECT_FALSE(m_Room->GetHasCockroaches());
}

TEST_F(KitchenTest, TheFirstFillLaysOutFoodByTheStageSizeOnceAndMagnetsOnlyOnALargeStage)
{
    // A stage is large only if both sides pass their limit. 1001 by 681 gives the large layout
    // with five magnets; 1000 by 768 fails on the width alone and 1024 by 680 on the height alone,
    // and both give the small layout without magnets.
    struct Case {
        XRect shell;
        std::vector<std::pair<std::string, XPoint>> food;
        int magnets;
    } cases[] = {
        {XRect(0, 0, 1001, 681), {{"Crunchbin", XPoint(848, 407)}, {"Lactobot", XPoint(387, 518)}}, 5},
        // Exactly the limit is small.
        {XRect(0, 0, 1000, 768), {{"Crunchbin", XPoint(287, 364)}, {"Lactobot", XPoint(364, 383)}}, 0},
        {XRect(0, 0, 1024, 680), {{"Crunchbin", XPoint(287, 364)}, {"Lactobot", XPoint(364, 383)}}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Has to come before the room is made, since the fill runs during the room's
        // initialisation and picks its layout from the stage size at that moment.
        g_ShlGlobals->SetShlRect(c.shell);
        // The three cases share one settings store, and the fill is remembered by room name.
        // Kitchen0, Kitchen1 and Kitchen2 each count as a room that was never filled.
        const std::string name = "Kitchen" + std::to_string(n++);
        SCOPED_TRACE(name);
        LoggedKitchen* room = MakeKitchen(name.c_str());
        std::vector<std::pair<std::string, XPoint>> food;
        for (ToySprite* toy : InArea<ToySprite>(*room)) {
            if (dynamic_cast<Sprite_Fridgeling*>(toy) == nullptr)
                food.emplace_back(toy->GetLoadInfo().itsName, toy->GetDrawPoint());
        }
        EXPECT_EQ(food, c.food);
        const std::vector<Sprite_Fridgeling*> magnets = InArea<Sprite_Fridgeling>(*room);
        ASSERT_EQ(int(magnets.size()), c.magnets);
        // Magnets are matched by their index in the host list, so this fixes the order they were
        // made in as well as their places: the second carries letter 2 and the third letter 1. On
        // a small stage there are none and the loop does not run.
        const XPoint points[] = {XPoint(136, 159), XPoint(160, 171), XPoint(189, 167), XPoint(219, 145),
            XPoint(239, 186)};
        const int letters[] = {0, 2, 1, 3, 4};
        for (size_t i = 0; i < magnets.size(); ++i) {
            EXPECT_EQ(magnets[i]->GetDrawPoint(), points[i]);
            EXPECT_EQ(magnets[i]->m_Letter, letters[i]);
            EXPECT_TRUE(magnets[i]->m_Stuck);
            EXPECT_EQ(magnets[i]->GetKitchen(), room);
            // No door exists before the first entry: no depth fix.
            EXPECT_EQ(magnets[i]->GetZFixZura(), nullptr);
        }
        // Once per installation.
        const size_t before = InArea<ToySprite>(*room).size();
        room->InitFillOnce();
        EXPECT_EQ(InArea<ToySprite>(*room).size(), before);
    }
}

// A fill that finds no packages is still used up. The room stays empty of toys, and installing a
// package later and asking for the fill again brings nothing.
TEST_F(KitchenTest, MissingPackagesMakeNothingAndTheFillStillCounts)
{
    fs::remove_all(m_Sandbox.Program() / "Resource" / "Voda");
    fs::create_directories(m_Sandbox.Program() / "Resource" / "Voda");
    DownloadInfo::LoadAll();
    g_ShlGlobals->SetShlRect(XRect(0, 0, 1024, 768));
    LoggedKitchen* room = MakeKitchen();
    EXPECT_TRUE(InArea<ToySprite>(*room).empty());
    // The chair comes from a package and is absent, while the fridge is one of the room's own
    // decorations and is made regardless.
    Enter(*room);
    EXPECT_EQ(room->m_FirstChair.Get(), nullptr);
    EXPECT_NE(room->m_Fridge, nullptr);
    Enter(*m_Room);
    // The package is now installed and catalogued, so the only thing left to keep the room empty
    // is the record that the fill has already run.
    foodpackages::Install(m_Sandbox.Program(), {"Crunchbin"});
    DownloadInfo::LoadAll();
    room->InitFillOnce();
    EXPECT_TRUE(InArea<ToySprite>(*room).empty());
}

// The steps run on one room, so each starts with the chairs the step before left. Two babies at a
// width of 1000 still give one chair; the second comes only in the fourth step, where two babies
// meet a large stage, and the fifth shows that it is not made twice.
TEST_F(KitchenTest, TheChairsAreMadeOncePerRunTheSecondOnlyWithTwoBabiesOnALargeStage)
{
    struct Step {
        int babies;
        XRect shell;
        int chairs;
    } steps[] = {
        {1, XRect(0, 0, 1024, 768), 1},
        {2, XRect(0, 0, 1000, 768), 1}, // not large: no second chair
        {1, XRect(0, 0, 1024, 768), 1},
        {2, XRect(0, 0, 1024, 768), 2},
        {2, XRect(0, 0, 1024, 768), 2},
    };
    LoggedKitchen* room = MakeKitchen();
    ToySprite* first = nullptr;
    for (const Step& s : steps) {
        AdoptBabies(s.babies);
        g_ShlGlobals->SetShlRect(s.shell);
        Enter(*room);
        const std::vector<Sprite_Perchlet_X1*> chairs = InArea<Sprite_Perchlet_X1>(*room);
        ASSERT_EQ(int(chairs.size()), s.chairs);
        // Remembered on the first entry only. Later steps compare against this pointer, which
        // shows that the same chair is kept and not replaced by a new one at the same place.
        if (first == nullptr) {
            first = room->m_FirstChair.Get();
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->GetDrawPoint(), XPoint(583, 421));
        }
        EXPECT_EQ(room->m_FirstChair.Get(), first);
        EXPECT_FALSE(static_cast<Sprite_Perchlet_X1*>(first)->IsReversed());
        if (s.chairs == 2) {
            EXPECT_TRUE(static_cast<Sprite_Perchlet_X1*>(room->m_SecondChair.Get())->IsReversed());
            EXPECT_EQ(room->m_SecondChair->GetDrawPoint(), XPoint(200, 550));
        }
        Enter(*m_Room);
        // The room keeps its chairs.
        EXPECT_EQ(int(InArea<Sprite_Perchlet_X1>(*room).size()), s.chairs);
    }
    // A chair that is gone is made again.
    delete first;
    // The room holds its chair through a pointer that turns null when the sprite is deleted, and
    // that null is what makes the next entry build a new one. The local pointer is not used again
    // after the delete.
    EXPECT_EQ(room->m_FirstChair.Get(), nullptr);
    Enter(*room);
    EXPECT_NE(room->m_FirstChair.Get(), nullptr);
}

// Three visits in a row, so that making, deleting and making again are all covered, including the
// static cabinet pointers and the global food closet, which have to be null between visits.
TEST_F(KitchenTest, EntryMakesTheDecorationsAndContainersInOrderAndLeavingDeletesThem)
{
    LoggedKitchen* room = MakeKitchen();
    EXPECT_EQ(g_kitchen_food_closet, nullptr);
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        Enter(*room);
        // Made in the room's order, each taking the next free session id.
        const ZuraSprite* made[] = {room->m_Microwave, room->m_Freezer, room->m_Fridge, room->m_FarRightWindow,
            room->m_MiddleWindow, room->m_LeftWindow, room->m_LeftFaucet, room->m_RightFaucet,
            room->m_LeftCabinetDoor, room->m_MiddleCabinetDoor, room->m_Water, room->m_RightCabinetDoor,
            g_kitchen_food_closet, Area_Kitchen::s_FreezerCabinet, Area_Kitchen::s_FridgeCabinet,
            Area_Kitchen::s_LeftCabinet, Area_Kitchen::s_MiddleCabinet};
        // Ids are handed out in rising order, so comparing neighbours proves the order in which
        // the sprites were made without fixing the numbers themselves.
        for (size_t i = 0; i < std::size(made); ++i) {
            ASSERT_NE(made[i], nullptr) << i;
            EXPECT_EQ(made[i]->GetInHost(), room) << i;
            if (i > 0) {
                EXPECT_LT(made[i - 1]->GetLoadInfo().itsClassID, made[i]->GetLoadInfo().itsClassID) << i;
            }
        }
        // These twelve names match the first twelve entries of the list above. The five containers
        // stand at its end because the cast to a two-state sprite is valid only for the entries
        // before them.
        const char* names[] = {"MWave", "Freezer", "Fridge", "FR_Wind", "R_Wind", "L_Wind", "LFaucet", "RFaucet",
            "L_Cab", "M_Cab", "Water", "R_Cab"};
        for (size_t i = 0; i < std::size(names); ++i)
            EXPECT_STREQ(static_cast<const Sprite_Bi_State_Zura*>(made[i])->get_name(), names[i]);
        EXPECT_EQ(g_kitchen_food_closet->GetSpotCount(), 6);
        EXPECT_EQ(Area_Kitchen::s_FridgeCabinet->GetSpotCount(), 9);
        EXPECT_EQ(Area_Kitchen::s_FreezerCabinet->GetSpotCount(), 3);
        EXPECT_NE(g_kitchen_food_closet->get_up_button(), nullptr);
        // The doors' rectangles come from their art.
        EXPECT_EQ(room->m_Fridge->GetDrawRect(), XRect(40, 116, 290, 412));
        EXPECT_EQ(room->m_Microwave->GetDrawRect(), XRect(790, 168, 962, 262));
        Enter(*m_Room);
        EXPECT_EQ(g_kitchen_food_closet, nullptr);
        EXPECT_EQ(Area_Kitchen::s_FreezerCabinet, nullptr);
        EXPECT_EQ(Area_Kitchen::s_FridgeCabinet, nullptr);
        EXPECT_EQ(Area_Kitchen::s_LeftCabinet, nullptr);
        EXPECT_EQ(Area_Kitchen::s_MiddleCabinet, nullptr);
        EXPECT_EQ(room->m_Microwave, nullptr);
        EXPECT_EQ(room->m_Water, nullptr);
        // Looks through the room itself as well as the pointers, so a door or container that was
        // forgotten by its pointer but left in the room would show up here.
        EXPECT_TRUE(InArea<Sprite_Bi_State_Zura>(*room).empty());
        EXPECT_TRUE(InArea<SpriteContainer>(*room).empty());
    }
}

// Counts the filled spots on the first and on the second visit. The same number means that the
// contents were restored after the cabinet was deleted and also that the first fill did not run
// again on top of them.
TEST_F(KitchenTest, TheFridgeFillsItselfTheFirstTimeAndKeepsWhatIsStored)
{
    LoggedKitchen* room = MakeKitchen();
    Enter(*room);
    int filled = 0;
    for (int spot = 0; spot < 9; ++spot)
        filled += Area_Kitchen::s_FridgeCabinet->GetSpotItem(spot) != nullptr ? 1 : 0;
    const int firstFill = filled;
    // The Lactobot package's bottle on the top shelf, its figure loaded.
    auto* bottle = dynamic_cast<Sprite_Milk*>(Area_Kitchen::s_FridgeCabinet->GetSpotItem(0));
    ASSERT_NE(bottle, nullptr);
    EXPECT_NE(bottle->GetOrbel(), nullptr);
    Enter(*m_Room);
    Enter(*room);
    filled = 0;
    for (int spot = 0; spot < 9; ++spot)
        filled += Area_Kitchen::s_FridgeCabinet->GetSpotItem(spot) != nullptr ? 1 : 0;
    EXPECT_EQ(filled, firstFill);
}

// The left cabinet's first fill names the starter medicine bottle by its
// installed file name, "Medicine Bottle.toy".
TEST_F(KitchenTest, TheLeftCabinetFirstFillsWithTheMedicineBottle)
{
    // The bottle is not among the fixture's packages, so it is installed and catalogued here,
    // before the entry that fills the cabinet.
    foodpackages::Install(m_Sandbox.Program(), {"Medicine Bottle"});
    DownloadInfo::LoadAll();
    LoggedKitchen* room = MakeKitchen();
    Enter(*room);
    auto* bottle = dynamic_cast<Sprite_Milk*>(Area_Kitchen::s_LeftCabinet->GetSpotItem(0));
    ASSERT_NE(bottle, nullptr);
    // A positive medicine value tells this bottle from the ordinary milk bottle, which has the
    // same class.
    EXPECT_GT(bottle->GetAdjValue(eAdjMedicine), 0);
    EXPECT_NE(bottle->GetOrbel(), nullptr);
}

// With every item the game installs, the food closet behind the right
// cabinet lists the three food packages among the other food; its down
// button pages to each, and a press on its spot hands a working one out.
TEST_F(KitchenTest, TheFoodClosetPagesToEachFoodPackageAndHandsItOut)
{
    // Existing files are skipped, so the packages the fixture has put there stay as they are and
    // only the rest of the starter set is added.
    fs::copy(cKitchenStarter / "Resource" / "Voda", m_Sandbox.Program() / "Resource" / "Voda",
        fs::copy_options::recursive | fs::copy_options::skip_existing);
    DownloadInfo::LoadAll();
    LoggedKitchen* room = MakeKitchen();
    Enter(*room);
    Sprite_Bi_State_Zura& door = *room->m_RightCabinetDoor;
    // A running countdown could block the press on the door, so it is cleared first.
    g_ShlGlobals->m_clickCountdown = 0;
    PressOn(door, xrect::Centre(door.GetDrawRect()));
    ASSERT_EQ(door.GetState(), e_bi_state_zura_non_default);
    SpriteKitchenFoodCloset& closet = *g_kitchen_food_closet;
    closet.RunAlways();

    // Turns a place in the list into a row and a spot. The closet has six spots, so two rows of
    // three show at a time and paging moves by row.
    constexpr int cColumns = 3;
    std::vector<std::string> listed;
    for (int i = 0; i < closet.GetListedCount(); ++i)
        listed.emplace_back(closet.GetListedItem(i).itsDLLName);
    ASSERT_GT(closet.GetScrollPositions(), 1) << "more than one page";
    Sprite_Tri_State_Button& down = *closet.get_down_button();
    // Plays a full click as three frames: up, down, up. The history is shifted before each step,
    // so the button sees the press begin and end; the pointer stays on its centre throughout.
    const auto pressDown = [&] {
        // Its rectangles as a frame sets them.
        down.RunUpdate();
        down.FixRects(true);
        CShlGlobals& shl = *g_ShlGlobals;
        shl.m_mouseHistory[0] = xrect::Centre(down.GetHitRect());
        ZuraSprite::SetUserStop(nullptr);
        for (const bool press : {false, true, false}) {
            shl.m_leftButtonHistory[1] = shl.m_leftButtonHistory[0];
            shl.m_leftButtonHistory[0] = press;
            down.RunClicks();
        }
    };

    int pastFirstPage = 0;
    for (const char* name : {"Crunchbin", "Biskpot", "Lactobot"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string("\\Resource\\Voda\\") + name + ".toy";
        const auto at = std::find(listed.begin(), listed.end(), path);
        ASSERT_NE(at, listed.end()) << "listed";
        // For example, the item at index 7 is in row 2, as 7 / 3 is 2. Rows 0 and 1 show on the
        // first page, so from row 2 on the item can be reached only by paging, which is what
        // pastFirstPage counts.
        const int row = int(at - listed.begin()) / cColumns;
        pastFirstPage += row >= 2 ? 1 : 0;
        // Pages down until the row is one of the two that show. The limit of 20 presses ends the
        // loop if the button does nothing, and the assertion after it then fails. The loop only
        // goes forward, so the names have to be given in the order of their rows.
        for (int presses = 0; closet.GetFirstVisibleRow() + 1 < row && presses < 20; ++presses)
            pressDown();
        ASSERT_TRUE(closet.GetFirstVisibleRow() <= row && row <= closet.GetFirstVisibleRow() + 1) << "paged to";
        // The spot counts from the first row shown: with index 7 and row 1 on top, 7 - 3 is 4, the
        // middle spot of the lower row.
        const int spot = int(at - listed.begin()) - closet.GetFirstVisibleRow() * cColumns;
        containerclicks::Press(closet, containerclicks::SpotCentre(closet, spot));
        // The toy that was handed out is the one the cursor sprite is grabbing. This works for
        // only one toy at a time, so it is let go at the end of each round.
        ToySprite* held = nullptr;
        for (ToySprite* toy : InArea<ToySprite>(*room))
            held = toy->GetGrabbing() == g_CursorSprite ? toy : held;
        ASSERT_NE(held, nullptr) << "handed out";
        EXPECT_EQ(held->GetDName(), path);
        if (auto* box = dynamic_cast<Sprite_TBox*>(held)) {
            zqvector<ZuraSprite*> inside;
            box->GetHostList(inside, Match(), 0);
            ASSERT_EQ(inside.GetSize(), 1);
            EXPECT_NE(dynamic_cast<Sprite_Trea*>(inside[0]), nullptr) << "its treat inside";
        } else {
            auto* bottle = dynamic_cast<Sprite_Milk*>(held);
            ASSERT_NE(bottle, nullptr);
            EXPECT_NE(bottle->GetOrbel(), nullptr) << "its figure";
        }
        // Both sides of the grab are cleared, the toy's and the user's. Otherwise the next round
        // would press with a full hand and would also find this toy among the grabbed ones.
        held->SetGrabbing(nullptr, nullptr);
        ZuraSprite::SetUserGrab(nullptr);
    }
    EXPECT_GT(pastFirstPage, 0) << "a package reached only by paging";
}

TEST_F(KitchenTest, AFaucetSavedOpenStartsTheFlowOnEntryWithoutTheTap)
{
    LoggedKitchen* room = MakeKitchen();
    Enter(*room);
    EXPECT_FALSE(room->m_WaterRunning);
    // The state is set directly, without a click, and the room is then left, which is when it is
    // remembered. The logs are cleared after that, so they hold only what the second entry plays.
    room->m_LeftFaucet->m_State = e_bi_state_zura_non_default;
    Enter(*m_Room);
    room->m_Played.clear();
    room->m_Loops.clear();
    Enter(*room);
    EXPECT_TRUE(room->m_WaterRunning);
    EXPECT_EQ(room->m_Loops, std::vector<int>{Area_Kitchen::cSoundFlow});
    // No delayed start is pending. When a tap is opened in the room the flow follows the tap sound
    // three frames later; here the loop is started by the entry itself.
    EXPECT_EQ(room->m_FlowStartFrame, -1);
    for (const Played& p : room->m_Played)
        EXPECT_NE(p.index, Area_Kitchen::cSoundTap);
}

TEST_F(KitchenTest, TheSinkPlaysTheTapTheFlowTheStopAndOneDripAtTheirFrames)
{
    LoggedKitchen* room = MakeKitchen();
    Enter(*room);
    g_ShlGlobals->m_frameTick = 1;   // not a whole second: the compressor is not checked
    // The compressor shares the room's sound log. It is marked as stopped, with its last start far
    // ahead of any tick used here, so that it adds nothing to the list compared below.
    room->m_FridgeRunning = false;
    room->m_LastCompressorStart = 1000000;
    room->m_Played.clear();
    room->m_LeftFaucet->m_State = e_bi_state_zura_non_default;
    Update(*room, 5);                // frames 2 to 6: the tap at 2, the flow three frames on
    room->m_RightFaucet->m_State = e_bi_state_zura_non_default;
    Update(*room, 3);                // 7 to 9: the second faucet changes nothing
    room->m_LeftFaucet->m_State = e_bi_state_zura_default;
    room->m_RightFaucet->m_State = e_bi_state_zura_default;
    Update(*room, 20);               // 10 to 29: the stop at 10, a drip at 23
    std::vector<Played> sounds;
    // The stop and the drip may each come as one of two indexes. The second of each pair is mapped
    // to the first, so the test fixes the frames and the kind of sound but not which of the two
    // was picked.
    for (const Played& p : room->m_Played)
        sounds.push_back({p.frame, p.index == 265 ? 264 : p.index == 267 ? 266 : p.index});
    // The drip comes 13 frames after the stop. The updates run on to frame 29, so the end of this
    // list also shows that no second drip follows in that time.
    const std::vector<Played> expected = {{2, 262}, {5, 263}, {10, 264}, {23, 266}};
    EXPECT_EQ(sounds, expected);
}

// The starts are random, so the test checks rules over a long log and not fixed frames. The open
// and the shut fridge have different least gaps and are run one after the other.
TEST_F(KitchenTest, TheCompressorStartsOnlyOnChecksAfterItsLeastGapAndRunsItsLeastRun)
{
    for (const bool doorOpen : {true, false}) {
        SCOPED_TRACE(doorOpen);
        // The same seed for both rounds makes the run repeatable, so a failure comes back at the
        // same frame.
        plat::SeedRandom(7);
        // The second round gets a room name of its own, so the fridge state remembered from the
        // first round does not carry over.
        LoggedKitchen* room = MakeKitchen(doorOpen ? "Kitchen" : "Kitchen Shut");
        Enter(*room);
        room->m_Fridge->m_State = doorOpen ? e_bi_state_zura_non_default : e_bi_state_zura_default;
        room->m_Played.clear();
        g_ShlGlobals->m_frameTick = 0;
        room->m_LastCompressorStart = 0;
        Update(*room, 30000);
        const int32_t gap = doorOpen ? Area_Kitchen::cOpenGap : Area_Kitchen::cShutGap;
        int32_t lastStart = 0;
        int starts = 0;
        int stops = 0;
        for (const Played& p : room->m_Played) {
            if (p.index == Area_Kitchen::cSoundCompressorOn) {
                // Starts and stops fall only on multiples of 14, the frames on which the
                // compressor is checked. A start also has to come strictly later than the least
                // gap after the last one; the first is measured from frame 0.
                EXPECT_EQ(p.frame % 14, 0) << p.frame;
                EXPECT_GT(p.frame, lastStart + gap) << p.frame;
                lastStart = p.frame;
                ++starts;
            } else if (p.index == Area_Kitchen::cSoundCompressorOff) {
                EXPECT_EQ(p.frame % 14, 0) << p.frame;
                EXPECT_GE(p.frame, lastStart + Area_Kitchen::cLeastRun) << p.frame;
                ++stops;
            } else if (p.index == Area_Kitchen::cSoundHum) {
                // The hum belongs to a running compressor and has to wait out its delay after the
                // latest start in the log, which is why lastStart is updated while the log is
                // read.
                EXPECT_GT(p.frame, lastStart + Area_Kitchen::cHumDelay) << p.frame;
            }
        }
        // An empty log would satisfy the rules in the loop, so at least two starts are required.
        // Stops may be one fewer than starts, because the last run can still be going at frame
        // 30000.
        EXPECT_GT(starts, 1);
        EXPECT_GE(stops, starts - 1);
        Enter(*m_Room);
    }
}

TEST_F(KitchenTest, ThePlayOffsetFollowsTheWidthAndMovesDecorationsAtOnceAndToysOnTheNextEntry)
{
    LoggedKitchen* room = MakeKitchen();
    Enter(*room);
    g_ShlGlobals->m_frameTick = 100;
    // The offset is what the width lacks to 950, and 0 from there on: 800 gives 150 and 949 gives
    // 1. The decorations shift left by it at once, so at 800 the fridge's left edge goes from 40
    // to -110.
    struct Case {
        int width;
        int offset;
    } cases[] = {{800, 150}, {949, 1}, {950, 0}, {1024, 0}};
    for (const Case& c : cases) {
        room->AdjustClipping(c.width, 700);
        EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(c.offset, 0)) << c.width;
        EXPECT_EQ(room->m_Fridge->GetDrawRect().left, 40 - c.offset) << c.width;
        EXPECT_EQ(room->m_Microwave->GetDrawRect().left, 790 - c.offset) << c.width;
    }
    // A minimised window changes nothing.
    room->AdjustClipping(800, 700);
    room->AdjustClipping(0, 0);
    EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(150, 0));
    // Toys stay until the room is entered again at another width.
    ToySprite* toy = MakeFood();
    // Placed once; the two resizes that follow change the offset but have to leave this point
    // alone, since toys are moved on entry and not on resizing.
    toy->SetDrawPoint(XPoint(500, 600));
    room->AdjustClipping(1024, 768);
    EXPECT_EQ(toy->GetDrawPoint(), XPoint(500, 600));
    room->AdjustClipping(800, 768);
    // Leaving sets the shared offset back to 0 for the other room, while the kitchen remembers the
    // 150 it was left with. It needs that number to work out how far its toys have to move next
    // time.
    Enter(*m_Room);
    EXPECT_EQ(g_ShlGlobals->m_clipOffset, XPoint(0, 0));
    EXPECT_EQ(room->GetRememberedOffset(), XPoint(150, 0));
    // Back at full width the offset is 0, so entry moves the toy right by the remembered 150 less
    // 0: from x 500 to 650, with y unchanged.
    g_ShlGlobals->SetShlRect(XRect(0, 0, 1024, 768));
    Enter(*room);
    EXPECT_EQ(toy->GetDrawPoint(), XPoint(650, 600));
}

// The microwave is deleted whenever the kitchen is left, so it has to give its food back first.
// Four visits repeat this, each with a new food while the earlier ones stay in the room.
TEST_F(KitchenTest, FoodLeftInTheMicrowaveComesBackToTheFloorBelowItAndTheKitchenComesAndGoesManyTimes)
{
    LoggedKitchen* room = MakeKitchen();
    for (int visit = 0; visit < 4; ++visit) {
        Enter(*room);
        ToySprite* food = MakeFood();
        room->m_Microwave->on_microwave_open(true);
        food->SetDrawPoint(xrect::Centre(room->m_Microwave->GetDrawRect()));
        // A drop test of 2 means the microwave takes the item. The door has to be open and the
        // food's point inside the rectangle for that, hence the two steps before.
        ASSERT_EQ(room->m_Microwave->GetDropTest(*food), 2);
        room->m_Microwave->MoveZuraInside(*food, nullptr);
        // While inside, the food is hosted by a separate area named Limbo and is not in the
        // kitchen's own list of sprites.
        EXPECT_STREQ(static_cast<Area*>(food->GetInHost())->GetAreaName(), "Limbo");
        Enter(*m_Room);
        EXPECT_EQ(food->GetInHost(), room);
        // The microwave's rectangle ends at y 262, so the food has to land below it, in the middle
        // between its sides: (790 + 962) / 2 is 876.
        EXPECT_GT(food->GetDrawPoint().y, 262);
        EXPECT_EQ(food->GetDrawPoint().x, (790 + 962) / 2);
    }
}

// The files are taken from the sandbox copy and not put back, so the losses add up: the first
// round lacks one file and the last round lacks all eight. Most of the test has no expected
// values; it is about getting through every step.
TEST_F(KitchenTest, MissingArtOrSoundListsLeaveAKitchenThatComesAndGoesAndResizes)
{
    const fs::path art = m_Sandbox.Program() / "Art" / "Sprites" / "Area" / "Kitchen";
    const char* removed[] = {"Kitchen_MWave.flm", "Kitchen_Fridge.flm", "Kitchen_Faucet_Water.flh",
        "Kitchen_Closet.flm", "Kitchen_Fridge_Cabinet.flh", "Sounds_Area_Kitchen_Sink.txt",
        "Sounds_Area_Kitchen_Fridge.txt", "Sounds_Area_Kitchen_Microwave.txt"};
    int n = 0;
    for (const char* file : removed) {
        SCOPED_TRACE(file);
        fs::remove(art / file);
        LoggedKitchen* room = MakeKitchen(("Kitchen" + std::to_string(n++)).c_str());
        for (int visit = 0; visit < 2; ++visit) {
            Enter(*room);
            ASSERT_NE(room->m_Microwave, nullptr);
            // Opens the faucet directly, so that the frames below also run the water and the
            // sink's sounds while their files are missing.
            room->m_LeftFaucet->m_State = e_bi_state_zura_non_default;
            // Resizes to nothing, narrow and wide, in the first frames and later.
            for (const int32_t tick : {0, 100}) {
                g_ShlGlobals->m_frameTick = tick;
                for (const auto& [w, h] : {std::pair{0, 0}, {640, 480}, {1200, 900}})
                    room->AdjustClipping(w, h);
            }
            // Full frames with the pointer on the microwave and the button changing every frame,
            // so there is a new press on every second one and the microwave keeps changing state.
            for (int i = 0; i < 20; ++i)
                Frame(xrect::Centre(room->m_Microwave->GetDrawRect()), i % 2 == 0);
            PressOn(*room->m_Microwave, xrect::Centre(room->m_Microwave->GetDrawRect()));
            Enter(*m_Room);
        }
        EXPECT_EQ(g_kitchen_food_closet, nullptr);
    }
}

// The kitchen's module with any one resource of its pack left out gives a
// kitchen that comes and goes and draws, on the bases' silent paths; with
// its headers damaged it is refused with error 6 and no room is added.
TEST_F(KitchenTest, TheModuleWithAResourceLeftOutMakesAWorkingKitchenAndDamagedHeadersAreRefused)
{
    namespace dm = damaged_modules;
    const fs::path built = cKitchenStarter / "Resource" / "Area" / "Kitchen.env";
    const fs::path module = m_Sandbox.Program() / "Resource" / "Area" / "Kitchen.env";
    fs::create_directories(module.parent_path());
    std::vector<uint8_t> bytes;
    std::string error;
    // Read here only to learn how many entries the pack has and what they are called. The edited
    // copies are made from the file itself.
    ASSERT_EQ(plat::ReadPackFromFile(built.string(), bytes, error), plat::PackFile::Found) << error;
    plat::ResourcePack pack;
    ASSERT_TRUE(pack.Parse(bytes, error)) << error;
    // Each copy under its own name: a module stays loaded while a room of
    // it lives.
    int copies = 0;
    std::string path;
    // Gives the next copy's file path and also sets the path as the game writes it, which the load
    // calls below use. It must be called once per copy, since each call deletes the file of the
    // call before.
    const auto next = [&] {
        // The catalogue keeps one module of the same rooms: the copy before
        // goes (it stays loaded).
        if (copies > 0)
            fs::remove(module.parent_path() / ("Kitchen" + std::to_string(copies - 1) + ".env"));
        const std::string name = "Kitchen" + std::to_string(copies++) + ".env";
        path = "\\Resource\\Area\\" + name;
        return module.parent_path() / name;
    };
    // The area list is emptied before the catalogue is read again, so it holds only the module
    // that now lies in the folder.
    const auto reload = [] {
        DownloadInfo::GetAreaInfo().RemoveAll();
        DownloadInfo::LoadAll();
    };
    size_t made = 0;
    for (size_t left = 0; left < pack.Entries().size(); ++left) {
        const plat::ResourceObject gone = pack.Entries()[left];
        SCOPED_TRACE(gone.name.isText ? gone.name.text : std::to_string(gone.name.number));
        // The callback is asked about the entries in turn and n counts the calls, so the copy
        // keeps everything except entry number left.
        size_t n = 0;
        ASSERT_EQ(dm::CopyWithEditedPack(built, next(), [&](const plat::ResourceObject&, std::vector<uint8_t>&) {
            return n++ != left;
        }), "");
        reload();
        // The test owns the room, and it is deleted at the end of each round, also when the round
        // is cut short. By then the test has gone back to the plain room, so the kitchen is not
        // the current area.
        std::unique_ptr<DownloadArea> room(XDownload::NewArea(path.c_str(), 0));
        // An error left over from this load would otherwise still be set in the rounds that
        // follow.
        XApex::ClearError();
        if (room == nullptr)
            continue;
        ++made;
        for (int visit = 0; visit < 2; ++visit) {
            Enter(*room);
            for (int i = 0; i < 5; ++i)
                Frame(XPoint(500, 300), i == 2);
            Update(*room, 40);
            Enter(*m_Room);
        }
        EXPECT_EQ(g_kitchen_food_closet, nullptr);
    }
    // Only the room's name (string 1000) is needed to catalogue it.
    EXPECT_EQ(made, pack.Entries().size() - 1);
    const dm::Bytes whole = dm::ReadFile(built);
    for (const dm::Damage& d : dm::HeaderDamages(whole)) {
        SCOPED_TRACE(d.name);
        dm::WriteFile(next(), d.bytes);
        reload();
        // Taken before the attempt, so that the comparison after the catch shows whether a refused
        // module left a half-made room in the list.
        const int32_t before = g_Oberon.GetAreaList().GetSize();
        try {
            g_Oberon.NewArea(path.c_str());
            // Reached only if nothing was thrown. Without this line a damaged module that loads
            // would pass the test.
            ADD_FAILURE() << "no error";
        } catch (ErrorType e) {
            EXPECT_EQ(e, eErrFileNotFound);
        }
        EXPECT_EQ(g_Oberon.GetAreaList().GetSize(), before);
        XApex::ClearError();
    }
}

// ---- the doors ----

TEST_F(KitchenTest, EachDoorOpensAndShutsOnlyInItsZones)
{
    LoggedKitchen* room = MakeKitchen();
    Enter(*room);
    struct Click {
        const char* door;
        int width;
        bool open;   // the state before the click
        int dx;      // from the left edge (a negative value: from the right)
        bool toggles;
    } clicks[] = {
        {"Fridge", 200, false, -151, false}, {"Fridge", 200, false, -150, true}, {"Fridge", 200, false, -1, true},
        {"Freezer", 200, false, -161, false}, {"Freezer", 200, false, -160, true},
        {"L_Cab", 100, false, 0, true}, {"M_Cab", 100, false, 99, true},
        {"Fridge", 70, true, 9, true}, {"Fridge", 70, true, 10, false}, {"Fridge", 70, true, -10, true},
        {"Fridge", 70, true, -11, false}, {"Freezer", 70, true, 9, true}, {"Freezer", 70, true, 35, false},
        {"L_Cab", 70, true, 10, false}, {"L_Cab", 70, true, -1, true}, {"M_Cab", 70, true, 0, true},
        {"M_Cab", 70, true, 30, false},
        {"R_Cab", 280, false, 140, true}, {"R_Cab", 280, true, 10, true}, {"R_Cab", 280, true, 200, true},
        {"R_Cab", 280, true, 220, false}, {"R_Cab", 280, true, -5, true}, {"R_Cab", 280, true, 100, false},
    };
    // A shut fridge takes clicks in the 150 pixels at its right edge, a shut freezer in the 160
    // there: -150 works and -151 does not. The open fridge takes a strip of 10 at each side, so 9
    // and -10 shut it while 10 and -11 do nothing. The right cabinet has zones of its own, also
    // away from its edges.
    for (const Click& c : clicks) {
        SCOPED_TRACE(std::string(c.door) + " " + std::to_string(c.width) + " " + std::to_string(c.dx));
        Sprite_Bi_State_Zura* door = nullptr;
        for (Sprite_Bi_State_Zura* d : InArea<Sprite_Bi_State_Zura>(*room)) {
            if (std::string(d->get_name()) == c.door)
                door = d;
        }
        ASSERT_NE(door, nullptr);
        // A made-up rectangle replaces the one from the art, so that the zones can be measured to
        // the pixel. A negative dx counts from the right: for a width of 200, -150 is x 150.
        const XRect r(100, 100, 100 + c.width, 300);
        door->SetDrawRect(r);
        door->m_State = c.open ? e_bi_state_zura_non_default : e_bi_state_zura_default;
        // Starts from 0 so that the click before cannot block this one. A click that turns the
        // door sets the countdown to 10, and one that misses the zone leaves it at 0, which is
        // checked as well as the state.
        g_ShlGlobals->m_clickCountdown = 0;
        PressOn(*door, XPoint(c.dx >= 0 ? r.left + c.dx : r.right + c.dx, 200));
        EXPECT_EQ(door->GetState() != (c.open ? e_bi_state_zura_non_default : e_bi_state_zura_default), c.toggles);
        EXPECT_EQ(g_ShlGlobals->m_clickCountdown, c.toggles ? 10 : 0);
    }
}

// The limit is a width of 950, which still counts as narrow; 951 does not. The middle cabinet door
// is opened along with the others to show that the rule leaves it alone.
TEST_F(KitchenTest, OnANarrowStageTheFridgeFreezerAndLeftCabinetShutAndOpenAgainOnePixelWider)
{
    LoggedKitchen* room = MakeKitchen();
    Enter(*room);
    Sprite_Bi_State_Zura* narrowShut[] = {room->m_Freezer, room->m_Fridge, room->m_LeftCabinetDoor};
    for (Sprite_Bi_State_Zura* door : narrowShut)
        door->m_State = e_bi_state_zura_non_default;
    room->m_MiddleCabinetDoor->m_State = e_bi_state_zura_non_default;
    g_ShlGlobals->SetShlRect(XRect(0, 0, 950, 700));
    g_ShlGlobals->m_clickCountdown = 0;
    for (Sprite_Bi_State_Zura* door : narrowShut) {
        // No button is pressed here. The doors shut during their ordinary click pass, which
        // notices the stage's width by itself.
        door->RunClicks();
        EXPECT_EQ(door->GetState(), e_bi_state_zura_default) << door->get_name();
        // Shut by the stage, not by a click: the click is not taken.
        EXPECT_EQ(ZuraSprite::GetUserStop(), door);
        ZuraSprite::SetUserStop(nullptr);
        // Clicks are ignored while narrow.
        PressOn(*door, xrect::Centre(door->GetDrawRect()));
        EXPECT_EQ(door->GetState(), e_bi_state_zura_default) << door->get_name();
    }
    EXPECT_EQ(g_ShlGlobals->m_clickCountdown, 0);
    room->m_MiddleCabinetDoor->RunClicks();
    EXPECT_EQ(room->m_MiddleCabinetDoor->GetState(), e_bi_state_zura_non_default);
    g_ShlGlobals->SetShlRect(XRect(0, 0, 951, 700));
    // Two pixels in from the right edge is within the shut fridge's zone, so only the width could
    // still keep it from opening.
    PressOn(*room->m_Fridge, XPoint(room->m_Fridge->GetDrawRect().right - 2, room->m_Fridge->GetDrawRect().top + 5));
    EXPECT_EQ(room->m_Fridge->GetState(), e_bi_state_zura_non_default);
}

// The presses are at places that do open the fridge and the window with an empty hand, so the toy
// in the hand is the only thing that can hold them back.
TEST_F(KitchenTest, ADoorClickedWhileTheHandHoldsAToyDoesNothing)
{
    LoggedKitchen* room = MakeKitchen();
    Enter(*room);
    ToySprite* held = MakeFood();
    ZuraSprite::SetUserGrab(held);
    PressOn(*room->m_Fridge, XPoint(room->m_Fridge->GetDrawRect().right - 2, room->m_Fridge->GetDrawRect().top + 5));
    EXPECT_EQ(room->m_Fridge->GetState(), e_bi_state_zura_default);
    PressOn(*room->m_MiddleWindow, xrect::Centre(room->m_MiddleWindow->GetDrawRect()));
    EXPECT_EQ(room->m_MiddleWindow->GetState(), e_bi_state_zura_default);
    // The grabbed sprite is shared by the whole program and would otherwise still be set when the
    // room and its toys are taken down.
    ZuraSprite::SetUserGrab(nullptr);
}

// Three ways of marking something dirty are tried: the whole door, a part of the door and the food
// closet. The room counts the redraws it is asked for, and the count is read anew after each step
// so that each has to add to it.
TEST_F(KitchenTest, TheRightCabinetAndTheFoodClosetRedrawTheOtherDoorsOnlyInTheKitchen)
{
    LoggedKitchen* room = MakeKitchen();
    Enter(*room);
    int calls = room->GetDirtyHackCalls();
    for (int step = 0; step < 3; ++step) {
        if (step == 0)
            room->m_RightCabinetDoor->SetDirty(true);
        else if (step == 1)
            room->m_RightCabinetDoor->SetDirty(XRect(0, 0, 10, 10), true);
        else
            g_kitchen_food_closet->SetDirty(true);
        EXPECT_GT(room->GetDirtyHackCalls(), calls) << step;
        calls = room->GetDirtyHackCalls();
    }
    // A plain room of the same name gets no call and nothing breaks.
    Enter(*m_Room);
    calls = room->GetDirtyHackCalls();
    // The room carries the kitchen's name but is of another class, so a door that went by the name
    // alone would treat it as a kitchen.
    auto* plain = new DownloadArea;
    plain->SetAreaName("Kitchen");
    auto* door = new Area_Right_Cabinet;
    door->Init(GetNewSessionID(1000), nullptr, "Kitchen\\Kitchen_R_Cab.flm", Area_Kitchen::cCabinetSounds);
    g_Oberon.MoveZuraToHost(*door, *plain, -1);
    door->SetDirty(true);
    door->SetDirty(XRect(0, 0, 10, 10), true);
    EXPECT_EQ(room->GetDirtyHackCalls(), calls);
    // The door goes first, while the room that hosts it still exists.
    delete door;
    delete plain;
}

TEST_F(KitchenTest, ALetterMagnetSticksToAShutDoorInsideItsRectangleFreezerFirst)
{
    LoggedKitchen* room = MakeKitchen();
    Enter(*room);
    auto* magnet = dynamic_cast<Sprite_Fridgeling*>(XDownload::NewVoda("\\Resource\\Voda\\Fridgeling.toy", 0));
    ASSERT_NE(magnet, nullptr);
    magnet->initialize(eFridgelingLetter_A, room);
    g_Oberon.MoveZuraToHere(*magnet, -1);
    room->m_Fridge->UpdateMagnetRect();
    const XRect fridge = room->m_Fridge->GetMagnetRect();
    // The magnet area is smaller than the door. From the fridge's rectangle of (40, 116) to (290,
    // 412) it leaves out 90 on the left, 15 at the top, 50 on the right and 80 at the bottom. The
    // right and bottom edges are outside: x 239 sticks and x 240 does not.
    EXPECT_EQ(fridge, XRect(130, 131, 240, 332));
    struct Case {
        XPoint at;
        bool fridgeOpen;
        bool overlapFreezer;
        Sprite_Bi_State_Zura* expected;
    } cases[] = {
        {XPoint(130, 131), false, false, room->m_Fridge},
        {XPoint(239, 331), false, false, room->m_Fridge},
        {XPoint(240, 200), false, false, nullptr},
        {XPoint(150, 200), true, false, nullptr},
        {XPoint(150, 200), false, true, room->m_Freezer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x);
        room->m_Fridge->m_State = c.fridgeOpen ? e_bi_state_zura_non_default : e_bi_state_zura_default;
        // Moved over the fridge, the freezer covers the tested point too and has to win. Otherwise
        // it lies above the fridge, ending at y 110 where the fridge begins at 116, and plays no
        // part.
        room->m_Freezer->SetDrawRect(c.overlapFreezer ? XRect(60, 150, 300, 300) : XRect(40, 12, 290, 110));
        // The doors' clicks recompute their magnet rectangles every frame.
        room->m_Freezer->UpdateMagnetRect();
        // Taken off, then let go over the point.
        magnet->RunClicksGrabbed(nullptr);
        // Clears the tie to the door of the case before, so that a magnet expected to stick
        // nowhere cannot pass or fail on an old link.
        magnet->SetZFix(nullptr, eZFix_None);
        magnet->SetDrawPoint(c.at);
        magnet->RunClicksDropped(nullptr, nullptr);
        EXPECT_EQ(magnet->GetZFixZura(), c.expected);
        EXPECT_EQ(magnet->m_Stuck, c.expected != nullptr);
    }
}

// ---- the microwave ----

class MicrowaveTest : public KitchenTest {
protected:
    // The logged microwave is added to the entered kitchen next to the one the room made for
    // itself. The tests drive the added one directly, with the tick set to 0 so that logged frames
    // count from there.
    void SetUp() override
    {
        KitchenTest::SetUp();
        m_Kitchen = MakeKitchen();
        Enter(*m_Kitchen);
        m_Oven = new LoggedMicrowave;
        m_Oven->Init(GetNewSessionID(1000), nullptr, "Kitchen\\Kitchen_MWave.flm", Area_Kitchen::cMicrowaveSounds);
        g_Oberon.MoveZuraToHere(*m_Oven, -1);
        g_ShlGlobals->m_frameTick = 0;
    }
    void TearDown() override
    {
        // The fixture deletes the microwave itself, before the base class takes down the room and
        // frees the modules.
        delete m_Oven;
        KitchenTest::TearDown();
    }

    // The food put in through the open door.
    ToySprite* PutFoodIn()
    {
        // The door is opened before the drop test because a shut microwave refuses everything. The
        // log is cleared at the end, so a test sees only the sounds that come after the food went
        // in.
        ToySprite* food = MakeFood();
        m_Oven->on_microwave_open(true);
        food->SetDrawPoint(xrect::Centre(m_Oven->GetDrawRect()));
        EXPECT_EQ(m_Oven->GetDropTest(*food), 2);
        m_Oven->MoveZuraInside(*food, nullptr);
        m_Oven->m_Played.clear();
        return food;
    }

    // Frames of the microwave alone, from the current frame on.
    void Run(int frames)
    {
        // The microwave runs first and the tick moves after, so from tick 0 a run of 20 covers
        // frames 0 to 19.
        for (int i = 0; i < frames; ++i) {
            m_Oven->RunAlways();
            ++g_ShlGlobals->m_frameTick;
        }
    }

    XPoint FoodPoint() const
    {
        // Asks the microwave where it shows the food and returns the middle of that picture, the
        // point at which a click takes the food out. There has to be food inside, or the
        // expectation here fails.
        Filmstrip* strip = nullptr;
        int frame = 0;
        XRect at;
        EXPECT_TRUE(m_Oven->FoodPicture(strip, frame, at));
        return xrect::Centre(at);
    }

    LoggedKitchen* m_Kitchen = nullptr;
    LoggedMicrowave* m_Oven = nullptr;
};

TEST_F(MicrowaveTest, ItsClicksFollowTheStateTable)
{
    const XRect r = m_Oven->GetDrawRect();
    // Near the lower right corner, so that with food inside the press hits the microwave and not
    // the food. The check further down makes sure the two points differ.
    const XPoint body(r.right - 5, r.bottom - 5);
    // Shut and off: open.
    PressOn(*m_Oven, body);
    EXPECT_TRUE(m_Oven->GetDoorOpen());
    // Open and empty: off, shut.
    PressOn(*m_Oven, body);
    EXPECT_FALSE(m_Oven->GetDoorOpen());
    EXPECT_EQ(m_Oven->GetState(), e_bi_state_zura_default);
    // Open with food: a click beside the food switches it on.
    ToySprite* food = PutFoodIn();
    EXPECT_NE(FoodPoint(), body);
    PressOn(*m_Oven, body);
    EXPECT_FALSE(m_Oven->GetDoorOpen());
    EXPECT_EQ(m_Oven->GetState(), e_bi_state_zura_non_default);
    EXPECT_EQ(m_Oven->GetStartCountdown(), Kitchen_Microwave::cStartCountdown);
    // Cooking: a click opens it and cancels the cooking.
    PressOn(*m_Oven, body);
    EXPECT_TRUE(m_Oven->GetDoorOpen());
    EXPECT_EQ(m_Oven->GetState(), e_bi_state_zura_default);
    EXPECT_EQ(m_Oven->GetStartCountdown(), 0);
    // Open with food: a click on the food takes it into the hand, cooling.
    PressOn(*m_Oven, FoodPoint());
    EXPECT_EQ(m_Oven->GetFood(), nullptr);
    EXPECT_EQ(food->GetInHost(), m_Kitchen);
    EXPECT_EQ(food->GetGrabbing(), g_CursorSprite);
    // Minus 1 stands for cooling and is set whenever the food is taken out, even though this food
    // was never heated.
    EXPECT_EQ(food->m_TemperatureDelta, -1);
    EXPECT_TRUE(m_Oven->GetDoorOpen());
}

TEST_F(MicrowaveTest, ItTakesOneEdibleItemThatIsNoSpoonDroppedInsideWhileOpen)
{
    ToySprite* food = MakeFood();
    const XPoint inside = xrect::Centre(m_Oven->GetDrawRect());
    // The first case is accepted and each of the others changes one thing: the door, the edible
    // value, the kind or the place. Kinds 17 and 50 are refused although they are edible.
    struct Case {
        const char* what;
        bool open;
        int edible;
        int kind;
        XPoint at;
        EDrop drop;
    } cases[] = {
        {"edible", true, 1, 0, inside, 2}, {"shut", false, 1, 0, inside, 0}, {"not edible", true, 0, 0, inside, 0},
        {"spoon 17", true, 1, 17, inside, 0}, {"spoon 50", true, 1, 50, inside, 0},
        {"outside", true, 1, 0, XPoint(10, 10), 0},
    };
    for (const Case& c : cases) {
        if (c.open)
            m_Oven->on_microwave_open(true);
        else
            m_Oven->on_microwave_off();
        food->SetAdjValue(eAdjEdible, c.edible);
        food->SetAdjValue(eAdjVoda, c.kind);
        food->SetDrawPoint(c.at);
        EXPECT_EQ(m_Oven->GetDropTest(*food), c.drop) << c.what;
    }
    // Another food now occupies the microwave. The first one is given back the values and the
    // place that were accepted at the start, so only the full microwave can explain the refusal.
    PutFoodIn();
    food->SetAdjValue(eAdjEdible, 1);
    food->SetAdjValue(eAdjVoda, 0);
    food->SetDrawPoint(inside);
    EXPECT_EQ(m_Oven->GetDropTest(*food), 0) << "a second food";
}

TEST_F(MicrowaveTest, TheTimelineBeepsHeatsHumsAndSwitchesOffAtItsFrames)
{
    ToySprite* food = PutFoodIn();
    m_Oven->on_microwave_on();
    // Drops the sounds of switching on, so the list below begins with the countdown.
    m_Oven->m_Played.clear();
    Run(160);
    std::vector<Played> sounds;
    for (const Played& p : m_Oven->m_Played)
        sounds.push_back({p.frame, p.index == 2 ? 1 : p.index});
    // Switched on at frame 0, it beeps at 10 and starts at 28, which is also when the food begins
    // to heat. Index 3 then returns every 26 frames, at 40, 66, 92 and 118, until two sounds mark
    // the end at 143.
    const std::vector<Played> expected = {{10, 0}, {28, 5}, {40, 3}, {66, 3}, {92, 3}, {118, 3}, {143, 1}, {143, 4}};
    EXPECT_EQ(sounds, expected);
    EXPECT_EQ(m_Oven->GetState(), e_bi_state_zura_default);
    EXPECT_FALSE(m_Oven->GetDoorOpen());
    EXPECT_EQ(food->m_TemperatureDelta, 1);
    EXPECT_GT(food->get_temperature(), 0);
}

TEST_F(MicrowaveTest, OpeningBeforeTheHeatingStepReturnsTheFoodColdAndAfterItStopsTheHum)
{
    // The heating step is at frame 28. A run of 20 frames ends before it and leaves the food's
    // delta at 0; a run of 50 is past it, and past the first hum at 40, and leaves it at 1.
    for (const int openAt : {20, 50}) {
        SCOPED_TRACE(openAt);
        ToySprite* food = PutFoodIn();
        food->set_temperature_delta(0);
        // The first round has moved the tick on, so it goes back to 0 for the second to have the
        // same timeline.
        g_ShlGlobals->m_frameTick = 0;
        m_Oven->on_microwave_on();
        Run(openAt);
        m_Oven->on_microwave_open(false);
        EXPECT_EQ(m_Oven->GetStartCountdown(), 0);
        EXPECT_EQ(m_Oven->GetRunCountdown(), 0);
        m_Oven->m_Played.clear();
        // Long enough to pass frame 143 in both rounds, so a countdown that had survived the
        // opening would be heard in the log.
        Run(150);
        EXPECT_TRUE(m_Oven->m_Played.empty());
        EXPECT_EQ(food->m_TemperatureDelta, openAt < 28 ? 0 : 1);
        PressOn(*m_Oven, FoodPoint());
        EXPECT_EQ(food->m_TemperatureDelta, -1);
        // Empties the hand, since the second round presses on the microwave again and a held toy
        // would get in the way.
        ZuraSprite::SetUserGrab(nullptr);
        food->SetGrabbing(nullptr, nullptr);
    }
}

TEST_F(MicrowaveTest, AMicrowaveSavedCookingComesBackLitAndIdleAndShutAndEmpty)
{
    // Without food it lights up but starts no countdown. That is the state the delete below leaves
    // behind for the new microwave to find.
    m_Oven->on_microwave_on();
    EXPECT_EQ(m_Oven->GetStartCountdown(), 0) << "no food: no cooking";
    delete m_Oven;
    m_Oven = new LoggedMicrowave;
    m_Oven->Init(GetNewSessionID(1000), nullptr, "Kitchen\\Kitchen_MWave.flm", Area_Kitchen::cMicrowaveSounds);
    g_Oberon.MoveZuraToHere(*m_Oven, -1);
    EXPECT_EQ(m_Oven->GetState(), e_bi_state_zura_non_default);
    EXPECT_FALSE(m_Oven->GetDoorOpen());
    EXPECT_EQ(m_Oven->GetFood(), nullptr);
    // Being lit does not lead to cooking: after 300 frames, about twice a whole timeline, it is
    // still lit and has made no sound.
    Run(300);
    EXPECT_EQ(m_Oven->GetState(), e_bi_state_zura_non_default);
    EXPECT_TRUE(m_Oven->m_Played.empty());
}

TEST_F(MicrowaveTest, AFoodDeletedWhileInsideLeavesTheMicrowaveEmpty)
{
    ToySprite* food = PutFoodIn();
    m_Oven->on_microwave_on();
    Run(30);
    // Deleted at frame 30, just after the heating step, with the cooking still going. The
    // microwave has to see its food as gone at once, and the frames, the drawing and the click
    // that follow all run without it.
    delete food;
    EXPECT_EQ(m_Oven->GetFood(), nullptr);
    Run(200);
    XDrawPort port;
    const XRect all(0, 0, 1024, 768);
    port.XInitPort(&all, 8, false, true, false);
    m_Oven->Draw(&all, &all, &port, EStackDraw(0));
    PressOn(*m_Oven, xrect::Centre(m_Oven->GetDrawRect()));
    EXPECT_TRUE(m_Oven->GetDoorOpen());
}

TEST_F(MicrowaveTest, TheFoodIsDrawnAtTheBottomMiddleFifteenPixelsUp)
{
    PutFoodIn();
    Filmstrip* strip = nullptr;
    int frame = -1;
    XRect at;
    ASSERT_TRUE(m_Oven->FoodPicture(strip, frame, at));
    const XRect m = m_Oven->GetDrawRect();
    EXPECT_EQ(at.bottom, m.bottom - 15);
    // The halves are rounded to whole pixels, so the two middles may differ by one.
    EXPECT_LE(std::abs((at.left + at.right) / 2 - (m.left + m.right) / 2), 1);
    auto* food = static_cast<ToySprite*>(m_Oven->GetFood());
    Filmstrip* away = food->get_away_filmstrip();
    // The put-away strip is used only if it has a group named AwayA. A strip without that group
    // counts as none, and the food's own strip is shown.
    if (away != nullptr && away->GetCommentIndex("AwayA") >= 0)
        EXPECT_EQ(strip, away);
    else
        EXPECT_EQ(strip, food->GetFilmstrip());
}

// Without a put-away picture the food shows its "DroppedA" frame, or the
// first frame of its strip when it has none.
TEST_F(MicrowaveTest, WithoutAPutAwayPictureTheFoodShowsItsDroppedFrameOrItsFirst)
{
    const fs::path dir = m_Sandbox.Program() / "Art" / "Sprites" / "Area";
    // The first strip has two frames in Still, numbers 0 and 1, so DroppedA begins at frame 2 with
    // its 12 by 8 picture. The second has no such group and falls back to frame 0, which is 16 by
    // 6. The sizes differ from frame to frame, so a wrong choice shows.
    const struct Case {
        const char* file;
        const char* text;
        int frame;
        XSize size;
    } cases[] = {
        {"Dropped.flm",
            "canvas 30 30\ngroup Still\nframe\nrect 0 0 20 20 40\nend\nframe\nrect 0 0 18 18 40\nend\n"
            "group DroppedA\nframe\nrect 0 0 12 8 41\nend\nframe\nrect 0 0 6 4 41\nend\n",
            2, XSize(12, 8)},
        {"Plain.flm", "canvas 30 30\ngroup Still\nframe\nrect 0 0 16 6 40\nend\nframe\nrect 0 0 8 8 40\nend\n", 0,
            XSize(16, 6)},
    };
    const XRect m = m_Oven->GetDrawRect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        filmstrip_tool::WriteStrip(filmstrip_tool::ParseDescription(c.text, dir), dir / c.file);
        Filmstrip strip(nullptr);
        strip.LoadFilmstrip(("\\Art\\Sprites\\Area\\" + std::string(c.file)).c_str());
        ToySprite* food = PutFoodIn();
        Filmstrip* const own = food->GetFilmstrip();
        Filmstrip* const away = food->m_AwayFilmstrip;
        // Without a put-away strip the microwave has to turn to the food's own strip, which is
        // replaced by the test's. Both originals are kept to be put back.
        food->m_AwayFilmstrip = nullptr;
        food->SetFilmstrip(&strip);
        Filmstrip* shown = nullptr;
        int frame = -1;
        XRect at;
        EXPECT_TRUE(m_Oven->FoodPicture(shown, frame, at));
        EXPECT_EQ(shown, &strip);
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(XSize(at.right - at.left, at.bottom - at.top), c.size);
        EXPECT_EQ(at.bottom, m.bottom - 15);
        // The strip is a local object of this round, so the food gets its own back before it is
        // deleted and before the local one goes out of scope.
        food->SetFilmstrip(own);
        food->m_AwayFilmstrip = away;
        delete food;
        EXPECT_EQ(m_Oven->GetFood(), nullptr);
    }
}

// ---- the windows and the sink ----

TEST_F(KitchenTest, TheMiddleWindowTakesClicksOnlyOnItsLeftTwoThirds)
{
    LoggedKitchen* room = MakeKitchen();
    Enter(*room);
    Sprite_Kitchen_Middle_Right_Window* window = room->m_MiddleWindow;
    const XRect r(600, 40, 900, 150);
    for (const auto& [dx, toggles] : {std::pair{0, true}, {199, true}, {200, false}, {299, false}}) {
        // Set again for each press, so that every dx is measured from the same 300 pixels. Two
        // thirds of that is 200: 199 still toggles and 200 no longer does.
        window->SetDrawRect(r);
        const e_bi_state_zura_states before = window->GetState();
        PressOn(*window, XPoint(r.left + dx, 100));
        EXPECT_EQ(window->GetState() != before, toggles) << dx;
    }
}

// The water has no switch of its own. The test sets the faucets' states, runs whole frames and
// reads from the strip which picture the water has reached.
TEST_F(KitchenTest, TheWaterFollowsBothFaucetsStartsOnceStopsOnceAndTakesNoClick)
{
    LoggedKitchen* room = MakeKitchen();
    Enter(*room);
    Sprite_Bi_State_Zura* water = room->m_Water;
    Filmstrip* strip = water->GetFilmstrip();
    ASSERT_NE(strip, nullptr);
    const int start = strip->GetCommentIndex("Water_Start");
    const int stop = strip->GetCommentIndex("Water_Stop");
    const int fix = strip->GetCommentIndex("Water_Fix");
    ASSERT_GE(start, 0);
    std::vector<int> seen;
    // How often the water entered the frame.
    auto entries = [&](int frame) {
        // Counts only the frames where the picture changes to the wanted one, so staying on it for
        // several frames is one entry. For the pictures 4, 4, 5, 4 the answer for 4 is 2.
        int n = 0;
        for (size_t i = 0; i < seen.size(); ++i)
            n += seen[i] == frame && (i == 0 || seen[i - 1] != frame) ? 1 : 0;
        return n;
    };
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Frame(XPoint(0, 0), false);
            seen.push_back(int(strip->GetCurIndex()));
        }
    };
    room->m_LeftFaucet->m_State = e_bi_state_zura_non_default;
    frames(3);
    EXPECT_EQ(water->GetState(), e_bi_state_zura_non_default);
    EXPECT_EQ(entries(start), 1);
    room->m_RightFaucet->m_State = e_bi_state_zura_non_default;
    frames(30);
    EXPECT_EQ(entries(start), 1) << "the second faucet restarts nothing";
    room->m_LeftFaucet->m_State = e_bi_state_zura_default;
    room->m_RightFaucet->m_State = e_bi_state_zura_default;
    // Forgets the pictures of the start and the flow, so that the list holds only what follows the
    // shutting of both faucets.
    seen.clear();
    frames(40);
    EXPECT_EQ(water->GetState(), e_bi_state_zura_default);
    EXPECT_EQ(entries(stop), 1);
    // The water comes to rest on the third frame of Water_Fix and is still there after 40 frames.
    EXPECT_EQ(seen.back(), fix + 2);
    // A click on the water does nothing.
    PressOn(*water, xrect::Centre(water->GetDrawRect()));
    EXPECT_EQ(water->GetState(), e_bi_state_zura_default);
}

} // namespace
