#include "Foundation/XTimestamp.h"

#include <cstring>
#include <ctime>
#include <limits>

#include "Foundation/StreamIO.h"
#include "Platform/System/Clock.h"

namespace {

constexpr int32_t cSecondsPerDay = 86400;

// mktime with the result limited to the 32-bit range; -1 when it fails.
int64_t MakeTime32(std::tm& t)
{
    const std::time_t result = std::mktime(&t);
    if (result == static_cast<std::time_t>(-1)
        || result < std::numeric_limits<int32_t>::min()
        || result > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int64_t>(result);
}

bool LocalTime(int32_t seconds, std::tm& out)
{
    const std::time_t t = seconds;
    return localtime_r(&t, &out) != nullptr;
}

// Position / 3 of the three letters at text within names, or -1.
int FindName(const char* names, const char* text)
{
    for (int i = 0; names[i * 3] != '\0'; ++i) {
        if (std::strncmp(names + i * 3, text, 3) == 0)
            return i;
    }
    return -1;
}

// Reads a decimal number of width digits at text. With padded, spaces may
// stand before the first digit (the C library pads a one-digit day).
bool ReadNumber(const char* text, int width, bool padded, int& value)
{
    int i = 0;
    while (padded && i < width - 1 && text[i] == ' ')
        ++i;
    value = 0;
    for (; i < width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Whether the text holds at least n characters before its terminator.
bool HasLength(const char* text, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\0')
            return false;
    }
    return true;
}

} // namespace

XTimestamp::XTimestamp()
    : m_Time(static_cast<int32_t>(plat::WallClockSeconds()))
{
}

XTimestamp::XTimestamp(int month, int day, int year)
    : m_Time(0)
{
    std::tm t {};
    LocalTime(static_cast<int32_t>(plat::WallClockSeconds()), t);
    t.tm_sec = 0;
    t.tm_min = 0;
    t.tm_hour = 0;
    t.tm_wday = 0;
    t.tm_yday = 0;
    // Today's daylight-saving flag would shift a date in the other season by
    // an hour; let the conversion decide for the date itself.
    t.tm_isdst = -1;
    if (day >= 1)
        t.tm_mday = day;
    if (month >= 1)
        t.tm_mon = month - 1;
    if (year >= 1)
        t.tm_year = year - 1900;

    int64_t result = MakeTime32(t);
    if (result == -1) {
        // Out of range: count days of 30-day months from 1 January of the
        // chosen year, with month and day as passed.
        std::tm jan {};
        jan.tm_mday = 1;
        jan.tm_year = t.tm_year;
        jan.tm_isdst = -1;
        result = MakeTime32(jan)
            + ((static_cast<int64_t>(month) - 1) * 30 + day - 1) * cSecondsPerDay;
    }
    m_Time = static_cast<int32_t>(result);
}

int32_t XTimestamp::secondsBefore(const XTimestamp& other) const
{
    return static_cast<int32_t>(static_cast<int64_t>(other.m_Time) - m_Time);
}

int32_t XTimestamp::minutesBefore(const XTimestamp& other) const
{
    return static_cast<int32_t>(static_cast<double>(static_cast<int64_t>(other.m_Time) - m_Time) / 60.0);
}

int32_t XTimestamp::hoursBefore(const XTimestamp& other) const
{
    return static_cast<int32_t>(static_cast<double>(static_cast<int64_t>(other.m_Time) - m_Time) / 3600.0);
}

int32_t XTimestamp::daysBefore(const XTimestamp& other) const
{
    return static_cast<int32_t>(
        static_cast<double>(static_cast<int64_t>(other.m_Time) - m_Time) / double(cSecondsPerDay));
}

bool XTimestamp::within24hours(const XTimestamp& other) const
{
    return daysBefore(other) == 0;
}

int XTimestamp::dayOfYear() const
{
    std::tm t {};
    LocalTime(m_Time, t);
    return t.tm_yday;
}

int XTimestamp::yearY2KOK() const
{
    std::tm t {};
    LocalTime(m_Time, t);
    return t.tm_year;
}

void XTimestamp::StreamOut(std::ostream& os) const
{
    StreamWriteI32(os, m_Time);
}

void XTimestamp::StreamIn(std::istream& is)
{
    int32_t value;
    if (StreamReadI32(is, value))
        m_Time = value;
}

int32_t asctime(const char* text)
{
    if (text == nullptr || !HasLength(text, 24))
        return -1;

    const int wday = FindName("SunMonTueWedThuFriSat", text);
    const int mon = FindName("JanFebMarAprMayJunJulAugSepOctNovDec", text + 4);
    std::tm t {};
    int year = 0;
    if (wday < 0 || mon < 0
        || !ReadNumber(text + 8, 2, true, t.tm_mday)
        || !ReadNumber(text + 11, 2, false, t.tm_hour)
        || !ReadNumber(text + 14, 2, false, t.tm_min)
        || !ReadNumber(text + 17, 2, false, t.tm_sec)
        || !ReadNumber(text + 20, 4, false, year))
        return -1;
    t.tm_wday = wday;
    t.tm_mon = mon;
    t.tm_year = year - 1900;
    t.tm_yday = 0;
    t.tm_isdst = 1;
    return static_cast<int32_t>(MakeTime32(t));
}
