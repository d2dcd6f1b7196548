// A fresh baby's day: the whole program on its shipped rooms, frame by frame
// on the headless backend with its clocks stepped as the window's timer and
// the machine's clock step them (30 ms a frame, the wall clock in whole
// seconds), and the first time each of the baby's needs shows: it tires,
// falls asleep, wakes, wants something, gets hungry, dirties its diaper,
// cries and stops. docs/babies.md keeps the timeline this prints.
//
// The tests ask what the player sees within the first minutes of play.
// CUBBIT_BABY_DAY_MINUTES runs longer, for the timeline. Under the
// sanitizers a run ends once everything its test asks about has shown
// (support/GameTimeSpan.h): each is asked to show within the span, so the
// frames after the last of them change no outcome; the timeline printed
// then ends there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <random>
#include <string>

#include "Baby/BabySprite.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XDownload.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/System/SingleInstance.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "Shell/FuzloApp.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "ShellReset.h"
#include "support/FixtureWorld.h"
#include "support/GameTimeSpan.h"
#include "support/TestSandbox.h"
#include "WholeProgramTest.h"

namespace fs = std::filesystem;

namespace {

constexpr int cDayFrameMs = 30; // the shell's frame timer
constexpr int cDayFramesPerMinute = 60 * 1000 / cDayFrameMs;
constexpr uint32_t cDaySeed = 7;

// What the player sees of the baby's needs, and the frame each first showed.
enum class DayMark {
    Tired, Asleep, Woke, Wants, WantsFood, Starving, Fed, FedHungry, Diaper, Cries, StopsCrying, Fever, Count
};
constexpr const char* cDayMarkNames[] = {"tired (tiredness above 0)", "asleep", "awake again", "wants something",
    "wants food", "starving (fullness below 10)", "fed (fullness rises)", "fed while hungry (fullness below 30 rises)",
    "dirty diaper", "cries", "stops crying",
    "fever"};

class BabyDayTest : public WholeProgramTest {
protected:
    BabySprite* Start()
    {
        // The program seeds its dice from the clock, as does every figure
        // load: the run starts at a time of its seed's own.
        wholeprogram::g_Headless->AdvanceMilliseconds(Seed() * 7919u);
        EXPECT_TRUE(g_FuzloApp.Init(plat::ProgramModule(), "", plat::show::ShowNormal));
        plat::SeedRandom(Seed());
        plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::Restore);
        g_ShlGlobals->m_appActive = true;
        Frame();
        zqvector<ZuraSprite*> babies;
        g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
        EXPECT_EQ(babies.GetSize(), 1);
        return babies.GetSize() == 1 ? dynamic_cast<BabySprite*>(babies[0]) : nullptr;
    }

    // One tick of the frame timer, the clocks stepped as the machine's run.
    void Frame()
    {
        wholeprogram::g_Headless->AdvanceMilliseconds(cDayFrameMs);
        m_WallMs += cDayFrameMs;
        if (m_WallMs >= 1000) {
            plat::SetWallClockForTesting(plat::WallClockSeconds() + m_WallMs / 1000);
            m_WallMs %= 1000;
        }
        g_FuzloApp.DoWM_TIMER();
    }

    struct Day {
        int first[static_cast<int>(DayMark::Count)];
        std::map<int, int> goalFrames; // frames each goal was the active one
        std::map<int, int> goalFirst;  // the first frame each goal was active
        int lowestFullness = 100;
        int lowestEnergy = 100;
        int frames = 0; // frames run
        Day() { std::fill(std::begin(first), std::end(first), -1); }
        int At(DayMark mark) const { return first[static_cast<int>(mark)]; }
    };

    // Runs `minutes` of play, `eachFrame(frame)` before each frame; where
    // the spans are short, only until every one of `asked` has shown.
    template <class EachFrame>
    Day Run(BabySprite& baby, int minutes, std::initializer_list<DayMark> asked, EachFrame eachFrame)
    {
        Day day;
        const bool whole = testsupport::FullGameTimeSpans();
        const auto allShown = [&] {
            return std::all_of(asked.begin(), asked.end(), [&](DayMark m) { return day.At(m) >= 0; });
        };
        bool wasAsleep = false;
        bool wasCrying = false;
        int lastFullness = baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fullness);
        const auto mark = [&](DayMark m, int frame) {
            int& at = day.first[static_cast<int>(m)];
            if (at < 0)
                at = frame;
        };
        for (int frame = 0; frame < minutes * cDayFramesPerMinute && (whole || !allShown()); ++frame) {
            ++day.frames;
            eachFrame(frame);
            Frame();
            const int fullness = baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fullness);
            const int energy = baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Energy);
            day.lowestFullness = std::min(day.lowestFullness, fullness);
            day.lowestEnergy = std::min(day.lowestEnergy, energy);
            if (baby.GetTiredLevel() > 0)
                mark(DayMark::Tired, frame);
            const bool asleep = baby.AreWeAsleep();
            if (asleep)
                mark(DayMark::Asleep, frame);
            if (wasAsleep && !asleep)
                mark(DayMark::Woke, frame);
            wasAsleep = asleep;
            if (baby.m_currentWant != -1)
                mark(DayMark::Wants, frame);
            if (baby.m_currentWant >= 108 && baby.m_currentWant <= 116)
                mark(DayMark::WantsFood, frame);
            if (fullness < 10)
                mark(DayMark::Starving, frame);
            if (fullness > lastFullness)
                mark(DayMark::Fed, frame);
            if (fullness > lastFullness && lastFullness < 30)
                mark(DayMark::FedHungry, frame);
            lastFullness = fullness;
            if (baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fever) > 0)
                mark(DayMark::Fever, frame);
            if (baby.GetFuzloInfo()->m_DiaperWet)
                mark(DayMark::Diaper, frame);
            const bool crying = baby.m_cryingStage >= 0;
            if (crying)
                mark(DayMark::Cries, frame);
            if (wasCrying && !crying)
                mark(DayMark::StopsCrying, frame);
            wasCrying = crying;
            const int goal = baby.GetGoalManager()->GetActiveGoalToken()->m_Index;
            if (std::getenv("CUBBIT_BABY_DAY_TRACE") != nullptr && frame % (cDayFramesPerMinute / 2) == 0)
                std::printf("[ baby day ] %5.1f min: energy %3d fullness %3d sickness %3d fever %3d state %d goal %s ticks %u\n",
                    frame / static_cast<double>(cDayFramesPerMinute), energy, fullness,
                    baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Sickness),
                    baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fever), baby.GetCurState(),
                    SBehaviorRegistry::GetGoalStringName(goal), plat::GameTicks());
            ++day.goalFrames[goal];
            day.goalFirst.emplace(goal, frame);
        }
        return day;
    }

    static void Print(const char* title, const Day& day)
    {
        std::printf("[ baby day ] %s, %.1f min (lowest fullness %d, lowest energy %d)\n", title,
            day.frames / static_cast<double>(cDayFramesPerMinute), day.lowestFullness, day.lowestEnergy);
        for (int m = 0; m < static_cast<int>(DayMark::Count); ++m) {
            if (day.first[m] < 0)
                std::printf("[ baby day ]   %-30s never\n", cDayMarkNames[m]);
            else
                std::printf("[ baby day ]   %-30s %6.1f min\n", cDayMarkNames[m],
                    day.first[m] / static_cast<double>(cDayFramesPerMinute));
        }
        for (const auto& [goal, frames] : day.goalFrames)
            std::printf("[ baby day ]   goal %-28s first at %6.1f min, %5.1f %% of the frames\n",
                SBehaviorRegistry::GetGoalStringName(goal),
                day.goalFirst.at(goal) / static_cast<double>(cDayFramesPerMinute),
                100.0 * static_cast<double>(frames) / static_cast<double>(std::max(1L, TotalFrames(day))));
    }

    static long TotalFrames(const Day& day)
    {
        long total = 0;
        for (const auto& [goal, frames] : day.goalFrames)
            total += frames;
        return total;
    }

    static uint32_t Seed()
    {
        const char* seed = std::getenv("CUBBIT_BABY_DAY_SEED");
        return seed != nullptr ? static_cast<uint32_t>(std::atoi(seed)) : cDaySeed;
    }

    static int Minutes(int fallback)
    {
        const char* text = std::getenv("CUBBIT_BABY_DAY_MINUTES");
        const int minutes = text != nullptr ? std::atoi(text) : 0;
        return minutes > 0 ? minutes : fallback;
    }

    int m_WallMs = 0;
};

// Left alone, a new baby soon plays itself hungry, fills its diaper and
// cries: the first minutes of play show its needs.
TEST_F(BabyDayTest, LeftAloneANewBabyGetsHungryDirtiesItsDiaperAndCriesWithinMinutes)
{
    BabySprite* baby = Start();
    ASSERT_NE(baby, nullptr);
    const Day day = Run(*baby, Minutes(8),
        {DayMark::WantsFood, DayMark::Starving, DayMark::Diaper, DayMark::Cries}, [](int) {});
    Print("left alone in the playroom", day);
    const int eight = 8 * cDayFramesPerMinute;
    for (DayMark mark : {DayMark::WantsFood, DayMark::Starving, DayMark::Diaper, DayMark::Cries}) {
        EXPECT_GE(day.At(mark), 0) << cDayMarkNames[static_cast<int>(mark)];
        EXPECT_LT(day.At(mark), eight) << cDayMarkNames[static_cast<int>(mark)];
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// With food lying about (a cracker laid beside it whenever none is left),
// a hungry baby feeds itself: its fullness comes back up.
TEST_F(BabyDayTest, WithFoodAboutAHungryBabyFeedsItself)
{
    BabySprite* baby = Start();
    ASSERT_NE(baby, nullptr);
    XTSmartPtr<ZuraSprite*> food;
    int side = 90;
    const Day day = Run(*baby, Minutes(10), {DayMark::WantsFood, DayMark::FedHungry}, [&](int frame) {
        if (frame % (cDayFramesPerMinute / 2) != 0)
            return;
        if (food.Get() == nullptr || food.Get()->GetShouldIBeDeleted()) {
            const XRect body = baby->GetDrawRect();
            food = TakeOut("\\Resource\\Voda\\Crumblet.toy",
                XPoint((body.left + body.right) / 2 + side, body.bottom - 10));
            side = -side;
        }
    });
    Print("with a cracker laid beside it", day);
    EXPECT_GE(day.At(DayMark::WantsFood), 0);
    EXPECT_GE(day.At(DayMark::FedHungry), 0);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

} // namespace
