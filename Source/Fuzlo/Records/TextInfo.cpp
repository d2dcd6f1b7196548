/*
 * Owns a heap copy of a text, with a time beside it in the derived comment, and moves both to and
 * from a binary stream. Constructors and assignment fill the buffer through AdoptText, while
 * StreamIn builds its own buffer and installs it only once every character has arrived. Both paths
 * call Free first, which resets pointer and length together.
 */
#include "Records/TextInfo.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "Foundation/FuzloNew.h"
#include "Foundation/StreamIO.h"
#include "Foundation/XTimestamp.h"

const char TextInfo::s_NullText[1] = {'\0'};

TextInfo::TextInfo(const char* text, int32_t length)
{
    AdoptText(text, length);
}

TextInfo::TextInfo(const TextInfo& source)
{
    // The source's characters up to its first zero, zero bytes after them.
    if (source.m_Length > 0)
        AdoptText(source.GetText(), source.m_Length);
}

TextInfo& TextInfo::operator=(const TextInfo& source)
{
    // Without this test, assigning a record to itself would free the characters before they are
    // copied.
    if (this != &source) {
        Free();
        if (source.m_Length > 0)
            AdoptText(source.GetText(), source.m_Length);
    }
    return *this;
}

TextInfo::~TextInfo()
{
    Free();
}

void TextInfo::Free()
{
    DeleteAndClear(m_Text);
    m_Length = 0;
}

void TextInfo::AdoptText(const char* text, int32_t length)
{
    Free();
    if (text == nullptr || length == 0)
        return;
    // The text must be zero-terminated even when a length is given, because strlen runs either
    // way. "Rex" with length 5 gives measured 3 and held 5: six zeroed bytes, the first three
    // overwritten. With length 2 only "Re" is held.
    const size_t measured = std::strlen(text);
    const size_t held = length < 0 ? measured : static_cast<size_t>(length);
    if (held == 0)
        return;
    // FuzloNew hands out zero-filled memory: the padding and the terminator.
    m_Text = static_cast<char*>(FuzloNew(held + 1));
    std::memcpy(m_Text, text, measured < held ? measured : held);
    m_Length = static_cast<int32_t>(held);
}

void TextInfo::StreamOut(std::ostream& os) const
{
    StreamWriteI32(os, m_Length);
    if (m_Length > 0)
        StreamWriteBytes(os, m_Text, static_cast<size_t>(m_Length));
}

void TextInfo::StreamIn(std::istream& is)
{
    Free();
    int32_t length = 0;
    if (!StreamReadCount(is, length, 1, c_MaxStreamedLength) || length == 0)
        return;
    char* text = static_cast<char*>(FuzloNew(static_cast<size_t>(length) + 1));
    if (!StreamReadBytes(is, text, static_cast<size_t>(length))) {
        FuzloDelete(text);
        return;
    }
    m_Text = text;
    m_Length = length;
}

CommentInfo::CommentInfo() : m_CommentTime(XTimestamp()) {}

CommentInfo::CommentInfo(const char* text, int32_t length) : TextInfo(text, length), m_CommentTime(XTimestamp()) {}

CommentInfo::CommentInfo(const XTimestamp& written, const char* text, int32_t length)
    : TextInfo(text, length), m_CommentTime(written)
{
}

CommentInfo::~CommentInfo() = default;

void CommentInfo::StreamOut(std::ostream& os) const
{
    TextInfo::StreamOut(os);
    StreamWriteI32(os, m_CommentTime);
}

void CommentInfo::StreamIn(std::istream& is)
{
    TextInfo::StreamIn(is);
    // An empty text leaves the stream good, so its time is still read.
    if (!is || !StreamReadI32(is, m_CommentTime))
        AdoptText(nullptr, 0);
}
