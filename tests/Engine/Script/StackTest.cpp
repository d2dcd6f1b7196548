// The script word stack: appending and reading, the random-choice element,
// skipping, compressing, saved positions and states, and the limits of its
// buffer.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "Platform/System/Random.h"
#include "Script/Stack.h"
#include "ScriptTestWords.h"

namespace {

using scripttest::R;

// Appends the words in order and stops at the first one refused. ASSERT_TRUE returns only from
// this helper, so the calling test records the failure but runs on with a partly filled stack.
void PushAll(Stack& s, const std::vector<int32_t>& words)
{
    for (int32_t w : words)
        ASSERT_TRUE(s.Push(w));
}

using scripttest::Unread;

TEST(StackTest, NewStackIsEmptyWithNoActionAndNoNeutralPosition)
{
    Stack s;
    EXPECT_TRUE(s.IsStackEmpty());
    EXPECT_EQ(s.GetStackMemPtr(), nullptr);
    EXPECT_EQ(s.GetCurAction(), -1);
    EXPECT_EQ(s.GetLastPushedNeutralPos(), -1);
    EXPECT_FALSE(s.Push(1)) << "no buffer before InitStack";
    s.InitStack(8);
    EXPECT_EQ(s.GetAllottedCount(), 8);
    EXPECT_EQ(s.GetStackVal(7), 0) << "words start zero-filled";
}

TEST(StackTest, PopReadsWordsFirstInFirstOutUnchanged)
{
    Stack s;
    s.InitStack(8);
    PushAll(s, {5, 0x40000001, -3, 0});
    EXPECT_EQ(s.StackRemaining(), 4);
    EXPECT_EQ(s.Pop(), 5);
    EXPECT_EQ(s.Pop(), 0x40000001);
    EXPECT_EQ(s.Pop(), -3);
    // A 0 popped here is a real word. The emptiness check that follows is what shows all four
    // words were consumed.
    EXPECT_EQ(s.Pop(), 0);
    EXPECT_TRUE(s.IsStackEmpty());
}

TEST(StackTest, RandomElementIsOneValueBetweenItsBounds)
{
    // A fixed seed makes the 200 draws repeatable, so the later check that all five values turned
    // up cannot pass on one run and fail on the next.
    plat::SeedRandom(7);
    Stack s;
    s.InitStack(8);
    std::set<int32_t> seen;
    for (int trial = 0; trial < 200; ++trial) {
        // Each trial pushes four words into a buffer of eight, so without this the third trial
        // would find no room.
        s.Reset();
        PushAll(s, {R, 3, 7, 42});
        const int32_t v = s.Pop();
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 7);
        seen.insert(v);
        ASSERT_EQ(s.GetStackPtr(), 3) << "marker and both bounds are consumed";
        ASSERT_EQ(s.Pop(), 42);
    }
    EXPECT_EQ(seen.size(), 5u) << "every value from low to high comes up";

    s.Reset();
    PushAll(s, {R, 9, 9});
    EXPECT_EQ(s.Pop(), 9);
    EXPECT_TRUE(s.IsStackEmpty());
}

TEST(StackTest, RandomElementUsesTheProjectGeneratorShiftedByTwo)
{
    plat::SeedRandom(1234);
    // The expected draws are taken first, then the same seed is set again so that Pop meets the
    // same sequence. This relies on each random element using exactly one draw, in order.
    const int r1 = plat::NextRandom() >> 2;
    const int r2 = plat::NextRandom() >> 2;
    const int r3 = plat::NextRandom() >> 2;
    plat::SeedRandom(1234);
    Stack s;
    s.InitStack(16);
    // Ordinary bounds; bounds one apart reversed give low; reversed further
    // give high + r mod (low - high - 1).
    PushAll(s, {R, 10, 20, R, 5, 4, R, 10, 2});
    // Both bounds are included: 20 - 10 + 1 = 11 possible values.
    EXPECT_EQ(s.Pop(), 10 + r1 % 11);
    // Anything modulo 1 is 0, so the result is 5 whatever was drawn. The draw must still happen,
    // or the next element would use r2 instead of r3.
    EXPECT_EQ(s.Pop(), 5 + r2 % 1);
    // With low 10 and high 2 the modulus is 10 - 2 - 1 = 7, counted up from 2.
    EXPECT_EQ(s.Pop(), 2 + r3 % 7);
}

TEST(StackTest, RandomElementCutShortReadsNoWordPastTheSize)
{
    Stack s;
    s.InitStack(4);
    PushAll(s, {R, 6});
    s.SetStackVal(2, 99);  // beyond the size: not a bound
    // With the high bound taken as 0, the reversed rule gives 0 + r mod (6 - 0 - 1), which stays
    // below 6. Had 99 been used as the bound, the result would be 6 or more.
    const int32_t v = s.Pop();
    EXPECT_LT(v, 6) << "the missing high bound counts as 0, not as the word beyond";
    EXPECT_EQ(s.GetStackPtr(), 2);
    EXPECT_TRUE(s.IsStackEmpty());
}

TEST(StackTest, SkipCountsARandomElementAsOne)
{
    Stack s;
    s.InitStack(8);
    PushAll(s, {R, 1, 2, 10, 11});
    // The first element covers three words and the plain 10 one more, so the position ends at 3 +
    // 1 = 4.
    s.Skip(2);
    EXPECT_EQ(s.GetStackPtr(), 4);
    EXPECT_EQ(s.Pop(), 11);
}

TEST(StackTest, CompressMovesUnreadWordsToTheFront)
{
    Stack s;
    s.InitStack(8);
    PushAll(s, {1, 2, 3, 4, 5});
    s.Compress();
    EXPECT_EQ(Unread(s), (std::vector<int32_t>{1, 2, 3, 4, 5})) << "nothing read: nothing moves";
    s.Pop();
    s.Pop();
    s.Compress();
    EXPECT_EQ(s.GetStackPtr(), 0);
    EXPECT_EQ(s.GetStackSize(), 3);
    EXPECT_EQ(Unread(s), (std::vector<int32_t>{3, 4, 5}));
    // The room freed is usable again.
    PushAll(s, {6, 7, 8, 9, 10});
    // Three kept words plus five new ones fill all eight places, so a ninth is refused.
    EXPECT_FALSE(s.Push(11));
    EXPECT_EQ(Unread(s), (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(StackTest, ResetEmptiesButKeepsActionAndNeutralPosition)
{
    Stack s;
    s.InitStack(4);
    s.SetCurAction(12);
    s.SetLastPushedNeutralPos(3);
    PushAll(s, {1, 2});
    s.Pop();
    s.Reset();
    EXPECT_TRUE(s.IsStackEmpty());
    EXPECT_EQ(s.GetStackPtr(), 0);
    EXPECT_EQ(s.GetStackSize(), 0);
    EXPECT_EQ(s.GetCurAction(), 12);
    EXPECT_EQ(s.GetLastPushedNeutralPos(), 3);
}

TEST(StackTest, SavedReadPositionsNestAndStayInTheirSlots)
{
    Stack s;
    s.InitStack(16);
    PushAll(s, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    s.SavePtr();          // 0
    s.Skip(3);
    s.SavePtr();          // 3
    s.Skip(2);
    // Takes back the newest saved position, moving from 5 to 3 and leaving 0 as the only one
    // saved.
    s.RestorePtr();
    EXPECT_EQ(s.GetStackPtr(), 3);
    s.SavePtr();
    // Drops the position just saved without moving the read position, so the next restore yields 0
    // and not 3.
    s.UndoSavePtr();
    s.RestorePtr();
    EXPECT_EQ(s.GetStackPtr(), 0);
    EXPECT_EQ(s.GetSavedPtrCount(), 0);

    // At most nine positions are kept; more saves and extra restores do
    // nothing.
    for (int i = 0; i < 12; ++i) {
        s.SetStackPtr(i);
        s.SavePtr();
    }
    // Positions 0 to 8 are kept and the saves at 9, 10 and 11 are ignored. This limit is one lower
    // than the one for saved states, which can fill all cMaxSaved places.
    EXPECT_EQ(s.GetSavedPtrCount(), Stack::cMaxSaved - 1);
    for (int i = 0; i < 12; ++i)
        s.RestorePtr();
    EXPECT_EQ(s.GetSavedPtrCount(), 0);
    // Nine restores walk back from 8 to 0, and the three extra ones leave the position there.
    EXPECT_EQ(s.GetStackPtr(), 0);
}

TEST(StackTest, RestoreStateBringsBackWordsSizePositionActionAndNeutralPosition)
{
    Stack s;
    s.InitStack(8);
    PushAll(s, {4, 5, 6});
    s.Pop();
    s.SetCurAction(2);
    s.SetLastPushedNeutralPos(1);
    s.SaveState();

    s.Reset();
    // Overwrites the places that held 4, 5 and 6, so restoring only the size and position would
    // not be enough to pass.
    PushAll(s, {9, 9, 9, 9, 9});
    s.Pop();
    s.SetCurAction(7);
    s.SetLastPushedNeutralPos(0);
    s.RestoreState();

    EXPECT_EQ(s.GetStackSize(), 3);
    EXPECT_EQ(s.GetStackPtr(), 1);
    EXPECT_EQ(Unread(s), (std::vector<int32_t>{5, 6}));
    // The word already read before the save comes back too, which Unread cannot show.
    EXPECT_EQ(s.GetStackVal(0), 4);
    EXPECT_EQ(s.GetCurAction(), 2);
    EXPECT_EQ(s.GetLastPushedNeutralPos(), 1);
    EXPECT_EQ(s.GetSavedStateCount(), 0);
}

TEST(StackTest, StatesNestAtMostTenDeepAndAreFreedWithTheStack)
{
    auto s = std::make_unique<Stack>();
    s->InitStack(4);
    for (int i = 0; i < 12; ++i) {
        // Keeps one word in each saved state, its own loop number, so the popped value tells which
        // save was restored.
        s->Reset();
        s->Push(i);
        s->SaveState();
    }
    EXPECT_EQ(s->GetSavedStateCount(), Stack::cMaxSaved);
    s->RestoreState();
    EXPECT_EQ(s->Pop(), 9) << "the saves past the tenth were not taken";
    // The nine states still saved are freed with the stack (the leak
    // checker watches this).
    s.reset();
    // Restoring with nothing saved, on a stack that never had a buffer, must leave the count at 0
    // and not take it below.
    Stack empty;
    empty.RestoreState();
    EXPECT_EQ(empty.GetSavedStateCount(), 0);
}

TEST(StackTest, InsertElementShiftsTheFollowingWords)
{
    Stack s;
    s.InitStack(4);
    PushAll(s, {1, 3});
    EXPECT_TRUE(s.InsertElement(2, 1));
    // An index equal to the size is allowed and appends: the stack holds three words here, so 4
    // lands at index 3.
    EXPECT_TRUE(s.InsertElement(4, 3));
    EXPECT_EQ(Unread(s), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_FALSE(s.InsertElement(5, 0)) << "full";
    s.Pop();
    // Leaves {2, 3, 4} with one place free, so the two refusals below come from the index and not
    // from a full buffer.
    s.Compress();
    EXPECT_FALSE(s.InsertElement(5, 4)) << "past the size";
    EXPECT_FALSE(s.InsertElement(5, -1));
}

TEST(StackTest, WritesAndReadsStayInsideTheBuffer)
{
    Stack s;
    s.InitStack(2);
    s.SetStackVal(2, 1);
    s.SetStackVal(-1, 1);
    // Index 2 is the first past the buffer: the write above was dropped, and reading there gives
    // 0.
    EXPECT_EQ(s.GetStackVal(2), 0);
    // A larger size raises the allotted count but the buffer stays.
    s.SetStackSize(6);
    EXPECT_EQ(s.GetAllottedCount(), 6);
    EXPECT_EQ(s.GetAllocatedCount(), 2);
    EXPECT_FALSE(s.Push(1));
    // Position 4 is below the size of 6 but past the two words that exist, so Pop has to check the
    // buffer as well as the size.
    s.SetStackPtr(4);
    EXPECT_EQ(s.Pop(), 0);
}

} // namespace
