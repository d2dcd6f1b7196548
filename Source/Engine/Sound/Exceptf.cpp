/*
 * Formats a printf-style message and puts its source position in front, in a fixed array that
 * needs no allocation.
 */
#include "Sound/Exceptf.h"

#include <cstdarg>
#include <cstdio>

Exceptf::Exceptf()
    : m_Text{}
{
}

Exceptf::Exceptf(const char* file, int line, const char* format, ...)
    : m_Text{}
{
    char message[cTextSize];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts at the buffer's size less the terminator: 511 characters.
    if (std::vsnprintf(message, sizeof message, format, args) < 0)
        message[0] = '\0';
    va_end(args);
    // The position shares the buffer, so a long message loses its end and the line feed.
    if (std::snprintf(m_Text, sizeof m_Text, "%s(%d) : %s\n", file != nullptr ? file : "", line, message) < 0)
        m_Text[0] = '\0';
}
