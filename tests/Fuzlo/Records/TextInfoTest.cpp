// The owner's name and the dated comments: what the constructors hold, the
// copies' independence, the stream form and damaged streams.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "Foundation/StreamIO.h"
#include "Foundation/XTimestamp.h"
#include "Platform/System/Clock.h"
#include "Records/TextInfo.h"

namespace {

// Takes the base type, so a derived record passed in goes through whatever StreamOut override it
// has; the round-trip test relies on this to get the comment's time into the bytes.
std::string Streamed(const TextInfo& record)
{
    std::ostringstream out;
    record.StreamOut(out);
    return out.str();
}

// Builds expected length prefixes with the stream library's own writer, so the tests never spell
// out a byte order themselves.
std::string Int32(int32_t value)
{
    std::ostringstream out;
    StreamWriteI32(out, value);
    return out.str();
}

// The held bytes, terminator included.
std::string Held(const TextInfo& record)
{
    // Copying by count instead of stopping at the first zero keeps padding visible. The record
    // must own length + 1 readable bytes, even when its length is 0.
    return std::string(record.GetText(), static_cast<size_t>(record.GetTextLength()) + 1);
}

TEST(TextInfoTest, ConstructorsHoldWhatTheLengthSays)
{
    struct Case {
        const char* what;
        const char* text;
        int32_t length;
        std::string held; // with the terminator
    };
    // A length of -1 asks for measuring; any other length here is taken as given, except that null
    // text always yields length 0. "abc" with 5 holds three letters, two zeros and the terminator,
    // 6 bytes. The expected strings carry explicit sizes because a plain literal would end at its
    // first zero.
    const Case cases[] = {
        {"measured", "abc", -1, std::string("abc\0", 4)},
        {"exact", "abc", 3, std::string("abc\0", 4)},
        {"shorter than the text", "abcdef", 2, std::string("ab\0", 3)},
        {"padded", "abc", 5, std::string("abc\0\0\0", 6)},
        {"length 0", "abc", 0, std::string("\0", 1)},
        {"null text", nullptr, 5, std::string("\0", 1)},
        {"null text measured", nullptr, -1, std::string("\0", 1)},
        {"empty text measured", "", -1, std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        const TextInfo record(c.text, c.length);
        EXPECT_EQ(record.GetTextLength(), static_cast<int32_t>(c.held.size()) - 1) << c.what;
        EXPECT_EQ(Held(record), c.held) << c.what;
        EXPECT_NE(record.GetText(), nullptr) << c.what;
    }
    // Compares addresses, not contents: a default record points at the shared static empty text.
    EXPECT_EQ(TextInfo().GetText(), TextInfo::s_NullText);
}

TEST(TextInfoTest, StreamsRoundTripByteForByte)
{
    // Pins the clock to a value other than 1234567, so a comment time read back correctly must
    // have come from the stream.
    plat::SetWallClockForTesting(1700000000);
    struct Case {
        const char* what;
        const char* text;
        int32_t length;
        bool comment;
        size_t bytes;
    };
    // A record takes 4 bytes of length plus its text without the terminator, and a comment adds 4
    // for its time: "hello" gives 4 + 5 = 9, or 13 as a comment.
    const Case cases[] = {
        {"empty", nullptr, 0, false, 4},
        {"five characters", "hello", -1, false, 9},
        {"padded", "abc", 5, false, 9},
        {"empty comment", nullptr, 0, true, 8},
        {"five-character comment", "hello", -1, true, 13},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TextInfo> written =
            c.comment ? std::make_unique<CommentInfo>(XTimestamp(1234567), c.text, c.length)
                      : std::make_unique<TextInfo>(c.text, c.length);
        const std::string bytes = Streamed(*written);
        ASSERT_EQ(bytes.size(), c.bytes) << c.what;
        EXPECT_EQ(bytes.substr(0, 4), Int32(written->GetTextLength())) << c.what;

        std::unique_ptr<TextInfo> read = c.comment ? std::make_unique<CommentInfo>() : std::make_unique<TextInfo>();
        std::istringstream in(bytes);
        read->StreamIn(in);
        ASSERT_TRUE(in) << c.what;
        // Nothing may be left over: a reader that stopped short would misplace the next record in
        // a longer stream.
        EXPECT_EQ(in.peek(), EOF) << c.what;
        EXPECT_EQ(Held(*read), Held(*written)) << c.what;
        EXPECT_EQ(Streamed(*read), bytes) << c.what;
        if (c.comment) {
            EXPECT_EQ(static_cast<CommentInfo&>(*read).GetCommentTime(), 1234567) << c.what;
        }
    }
    // The padding is written: the three letters and two zero bytes.
    EXPECT_EQ(Streamed(TextInfo("abc", 5)), Int32(5) + std::string("abc\0\0", 5));
    plat::ResetWallClockForTesting();
}

TEST(TextInfoTest, CopiesOutliveTheirSource)
{
    auto source = std::make_unique<CommentInfo>(XTimestamp(99), "abc", 5);
    const CommentInfo copy(*source);
    TextInfo assigned("old", -1);
    // Assigning a comment to a plain record keeps only the text part; the time is dropped.
    assigned = *source;
    const TextInfo ofEmpty{TextInfo()};
    // Destroying the source before the checks exposes any copy that still points into its buffer.
    source.reset();
    EXPECT_EQ(Held(copy), std::string("abc\0\0\0", 6));
    EXPECT_EQ(copy.GetCommentTime(), 99);
    EXPECT_EQ(Held(assigned), std::string("abc\0\0\0", 6));
    EXPECT_EQ(ofEmpty.GetTextLength(), 0);
    // Self-assignment must not release the old text before it has been copied.
    assigned = assigned;
    EXPECT_STREQ(assigned.GetText(), "abc");
}

TEST(TextInfoTest, AdoptTextReplacesOrEmpties)
{
    TextInfo record("first name", -1);
    record.AdoptText("Pat", -1);
    EXPECT_STREQ(record.GetText(), "Pat");
    EXPECT_EQ(record.GetTextLength(), 3);
    record.AdoptText(nullptr, -1);
    EXPECT_EQ(record.GetTextLength(), 0);
    EXPECT_STREQ(record.GetText(), "");
}

TEST(TextInfoTest, CommentTimesComeFromTheClockOrTheCaller)
{
    plat::SetWallClockForTesting(1700000100);
    EXPECT_EQ(CommentInfo().GetCommentTime(), 1700000100);
    EXPECT_EQ(CommentInfo("x", -1).GetCommentTime(), 1700000100);
    CommentInfo dated(XTimestamp(5), "x", -1);
    EXPECT_EQ(dated.GetCommentTime(), 5);
    // Negative times are stored as given, neither clamped nor replaced by the clock.
    dated.SetCommentTime(-7);
    EXPECT_EQ(dated.GetCommentTime(), -7);
    plat::ResetWallClockForTesting();
}

TEST(TextInfoTest, ATaggedCommentStreamsAsAComment)
{
    const TaggedCommentInfo tagged(CommentInfo(XTimestamp(42), "hello", -1), 77);
    const CommentInfo& asComment = tagged;
    // Equal bytes show that the tag, 77, stays out of the stream.
    EXPECT_EQ(Streamed(asComment), Streamed(CommentInfo(XTimestamp(42), "hello", -1)));
    EXPECT_EQ(tagged.GetTag(), 77);
}

TEST(TextInfoTest, ReadingReplacesTheTextHeld)
{
    TextInfo record("a much longer old text", -1);
    // Two records back to back: the first read must take exactly 4 + 3 bytes for the second to
    // find its zero length.
    std::istringstream in(Streamed(TextInfo("new", -1)) + Streamed(TextInfo()));
    record.StreamIn(in);
    ASSERT_TRUE(in);
    EXPECT_EQ(Held(record), std::string("new\0", 4));
    // A zero length empties a record that held text.
    record.StreamIn(in);
    ASSERT_TRUE(in);
    EXPECT_EQ(record.GetTextLength(), 0);
    EXPECT_STREQ(record.GetText(), "");
}

TEST(TextInfoTest, DamagedStreamsFailAndLeaveAnEmptyRecord)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool comment;
    };
    // Bytes follow the bad lengths so that the length itself, not a lack of data, causes the
    // failure. The over-maximum case likewise supplies its whole text, leaving the limit as the
    // only reason to refuse. The comment without its time has 10 of the 11 bytes needed, so text
    // already read in full must still be discarded.
    const Case cases[] = {
        {"no bytes", "", false},
        {"inside the length", Int32(3).substr(0, 2), false},
        {"negative length", Int32(-1) + "abcd", false},
        {"most negative length", Int32(INT32_MIN) + "abcd", false},
        {"huge length", Int32(INT32_MAX) + "abcd", false},
        {"longer than the bytes left", Int32(10) + "abc", false},
        {"over the maximum", Int32(TextInfo::c_MaxStreamedLength + 1) +
                                 std::string(TextInfo::c_MaxStreamedLength + 1, 'x'),
            false},
        {"comment without its time", Int32(3) + "abc" + Int32(0).substr(0, 3), true},
        {"comment with a negative length", Int32(-2) + Int32(0), true},
    };
    for (const Case& c : cases) {
        // Starting from "old" proves that a failed read clears earlier text instead of leaving it
        // in place.
        std::unique_ptr<TextInfo> record = c.comment ? std::make_unique<CommentInfo>(XTimestamp(8), "old", -1)
                                                     : std::make_unique<TextInfo>("old", -1);
        std::istringstream in(c.bytes);
        record->StreamIn(in);
        EXPECT_TRUE(in.fail()) << c.what;
        EXPECT_EQ(record->GetTextLength(), 0) << c.what;
        EXPECT_STREQ(record->GetText(), "") << c.what;
    }
    // The longest accepted text reads whole.
    TextInfo longest;
    // The limit is inclusive: exactly the maximum passes, while one more byte fails in the cases
    // above.
    std::istringstream in(Int32(TextInfo::c_MaxStreamedLength) + std::string(TextInfo::c_MaxStreamedLength, 'y'));
    longest.StreamIn(in);
    ASSERT_TRUE(in);
    EXPECT_EQ(longest.GetTextLength(), TextInfo::c_MaxStreamedLength);
}

} // namespace
