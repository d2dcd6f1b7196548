// The bunny, without its figure files (the loaders' paths): what it
// notices and flees from at and around each limit, its reach by rotation,
// where it starts, its flight and deletion, its watching, and its event to
// the characters.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Items/Sprite_Bunny.h"
#include "ItemsFixture.h"

namespace {

using items::ItemsTest;

// Steps a bunny through its visit by setting the frame tick, the pointer and the sprites around
// it, then checks its state, what it noticed and whether it flees. A KindZura with m_Chrz set
// plays the character. BunnyTest::Tick() sets the frame tick before RunUpdate(), because noticing
// and the event to the characters depend on the tick number. The pointer alone can make the bunny
// flee, so tests of other behaviour first park it far away. One test copies the figure files into
// the sandbox and lets the bunny hop in by itself.
class BunnyChrz : public KindZura {
public:
    BunnyChrz(std::string name, const XRect& rect, std::vector<std::string>* log) : KindZura(std::move(name), rect, log)
    {
        m_Chrz = true;
    }
};

class BunnyTest : public ItemsTest {
protected:
    // The seed is set before InitBunnyLnzAndScp(), since that call already chooses the starting
    // side by chance.
    Sprite_Bunny* NewBunny(uint32_t seed = 7)
    {
        plat::SeedRandom(seed);
        auto* bunny = new Sprite_Bunny;
        bunny->InitBunnyLnzAndScp("bunny", 0);
        bunny->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*bunny, -1);
        return bunny;
    }

    // Unclipped, because tests place the pointer far outside the window.
    void PointerAt(const XPoint& p) { g_CursorSprite->SetDrawPointUnclipped(p); }

    static void Tick(Sprite_Bunny& bunny, int32_t tick)
    {
        g_ShlGlobals->m_frameTick = tick;
        bunny.RunUpdate();
    }
};

TEST_F(BunnyTest, ItsReachIsLargestSideOn)
{
    struct Case {
        int rotation, reach;
    } const cases[] = {{64, 200}, {-64, 200}, {0, 100}, {128, 28}, {-128, 28}, {69, 185}, {70, 128}, {32, 133}};
    for (const Case& c : cases)
        EXPECT_EQ(Sprite_Bunny::ReachForRotation(c.rotation), c.reach) << c.rotation;
    Sprite_Bunny* bunny = NewBunny();
    // Without a target the answer is false, not a crash.
    EXPECT_FALSE(bunny->IsLocomotionTargetReached(nullptr));
}

// A bunny whose coin always falls one way (loading a figure reseeds the
// generator, so the side is otherwise the same on every start).
class SidedBunny : public Sprite_Bunny {
public:
    explicit SidedBunny(bool left) : m_Left(left) {}
    // Ignores the percentage asked for; true sends the bunny to the left side.
    bool percentChance(int) const override { return m_Left; }
    bool m_Left;
};

TEST_F(BunnyTest, ItStartsBeyondAnEdgeAboveItsFloorOnlyOnTheLeft)
{
    struct Case {
        XRect shell;
        bool left;
        XPoint start;
        int facing;
    } const cases[] = {
        {XRect(0, 0, 640, 480), true, XPoint(-200, 470), -64},   // 280 is above the floor of 470
        {XRect(0, 0, 640, 480), false, XPoint(840, 280), 64},    // no floor on the right
        {XRect(0, 0, 1024, 768), true, XPoint(-200, 568), -64},
    };
    for (const Case& c : cases) {
        // The window has to be set before the bunny is initialised, as its start is worked out
        // from it.
        g_ShlGlobals->SetShlRect(c.shell);
        SidedBunny bunny(c.left);
        bunny.InitBunnyLnzAndScp("bunny", 0);
        EXPECT_EQ(bunny.GetDrawPoint(), c.start) << c.shell.right << c.left;
        EXPECT_EQ(bunny.GetFudger(rotation).GetCurVal(), c.facing);
    }
    // Back to the usual size, which the bunny made next starts from.
    g_ShlGlobals->SetShlRect(XRect(0, 0, 640, 480));
    Sprite_Bunny* bunny = NewBunny();
    EXPECT_EQ(bunny->GetCurState(), eBunnyState_Locomote);
    EXPECT_NE(bunny->GetMarker(), nullptr);
}

TEST_F(BunnyTest, ItNoticesAndFleesAtAndAroundEachLimit)
{
    struct Case {
        const char* what;
        XPoint pointer, chrz, toy;
        bool noticed, flees;
    } const cases[] = {
        {"character at 200", XPoint(900, 900), XPoint(300, 500), XPoint(900, -900), true, false},
        {"character at 199", XPoint(900, 900), XPoint(300, 499), XPoint(900, -900), true, true},
        {"character at 500", XPoint(900, 900), XPoint(300, 800), XPoint(900, -900), false, false},
        {"character at 499", XPoint(900, 900), XPoint(300, 799), XPoint(900, -900), true, false},
        {"pointer at 100", XPoint(400, 300), XPoint(2000, 2000), XPoint(900, -900), false, false},
        {"pointer at 99", XPoint(399, 300), XPoint(2000, 2000), XPoint(900, -900), true, true},
        {"held toy at 300", XPoint(900, 900), XPoint(2000, 2000), XPoint(300, 600), false, false},
        {"held toy at 299", XPoint(900, 900), XPoint(2000, 2000), XPoint(300, 599), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite_Bunny* bunny = NewBunny();
        bunny->SetDrawPointUnclipped(XPoint(300, 300));
        PointerAt(c.pointer);
        auto* chrz = Make<BunnyChrz>("chrz", XRect(), m_Room);
        chrz->SetDrawPointUnclipped(c.chrz);
        TestZura* toy = Make("toy", XRect(), m_Room);
        toy->SetDrawPointUnclipped(c.toy);
        toy->SetAdjValue(eAdjVoda, Sprite_Bunny::cScaryToyKind);
        // The toy needs both the scary kind and the user's grab to count as a held one.
        ZuraSprite::s_UserGrab = toy;
        // Not on a noticing tick: nothing.
        Tick(*bunny, 6);
        EXPECT_EQ(bunny->GetNearby(), nullptr);
        Tick(*bunny, 10);
        EXPECT_EQ(bunny->GetNearby() != nullptr, c.noticed);
        EXPECT_EQ(bunny->GetFleeing(), c.flees);
        if (c.flees) {
            // Its flight point lies beyond a side edge, below the window.
            EXPECT_TRUE(bunny->m_targetPoint == XPoint(-200, 580) || bunny->m_targetPoint == XPoint(840, 580));
        }
        // Cleared before the toy is discarded, so the static pointer does not outlast it.
        ZuraSprite::s_UserGrab = nullptr;
        Discard(*toy);
        Discard(*chrz);
        Discard(*bunny);
    }
}

TEST_F(BunnyTest, OnceFleeingItNeverWatchesAgainAndGoesWhenWhollyOutsideTheWindow)
{
    Sprite_Bunny* bunny = NewBunny();
    PointerAt(XPoint(-5000, -5000));
    bunny->SetDrawRect(XRect(300, 300, 340, 330));
    bunny->NewState(eBunnyState_Watching);
    // Set after the bunny has been put into watching, so the very first tick must already take it
    // back to moving.
    bunny->m_fleeing = true;
    for (int32_t tick = 1; tick <= 60; ++tick) {
        Tick(*bunny, tick);
        ASSERT_EQ(bunny->GetCurState(), eBunnyState_Locomote) << tick;
    }
    EXPECT_FALSE(bunny->GetShouldIBeDeleted());
    // Touching the window's edge is outside it.
    struct Case {
        XRect rect;
        bool gone;
    } const cases[] = {{XRect(-40, 300, 1, 330), false}, {XRect(-40, 300, 0, 330), true}};
    for (const Case& c : cases) {
        bunny->SetDrawRect(c.rect);
        Tick(*bunny, 61);
        EXPECT_EQ(bunny->GetShouldIBeDeleted(), c.gone) << c.rect.right;
    }
}

TEST_F(BunnyTest, WithNothingNoticedItWatchesForEverAndTellsTheCharactersEveryTwoSeconds)
{
    Sprite_Bunny* bunny = NewBunny();
    PointerAt(XPoint(-5000, -5000));
    bunny->SetDrawPointUnclipped(XPoint(300, 300));
    bunny->NewState(eBunnyState_Watching);
    // Emptied after the set-up, so that only events from the counted ticks remain.
    PushedEventLog().clear();
    for (int32_t tick = 1; tick <= 280; ++tick) {
        Tick(*bunny, tick);
        ASSERT_EQ(bunny->GetCurState(), eBunnyState_Watching) << tick;
    }
    int told = 0;
    for (const PushedEvent& e : PushedEventLog())
        told += e.event == Sprite_Bunny::cBunnyEvent ? 1 : 0;
    // One event in 28 ticks is two seconds at 14 ticks a second, and 280 / 28 gives 10.
    EXPECT_EQ(told, 10) << "ticks 28, 56, ... 280";
}

TEST_F(BunnyTest, WithItsFigureItHopsInWatchesANearbyBabyAndRunsFromThePointer)
{
    namespace fs = std::filesystem;
    const fs::path to = m_Sandbox.Program() / "FzlFiles" / "bunny";
    fs::create_directories(to);
    // The files must be in place before NewBunny(), which loads the figure while initialising.
    fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / "bunny", to,
        fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Sprite_Bunny* bunny = NewBunny();
    ASSERT_NE(bunny->GetFigureDescription(), nullptr) << "the figure loads";
    PointerAt(XPoint(-5000, -5000));
    auto* baby = Make<BunnyChrz>("chrz", XRect(), m_Room);
    baby->SetDrawPointUnclipped(XPoint(320, 300));
    bool watched = false;
    // Allows a minute, 14 * 60 = 840 ticks, for the bunny to come close enough, and stops at the
    // first tick on which it watches the baby.
    for (int32_t tick = 1; tick <= 14 * 60 && !watched; ++tick) {
        Tick(*bunny, tick);
        watched = bunny->GetCurState() == eBunnyState_Watching && bunny->GetNearby() == baby;
    }
    EXPECT_TRUE(watched);
    // A baby that is noticed but 200 or more away is watched, not fled from.
    EXPECT_FALSE(bunny->GetFleeing());
    // Placing the pointer on the bunny makes the distance 0, well under the limit of 100.
    PointerAt(bunny->GetDrawPoint());
    // Noticing does not happen on every tick, so up to five are given for the pointer to be seen.
    for (int32_t tick = 14 * 60 + 1; tick <= 14 * 60 + 5 && !bunny->GetFleeing(); ++tick)
        Tick(*bunny, tick);
    EXPECT_TRUE(bunny->GetFleeing());
    // One more tick lets the flight show in the state, which turns from watching to moving.
    Tick(*bunny, 14 * 60 + 6);
    EXPECT_EQ(bunny->GetCurState(), eBunnyState_Locomote);
}

TEST_F(BunnyTest, AScriptTokenNamesASpriteOnlyByItsSessionIdentifier)
{
    Sprite_Bunny* bunny = NewBunny();
    Sprite_Util* marker = bunny->GetMarker();
    ASSERT_NE(marker, nullptr);
    // The marker's session identifier, cast to a token, leads back to the marker; the two numbers
    // below belong to no sprite here and give null.
    EXPECT_EQ(bunny->GetSpritePtrFromGenericType(static_cast<EScriptSpriteToken>(marker->GetSessionID())), marker);
    EXPECT_EQ(bunny->GetSpritePtrFromGenericType(static_cast<EScriptSpriteToken>(99)), nullptr);
    EXPECT_EQ(bunny->GetSpritePtrFromGenericType(static_cast<EScriptSpriteToken>(31999)), nullptr);
}

} // namespace
