/*
 * Builds an 8-bit BMP in memory by appending its headers, the 256 colours of the palette and then
 * the rows, so the order of the pushes is the file's layout.
 */
#include "support/BitmapFixture.h"

#include "Graphics/XAbstractDraw.h"

namespace {

void PutLE(std::string& s, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s.push_back(char((value >> (8 * i)) & 0xFF));
}

} // namespace

std::string GamePaletteBitmap(int width, int height, const PixelFn& pixel)
{
    // Rows are padded to whole 32-bit words: a width of 5 gives a stride of 8.
    const int stride = (width + 3) & ~3;
    const uint32_t offset = 14 + 40 + 1024;
    std::string s = "BM";
    PutLE(s, offset + uint32_t(stride * height), 4);
    PutLE(s, 0, 4);
    PutLE(s, offset, 4);
    PutLE(s, 40, 4);
    PutLE(s, uint32_t(width), 4);
    PutLE(s, uint32_t(height), 4);
    PutLE(s, 1, 2);
    PutLE(s, 8, 2);
    PutLE(s, 0, 4);
    PutLE(s, uint32_t(stride * height), 4);
    PutLE(s, 0, 4);
    PutLE(s, 0, 4);
    PutLE(s, 0, 4);
    PutLE(s, 0, 4);
    for (const plat::ColorQuad& c : XAbstractDraw::theirIdealBitmap.bmiColors) {
        s.push_back(char(c.blue));
        s.push_back(char(c.green));
        s.push_back(char(c.red));
        s.push_back(0);
    }
    // With a positive height the bottom row comes first; padding bytes are 1, without calling
    // pixel.
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < stride; ++x)
            s.push_back(char(x < width ? pixel(x, row) : 1));
    }
    return s;
}
