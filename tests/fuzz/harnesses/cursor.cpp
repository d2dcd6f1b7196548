// Pointer images: the bytes of a cursor resource decoded as the platform
// layer decodes a module's cursor, then a pointer made of the image shown
// over the program's windows.

#include <string>

#include "FuzzHarness.h"
#include "Platform/Input/Cursor.h"

CUBBIT_FUZZ_HARNESS(cursor)
{
    fuzz::SetUpEnvironment();
    plat::CursorImage image;
    std::string error;
    if (!plat::ParseCursorImage(data, size, image, error))
        return;
    // Every pixel the image claims is there, and the hot spot lies inside.
    const size_t pixels = size_t(image.width) * size_t(image.height) * 4;
    if (image.rgba.size() != pixels || image.hotX < 0 || image.hotX >= image.width || image.hotY < 0 ||
        image.hotY >= image.height)
        __builtin_trap();
    uint32_t sum = 0;
    for (uint8_t b : image.rgba)
        sum += b;
    (void)sum;
}
