#pragma once
// Fixes the process's local time zone (TZ) for a test and restores the one
// it found when it goes. Zones are POSIX rules ("UTC0",
// "CET-1CEST,M3.5.0,M10.5.0/3"), so no time-zone database is needed.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_Old = old;
        Use(zone);
    }
    ~ScopedTimeZone()
    {
        if (m_Old)
            setenv("TZ", m_Old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    // Another zone until the end of the scope.
    static void Use(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> m_Old;
};
