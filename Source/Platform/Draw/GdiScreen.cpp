// The desktop picture as a bitmap, and the checksum of screen surfaces.

#include "Platform/Draw/Gdi.h"
#include "Platform/Draw/DesktopCapture.h"

#include <cstring>

#include "Platform/Backend.h"

namespace plat {

namespace {

// Set on each failing path of the capture; a later success does not clear it.
bool s_DesktopCaptureFailed = false;

} // namespace

// Reading also clears the flag, so a failure is reported once.
bool TakeDesktopCaptureFailed()
{
    const bool failed = s_DesktopCaptureFailed;
    s_DesktopCaptureFailed = false;
    return failed;
}

BitmapHandle CaptureDesktopBitmap()
{
    ScreenSurface picture;
    if (!CurrentBackend().CaptureDesktop(picture) || picture.width <= 0 || picture.height <= 0 ||
        picture.pitch < picture.width || picture.pixels.size() < size_t(picture.pitch) * size_t(picture.height)) {
        s_DesktopCaptureFailed = true;
        return nullptr;
    }
    BitmapHandle bitmap = CreateDisplayBitmap(nullptr, picture.width, picture.height);
    BitmapFacts facts;
    if (bitmap == nullptr || !QueryBitmap(bitmap, facts) || facts.bits == nullptr) {
        // Also reached with a null bitmap, for which DestroyBitmap just returns false.
        DestroyBitmap(bitmap);
        s_DesktopCaptureFailed = true;
        return nullptr;
    }
    for (int32_t y = 0; y < picture.height; ++y) {
        // The picture is top-down and display bitmaps are bottom-up, so with 3 rows picture row 0
        // goes to storage row 2.
        const int32_t row = facts.topDown ? y : picture.height - 1 - y;
        std::memcpy(facts.bits + size_t(row) * size_t(facts.rowBytes), &picture.pixels[size_t(y) * size_t(picture.pitch)],
                    size_t(picture.width) * 4);
    }
    return bitmap;
}

// An FNV-1a hash over red, green and blue of each visible pixel. The top byte and the padding
// between width and pitch are left out, so they cannot change the result.
uint32_t SurfaceChecksum(const ScreenSurface& surface)
{
    uint32_t hash = 2166136261u;
    auto mix = [&](uint8_t byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (int32_t y = 0; y < surface.height; ++y) {
        const size_t start = size_t(y) * size_t(surface.pitch);
        for (int32_t x = 0; x < surface.width; ++x) {
            const uint32_t p = surface.pixels[start + size_t(x)];
            mix(uint8_t(p >> 16));
            mix(uint8_t(p >> 8));
            mix(uint8_t(p));
        }
    }
    return hash;
}

} // namespace plat
