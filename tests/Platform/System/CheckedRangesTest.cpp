#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "Platform/Draw/Gdi.h"
#include "support/PortPixels.h"

// The address sanitizer's runtime, when the program carries it.
extern "C" void* __asan_region_is_poisoned(void* begin, size_t size) __attribute__((weak));

// The frame digest reads its rows in a loop the sanitizers leave unchecked,
// each row checked whole before it is read: a row that runs past the pixels
// is still reported, as the checked loop reported it.
TEST(CheckedRangesDeathTest, ARowPastThePixelsIsStillReportedUnderTheAddressSanitizer)
{
    if (__asan_region_is_poisoned == nullptr)
        GTEST_SKIP() << "only the address sanitizer reports the read";
    plat::ScreenSurface surface;
    surface.width = 10;
    surface.height = 2;
    surface.pitch = 10;
    surface.pixels.assign(10, 0x123456u);
    const uint32_t whole = testsupport::FrameDigest(
        plat::ScreenSurface{surface.width, 1, surface.pitch, surface.pixels});
    EXPECT_NE(whole, 0u);
    // The second row starts inside the pixels and lacks five of them.
    surface.pixels.resize(15, 0x123456u);
    surface.pixels.shrink_to_fit();
    EXPECT_DEATH(testsupport::FrameDigest(surface), "heap-buffer-overflow");
}
