#pragma once
// Small 8-bit BMP files for tests, made in code.

#include <cstdint>
#include <functional>
#include <string>

using PixelFn = std::function<uint8_t(int x, int y)>;

// An 8-bit bitmap file whose colour table is the current game palette, so
// that its indices load unchanged; pixel(x, y) counts y from the top.
std::string GamePaletteBitmap(int width, int height, const PixelFn& pixel);
