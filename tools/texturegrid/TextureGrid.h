#pragma once
// The texture writer: a small 8-bit picture (a figure's tiled texture)
// drawn as a grid of characters, each standing for one palette index.
//
// Text, one statement a line; '#' starts a comment, blank lines are skipped:
//
//   key C INDEX     the grid character C (any one character but '#' and
//                   blanks) stands for palette index INDEX, 0..255
//   grid            the picture's rows follow, top row first, one per
//                   line, every row as wide as the first, until
//   end             which ends the picture
//
// Every character of the grid must have a key. A texture that a figure
// remaps into a ball's colour ramp is drawn in the first ramp (indices 10
// to 19): the ball's colour moves each pixel into its own ramp.
//
// The picture is written as an 8-bit BMP by the film strip writer's
// encoder, with the game palette's colour table.

#include <cstdint>
#include <string>
#include <vector>

#include "filmstrip/FilmstripWriter.h"

namespace texturegrid {

// Parses a grid text. Throws std::runtime_error naming the line for any
// mistake: an unknown statement, a key given twice or out of range, a
// character without a key, rows of different widths, no grid, a grid
// without its "end", anything after it.
filmstrip_tool::Canvas ParseGrid(const std::string& text);

// A PNG file of the canvas (8-bit RGBA) with each pixel `scale` x `scale`
// pixels wide, its colours from an 8-bit BMP colour table (blue, green, red,
// unused per entry); pixels of index `clearIndex` are transparent. Throws
// std::runtime_error for a table of another size or a scale outside 1..16.
std::string EncodePng(const filmstrip_tool::Canvas& canvas, const std::vector<uint8_t>& colorTable, int scale,
                      int clearIndex);

} // namespace texturegrid
