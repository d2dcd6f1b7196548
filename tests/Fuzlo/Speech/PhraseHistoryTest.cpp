// A baby's heard phrases: newest first, reads and removals outside the
// history answer the cleared token or do nothing, copies are independent.

#include <gtest/gtest.h>

#include "Speech/VocalizationToken.h"

namespace {

VoicePhraseToken Heard(int32_t phrase, int32_t time)
{
    return VoicePhraseToken(static_cast<VoiceRecWordIndex>(phrase), time);
}

TEST(VoicePhraseHistoryTest, AnEmptyHistoryAnswersTheClearedToken)
{
    VoicePhraseHistory history;
    VoicePhraseToken out = Heard(5, 77);
    out.m_Handled = true;
    EXPECT_FALSE(history.GetPhrase(0, out));
    EXPECT_EQ(out, VoicePhraseToken());
    EXPECT_EQ(out.m_Phrase, eVoiceRecWord_None);
    EXPECT_EQ(out.m_Time, 0);
    history.Remove(0);
    history.Remove(-1);
    EXPECT_EQ(history.GetN(), 0);
}

TEST(VoicePhraseHistoryTest, PhrasesStandNewestFirstAndRemovalsOutsideDoNothing)
{
    VoicePhraseHistory history;
    for (int i = 0; i < 5; ++i)
        history.PushPhrase(Heard(10 + i, 100 + i));
    // Newest first: 14 13 12 11 10.
    const struct {
        const char* name;
        int position;
        bool found;
        int32_t phrase;
    } reads[] = {{"newest", 0, true, 14}, {"oldest", 4, true, 10}, {"past the end", 5, false, -1},
        {"before the start", -1, false, -1}};
    for (const auto& r : reads) {
        VoicePhraseToken out = Heard(99, 99);
        EXPECT_EQ(history.GetPhrase(r.position, out), r.found) << r.name;
        EXPECT_EQ(out.m_Phrase, r.phrase) << r.name;
    }
    history.Remove(5);
    history.Remove(-1);
    ASSERT_EQ(history.GetN(), 5);
    // The oldest, then the newest: the others move up in order.
    history.Remove(4);
    history.Remove(0);
    ASSERT_EQ(history.GetN(), 3);
    EXPECT_EQ(history[0].m_Phrase, 13);
    EXPECT_EQ(history[2].m_Phrase, 11);
    EXPECT_EQ(history[2].m_Time, 101);

    VoicePhraseHistory copy = history;
    copy[0].m_Handled = true;
    copy.Clear();
    EXPECT_EQ(copy.GetN(), 0);
    EXPECT_EQ(history.GetN(), 3);
    EXPECT_FALSE(history[0].m_Handled);
}

} // namespace
