#pragma once

#include <cstdint>
#include <iosfwd>

// A calendar time in whole seconds since 1 January 1970 00:00:00 UTC, held
// (and stored) as a signed 32-bit count. Stream form: the count, 4 bytes
// little-endian.
class XTimestamp {
public:
    // The current time of the platform's wall clock.
    XTimestamp();
    XTimestamp(int32_t seconds) : m_Time(seconds) {}
    // Midnight (local time) of the given date. A month, day or year of 0 or
    // less keeps the current one; January is month 1. Daylight saving is
    // decided for the date itself, not taken from today.
    XTimestamp(int month, int day, int year);

    operator int32_t() const { return m_Time; }

    // How far this time lies before other: (other - this) in seconds, or that
    // divided by 60, 3600 or 86400 and cut toward zero. Negative when this
    // lies after other.
    int32_t secondsBefore(const XTimestamp& other) const;
    int32_t minutesBefore(const XTimestamp& other) const;
    int32_t hoursBefore(const XTimestamp& other) const;
    int32_t daysBefore(const XTimestamp& other) const;

    // Less than 86400 seconds apart, in either direction.
    bool within24hours(const XTimestamp& other) const;

    // Day of the year in local time, 0 for 1 January.
    int dayOfYear() const;
    // Years since 1900 in local time (100 for 2000).
    int yearY2KOK() const;

    void StreamOut(std::ostream& os) const;
    // A short read fails the stream and leaves the time unchanged.
    void StreamIn(std::istream& is);

private:
    int32_t m_Time;
};

// Reads a date text in the C library's fixed layout "Www Mmm dd hh:mm:ss yyyy"
// (weekday at 0-2, month at 4-6, day at 8-9, hour 11-12, minute 14-15,
// second 17-18, year 20-23; a one-digit day may be padded with a space) and
// returns its seconds count, converted as local time with daylight saving in
// force. Returns -1 when the text is null or shorter than 24 characters, a
// name is not one of the English three-letter weekdays or months, a number
// field holds anything but digits, or the time does not fit 32 bits.
int32_t asctime(const char* text);
