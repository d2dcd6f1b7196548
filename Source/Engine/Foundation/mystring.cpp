/*
 * Keeps each text in a single block that is replaced, not resized. Assignment and appending meet
 * in Assign, which copies both parts before releasing the old block, while StreamIn builds and
 * swaps in its own. Null text arguments count as empty, and lengths come from strlen, so a text
 * ends at its first zero byte.
 */
#include "Foundation/mystring.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "Foundation/FuzloNew.h"
#include "Foundation/StreamIO.h"

// No terminator is written here, so the empty string depends on FuzloNew returning zeroed memory.
mystring::mystring()
    : m_String(static_cast<char*>(FuzloNew(1)))
{
}

mystring::mystring(const char* text)
    : m_String(nullptr)
{
    if (text == nullptr)
        text = "";
    size_t len = std::strlen(text);
    m_String = static_cast<char*>(FuzloNew(len + 1));
    std::memcpy(m_String, text, len + 1);
}

mystring::mystring(const mystring& other)
    : mystring(other.m_String)
{
}

mystring::~mystring()
{
    FuzloDelete(m_String);
}

void mystring::Assign(const char* a, size_t lenA, const char* b, size_t lenB)
{
    // a or b may point into the current block, so it is freed last.
    char* block = static_cast<char*>(FuzloNew(lenA + lenB + 1));
    std::memcpy(block, a, lenA);
    std::memcpy(block + lenA, b, lenB);
    block[lenA + lenB] = '\0';
    FuzloDelete(m_String);
    m_String = block;
}

mystring& mystring::operator=(const char* text)
{
    if (text == nullptr)
        text = "";
    Assign(text, std::strlen(text), "", 0);
    return *this;
}

mystring& mystring::operator=(const mystring& other)
{
    // Assigning a string to itself needs no test, since the old block outlives the copy.
    return *this = other.m_String;
}

mystring& mystring::operator+=(const char* text)
{
    if (text == nullptr)
        text = "";
    Assign(m_String, std::strlen(m_String), text, std::strlen(text));
    return *this;
}

mystring& mystring::operator+=(int c)
{
    // For example, 0x141 appends 'A' (0x41).
    const char ch = static_cast<char>(c & 0xFF);
    if (ch != '\0')
        Assign(m_String, std::strlen(m_String), &ch, 1);
    return *this;
}

int mystring::operator==(const char* text) const
{
    if (text == nullptr)
        text = "";
    return std::strcmp(m_String, text) == 0 ? 1 : 0;
}

int mystring::operator==(const mystring& other) const
{
    return *this == other.m_String;
}

void mystring::StreamOut(std::ostream& os) const
{
    const size_t len = std::strlen(m_String);
    StreamWriteU32(os, static_cast<uint32_t>(len));
    StreamWriteBytes(os, m_String, len);
}

void mystring::StreamIn(std::istream& is)
{
    uint32_t len = 0;
    StreamReadU32(is, len);

    uint32_t cap = c_MaxStreamLength;
    const int64_t remaining = StreamBytesRemaining(is);
    // A negative count leaves only the fixed limit. With 10 bytes remaining, a length of 50 is
    // refused before it can size an allocation.
    if (remaining >= 0 && remaining < cap)
        cap = static_cast<uint32_t>(remaining);
    if (len > cap) {
        is.setstate(std::ios::failbit);
        len = 0;
    }

    char* block = static_cast<char*>(FuzloNew(size_t(len) + 1));
    // A failed read may have filled part of the block, so it is exchanged for a fresh one-byte
    // block.
    if (!StreamReadBytes(is, block, len)) {
        FuzloDelete(block);
        block = static_cast<char*>(FuzloNew(1));
    }
    FuzloDelete(m_String);
    m_String = block;
}
