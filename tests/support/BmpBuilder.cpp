/*
 * Lays out a BMP in one zero-filled buffer: optional file header, info header, colour table, gap,
 * rows. Sizes are worked out first from the fields, and an override changes only the stored value,
 * except headerSize and truncateTo, which change the layout or length itself. Build and
 * GamePaletteBitmap both go through Bytes.
 */
#include "support/BmpBuilder.h"

#include "Graphics/XAbstractDraw.h"

namespace testsupport {

uint32_t BmpBuilder::RowBytes() const
{
    // Widened before negating, since the lowest int32_t has no positive counterpart. A width of 5
    // at 8 bits gives (40 + 31) / 32 = 2 words, 8 bytes.
    const uint64_t w = width < 0 ? -int64_t(width) : width;
    return uint32_t(((w * bitCount + 31) / 32) * 4);
}

std::vector<uint8_t> BmpBuilder::Bytes() const
{
    const uint32_t hsize = headerSize.value_or(core ? 12 : 40);
    const uint64_t entry = core ? 3 : 4;
    const uint64_t table = uint64_t(colors.size()) * entry;
    const uint64_t rowBytes = RowBytes();
    const uint64_t rows = rowBytes * uint64_t(height > 0 ? height : -int64_t(height));
    const uint64_t prefix = fileHeader ? 14 : 0;
    const uint64_t full = prefix + hsize + table + gap + rows;
    std::vector<uint8_t> b(size_t(truncateTo.value_or(full)), 0);
    // Little-endian; bytes past the buffer's end are dropped, so a cut may fall inside a field.
    auto put = [&b](uint64_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            if (at + uint64_t(i) < b.size())
                b[size_t(at) + size_t(i)] = uint8_t(v >> (8 * i));
    };
    if (fileHeader) {
        put(0, 0x4D42, 2);  // "BM"
        put(2, fileSize.value_or(uint32_t(full)), 4);
        put(10, pixelOffset.value_or(uint32_t(prefix + hsize + table + gap)), 4);
    }
    const uint64_t h = prefix;
    put(h, headerSizeField.value_or(hsize), 4);
    if (core) {
        put(h + 4, uint32_t(width), 2);
        put(h + 6, uint32_t(height), 2);
        put(h + 8, planes, 2);
        // A longer header that is still under 40 bytes gets its size field only, the rest staying
        // zero.
        put(h + 10, bitCount, 2);
    } else if (hsize >= 40) {
        put(h + 4, uint32_t(width), 4);
        put(h + 8, uint32_t(height), 4);
        put(h + 12, planes, 2);
        put(h + 14, bitCount, 2);
        put(h + 16, compression, 4);
        put(h + 20, sizeImage.value_or(uint32_t(rows)), 4);
        put(h + 32, colorsUsed, 4);
    }
    uint64_t t = prefix + hsize;
    for (const plat::ColorQuad& c : colors) {
        if (t >= b.size())
            break;
        put(t, c.blue, 1);
        put(t + 1, c.green, 1);
        put(t + 2, c.red, 1);
        if (!core)
            put(t + 3, writeReserved ? c.reserved : 0, 1);
        t += entry;
    }
    const uint64_t p = prefix + hsize + table + gap;
    const uint64_t bytesPerPixel = bitCount >= 8 ? bitCount / 8 : 1;
    // A zero rowBytes makes rows zero too, so the division below is never reached.
    for (uint64_t i = 0; i < rows && p + i < b.size(); ++i) {
        uint8_t v = 0;
        if (storedByte) {
            v = storedByte(i);
        } else if (pixel) {
            const uint64_t stored = i / rowBytes;
            const int64_t x = int64_t((i % rowBytes) / bytesPerPixel);
            // With height 3, stored row 0 is y 2; a negative height stores the top row first.
            const int64_t y = height > 0 ? int64_t(height) - 1 - int64_t(stored) : int64_t(stored);
            v = x < width ? pixel(int(x), int(y)) : padding;
        }
        b[size_t(p + i)] = v;
    }
    return b;
}

std::string BmpBuilder::Build() const
{
    const std::vector<uint8_t> b = Bytes();
    return std::string(b.begin(), b.end());
}

std::string GamePaletteBitmap(int width, int height, const PixelFn& pixel)
{
    BmpBuilder bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.colors.assign(std::begin(XAbstractDraw::theirIdealBitmap.bmiColors),
                      std::end(XAbstractDraw::theirIdealBitmap.bmiColors));
    bmp.pixel = pixel;
    bmp.padding = 1;
    return bmp.Build();
}

} // namespace testsupport
