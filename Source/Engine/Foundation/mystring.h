#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

// The program's own heap string. It owns one block from FuzloNew holding the
// text and its terminating zero; the pointer is never null (the empty string
// owns a one-byte block). Every change builds a new block of exactly the
// needed size and frees the old one only after the new text is complete, so
// an exhausted heap (engine error 1) leaves the string as it was.
//
// Stream form: the length in characters as a 32-bit little-endian integer,
// then the characters without terminator.
class mystring {
public:
    // The longest text StreamIn accepts, whatever the stream holds.
    static constexpr uint32_t c_MaxStreamLength = 1024 * 1024;

    mystring();
    // A null text gives the empty string.
    mystring(const char* text);
    mystring(const mystring& other);
    ~mystring();

    mystring& operator=(const char* text);
    mystring& operator=(const mystring& other);

    mystring& operator+=(const char* text);
    // Appends the character whose code is the low byte of c; a low byte of 0
    // appends nothing.
    mystring& operator+=(int c);

    // 1 when the texts are equal character for character (case counts), else 0.
    int operator==(const char* text) const;
    int operator==(const mystring& other) const;

    const char* c_str() const { return m_String; }
    operator const char*() const { return m_String; }
    // Writable in place; the caller must not make the text longer.
    char* c_strModifiable() { return m_String; }

    void StreamOut(std::ostream& os) const;
    // Reads the stream form. A length field that cannot be read, a length
    // beyond the bytes left in the stream (when the stream can tell) or
    // beyond c_MaxStreamLength, or a short read of the characters fails the
    // stream (failbit) and leaves the empty string.
    void StreamIn(std::istream& is);

private:
    // Replaces the block by a new one holding a followed by b.
    void Assign(const char* a, size_t lenA, const char* b, size_t lenB);

    char* m_String;
};
