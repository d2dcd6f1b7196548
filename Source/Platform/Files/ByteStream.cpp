/*
 * Reads from and appends to byte buffers. Reads claim their bytes first, and a failure sticks:
 * later claims and seeks fail too, so a caller can make several reads and check once. Returned
 * spans and views point into the reader's data, which must outlive them.
 */
#include "Platform/Files/ByteStream.h"

#include <cstring>

namespace plat {

const uint8_t* ByteReader::Claim(size_t n)
{
    // Comparing with what remains avoids adding n to the position, which could overflow.
    if (m_Failed || Remaining() < n) {
        m_Failed = true;
        return nullptr;
    }
    const uint8_t* p = m_Data.data() + m_Pos;
    m_Pos += n;
    return p;
}

std::span<const uint8_t> ByteReader::Bytes(size_t n)
{
    const uint8_t* p = Claim(n);
    return p != nullptr ? std::span<const uint8_t>(p, n) : std::span<const uint8_t>();
}

bool ByteReader::Copy(void* out, size_t n)
{
    const uint8_t* p = Claim(n);
    if (p != nullptr && n != 0)
        std::memcpy(out, p, n);
    return p != nullptr;
}

std::string_view ByteReader::Chars(size_t n)
{
    const std::span<const uint8_t> bytes = Bytes(n);
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A length over the limit or past the data gives an empty view and puts the position back before
// the length prefix. The failure stays set.
std::string_view ByteReader::TextAfter(size_t start, size_t length, size_t maxLength)
{
    if (length > maxLength)
        Fail();
    const std::string_view text = Chars(m_Failed ? 0 : length);
    if (!m_Failed)
        return text;
    m_Pos = start;
    return {};
}

std::string_view ByteReader::Text16(size_t maxLength)
{
    // Saved in its own statement because U16 moves the position and argument evaluation order is
    // unspecified.
    const size_t start = m_Pos;
    return TextAfter(start, U16(), maxLength);
}

std::string_view ByteReader::Text32(size_t maxLength)
{
    const size_t start = m_Pos;
    return TextAfter(start, U32(), maxLength);
}

bool ByteReader::Seek(size_t offset)
{
    // An offset equal to the size is accepted and means the end.
    if (m_Failed || offset > m_Data.size()) {
        m_Failed = true;
        return false;
    }
    m_Pos = offset;
    return true;
}

bool ByteReader::Skip(size_t n)
{
    return Claim(n) != nullptr;
}

void ByteWriter::Bytes(const void* data, size_t n)
{
    if (n == 0)
        return;
    const auto* p = static_cast<const uint8_t*>(data);
    m_Out.insert(m_Out.end(), p, p + n);
}

// Counts from the start of the output: 5 bytes with alignment 4 get three zeros. The alignment
// must not be 0.
void ByteWriter::PadTo(size_t alignment)
{
    while (m_Out.size() % alignment != 0)
        m_Out.push_back(0);
}

void ByteWriter::Text16(std::string_view text)
{
    U16(static_cast<uint16_t>(text.size()));
    Chars(text);
}

void ByteWriter::Text32(std::string_view text)
{
    U32(static_cast<uint32_t>(text.size()));
    Chars(text);
}

} // namespace plat
