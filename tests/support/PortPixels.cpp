#include "support/PortPixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define CUBBIT_PORT_PIXELS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CUBBIT_PORT_PIXELS_ASAN 1
#endif
#endif
#ifndef CUBBIT_PORT_PIXELS_ASAN
#define CUBBIT_PORT_PIXELS_ASAN 0
#endif
#if CUBBIT_PORT_PIXELS_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "Graphics/XDrawPort.h"

namespace testsupport {

namespace {

// FNV-1a of `count` bytes from `h` on. The whole-program tests checksum every
// frame they draw, and under the sanitizers this loop, checked byte by byte,
// was most of their time: it runs unchecked, and its callers check the
// range at once (ReadableBytes).
#if defined(__GNUC__) || defined(__clang__)
__attribute__((no_sanitize("address", "undefined")))
#endif
uint32_t HashBytes(uint32_t h, const unsigned char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        h = (h ^ bytes[i]) * 16777619u;
    return h;
}

// Under AddressSanitizer, finds the first of `count` bytes that may not be
// read, all at once, and reads it through the checked code: the report is
// the one the byte-by-byte loop gave.
void ReadableBytes(const unsigned char* bytes, size_t count)
{
#if CUBBIT_PORT_PIXELS_ASAN
    if (const void* bad = __asan_region_is_poisoned(const_cast<unsigned char*>(bytes), count)) {
        const volatile unsigned char sink = *static_cast<const unsigned char*>(bad);
        (void)sink;
    }
#else
    (void)bytes;
    (void)count;
#endif
}

} // namespace

uint32_t PortChecksum(XDrawPort& port, ChecksumRows rows)
{
    uint32_t h = 2166136261u;
    const unsigned char* bits = port.GetBits();
    if (bits == nullptr)
        return h;
    if (rows == ChecksumRows::StoredWithPadding) {
        const size_t count = static_cast<size_t>(std::max<int32_t>(port.GetByteSize(), 0));
        ReadableBytes(bits, count);
        return HashBytes(h, bits, count);
    }
    const XSize size = port.GetSize();
    const size_t width = static_cast<size_t>(std::max<int>(size.cx, 0));
    for (int y = 0; y < size.cy; ++y) {
        const unsigned char* row = bits + static_cast<ptrdiff_t>(size.cy - 1 - y) * port.GetRowBytes();
        ReadableBytes(row, width);
        h = HashBytes(h, row, width);
    }
    return h;
}

unsigned char& PortPixel(XDrawPort& port, int x, int y)
{
    return port.GetBits()[static_cast<ptrdiff_t>(port.GetSize().cy - 1 - y) * port.GetRowBytes() + x];
}

std::string PortPixelsText(XDrawPort& port, const XRect* area)
{
    const XSize size = port.GetSize();
    XRect r = area != nullptr ? *area : XRect(0, 0, size.cx, size.cy);
    r = XRect(std::max<int>(r.left, 0), std::max<int>(r.top, 0), std::min<int>(r.right, size.cx),
              std::min<int>(r.bottom, size.cy));
    std::string text = "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") ";
    text += std::to_string(std::max<int>(r.right - r.left, 0)) + " x " +
            std::to_string(std::max<int>(r.bottom - r.top, 0)) + "\n";
    if (port.GetBits() == nullptr)
        return text + "(no pixels)\n";
    char cell[8];
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            std::snprintf(cell, sizeof cell, x + 1 < r.right ? "%02x " : "%02x", PortPixel(port, x, y));
            text += cell;
        }
        text += '\n';
    }
    return text;
}

} // namespace testsupport
