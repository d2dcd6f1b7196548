#pragma once
// The error the sound engine throws and catches inside itself: a text of at
// most 511 characters. Thrown by value, caught as a constant reference.

#include <cstddef>

class Exceptf {
public:
    static constexpr size_t cTextSize = 512;

    // An empty text, for a thrower that fills it directly (Text()).
    Exceptf();

    // Formats the message, then the text "<file>(<line>) : <message>\n";
    // each is cut at 511 characters.
    Exceptf(const char* file, int line, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 4, 5)))
#endif
        ;

    const char* Text() const { return m_Text; }
    char* Text() { return m_Text; }

private:
    char m_Text[cTextSize];
};
