#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>

#include "Foundation/XTimestamp.h"
#include "Platform/System/Clock.h"
#include "support/TimeZone.h"

namespace {

// Central European time with its daylight-saving rule, as a POSIX rule so it
// needs no time-zone database.
constexpr const char* cBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* cUtc = "UTC0";

// Each test runs in a fixed time zone and at a fixed wall-clock time; both
// are restored afterwards.
class TimestampTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetWallClockForTesting(1118406896); } // Fri 10 Jun 2005 12:34:56 UTC

    static void UseZone(const char* zone) { ScopedTimeZone::Use(zone); }

private:
    ScopedTimeZone m_Zone{cUtc};
};

} // namespace

TEST_F(TimestampTest, DefaultIsWallClockTime)
{
    EXPECT_EQ(int32_t(XTimestamp()), 1118406896);
    plat::SetWallClockForTesting(42);
    EXPECT_EQ(int32_t(XTimestamp()), 42);
}

TEST_F(TimestampTest, DifferencesCountHowFarThisLiesBefore)
{
    const XTimestamp a(1000);
    const XTimestamp b(1090);
    EXPECT_EQ(a.secondsBefore(b), 90);
    EXPECT_EQ(b.secondsBefore(a), -90);
    EXPECT_EQ(a.minutesBefore(b), 1);
    EXPECT_EQ(b.minutesBefore(a), -1);

    const struct {
        int32_t diff, hours, days;
    } cases[] = {
        { 3599, 0, 0 }, { 3600, 1, 0 }, { -7199, -1, 0 },
        { 86399, 23, 0 }, { 86400, 24, 1 }, { -172801, -48, -2 },
    };
    for (const auto& c : cases) {
        const XTimestamp from(100000);
        const XTimestamp to(100000 + c.diff);
        EXPECT_EQ(from.hoursBefore(to), c.hours) << c.diff;
        EXPECT_EQ(from.daysBefore(to), c.days) << c.diff;
    }
}

TEST_F(TimestampTest, DifferenceOfFarApartTimesDoesNotOverflow)
{
    const XTimestamp early(INT32_MIN);
    const XTimestamp late(INT32_MAX);
    EXPECT_EQ(early.daysBefore(late), 49710);
    EXPECT_EQ(late.hoursBefore(early), -1193046);
}

TEST_F(TimestampTest, Within24HoursIsLessThanADayEitherWay)
{
    const XTimestamp a(500000);
    EXPECT_TRUE(a.within24hours(XTimestamp(500000 + 86399)));
    EXPECT_TRUE(a.within24hours(XTimestamp(500000 - 86399)));
    EXPECT_FALSE(a.within24hours(XTimestamp(500000 + 86400)));
    EXPECT_FALSE(a.within24hours(XTimestamp(500000 - 86400)));
}

TEST_F(TimestampTest, DateIsLocalMidnight)
{
    EXPECT_EQ(int32_t(XTimestamp(1, 15, 1999)), 916358400);
}

TEST_F(TimestampTest, DateKeepsCurrentFieldsGivenZeroOrLess)
{
    EXPECT_EQ(int32_t(XTimestamp(0, 15, 1999)), 929404800);  // 15 Jun 1999
    EXPECT_EQ(int32_t(XTimestamp(1, 0, 1999)), 916358400 - 5 * 86400); // 10 Jan 1999
    EXPECT_EQ(int32_t(XTimestamp(-3, 15, 0)), 1118793600);   // 15 Jun 2005
}

TEST_F(TimestampTest, DateInOtherSeasonIsStillMidnight)
{
    UseZone(cBerlin);
    // Today is in summer time; the date in winter must not inherit it.
    EXPECT_EQ(int32_t(XTimestamp(1, 15, 1999)), 916354800); // 14 Jan 23:00 UTC

    // And the other way round.
    plat::SetWallClockForTesting(1105354800); // 10 Jan 2005
    EXPECT_EQ(int32_t(XTimestamp(7, 15, 2005)), 1121378400); // 14 Jul 22:00 UTC
}

TEST_F(TimestampTest, DayOfYearAndYearAreLocal)
{
    EXPECT_EQ(XTimestamp(946684800).dayOfYear(), 0); // 1 Jan 2000 00:00 UTC
    EXPECT_EQ(XTimestamp(946684800).yearY2KOK(), 100);
    EXPECT_EQ(XTimestamp(978220800).dayOfYear(), 365); // 31 Dec 2000
    EXPECT_EQ(XTimestamp(946684799).dayOfYear(), 364);
    EXPECT_EQ(XTimestamp(946684799).yearY2KOK(), 99);

    UseZone(cBerlin);
    EXPECT_EQ(XTimestamp(946684799).dayOfYear(), 0); // already 2000 in Berlin
    EXPECT_EQ(XTimestamp(946684799).yearY2KOK(), 100);
}

TEST_F(TimestampTest, StreamsFourBytesLittleEndianAndBack)
{
    std::ostringstream out;
    XTimestamp(0x01020304).StreamOut(out);
    XTimestamp(-2).StreamOut(out);
    EXPECT_EQ(out.str(), std::string("\x04\x03\x02\x01\xFE\xFF\xFF\xFF", 8));

    std::istringstream in(out.str());
    XTimestamp a(0), b(0);
    a.StreamIn(in);
    b.StreamIn(in);
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(int32_t(a), 0x01020304);
    EXPECT_EQ(int32_t(b), -2);
}

TEST_F(TimestampTest, TruncatedStreamFailsAndKeepsTime)
{
    std::istringstream in(std::string("\x01\x02\x03", 3));
    XTimestamp t(77);
    t.StreamIn(in);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(int32_t(t), 77);
}

TEST_F(TimestampTest, AsctimeReadsLibraryDateText)
{
    UseZone(cBerlin);
    // Summer time: the text's own daylight-saving state, so exact.
    EXPECT_EQ(asctime("Sun Jul  3 12:20:30 2005\n"), 1120386030);
    EXPECT_EQ(asctime("Mon Jul 11 09:08:09 2005"), 1121065689);
    // The text is always read as daylight-saving time, so a winter text
    // comes out an hour early.
    EXPECT_EQ(asctime("Mon Jan 10 12:00:00 2005"), 1105351200);
}

TEST_F(TimestampTest, AsctimeRejectsMalformedText)
{
    const char* const bad[] = {
        "",
        "Sun Jul  3 12:20:30 200",  // 23 characters
        "Xyz Jul  3 12:20:30 2005",
        "Sun Foo  3 12:20:30 2005",
        "unM Jul  3 12:20:30 2005", // letters that straddle two names
        "Sun ulA  3 12:20:30 2005",
        "sun jul  3 12:20:30 2005",
        "Sun Jul  x 12:20:30 2005",
        "Sun Jul    12:20:30 2005",
        "Sun Jul  3 1a:20:30 2005",
        "Sun Jul  3 12:-0:30 2005",
        "Sun Jul  3 12:20: 3 2005",
        "Sun Jul  3 12:20:30 20 5",
    };
    for (const char* text : bad) {
        // An exact-size heap copy lets the sanitizer catch any read past it.
        const size_t size = std::char_traits<char>::length(text) + 1;
        std::unique_ptr<char[]> copy(new char[size]);
        std::char_traits<char>::copy(copy.get(), text, size);
        EXPECT_EQ(asctime(static_cast<const char*>(copy.get())), -1) << '"' << text << '"';
    }
    EXPECT_EQ(asctime(static_cast<const char*>(nullptr)), -1);
}
