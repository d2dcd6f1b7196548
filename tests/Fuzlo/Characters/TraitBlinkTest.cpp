// Trait and biorhythm mapping, and the blink with the baby's closed-eye
// sounds, burps and hiccups, over seeded draws and many blinks.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/MouseSprite.h"
#include "Characters/PetSprite.h"
#include "support/TestPets.h"
#include "Characters/Personality.h"
#include "Foundation/CShlGlobals.h"
#include "MindFixture.h"
#include "Platform/Backend.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"

namespace {

// The mapping is linear: 25 onto 10..30 is 10 + 25 * 20 / 100 = 15. A reversed range counts from
// its lower end, so 25 onto 30..10 is 10 + 75 * 20 / 100 = 25.
TEST(TraitMappingTest, ValuesMapOntoRangesInBothDirections)
{
    struct Case {
        int value, a, b, expected;
    };
    // Halves go to the lower number in both directions: 50 onto 0..3 and onto 3..0 is 1.5 and
    // gives 1. Values outside 0..100 extend the line, as 200 onto 0..10 gives 20, and a range of
    // one number gives that number for whatever value.
    const Case cases[] = {
        {0, 10, 30, 10}, {100, 10, 30, 30}, {0, 30, 10, 30}, {100, 30, 10, 10}, {25, 10, 30, 15}, {25, 30, 10, 25},
        {50, 0, 3, 1}, {50, 3, 0, 1}, {0, 7, 7, 7}, {60, 7, 7, 7}, {250, 7, 7, 7}, {200, 0, 10, 20},
        {-100, 0, 10, -10}, {150, 10, 0, -5}, {0, -40, -20, -40}, {100, -40, -20, -20},
        // Far outside: limited to 32 bits, never undefined.
        {INT_MAX, 0, INT_MAX, INT_MAX}, {INT_MIN, 0, INT_MAX, INT_MIN}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
        {100, INT_MIN, INT_MAX, INT_MAX}, {0, INT_MIN, INT_MAX, INT_MIN}};
    for (const Case& c : cases) {
        EXPECT_EQ(CharacterSprite::Map0To100ToRange(c.value, c.a, c.b), c.expected)
            << c.value << " onto " << c.a << ".." << c.b;
    }
}

TEST(TraitMappingTest, TheMendedInverseUndoesTheMapping)
{
    // The widths here are 20, 400 and 100, which are multiples of 4. The quarter steps therefore
    // land on whole numbers and the round trip is exact; with a width such as 3 the rounding would
    // lose the value.
    for (auto [a, b] : {std::pair{10, 30}, std::pair{30, 10}, std::pair{1000, 1400}, std::pair{-7, 393},
             std::pair{0, 100}}) {
        for (int v : {0, 25, 50, 75, 100}) {
            const int mapped = CharacterSprite::Map0To100ToRange(v, a, b);
            EXPECT_EQ(CharacterSprite::MapValueTo0To100Range(mapped, a, b), v) << v << " on " << a << ".." << b;
        }
    }
    EXPECT_EQ(CharacterSprite::MapValueTo0To100Range(15, 10, 30), 25);
    // A range of one number has width 0; the inverse answers 0 instead of dividing by it.
    EXPECT_EQ(CharacterSprite::MapValueTo0To100Range(7, 7, 7), 0);
    EXPECT_EQ(CharacterSprite::MapValueTo0To100Range(INT_MAX, 7, 7), 0);
    // 100 times INT_MAX does not fit 32 bits, so the answer stops at INT_MAX.
    EXPECT_EQ(CharacterSprite::MapValueTo0To100Range(INT_MAX, 0, 1), INT_MAX);
    // The width of this range is 4294967295, more than an int holds, yet its two ends must still
    // come out as 0 and 100.
    EXPECT_EQ(CharacterSprite::MapValueTo0To100Range(INT_MIN, INT_MIN, INT_MAX), 0);
    EXPECT_EQ(CharacterSprite::MapValueTo0To100Range(INT_MAX, INT_MIN, INT_MAX), 100);
}

// A baby whose personality is its own from the start.
class TraitBaby : public mindtest::MindBaby {
public:
    TraitBaby() : mindtest::MindBaby(700, 100, 1) {}
    // Trait reading asks the character for its personality, and this override hands out the member
    // below.
    Personality* GetPersonality() override { return &m_Mind; }
    // Built with a smart pointer to the baby itself. The base class is constructed before this
    // member, so the sprite that the pointer takes already exists.
    Personality m_Mind{XTSmartPtr<ZuraSprite*>(this)};
};

TEST(TraitMappingTest, TraitsComeFromThePersonalityWithTheirFadingOffset)
{
    // The test moves the clock by hand, so the fading below depends on the milliseconds given and
    // not on how fast the test runs.
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    backend.SetMilliseconds(100000);
    TraitBaby baby;
    GoalDescriptor& attitudes = *baby.GetFuzloInfo()->GetGoalAttitudes();
    attitudes[2] = DataValue(70, 10);
    attitudes[2].SetCenteringRate(1);
    // The offset lies on top of the allele's 70 and makes 90, which onto 0..10 is 9.
    attitudes[2].Offset(20);
    EXPECT_EQ(baby.GetTraitValue2(&baby, 2), 90);
    EXPECT_EQ(baby.MapTraitToRange(2, 0, 10), 9);
    // This is 40800 milliseconds, by which the whole offset of 20 has faded at centering rate 1.
    backend.AdvanceMilliseconds(40 * 60 * 17);
    // Faded: the plain allele.
    EXPECT_EQ(baby.GetTraitValue2(&baby, 2), 70);
    EXPECT_EQ(baby.MapTraitToRange(2, 0, 10), 7);
    // On the reversed range 70 counts from the lower end: (100 - 70) * 100 / 100 = 30.
    EXPECT_EQ(baby.MapTraitToRange(2, 100, 0), 30);
    // The increment and decrement change nothing.
    baby.IncrementTraitValue3(&baby, 2, 15);
    baby.DecrementTraitValue3(&baby, 2, 40);
    EXPECT_EQ(baby.GetTraitValue2(&baby, 2), 70);
    // A damaged genome: the sum is wide, the answer limited.
    attitudes[3] = DataValue(INT_MAX, 0);
    attitudes[3].SetCenteringRate(0);
    attitudes[3].Offset(INT_MAX);
    EXPECT_EQ(baby.GetTraitValue2(&baby, 3), INT_MAX);
    // The mapping works on the wide sum and not on the limited trait value: 4294967294 * 10 / 100
    // is 429496729, while INT_MAX would have given 214748364.
    EXPECT_EQ(baby.MapTraitToRange(3, 0, 10), 429496729);
    // Characters without a personality give the neutral 50.
    MouseSprite mouse;
    // The neutral 50 onto 0..10 is 5. A null character is answered with the same 50.
    EXPECT_EQ(mouse.MapTraitToRange(2, 0, 10), 5);
    EXPECT_EQ(baby.GetTraitValue2(&mouse, 2), 50);
    EXPECT_EQ(baby.GetTraitValue2(nullptr, 2), 50);
}

TEST(TraitMappingTest, OnlyABabysBiorhythmsMap)
{
    BabySprite baby;
    baby.GetBiorhythms()[static_cast<int>(BabyBiorhythm::Fullness)].SetVal(75);
    // 75 onto 0..10 is 7.5 and gives 7; onto 10..0 it is 2.5 and gives 2.
    EXPECT_EQ(baby.MapBiorhythmToRange(static_cast<int>(BabyBiorhythm::Fullness), 0, 10), 7);
    EXPECT_EQ(baby.MapBiorhythmToRange(static_cast<int>(BabyBiorhythm::Fullness), 10, 0), 2);
    // A new baby's record: age 0.
    EXPECT_EQ(baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Age), 0);
    // A biorhythm number outside the baby's list answers the neutral 50.
    EXPECT_EQ(baby.GetBabyBiorhythm2(&baby, static_cast<BabyBiorhythm>(9)), 50);
    MouseSprite mouse;
    TestDog pet;
    // The casts give both pointers the common base type, which the braced list needs.
    for (CharacterSprite* other : {static_cast<CharacterSprite*>(&mouse), static_cast<CharacterSprite*>(&pet)}) {
        for (int b : {0, 1, 3})
            EXPECT_EQ(other->MapBiorhythmToRange(b, 40, 90), 0);
        // The two questions answer differently for a character that is no baby: the mapping gives
        // 0, even outside the range 40..90 it was asked for, and the plain reading gives 50.
        EXPECT_EQ(baby.GetBabyBiorhythm2(other, BabyBiorhythm::Fullness), 50);
    }
    // The brains are the record's.
    FuzloInfo record;
    record.GetBiorhythms()[1].SetVal(20);
    baby.SetFuzloInfo(&record);
    // The addresses are compared, not the values: the baby hands out the record's own list, so a
    // change to one is a change to the other.
    EXPECT_EQ(&baby.GetBiorhythms(), &record.GetBiorhythms());
    EXPECT_EQ(baby.MapBiorhythmToRange(1, 0, 100), 20);
    // The record is declared after the baby and is destroyed before it, so it is taken off here.
    // Without a record the list is empty and the mapping falls back to 50.
    baby.SetFuzloInfo(nullptr);
    EXPECT_EQ(baby.GetBiorhythms().GetSize(), 0);
    EXPECT_EQ(baby.MapBiorhythmToRange(1, 0, 100), 50);
}

// A baby that may be asleep.
class BlinkBaby : public BabySprite {
public:
    bool AreWeAsleep() override { return m_Asleep; }
    // Writes straight into the baby's brain, so a value counts from the next frame on.
    void Set(BabyBiorhythm which, int value) { GetBiorhythms()[static_cast<int>(which)].SetVal(value); }
    bool m_Asleep = false;
};

// One blink's worth of what a run saw.
struct BlinkRun {
    // A spell is stored when it ends, so a run that stops with closed eyes has one more closing
    // than stored closed spells.
    std::vector<int> closed;     // lengths of closed spells, in frames
    std::vector<int> open;       // lengths of open spells
    std::vector<std::pair<int, BabySoundType>> sounds; // frame, sound
    // Kept as frame numbers and not as a mere count, because the hiccup test matches sounds to the
    // openings by frame.
    std::vector<int> openingFrames;
    int closings = 0;
    int openings = 0;
};

// The open height just has to differ from 100, the closed one, so that a frame can be told as open
// or closed by its lid.
constexpr int32_t cBlinkOpenLid = 23;

class BlinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fresh globals and a fixed seed before each test: the ranges and shares checked below
        // rest on draws that repeat from run to run.
        NewGlobals(nullptr);
        g_ShlGlobals->m_inScreenSaver = false;
        plat::SeedRandom(114);
    }
    // The sickness test leaves the flag on, so it is taken back here.
    void TearDown() override { g_ShlGlobals->m_inScreenSaver = false; }

    // Runs frames of blinking; spells are counted between changes of the
    // eyes (the spell before the first change is not counted).
    static BlinkRun Run(CharacterSprite& c, int frames)
    {
        BlinkRun run;
        // Null for a mouse or a pet; the sound requests below are read for babies only.
        auto* baby = dynamic_cast<BabySprite*>(&c);
        // The lids are put at the known open height before the blinking starts, so that the frames
        // with open eyes can be checked against it.
        c.GetNextBallState().m_LeftEyelidHeight = cBlinkOpenLid;
        c.GetNextBallState().m_RightEyelidHeight = cBlinkOpenLid;
        c.InitBlinking();
        bool closed = false;
        bool changed = false;
        int spell = 0;
        for (int f = 0; f < frames; ++f) {
            c.HandleBlinkingHiccupingBurping();
            const BallState& s = c.GetNextBallState();
            EXPECT_EQ(s.m_LeftEyelidHeight, s.m_RightEyelidHeight);
            const bool nowClosed = s.m_LeftEyelidHeight == 100;
            if (!nowClosed) {
                EXPECT_EQ(s.m_LeftEyelidHeight, cBlinkOpenLid);
            }
            if (nowClosed != closed) {
                // The old state in closed still names the spell that has just ended, so it must be
                // stored before closed is updated.
                if (changed)
                    (closed ? run.closed : run.open).push_back(spell);
                if (nowClosed)
                    ++run.closings;
                else
                    run.openingFrames.push_back(f);
                changed = true;
                closed = nowClosed;
                // The frame of the change belongs to the new spell, since the count goes up right
                // after this. Eyes that close at frame 5 and open at frame 8 count frames 5, 6 and
                // 7, a spell of 3.
                spell = 0;
            }
            ++spell;
            if (baby != nullptr) {
                for (const BabyVocalizationRequest& r : baby->GetVocalizationRequests()) {
                    EXPECT_EQ(r.drama, 1);
                    run.sounds.emplace_back(f, r.sound);
                }
                // Requests stay with the baby until cleared; without this a sound would be counted
                // again at the next frame.
                baby->ClearVocalizationRequests();
            }
        }
        run.openings = static_cast<int>(run.openingFrames.size());
        return run;
    }

    static int Count(const BlinkRun& run, BabySoundType sound)
    {
        // Each comparison adds 0 or 1.
        int n = 0;
        for (const auto& s : run.sounds)
            n += s.second == sound;
        return n;
    }
};

TEST_F(BlinkTest, SpellsStayWithinTheirRangesAndANonBabyIsSilent)
{
    MouseSprite mouse;
    // A middle cycle of about 84 frames gives some 476 spells in 40000 frames, enough for the
    // shortest and the longest to turn up.
    const BlinkRun run = Run(mouse, 40000);
    ASSERT_GT(run.closed.size(), 300u);
    // Comparing sets asks for both lengths, 3 and 4, and for no other.
    EXPECT_EQ(std::set<int>(run.closed.begin(), run.closed.end()), (std::set<int>{3, 4}));
    const auto [lo, hi] = std::minmax_element(run.open.begin(), run.open.end());
    // The exact ends 31 and 130 have to be drawn at least once. Another seed or an extra draw in
    // the blinking code could miss one of them.
    EXPECT_EQ(*lo, 31);
    EXPECT_EQ(*hi, 130);
    EXPECT_TRUE(run.sounds.empty());
    // A pet blinks the same way, silently too.
    TestDog pet;
    EXPECT_GT(Run(pet, 2000).closings, 10);
}

TEST_F(BlinkTest, SicknessBringsClosedEyeSoundsUnlessAsleepOrSaving)
{
    BlinkBaby baby;
    baby.Set(BabyBiorhythm::Sickness, 0);
    EXPECT_TRUE(Run(baby, 20000).sounds.empty());

    baby.Set(BabyBiorhythm::Sickness, 100);
    const BlinkRun sick = Run(baby, 40000);
    const int shortOnes = Count(sick, eBabySound_EyesClosed);
    const int longOnes = Count(sick, eBabySound_EyesClosedLong);
    // At full sickness each closing brings one sound, short or long. The next check compares with
    // the number of all sounds, so no other kind may slip in.
    EXPECT_EQ(shortOnes + longOnes, sick.closings);
    EXPECT_EQ(static_cast<size_t>(sick.closings), sick.sounds.size());
    // Whole-number form of a share between 12 and 28 percent. With 400 closings, 49 to 111 long
    // sounds would pass.
    EXPECT_GT(longOnes * 100, sick.closings * 12);
    EXPECT_LT(longOnes * 100, sick.closings * 28);
    // Closed for the sound's hold: 11..31 frames, or 29..57.
    const auto [lo, hi] = std::minmax_element(sick.closed.begin(), sick.closed.end());
    EXPECT_EQ(*lo, 11);
    EXPECT_EQ(*hi, 57);

    baby.m_Asleep = true;
    EXPECT_TRUE(Run(baby, 5000).sounds.empty());
    // Awake again before the screen saver goes on, so that each of the two is shown to silence the
    // baby by itself.
    baby.m_Asleep = false;
    g_ShlGlobals->m_inScreenSaver = true;
    EXPECT_TRUE(Run(baby, 5000).sounds.empty());
}

TEST_F(BlinkTest, BurpsOnlyAboveTheFullnessThreshold)
{
    BlinkBaby baby;
    // No sickness, so that a sound in this test can only be a burp.
    baby.Set(BabyBiorhythm::Sickness, 0);
    baby.Set(BabyBiorhythm::Fullness, 97);
    EXPECT_TRUE(Run(baby, 30000).sounds.empty());
    baby.Set(BabyBiorhythm::Fullness, 98);
    const BlinkRun full = Run(baby, 30000);
    const int burps = Count(full, eBabySound_Burp);
    EXPECT_EQ(static_cast<size_t>(burps), full.sounds.size());
    // Burps are measured against openings, not closings: between 5 and 15 percent of them.
    EXPECT_GT(burps * 100, full.openings * 5);
    EXPECT_LT(burps * 100, full.openings * 15);
    baby.m_Asleep = true;
    EXPECT_TRUE(Run(baby, 20000).sounds.empty());
}

TEST_F(BlinkTest, HiccupsComeAtEveryOpeningUntilTheyPass)
{
    BlinkBaby baby;
    baby.Set(BabyBiorhythm::Sickness, 0);
    baby.Set(BabyBiorhythm::Fullness, 100);
    int hiccupSpells = 0;
    int doubled = 0;
    for (int spell = 0; spell < 40; ++spell) {
        // The flag is set by hand before each run and must be cleared by the blinking itself,
        // which the assertion below checks.
        baby.m_internals.m_hiccuping = true;
        // At 5 percent an opening, the chance of 200 hiccups in a row is about 0.00004, so the run
        // is long enough for them to end by themselves.
        const BlinkRun run = Run(baby, 20000);
        const int hiccups = Count(run, eBabySound_Hiccup);
        ASSERT_GE(hiccups, 1);
        ASSERT_FALSE(baby.m_internals.m_hiccuping);
        hiccupSpells += hiccups;
        // The plain blink stays open for 130 frames at most, as the mouse shows, so a longer open
        // spell comes from the hiccups.
        for (int v : run.open)
            doubled += v > 130;
        // The hiccups came first, one at each opening in turn.
        for (int i = 0; i < hiccups; ++i) {
            // Fullness 100 also allows burps. They may follow the hiccups in the list but not come
            // between them, and hiccup number i falls on the frame of opening number i.
            ASSERT_EQ(run.sounds[static_cast<size_t>(i)].second, eBabySound_Hiccup);
            ASSERT_EQ(run.sounds[static_cast<size_t>(i)].first, run.openingFrames[static_cast<size_t>(i)]);
        }
    }
    // The hiccups end at 5 percent: about 20 hiccups a spell.
    EXPECT_GT(hiccupSpells, 40 * 10);
    EXPECT_LT(hiccupSpells, 40 * 35);
    EXPECT_GT(doubled, 0);

    // Asleep: one hiccup at the next opening, then they are over.
    baby.m_Asleep = true;
    baby.m_internals.m_hiccuping = true;
    const BlinkRun asleep = Run(baby, 5000);
    EXPECT_EQ(Count(asleep, eBabySound_Hiccup), 1);
    // The single sound also shows that a sleeping baby does not burp, even at fullness 100.
    EXPECT_EQ(asleep.sounds.size(), 1u);
    EXPECT_FALSE(baby.m_internals.m_hiccuping);
}

TEST_F(BlinkTest, EyesBlinkChangesTheEyesAtTheNextFrame)
{
    MouseSprite mouse;
    // The reference is kept over all the calls below, so the blinking has to write to this same
    // state.
    BallState& eyes = mouse.GetNextBallState();
    eyes.m_LeftEyelidHeight = 37;
    eyes.m_RightEyelidHeight = 12;
    mouse.InitBlinking();
    // The first frame after InitBlinking closes the eyes.
    mouse.HandleBlinkingHiccupingBurping();
    EXPECT_EQ(eyes.m_LeftEyelidHeight, 100);
    EXPECT_EQ(eyes.m_RightEyelidHeight, 100);
    // EyesBlink changes nothing at once; the next frame's handling acts on it, first opening the
    // eyes and, when asked again, closing them.
    mouse.EyesBlink();
    mouse.HandleBlinkingHiccupingBurping();
    // The saved eyelid is the second one, given to both.
    EXPECT_EQ(eyes.m_LeftEyelidHeight, 37);
    EXPECT_EQ(eyes.m_RightEyelidHeight, 37);
    // Without a new request the eyes stay as they are.
    mouse.HandleBlinkingHiccupingBurping();
    EXPECT_EQ(eyes.m_LeftEyelidHeight, 37);
    mouse.EyesBlink();
    // The lid is changed after the request but before the frame that closes the eyes. That 44
    // comes back on the other lid at the opening, so the height is saved at the closing and not at
    // the request.
    eyes.m_LeftEyelidHeight = 44;
    mouse.HandleBlinkingHiccupingBurping();
    EXPECT_EQ(eyes.m_LeftEyelidHeight, 100);
    mouse.EyesBlink();
    mouse.HandleBlinkingHiccupingBurping();
    EXPECT_EQ(eyes.m_RightEyelidHeight, 44);
}

TEST_F(BlinkTest, SeededRunsRepeat)
{
    auto sounds = [](uint32_t seed) {
        // Seeded before the baby is made, so that draws made while building it would repeat too.
        plat::SeedRandom(seed);
        BlinkBaby baby;
        baby.Set(BabyBiorhythm::Sickness, 50);
        baby.Set(BabyBiorhythm::Fullness, 99);
        // Sickness, fullness and hiccups are all in play, so that the list of sounds has enough
        // draws behind it to differ between seeds.
        baby.m_internals.m_hiccuping = true;
        return Run(baby, 6000).sounds;
    };
    EXPECT_EQ(sounds(9), sounds(9));
    EXPECT_NE(sounds(9), sounds(10));
}

} // namespace
