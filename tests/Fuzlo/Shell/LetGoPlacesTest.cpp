// Where the player's hand puts things down in the game as it ships: babies
// carried with the right button and let go over the rooms' furniture,
// babies held near the top of a room, frames and clocks let go on walls,
// and babies and toys kept in view when the window changes size. The whole
// program runs on the headless backend with the starter rooms, and the
// pointer is driven as the player drives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyBehaviours.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XDownload.h"
#include "Items/Hanging.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Objects/ToySprite.h"
#include "Objects/BannerSprite.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Random.h"
#include "Platform/System/SingleInstance.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/FuzloApp.h"
#include "World/Area.h"
#include "World/Sprite_Case.h"
#include "World/SpriteContainer.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "ShellReset.h"
#include "support/FixtureWorld.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

class LetGoPlacesTest : public ::testing::Test {
public:
    LetGoPlacesTest() : m_Sandbox("letgo") {}

    void SetUp() override
    {
        const fs::path content(CUBBIT_STARTER_CONTENT_DIR);
        for (const char* folder : {"Art", "Resource"})
            fs::copy(content / folder, m_Sandbox.Program() / folder, fs::copy_options::recursive);
        fs::copy_file(content / "baby.dat", m_Sandbox.Program() / "baby.dat");
        testsupport::InstallStarterBabyFiles(m_Sandbox.Program());
        m_Backend = &plat::InstallHeadlessBackend();
        plat::SetSingleInstanceSuffixForTesting("_g" + std::to_string(std::random_device{}()));
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove(plat::InstanceLockPath(c_RunningSemaphoreName), ignored);
    }

    void SetScreen(int width, int height)
    {
        plat::DisplayInfo display;
        display.width = display.workRight = width;
        display.height = display.workBottom = height;
        m_Backend->SetDisplay(display);
    }

    // The program started and its window up: the one baby of the first frame.
    BabySprite* Start(bool screen = true)
    {
        if (screen)
            SetScreen(1024, 768);
        EXPECT_TRUE(g_FuzloApp.Init(plat::ProgramModule(), "", plat::show::ShowNormal));
        plat::SeedRandom(3);
        plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::Restore);
        g_ShlGlobals->m_appActive = true;
        RunFrames(10);
        zqvector<ZuraSprite*> babies;
        g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
        EXPECT_GE(babies.GetSize(), 1);
        return babies.GetSize() >= 1 ? dynamic_cast<BabySprite*>(babies[0]) : nullptr;
    }

    static void RunFrames(int n)
    {
        for (int i = 0; i < n; ++i)
            g_FuzloApp.DoWM_TIMER();
    }

    void MovePointerTo(XPoint at)
    {
        plat::Point origin;
        plat::ClientToScreenPoint(g_ShlGlobals->mHwndCurrent, origin);
        m_Backend->SetCursorPosition(origin.x + g_ShlGlobals->m_stageOrigin.x + at.x,
            origin.y + g_ShlGlobals->m_stageOrigin.y + at.y);
    }

    // The player goes to the room; the baby follows and comes in.
    static bool GoTo(BabySprite& baby, const char* room)
    {
        g_Oberon.SetHere(room);
        for (int i = 0; i < 100 && (std::string(g_Oberon.GetHere().GetAreaName()) != room ||
                                       baby.GetInHost() != &g_Oberon.GetHere() || baby.m_entryCountdown > 0);
             ++i)
            g_FuzloApp.DoWM_TIMER();
        GoalManager& goals = *baby.GetGoalManager();
        for (int i = 0; i < 3000 && goals.GetActiveGoalToken()->m_Index == eBabyGoal_EnterPlayscene; ++i)
            g_FuzloApp.DoWM_TIMER();
        return baby.GetInHost() == &g_Oberon.GetHere();
    }

    // The pointer moved to a point in steps of at most 15 pixels a frame.
    void MoveInSteps(XPoint to)
    {
        XPoint at = g_ShlGlobals->m_mouseHistory[0];
        while (at.x != to.x || at.y != to.y) {
            at.x += std::clamp(to.x - at.x, -15, 15);
            at.y += std::clamp(to.y - at.y, -15, 15);
            MovePointerTo(at);
            RunFrames(1);
        }
    }

    // The baby picked up by its middle with the right button, as the player
    // does, the pointer carried to `to` and held still there `still` frames.
    // Whether the baby is held.
    bool CarryTo(BabySprite& baby, XPoint to, int still)
    {
        for (int tries = 0; tries < 5 && baby.GetCurState() != eBabyState_Held; ++tries) {
            for (int i = 0; i < 2; ++i) {
                MovePointerTo(Body(baby));
                RunFrames(1);
            }
            g_FuzloApp.DoWM_RBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
            RunFrames(1);
            if (baby.GetCurState() != eBabyState_Held) {
                g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
                RunFrames(20);
            }
        }
        if (baby.GetCurState() != eBabyState_Held)
            return false;
        MoveInSteps(to);
        RunFrames(still);
        return baby.GetCurState() == eBabyState_Held;
    }

    static void LetGo()
    {
        g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
        RunFrames(1);
    }

    template <class Done>
    static void RunUntil(Done done, int most)
    {
        for (int i = 0; i < most && !done(); ++i)
            g_FuzloApp.DoWM_TIMER();
    }

    // The room's part of the window: the play area above the banner strip.
    static bool InView(const XRect& r)
    {
        XRect view = g_ShlGlobals->GetShlRect();
        if (g_BannerSprite != nullptr && g_BannerSprite->GetInHostArea() == &g_Oberon.GetHere())
            view.bottom = std::min(view.bottom, g_BannerSprite->GetDrawRect().top);
        return r.left >= view.left && r.right <= view.right && r.top >= view.top && r.bottom <= view.bottom;
    }

    // An item of the module made as a closet hands it out, laid in the
    // current room at the point.
    static ZuraSprite* LayOut(const char* path, XPoint at)
    {
        auto* toy = dynamic_cast<ToySprite*>(XDownload::DLLNew(eLoadType_Voda, path, 0));
        if (toy == nullptr)
            return nullptr;
        toy->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*toy, -1);
        toy->SetDrawPoint(at);
        toy->FixRects(true);
        return toy;
    }

    static XPoint Middle(const ZuraSprite& item)
    {
        const XRect r = item.GetDrawRect();
        return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // The left button pressed over the item's middle: whether it is held.
    bool PickUpByTheMiddle(ZuraSprite& item)
    {
        MovePointerTo(Middle(item));
        RunFrames(2);
        g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
        RunFrames(2);
        return item.GetGrabbing() == g_CursorSprite;
    }

    // The held item's middle carried to the point a few pixels a frame,
    // rested there, and let go.
    void CarryAndLetGo(ZuraSprite& item, XPoint to)
    {
        XPoint pointer = g_ShlGlobals->m_mouseHistory[0];
        for (int i = 0; i < 200; ++i) {
            const XPoint at = Middle(item);
            const int dx = std::clamp(to.x - at.x, -6, 6);
            const int dy = std::clamp(to.y - at.y, -6, 6);
            if (dx == 0 && dy == 0)
                break;
            pointer = XPoint(pointer.x + dx, pointer.y + dy);
            MovePointerTo(pointer);
            RunFrames(1);
        }
        RunFrames(10);
        g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
        RunFrames(2);
    }

    static XPoint Body(BabySprite& baby) { return baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(2))); }
    static XPoint Seat(BabySprite& baby) { return baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(17))); }

    TestSandbox m_Sandbox;
    plat::HeadlessBackend* m_Backend = nullptr;
};

// Over each crib place the player points at the crib with the baby held
// by its middle: the seat, which hangs below the pointer, is still under the
// place's rectangle, but the hand is in it.
TEST_F(LetGoPlacesTest, ABabyLetGoWithThePointerOverACribPlaceLiesInTheCrib)
{
    BabySprite* baby = Start();
    ASSERT_NE(baby, nullptr);
    ASSERT_TRUE(GoTo(*baby, "Nursery"));
    zqvector<XTSmartPtr<Ledge*>> places;
    g_Oberon.GetHere().GetTableCouchList(places);
    ASSERT_EQ(places.GetSize(), 3);
    // A point of each place that no place before it in the list holds.
    const struct {
        int place;
        int x;
    } cases[] = {{0, 800}, {1, 650}, {2, 930}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        Ledge* place = places[c.place].Get();
        const XRect bounds = place->GetBounds();
        // Lifted out of the crib and put on the floor first, to be picked
        // up from there as from anywhere in the room.
        if (baby->GetCurState() == eBabyState_InCrib) {
            ASSERT_TRUE(CarryTo(*baby, XPoint(300, g_ShlGlobals->GetShlRect().bottom - 200), 5));
            LetGo();
            RunUntil([&] { return baby->GetCurState() != eBabyState_Dropped; }, 14 * 20);
        }
        const XPoint over(c.x, bounds.bottom - 12);
        ASSERT_TRUE(CarryTo(*baby, over, 35));
        ASSERT_FALSE(xrect::Inside(Seat(*baby), bounds)) << "the seat hangs below the place";
        LetGo();
        ASSERT_EQ(baby->GetCurState(), eBabyState_DroppedOntoTableCouch);
        EXPECT_EQ(BabyFields(*baby).m_onLedge.Get(), place);
        RunUntil([&] { return baby->GetCurState() == eBabyState_InCrib; }, 14 * 20);
        ASSERT_EQ(baby->GetCurState(), eBabyState_InCrib);
        EXPECT_LE(std::abs(Seat(*baby).x - place->GetSeatPoint().x), 12);
        EXPECT_LE(std::abs(Seat(*baby).y - place->GetSeatPoint().y), 12);
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The kitchen's feeding chair: the player lets the baby down into it from
// above.
TEST_F(LetGoPlacesTest, ABabyLetGoWithThePointerOnTheKitchensFeedingChairSitsInIt)
{
    BabySprite* baby = Start();
    ASSERT_NE(baby, nullptr);
    ASSERT_TRUE(GoTo(*baby, "Kitchen"));
    Sprite_Perchlet_X1* chair = nullptr;
    zqvector<ZuraSprite*> contents;
    g_Oberon.GetHere().GetHostList(contents, Match(), 0);
    for (int i = 0; i < contents.GetSize() && chair == nullptr; ++i)
        chair = dynamic_cast<Sprite_Perchlet_X1*>(contents[i]);
    ASSERT_NE(chair, nullptr);
    const XPoint sit = chair->GetSitAlignPoint();
    // Lowered from above: the pointer near the top of the stretch over the
    // seat that counts, the baby's own point above it.
    ASSERT_TRUE(CarryTo(*baby, XPoint(sit.x + 60, sit.y - 185), 35));
    ASSERT_EQ(baby->GetChairNearby(), nullptr);
    LetGo();
    ASSERT_EQ(baby->GetCurState(), eBabyState_DroppedIntoChairTub);
    EXPECT_EQ(BabyFields(*baby).m_sittingIn.Get(), chair);
    RunFrames(14 * 3);
    EXPECT_LE(std::abs(Seat(*baby).x - chair->GetSitAlignPoint().x), 12);
    EXPECT_LE(std::abs(Seat(*baby).y - chair->GetSitAlignPoint().y), 12);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A pillow laid on the playroom's floor (the attic's storage hands the
// game's pillows out): the player lets go with the pointer on it.
TEST_F(LetGoPlacesTest, ABabyLetGoWithThePointerOnAPillowLiesOnIt)
{
    BabySprite* baby = Start();
    ASSERT_NE(baby, nullptr);
    const XRect view = g_ShlGlobals->GetShlRect();
    ZuraSprite* pillow = LayOut("\\Resource\\Voda\\Snowcush.toy", XPoint(view.right / 2 + 150, view.bottom - 170));
    ASSERT_NE(pillow, nullptr);
    RunFrames(20);
    const XPoint middle = pillow->GetDrawPoint();
    ASSERT_TRUE(CarryTo(*baby, middle, 20));
    LetGo();
    ASSERT_EQ(baby->GetCurState(), eBabyState_DroppedOnPillow);
    RunUntil([&] { return baby->GetCurState() == eBabyState_OnPillow; }, 14 * 20);
    EXPECT_EQ(baby->GetCurState(), eBabyState_OnPillow);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// Let go over the nursery's wall, clear of the crib, the baby comes down to
// the floor and stays in view.
TEST_F(LetGoPlacesTest, ABabyLetGoOutsideEveryPlaceEndsOnTheFloorInView)
{
    BabySprite* baby = Start();
    ASSERT_NE(baby, nullptr);
    ASSERT_TRUE(GoTo(*baby, "Nursery"));
    ASSERT_TRUE(CarryTo(*baby, XPoint(420, 60), 10));
    LetGo();
    ASSERT_EQ(baby->GetCurState(), eBabyState_Dropped);
    RunUntil([&] { return baby->GetCurState() != eBabyState_Dropped; }, 14 * 20);
    EXPECT_NE(baby->GetCurState(), eBabyState_Dropped);
    EXPECT_EQ(baby->GetInHost(), &g_Oberon.GetHere());
    const XRect r = baby->GetDrawRect();
    EXPECT_GE(r.bottom, g_Oberon.GetHere().GetHorizonAt(baby->GetSpriteLocation1(baby)));
    EXPECT_TRUE(InView(r)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    g_FuzloApp.Cleanup();
}

// Where the display does not let the game move the pointer back (a native
// Wayland display), the player may carry the pointer past the limit above
// the window; back in the room it holds the baby where it held it before.
TEST_F(LetGoPlacesTest, AHeldBabyStaysWhereTheHandHoldsItAfterThePointerWentPastTheTop)
{
    BabySprite* baby = Start();
    ASSERT_NE(baby, nullptr);
    m_Backend->SetPointerWarpsRefused(true);
    ASSERT_TRUE(CarryTo(*baby, XPoint(500, 300), 20));
    const XPoint pointer = g_ShlGlobals->m_mouseHistory[0];
    const XPoint grip(Body(*baby).x - pointer.x, Body(*baby).y - pointer.y);
    // Up past the window's top and along it, twice, then back into the room.
    for (int trip = 0; trip < 2; ++trip) {
        MoveInSteps(XPoint(500 + 100 * trip, -200));
        MoveInSteps(XPoint(300, -150));
        MoveInSteps(XPoint(500, 300));
    }
    RunFrames(14);
    const XPoint held(Body(*baby).x - pointer.x, Body(*baby).y - pointer.y);
    EXPECT_LE(std::abs(held.x - grip.x), 12) << held.x << " against " << grip.x;
    EXPECT_LE(std::abs(held.y - grip.y), 12) << held.y << " against " << grip.y;
    // Near the top, the baby comes as high as the limit allows under the hand.
    MoveInSteps(XPoint(500, 120));
    RunFrames(14);
    EXPECT_LE(std::abs(Body(*baby).y - 120 - grip.y), 12);
    LetGo();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A picture frame and a wall clock let go gently on the wall of a room:
// they hang on the stretch of wall the room gives them (the nursery's, above
// the crib between its two windows) and, in a room that gives none (the
// attic, the kitchen), they stay toys like any other.
TEST_F(LetGoPlacesTest, FramesAndClocksHangOnlyOnTheWallsTheRoomsGiveThem)
{
    BabySprite* baby = Start();
    ASSERT_NE(baby, nullptr);
    const struct {
        const char* room;
        XPoint onWall; // in the room's art
        bool hangs;
    } cases[] = {{"Nursery", XPoint(776, 68), true}, {"Attic", XPoint(500, 150), false},
        {"Kitchen", XPoint(420, 120), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        ASSERT_TRUE(GoTo(*baby, c.room));
        const XPoint scroll = g_ShlGlobals->m_clipOffset;
        const XPoint at(c.onWall.x - scroll.x, c.onWall.y - scroll.y);
        for (const char* path : {"\\Resource\\Voda\\Glimframe.toy", "\\Resource\\Voda\\Tickface.toy"}) {
            SCOPED_TRACE(path);
            // Laid out on the floor clear of the baby: a press on the baby
            // would take the baby, not the item.
            const XRect body = baby->GetDrawRect();
            const int x = body.left - 60 < 300 && 300 < body.right + 60 ? g_ShlGlobals->GetShlRect().right - 300 : 300;
            auto* item = dynamic_cast<ToySprite*>(LayOut(path, XPoint(x, g_ShlGlobals->GetShlRect().bottom - 150)));
            ASSERT_NE(item, nullptr);
            RunFrames(20);
            ASSERT_TRUE(PickUpByTheMiddle(*item));
            CarryAndLetGo(*item, at);
            EXPECT_EQ(!item->GetPhysical(), c.hangs);
            RunFrames(40);
            if (c.hangs) {
                EXPECT_EQ(item->GetAddY(), hanging::cAddY) << "behind everything";
                EXPECT_LE(std::abs(item->GetDrawPoint().x - at.x), 2);
                EXPECT_LE(std::abs(item->GetDrawPoint().y - at.y), 2);
            } else {
                EXPECT_TRUE(item->GetPhysical()) << "a toy like any other";
                EXPECT_NE(item->GetAddY(), hanging::cAddY);
            }
            item->SetShouldIBeDeleted(true);
            RunFrames(2);
        }
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The window made the smallest the playroom allows, as the player drags its
// corner: every toy lying in the room (the piano and the drum of the large
// first fill at the right among them) is moved wholly into the play area
// above the banner strip, and the baby the right edge cut into the window.
TEST_F(LetGoPlacesTest, AfterAResizeToTheSmallestWindowTheBabyAndTheToysAreInView)
{
    SetScreen(1280, 1024);
    BabySprite* baby = Start(false);
    ASSERT_NE(baby, nullptr);
    ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
    const XSize smallest = g_Oberon.GetHere().GetMinWindowXSize();
    ASSERT_LT(smallest.cx, g_ShlGlobals->GetShlRect().right);
    // The baby sits at the right, where the window's edge will cut it.
    const XRect before = baby->GetDrawRect();
    const XPoint right(g_ShlGlobals->GetShlRect().right - 260, g_ShlGlobals->GetShlRect().bottom - 260);
    ASSERT_TRUE(CarryTo(*baby, XPoint(Body(*baby).x + (right.x - before.left), Body(*baby).y), 5));
    LetGo();
    RunUntil([&] { return baby->GetCurState() != eBabyState_Dropped; }, 14 * 10);
    g_FuzloApp.DoWM_SIZE(g_ShlGlobals->mHwndCurrent, plat::size::Restored, smallest.cx, smallest.cy);
    RunFrames(2);
    int toys = 0;
    zqvector<ZuraSprite*> contents;
    g_Oberon.GetHere().GetHostList(contents, Match(), 0);
    for (int i = 0; i < contents.GetSize(); ++i) {
        auto* toy = dynamic_cast<ToySprite*>(contents[i]);
        if (toy == nullptr || !toy->GetPhysical() || toy == g_Case.Get() || toy->GetAdjValue(eAdjType) == 4 ||
            toy->GetAdjValue(eAdjType) == 5)
            continue;
        ++toys;
        const XRect r = toy->GetDrawRect();
        EXPECT_TRUE(InView(r)) << toy->GetLoadInfo().itsName << " at " << r.left << "," << r.top << "," << r.right
                               << "," << r.bottom;
    }
    EXPECT_GE(toys, 3);
    // The baby is brought within the window's sides; it keeps to the floor
    // it stands on, whose front the strip may cover at this size, so only
    // its feet may go under the strip.
    const XRect r = baby->GetDrawRect();
    XRect view = g_ShlGlobals->GetShlRect();
    EXPECT_GE(r.left, view.left);
    EXPECT_LE(r.right, view.right);
    view.bottom = std::min(view.bottom, g_BannerSprite->GetDrawRect().top);
    EXPECT_LT(r.bottom - view.bottom, (r.bottom - r.top) / 3) << r.top << "," << r.bottom;
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// Twins let go one after the other with the pointer at the same point over
// the crib, where two crib places overlap: the first takes the first place,
// the second the place beside it; neither is lost or left out of view.
TEST_F(LetGoPlacesTest, TwinsLetGoAtOnePointOfTheCribTakeTwoPlaces)
{
    setenv("CUBBIT_TWINS", "1", 1);
    BabySprite* first = Start();
    ASSERT_NE(first, nullptr);
    zqvector<ZuraSprite*> babies;
    RunUntil([&] {
        babies.SetSize(0);
        return g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0) == 2;
    }, 14 * 30);
    unsetenv("CUBBIT_TWINS");
    ASSERT_EQ(babies.GetSize(), 2);
    auto* second = dynamic_cast<BabySprite*>(babies[0] == first ? babies[1] : babies[0]);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(GoTo(*first, "Nursery"));
    ASSERT_TRUE(GoTo(*second, "Nursery"));
    zqvector<XTSmartPtr<Ledge*>> places;
    g_Oberon.GetHere().GetTableCouchList(places);
    ASSERT_EQ(places.GetSize(), 3);
    // Over the first place and the second (595 to 790 across).
    const XPoint over(750, places[0].Get()->GetBounds().bottom - 12);
    for (BabySprite* baby : {first, second}) {
        ASSERT_TRUE(CarryTo(*baby, over, 20));
        LetGo();
        EXPECT_EQ(baby->GetCurState(), eBabyState_DroppedOntoTableCouch);
    }
    RunUntil([&] { return first->GetCurState() == eBabyState_InCrib && second->GetCurState() == eBabyState_InCrib; },
        14 * 20);
    EXPECT_EQ(first->GetCurState(), eBabyState_InCrib);
    EXPECT_EQ(second->GetCurState(), eBabyState_InCrib);
    EXPECT_EQ(BabyFields(*first).m_onLedge.Get(), places[0].Get());
    EXPECT_EQ(BabyFields(*second).m_onLedge.Get(), places[1].Get());
    for (BabySprite* baby : {first, second}) {
        EXPECT_EQ(baby->GetInHost(), &g_Oberon.GetHere());
        const XRect r = baby->GetDrawRect();
        const XRect view = g_ShlGlobals->GetShlRect();
        EXPECT_TRUE(r.left < view.right && r.right > view.left && r.top < view.bottom && r.bottom > view.top);
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The toy chest is the way an item goes from room to room: a frame from
// the attic (which has no wall for it) let go on the closed chest is
// swallowed, comes along to the playroom, is taken out of the opened chest
// and hangs on the playroom's wall.
TEST_F(LetGoPlacesTest, AFrameFromTheAtticGoesThroughTheChestToThePlayroomsWall)
{
    BabySprite* baby = Start();
    ASSERT_NE(baby, nullptr);
    ASSERT_TRUE(GoTo(*baby, "Attic"));
    Sprite_Case* chest = g_Case.Get();
    ASSERT_NE(chest, nullptr);
    ASSERT_EQ(chest->GetInHost(), &g_Oberon.GetHere());
    ASSERT_EQ(chest->GetSize(), 0);
    const XRect view = g_ShlGlobals->GetShlRect();
    auto* frame = dynamic_cast<ToySprite*>(
        LayOut("\\Resource\\Voda\\Glimframe.toy", XPoint(chest->GetDrawPoint().x < view.right / 2 ? view.right - 200 : 200,
                                                          chest->GetDrawRect().bottom - 40)));
    ASSERT_NE(frame, nullptr);
    RunFrames(20);
    ASSERT_TRUE(PickUpByTheMiddle(*frame));
    CarryAndLetGo(*frame, chest->GetDrawPoint());
    ASSERT_EQ(frame->GetInHost(), static_cast<Host*>(chest));

    ASSERT_TRUE(GoTo(*baby, "Playroom"));
    ASSERT_EQ(chest->GetInHost(), &g_Oberon.GetHere());
    ASSERT_EQ(frame->GetInHost(), static_cast<Host*>(chest));
    // Opened by a click on its body, below the carrying strip.
    MovePointerTo(XPoint(chest->GetDrawPoint().x, chest->GetDrawRect().top + 100));
    RunFrames(8);
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    RunFrames(1);
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    RunFrames(14);
    ASSERT_EQ(chest->GetSize(), 1);
    ASSERT_TRUE(PickUpByTheMiddle(*frame));
    // The left stretch of the playroom's wall, in its art.
    const XPoint scroll = g_ShlGlobals->m_clipOffset;
    CarryAndLetGo(*frame, XPoint(345 - scroll.x, 200 - scroll.y));
    EXPECT_EQ(frame->GetInHost(), &g_Oberon.GetHere());
    EXPECT_FALSE(frame->GetPhysical()) << "hangs on the wall";
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The frog chest stands clear of the attic's closet and pillows and of the
// playroom's closet and piano, in a large and in an 800 x 600 window; the
// player carries it by the knob on its head, and a press there does not
// open it.
void ChestLeavesTheFurnitureFreeAndIsCarriedByItsKnob(LetGoPlacesTest& test, int width, int height)
{
    {
        test.SetScreen(width, height);
        BabySprite* baby = test.Start(false);
        ASSERT_NE(baby, nullptr);
        for (const char* room : {"Attic", "Playroom"}) {
            SCOPED_TRACE(room);
            ASSERT_TRUE(test.GoTo(*baby, room));
            Sprite_Case* chest = g_Case.Get();
            ASSERT_NE(chest, nullptr);
            const XRect c = chest->GetDrawRect();
            EXPECT_TRUE(test.InView(c));
            zqvector<ZuraSprite*> contents;
            g_Oberon.GetHere().GetHostList(contents, Match(), 0);
            int furniture = 0;
            for (int i = 0; i < contents.GetSize(); ++i) {
                ZuraSprite* s = contents[i];
                const std::string name = s->GetLoadInfo().itsName;
                const auto* closet = dynamic_cast<SpriteContainer*>(s);
                if (!(closet != nullptr && closet->get_is_closet()) && dynamic_cast<Sprite_Perchlet_X1*>(s) == nullptr &&
                    name != "Skycush" && name != "Snowcush" && name != "Floor Piano")
                    continue;
                ++furniture;
                const XRect f = s->GetDrawRect();
                EXPECT_FALSE(f.left < c.right && c.left < f.right && f.top < c.bottom && c.top < f.bottom)
                    << name << " at " << f.left << "," << f.top << "," << f.right << "," << f.bottom << "; chest at "
                    << c.left << "," << c.top << "," << c.right << "," << c.bottom;
            }
            EXPECT_GE(furniture, 1);
        }
        Sprite_Case* chest = g_Case.Get();
        const XPoint knob(chest->GetDrawPoint().x, chest->GetDrawRect().top + 22);
        test.MovePointerTo(knob);
        test.RunFrames(8);
        g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
        test.RunFrames(2);
        EXPECT_EQ(chest->GetGrabbing(), g_CursorSprite);
        const XPoint before = chest->GetDrawPoint();
        test.MoveInSteps(XPoint(knob.x - 60, knob.y + 20));
        g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
        test.RunFrames(20);
        EXPECT_EQ(chest->GetSize(), 0) << "carried, not opened";
        EXPECT_NE(chest->GetDrawPoint().x, before.x);
        EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
        g_FuzloApp.Cleanup();
    }
}

TEST_F(LetGoPlacesTest, TheChestLeavesTheFurnitureFreeAndIsCarriedByItsKnobInALargeWindow)
{
    ChestLeavesTheFurnitureFreeAndIsCarriedByItsKnob(*this, 1024, 768);
}

TEST_F(LetGoPlacesTest, TheChestLeavesTheFurnitureFreeAndIsCarriedByItsKnobAt800x600)
{
    ChestLeavesTheFurnitureFreeAndIsCarriedByItsKnob(*this, 800, 600);
}

} // namespace
