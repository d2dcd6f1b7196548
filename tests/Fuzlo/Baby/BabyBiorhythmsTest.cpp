// The baby's body over time: the values set up on load (kept after a short
// absence, re-rolled after a long one or in screen-saver mode, the fever
// and chicken pox by their course), stepped every frame (drift, age, the
// figure's fatness), the needs pass, the cost of effort and tiredness.
#include "BabyLifeFixture.h"

#include <climits>

#include "Figure/XOrbel.h"

namespace babytest {
namespace {

using BabyBiorhythmsTest = BabyLifeTest;

// The values are addressed by plain int, both through the record's get and set calls and as
// indices into its array of brains, so the enumerators are converted once here.
constexpr int cEnergy = static_cast<int>(BabyBiorhythm::Energy);
constexpr int cFullness = static_cast<int>(BabyBiorhythm::Fullness);
constexpr int cFatness = static_cast<int>(BabyBiorhythm::Fatness);
constexpr int cSickness = static_cast<int>(BabyBiorhythm::Sickness);
constexpr int cMedicined = static_cast<int>(BabyBiorhythm::Medicined);
constexpr int cFever = static_cast<int>(BabyBiorhythm::Fever);
constexpr int cPox = static_cast<int>(BabyBiorhythm::ChickenPox);
constexpr int cAge = static_cast<int>(BabyBiorhythm::Age);

// Reads through the record, the same place that loading and the frame step write to, so a test
// sees their results directly.
int Value(BabySprite& baby, int which)
{
    return baby.GetFuzloInfo()->GetBiorhythmValue(which);
}

// Changes only the record. The figure follows at the next HandleBiorhythms, which compares with
// the last age and fatness it applied.
void Set(BabySprite& baby, int which, int value)
{
    baby.GetFuzloInfo()->SetBiorhythmValue(which, value);
}

// Runs frames of the baby's biorhythms until its next needs pass is due.
void ToNextPass(BabySprite& baby)
{
    // At zero the very next HandleBiorhythms call runs the needs pass and starts the countdown
    // again, so callers set this before each pass they want.
    baby.m_internals.m_biorhythmPassCountdown = 0;
}

TEST_F(BabyBiorhythmsTest, AShortAbsenceKeepsTheValuesALongOneOrTheScreenSaverRerollsThem)
{
    LoggingBaby* baby = Baby();
    FuzloInfo& record = *baby->GetFuzloInfo();
    struct Case {
        const char* name;
        int64_t savedAt; // 0: never saved
        bool screenSaver, rerolled;
    };
    // The absence is counted in whole minutes and must exceed 180: 180 minutes and 59 seconds
    // still keeps the values, 181 minutes does not. A save time in the future counts as a short
    // absence, and the screen saver rerolls after any.
    const Case cases[] = {
        {"just under three hours", cBabyClock - 180 * 60 - 59, false, false},
        {"just over three hours", cBabyClock - 181 * 60, false, true},
        {"never saved", 0, false, true},
        {"saved in the future", cBabyClock + 100'000, false, false},
        {"screen saver after a minute", cBabyClock - 60, true, true},
    };
    for (const Case& c : cases) {
        record.m_SaveTime = c.savedAt;
        g_ShlGlobals->m_inScreenSaver = c.screenSaver;
        // No fever, rising or falling, at the start of a case: a fever would set fullness back to
        // 50 on a reroll and spoil the check of fullness below.
        record.m_FeverRising = false;
        for (auto [which, value] : {std::pair{cEnergy, 30}, {cFullness, 20}, {cMedicined, 40}, {cFever, 0}})
            Set(*baby, which, value);
        record.m_DiaperWet = true;
        const int32_t loads = record.m_LoadCount;
        baby->LoadBabyBiorhythms();
        EXPECT_EQ(Value(*baby, cEnergy), c.rerolled ? 100 : 30) << c.name;
        EXPECT_EQ(Value(*baby, cMedicined), c.rerolled ? 0 : 40) << c.name;
        // A long absence alone leaves fullness as it was; only the screen saver sets it to 50.
        EXPECT_EQ(Value(*baby, cFullness), c.screenSaver ? 50 : 20) << c.name;
        // The diaper comes back as the record says (cleaned in the screen saver).
        EXPECT_EQ(record.m_DiaperWet, !c.screenSaver) << c.name;
        // A soiled diaper starts its frame counter at 1 on load, since 0 stands for a clean one.
        EXPECT_EQ(baby->m_internals.m_dirtyDiaperFrames, c.screenSaver ? 0 : 1) << c.name;
        EXPECT_EQ(record.m_LoadCount, loads + 1) << c.name;
        // -1 is no possible age, so the next HandleBiorhythms sees a change and applies the age to
        // the figure.
        EXPECT_EQ(baby->m_internals.m_lastAge, -1) << c.name;
        // The flag is global and would otherwise make later tests load as if in the screen saver.
        g_ShlGlobals->m_inScreenSaver = false;
        // The kinds are set whatever happened to the values.
        const zqvector<XBrain>& brains = record.GetBiorhythms();
        for (int which : {cEnergy, cFullness, cMedicined}) {
            EXPECT_EQ(brains[which].GetType(), eBrainCentering) << which;
            EXPECT_EQ(brains[which].GetCenterVal(), 0) << which;
            EXPECT_EQ(brains[which].GetCenteringRate(), 30) << which;
        }
        for (int which : {cFatness, cSickness, cFever, cPox, 7, cAge})
            EXPECT_EQ(brains[which].GetType(), eBrainHold) << which;
    }
}

TEST_F(BabyBiorhythmsTest, ARerollDrawsThePoopCountdownFromItsTwoRanges)
{
    LoggingBaby* baby = Baby();
    FuzloInfo& record = *baby->GetFuzloInfo();
    // A save time of 0 counts as never saved, so every load below rerolls.
    record.m_SaveTime = 0;
    record.m_DiaperWet = false;
    int shortOnes = 0;
    constexpr int cLoads = 400;
    for (int i = 0; i < cLoads; ++i) {
        baby->LoadBabyBiorhythms();
        const int32_t minutes = record.m_DiaperTimer / BabySprite::cTicksPerMinute;
        // The countdown is drawn in whole minutes, so it has to divide evenly.
        EXPECT_EQ(record.m_DiaperTimer % BabySprite::cTicksPerMinute, 0);
        EXPECT_GE(minutes, 2);
        EXPECT_LE(minutes, 30);
        shortOnes += minutes <= 5 ? 1 : 0;
    }
    // 20% from 2..5, else 2..30 (4 of its 29 values short): about 31%.
    EXPECT_GT(shortOnes, cLoads * 22 / 100);
    // 0.2 + 0.8 * 4 / 29 gives 0.31, about 124 of the 400 loads. The limits of 88 and 160 lie
    // nearly four standard deviations to either side, so a failure by chance is very rare.
    EXPECT_LT(shortOnes, cLoads * 40 / 100);
}

TEST_F(BabyBiorhythmsTest, FeverAndChickenPoxFollowTheirCourseOnAReroll)
{
    LoggingBaby* baby = Baby();
    FuzloInfo& record = *baby->GetFuzloInfo();
    struct Case {
        const char* name;
        int fever;
        bool rising;
        int fullness;
        bool dirty;
        int pox, spots;
        // Outcomes and how often each may come (percent, inclusive band).
        int feverAfter, feverPercentLow, feverPercentHigh;
        bool risingAfter;
        int risingPercentLow, risingPercentHigh;
        int fullnessAfter;
        int poxAfter, poxPercentLow, poxPercentHigh;
    };
    // Where two chances combine, the band is set around their sum: 1% or else 25% gives 1 - 0.99 *
    // 0.75, about 26%, hence 16 to 36. A change at 95% is given 88 to 100.
    const Case cases[] = {
        // A well baby: a fever starts by 1% only; no pox without its spots.
        {"well", 0, false, 60, false, 0, 0, 1, 0, 4, true, 0, 4, 60, 1, 0, 0},
        // Hungry after a long absence: 1% or 25%.
        {"hungry", 0, false, 5, false, 0, 0, 1, 16, 36, true, 16, 36, 5, 1, 0, 0},
        // A dirty diaper, failing hunger: 1% or 25%.
        {"soiled", 0, false, 60, true, 0, 0, 1, 16, 36, true, 16, 36, 60, 1, 0, 0},
        // A rising fever starts to fall at 95%; fullness back to 50.
        {"rising", 40, true, 5, false, 20, 0, 40, 100, 100, false, 88, 100, 50, 50, 100, 100},
        // A falling fever ends at once.
        {"falling", 40, false, 5, false, 50, 0, 0, 100, 100, false, 100, 100, 50, 51, 88, 100},
        // Healing pox: 100 at 75%, else 25 more.
        {"healing", 0, false, 60, false, 60, 0, 0, 90, 100, false, 90, 100, 60, 100, 65, 85},
        {"nearly healed", 0, false, 60, false, 90, 0, 0, 90, 100, false, 90, 100, 60, 100, 100, 100},
        // Spots chosen: the pox may start (1%).
        {"spots chosen", 0, false, 60, false, 0, 17, 0, 90, 100, false, 90, 100, 60, 0, 95, 100},
    };
    constexpr int cRuns = 300;
    for (const Case& c : cases) {
        int feverHits = 0;
        int risingHits = 0;
        int poxHits = 0;
        for (int run = 0; run < cRuns; ++run) {
            // Each load rewrites these values, so every run has to start again from the case's own
            // state.
            record.m_SaveTime = 0;
            Set(*baby, cFever, c.fever);
            Set(*baby, cFullness, c.fullness);
            Set(*baby, cPox, c.pox);
            record.m_FeverRising = c.rising;
            record.m_DiaperWet = c.dirty;
            // The number of spot sizes says whether spots were chosen: with none the pox value
            // ends at 1, with 17 it stays at 0 except for the rare start.
            record.m_PoxSpotSizes.SetSize(c.spots);
            baby->LoadBabyBiorhythms();
            feverHits += Value(*baby, cFever) == c.feverAfter ? 1 : 0;
            risingHits += record.m_FeverRising == c.risingAfter ? 1 : 0;
            poxHits += Value(*baby, cPox) == c.poxAfter ? 1 : 0;
            // A fever, rising or falling, always brings fullness to 50, so this is checked on
            // every run and not by percentage.
            if (c.fever > 0) {
                EXPECT_EQ(Value(*baby, cFullness), c.fullnessAfter) << c.name;
            }
            // From 60 the pox either heals to 100 or gains 25 and stands at 85; nothing else may
            // come out. From 90 the gain would pass 100 and is capped there, so that case ends at
            // 100 either way.
            if (c.pox == 60) {
                EXPECT_TRUE(Value(*baby, cPox) == 100 || Value(*baby, cPox) == 85) << c.name;
            }
        }
        // Both sides are multiplied out to avoid rounding in a division: 16% of 300 runs is 4800,
        // met by 48 hits.
        EXPECT_GE(feverHits * 100, c.feverPercentLow * cRuns) << c.name;
        EXPECT_LE(feverHits * 100, c.feverPercentHigh * cRuns) << c.name;
        EXPECT_GE(risingHits * 100, c.risingPercentLow * cRuns) << c.name;
        EXPECT_LE(risingHits * 100, c.risingPercentHigh * cRuns) << c.name;
        EXPECT_GE(poxHits * 100, c.poxPercentLow * cRuns) << c.name;
        EXPECT_LE(poxHits * 100, c.poxPercentHigh * cRuns) << c.name;
    }
}

TEST_F(BabyBiorhythmsTest, DamagedCountersAndTimesLoadSafely)
{
    LoggingBaby* baby = Baby();
    FuzloInfo& record = *baby->GetFuzloInfo();
    record.m_SaveTime = cBabyClock - 60;
    // The count stays at its largest value instead of overflowing.
    record.m_LoadCount = INT32_MAX;
    baby->LoadBabyBiorhythms();
    EXPECT_EQ(record.m_LoadCount, INT32_MAX);
    // A negative count is treated as zero before the load is added, which gives 1.
    record.m_LoadCount = -40;
    baby->LoadBabyBiorhythms();
    EXPECT_EQ(record.m_LoadCount, 1);
    // A record without its nine values is left alone.
    record.GetBiorhythms().SetSize(3);
    baby->LoadBabyBiorhythms();
    baby->HandleBiorhythms();
    baby->PetGetsTiredAndHungry(1, 1);
    // Without all its values the record gives no tiredness, and the load is not counted either.
    EXPECT_EQ(baby->GetTiredLevel(), 0);
    EXPECT_EQ(record.m_LoadCount, 1);
}

TEST_F(BabyBiorhythmsTest, CentringValuesDriftToZeroOnTheGameTick)
{
    LoggingBaby* baby = Baby();
    for (int which : {cEnergy, cFullness, cMedicined})
        Set(*baby, which, 50);
    Set(*baby, cFatness, 50);
    // Keeps the needs pass away, so that nothing but the drift can change the values.
    baby->m_internals.m_biorhythmPassCountdown = 1'000'000;
    // One step at the first update, then one every 30 x 60 game ticks.
    baby->HandleBiorhythms();
    for (int step = 1; step <= 3; ++step) {
        // A game tick is 17 ms here, so this stops one tick short of the 1800 that make a step.
        // The value must still be 50 - step, as the first update already took it from 50 to 49.
        m_Backend->AdvanceMilliseconds(30 * 60 * 17 - 17);
        baby->HandleBiorhythms();
        EXPECT_EQ(Value(*baby, cEnergy), 50 - step) << step;
        // Two more ticks carry the clock past the step, and each centring value drops by exactly
        // one.
        m_Backend->AdvanceMilliseconds(2 * 17);
        baby->HandleBiorhythms();
        for (int which : {cEnergy, cFullness, cMedicined})
            EXPECT_EQ(Value(*baby, which), 49 - step) << which << " step " << step;
    }
    // Fatness is a holding value and does not drift with the others.
    EXPECT_EQ(Value(*baby, cFatness), 50);
}

TEST_F(BabyBiorhythmsTest, AgeRisesAfterAWholeDayOfFramesAndGrowsTheFigure)
{
    LoggingBaby* baby = Baby();
    Set(*baby, cAge, 10);
    baby->HandleBiorhythms();
    EXPECT_EQ(baby->m_internals.m_lastAge, 10);
    // Two frames short of a day: 14 frames a second for 86,400 seconds is 1,209,600. The next call
    // brings the count to 1,209,599 and changes nothing; the one after completes the day, adds 6
    // to the age and sets the count back to 0.
    baby->m_internals.m_ageFrameCount = 1'209'598;
    baby->HandleBiorhythms();
    EXPECT_EQ(Value(*baby, cAge), 10);
    const XOrbel* figure = baby->GetOrbel();
    ASSERT_NE(figure, nullptr);
    baby->HandleBiorhythms();
    EXPECT_EQ(Value(*baby, cAge), 16);
    EXPECT_EQ(baby->m_internals.m_ageFrameCount, 0);
    EXPECT_EQ(baby->m_internals.m_lastAge, 16);
    // Capped at 100.
    Set(*baby, cAge, 98);
    // One frame short this time, so a single call completes the day: 98 + 6 would be 104 and is
    // held at 100.
    baby->m_internals.m_ageFrameCount = 1'209'599;
    baby->HandleBiorhythms();
    EXPECT_EQ(Value(*baby, cAge), 100);
    EXPECT_EQ(baby->m_internals.m_lastAge, 100);
}

TEST_F(BabyBiorhythmsTest, FatnessShowsOnTheFigureOnlyOutsideTheMiddleBandAndOnlyWhenItChanges)
{
    LoggingBaby* baby = Baby();
    XOrbel* figure = baby->GetOrbel();
    ASSERT_NE(figure, nullptr);
    struct Case {
        int fatness, figureFatness;
    };
    // From 20 to 75 the figure stays at 50. Above, each point adds 2, so 88 gives 50 + 13 * 2 =
    // 76. Below 20 the value is multiplied by 2.5 and rounded, so 19 gives 47.5, shown as 48, and
    // 7 gives 17.5, shown as 18.
    for (const Case c : {Case{75, 50}, Case{76, 52}, Case{100, 100}, Case{20, 50}, Case{19, 48}, Case{0, 0},
             Case{50, 50}, Case{88, 76}, Case{7, 18}}) {
        Set(*baby, cFatness, c.fatness);
        baby->HandleBiorhythms();
        EXPECT_EQ(figure->GetFatness(), c.figureFatness) << c.fatness;
        // What is remembered is the record's value, not the one shown on the figure.
        EXPECT_EQ(baby->m_internals.m_lastFatness, c.fatness);
    }
    // Unchanged: the figure is left as it is.
    figure->SetFatness(33, false);
    baby->HandleBiorhythms();
    EXPECT_EQ(figure->GetFatness(), 33);
}

TEST_F(BabyBiorhythmsTest, TheNeedsPassRunsEvery141FramesInItsOrder)
{
    LoggingBaby* baby = Baby();
    FuzloInfo& record = *baby->GetFuzloInfo();
    // The first pass when the start countdown has run out.
    const int32_t start = baby->m_internals.m_biorhythmPassCountdown;
    for (int32_t i = 0; i < start; ++i)
        baby->HandleBiorhythms();
    EXPECT_EQ(baby->Count("sickness"), 0);
    baby->HandleBiorhythms();
    EXPECT_EQ(baby->Count("sickness"), 1);
    // 140 frames in between are quiet; the 141st runs the pass again.
    for (int i = 0; i < 140; ++i)
        baby->HandleBiorhythms();
    EXPECT_EQ(baby->Count("sickness"), 1);
    baby->HandleBiorhythms();
    EXPECT_EQ(baby->Count("sickness"), 2);

    // The order: sickness, the food want, crying about the diaper, the want
    // passing, the goal search, the goal generator. Dice that always pass.
    Set(*baby, cFullness, 0);
    record.m_DiaperWet = true;
    // An hour ago, well past the fifteen minutes after which the baby may cry about its diaper.
    record.m_DiaperTime = static_cast<int32_t>(cBabyClock - 3600);
    baby->m_currentWant = 5;
    baby->m_currentWantStrength = 0;
    // Ten seconds at 14 ticks each, the earliest age at which a want can pass.
    baby->m_currentWantTick = g_ShlGlobals->m_frameTick - 14 * 10;
    // Tries seeds until one makes the goal generator, the passing want and the crying all happen
    // in a single pass, since only then can their order be seen. If no seed did, the comparison
    // below would fail.
    for (int seed = 1; seed < 5000; ++seed) {
        baby->m_calls.clear();
        m_Searches.clear();
        // An earlier try may have ended the want or started the crying, so both are put back
        // before each seed.
        baby->m_currentWant = 5;
        baby->m_cryingAbout = -1;
        plat::SeedRandom(static_cast<uint32_t>(seed));
        ToNextPass(*baby);
        baby->HandleBiorhythms();
        if (baby->Count("generate") == 1 && baby->Count("got want") == 1 && baby->Count("cry 0 33") == 1)
            break;
    }
    const std::vector<std::string> expected = {"sickness", "want food", "cry 0 33", "got want", "generate"};
    // Plain "want" entries are left out because they are not among the steps whose order is
    // checked.
    std::vector<std::string> calls;
    for (const std::string& call : baby->m_calls)
        if (call != "want")
            calls.push_back(call);
    EXPECT_EQ(calls, expected);
    // Goal searches are logged in a list of their own, so this one is checked apart from the
    // calls. It has no event behind it, hence -1 and the empty sprites.
    ASSERT_EQ(m_Searches.size(), 1u);
    EXPECT_EQ(m_Searches[0].context, eSearch_Biorhythm);
    EXPECT_EQ(m_Searches[0].event, -1);
    EXPECT_EQ(m_Searches[0].subject, g_EmptySprite);
    EXPECT_EQ(m_Searches[0].object, g_EmptySprite);
}

TEST_F(BabyBiorhythmsTest, StarvingStartsBelowTenAndEndsAboveIt)
{
    LoggingBaby* baby = Baby();
    struct Case {
        int fullness, hungryBefore, hungryAfter;
        bool wantsFood;
    };
    // Below 10 the hunger counter starts at 1, or stays if it already runs. At exactly 10 it
    // neither starts nor stops, and from 11 on it goes back to 0.
    const Case cases[] = {
        {9, 0, 1, true}, {9, 500, 500, true}, {10, 500, 500, false}, {10, 0, 0, false},
        {11, 500, 0, false}, {80, 3, 0, false},
    };
    for (const Case& c : cases) {
        Set(*baby, cFullness, c.fullness);
        int wants = 0;
        for (int run = 0; run < 40; ++run) {
            baby->m_internals.m_hungryFrames = c.hungryBefore;
            baby->m_calls.clear();
            ToNextPass(*baby);
            baby->HandleBiorhythms();
            const bool wanted = baby->Count("want food") == 1;
            // For example, at fullness 11 with the counter at 500, a pass that happens to want
            // food leaves 500, while any other pass resets it to 0.
            wants += wanted ? 1 : 0;
            // Under 30 the 5% want leaves the counter as it was.
            EXPECT_EQ(baby->m_internals.m_hungryFrames, wanted && c.fullness >= 10 ? c.hungryBefore : c.hungryAfter)
                << c.fullness;
        }
        // Starving wants food on every pass. Otherwise the 5% chance gives about 2 wants in 40
        // runs, so 10 leaves plenty of room.
        if (c.wantsFood) {
            EXPECT_EQ(wants, 40) << c.fullness;
        } else {
            EXPECT_LT(wants, 10) << c.fullness;
        }
    }
}

TEST_F(BabyBiorhythmsTest, AFullOrSettledNurseryBringsTheNextDirtyDiaperNear)
{
    LoggingBaby* baby = Baby();
    LoggingBaby* other = Baby(301, XPoint(400, 300));
    FuzloInfo& mine = *baby->GetFuzloInfo();
    FuzloInfo& theirs = *other->GetFuzloInfo();
    // The centring values take their first step now, not inside a case.
    baby->m_internals.m_biorhythmPassCountdown = 1000;
    baby->HandleBiorhythms();
    struct Case {
        const char* name;
        int fullness;
        int32_t countdown, framesAlive, myMinutes, theirMinutes, theirCountdown;
        bool near; // the countdown drawn anew always (true) or never (false)
    };
    // Each refused case sits on one limit: fullness must be over 80, the countdown over 1680
    // ticks, the frames alive over 2520 and the last change over 30 minutes ago. The last two keep
    // fullness at 50, so only the shared calm of both babies could bring the diaper near, and the
    // other baby prevents it.
    const Case cases[] = {
        {"very full", 81, 5000, 3000, 31, 0, 0, true},
        {"full, threshold", 80, 5000, 3000, 31, 0, 0, false},
        {"countdown already near", 90, 1680, 3000, 31, 100, 9000, false},
        {"just born", 90, 5000, 2520, 31, 100, 9000, false},
        {"changed lately", 90, 5000, 3000, 30, 100, 9000, false},
        {"the other soiled lately", 50, 5000, 3000, 100, 10, 9000, false},
        {"the other near", 50, 5000, 3000, 100, 100, 1680, false},
    };
    for (const Case& c : cases) {
        int drawn = 0;
        for (int run = 0; run < 100; ++run) {
            Set(*baby, cFullness, c.fullness);
            mine.m_DiaperTimer = c.countdown;
            mine.m_DiaperWet = false;
            // The extra 5 seconds keep the age safely inside its minute, so 30 stays 30 whole
            // minutes and does not reach 31.
            mine.m_DiaperTime = static_cast<int32_t>(cBabyClock - int64_t{c.myMinutes} * 60 - 5);
            theirs.m_DiaperTime = static_cast<int32_t>(cBabyClock - int64_t{c.theirMinutes} * 60 - 5);
            theirs.m_DiaperTimer = c.theirCountdown;
            baby->m_internals.m_framesAlive = c.framesAlive;
            ToNextPass(*baby);
            baby->HandleBiorhythms();
            const int32_t after = mine.m_DiaperTimer;
            // An ordinary frame takes one off the countdown, so any other result is a new draw.
            // Draws are whole seconds from 15 to 120 at 14 ticks each, and neither 4999 nor 1679
            // is a multiple of 14, so the two cannot be confused.
            if (after != c.countdown - 1) {
                ++drawn;
                EXPECT_EQ(after % 14, 0) << c.name;
                EXPECT_GE(after, 15 * 14) << c.name;
                EXPECT_LE(after, 120 * 14) << c.name;
            }
        }
        EXPECT_EQ(drawn, c.near ? 100 : 0) << c.name;
    }
    // All at ease together: now and then (5%) even a baby not full.
    int drawn = 0;
    for (int run = 0; run < 400; ++run) {
        Set(*baby, cFullness, 50);
        mine.m_DiaperTimer = 5000;
        mine.m_DiaperTime = static_cast<int32_t>(cBabyClock - 100 * 60);
        theirs.m_DiaperTime = static_cast<int32_t>(cBabyClock - 100 * 60);
        theirs.m_DiaperTimer = 9000;
        baby->m_internals.m_framesAlive = 3000;
        ToNextPass(*baby);
        baby->HandleBiorhythms();
        // 5% of 400 runs is about 20 draws, well inside the limits below.
        drawn += mine.m_DiaperTimer != 4999 ? 1 : 0;
    }
    EXPECT_GT(drawn, 4);
    EXPECT_LT(drawn, 45);
}

TEST_F(BabyBiorhythmsTest, ASoiledBabyCriesOnlyAfterFifteenMinutesAndStopsByChance)
{
    LoggingBaby* baby = Baby();
    FuzloInfo& record = *baby->GetFuzloInfo();
    // Above 30 the baby does not ask for food, which keeps hunger out of these passes.
    Set(*baby, cFullness, 60);
    record.m_DiaperWet = true;
    // Runs needs passes with the diaper soiled the given number of whole minutes ago; the extra
    // second keeps the time just past that minute. The log is cleared first, so the counts belong
    // to this batch alone.
    const auto passes = [&](int64_t minutesAgo, int runs) {
        record.m_DiaperTime = static_cast<int32_t>(cBabyClock - minutesAgo * 60 - 1);
        baby->m_calls.clear();
        for (int run = 0; run < runs; ++run) {
            ToNextPass(*baby);
            baby->HandleBiorhythms();
        }
    };
    passes(15, 400);
    EXPECT_EQ(baby->Count("cry 0 33"), 0);
    passes(16, 400);
    EXPECT_GT(baby->Count("cry 0 33"), 5);
    EXPECT_LT(baby->Count("cry 0 33"), 40);
    // Crying about it stops at 10% per pass (when it does not start anew).
    baby->m_cryingAbout = 33;
    int stopped = 0;
    for (int run = 0; run < 400; ++run) {
        // Stopping clears what the baby cries about, so it is set again for every run. At one
        // minute old the diaper cannot start the crying anew, and about 40 stops are expected.
        baby->m_cryingAbout = 33;
        passes(1, 1);
        stopped += baby->Count("cry -1 -1");
    }
    EXPECT_GT(stopped, 20);
    EXPECT_LT(stopped, 65);
    // A dirty diaper in the future: no time passed, no crying.
    passes(-100, 400);
    EXPECT_EQ(baby->Count("cry 0 33"), 0);
    // Wanting to say poop, only while no other word is wanted.
    baby->SetCurrentWordIWantToSay(WordConceptIndex(-1), false);
    int poop = 0;
    for (int run = 0; run < 400; ++run) {
        // A word left over from the previous pass would keep a new one from being chosen.
        baby->SetCurrentWordIWantToSay(WordConceptIndex(-1), false);
        passes(1, 1);
        poop += baby->m_CurrentWordIWantToSay == 33 ? 1 : 0;
    }
    EXPECT_GT(poop, 5);
    EXPECT_LT(poop, 50);
}

TEST_F(BabyBiorhythmsTest, AWantPassesAfterTenSecondsByItsStrength)
{
    LoggingBaby* baby = Baby();
    Set(*baby, cFullness, 60);
    struct Case {
        int strength, secondsAgo, percentLow, percentHigh;
    };
    // Nothing passes before ten seconds. After that a weak want goes more easily: about half the
    // time at strength 0, about a quarter at 60 and at 100, and always at -400. The two extreme
    // integers must end at the same limits, so the chance has to be worked out without overflow.
    for (const Case c : {Case{50, 9, 0, 0}, Case{0, 10, 40, 60}, Case{60, 20, 17, 33}, Case{100, 10, 17, 33},
             Case{-400, 10, 100, 100}, Case{INT_MIN, 10, 100, 100}, Case{INT_MAX, 10, 17, 33}}) {
        int passed = 0;
        constexpr int cRuns = 400;
        for (int run = 0; run < cRuns; ++run) {
            baby->m_currentWant = 90;
            baby->m_currentWantStrength = c.strength;
            // Frame ticks run at 14 a second, so the age in seconds is turned into ticks here.
            baby->m_currentWantTick = g_ShlGlobals->m_frameTick - c.secondsAgo * 14;
            baby->m_calls.clear();
            ToNextPass(*baby);
            baby->HandleBiorhythms();
            passed += baby->Count("got want");
        }
        EXPECT_GE(passed * 100, c.percentLow * cRuns) << c.strength;
        EXPECT_LE(passed * 100, c.percentHigh * cRuns) << c.strength;
    }
}

TEST_F(BabyBiorhythmsTest, HiccupsNeverWhileAsleepAndBabblingInItsRanges)
{
    LoggingBaby* baby = Baby();
    Set(*baby, cFullness, 60);
    int hiccups = 0;
    int babble = 0;
    int words = 0;
    for (int run = 0; run < 20'000; ++run) {
        // A hiccup lasts until the voice plays it, which does not happen here; left set, one
        // hiccup would be counted in every later run.
        baby->m_internals.m_hiccuping = false;
        baby->SetCurrentWordIWantToSay(WordConceptIndex(-1), false);
        ToNextPass(*baby);
        baby->HandleBiorhythms();
        hiccups += baby->m_internals.m_hiccuping ? 1 : 0;
        const int word = baby->m_CurrentWordIWantToSay;
        // 35 and 36 are the babble words; any other word chosen here has to lie between 88 and
        // 116.
        if (word == 35 || word == 36)
            ++babble;
        else if (word != -1) {
            ++words;
            EXPECT_GE(word, 88);
            EXPECT_LE(word, 116);
        }
    }
    // 0.3% hiccups; 12.5% babble; 1.25% a toy or food word.
    EXPECT_GT(hiccups, 20);
    EXPECT_LT(hiccups, 110);
    EXPECT_GT(babble, 2000);
    EXPECT_LT(babble, 3000);
    EXPECT_GT(words, 150);
    EXPECT_LT(words, 360);
    // Asleep: no hiccups.
    baby->NewState(eBabyState_Sleep);
    // The state alone is not relied on for sleep; the flag is set as well, and the assertion
    // confirms it before the passes run.
    baby->m_stateFlagA = true;
    ASSERT_TRUE(baby->AreWeAsleep());
    // Awake, 5000 passes would bring about 15 hiccups, so having none is no accident.
    for (int run = 0; run < 5000; ++run) {
        ToNextPass(*baby);
        baby->HandleBiorhythms();
        EXPECT_FALSE(baby->m_internals.m_hiccuping);
    }
}

TEST_F(BabyBiorhythmsTest, AWantedWordIsSaidByTheVoiceAndHiccupsAreHeard)
{
    LoggingBaby* baby = Baby();
    // Keeps the needs pass from choosing another word or starting another hiccup during the run,
    // so what is heard comes from the two set here.
    baby->m_internals.m_biorhythmPassCountdown = 1'000'000;
    baby->SetCurrentWordIWantToSay(WordConceptIndex(35), true);
    baby->m_internals.m_hiccuping = true;
    int hiccuped = -1;
    // Runs until both the word was said and the hiccup was heard, or gives up after 600 frames.
    for (int frame = 0; frame < 600 && (hiccuped < 0 || baby->m_TimesSaidCurrentWord == 0); ++frame) {
        baby->RunUpdate();
        if (hiccuped < 0 && !baby->m_internals.m_hiccuping)
            hiccuped = frame;
    }
    // The voice takes the wanted word up at its pauses; the hiccup is the
    // starter voice action's.
    EXPECT_GT(baby->m_TimesSaidCurrentWord, 0);
    // Still -1 if the hiccup flag was never cleared.
    EXPECT_GE(hiccuped, 0);
}

TEST_F(BabyBiorhythmsTest, EffortTiresAndEmptiesButNeverThinsToTheBirthFatness)
{
    LoggingBaby* baby = Baby();
    FuzloInfo& record = *baby->GetFuzloInfo();
    Set(*baby, cEnergy, 100);
    Set(*baby, cFullness, 100);
    Set(*baby, cFatness, 60);
    // Fatness may fall to one above this value, here 51, and then stops however long the effort
    // goes on.
    record.m_BirthFatness = 50;
    constexpr int cSteps = 1000;
    for (int i = 0; i < cSteps; ++i)
        baby->PetGetsTiredAndHungry(1, 1);
    // 5% each: about 50 of 1000.
    EXPECT_GE(100 - Value(*baby, cEnergy), 30);
    EXPECT_LE(100 - Value(*baby, cEnergy), 72);
    EXPECT_GE(100 - Value(*baby, cFullness), 30);
    EXPECT_LE(100 - Value(*baby, cFullness), 72);
    EXPECT_EQ(Value(*baby, cFatness), 51);
    // A larger food cost: 7.5% a step, never below the birth fatness + 1.
    Set(*baby, cFullness, 100);
    Set(*baby, cFatness, 58);
    for (int i = 0; i < 400; ++i)
        baby->PetGetsTiredAndHungry(0, 3);
    // About 30 of the 400 steps are expected to cost 3 each, some 90 in all; asking for more than
    // 45 leaves room for chance.
    EXPECT_LT(Value(*baby, cFullness), 100 - 3 * 15);
    EXPECT_EQ(Value(*baby, cFatness), 51);
    // A baby born fatter than it is now is never thinned.
    record.m_BirthFatness = 80;
    Set(*baby, cFatness, 70);
    for (int i = 0; i < 400; ++i)
        baby->PetGetsTiredAndHungry(1, 1);
    EXPECT_EQ(Value(*baby, cFatness), 70);
}

TEST_F(BabyBiorhythmsTest, TirednessIsLowEnergyOrSickness)
{
    LoggingBaby* baby = Baby();
    struct Case {
        int energy, sickness, tired;
    };
    // The result is the larger of the sickness and four points for each point of energy below 25.
    // Energy 20 gives 5 * 4 = 20, more than the sickness of 10, while 24 gives 4 against 3. From
    // 25 up only the sickness counts.
    for (const Case c : {Case{20, 10, 20}, Case{40, 10, 10}, Case{25, 0, 0}, Case{0, 0, 100}, Case{0, 100, 100},
             Case{24, 3, 4}, Case{100, 70, 70}}) {
        Set(*baby, cEnergy, c.energy);
        Set(*baby, cSickness, c.sickness);
        EXPECT_EQ(baby->GetTiredLevel(), c.tired) << c.energy << " " << c.sickness;
    }
}

} // namespace
} // namespace babytest
