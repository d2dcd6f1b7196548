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
#include <vector>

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
#include "Figure/XOrbel.h"
#include "Graphics/XStage.h"
#include "Characters/Sprite_Tears.h"
#include "ShellReset.h"
#include "support/FixtureWorld.h"
#include "support/GameTimeSpan.h"
#include "support/PortPixels.h"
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

    // A need and the minutes docs/babies.md gives for its first showing.
    struct DocumentedSpan {
        DayMark mark;
        double fromMinutes;
        double toMinutes;
    };

    // The need first showed within the span, to the tenth of a minute the
    // docs give it in.
    static void ExpectWithin(const Day& day, const DocumentedSpan& span)
    {
        const char* name = cDayMarkNames[static_cast<int>(span.mark)];
        ASSERT_GE(day.At(span.mark), 0) << name << " never showed";
        const double minutes = day.At(span.mark) / static_cast<double>(cDayFramesPerMinute);
        EXPECT_GE(minutes, span.fromMinutes - 0.05) << name;
        EXPECT_LT(minutes, span.toMinutes + 0.05) << name;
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
    const Day day = Run(*baby, Minutes(7),
        {DayMark::WantsFood, DayMark::Starving, DayMark::Diaper, DayMark::Cries}, [](int) {});
    Print("left alone in the playroom", day);
    // The spans docs/babies.md states, "left alone".
    const DocumentedSpan spans[] = {
        {DayMark::Diaper, 1.5, 6.3},
        {DayMark::WantsFood, 2.0, 3.9},
        {DayMark::Starving, 2.6, 4.0},
        {DayMark::Cries, 3.6, 5.2},
    };
    for (const DocumentedSpan& span : spans)
        ExpectWithin(day, span);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// With food lying about (a cracker laid beside it whenever none is left),
// a hungry baby feeds itself: its fullness comes back up, by the time the
// docs give.
TEST_F(BabyDayTest, WithFoodAboutAHungryBabyFeedsItself)
{
    BabySprite* baby = Start();
    ASSERT_NE(baby, nullptr);
    XTSmartPtr<ZuraSprite*> food;
    int side = 90;
    const Day day = Run(*baby, Minutes(5), {DayMark::Fed, DayMark::WantsFood, DayMark::FedHungry}, [&](int frame) {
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
    // By the minutes docs/babies.md states, "with food about".
    const DocumentedSpan spans[] = {
        {DayMark::Fed, 0.0, 1.1},
        {DayMark::WantsFood, 0.0, 3.4},
        {DayMark::FedHungry, 0.0, 4.5},
    };
    for (const DocumentedSpan& span : spans)
        ExpectWithin(day, span);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// What the window shows of a baby left alone. The tears: their ring colour
// (a pure blue no other thing in the rooms is drawn in) about the welling
// tears' balls under the eyes, or in a drop rolling down, where no other
// sprite of the room lies. The sleeping pose: the eyes shut (neither the
// white nor the iris of an eye left between the lids) and the baby lying,
// its drawn pixels reaching far less high above the floor than those of the
// sitting baby it was.
class BabyInTheWindow {
public:
    explicit BabyInTheWindow(BabySprite& baby) : m_Baby(baby) {}

    // Tear pixels about the welling tears or in a falling drop in the frame
    // the stage composed last.
    bool TearsShow()
    {
        XDrawPort& port = *g_Stage->GetDrawPort();
        Others();
        int seen = 0;
        const auto count = [&](const XRect& r) {
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    if (Inside(port, XPoint(x, y)) && !Covered(XPoint(x, y)) && Pixel(port, x, y) == cTearRim)
                        ++seen;
        };
        if (m_Baby.m_tearsWelling) {
            for (int ball = cFirstTearBall; ball <= cLastTearBall; ++ball) {
                const XPoint at = m_Baby.GetBallPoint(ball);
                count(XRect(at.x - cTearReach, at.y - cTearReach, at.x + cTearReach + 1, at.y + cTearReach + 1));
            }
        }
        for (Sprite_Tears* drop : {m_Baby.m_tearSprite1.Get(), m_Baby.m_tearSprite2.Get()})
            if (drop != nullptr && drop->GetInHost() == &g_Oberon.GetHere())
                count(drop->GetDrawRect());
        return seen >= cTearPixels;
    }

    // How high the baby's drawn pixels reach above the bottom of its
    // rectangle, or -1 when another sprite lies over it.
    int DrawnHeight()
    {
        XDrawPort& port = *g_Stage->GetDrawPort();
        Others();
        const XRect r = m_Baby.GetDrawRect();
        for (const XRect& other : m_Others)
            if (other.left < r.right && r.left < other.right && other.top < r.bottom && r.top < other.bottom)
                return -1;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (Inside(port, XPoint(x, y)) && Pixel(port, x, y) != Room(x, y))
                    return r.bottom - y;
        return 0;
    }

    // Neither the white nor the iris of an eye shows about either eye.
    bool EyesShut()
    {
        XDrawPort& port = *g_Stage->GetDrawPort();
        XOrbel* figure = m_Baby.GetOrbel();
        if (figure == nullptr)
            return false;
        Others();
        const int irises[] = {figure->GetBallColor(cLeftIris), figure->GetBallColor(cRightIris)};
        for (int ball : {cLeftEye, cRightEye}) {
            const XPoint eye = m_Baby.GetBallPoint(ball);
            for (int y = eye.y - cEyeReach; y <= eye.y + cEyeReach; ++y)
                for (int x = eye.x - cEyeReach; x <= eye.x + cEyeReach; ++x) {
                    if (!Inside(port, XPoint(x, y)) || Covered(XPoint(x, y)))
                        continue;
                    const int c = Pixel(port, x, y);
                    if (c == cEyeWhite || c == irises[0] || c == irises[1])
                        return false;
                }
        }
        return true;
    }

private:
    static constexpr int cTearRim = 252; // the tears' ring colour
    static constexpr int cTearReach = 2;
    static constexpr int cFirstTearBall = 132;
    static constexpr int cLastTearBall = 137;
    static constexpr int cTearPixels = 3;
    static constexpr int cLeftEye = 35;
    static constexpr int cRightEye = 36;
    static constexpr int cLeftIris = 68;
    static constexpr int cRightIris = 69;
    static constexpr int cEyeReach = 8;
    static constexpr unsigned char cEyeWhite = 244;

    // A port's pixel at a point of the room (the port's origin added).
    static int Pixel(XDrawPort& port, int x, int y)
    {
        const XPoint o = port.GetOrigin();
        return testsupport::PortPixel(port, x + o.x, y + o.y);
    }

    static bool Inside(XDrawPort& port, XPoint at)
    {
        const XPoint o = port.GetOrigin();
        const XSize size = port.GetSize();
        return at.x + o.x >= 0 && at.x + o.x < size.cx && at.y + o.y >= 0 && at.y + o.y < size.cy;
    }

    // The room's own picture at (x, y): the stage's saved background, else
    // its tile.
    static int Room(int x, int y)
    {
        if (XDrawPort* saved = g_Stage->GetSavePort())
            return Inside(*saved, XPoint(x, y)) ? Pixel(*saved, x, y) : -1;
        XDrawPort* tile = g_Stage->GetTilePort();
        if (tile == nullptr)
            return -1;
        const XRect b = tile->GetBounds();
        const int w = b.right - b.left, h = b.bottom - b.top;
        const XPoint shift = g_ShlGlobals->m_clipOffset;
        return Pixel(*tile, ((x + shift.x) % w + w) % w - tile->GetOrigin().x,
            ((y + shift.y) % h + h) % h - tile->GetOrigin().y);
    }

    // The rectangles of the room's other sprites (the baby and its tears
    // left out).
    void Others()
    {
        m_Others.clear();
        zqvector<ZuraSprite*> all;
        g_Oberon.GetHere().GetHostList(all, Match(), 0);
        for (int i = 0; i < all.GetSize(); ++i) {
            ZuraSprite* s = all[i];
            if (s == &m_Baby || s == m_Baby.m_tearSprite1.Get() || s == m_Baby.m_tearSprite2.Get())
                continue;
            m_Others.push_back(s->GetDrawRect());
        }
    }

    bool Covered(XPoint at) const
    {
        for (const XRect& r : m_Others)
            if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom)
                return true;
        return false;
    }

    BabySprite& m_Baby;
    std::vector<XRect> m_Others;
};

// Left alone in the playroom, a new baby cries with tears the player can
// see, and later lies down asleep with its eyes shut, each within the
// minutes docs/babies.md gives (tears with the first bouts of crying, by
// minute 8; the first nap by minute 34). Under the sanitizers the span ends
// at the tears: the quarter of an hour before the nap repeats the frames'
// work, and the sleeping figure's drawing is the crib's and the sleep
// tests'.
TEST_F(BabyDayTest, LeftAloneItsTearsAndThenItsSleepShowInTheWindow)
{
    BabySprite* baby = Start();
    ASSERT_NE(baby, nullptr);
    BabyInTheWindow window(*baby);
    int sitting = 0; // the tallest the sitting baby was drawn
    int tears = -1;
    int asleep = -1;
    bool tearsShot = false;
    const int tearsBy = 8 * cDayFramesPerMinute;
    const int asleepBy = 34 * cDayFramesPerMinute;
    const bool whole = testsupport::FullGameTimeSpans();
    for (int frame = 0; frame < asleepBy && (tears < 0 || (whole && asleep < 0)); ++frame) {
        Frame();
        if (frame < 5 * 14)
            sitting = std::max(sitting, window.DrawnHeight());
        if (tears < 0 && baby->m_cryingStage >= 0 && window.TearsShow())
            tears = frame;
        // The documentation's picture: the tears welled up all the way.
        if (!tearsShot && tears >= 0 && baby->m_tearWellLevel >= 100 && window.TearsShow()) {
            tearsShot = true;
            ShotIfAsked("CUBBIT_ALONE_TEARS_SHOT");
        }
        if (asleep < 0 && baby->AreWeAsleep() && window.EyesShut()) {
            const int height = window.DrawnHeight();
            if (height > 0 && height * 4 < sitting * 3) {
                asleep = frame;
                ShotIfAsked("CUBBIT_ALONE_ASLEEP_SHOT");
            }
        }
    }
    std::printf("[ baby day ] tears seen at %.1f min, asleep seen at %.1f min (sitting %d px tall)\n",
        tears / static_cast<double>(cDayFramesPerMinute), asleep / static_cast<double>(cDayFramesPerMinute), sitting);
    ASSERT_GT(sitting, 0);
    EXPECT_GE(tears, 0);
    EXPECT_LT(tears, tearsBy);
    if (whole)
        EXPECT_GE(asleep, 0);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

} // namespace
