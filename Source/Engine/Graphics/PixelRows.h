#pragma once

// Row copies of 8-bit pixels for the sprite and port copies: plain or
// mirrored, with or without a transparent value.
//
// A transparent source pixel writes the destination's own value back
// instead of skipping the store, so the loops carry no branch per pixel and
// the compiler turns them into vector selects. Run in order, the select
// gives the same result as a test-and-store, overlapping rows included.
//
// Mirrored rows are read backwards, which the compiler does not vectorise:
// they are first reversed eight bytes at a time (one byte swap per word)
// into a small buffer, which then takes the forward loop.

// Under AddressSanitizer the loops run unchecked, each row's ranges
// checked at once before them (Platform/System/CheckedRanges.h): checked
// pixel by pixel they were a large share of every drawing test's time.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Platform/System/CheckedRanges.h"

namespace pixelrows {

namespace unchecked {

CUBBIT_UNCHECKED_LOOP inline void CopyTransparent(unsigned char* dst, const unsigned char* src, int n,
                                                  unsigned char transparent)
{
    for (int k = 0; k < n; ++k) {
        const unsigned char s = src[k];
        dst[k] = s == transparent ? dst[k] : s;
    }
}

CUBBIT_UNCHECKED_LOOP inline void CopyWhereMask(unsigned char* dst, const unsigned char* src,
                                                const unsigned char* mask, int n, unsigned char open)
{
    for (int k = 0; k < n; ++k)
        dst[k] = mask[k] == open ? src[k] : dst[k];
}

CUBBIT_UNCHECKED_LOOP inline void CopyMirrored(unsigned char* dst, const unsigned char* last, int n)
{
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t word;
        std::memcpy(&word, last - k - 7, sizeof word);
        word = __builtin_bswap64(word);
        std::memcpy(dst + k, &word, sizeof word);
    }
    for (; k < n; ++k)
        dst[k] = *(last - k);
}

} // namespace unchecked

// dst[k] = src[k] for k < n, except where src[k] is `transparent`.
inline void CopyTransparent(unsigned char* dst, const unsigned char* src, int n, unsigned char transparent)
{
    if (n <= 0)
        return;
    plat::CheckRange(dst, size_t(n));
    plat::CheckRange(src, size_t(n));
    unchecked::CopyTransparent(dst, src, n, transparent);
}

// dst[k] = src[k] for k < n where mask[k] is `open`.
inline void CopyWhereMask(unsigned char* dst, const unsigned char* src, const unsigned char* mask, int n,
                          unsigned char open)
{
    if (n <= 0)
        return;
    plat::CheckRange(dst, size_t(n));
    plat::CheckRange(src, size_t(n));
    plat::CheckRange(mask, size_t(n));
    unchecked::CopyWhereMask(dst, src, mask, n, open);
}

// dst[k] = *(last - k) for k < n: the n pixels ending at `last`, mirrored.
// dst must not overlap them.
inline void CopyMirrored(unsigned char* dst, const unsigned char* last, int n)
{
    if (n <= 0)
        return;
    plat::CheckRange(dst, size_t(n));
    plat::CheckRange(last - (n - 1), size_t(n));
    unchecked::CopyMirrored(dst, last, n);
}

// Pixels reversed per pass of the mirrored copy below.
inline constexpr int kMirrorChunk = 256;

// CopyTransparent of the n pixels ending at `last`, mirrored.
inline void CopyTransparentMirrored(unsigned char* dst, const unsigned char* last, int n, unsigned char transparent)
{
    if (n <= 0)
        return;
    plat::CheckRange(dst, size_t(n));
    plat::CheckRange(last - (n - 1), size_t(n));
    unsigned char reversed[kMirrorChunk];
    for (int k = 0; k < n; k += kMirrorChunk) {
        const int count = n - k < kMirrorChunk ? n - k : kMirrorChunk;
        unchecked::CopyMirrored(reversed, last - k, count);
        unchecked::CopyTransparent(dst + k, reversed, count, transparent);
    }
}

} // namespace pixelrows
