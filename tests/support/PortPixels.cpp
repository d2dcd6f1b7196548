#include "support/PortPixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Graphics/XDrawPort.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/System/CheckedRanges.h"

namespace testsupport {

namespace {

// FNV-1a of `count` bytes from `h` on. The whole-program tests checksum every
// frame they draw, and under the sanitizers this loop, checked byte by byte,
// was most of their time: it runs unchecked, and its callers check the
// range at once (plat::CheckRange).
CUBBIT_UNCHECKED_LOOP
uint32_t HashBytes(uint32_t h, const unsigned char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        h = (h ^ bytes[i]) * 16777619u;
    return h;
}

// FrameDigest's state: four lanes of 64 bits that take eight bytes a step
// each, independent of each other, so that the multiplies overlap. A step
// (xor, multiply by an odd number, rotate) is one to one for a given word,
// so a word that differs leaves its lane different to the end.
class Digest {
public:
    CUBBIT_UNCHECKED_LOOP
    void Words(const unsigned char* bytes, size_t count)
    {
        size_t i = 0;
        for (; i + 32 <= count; i += 32)
            for (int k = 0; k < 4; ++k)
                Step(m_Lanes[k], Load(bytes + i + 8 * k));
        for (; i + 8 <= count; i += 8)
            Step(m_Lanes[0], Load(bytes + i));
        if (i < count) {
            uint64_t last = 0;
            std::memcpy(&last, bytes + i, count - i);
            Step(m_Lanes[1], last ^ (uint64_t{count - i} << 56));
        }
        m_Count += count;
    }

    CUBBIT_UNCHECKED_LOOP
    // Pixels by their low 24 bits, two to a word.
    void Pixels(const uint32_t* pixels, size_t count)
    {
        constexpr uint32_t cRgb = 0x00ffffffu;
        size_t i = 0;
        for (; i + 8 <= count; i += 8)
            for (int k = 0; k < 4; ++k)
                Step(m_Lanes[k], Pair(pixels, i + 2 * size_t(k)));
        for (; i + 2 <= count; i += 2)
            Step(m_Lanes[0], Pair(pixels, i));
        if (i < count)
            Step(m_Lanes[1], uint64_t{pixels[i] & cRgb} | uint64_t{1} << 63);
        m_Count += count;
    }

    uint32_t Value() const
    {
        uint64_t h = m_Count * cMultiplier;
        for (const uint64_t lane : m_Lanes) {
            h = Rotate(h ^ lane, 27) * cMultiplier;
            h ^= h >> 31;
        }
        return static_cast<uint32_t>(h ^ (h >> 32));
    }

private:
    static constexpr uint64_t cMultiplier = 0x9e3779b97f4a7c15u;

    // Inlined into the unchecked loops above even in a build that does not
    // optimise (the sanitizer configuration's -Og left them calls, a quarter
    // of a whole-program test's time), and unchecked as they are.
#if defined(__GNUC__) || defined(__clang__)
#define CUBBIT_DIGEST_STEP CUBBIT_UNCHECKED_LOOP __attribute__((always_inline)) inline
#else
#define CUBBIT_DIGEST_STEP inline
#endif
    CUBBIT_DIGEST_STEP static uint64_t Rotate(uint64_t v, int by) { return (v << by) | (v >> (64 - by)); }
    CUBBIT_DIGEST_STEP static void Step(uint64_t& lane, uint64_t word)
    {
        lane = Rotate((lane ^ word) * cMultiplier, 31);
    }
    // Two pixels by their low 24 bits.
    CUBBIT_DIGEST_STEP static uint64_t Pair(const uint32_t* pixels, size_t at)
    {
        constexpr uint32_t cRgb = 0x00ffffffu;
        return uint64_t{pixels[at] & cRgb} | uint64_t{pixels[at + 1] & cRgb} << 32;
    }
    CUBBIT_DIGEST_STEP static uint64_t Load(const unsigned char* at)
    {
        uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }

    uint64_t m_Lanes[4] = {0x243f6a8885a308d3u, 0x13198a2e03707344u, 0xa4093822299f31d0u, 0x082efa98ec4e6c89u};
    uint64_t m_Count = 0;
};

} // namespace

uint32_t FrameDigest(XDrawPort& port)
{
    Digest digest;
    const unsigned char* bits = port.GetBits();
    if (bits == nullptr)
        return digest.Value();
    const XSize size = port.GetSize();
    const size_t width = static_cast<size_t>(std::max<int>(size.cx, 0));
    for (int y = 0; y < size.cy; ++y) {
        const unsigned char* row = bits + static_cast<ptrdiff_t>(size.cy - 1 - y) * port.GetRowBytes();
        plat::CheckRange(row, width);
        digest.Words(row, width);
    }
    return digest.Value();
}

uint32_t FrameDigest(const plat::ScreenSurface& surface)
{
    Digest digest;
    const size_t width = static_cast<size_t>(std::max<int32_t>(surface.width, 0));
    for (int32_t y = 0; y < surface.height; ++y) {
        const uint32_t* row = &surface.pixels.at(size_t(y) * size_t(surface.pitch));
        plat::CheckRange(reinterpret_cast<const unsigned char*>(row), width * sizeof *row);
        digest.Pixels(row, width);
    }
    return digest.Value();
}

uint32_t PortChecksum(XDrawPort& port, ChecksumRows rows)
{
    uint32_t h = 2166136261u;
    const unsigned char* bits = port.GetBits();
    if (bits == nullptr)
        return h;
    if (rows == ChecksumRows::StoredWithPadding) {
        const size_t count = static_cast<size_t>(std::max<int32_t>(port.GetByteSize(), 0));
        plat::CheckRange(bits, count);
        return HashBytes(h, bits, count);
    }
    const XSize size = port.GetSize();
    const size_t width = static_cast<size_t>(std::max<int>(size.cx, 0));
    for (int y = 0; y < size.cy; ++y) {
        const unsigned char* row = bits + static_cast<ptrdiff_t>(size.cy - 1 - y) * port.GetRowBytes();
        plat::CheckRange(row, width);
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
