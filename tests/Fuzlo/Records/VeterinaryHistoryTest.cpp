// The health log: diagnostic samples at bounded intervals in bounded series,
// one biorhythm snapshot a local day (ten kept), time moved forward for a
// baby back after days away, and the stream forms with damaged streams.
// The wall clock and the time zone are fixed by each test.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Foundation/StreamIO.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"
#include "Records/VeterinaryHistory.h"
#include "support/TimeZone.h"

namespace {

constexpr uint32_t cMate = 0x4D415445;
constexpr uint32_t cTemp = 0x54454D50;
constexpr int32_t cDay = 86400;
// Day 160 counts from zero on 1 January: 31 + 28 + 31 + 30 + 31 + 9 full days come before 10 June.
constexpr int32_t cNoon = 1118404800; // Fri 10 Jun 2005 12:00:00 UTC, day 160

// SetUp puts the clock back to cNoon before each test, so a time set by one test doesn't reach the
// next.
class VeterinaryHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetWallClockForTesting(cNoon); }

private:
    // With local time equal to UTC, a local day ends exactly twelve hours after cNoon; the
    // snapshot tests count on that.
    ScopedTimeZone m_Zone{"UTC0"};
};

// The tests compare whole histories through these bytes, so a difference in any streamed field
// shows.
std::string Streamed(const VeterinaryHistory& history)
{
    std::ostringstream out;
    history.StreamOut(out);
    return out.str();
}

// Index 0 is the oldest snapshot still held.
int32_t SnapshotTime(const VeterinaryHistory& history, int32_t i)
{
    return history.GetBiorhythmInfo(i).GetSampleTime();
}

TEST_F(VeterinaryHistoryTest, SamplesGoInOnlyWhenMoreThanTheIntervalHasPassed)
{
    VeterinaryHistory history;
    EXPECT_EQ(history.FindDiagnosticInfo(cMate), -1);
    history.Record(cMate, 1, 1'000'000); // a code's first sample always goes in
    history.Record(cTemp, 37, 60);
    ASSERT_EQ(history.FindDiagnosticInfo(cMate), 0);
    ASSERT_EQ(history.FindDiagnosticInfo(cTemp), 1);
    const VeterinaryInfo& temp = history.GetDiagnostic(1);
    EXPECT_EQ(temp.GetMaxSamples(), 30);

    // `after` counts seconds from cNoon, not from the previous step; `count` is the series' size
    // once that step has been recorded.
    struct Step {
        int32_t after;
        int32_t count;
    };
    // The gap is measured from the last sample taken and must exceed 60. The sample at 61 goes in,
    // so 121 is only 60 later and is refused, while 122 is 61 later and is taken.
    for (const Step& s : {Step{0, 1}, Step{59, 1}, Step{60, 1}, Step{61, 2}, Step{121, 2}, Step{122, 3}}) {
        SCOPED_TRACE(s.after);
        plat::SetWallClockForTesting(cNoon + s.after);
        history.Record(cTemp, 38, 60);
        EXPECT_EQ(temp.GetSampleCount(), s.count);
    }
    EXPECT_EQ(int32_t(temp.GetLastSampleTime()), cNoon + 122);
    EXPECT_EQ(history.GetDiagnostic(0).GetSampleCount(), 1);
    // A clock set back before the newest sample takes nothing.
    plat::SetWallClockForTesting(cNoon - cDay);
    history.Record(cTemp, 39, 60);
    EXPECT_EQ(temp.GetSampleCount(), 3);
}

TEST_F(VeterinaryHistoryTest, TheThirtyFirstSampleDropsTheOldest)
{
    VeterinaryHistory history;
    // Samples 100 seconds apart clear the interval of 60, so all 31 are accepted. The value equals
    // the loop count, which shows which sample was dropped: value 1 goes and value 2 moves to
    // index 0.
    for (int32_t i = 1; i <= 31; ++i) {
        plat::SetWallClockForTesting(cNoon + 100 * i);
        history.Record(cMate, i, 60);
    }
    const VeterinaryInfo& series = history.GetDiagnostic(0);
    ASSERT_EQ(series.GetSampleCount(), 30);
    EXPECT_EQ(series.GetSampleValue(0), 2);
    EXPECT_EQ(int32_t(series.GetSampleTime(0)), cNoon + 200);
    EXPECT_EQ(series.GetSampleValue(29), 31);
}

TEST_F(VeterinaryHistoryTest, OneSnapshotADayTenKept)
{
    FuzloInfo record;
    record.SetBiorhythmValue(0, 77);
    record.SetBiorhythmValue(8, 12);
    VeterinaryHistory history;
    history.RecordBiorhythms(record);
    ASSERT_EQ(history.GetBiorhythmCount(), 1);
    EXPECT_EQ(history.GetBiorhythmInfo(0).GetValue(0), 77);
    EXPECT_EQ(history.GetBiorhythmInfo(0).GetValue(8), 12);
    // Later the same local day (the last second of it) adds nothing.
    plat::SetWallClockForTesting(cNoon + 12 * 3600 - 1);
    history.RecordBiorhythms(record);
    EXPECT_EQ(history.GetBiorhythmCount(), 1);
    // With the snapshot from cNoon's own day these make eleven, one more than is kept.
    for (int32_t day = 1; day <= 10; ++day) {
        plat::SetWallClockForTesting(cNoon + day * cDay);
        history.RecordBiorhythms(record);
    }
    // The eleventh day's snapshot took the first day's place.
    ASSERT_EQ(history.GetBiorhythmCount(), 10);
    EXPECT_EQ(SnapshotTime(history, 0), cNoon + cDay);
    EXPECT_EQ(SnapshotTime(history, 9), cNoon + 10 * cDay);
}

TEST_F(VeterinaryHistoryTest, TheSameDayOfTheYearAYearLaterIsSkipped)
{
    FuzloInfo record;
    VeterinaryHistory history;
    history.RecordBiorhythms(record);
    // No 29 February lies in between, so 365 days lead to the same day number. The second snapshot
    // is refused because the day is matched without its year.
    plat::SetWallClockForTesting(cNoon + 365 * cDay); // 10 Jun 2006, day 160 again
    history.RecordBiorhythms(record);
    ASSERT_EQ(history.GetBiorhythmCount(), 1);
    EXPECT_EQ(SnapshotTime(history, 0), cNoon);
}

TEST_F(VeterinaryHistoryTest, SynchTimeMovesSamplesButNotSnapshots)
{
    FuzloInfo record;
    VeterinaryHistory history;
    history.Record(cMate, 1, 60);
    history.Record(cTemp, 36, 60);
    history.RecordBiorhythms(record);
    // The argument is an amount to add in seconds: a sample at cNoon ends up at cNoon + 259200, in
    // both series.
    history.SynchTime(3 * cDay);
    EXPECT_EQ(int32_t(history.GetDiagnostic(0).GetLastSampleTime()), cNoon + 3 * cDay);
    EXPECT_EQ(int32_t(history.GetDiagnostic(1).GetLastSampleTime()), cNoon + 3 * cDay);
    EXPECT_EQ(SnapshotTime(history, 0), cNoon);
}

// One MATE series of two samples and one snapshot.
VeterinaryHistory MatedTwice(const FuzloInfo& record)
{
    VeterinaryHistory history;
    history.Record(cMate, 1, 60);
    // 61 seconds is the smallest step the interval of 60 lets through. The clock stays here after
    // the return, so the snapshot and whatever the caller records next are stamped cNoon + 61.
    plat::SetWallClockForTesting(cNoon + 61);
    history.Record(cMate, 1, 60);
    history.RecordBiorhythms(record);
    // Returning an explicit copy makes the callers' checks cover the copy constructor too.
    return VeterinaryHistory(history);
}

TEST_F(VeterinaryHistoryTest, StreamsSeriesThenSnapshotsAndBack)
{
    // An empty history is just its two counts, series and snapshots, each a four-byte zero.
    EXPECT_EQ(Streamed(VeterinaryHistory()), std::string(8, '\0'));

    FuzloInfo record;
    record.SetBiorhythmValue(7, 9);
    const VeterinaryHistory history = MatedTwice(record);
    const std::string bytes = Streamed(history);
    // Twenty four-byte integers: ten up to the snapshot count, then nine biorhythm values and the
    // snapshot's time.
    ASSERT_EQ(bytes.size(), 80u);
    std::ostringstream expected;
    // In order: series count, code, maximum, time count, two times, value count, two values,
    // snapshot count. The byte offsets patched in the damaged streams test follow from this: 0
    // series count, 12 time count, 24 value count, 36 snapshot count.
    for (int32_t v : {1, int32_t(cMate), 30, 2, cNoon, cNoon + 61, 2, 1, 1, 1})
        StreamWriteI32(expected, v);
    for (int i = 0; i < 9; ++i)
        StreamWriteI32(expected, record.GetBiorhythmValue(i));
    StreamWriteI32(expected, cNoon + 61);
    EXPECT_EQ(bytes, expected.str());

    VeterinaryHistory read;
    std::istringstream in(bytes);
    read.StreamIn(in);
    ASSERT_TRUE(in);
    EXPECT_EQ(Streamed(read), bytes);
    EXPECT_EQ(read.GetBiorhythmInfo(0).GetValue(7), 9);
}

TEST_F(VeterinaryHistoryTest, ReadPastTheBoundsKeepsEverythingAndGrows)
{
    // Twelve snapshots and a series of 31 samples against its maximum of 30.
    std::ostringstream out;
    // The stream is written by hand because recording alone stops at 30 samples and ten snapshots.
    StreamWriteI32(out, 1);
    for (int32_t v : {int32_t(cMate), 30, 31})
        StreamWriteI32(out, v);
    for (int32_t i = 0; i < 31; ++i)
        StreamWriteI32(out, cNoon - cDay + i);
    StreamWriteI32(out, 31);
    for (int32_t i = 0; i < 31; ++i)
        StreamWriteI32(out, i);
    StreamWriteI32(out, 12);
    for (int32_t i = 0; i < 12; ++i) {
        for (int v = 0; v < 9; ++v)
            StreamWriteI32(out, v);
        // The times run from twelve days before cNoon to one day before, leaving cNoon's own day
        // free for the snapshot recorded below.
        StreamWriteI32(out, cNoon - (12 - i) * cDay);
    }
    VeterinaryHistory history;
    std::istringstream in(out.str());
    history.StreamIn(in);
    ASSERT_TRUE(in);
    EXPECT_EQ(Streamed(history), out.str());
    ASSERT_EQ(history.GetDiagnostic(0).GetSampleCount(), 31);
    ASSERT_EQ(history.GetBiorhythmCount(), 12);

    // The newest sample read is almost a day old, so this one passes the interval. Nothing is
    // trimmed from a series already over its maximum: 31 becomes 32 and value 0 stays first.
    history.Record(cMate, 99, 60);
    history.RecordBiorhythms(FuzloInfo());
    EXPECT_EQ(history.GetDiagnostic(0).GetSampleCount(), 32);
    EXPECT_EQ(history.GetDiagnostic(0).GetSampleValue(0), 0);
    EXPECT_EQ(history.GetBiorhythmCount(), 13);
    EXPECT_EQ(SnapshotTime(history, 0), cNoon - 12 * cDay);
}

TEST_F(VeterinaryHistoryTest, DamagedStreamsFailAndAddNothing)
{
    FuzloInfo record;
    const std::string good = Streamed(MatedTwice(record));
    // Overwrites one four-byte integer in a copy of the good stream, leaving its length unchanged.
    auto patched = [&](size_t at, int32_t value) {
        std::ostringstream v;
        StreamWriteI32(v, value);
        std::string s = good;
        s.replace(at, 4, v.str());
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A count is damaged either by its sign or by asking for more than follows: 0x10000000 times
    // would take 1 GiB, and a second snapshot has no bytes at all. The cuts at 70 and 30 fall
    // inside the snapshot (bytes 40 to 79) and the first value (28 to 31).
    const Case cases[] = {
        {"negative series count", patched(0, -1)},
        {"series count past the bytes left", patched(0, 5)},
        {"negative time count", patched(12, -2)},
        {"time count past the bytes left", patched(12, 0x10000000)},
        {"fewer values than times", patched(24, 1)},
        {"more values than times", patched(24, 3)},
        {"snapshot count past the bytes left", patched(36, 2)},
        {"negative snapshot count", patched(36, -1)},
        {"cut in a snapshot", good.substr(0, 70)},
        {"cut in a value", good.substr(0, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VeterinaryHistory history;
        // An existing series makes the comparison meaningful: a failed read must leave it alone as
        // well as add nothing.
        history.Record(cTemp, 37, 60);
        const std::string before = Streamed(history);
        std::istringstream in(c.bytes);
        history.StreamIn(in);
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(Streamed(history), before);
    }

    // A series read on its own is replaced only when read whole.
    VeterinaryInfo series(cTemp, 5);
    // Bytes 4 to 23 hold the code, maximum, time count and both times, ending just before the
    // value count. The MATE code and maximum of 30 are therefore readable, yet the series must
    // keep its own.
    std::istringstream cut(good.substr(4, 20));
    series.StreamIn(cut);
    EXPECT_TRUE(cut.fail());
    EXPECT_EQ(series.GetDescriptor(), cTemp);
    EXPECT_EQ(series.GetMaxSamples(), 5);
    EXPECT_EQ(series.GetSampleCount(), 0);
}

} // namespace
