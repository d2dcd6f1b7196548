// Fever, chicken pox and the pox spots of the starter baby.
#include <set>

#include "BabyCareFixture.h"

namespace {

using babycare::BabyCareTest;

// Each test takes a fresh baby from the fixture, puts biorhythms, frame counters or spot lists
// into a chosen state, and drives it through HandleSickness, which makes one sickness pass per
// call, or through SetChickenPoxLevel and PoxToggle directly. Results are read back from the
// baby's record and, for spots, from the paint balls of its figure. Fever and pox both feed the
// Sickness value, so tests of one keep the other out of play. Expected values are exact and depend
// on integer truncation.
class BabySicknessTest : public BabyCareTest {};

// The shown spots of a level, computed apart from the code.
int SicknessExpectedShown(int level)
{
    // Levels above 50 fold back, so 70 counts as 30 and 100 as 0: the spots grow until the middle
    // of the illness and then fade.
    const int strength = level > 50 ? 100 - level : level;
    // Both divisions truncate, and their order matters. Level 30 gives 60 * 3 / 4 = 45 percent,
    // and 45 * 17 / 100 = 7 spots of the 17.
    const int percent = (strength * 2 * 3) / 4;
    return percent * 17 / 100;
}

TEST_F(BabySicknessTest, AFeverStartsOnlyPastTwoHoursOfAnyOfItsCounters)
{
    BabySprite* baby = Baby();
    // Pointers to members let the same checks run on each counter alone; the other two are zeroed
    // in every round, so only the chosen one can start the fever.
    int32_t BabyInternals::*counters[] = {
        &BabyInternals::m_unheldFrames, &BabyInternals::m_dirtyDiaperFrames, &BabyInternals::m_hungryFrames};
    for (auto counter : counters) {
        // The limit itself is still healthy: 100800 leaves the fever at 0, while one frame more
        // takes it to 2 in a single pass and marks it as rising.
        for (int frames : {100800, 100801}) {
            baby->m_internals.m_unheldFrames = 0;
            baby->m_internals.m_dirtyDiaperFrames = 0;
            baby->m_internals.m_hungryFrames = 0;
            // The round before may have left the fever rising, which would carry over and hide
            // whether this counter started it.
            Record(baby).m_FeverRising = false;
            SetBio(baby, BabyBiorhythm::Fever, 0);
            baby->m_internals.*counter = frames;
            baby->HandleSickness();
            EXPECT_EQ(Bio(baby, BabyBiorhythm::Fever), frames > 100800 ? 2 : 0) << frames;
            EXPECT_EQ(Record(baby).m_FeverRising, frames > 100800);
        }
    }
    delete baby;
}

TEST_F(BabySicknessTest, AFeverClimbsToTheTopHoldsThereAndFallsOnceItTurns)
{
    BabySprite* baby = Baby();
    SetBio(baby, BabyBiorhythm::Fever, 1);
    Record(baby).m_FeverRising = true;
    int top = 0;
    for (int pass = 0; pass < 120; ++pass) {
        baby->HandleSickness();
        top = std::max(top, Bio(baby, BabyBiorhythm::Fever));
        // Starting from 1, the fever must be at the top by now. The bound of 99 allows a wobble of
        // one step there, but no real fall while the rising flag is set.
        if (pass > 100) {
            EXPECT_GE(Bio(baby, BabyBiorhythm::Fever), 99);
        }
        // Without pox or medicine the sickness is the fever.
        EXPECT_EQ(Bio(baby, BabyBiorhythm::Sickness), Bio(baby, BabyBiorhythm::Fever));
    }
    EXPECT_EQ(top, 100);
    Record(baby).m_FeverRising = false;
    // Read afresh instead of assuming 100, because the loop only promises 99 or more at this
    // point.
    const int before = Bio(baby, BabyBiorhythm::Fever);
    baby->HandleSickness();
    EXPECT_EQ(Bio(baby, BabyBiorhythm::Fever), before - 1);
    delete baby;
}

TEST_F(BabySicknessTest, MedicineTakesOffItsTruncatedHalfAndEnergyIsCappedByTheNewTiredness)
{
    BabySprite* baby = Baby();
    struct Case {
        int fever, medicine, sickness;
    } cases[] = {{31, 40, 10}, {16, 40, 0}, {31, 0, 30}, {31, 5, 28}};
    // A fever that is not rising loses 1 before the medicine counts: 31 becomes 30, less 40 / 2,
    // gives 10. 16 becomes 15, less 20, stops at 0. With medicine 5 the half truncates to 2, so 30
    // gives 28.
    for (const Case& c : cases) {
        SetBio(baby, BabyBiorhythm::Fever, c.fever);
        Record(baby).m_FeverRising = false;
        SetBio(baby, BabyBiorhythm::Medicined, c.medicine);
        SetBio(baby, BabyBiorhythm::Energy, 100);
        baby->HandleSickness();
        EXPECT_EQ(Bio(baby, BabyBiorhythm::Sickness), c.sickness) << c.fever << " " << c.medicine;
        EXPECT_EQ(Bio(baby, BabyBiorhythm::Energy), 100 - c.sickness);
    }
    delete baby;
}

TEST_F(BabySicknessTest, StarvingStartsAFeverHoweverOftenTheBabyIsHeld)
{
    BabySprite* baby = Baby();
    baby->m_internals.m_hungryFrames = 100801;
    // Being held keeps this counter at zero, yet hunger alone must be enough.
    baby->m_internals.m_unheldFrames = 0;
    baby->HandleSickness();
    EXPECT_EQ(Bio(baby, BabyBiorhythm::Fever), 2);
    delete baby;
}

TEST_F(BabySicknessTest, ChickenPoxStepsToTheMiddleAndStopsThereAndAtTheEnd)
{
    BabySprite* baby = Baby();
    SetBio(baby, BabyBiorhythm::ChickenPox, 48);
    for (int pass = 0; pass < 5; ++pass)
        baby->HandleSickness();
    EXPECT_EQ(Bio(baby, BabyBiorhythm::ChickenPox), 50);
    // The pox counts double towards the sickness, so the middle level of 50 already gives 100.
    EXPECT_EQ(Bio(baby, BabyBiorhythm::Sickness), 100);
    EXPECT_EQ(Shown(baby), 12);
    SetBio(baby, BabyBiorhythm::ChickenPox, 99);
    for (int pass = 0; pass < 3; ++pass)
        baby->HandleSickness();
    EXPECT_EQ(Bio(baby, BabyBiorhythm::ChickenPox), 100);
    EXPECT_EQ(Shown(baby), 0);
    delete baby;
}

TEST_F(BabySicknessTest, AFirstLoadBabyNeverGetsSpotsNorALevel)
{
    BabySprite* baby = Baby();
    // A load count of 1 makes the setter leave everything alone: no lists are filled and the level
    // stays at 0 instead of 30.
    Record(baby).m_LoadCount = 1;
    baby->SetChickenPoxLevel(30);
    EXPECT_EQ(Record(baby).m_PoxSpotSizes.GetSize(), 0);
    EXPECT_EQ(Record(baby).GetPoxSpotsChosen(), 0);
    EXPECT_EQ(Bio(baby, BabyBiorhythm::ChickenPox), 0);
    delete baby;
}

TEST_F(BabySicknessTest, TheShownSpotsFollowTheLevelSymmetricallyAndAreDrawnOnlyWhenShown)
{
    BabySprite* baby = Baby();
    XOrbel* figure = baby->GetOrbel();
    ASSERT_NE(figure, nullptr);
    for (int level = 0; level <= 100; ++level) {
        baby->SetChickenPoxLevel(level);
        // The list holds all 17 spots even at level 0, where none is shown. The assert also guards
        // the indexing below.
        ASSERT_EQ(Record(baby).m_PoxSpotSizes.GetSize(), 17);
        EXPECT_EQ(Shown(baby), SicknessExpectedShown(level)) << level;
        EXPECT_EQ(SicknessExpectedShown(level), SicknessExpectedShown(100 - level));
        EXPECT_EQ(Bio(baby, BabyBiorhythm::ChickenPox), level);
        // Each spot's size is on its paint ball.
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(figure->GetPaintBallDiam(Record(baby).m_PoxSpotBalls[i]), Record(baby).m_PoxSpotSizes[i]);
    }
    EXPECT_EQ(SicknessExpectedShown(50), 12);
    // 49 * 2 * 3 / 4 truncates to 73 percent, and 73 * 17 / 100 to 12, the same count as the 75
    // percent of level 50.
    EXPECT_EQ(SicknessExpectedShown(49), 12);
    // Out of range levels are clamped.
    baby->SetChickenPoxLevel(140);
    EXPECT_EQ(Bio(baby, BabyBiorhythm::ChickenPox), 100);
    delete baby;
}

TEST_F(BabySicknessTest, SeededTogglesPickDistinctSpots)
{
    BabySprite* baby = Baby();
    for (unsigned seed : {1u, 2u, 3u, 99u}) {
        plat::SeedRandom(seed);
        zqvector<int> spots;
        // One spot is already on the list, so the toggle must add 16 more without picking 4 again.
        spots.Append(4);
        baby->PoxToggle(spots, 17);
        std::set<int> distinct;
        for (int32_t i = 0; i < spots.GetSize(); ++i)
            distinct.insert(spots[i]);
        EXPECT_EQ(spots.GetSize(), 17);
        EXPECT_EQ(distinct.size(), 17u);
        // A list already long enough is left alone.
        baby->PoxToggle(spots, 3);
        EXPECT_EQ(spots.GetSize(), 17);
    }
    delete baby;
}

TEST_F(BabySicknessTest, AJumperFreezesSpotsAndLevelWhileThePassCountsTheSteppedValue)
{
    BabySprite* baby = Baby();
    baby->SetChickenPoxLevel(20);
    // A copy, since the pass could change the record's own list.
    const zqvector<int32_t> before = Record(baby).m_PoxSpotSizes;
    // A stand-in jumper: a flat item in the jumper slot (no module needed).
    FlatClothingInfo flat;
    flat.m_Type = eClothType_Jumper;
    Clothes(baby).AddTo(flat, nullptr);
    ASSERT_TRUE(Wears(baby, eClothType_Jumper));
    baby->HandleSickness();
    EXPECT_EQ(Bio(baby, BabyBiorhythm::ChickenPox), 20);
    // The pass steps the pox from 20 to 21 and counts it double, giving 42, although the jumper
    // keeps the stored level at 20.
    EXPECT_EQ(Bio(baby, BabyBiorhythm::Sickness), 42);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(Record(baby).m_PoxSpotSizes[i], before[i]);
    delete baby;
}

TEST_F(BabySicknessTest, ADressedBabyGetsItsSpotsOnTheFirstCallAfterItIsUndressed)
{
    BabySprite* baby = Baby();
    FlatClothingInfo shirt;
    shirt.m_Type = eClothType_Shirt;
    Clothes(baby).AddTo(shirt, nullptr);
    baby->SetChickenPoxLevel(30);
    EXPECT_EQ(Record(baby).m_PoxSpotSizes.GetSize(), 0);
    EXPECT_EQ(Bio(baby, BabyBiorhythm::ChickenPox), 0);
    Clothes(baby).RemoveSlot(eClothType_Shirt);
    // The call made while dressed was dropped, not put off, so the level has to be set again to
    // take effect.
    baby->SetChickenPoxLevel(30);
    EXPECT_EQ(Record(baby).GetPoxSpotsChosen(), 17);
    EXPECT_EQ(Shown(baby), 7);
    delete baby;
}

// Spot lists that do not fit the figure are dropped and chosen again; a
// figure without the full set of hidden paint balls gets none.
TEST_F(BabySicknessTest, DamagedSpotListsAreChosenAgainAndNoIndexReachesTheFigureUnchecked)
{
    // A badBall of -1 and a badSize of 0 mean that no such damage is planted, so the first three
    // cases differ only in list lengths.
    struct Case {
        int sizes, balls, badBall, badSize;
    } cases[] = {{17, 16, -1, 0}, {16, 17, -1, 0}, {20, 20, -1, 0}, {17, 17, 5000, 0}, {17, 17, -3, 0},
        {17, 17, -1, INT32_MIN}, {17, 17, -1, 0x7fffffff}};
    for (const Case& c : cases) {
        BabySprite* baby = Baby();
        FuzloInfo& r = Record(baby);
        // Undamaged entries are size -10 on balls 2 to 18; a bad size goes in at index 2 and a bad
        // ball at index 3.
        for (int i = 0; i < c.sizes; ++i)
            r.m_PoxSpotSizes.Append(i == 2 && c.badSize != 0 ? c.badSize : -10);
        for (int i = 0; i < c.balls; ++i)
            r.m_PoxSpotBalls.Append(i == 3 && c.badBall != -1 ? c.badBall : 2 + i);
        baby->SetChickenPoxLevel(40);
        EXPECT_EQ(r.m_PoxSpotSizes.GetSize(), 17) << c.sizes << " " << c.balls << " " << c.badBall;
        ASSERT_EQ(r.m_PoxSpotBalls.GetSize(), 17);
        EXPECT_EQ(Shown(baby), 10);
        // Chosen again, every spot must sit on a ball whose diameter was really set; a leftover
        // bad index would not.
        for (int i = 0; i < 17; ++i)
            EXPECT_NE(baby->GetOrbel()->GetPaintBallDiam(r.m_PoxSpotBalls[i]), 0);
        delete baby;
    }
    // Too few hidden paint balls: nothing is chosen and the level stays.
    for (int hiddenLeft : {0, 12}) {
        BabySprite* baby = Baby();
        XOrbel* figure = baby->GetOrbel();
        // Giving balls a diameter of 20 takes them out of the hidden set. With hiddenLeft 12,
        // balls 2 to 7 are filled and 8 to 19 left, fewer than the 17 needed.
        for (int paint = 2; paint < 20 - hiddenLeft; ++paint)
            figure->SetPaintBallDiam(paint, 20);
        baby->SetChickenPoxLevel(10);
        EXPECT_EQ(Record(baby).m_PoxSpotSizes.GetSize(), 0) << hiddenLeft;
        EXPECT_EQ(Record(baby).GetPoxSpotsChosen(), 0);
        EXPECT_EQ(Bio(baby, BabyBiorhythm::ChickenPox), 0);
        delete baby;
    }
}

} // namespace
