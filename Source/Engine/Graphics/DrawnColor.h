#pragma once
// XDrawPort::ColorIndexTranslate for the rasterisers' per-primitive set-up:
// the four indices drawing code never writes (0, 8, 9, 255) are folded into
// a table, so a colour is two look-ups rather than four comparisons and a
// look-up. Same answer for every int.

#include <array>

#include "Graphics/XDrawPort.h"

namespace drawn_color_detail {

inline constexpr std::array<unsigned char, 256> cDrawnIndex = [] {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i == 255 ? 244 : i == 0 ? 245 : i == 8 ? 7 : i == 9 ? 248 : i);
    return table;
}();

} // namespace drawn_color_detail

[[gnu::always_inline]] inline unsigned char DrawnColor(int index)
{
    const unsigned u = static_cast<unsigned>(index);
    return XDrawPort::sColorIndexTranslateTable[u < 256 ? drawn_color_detail::cDrawnIndex[u] : u & 255];
}
