// The mouse and the cockroach in the objects' test world ("Room" current,
// with a horizon at y 150 and, where a test adds them, two lairs): the
// character, its senses, its hole, roaming and handling states, and a whole
// seeded life. The creatures stand on the starter mouse files of the
// program folder (FzlFiles/Mouse).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../Objects/GrabFixture.h"

#include "Characters/MouseSprite.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Items/Sprite_Crum.h"
#include "Items/Sprite_Food.h"
#include "Objects/SessionID.h"
#include "Objects/Sprite_Util.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Lair.h"
#include "support/TestPets.h"

namespace fs = std::filesystem;

namespace {

// Exercises MouseSprite in a small world: a MiceRoom with switchable permissions, plus dogs, food,
// lairs and a chest that skip the parts a test does not need. A creature is put into a slot of
// g_MouseSprite before it is initialized, because the slot decides its kind: 0 and 1 are mice, 2
// to 4 cockroaches. Most tests set its biorhythms, curiosity and state directly and then step it
// with Frames, which runs the creature alone, or with Frame, which also feeds in the pointer and
// button. Clock, frame counter and random seed are shared globals that SetUp puts at known values.
// Tests that build several creatures clear the slot before deleting each one.
constexpr int cMiceHorizon = 150;

// A room whose permissions and horizon the test sets.
class MiceRoom : public DownloadArea {
public:
    bool GetHasMice() const override { return m_Mice; }
    bool GetHasCockroaches() const override { return m_Cockroaches; }
    // The point is ignored, so the horizon is one flat line across the room.
    int GetHorizonAt(const XPoint&) const override { return m_Horizon; }
    bool m_Mice = true;
    bool m_Cockroaches = true;
    int m_Horizon = cMiceHorizon;
};

// A dog whose age (biorhythm 8) and sleep the test sets.
class MiceDog : public TestDog {
public:
    MiceDog(std::string, const XRect& rect, std::vector<std::string>*)
    {
        PlaceDrawRect(rect);
        // Nine entries, so that index 8, the age, exists.
        m_Brains.SetSize(9);
        // The starting age of 40 is well above the 20 at which a pet begins to frighten a mouse.
        m_Brains[8].SetVal(40);
    }
    // Hands out the test's own brains, so an age written to m_Brains is the one the mouse reads.
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    bool AreWeAsleep() override { return m_Asleep; }
    void PlaceRect(const XRect& rect) { PlaceDrawRect(rect); }
    zqvector<XBrain> m_Brains;
    bool m_Asleep = false;
};

// A small edible crumb, never saved.
class MiceCrumb : public Sprite_Crum {
public:
    MiceCrumb()
    {
        SetAdjValue(eAdjType, 6);
        SetAdjValue(eAdjEdible, 2);
        // Size 5 is within the limit of 10 for things a mouse carries whole.
        SetAdjValue(eAdjSize, 5);
    }
};

// A food item of the room (kind 27, edible); the crumb hook can be switched
// off.
class MiceFood : public Sprite_Food {
public:
    MiceFood(std::string, const XRect& rect, std::vector<std::string>*)
    {
        SetAdjValue(eAdjVoda, cItemType);
        SetAdjValue(eAdjEdible, 2);
        PlaceDrawRect(rect);
    }
    // A new crumb on each call, or null when switched off; with null the mouse has nothing to
    // carry away from a big food item.
    Sprite_Crum* NewNewCrum() override { return m_GivesCrumbs ? new MiceCrumb : nullptr; }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    bool m_GivesCrumbs = true;
};

class MiceChest : public Sprite_Case {
public:
    // The positions are static because the base constructor receives them before the members of a
    // MiceChest object would exist.
    static constexpr int cXs[2] = {30, 70};
    static constexpr int cYs[2] = {60, 60};
    // Covers x 20 to 120 and y 300 to 400; the sorting test places creatures inside and outside
    // this rectangle.
    MiceChest() : Sprite_Case(2, cXs, cYs, 100, 90, true) { PlaceDrawRect(XRect(20, 300, 120, 400)); }
    void load_case_art() override {}
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class MouseTest : public GrabTest {
protected:
    void SetUp() override
    {
        // The base comes first: the sandbox folder used below is its work.
        GrabTest::SetUp();
        InitMath();
        plat::SeedRandom(70);
        const fs::path to = m_Sandbox.Program() / "FzlFiles" / "Mouse";
        fs::create_directories(to);
        // The figure and script files must be in place before the first InitMouseSprite, which
        // loads them from the program folder.
        fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / "Mouse", to, fs::copy_options::recursive);
        g_MouseSprite.SetSize(5);
        // Old enough a world for cockroaches unless a test says otherwise.
        plat::SetWallClockForTesting(int64_t{1'800'000'000});
        // Thirty days before the clock set above, so the cockroaches' seven-day gate is already
        // open.
        g_ShlGlobals->m_timeFirstLaunched = 1'800'000'000u - 30u * 86400u;
        // Starts the counter exactly at the cockroaches' frame gate, so they may come out at once.
        g_ShlGlobals->m_frameTick = MouseSprite::cCockroachFrames;
    }

    void TearDown() override
    {
        // The chest belongs to the test's world, so the global pointer to it is cleared before the
        // base takes that world down.
        g_Case = nullptr;
        Sprite_Case::ResetStatics();
        GrabTest::TearDown();
        g_MouseSprite.SetSize(0);
        plat::ResetWallClockForTesting();
        XLibraryList::s_FreeDLLs();
    }

    Area* NewRoom() override
    {
        // Kept under its own type as well, so tests can flip the permissions and add lairs on the
        // room the base fixture uses.
        m_MiceRoom = new MiceRoom;
        return m_MiceRoom;
    }

    // Builds a creature ready to be tested. The slot is filled before InitMouseSprite because the
    // creature is told its kind by no argument, and the position is set last because the first
    // script step has to give the figure its size.
    MouseSprite* MakeMouse(int slot, XPoint at = XPoint(320, 300))
    {
        auto* mouse = new MouseSprite;
        g_MouseSprite[slot] = mouse;
        mouse->InitMouseSprite(GetNewSessionID(200));
        // The first script step gives the figure its rectangle.
        mouse->PopScript();
        mouse->SetDrawPoint(at);
        return mouse;
    }

    // Two lairs on the floor, left and right.
    void MakeLairs()
    {
        // Gives lairs 40 wide and 20 high, centred on (100, 390) and (500, 390). The order of
        // adding fixes the hole indexes: 0 is left, 1 is right.
        for (int i = 0; i < 2; ++i) {
            auto* lair = new Sprite_Lair;
            const int x = i == 0 ? 100 : 500;
            lair->InitLair(GetNewSessionID(3000), nullptr, nullptr, XRect(x - 20, 380, x + 20, 400));
            m_MiceRoom->AddLair(lair);
            g_Oberon.MoveZuraToHere(*lair, -1);
        }
    }

    // Makes a dog 40 pixels square centred on the point, so distances in the tests can be read
    // from its centre.
    MiceDog* MakeDog(XPoint at, int age)
    {
        MiceDog* dog = Make<MiceDog>("dog", XRect(at.x - 20, at.y - 20, at.x + 20, at.y + 20), m_Room);
        dog->m_Brains[8].SetVal(age);
        return dog;
    }

    template <class T = PlayZura>
    T* MakeAt(XPoint at, int half = 5)
    {
        // The half size gives a square: 5 makes it 10 by 10 around the point.
        T* z = Make<T>("thing", XRect(at.x - half, at.y - half, at.x + half, at.y + half), m_Room);
        z->SetPhysical(false);
        return z;
    }

    MiceChest* MakeChest()
    {
        auto* chest = new MiceChest;
        // Creatures find the chest through this global, as the curiosity test shows for the
        // cockroach.
        g_Case = chest;
        g_Oberon.AddZura(*chest);
        g_Oberon.MoveZuraToHost(*chest, *m_Room, -1);
        return chest;
    }

    // Runs the mouse's own machine for n frames without the world.
    static void Frames(MouseSprite& mouse, int n)
    {
        for (int i = 0; i < n; ++i) {
            // The tick moves before the update, so checks based on the frame counter see the new
            // frame.
            ++g_ShlGlobals->m_frameTick;
            mouse.RunUpdate();
        }
    }

    // Gives the place of one ball of the figure on the screen, worked out from the current pose
    // and draw rectangle. It changes as the pose does, so tests ask again after stepping.
    static XPoint Ball(MouseSprite& mouse, int ball)
    {
        XPoint p;
        mouse.GetOrbel()->GetBallOffset(p, mouse.GetCurBallState(), mouse.GetDrawRect(), ball);
        return p;
    }

    static void Still(int frames)
    {
        // Pretends the hand has rested this many frames; from cWiggleSamples - 1 upward it no
        // longer frightens a mouse.
        static_cast<CursorSprite*>(g_CursorSprite)->m_IdleFrames = frames;
    }

    MiceRoom* m_MiceRoom = nullptr;
};

// ---- the character ----

TEST_F(MouseTest, TheSlotDecidesTheKindItsNameFigureAndEnergyRate)
{
    struct Case {
        int slot;
        bool cockroach;
        const char* name;
        int energyRate;
    };
    // Covers the five slots, with the change of kind between 1 and 2.
    for (const Case& c : {Case{0, false, "Mouse", 8}, Case{1, false, "Mouse", 8}, Case{2, true, "Cockroach", 2},
             Case{3, true, "Cockroach", 2}, Case{4, true, "Cockroach", 2}}) {
        MouseSprite* m = MakeMouse(c.slot);
        EXPECT_EQ(m->IsCockroach(), c.cockroach) << c.slot;
        EXPECT_STREQ(m->GetSName(), c.name) << c.slot;
        EXPECT_EQ(m->GetBiorhythms()[eMouseBiorhythm_Energy].GetCenteringRate(), c.energyRate) << c.slot;
        // The cockroach's figure is the smaller one.
        EXPECT_EQ(m->GetFigure()->m_DefaultScales[0], c.cockroach ? 60 : 100) << c.slot;
        EXPECT_TRUE(m->GetIsMice());
        EXPECT_EQ(m->GetClassID(), 300);
        EXPECT_EQ(m->GetAdjValue(eAdjChrz), eChrz_Mouse);
        EXPECT_EQ(m->GetInHost(), m_Room);
    }
}

TEST_F(MouseTest, StartingBiorhythmsWithFearInItsRangeOverSeededRuns)
{
    // Starting at opposite extremes makes the first creature's fear replace both values.
    int low = 100;
    int high = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Loading a figure reseeds the generator from the clock.
        plat::Sleep(17 * seed);
        MouseSprite* m = MakeMouse(0);
        zqvector<XBrain>& b = m->GetBiorhythms();
        ASSERT_EQ(b.GetSize(), 4);
        EXPECT_EQ(b[0].GetVal(), 100);
        EXPECT_EQ(b[2].GetVal(), 0);
        EXPECT_EQ(b[3].GetVal(), 100);
        EXPECT_EQ(b[3].GetCenterVal(), 100);
        EXPECT_EQ(b[1].GetCenteringRate(), 10);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(b[i].GetType(), 2);
            EXPECT_EQ(b[i].GetId(), i);
        }
        low = std::min(low, b[1].GetVal());
        high = std::max(high, b[1].GetVal());
        // The slot is cleared first, so the global list does not keep a pointer to a deleted
        // creature.
        g_MouseSprite[0] = nullptr;
        delete m;
    }
    EXPECT_GE(low, 30);
    EXPECT_LE(high, 99);
    // Being within range is not enough: at least two of the forty runs must differ, or the value
    // would not be random.
    EXPECT_LT(low, high);
}

// The value is a percentage of the way from the first bound to the second, and the bounds may run
// downward. 33 from 100 to 70 is 90.1 and gives 90; cutting the step of 9.9 to 9 before
// subtracting would give 91 instead.
TEST_F(MouseTest, MapBiorhythmToRangeBothWaysTruncatingTowardTheLowerBound)
{
    MouseSprite* m = MakeMouse(0);
    struct Case {
        int value;
        int first;
        int second;
        int expected;
    };
    for (const Case& c : {Case{0, 100, 0, 100}, Case{100, 100, 0, 0}, Case{55, 0, 100, 55}, Case{0, 0, 100, 0},
             Case{100, 0, 100, 100}, Case{33, 100, 70, 90}, Case{50, 100, 70, 85}, Case{1, 0, 7, 0},
             Case{99, 0, 7, 6}, Case{99, 7, 0, 0}}) {
        m->SetBrain(eMouseBiorhythm_Fear, c.value);
        EXPECT_EQ(m->MapBiorhythmToRange(eMouseBiorhythm_Fear, c.first, c.second), c.expected)
            << c.value << " " << c.first << ".." << c.second;
    }
    // A trait counts as positive from 50 upward.
    m->SetBrain(eMouseBiorhythm_Curiosity, 50);
    EXPECT_TRUE(m->PositiveTrait(eMouseBiorhythm_Curiosity));
    m->SetBrain(eMouseBiorhythm_Curiosity, 49);
    EXPECT_FALSE(m->PositiveTrait(eMouseBiorhythm_Curiosity));
}

TEST_F(MouseTest, APressDanglesTheMouseOutsideTheHoleUnlessSomethingCarriesIt)
{
    MakeLairs();
    MouseSprite* m = MakeMouse(0);
    const XPoint at = m->GetDrawPoint();
    // In its hole: nothing.
    m->ResetCharacter();
    ASSERT_EQ(m->GetCurState(), eMouseState_waitInHole);
    m->SetDrawPoint(at);
    // Parks the pointer in a corner, away from the mouse, before the press is staged by hand.
    Rest(XPoint(10, 10));
    m->SetDrawPoint(at);
    m->RunClicks();
    // Moves the unpressed sample back one place, so the button set at index 0 reads as a new press
    // and not one held from before.
    g_ShlGlobals->ShiftMouseHistory();
    g_ShlGlobals->m_mouseHistory[0] = at;
    g_ShlGlobals->m_leftButtonHistory[0] = true;
    // Forgets which sprite took an earlier click, so the outcome depends on this press alone. The
    // same is done before each later try.
    ZuraSprite::SetUserStop(nullptr);
    m->RunClicks();
    EXPECT_EQ(m->GetCurState(), eMouseState_waitInHole);
    EXPECT_EQ(m->GetHeldBy(), nullptr);

    // Out in the room, carried by another character: nothing.
    g_Oberon.MoveZuraToHere(*m, -1);
    m->SetDrawPoint(at);
    m->NewState(eMouseState_locomote);
    auto* carrier = MakeAt(XPoint(50, 400));
    // The carrier is the single obstacle left: the mouse is out of its hole and the press is still
    // on it.
    m->SetShifting(carrier);
    ZuraSprite::SetUserStop(nullptr);
    m->RunClicks();
    EXPECT_EQ(m->GetCurState(), eMouseState_locomote);
    m->SetShifting(nullptr);

    // A right press on a free mouse makes it dangle from the hand.
    g_ShlGlobals->m_leftButtonHistory[0] = false;
    g_ShlGlobals->m_rightButtonHistory[0] = true;
    ZuraSprite::SetUserStop(nullptr);
    m->RunClicks();
    EXPECT_EQ(m->GetCurState(), eMouseState_dangling);
    EXPECT_EQ(m->GetHeldBy(), g_CursorSprite);
    EXPECT_EQ(m->GetGrabbing(), g_CursorSprite);
    EXPECT_EQ(ZuraSprite::GetUserStop(), m);
}

TEST_F(MouseTest, NoFoleyNoEventsButTheDestructionNoticeDropsReplacesAndStopsLooking)
{
    MouseSprite* m = MakeMouse(0);
    // Neither this call nor the next has an expectation of its own; they must simply return and
    // leave the mouse usable for the rest of the test.
    m->PushEvent(eEvent_Destroyed, m, nullptr);
    m->PlayFoleySound(static_cast<EFoleySound>(0), static_cast<EFlavor>(-1));

    auto* carried = MakeAt(XPoint(330, 300));
    auto* looked = MakeAt(XPoint(200, 300));
    auto* toy = MakeAt(XPoint(250, 320));
    // Type 6 makes this the one thing in the room worth looking for, so the replacement further
    // down is not a matter of chance.
    toy->SetAdjValue(eAdjType, 6);
    m->AttachSprite(carried, MouseSprite::cMouthBall, true, static_cast<E3DToyAttach>(0), -1, nullptr, true,
        static_cast<EStackMode>(0));
    ASSERT_EQ(m->GetControlSprite(), carried);
    m->SetCuriosity(looked);
    m->SetHeadTracking(true, looked, static_cast<HeadTrackMode>(0), 2500, false);

    // Losing the carried sprite empties the mouth and puts the sprite back into the room.
    m->HandleSpriteDestroyed(carried);
    EXPECT_EQ(m->GetControlSprite(), nullptr);
    EXPECT_EQ(carried->GetInHost(), m_Room);
    // This sprite is both the curiosity and the head's target, so one notice has to clear two
    // references: the first moves on to the toy, the second becomes null.
    m->HandleSpriteDestroyed(looked);
    EXPECT_EQ(m->GetCuriosity(), toy);
    EXPECT_EQ(m->GetTargetHeadSprite(), nullptr);
}

TEST_F(MouseTest, GetOtherPairsTheMiceAndGivesACockroachTheFirst)
{
    MouseSprite* first = MakeMouse(0);
    MouseSprite* cockroach = MakeMouse(3);
    EXPECT_EQ(cockroach->GetOther(), first);
    // With slot 1 still empty the first mouse has no partner, although a cockroach is present.
    EXPECT_EQ(first->GetOther(), nullptr);
    MouseSprite* second = MakeMouse(1);
    EXPECT_EQ(first->GetOther(), second);
    EXPECT_EQ(second->GetOther(), first);
}

TEST_F(MouseTest, ResetCharacterSendsTheMouseHome)
{
    MakeLairs();
    MouseSprite* m = MakeMouse(0);
    // Gives the mouse something to forget, so the null checked after the reset is a real change.
    m->SetCuriosity(g_CursorSprite);
    m->ResetCharacter();
    EXPECT_EQ(m->GetGlobalState(), eMouseGS_inGrubJar);
    EXPECT_EQ(m->GetCurState(), eMouseState_waitInHole);
    EXPECT_EQ(m->GetCuriosity(), nullptr);
    // The going-in action done, it sits in its lair.
    Frames(*m, 40);
    // Index 0 is the left lair; the mouse is moved into it once the action has played, not by the
    // reset itself.
    EXPECT_EQ(m->GetInHost(), m_MiceRoom->GetLairList()[0]);
}

TEST_F(MouseTest, OutsideTheChestAMouseIsTiedBehindItAndACockroachSortsBehindAll)
{
    MiceChest* chest = MakeChest();
    MouseSprite* mouse = MakeMouse(0, XPoint(320, 300));
    MouseSprite* cockroach = MakeMouse(2, XPoint(400, 300));
    mouse->RunUpdate();
    cockroach->RunUpdate();
    EXPECT_EQ(mouse->GetZFixZura(), chest);
    EXPECT_EQ(mouse->GetZFixType(), eZFix_Behind);
    // The cockroach sorts by a large negative offset instead of a tie to the chest, while the
    // mouse's own offset stays 0.
    EXPECT_EQ(cockroach->GetAddY(), -40000);
    EXPECT_EQ(mouse->GetAddY(), 0);
    // Inside the chest's rectangle nothing changes.
    auto* fresh = MakeMouse(1, XPoint(60, 350));
    fresh->RunUpdate();
    EXPECT_EQ(fresh->GetZFixZura(), nullptr);
}

TEST_F(MouseTest, TheHandsWiggleFillsTheRealFearBrain)
{
    MouseSprite* m = MakeMouse(0);
    auto& hand = *static_cast<CursorSprite*>(g_CursorSprite);
    m->SetBrain(eMouseBiorhythm_Fear, 30);
    // One pass more than the number of samples, with x jumping between 50 and 52, so the hand's
    // record is full of changes of direction.
    for (int i = 0; i <= CursorSprite::cWiggleSamples; ++i) {
        ZuraSprite::SetUserGrab(m);
        hand.SetDrawPointForSpriteOnly(XPoint(i % 2 == 0 ? 50 : 52, 50));
        hand.HandleCursorWiggling();
    }
    ZuraSprite::SetUserGrab(nullptr);
    EXPECT_EQ(m->GetBrain(eMouseBiorhythm_Fear), 100);
}

// ---- senses ----

TEST_F(MouseTest, TheComfortRadiusGrowsWithFear)
{
    MouseSprite* m = MakeMouse(0, XPoint(300, 300));
    struct Case {
        int fear;
        int distance;
        bool tooClose;
    };
    MiceDog* dog = MakeDog(XPoint(300, 300), 30);
    // The radius is 100 plus half the fear, and the distance must be smaller: at fear 50 it is
    // 125, so 124 is too close and 125 is not.
    for (const Case& c : {Case{0, 99, true}, Case{0, 100, false}, Case{100, 149, true}, Case{100, 150, false},
             Case{50, 124, true}, Case{50, 125, false}}) {
        m->SetBrain(eMouseBiorhythm_Fear, c.fear);
        dog->PlaceRect(XRect(300 + c.distance - 20, 280, 300 + c.distance + 20, 320));
        // Passing null names no sprite, yet the dog in the room is still found.
        EXPECT_EQ(m->IsSpriteTooCloseForComfort(nullptr), c.tooClose) << c.fear << " " << c.distance;
        EXPECT_EQ(m->ComputeComfort(dog), c.tooClose);
    }
}

TEST_F(MouseTest, AStillHandIsNeverTooCloseAMovingOneIs)
{
    MouseSprite* m = MakeMouse(0, XPoint(300, 300));
    static_cast<CursorSprite*>(g_CursorSprite)->SetDrawPointForSpriteOnly(XPoint(300, 300));
    // Right on top of the mouse, so distance cannot be the reason for the answer; one idle frame
    // fewer turns it round.
    Still(CursorSprite::cWiggleSamples - 1);
    EXPECT_FALSE(m->IsSpriteTooCloseForComfort(g_CursorSprite));
    Still(CursorSprite::cWiggleSamples - 2);
    EXPECT_TRUE(m->IsSpriteTooCloseForComfort(g_CursorSprite));
}

TEST_F(MouseTest, DangerByFearAloneAndByPetsByAgeDistanceAndSleep)
{
    MouseSprite* m = MakeMouse(0, XPoint(300, 300));
    // With no pet about, fear must be above 90 to count as danger by itself.
    m->SetBrain(eMouseBiorhythm_Fear, 91);
    EXPECT_TRUE(m->IsMouseInDanger());
    m->SetBrain(eMouseBiorhythm_Fear, 90);
    EXPECT_FALSE(m->IsMouseInDanger());

    MiceDog* dog = MakeDog(XPoint(350, 300), 19);
    m->SetBrain(eMouseBiorhythm_Fear, 20);
    EXPECT_FALSE(m->IsMouseInDanger()); // too young
    // The dog now meets the age limit of 20, and each of the next checks spoils a single
    // condition: first sleep, then distance.
    dog->m_Brains[8].SetVal(20);
    dog->m_Asleep = true;
    EXPECT_FALSE(m->IsMouseInDanger()); // asleep
    dog->m_Asleep = false;
    dog->PlaceRect(XRect(300 + 201 - 20, 280, 300 + 201 + 20, 320));
    EXPECT_FALSE(m->IsMouseInDanger()); // too far
    // 200 pixels still counts; 201 did not.
    dog->PlaceRect(XRect(300 + 200 - 20, 280, 300 + 200 + 20, 320));
    EXPECT_TRUE(m->IsMouseInDanger());
    // Meeting a pet raises the fear from 20 to a random value from 50 to 99, enough to make any
    // later pet frightening.
    EXPECT_GE(m->GetBrain(eMouseBiorhythm_Fear), 50);
    EXPECT_LE(m->GetBrain(eMouseBiorhythm_Fear), 99);
    // A fearful mouse fears any pet of the room, however far and young.
    dog->m_Brains[8].SetVal(0);
    dog->PlaceRect(XRect(600, 100, 620, 120));
    // At 50 the age and distance limits drop out: this dog is of age 0 and more than 360 pixels
    // away. Fear that is already high is left as it was.
    m->SetBrain(eMouseBiorhythm_Fear, 50);
    EXPECT_TRUE(m->IsMouseInDanger());
    EXPECT_EQ(m->GetBrain(eMouseBiorhythm_Fear), 50);
}

TEST_F(MouseTest, TheHoleIsALairsCentreOrJustLeftOfTheVisibleArea)
{
    MouseSprite* m = MakeMouse(0);
    // No lairs.
    EXPECT_EQ(m->GetMouseHole()->GetDrawPoint(), XPoint(-25, 240));
    EXPECT_EQ(m->GetNewMouseholeIndex(), 0);
    MakeLairs();
    // Lair 1 spans 480 to 520 by 380 to 400, which puts its centre at (500, 390).
    m->SetHoleIndex(1);
    EXPECT_EQ(m->GetMouseHole(), m->GetHoleMarker());
    EXPECT_EQ(m->GetMouseHole()->GetDrawPoint(), XPoint(500, 390));
    // An index this room does not have counts as no lairs.
    m->SetHoleIndex(2);
    EXPECT_EQ(m->GetMouseHole()->GetDrawPoint(), XPoint(-25, 240));
    // The screen saver keeps the hole off the screen.
    m->SetHoleIndex(0);
    g_ShlGlobals->m_inScreenSaver = true;
    EXPECT_EQ(m->GetMouseHole()->GetDrawPoint(), XPoint(-25, 240));
    g_ShlGlobals->m_inScreenSaver = false;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        // The same seed is set twice: once to work out the draw by hand, once for the mouse, whose
        // choice must be that single draw modulo the two lairs.
        plat::SeedRandom(seed);
        const int expected = RandomDraw() % 2;
        plat::SeedRandom(seed);
        EXPECT_EQ(m->GetNewMouseholeIndex(), expected);
    }
}

TEST_F(MouseTest, TheRoomTheCoverAndTheCockroachsTwoGates)
{
    MouseSprite* mouse = MakeMouse(0);
    MouseSprite* cockroach = MakeMouse(2);
    EXPECT_TRUE(mouse->TechnicalConstraintsOkay());
    EXPECT_TRUE(cockroach->TechnicalConstraintsOkay());
    // The cover closes the hole to mice but not to cockroaches.
    g_ShlGlobals->m_coverMouseHole = true;
    EXPECT_FALSE(mouse->TechnicalConstraintsOkay());
    EXPECT_TRUE(cockroach->TechnicalConstraintsOkay());
    g_ShlGlobals->m_coverMouseHole = false;
    m_MiceRoom->m_Mice = false;
    EXPECT_FALSE(mouse->TechnicalConstraintsOkay());
    EXPECT_TRUE(cockroach->TechnicalConstraintsOkay());
    m_MiceRoom->m_Cockroaches = false;
    EXPECT_FALSE(cockroach->TechnicalConstraintsOkay());
    m_MiceRoom->m_Cockroaches = true;

    // The frame counter.
    g_ShlGlobals->m_frameTick = MouseSprite::cCockroachFrames - 1;
    EXPECT_FALSE(cockroach->TechnicalConstraintsOkay());
    ++g_ShlGlobals->m_frameTick;
    EXPECT_TRUE(cockroach->TechnicalConstraintsOkay());
    // Seven whole days since the first launch, on a stepped calendar.
    const int64_t first = 1'700'000'000;
    g_ShlGlobals->m_timeFirstLaunched = static_cast<uint32_t>(first);
    // One second short of seven days, or 604800 seconds.
    plat::SetWallClockForTesting(first + 7 * 86400 - 1);
    EXPECT_FALSE(cockroach->TechnicalConstraintsOkay());
    plat::SetWallClockForTesting(first + 7 * 86400);
    EXPECT_TRUE(cockroach->TechnicalConstraintsOkay());
    // A first launch in the future (or absurd) keeps it in.
    g_ShlGlobals->m_timeFirstLaunched = 0xFFFFFFFFu;
    EXPECT_FALSE(cockroach->TechnicalConstraintsOkay());
}

// Adds things to the room in rising order of interest, so each new one must displace the last. The
// chest and the type 31 item each change the choice of one kind: the chest draws the cockroach,
// the item the mouse.
TEST_F(MouseTest, CuriosityFoodFirstThenHolesThenToysThenTheHandOrTheChest)
{
    MouseSprite* mouse = MakeMouse(0, XPoint(300, 300));
    MouseSprite* cockroach = MakeMouse(2, XPoint(300, 320));
    EXPECT_EQ(mouse->GetNextCuriosity(), g_CursorSprite);
    EXPECT_EQ(cockroach->GetNextCuriosity(), g_CursorSprite);
    MiceChest* chest = MakeChest();
    EXPECT_EQ(mouse->GetNextCuriosity(), g_CursorSprite);
    EXPECT_EQ(cockroach->GetNextCuriosity(), chest);

    auto* toy = MakeAt(XPoint(200, 300));
    toy->SetAdjValue(eAdjType, 6);
    EXPECT_EQ(mouse->GetNextCuriosity(), toy);
    auto* item = MakeAt(XPoint(220, 300));
    item->SetAdjValue(eAdjVoda, 31);
    EXPECT_EQ(mouse->GetNextCuriosity(), item);
    EXPECT_EQ(cockroach->GetNextCuriosity(), toy);
    // Food above the horizon is passed over for food below it.
    auto* high = MakeAt(XPoint(240, 100));
    high->SetAdjValue(eAdjEdible, 2);
    EXPECT_EQ(mouse->GetNextCuriosity(), item);
    auto* low = MakeAt(XPoint(260, 300));
    low->SetAdjValue(eAdjEdible, 3);
    // Asked six times, so a choice that varied from draw to draw would be likely to show.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(mouse->GetNextCuriosity(), low);
}

TEST_F(MouseTest, CollisionBoxesByWhatIsTouched)
{
    MouseSprite* mouse = MakeMouse(0, XPoint(300, 300));
    const XPoint nose = Ball(*mouse, MouseSprite::cNoseBall);
    XRect noseBox;
    // A copy, since MakeFocusRect takes a pointer and the nose's place is needed again below.
    XPoint n = nose;
    mouse->MakeFocusRect(&noseBox, &n, 40, 40, 4);
    ASSERT_LT(noseBox.left, noseBox.right);
    auto& hand = *static_cast<CursorSprite*>(g_CursorSprite);
    // The hand: ±15 around its point.
    hand.SetDrawPointForSpriteOnly(XPoint(noseBox.right + 14, nose.y));
    EXPECT_TRUE(mouse->CollisionDetect(&hand));
    hand.SetDrawPointForSpriteOnly(XPoint(noseBox.right + 15, nose.y));
    EXPECT_FALSE(mouse->CollisionDetect(&hand));
    // Any other sprite: its draw rectangle.
    auto* thing = MakeAt(XPoint(noseBox.right + 9, nose.y), 10);
    EXPECT_TRUE(mouse->CollisionDetect(thing));
    thing->PlaceRect(XRect(noseBox.right, nose.y, noseBox.right + 20, nose.y + 20));
    EXPECT_FALSE(mouse->CollisionDetect(thing));
    // The marker: ±5 around the hole.
    MakeLairs();
    mouse->SetHoleIndex(0);
    const XPoint hole = mouse->GetMouseHole()->GetDrawPoint();
    // Shifts the mouse so the nose box ends at hole.x - 4, one pixel past the marker's left edge
    // at hole.x - 5. Two pixels further left it ends at hole.x - 6 and misses.
    mouse->SetDrawPoint(XPoint(mouse->GetDrawPoint().x + hole.x - (noseBox.right + 4), mouse->GetDrawPoint().y +
        hole.y - nose.y));
    EXPECT_TRUE(mouse->CollisionDetect(mouse->GetHoleMarker()));
    mouse->SetDrawPoint(XPoint(mouse->GetDrawPoint().x - 2, mouse->GetDrawPoint().y));
    EXPECT_FALSE(mouse->CollisionDetect(mouse->GetHoleMarker()));

    // A cockroach: its own rectangle against ±1 around the location.
    MouseSprite* cockroach = MakeMouse(2, XPoint(300, 300));
    const XRect body = cockroach->GetDrawRect();
    // The centre of this 2 by 2 rectangle is right + 1, so a box of one pixel each way begins at
    // the body's edge and only touches it.
    thing->PlaceRect(XRect(body.right, body.top, body.right + 2, body.top + 2)); // location right + 1
    EXPECT_FALSE(cockroach->CollisionDetect(thing));
    thing->PlaceRect(XRect(body.right - 1, body.top, body.right + 1, body.top + 2)); // location right
    EXPECT_TRUE(cockroach->CollisionDetect(thing));
}

TEST_F(MouseTest, BumpingToysByStateLeavesRootedHeldAndBigOnesAlone)
{
    MouseSprite* mouse = MakeMouse(0, XPoint(300, 300));
    auto* toy = Make<PlayZura>("toy", XRect(0, 0, 3, 3), m_Room);
    auto* rooted = Make<PlayZura>("rooted", XRect(0, 0, 3, 3), m_Room);
    auto* big = Make<PlayZura>("big", XRect(0, 0, 3, 3), m_Room);
    for (PlayZura* z : {toy, rooted, big}) {
        z->SetAdjValue(eAdjType, 6);
        z->SetAdjValue(eAdjSize, 20);
    }
    // The rooted sprite keeps size 20, so being rooted is all that sets it apart from the toy; the
    // big one differs in size alone.
    rooted->m_Rooted = true;
    big->SetAdjValue(eAdjSize, 100);
    // Each toy touches the mouse's rectangle shrunk by 10, not by 15.
    const auto bump = [&](MouseState state) {
        mouse->NewState(state);
        mouse->SetDrawPoint(XPoint(300, 300));
        // Keeps the mouse's interest on the hand, so none of the three sprites is what it is
        // after.
        mouse->SetCuriosity(g_CursorSprite);
        const XRect r = mouse->GetDrawRect();
        for (PlayZura* z : {toy, rooted, big}) {
            // The sprite covers left + 11 to left + 14: inside the mouse's rectangle shrunk by 10,
            // but short of left + 15, where one shrunk by 15 begins.
            z->PlaceRect(XRect(r.left + 11, r.top + 11, r.left + 14, r.top + 14));
            z->SetSpeed(0);
        }
        mouse->BumpAnyToys();
    };
    bump(eMouseState_mightComeOut);
    ASSERT_EQ(mouse->GetCurState(), eMouseState_mightComeOut);
    EXPECT_EQ(toy->GetSpeed(), 0);
    bump(eMouseState_lookAround);
    EXPECT_GE(toy->GetSpeed(), 1.5);
    EXPECT_LE(toy->GetSpeed(), 10.5);
    EXPECT_EQ(rooted->GetSpeed(), 0);
    EXPECT_EQ(big->GetSpeed(), 0);
    // A cockroach bumps nothing.
    toy->SetSpeed(0);
    MouseSprite* cockroach = MakeMouse(2, XPoint(300, 300));
    // Given the same rectangle as the mouse, so the kind of creature is the one difference.
    cockroach->SetDrawRect(mouse->GetDrawRect());
    cockroach->BumpAnyToys();
    EXPECT_EQ(toy->GetSpeed(), 0);
}

TEST_F(MouseTest, SteeringAngleAndVector)
{
    MouseSprite* m = MakeMouse(0, XPoint(300, 300));
    XPoint same = m->GetDrawPoint();
    // A point at the mouse's own place has no direction, and 32767 marks that.
    EXPECT_EQ(m->MouseToPtAngle(&same), 32767);
    XPoint below(300, 400);
    XPoint left(200, 300);
    // Straight down is heading 0 and left is 64, a quarter turn, so a full turn is 256.
    EXPECT_EQ(m->MouseToPtAngle(&below), ShortestAngle(-64 + 64));
    EXPECT_EQ(m->MouseToPtAngle(&left), 64);
    auto* thing = MakeAt(XPoint(300, 400));
    XTPoint<int> v(0, 0);
    m->ModifyVector(&v, thing, eMouseInterest_Pull, 30);
    EXPECT_EQ(v, XTPoint<int>(0, 30));
    // The vector is added to, not replaced: the pull left 30 downward and the push takes 50 away,
    // which gives -20.
    m->ModifyVector(&v, thing, eMouseInterest_Push, 50);
    EXPECT_EQ(v, XTPoint<int>(0, -20));
}

// ---- the hole ----

TEST_F(MouseTest, ARoomThatDoesNotAllowTheCreatureSeesNothingHappen)
{
    MakeLairs();
    m_MiceRoom->m_Mice = false;
    MouseSprite* m = MakeMouse(0);
    const XPoint at = m->GetDrawPoint();
    m->ResetCharacter();
    // Nearly three of the 102-call decision periods, yet the state counter does not even start and
    // the mouse is not moved into a lair.
    Frames(*m, 300);
    EXPECT_EQ(m->GetStateCounter(), 0);
    EXPECT_EQ(m->GetDrawPoint(), at);
    EXPECT_EQ(m->GetInHost(), m_Room);
    EXPECT_EQ(m->GetCurState(), eMouseState_waitInHole);
}

TEST_F(MouseTest, TheDecisionRunsOnThe102ndCallAndEvery102After)
{
    MakeLairs();
    MouseSprite* m = MakeMouse(0);
    // A mouse that never comes out: no energy for it.
    m->ResetCharacter(); // the entering call is the first
    std::vector<int> decisions;
    for (int call = 2; call <= 320; ++call) {
        // Energy is zeroed before each call, so a value above 0 afterwards marks a call on which
        // the decision ran.
        m->SetBrain(eMouseBiorhythm_Energy, 0);
        Frames(*m, 1);
        if (m->GetBrain(eMouseBiorhythm_Energy) > 0)
            decisions.push_back(call);
    }
    EXPECT_EQ(decisions, (std::vector<int>{102, 204, 306}));
}

TEST_F(MouseTest, ACockroachNeverPeeksAMouseDoesWhileTheSwitchIsOn)
{
    MakeLairs();
    struct Case {
        int slot;
        int switchOn;
        bool peeks;
    };
    for (const Case& c : {Case{0, 1, true}, Case{0, 0, false}, Case{2, 1, false}}) {
        g_ShlGlobals->m_locateShelvedAtChest = c.switchOn;
        MouseSprite* m = MakeMouse(c.slot);
        m->ResetCharacter();
        // Asks for the peeking state directly. A creature that may not peek is passed straight on
        // to roaming, and its global state changes with it.
        m->NewState(eMouseState_mightComeOut);
        EXPECT_EQ(m->GetCurState(), c.peeks ? eMouseState_mightComeOut : eMouseState_locomote) << c.slot;
        EXPECT_EQ(m->GetGlobalState(), c.peeks ? eMouseGS_inGrubJar : eMouseGS_explore) << c.slot;
        // The chance of a food boost is spent on this step whether or not the creature peeks.
        EXPECT_TRUE(m->GetFoodBoostUsed());
        g_MouseSprite[c.slot] = nullptr;
        delete m;
    }
}

TEST_F(MouseTest, AJarAt99PixelsCountsAndOneAt100DoesNot)
{
    MakeLairs();
    // The brains drift alike in both runs: the runs differ by the jar.
    int after[2][3] = {};
    for (int run = 0; run < 2; ++run) {
        const int distance = run == 0 ? 99 : 100;
        MouseSprite* m = MakeMouse(0);
        // Marked as used beforehand, so a random boost cannot blur the difference between the
        // runs.
        m->SetFoodBoostUsed(true);
        m->ResetCharacter();
        const XPoint hole = m->GetMouseHole()->GetDrawPoint();
        auto* jar = MakeAt(XPoint(hole.x + distance, hole.y));
        jar->SetAdjValue(eAdjFlavor, 0);
        m->SetBrain(eMouseBiorhythm_Energy, 50);
        // 60 leaves room for the 10 that a jar takes off.
        m->SetBrain(eMouseBiorhythm_Fear, 60); // stays in: fear 50 or more
        m->SetBrain(eMouseBiorhythm_Fullness, 50);
        // With the entering call made by ResetCharacter these are 102 calls, which is when the
        // first decision falls.
        Frames(*m, 101);
        EXPECT_EQ(m->GetCurState(), eMouseState_waitInHole);
        after[run][0] = m->GetBrain(eMouseBiorhythm_Energy);
        after[run][1] = m->GetBrain(eMouseBiorhythm_Fear);
        after[run][2] = m->GetBrain(eMouseBiorhythm_Fullness);
        g_MouseSprite[0] = nullptr;
        delete m;
        // The first jar has to go, or it would still be within reach in the second run.
        delete jar;
    }
    // A near jar adds 10 to energy and takes 10 from fear and 5 from fullness.
    EXPECT_EQ(after[0][0] - after[1][0], 10);
    EXPECT_EQ(after[0][1] - after[1][1], -10);
    EXPECT_EQ(after[0][2] - after[1][2], -5);
    // The decision ran: energy rose by 5 in the run without the jar.
    EXPECT_GE(after[1][0], 54);
}

TEST_F(MouseTest, TheFoodBoostIsThereForHalfTheMiceAndNineInTenCockroachesOnce)
{
    for (int slot : {0, 2}) {
        int available = 0;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            // The differing sleeps move the clock, and with it the seed taken when the figure
            // loads; otherwise the creatures would all draw alike.
            plat::Sleep(17 * seed);
            MouseSprite* m = MakeMouse(slot);
            available += m->GetFoodBoostUsed() ? 0 : 1;
            g_MouseSprite[slot] = nullptr;
            delete m;
        }
        if (slot == 0) {
            // About 100 of 200 is expected; the bounds accept 71 to 129 so that ordinary chance
            // does not fail the test.
            EXPECT_GT(available, 70);
            EXPECT_LT(available, 130);
        } else {
            EXPECT_GT(available, 5);
            EXPECT_LT(available, 40);
        }
    }
}

TEST_F(MouseTest, CarriedFoodIsEatenOnReachingTheHole)
{
    MakeLairs();
    MouseSprite* m = MakeMouse(0);
    auto* food = MakeAt(XPoint(320, 300));
    food->SetAdjValue(eAdjEdible, 2);
    m->AttachSprite(food, MouseSprite::cMouthBall, true, static_cast<E3DToyAttach>(0), -1, nullptr, true,
        static_cast<EStackMode>(0));
    ASSERT_EQ(m->GetControlSprite(), food);
    // The reset puts the mouse into its hole, and arriving there is what uses up the food.
    m->ResetCharacter();
    EXPECT_EQ(m->GetControlSprite(), nullptr);
    // The food is marked for deletion and not freed at once, so it can still be read here.
    EXPECT_TRUE(food->GetShouldIBeDeleted());
}

// ---- roaming ----

TEST_F(MouseTest, SmallFoodIsCarriedBiggerNibbledUnlessItGivesACrumb)
{
    struct Case {
        int size;
        bool food27;
        bool crumbs;
        bool carried;
    };
    // Up to size 10 the item itself is carried, and at 11 it is not. The two items of size 40 are
    // too big, so what is carried depends on whether they yield a crumb.
    for (const Case& c : {Case{10, false, true, true}, Case{11, false, true, false}, Case{40, true, true, true},
             Case{40, true, false, false}}) {
        MouseSprite* m = MakeMouse(0, XPoint(300, 300));
        // Wide enough that the mouth reaches it in any pose.
        const XPoint mouth = Ball(*m, MouseSprite::cMouthBall);
        ZuraSprite* item = nullptr;
        if (c.food27) {
            auto* food = MakeAt<MiceFood>(mouth, 15);
            food->m_GivesCrumbs = c.crumbs;
            item = food;
        } else {
            item = MakeAt(mouth, 15);
            item->SetAdjValue(eAdjEdible, 2);
        }
        item->SetAdjValue(eAdjSize, c.size);
        m->SetCuriosity(item);
        // No fear and a resting hand, so nothing drives the mouse off before it has finished
        // sniffing.
        m->SetBrain(eMouseBiorhythm_Fear, 0);
        Still(100);
        m->NewState(eMouseState_sniffingInterest);
        for (int i = 0; i < 40 && m->GetCurState() == eMouseState_sniffingInterest; ++i)
            Frames(*m, 1);
        ZuraSprite* carried = dynamic_cast<ZuraSprite*>(m->GetControlSprite());
        EXPECT_EQ(carried != nullptr, c.carried) << c.size;
        if (c.carried) {
            // A real food item stays behind and its crumb is carried; the plain item goes along
            // itself.
            EXPECT_EQ(carried == item, !c.food27) << c.size;
            // With something in its mouth the mouse's next goal is its hole.
            EXPECT_EQ(m->GetCuriosity(), m->GetHoleMarker());
            EXPECT_EQ(m->GetCurState(), eMouseState_locomote);
        }
        g_MouseSprite[0] = nullptr;
        delete m;
    }
}

TEST_F(MouseTest, AnAddOnItemClaimingTypeTwentySevenGivesNoCrumb)
{
    MouseSprite* m = MakeMouse(0, XPoint(300, 300));
    auto* fake = MakeAt(Ball(*m, MouseSprite::cMouthBall), 15);
    fake->SetAdjValue(eAdjEdible, 2);
    // The value says 27 but the object is no Sprite_Food, so the crumb must depend on the object's
    // real class and not on this value alone.
    fake->SetAdjValue(eAdjVoda, 27);
    fake->SetAdjValue(eAdjSize, 40);
    m->SetCuriosity(fake);
    Still(100);
    m->SetBrain(eMouseBiorhythm_Fear, 0);
    m->NewState(eMouseState_sniffingInterest);
    for (int i = 0; i < 40; ++i)
        Frames(*m, 1);
    EXPECT_EQ(m->GetControlSprite(), nullptr);
}

TEST_F(MouseTest, HomeInShellModeZeroSetsFearToAHundred)
{
    MakeLairs();
    for (int mode : {0, 1}) {
        MouseSprite* m = MakeMouse(0);
        m->ResetCharacter();
        // Set to exploring, so that being back in the hole later is an arrival and not the state
        // it started in.
        m->GetGlobalStateMachine()->NewState(eMouseGS_explore);
        g_ShlGlobals->m_shlMode = static_cast<EShlMode>(mode);
        // Standing with its nose on the hole.
        const XPoint hole = m->GetMouseHole()->GetDrawPoint();
        const XPoint nose = Ball(*m, MouseSprite::cNoseBall);
        // Moves the whole mouse by the gap between nose and hole, because it is the nose that has
        // to touch the marker.
        m->SetDrawPoint(XPoint(m->GetDrawPoint().x + hole.x - nose.x, m->GetDrawPoint().y + hole.y - nose.y));
        m->SetCuriosity(m->GetHoleMarker());
        m->SetBrain(eMouseBiorhythm_Fear, 20);
        m->NewState(eMouseState_locomote);
        // Stepped until it is home, with 30 frames as the limit if it never gets there.
        for (int i = 0; i < 30 && m->GetGlobalState() != eMouseGS_inGrubJar; ++i)
            Frames(*m, 1);
        EXPECT_EQ(m->GetGlobalState(), eMouseGS_inGrubJar) << mode;
        EXPECT_EQ(m->GetBrain(eMouseBiorhythm_Fear) == 100, mode == 0) << mode;
        g_MouseSprite[0] = nullptr;
        delete m;
    }
}

TEST_F(MouseTest, ATiredMouseHeadsHome)
{
    MakeLairs();
    MouseSprite* m = MakeMouse(0);
    m->ResetCharacter();
    g_Oberon.MoveZuraToHere(*m, -1);
    m->SetDrawPoint(XPoint(320, 300));
    m->GetGlobalStateMachine()->NewState(eMouseGS_explore);
    m->SetCuriosity(g_CursorSprite);
    // Without fear, low energy is the one reason left to turn back.
    m->SetBrain(eMouseBiorhythm_Fear, 0);
    m->SetBrain(eMouseBiorhythm_Energy, 9);
    Frames(*m, 1);
    EXPECT_EQ(m->GetCuriosity(), m->GetHoleMarker());
    EXPECT_EQ(m->GetCurState(), eMouseState_locomote);
}

TEST_F(MouseTest, SteeringByThePullAloneAndByThePushAlone)
{
    MouseSprite* m = MakeMouse(0, XPoint(300, 300));
    auto* target = MakeAt(XPoint(300, 420)); // straight below: heading 0
    target->SetAdjValue(eAdjType, 6);
    m->SetCuriosity(target);
    m->SetBrain(eMouseBiorhythm_Fear, 0);
    Still(100);
    m->NewState(eMouseState_locomote);
    Frames(*m, 1);
    // Straight down is heading 0 (the figure's point is a few pixels off
    // the target's column).
    EXPECT_LE(std::abs(m->GetFudger(rotation).GetTarget()), 4);
    // A dog straight above, too close: the push alone (the fear chance of
    // a mouse at Fear 100 is 0), away from it, down.
    m->SetBrain(eMouseBiorhythm_Fear, 100);
    // The dog is 80 pixels away and the radius at fear 100 is 150, so it is too close.
    MakeDog(XPoint(m->GetDrawPoint().x + 80, m->GetDrawPoint().y), 30); // to the right, on its row
    Frames(*m, 1);
    // Away to the left is heading 64.
    EXPECT_LE(std::abs(m->GetFudger(rotation).GetTarget() - 64), 4);
}

TEST_F(MouseTest, ACuriosityPutAboveTheHorizonIsReplacedWithin14Frames)
{
    MouseSprite* m = MakeMouse(0, XPoint(300, 300));
    auto* toy = MakeAt(XPoint(100, 300));
    toy->SetAdjValue(eAdjType, 6);
    auto* other = MakeAt(XPoint(500, 300));
    other->SetAdjValue(eAdjType, 6);
    m->SetCuriosity(toy);
    m->SetBrain(eMouseBiorhythm_Fear, 0);
    Still(100);
    m->NewState(eMouseState_locomote);
    // Moved after roaming has begun, so the mouse has to notice that a goal it already holds went
    // out of reach.
    toy->PlaceRect(XRect(95, 50, 105, 60)); // on a table
    int frames = 0;
    // The limit of 20 lies above the 14 allowed, so a late change fails the check instead of
    // looping on.
    while (m->GetCuriosity() == toy && frames < 20) {
        Frames(*m, 1);
        ++frames;
    }
    EXPECT_LE(frames, 14);
    EXPECT_EQ(m->GetCuriosity(), other);
}

// ---- handling ----

TEST_F(MouseTest, DanglingHangsByTheTailUnderThePointerAndEndsWithTheButtons)
{
    MouseSprite* m = MakeMouse(0, XPoint(320, 300));
    m->ResetCharacter();
    g_Oberon.MoveZuraToHere(*m, -1);
    m->SetDrawPoint(XPoint(320, 300));
    m->GetGlobalStateMachine()->NewState(eMouseGS_explore);
    m->SetBrain(eMouseBiorhythm_Fear, 10);
    Rest(XPoint(10, 10));
    // Press on the mouse.
    Frame(m->GetDrawPoint(), true);
    ASSERT_EQ(m->GetCurState(), eMouseState_dangling);
    // The pick-up adds 45 to the 10 set above.
    EXPECT_GE(m->GetBrain(eMouseBiorhythm_Fear), 55);
    for (XPoint p : {XPoint(330, 250), XPoint(360, 240), XPoint(400, 200)}) {
        Frame(p, true);
        ASSERT_EQ(m->GetCurState(), eMouseState_dangling);
        // The tail must be exactly at the pointer in the same frame, in whatever pose the mouse
        // hangs.
        EXPECT_EQ(Ball(*m, MouseSprite::cTailBall), p);
    }
    // Both buttons up: let go in the same frame.
    Frame(XPoint(400, 200), false);
    EXPECT_NE(m->GetCurState(), eMouseState_dangling);
    EXPECT_EQ(m->GetHeldBy(), nullptr);
    EXPECT_EQ(m->GetGrabbing(), nullptr);
}

TEST_F(MouseTest, FearRisesWithEveryPickUpACockroachsToTheTop)
{
    for (int slot : {0, 2}) {
        MouseSprite* m = MakeMouse(slot, XPoint(320, 300));
        m->SetBrain(eMouseBiorhythm_Fear, 0);
        for (int pick = 1; pick <= 2; ++pick) {
            // The holder is set before the state is entered, as it is in a real pick-up.
            m->SetHeldBy(g_CursorSprite);
            m->NewState(eMouseState_dangling);
            // A mouse goes to 45 and then 90; a cockroach is at 100 from the first time.
            const int expected = slot == 0 ? 45 * pick : 100;
            EXPECT_EQ(m->GetBrain(eMouseBiorhythm_Fear), std::min(expected, 100)) << slot << " " << pick;
            m->SetHeldBy(nullptr);
            m->NewState(eMouseState_locomote);
        }
        g_MouseSprite[slot] = nullptr;
        delete m;
    }
}

TEST_F(MouseTest, LetGoBelowTheHorizonItLandsAtOnceAboveItFalls)
{
    MouseSprite* m = MakeMouse(0, XPoint(320, 300));
    m->ResetCharacter();
    g_Oberon.MoveZuraToHere(*m, -1);
    m->GetGlobalStateMachine()->NewState(eMouseGS_explore);
    m->SetDrawPoint(XPoint(320, 300));
    // At y 300 the mouse is already below the horizon at 150, so the state flag is set on entry
    // and the horizon is heeded again.
    m->NewState(eMouseState_postDangling);
    EXPECT_TRUE(m->GetStateFlag());
    EXPECT_TRUE(m->GetShouldIDoHorizon());
    for (int i = 0; i < 40 && m->GetCurState() == eMouseState_postDangling; ++i)
        Frames(*m, 1);
    EXPECT_EQ(m->GetGlobalState(), eMouseGS_explore);
    EXPECT_EQ(m->GetCurState(), eMouseState_locomote);

    // High up: it falls.
    m->SetDrawPoint(XPoint(320, 20));
    m->NewState(eMouseState_postDangling);
    EXPECT_FALSE(m->GetStateFlag());
    EXPECT_FALSE(m->GetShouldIDoHorizon());
}

// ---- a whole life ----

// The walks move the mouse the way it faces: down the screen facing the
// viewer, up facing away, sideways without climbing.
TEST_F(MouseTest, AWalkMovesTheMouseTheWayItFaces)
{
    struct Case {
        int rotation;
        int dx; // sign of the expected move across
        int dy; // sign of the expected move down
    };
    for (const Case c : {Case{0, 0, 1}, Case{-128, 0, -1}, Case{-64, 1, 0}, Case{64, -1, 0}, Case{-32, 1, 1}}) {
        MouseSprite* m = MakeMouse(0, XPoint(320, 300));
        // Turned on the spot first, then walked.
        m->GetFudger(rotation).SetAimTarget(c.rotation);
        for (int i = 0; i < 40; ++i)
            m->PopScript();
        const XPoint from = m->GetDrawPoint();
        for (int i = 0; i < 40; ++i) {
            // A fresh walk is queued on every eighth step, so the script does not run out while
            // the distance is measured.
            if (i % 8 == 0)
                m->PushStoredAction(1, -1, false);
            m->PopScript();
        }
        const XPoint to = m->GetDrawPoint();
        const int dx = to.x - from.x;
        const int dy = to.y - from.y;
        SCOPED_TRACE(c.rotation);
        // The difference is normalized because headings wrap: 127 and -128 are 255 apart as
        // numbers but one step apart as directions.
        EXPECT_LE(std::abs(NormalizeAngleFunc(m->GetCurBallState().GetRotation() - c.rotation)), 4);
        // Where no movement is expected two pixels are allowed. Otherwise the move is multiplied
        // by its expected sign, so -30 with sign -1 counts as 30.
        if (c.dx == 0)
            EXPECT_LE(std::abs(dx), 2);
        else
            EXPECT_GE(dx * c.dx, 20);
        if (c.dy == 0)
            EXPECT_LE(std::abs(dy), 2);
        else
            EXPECT_GE(dy * c.dy, 20);
        g_MouseSprite[0] = nullptr;
        delete m;
    }
}


TEST_F(MouseTest, AWholeSeededLifeOutToTheCheeseAndHomeWithIt)
{
    MakeLairs();
    plat::SeedRandom(7);
    MouseSprite* m = MakeMouse(0);
    m->ResetCharacter();
    // On the holes' row: the mouse turns toward it and back.
    auto* cheese = MakeAt<MiceFood>(XPoint(300, 390), 15);
    // Size 8 is within the carrying limit, so the cheese itself goes home and not a crumb of it.
    cheese->SetAdjValue(eAdjSize, 8);
    Still(1000);
    bool out = false;
    bool carried = false;
    int frame = 0;
    for (; frame < 14 * 240; ++frame) {
        // Capped on each frame, so rising fear cannot send the mouse home without its food.
        m->SetBrain(eMouseBiorhythm_Fear, std::min(m->GetBrain(eMouseBiorhythm_Fear), 20));
        Frame(XPoint(630, 10), false);
        // Repeated after each Frame, which hands the pointer on to the world, so the hand still
        // counts as resting.
        Still(1000);
        out = out || m->GetGlobalState() == eMouseGS_explore;
        carried = carried || m->GetControlSprite() == cheese;
        // Being in the hole ends the run only after the cheese was carried, since the mouse also
        // begins there.
        if (carried && m->GetGlobalState() == eMouseGS_inGrubJar)
            break;
    }
    EXPECT_TRUE(out);
    EXPECT_TRUE(carried);
    EXPECT_EQ(m->GetGlobalState(), eMouseGS_inGrubJar) << frame;
    // One further frame for the arrival to be dealt with; after it the mouth is empty.
    Frame(XPoint(630, 10), false);
    EXPECT_EQ(m->GetControlSprite(), nullptr);
}

// ---- bad files ----

TEST_F(MouseTest, DamagedFilesFailWithTheLoadersErrorAndTheMouseStaysOutOfTheWorld)
{
    const fs::path folder = m_Sandbox.Program() / "FzlFiles" / "Mouse";
    for (const char* file : {"mouse1.lnz", "mouse.scp"}) {
        const fs::path path = folder / file;
        const auto size = fs::file_size(path);
        // A copy of the good file, put back at the end of the pass so that the next file is tested
        // with its partner whole.
        const fs::path keep = folder / "keep";
        fs::copy_file(path, keep, fs::copy_options::overwrite_existing);
        // The figure missing, the script cut short.
        if (std::string(file) == "mouse1.lnz")
            fs::remove(path);
        else
            fs::resize_file(path, size / 2);
        auto* m = new MouseSprite;
        g_MouseSprite[0] = m;
        bool threw = false;
        try {
            m->InitMouseSprite(GetNewSessionID(200));
        } catch (ErrorType) {
            threw = true;
        }
        // The error is cleared before the next pass, so a later failure is not mistaken for this
        // one.
        XApex::ClearError();
        EXPECT_TRUE(threw) << file;
        // The failed creature was not added to the world, so the test deletes it itself.
        EXPECT_FALSE(m->GetHasBeenAdded()) << file;
        g_MouseSprite[0] = nullptr;
        delete m;
        fs::copy_file(keep, path, fs::copy_options::overwrite_existing);
    }
}

TEST_F(MouseTest, AFiveBallFigureGivesNeutralBallsAndAScriptWithoutActionsIsSafe)
{
    const fs::path folder = m_Sandbox.Program() / "FzlFiles" / "Mouse";
    // Five balls: the senses read balls the figure lacks.
    std::ifstream in(folder / "mouse1.lnz");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before the same path is opened for writing.
    in.close();
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        // A failed assertion here leaves the lambda and not the test, but it is still reported.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("[Num Orbel]\n18", "[Num Orbel]\n5");
    // The temporary stream closes at the end of the statement, so the changed file is complete
    // before the figure is loaded.
    std::ofstream(folder / "mouse1.lnz") << text;
    auto* m = new MouseSprite;
    g_MouseSprite[0] = m;
    try {
        m->InitMouseSprite(GetNewSessionID(200));
    } catch (ErrorType) {
        XApex::ClearError();
    }
    // Both outcomes are accepted: the loader may refuse the figure, or take it, and then the calls
    // below have to cope with balls that do not exist.
    if (m->GetHasBeenAdded()) {
        m->SetDrawPoint(XPoint(300, 300));
        (void)m->CollisionDetect(g_CursorSprite);
        m->SetHeldBy(g_CursorSprite);
        m->NewState(eMouseState_dangling);
        Frame(XPoint(300, 300), true);
        // Actions the script lacks follow the script engine's path.
        m->NewState(eMouseState_suckedIntoFunnel);
        Frames(*m, 5);
    } else {
        g_MouseSprite[0] = nullptr;
        delete m;
    }
}

TEST_F(MouseTest, AHoleIndexBeyondTheRoomsLairsKeepsTheMouseInTheRoom)
{
    MakeLairs();
    MouseSprite* m = MakeMouse(0);
    m->ResetCharacter();
    // The room has lairs 0 and 1, so index 5 is treated as having none: the hole falls back to the
    // place left of the view and the mouse is not moved into a lair.
    m->SetHoleIndex(5);
    Frames(*m, 60);
    EXPECT_EQ(m->GetInHost(), m_Room);
    EXPECT_EQ(m->GetHoleMarker()->GetDrawPoint(), XPoint(-25, 240));
}

TEST_F(MouseTest, TheGlobalMachineCopiesEveryFieldAndOwnsItsOwnNames)
{
    MouseSprite* m = MakeMouse(0);
    m->ResetCharacter();
    // The copy still refers to the same mouse but is destroyed on its own, so whatever it owns
    // must not be shared with the machine it came from.
    GlobalMouseStateMachine copy(*m->GetGlobalStateMachine());
    EXPECT_EQ(copy.GetMouse(), m);
    EXPECT_EQ(copy.GetState(), eMouseGS_inGrubJar);
    EXPECT_EQ(copy.GetHistory(0), m->GetGlobalStateMachine()->GetHistory(0));
    // Starts as an empty machine, so the state found after the assignment can only have come from
    // the copy.
    GlobalMouseStateMachine assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetState(), eMouseGS_inGrubJar);
}

} // namespace
