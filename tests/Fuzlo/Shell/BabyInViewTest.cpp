// The baby stays where the player sees it: the whole program, left alone for
// a quarter of an hour of game time in each built-in room, frame by frame
// on the headless backend (fixed steps of one frame, as the timer drives
// the game), keeps the baby's drawn figure inside the room's part of the
// window (the play area above the banner strip), with each room's first
// fill as it ships (a ball that rolls past the window's edges, which the
// baby goes after, among it). On the smallest screen the
// program runs on, on the largest room window's screen and on one between:
// the first window fills the work area, and the room is laid out so that
// its floor shows above the strip, deep enough for the baby.
//
// Under the sanitizers (support/GameTimeSpan.h) a run left alone lasts five
// minutes, or longer, up to the quarter of an hour, until the baby has come
// on stage, left the view and come back: the events the whole run crosses
// in every case (the first time back out of view comes after 24 s to 13
// minutes, or never in two of the family room's cases, which run whole).
// The same checks are made of it; the longest time out of view in all but
// the playroom's cases is the baby's coming on stage, in the first 12 s,
// and two and three butterflies come in within the five minutes. The whole
// quarter of an hour runs in the optimised configuration: the game runs the
// same frames in both.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Baby/BabySprite.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/XDrawPort.h"
#include "Objects/BannerSprite.h"
#include "Objects/Match.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/System/SingleInstance.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Shell/FuzloApp.h"
#include "World/Area.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "ShellReset.h"
#include "support/FixtureWorld.h"
#include "support/GameTimeSpan.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

constexpr int cInViewFramesPerSecond = 14;
constexpr int cInViewRunFrames = 15 * 60 * cInViewFramesPerSecond;
constexpr int cInViewShortFrames = 5 * 60 * cInViewFramesPerSecond;
constexpr int cInViewSampleFrames = 30 * cInViewFramesPerSecond;
// The view of the largest window, in which the whole dressing room shows.
constexpr int cInViewFullRoomHeight = 700;
// In view in at least 90 percent of the samples.
constexpr int cInViewPercent = 90;
// The longest the figure may stay partly or wholly out of view: the
// off-screen return turns the baby back at once and its come-back crawl
// (eight crawls, each at most four double strides of four frames) ends
// within ten seconds; the idle crawl toward the floor brings a figure that
// only reaches past an edge back sooner.
constexpr int cInViewLongestOutFrames = 20 * cInViewFramesPerSecond;
constexpr uint32_t cInViewSeed = 1;

// A screen under a window manager that frames the window (title bar and
// borders); its work area is the whole screen.
struct InViewScreen {
    int32_t width;
    int32_t height;
};

class BabyInViewTest : public ::testing::TestWithParam<std::tuple<const char*, InViewScreen>> {
protected:
    BabyInViewTest() : m_Sandbox("inview") {}

    // The game's starter content and its baby, in the sandbox's program folder.
    static void InstallGame(const TestSandbox& sandbox)
    {
        const fs::path content(CUBBIT_STARTER_CONTENT_DIR);
        for (const char* folder : {"Art", "Resource"})
            fs::copy(content / folder, sandbox.Program() / folder, fs::copy_options::recursive);
        fs::copy_file(content / "baby.dat", sandbox.Program() / "baby.dat");
        testsupport::InstallStarterBabyFiles(sandbox.Program());
    }

    void SetUp() override
    {
        InstallGame(m_Sandbox);
        const InViewScreen screen = std::get<1>(GetParam());
        plat::DisplayInfo display;
        display.width = display.workRight = screen.width;
        display.height = display.workBottom = screen.height;
        display.frameLeft = display.frameRight = display.frameBottom = 4;
        display.frameTop = 24;
        m_Backend = &plat::InstallHeadlessBackend();
        m_Backend->SetDisplay(display);
        plat::SetSingleInstanceSuffixForTesting("_v" + std::to_string(std::random_device{}()));
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove(plat::InstanceLockPath(c_RunningSemaphoreName), ignored);
    }

    // The part of the window the room shows in: the play area above the
    // banner strip where the strip shows.
    static XRect RoomView()
    {
        XRect view = g_ShlGlobals->GetShlRect();
        if (g_BannerSprite != nullptr && g_BannerSprite->GetInHostArea() == &g_Oberon.GetHere())
            view.bottom = std::min(view.bottom, g_BannerSprite->GetDrawRect().top);
        return view;
    }

    static bool InView(const XRect& figure, const XRect& view)
    {
        return figure.left < figure.right && figure.top < figure.bottom && figure.left >= view.left &&
               figure.right <= view.right && figure.top >= view.top && figure.bottom <= view.bottom;
    }

    // Starts the program and takes the player to the room of the case; the
    // baby follows and comes on stage. The same run every time (the program
    // seeds its dice from the clock). Null (with a failure) when it does not.
    // The dice as Init left them go to `diceAfterInit` when given.
    BabySprite* StartInRoom(uint32_t* diceAfterInit = nullptr)
    {
        const std::string room = std::get<0>(GetParam());
        EXPECT_TRUE(g_FuzloApp.Init(plat::ProgramModule(), "", plat::show::ShowNormal));
        if (diceAfterInit != nullptr)
            *diceAfterInit = plat::RandomState();
        plat::SeedRandom(cInViewSeed);
        plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::Restore);
        g_ShlGlobals->m_appActive = true;
        g_FuzloApp.DoWM_TIMER();
        zqvector<ZuraSprite*> babies;
        g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
        EXPECT_EQ(babies.GetSize(), 1);
        auto* baby = babies.GetSize() == 1 ? dynamic_cast<BabySprite*>(babies[0]) : nullptr;
        if (baby == nullptr)
            return nullptr;
        if (room != g_Oberon.GetHere().GetAreaName())
            g_Oberon.SetHere(room.c_str());
        for (int i = 0; i < 100 && (room != g_Oberon.GetHere().GetAreaName() ||
                                       baby->GetInHost() != &g_Oberon.GetHere() || baby->m_entryCountdown > 0);
             ++i)
            g_FuzloApp.DoWM_TIMER();
        EXPECT_EQ(room, g_Oberon.GetHere().GetAreaName());
        EXPECT_EQ(baby->GetInHost(), &g_Oberon.GetHere());
        return baby->GetInHost() == &g_Oberon.GetHere() ? baby : nullptr;
    }

    struct InViewRun {
        int samples = 0;
        int inView = 0;
        int longestOut = 0;
        int tallest = 0;
    };

    // A quarter of an hour of frames, `eachFrame` before each, the baby's
    // figure sampled every half minute. Where the spans are short, five
    // minutes, or longer until the baby, once in view, has left the view
    // and come back.
    template <class EachFrame>
    static InViewRun RunAlone(BabySprite& baby, EachFrame eachFrame)
    {
        InViewRun run;
        int outFor = 0;
        const bool whole = testsupport::FullGameTimeSpans();
        bool wasInView = false;
        bool leftView = false;
        bool cameBack = false;
        for (int frame = 1; frame <= cInViewRunFrames && (whole || frame <= cInViewShortFrames || !cameBack);
             ++frame) {
            eachFrame();
            g_FuzloApp.DoWM_TIMER();
            const XRect drawn = baby.GetDrawRect();
            run.tallest = std::max(run.tallest, drawn.bottom - drawn.top);
            const bool seen = InView(drawn, RoomView());
            leftView = leftView || (wasInView && !seen);
            cameBack = cameBack || (leftView && seen);
            wasInView = wasInView || seen;
            outFor = seen ? 0 : outFor + 1;
            run.longestOut = std::max(run.longestOut, outFor);
            if (frame % cInViewSampleFrames == 0) {
                ++run.samples;
                run.inView += seen ? 1 : 0;
            }
        }
        return run;
    }

    static void ExpectStayedInView(const InViewRun& run)
    {
        EXPECT_GE(run.inView * 100, cInViewPercent * run.samples) << run.inView << " of " << run.samples;
        EXPECT_LE(run.longestOut, cInViewLongestOutFrames);
        EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    }

    TestSandbox m_Sandbox;
    plat::HeadlessBackend* m_Backend = nullptr;
};

using BabyInViewButterflyTest = BabyInViewTest;

TEST_P(BabyInViewTest, LeftAloneAQuarterOfAnHourTheBabyStaysInView)
{
    BabySprite* baby = StartInRoom();
    ASSERT_NE(baby, nullptr);
    const std::string room = std::get<0>(GetParam());
    const InViewRun run = RunAlone(*baby, [] {});
    ASSERT_EQ(baby->GetInHost(), &g_Oberon.GetHere());
    // The floor's band above the strip, from its deepest point at the back
    // across the window, holds the baby at its tallest.
    const XRect view = RoomView();
    const int floorBand = view.bottom - g_Oberon.GetHere().GetLowestHorizonAt(view.left, view.right - 1);
    std::printf("[ in view  ] %s in %dx%d: %d of %d samples, longest out of view %d frames, floor band %d for a "
                "baby %d tall\n",
        room.c_str(), view.right - view.left, view.bottom - view.top, run.inView, run.samples, run.longestOut,
        floorBand, run.tallest);
    // The dressing room never shifts its art (its play offset stays at
    // (0, 0)): in a window shorter than its picture its floor shows only in
    // part, so only the baby's staying in view is asked of it there.
    if (room != "Garbstow" || view.bottom - view.top >= cInViewFullRoomHeight) {
        EXPECT_GE(floorBand, run.tallest);
    }
    ExpectStayedInView(run);
    g_FuzloApp.Cleanup();
}

// The hoard the baby hauls toys to lies on the floor the player sees: above
// the banner strip by the same margin the window's bottom would give, even
// where the room shows only a strip of its floor.
TEST_P(BabyInViewTest, TheHoardLiesOnTheFloorInView)
{
    BabySprite* baby = StartInRoom();
    ASSERT_NE(baby, nullptr);
    const XRect view = RoomView();
    for (int i = 0; i < 200; ++i) {
        const XTPoint<int> hoard = baby->GetHaulToPoint();
        const int floorTop = g_Oberon.GetHere().GetHorizonAt(XPoint(hoard.x, 100)) + 25;
        EXPECT_GE(hoard.x, view.left + 100);
        EXPECT_LE(hoard.x, view.right - 100);
        EXPECT_GE(hoard.y, floorTop);
        EXPECT_LE(hoard.y, std::max(floorTop, view.bottom - 100)) << "view bottom " << view.bottom;
    }
    g_FuzloApp.Cleanup();
}

// Butterflies come in at the playroom's window, at the right of the room,
// and flutter there and along the edges; the baby goes after them and
// stays in view. The room's window is opened and its butterfly checks run
// every second (each lets one in by chance, two or three at most).
TEST_P(BabyInViewButterflyTest, WithButterfliesAboutTheBabyStaysInView)
{
    BabySprite* baby = StartInRoom();
    ASSERT_NE(baby, nullptr);
    auto* room = dynamic_cast<DownloadArea*>(&g_Oberon.GetHere());
    ASSERT_NE(room, nullptr);
    ASSERT_GE(g_ShlGlobals->GetShlRect().right, DownloadArea::cButterflyMinWidth);
    zqvector<WindowFrameAndSill>& windows = room->GetWindowFrames();
    ASSERT_GT(windows.GetSize(), 0);
    for (int i = 0; i < windows.GetSize(); ++i)
        windows[i].m_Flag = 1;
    int most = 0;
    const InViewRun run = RunAlone(*baby, [&] {
        room->SetButterflyTimer(0);
        most = std::max(most, room->GetHostSize(AdjMatch(eAdjVoda, eTest_Equal, DownloadArea::cButterflyKind), 0));
    });
    std::printf("[ in view  ] with up to %d butterflies: %d of %d samples, longest out of view %d frames\n", most,
        run.inView, run.samples, run.longestOut);
    EXPECT_GE(most, 2);
    ExpectStayedInView(run);
    g_FuzloApp.Cleanup();
}

INSTANTIATE_TEST_SUITE_P(ButterflyRoom, BabyInViewButterflyTest,
    ::testing::Values(std::make_tuple("Playroom", InViewScreen{1280, 1024})),
    [](const ::testing::TestParamInfo<std::tuple<const char*, InViewScreen>>&) { return std::string("Playroom"); });

std::string InViewCaseName(const ::testing::TestParamInfo<std::tuple<const char*, InViewScreen>>& param)
{
    std::string name = std::get<0>(param.param);
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    const InViewScreen screen = std::get<1>(param.param);
    return name + "_" + std::to_string(screen.width) + "x" + std::to_string(screen.height);
}

// The smallest screen the program starts on, one between, and one on which
// the first window is the rooms' largest (1024 by 768 inside the frame).
INSTANTIATE_TEST_SUITE_P(BuiltInRooms, BabyInViewTest,
    ::testing::Combine(::testing::Values("Playroom", "Nursery", "Attic", "Garbstow", "Family Room"),
        ::testing::Values(InViewScreen{800, 600}, InViewScreen{912, 684}, InViewScreen{1280, 1024})),
    InViewCaseName);

// The rooms' first fill is laid out for the window the game opens with (it
// runs before the player sees the window): the large fill where that window
// is the rooms' largest, the small one where the screen holds less.
using FirstFillTest = BabyInViewTest;

TEST_P(FirstFillTest, ThePlayroomIsFilledForTheWindowTheGameOpensWith)
{
    const bool largeScreen = std::get<1>(GetParam()).width >= 1280;
    ASSERT_TRUE(g_FuzloApp.Init(plat::ProgramModule(), "", plat::show::ShowNormal));
    const XRect shell = g_ShlGlobals->GetShlRect();
    EXPECT_EQ(largeScreen, shell.right >= 1001 && shell.bottom >= 681) << shell.right << "x" << shell.bottom;
    std::multiset<std::string> toys;
    zqvector<ZuraSprite*> contents;
    Area* playroom = g_Oberon.GetArea("Playroom");
    ASSERT_NE(playroom, nullptr);
    playroom->GetHostList(contents, Match(), 0);
    for (int i = 0; i < contents.GetSize(); ++i)
        toys.insert(contents[i]->GetLoadInfo().itsName);
    // The toys of each fill that the game installs (the others are skipped).
    const std::vector<std::string> small = {"Bouncestar", "Drum"};
    const std::vector<std::string> large = {"Bouncestar", "Floor Piano", "Drum"};
    for (const std::string& name : largeScreen ? large : small)
        EXPECT_EQ(toys.count(name), 1u) << name;
    if (!largeScreen) {
        EXPECT_EQ(toys.count("Floor Piano"), 0u);
    }
    g_FuzloApp.Cleanup();
}

// A second start of the game in the same process runs as the first: what the
// first start makes once a process (the ball tables among it) leaves the
// game's dice as it found them. Each start is a first start at the same
// time, in a sandbox of its own.
using SecondStartTest = BabyInViewTest;

TEST_P(SecondStartTest, ASecondStartInTheSameProcessRunsAsTheFirst)
{
    struct Outcome {
        uint32_t diceAfterInit = 0;
        uint32_t dice = 0;
        std::vector<XRect> baby;
    };
    const auto start = [this] {
        m_Backend->SetMilliseconds(1000);
        plat::SetWallClockForTesting(1'700'000'000);
        Outcome out;
        BabySprite* baby = StartInRoom(&out.diceAfterInit);
        if (baby == nullptr)
            return out;
        // Five minutes, the figure sampled every half minute.
        for (int frame = 1; frame <= cInViewRunFrames / 3; ++frame) {
            g_FuzloApp.DoWM_TIMER();
            if (frame % cInViewSampleFrames == 0)
                out.baby.push_back(baby->GetDrawRect());
        }
        out.dice = plat::RandomState();
        g_FuzloApp.Cleanup();
        TearDown();
        ResetShellBetweenCases();
        return out;
    };
    // This start is the process's first.
    XDrawPort::sStaticCirclesInited = false;
    const Outcome first = start();
    Outcome second;
    {
        TestSandbox again("inview-again");
        InstallGame(again);
        second = start();
    }
    plat::ResetWallClockForTesting();
    EXPECT_EQ(first.diceAfterInit, second.diceAfterInit);
    EXPECT_EQ(first.dice, second.dice);
    ASSERT_EQ(first.baby.size(), second.baby.size());
    for (size_t i = 0; i < first.baby.size(); ++i)
        EXPECT_TRUE(first.baby[i] == second.baby[i]) << "sample " << i << ": " << first.baby[i].left << ","
                                                     << first.baby[i].top << " against " << second.baby[i].left
                                                     << "," << second.baby[i].top;
}

INSTANTIATE_TEST_SUITE_P(Playroom, SecondStartTest,
    ::testing::Values(std::make_tuple("Playroom", InViewScreen{912, 684})), InViewCaseName);

INSTANTIATE_TEST_SUITE_P(Screens, FirstFillTest,
    ::testing::Values(std::make_tuple("Playroom", InViewScreen{800, 600}),
        std::make_tuple("Playroom", InViewScreen{912, 684}), std::make_tuple("Playroom", InViewScreen{1280, 1024})),
    InViewCaseName);

} // namespace
