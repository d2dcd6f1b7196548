/*
 * Moves fixed-size little-endian fields and raw bytes between memory and standard streams. The
 * reads all go through StreamReadBytes, which turns a short read into a failed stream, so a caller
 * can read several fields and test once. StreamReadCount adds a plausibility check on top, using
 * the bytes StreamBytesRemaining finds left.
 */
#include "Foundation/StreamIO.h"

#include <istream>
#include <ostream>

#include "Platform/Files/ByteStream.h"

void StreamWriteU32(std::ostream& os, uint32_t value)
{
    char bytes[4];
    plat::StoreLE<uint32_t>(bytes, value);
    os.write(bytes, sizeof bytes);
}

void StreamWriteI32(std::ostream& os, int32_t value)
{
    StreamWriteU32(os, static_cast<uint32_t>(value));
}

void StreamWriteBytes(std::ostream& os, const void* data, size_t size)
{
    if (size > 0)
        os.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool StreamReadBytes(std::istream& is, void* data, size_t size)
{
    // A zero-length read still reports a stream that has already failed.
    if (size == 0)
        return !is.fail();
    is.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
    if (static_cast<size_t>(is.gcount()) != size) {
        is.setstate(std::ios::failbit);
        return false;
    }
    return !is.fail();
}

bool StreamReadU32(std::istream& is, uint32_t& value)
{
    // Read into a local first, so a short read leaves `value` as it was.
    unsigned char bytes[4];
    if (!StreamReadBytes(is, bytes, sizeof bytes))
        return false;
    value = plat::LoadLE<uint32_t>(bytes);
    return true;
}

bool StreamReadI32(std::istream& is, int32_t& value)
{
    uint32_t raw;
    if (!StreamReadU32(is, raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}

int64_t StreamBytesRemaining(std::istream& is)
{
    // Seeking to the end and back would tell nothing on a failed stream, so -1 is answered before
    // the position is touched.
    if (is.fail())
        return -1;
    const std::istream::pos_type here = is.tellg();
    if (here == std::istream::pos_type(-1))
        return -1;
    is.seekg(0, std::ios::end);
    if (is.fail()) {
        // The buffer cannot seek to its end; a failed seek leaves the
        // position as it was.
        is.clear(is.rdstate() & ~std::ios::failbit);
        return -1;
    }
    const std::istream::pos_type end = is.tellg();
    // When the position cannot be restored the stream stays failed, so the
    // caller reads nothing from a wrong place.
    is.seekg(here);
    if (is.fail() || end == std::istream::pos_type(-1))
        return -1;
    // A position at or past the end counts as nothing left, never as a negative number, which
    // callers take for "unknown".
    return end > here ? static_cast<int64_t>(end - here) : 0;
}

bool StreamReadCount(std::istream& is, int32_t& count, size_t minElementSize, int32_t maximum)
{
    int32_t value;
    if (!StreamReadI32(is, value))
        return false;
    bool fits = value >= 0 && value <= maximum;
    if (fits && minElementSize > 0) {
        const int64_t left = StreamBytesRemaining(is);
        // The count's own four bytes are already consumed here. Dividing avoids the overflow that
        // multiplying count by size could bring: with 10 bytes left and 4 per element, 10 / 4 = 2,
        // so a count of 3 is refused. When `left` is -1, only the range check applies.
        if (left >= 0 && static_cast<uint64_t>(value) > static_cast<uint64_t>(left) / minElementSize)
            fits = false;
    }
    if (!fits) {
        is.setstate(std::ios::failbit);
        return false;
    }
    count = value;
    return true;
}
