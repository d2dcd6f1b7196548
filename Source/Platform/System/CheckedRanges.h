#pragma once
// Pixel loops that run unchecked by the sanitizers, their memory checked a
// range at a time.
//
// Under AddressSanitizer every load and store of a loop is checked on its
// own, and a vector loop's tables and temporaries spill to checked memory:
// the hottest pixel loops then cost several times the work they do. Such a
// loop is marked CUBBIT_UNCHECKED_LOOP and its caller checks each range the
// loop reads or writes at once (CheckRange): the first byte of the range
// that may not be touched is read through checked code, so a fault gives the
// report (the address, the block it lies in) the checked loop would have
// given. Without AddressSanitizer both are nothing.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define CUBBIT_CHECKED_RANGES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CUBBIT_CHECKED_RANGES 1
#endif
#endif
#ifndef CUBBIT_CHECKED_RANGES
#define CUBBIT_CHECKED_RANGES 0
#endif

#if CUBBIT_CHECKED_RANGES
#include <sanitizer/asan_interface.h>
#endif

#if defined(__GNUC__) || defined(__clang__)
#define CUBBIT_UNCHECKED_LOOP __attribute__((no_sanitize("address", "undefined")))
#else
#define CUBBIT_UNCHECKED_LOOP
#endif

namespace plat {

// Checks that the `count` bytes at `bytes` may be touched (see above).
inline void CheckRange(const void* bytes, size_t count)
{
#if CUBBIT_CHECKED_RANGES
    if (const void* bad = __asan_region_is_poisoned(const_cast<void*>(bytes), count)) {
        const volatile unsigned char sink = *static_cast<const unsigned char*>(bad);
        (void)sink;
    }
#else
    (void)bytes;
    (void)count;
#endif
}

} // namespace plat
