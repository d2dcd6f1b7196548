// The named chance table and the drama variables: registration, listing and
// retuning of labels, labelled rolls, and the urgency and history of
// recurring moments over the shell's frame counter.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/DramaManager.h"
#include "Characters/StochasticsManager.h"
#include "Foundation/CShlGlobals.h"
#include "Objects/ZuraSprite.h"
#include "Platform/System/Random.h"

namespace {

// Checks two tables that steer chance: labelled percentages, which a sprite's rolls look up by
// text, and drama variables, which turn a history of past frames into an urgency from 0 to 100.
// The label tests work mostly on local tables and compare whole label lists through ChanceLabels,
// because changes by position also reorder the table. The drama tests share the global frame
// counter, which they set before recording or asking, and a fixed random seed, since each urgency
// may draw a new target. Histories run from newest to oldest throughout.
std::vector<std::string> ChanceLabels(StochasticsManager& table)
{
    zqvector<char*> texts;
    const int n = table.GetAllLabelStrings(texts);
    EXPECT_EQ(n, texts.GetSize());
    std::vector<std::string> out;
    for (int i = 0; i < texts.GetSize(); ++i)
        out.emplace_back(texts[i]);
    return out;
}

using ChanceList = std::vector<std::string>;

TEST(StochasticsManagerTest, TheFirstRegistrationFixesTheValue)
{
    StochasticsManager table;
    EXPECT_TRUE(table.RegisterLabel("cry", 30));
    EXPECT_EQ(table.GetLabelValue("cry"), 30);
    EXPECT_TRUE(table.RegisterLabel("cry", 30));
    // Registering with 0 does not count as a conflict: the call succeeds and the value stays 30.
    // Only a different nonzero value, such as 45, is refused.
    EXPECT_TRUE(table.RegisterLabel("cry", 0));
    EXPECT_FALSE(table.RegisterLabel("cry", 45));
    EXPECT_EQ(table.GetLabelValue("cry"), 30);
    // Texts compare exactly, with case.
    EXPECT_TRUE(table.RegisterLabel("Cry", 45));
    EXPECT_TRUE(table.RegisterLabel("cry ", 5));
    EXPECT_EQ(ChanceLabels(table), (ChanceList{"cry", "Cry", "cry "}));
    EXPECT_EQ(table.GetLabelValue("Cry"), 45);
    EXPECT_FALSE(table.RegisterLabel(nullptr, 5));
    // Unknown texts.
    EXPECT_EQ(table.GetLabelValue("laugh"), 0);
    // An unknown text reads as value 0, the same as a label whose chance is 0. Only the position
    // -1 tells the two apart.
    EXPECT_EQ(table.FindLabelByName("laugh"), -1);
    EXPECT_EQ(table.GetLabelValue(nullptr), 0);
    EXPECT_EQ(table.FindLabelByName(nullptr), -1);
    EXPECT_EQ(table.FindLabelByName("cry "), 2);
    EXPECT_STREQ(table.GetLabelString(1), "Cry");
    EXPECT_EQ(table.GetLabelString(3), nullptr);
    EXPECT_EQ(table.GetLabelString(-1), nullptr);
}

TEST(StochasticsManagerTest, PositionsMoveInsertAndListLabels)
{
    StochasticsManager table;
    zqvector<char*> texts;
    // A leftover entry shows that listing empties the caller's vector even when the table has no
    // labels to put in it.
    texts.Append(nullptr);
    EXPECT_EQ(table.GetAllLabelStrings(texts), 0);
    EXPECT_EQ(texts.GetSize(), 0);
    EXPECT_EQ(table.FindLabelByName("A"), -1);

    table.RegisterLabel("A", 1);
    table.RegisterLabel("B", 2);
    table.RegisterLabel("C", 3);
    const char* textOfA = table.GetLabelString(0);
    // Setting a value also moves the label to the end, so positions found earlier are stale
    // afterwards: A goes from 0 to 2, and B and C move down by one.
    EXPECT_TRUE(table.SetLabelValue(0, 9));
    EXPECT_EQ(ChanceLabels(table), (ChanceList{"B", "C", "A"}));
    EXPECT_EQ(table.GetLabelValue("A"), 9);
    // The moved label keeps its text where it was.
    EXPECT_EQ(table.GetLabelString(2), textOfA);

    // This inserts a new label before the given position, with value 0; it does not rename the one
    // there. C moves from 1 to 2.
    EXPECT_TRUE(table.SetLabelString(1, "X"));
    EXPECT_EQ(ChanceLabels(table), (ChanceList{"B", "X", "C", "A"}));
    EXPECT_EQ(table.GetLabelValue("X"), 0);
    // A position equal to the number of labels is valid here and appends.
    EXPECT_TRUE(table.SetLabelString(4, "Z"));
    EXPECT_EQ(ChanceLabels(table).back(), "Z");

    // Positions outside the table change nothing and say so.
    for (int bad : {-1, 5, 100}) {
        EXPECT_FALSE(table.SetLabelValue(bad, 50)) << bad;
        // The table now has five labels. Position 5 is outside for setting a value but is the end
        // position for an insertion, so the first bad position for this call is 6.
        EXPECT_FALSE(table.SetLabelString(bad == 5 ? 6 : bad, "Y")) << bad;
    }
    EXPECT_FALSE(table.SetLabelString(0, nullptr));
    EXPECT_EQ(ChanceLabels(table), (ChanceList{"B", "X", "C", "A", "Z"}));
}

TEST(StochasticsManagerTest, ACopiedTableChangesApartFromItsSource)
{
    auto source = std::make_unique<StochasticsManager>();
    source->RegisterLabel("jump", 40);
    source->RegisterLabel("hop", 10);
    StochasticsManager copy(*source);
    StochasticsManager assigned;
    assigned.RegisterLabel("old", 1);
    assigned = *source;
    // Position 0 is jump, which moves behind hop when its value is set. The registration then
    // appends skip, giving hop, jump, skip in the copy alone.
    copy.SetLabelValue(0, 99);
    copy.RegisterLabel("skip", 5);
    assigned.SetLabelString(0, "first");
    EXPECT_EQ(ChanceLabels(*source), (ChanceList{"jump", "hop"}));
    EXPECT_EQ(source->GetLabelValue("jump"), 40);
    EXPECT_EQ(ChanceLabels(copy), (ChanceList{"hop", "jump", "skip"}));
    EXPECT_EQ(copy.GetLabelValue("jump"), 99);
    EXPECT_EQ(ChanceLabels(assigned), (ChanceList{"first", "jump", "hop"}));
    // Each table frees its own labels (the sanitizers see any leak or
    // double free).
    source.reset();
    EXPECT_EQ(copy.GetLabelValue("hop"), 10);
    EXPECT_EQ(assigned.GetLabelValue("hop"), 10);
    // Self-assignment must not free the labels before copying them; all three have to survive.
    assigned = assigned;
    EXPECT_EQ(assigned.GetNumLabels(), 3);
}

// The first labelled roll registers its percentage in the toy's table. From then on the table's
// value decides and the argument is ignored, which is how a chance can be retuned while running.
TEST(StochasticsManagerTest, ALabelledChanceRollsWithTheTablesValue)
{
    plat::SeedRandom(67);
    ZuraSprite toy;
    StochasticsManager table;
    toy.m_Stochastics = &table;
    (void)toy.percentChance(100, "wave");
    EXPECT_EQ(table.GetLabelValue("wave"), 100);
    // The position is looked up anew each time because setting a value may move the label.
    table.SetLabelValue(table.FindLabelByName("wave"), 0);
    for (int i = 0; i < 300; ++i)
        ASSERT_FALSE(toy.percentChance(100, "wave"));
    table.SetLabelValue(table.FindLabelByName("wave"), 100);
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(toy.percentChance(0, "wave"));
    EXPECT_EQ(table.GetNumLabels(), 1);
    // The toy only borrows the table. Locals are destroyed in reverse order, so the table goes
    // first and the toy would otherwise be left with a dangling pointer.
    toy.m_Stochastics = nullptr;
}

// Each test starts at frame 1000, so histories can hold earlier frames without going negative. The
// counter lives in the global shell state, not in the fixture, so TearDown puts it back to 0.
class DramaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NewGlobals(nullptr);
        g_ShlGlobals->m_frameTick = 1000;
        plat::SeedRandom(6767);
    }
    void TearDown() override { g_ShlGlobals->m_frameTick = 0; }

    // The frames are appended as given, so callers must list the newest first, the order in which
    // SetJustOccured keeps them.
    static DramaVariableToken Token(int period, int minTarget, int maxTarget, std::vector<int32_t> history)
    {
        DramaVariableToken token;
        token.m_Period = period;
        token.m_MinTarget = minTarget;
        token.m_MaxTarget = maxTarget;
        for (int32_t frame : history)
            token.m_History.Append(frame);
        return token;
    }
    static std::vector<int32_t> History(const DramaVariableToken& token)
    {
        std::vector<int32_t> out;
        for (int i = 0; i < token.m_History.GetSize(); ++i)
            out.push_back(token.m_History[i]);
        return out;
    }
};

TEST_F(DramaTest, ANewTokenHasItsDefaults)
{
    DramaVariableToken token;
    EXPECT_EQ(token.m_Index, -1);
    EXPECT_EQ(token.m_History.GetSize(), 0);
    EXPECT_EQ(token.m_Period, 60);
    EXPECT_EQ(token.m_MinTarget, 0);
    EXPECT_EQ(token.m_MaxTarget, 0);
    EXPECT_EQ(token.GetMostRecentOccurance(), -1);
}

TEST_F(DramaTest, AMomentThatNeverHappenedIsFullyUrgent)
{
    // The empty history has to be tested before the target: a drawn target of 0 or below would
    // otherwise count as reached, or be used as a divisor.
    for (auto [lo, hi] : {std::pair{0, 0}, std::pair{5, 8}, std::pair{1, 1}, std::pair{-3, 2}}) {
        DramaVariableToken token = Token(30, lo, hi, {});
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(token.GetUrgencyOfOccuring(), 100);
    }
}

TEST_F(DramaTest, ATargetOfZeroWithARecentMomentHasNoUrgency)
{
    // The drawn target is 0 or 1, and the one moment ten frames ago meets either, so no draw may
    // give an urgency.
    DramaVariableToken token = Token(60, 0, 1, {990});
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(token.GetUrgencyOfOccuring(), 0);
    // Targets below 0 are reached as well.
    DramaVariableToken negative = Token(60, -5, -1, {990});
    EXPECT_EQ(negative.GetUrgencyOfOccuring(), 0);
}

TEST_F(DramaTest, TheUrgencyOfADrawnTargetReachesEveryValueOfTheRange)
{
    g_ShlGlobals->m_frameTick = 5000;
    // Two moments in the last 3360 frames, one long before.
    DramaVariableToken token = Token(240, 5, 8, {4000, 1700, 1000});
    EXPECT_EQ(token.GetNumTimesOccuredInLastPeriod(), 2);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i)
        seen.insert(token.GetUrgencyOfOccuring());
    // The urgency is the missing share of the target in whole percent, rounded down. With two
    // moments, target 5 gives 3/5 = 60, 6 gives 66, 7 gives 71 and 8 gives 75, so both ends of the
    // range can be drawn.
    EXPECT_EQ(seen, (std::set<int>{60, 66, 71, 75}));
    // The crying variable: one cry gives 0 or 50.
    DramaVariableToken cry = Token(30, 1, 2, {4990});
    seen.clear();
    for (int i = 0; i < 100; ++i)
        seen.insert(cry.GetUrgencyOfOccuring());
    EXPECT_EQ(seen, (std::set<int>{0, 50}));
}

TEST_F(DramaTest, PeriodBoundariesAreExact)
{
    // Period 30 s: 420 frames; too old beyond 840.
    DramaVariableToken token = Token(30, 1, 1, {1000 - 419, 1000 - 420});
    // An entry 419 frames old counts and one exactly 420 old does not. The age limit below works
    // the other way at its edge: exactly 840 is still kept.
    EXPECT_EQ(token.GetNumTimesOccuredInLastPeriod(), 1);
    EXPECT_FALSE(token.TooOldToCareAnymore(1000 - 840));
    EXPECT_TRUE(token.TooOldToCareAnymore(1000 - 841));
    // Entries still to come count as within the period.
    DramaVariableToken future = Token(30, 1, 1, {1200});
    EXPECT_EQ(future.GetNumTimesOccuredInLastPeriod(), 1);
    EXPECT_FALSE(future.TooOldToCareAnymore(1200));
    EXPECT_EQ(future.GetMostRecentOccurance(), 1200);
}

// Only the oldest entry is tested against two periods, here 840 frames. At frame 1050 the entry
// 100 is 950 old and gives way to the new one, while 210 is exactly 840 old and stays, so the
// history grows.
TEST_F(DramaTest, TheHistoryGrowsWhileItsOldestMattersThenSlides)
{
    g_ShlGlobals->m_frameTick = 1050;
    DramaVariableToken slides = Token(30, 1, 2, {1000, 900, 100});
    slides.SetJustOccured();
    EXPECT_EQ(History(slides), (std::vector<int32_t>{1050, 1000, 900}));
    DramaVariableToken grows = Token(30, 1, 2, {1000, 900, 210});
    grows.SetJustOccured();
    EXPECT_EQ(History(grows), (std::vector<int32_t>{1050, 1000, 900, 210}));
    DramaVariableToken empty = Token(30, 1, 2, {});
    empty.SetJustOccured();
    EXPECT_EQ(History(empty), (std::vector<int32_t>{1050}));
    DramaVariableToken one = Token(30, 1, 2, {10});
    one.SetJustOccured();
    EXPECT_EQ(History(one), (std::vector<int32_t>{1050}));
    // A run of moments: at most one entry older than two periods stays.
    DramaVariableToken run = Token(1, 1, 2, {});
    for (int frame = 0; frame < 200; frame += 5) {
        g_ShlGlobals->m_frameTick = frame;
        run.SetJustOccured();
        int tooOld = 0;
        for (int32_t entry : History(run))
            tooOld += run.TooOldToCareAnymore(entry);
        ASSERT_LE(tooOld, 1) << frame;
    }
    EXPECT_EQ(run.GetMostRecentOccurance(), 195);
}

// Targets belong to the token, not to its copied state: a copy-constructed token starts with
// targets of 0, an assigned one keeps its own, and equality ignores them. Clear likewise resets
// index, history and period but leaves the targets.
TEST_F(DramaTest, CopiesKeepTheirOwnTargetsAndClearKeepsThem)
{
    DramaVariableToken source = Token(45, 3, 7, {900, 800});
    source.m_Index = static_cast<DramaVariableIndex>(4);
    DramaVariableToken copy(source);
    EXPECT_EQ(copy.m_Index, 4);
    EXPECT_EQ(History(copy), History(source));
    EXPECT_EQ(copy.m_Period, 45);
    EXPECT_EQ(copy.m_MinTarget, 0);
    EXPECT_EQ(copy.m_MaxTarget, 0);
    EXPECT_TRUE(copy == source);
    DramaVariableToken assigned = Token(10, 1, 2, {5});
    assigned = source;
    EXPECT_EQ(assigned.m_MinTarget, 1);
    EXPECT_EQ(assigned.m_MaxTarget, 2);
    EXPECT_TRUE(assigned == source);
    assigned.m_History[1] = 801;
    EXPECT_FALSE(assigned == source);
    // Writing to the assigned token must not reach the source, so each token holds its own
    // history.
    EXPECT_EQ(source.m_History[1], 800);
    source.Clear();
    EXPECT_EQ(source.m_Index, -1);
    EXPECT_EQ(source.m_History.GetSize(), 0);
    EXPECT_EQ(source.m_Period, 60);
    EXPECT_EQ(source.m_MinTarget, 3);
    EXPECT_EQ(source.m_MaxTarget, 7);
}

TEST_F(DramaTest, TheBabysTableAndItsIndexes)
{
    BabySprite baby;
    baby.InitDramaManager();
    DramaManager& drama = baby.GetDramaManager();
    ASSERT_EQ(drama.GetN(), 9);
    const int expected[9][3] = {
        {30, 1, 4}, {240, 5, 8}, {60, 0, 1}, {30, 1, 2}, {600, 1, 2}, {120, 1, 2}, {30, 1, 2}, {120, 1, 1}, {30, 1, 1}};
    for (int i = 0; i < 9; ++i) {
        // Each token's index must equal its position in the table, because callers address the
        // variables by index.
        EXPECT_EQ(drama[i].m_Index, i);
        EXPECT_EQ(drama[i].m_Period, expected[i][0]);
        EXPECT_EQ(drama[i].m_MinTarget, expected[i][1]);
        EXPECT_EQ(drama[i].m_MaxTarget, expected[i][2]);
        EXPECT_EQ(drama.GetUrgencyOfOccuring(static_cast<DramaVariableIndex>(i)), 100);
    }
    drama.SetJustOccured(static_cast<DramaVariableIndex>(7));
    // Variable 7 has the fixed target 1, so a single moment meets it and the result does not
    // depend on the draw.
    EXPECT_EQ(drama.GetUrgencyOfOccuring(static_cast<DramaVariableIndex>(7)), 0);
    EXPECT_EQ(drama[7].GetMostRecentOccurance(), 1000);

    DramaVariableToken out = Token(12, 3, 4, {77});
    // A bad index must leave the output token untouched and record nothing. Its urgency is 0,
    // unlike the 100 of a valid variable that never happened.
    for (int bad : {-1, 9, 1 << 20}) {
        EXPECT_FALSE(drama.GetDramaVariableToken(static_cast<DramaVariableIndex>(bad), out)) << bad;
        EXPECT_EQ(out.m_Period, 12);
        EXPECT_EQ(History(out), (std::vector<int32_t>{77}));
        drama.SetJustOccured(static_cast<DramaVariableIndex>(bad));
        EXPECT_EQ(drama.GetUrgencyOfOccuring(static_cast<DramaVariableIndex>(bad)), 0);
    }
    ASSERT_TRUE(drama.GetDramaVariableToken(static_cast<DramaVariableIndex>(7), out));
    EXPECT_EQ(out.m_Index, 7);
    EXPECT_EQ(out.m_Period, 120);
    EXPECT_EQ(History(out), (std::vector<int32_t>{1000}));
    // The token is handed out by assignment, so the caller's minimum target 3 stays although
    // variable 7 has 1.
    EXPECT_EQ(out.m_MinTarget, 3);

    // A copied manager holds the tokens by their copy.
    DramaManager copy(drama);
    ASSERT_EQ(copy.GetN(), 9);
    EXPECT_TRUE(copy[7] == drama[7]);
    copy.SetJustOccured(static_cast<DramaVariableIndex>(7));
    // The moment recorded in the copy must not appear in the source, which still has only its own.
    EXPECT_EQ(drama[7].m_History.GetSize(), 1);
}

} // namespace
