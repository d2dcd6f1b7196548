#pragma once
// One builder of BMP files (or bare DIBs) for tests, benchmarks and demos,
// field by field so that a test can spoil exactly one thing. With the
// defaults it makes a valid 1 x 1 8-bit file with an empty colour table.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Draw/Gdi.h"

namespace testsupport {

// pixel(x, y), y counted from the top.
using PixelFn = std::function<uint8_t(int x, int y)>;

struct BmpBuilder {
    int32_t width = 1;
    int32_t height = 1;  // positive: rows stored bottom-up
    uint16_t planes = 1;
    uint16_t bitCount = 8;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    bool fileHeader = true;             // false: a bare DIB
    bool core = false;                  // the 12-byte header, 3-byte table entries
    std::optional<uint32_t> headerSize; // room the header takes: 12 or 40
    std::optional<uint32_t> headerSizeField; // the size stored: headerSize
    std::vector<plat::ColorQuad> colors;     // the colour table, as written
    bool writeReserved = false;        // each entry's fourth byte: its own or 0
    std::optional<uint32_t> sizeImage; // stored: the rows' size
    std::optional<uint32_t> fileSize;  // stored: the whole file's size
    std::optional<uint32_t> pixelOffset; // stored: right behind table and gap
    uint32_t gap = 0;                    // bytes between table and rows
    // The rows' bytes. `storedByte(i)` gives byte i of the rows as stored
    // (bottom row first, padding included); else `pixel` gives each pixel
    // (every byte of a pixel wider than 8 bits alike), `padding` the bytes
    // past the width; else the rows are zeros.
    std::function<uint8_t(uint64_t index)> storedByte;
    PixelFn pixel;
    uint8_t padding = 0;
    // The file cut to (or padded with zeros to) this many bytes; only those
    // bytes are made, so huge claimed sizes cost nothing.
    std::optional<uint64_t> truncateTo;

    // Bytes of one stored row: whole 32-bit words.
    uint32_t RowBytes() const;
    std::vector<uint8_t> Bytes() const;
    std::string Build() const;
};

// An 8-bit file whose colour table is the current game palette, so that its
// indices load unchanged; bytes past the width are 1.
std::string GamePaletteBitmap(int width, int height, const PixelFn& pixel);

} // namespace testsupport
