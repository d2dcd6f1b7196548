#pragma once
// The room picture writer: draws a room's background picture from the same
// text that describes its surface map (surfacemap/SurfaceMapWriter.h), so
// the picture's floor and the map's floor line always agree. The map's
// statements give the picture's size (columns x cell by rows x cell) and its
// floor line; statements beginning with "paint" (which the surface-map
// writer skips) draw, in their order, in palette indices 0 to 255:
//
//   paint fill INDEX              the whole picture
//   paint surface TYPE INDEX      every cell whose surface type is TYPE
//   paint below INDEX             every pixel at or below its column's
//                                 horizon (the floor)
//   paint rect L T R B INDEX      the pixels L <= x < R, T <= y < B
//   paint line INDEX [THICKNESS]  the floor line: THICKNESS pixels (default
//                                 2, 1 to 64) starting at each column's
//                                 horizon
//
// An error names its line; the surface map's own errors come first.

#include <string_view>

#include "filmstrip/FilmstripWriter.h"

namespace roompicture {

// Draws the picture of a description. Throws std::runtime_error ("line N:
// ...") on any fault, surfacemap::SurfaceMapError for the map's statements.
filmstrip_tool::Canvas DrawRoomPicture(std::string_view text);

// The picture shrunk to width x height by taking the pixel at the centre of
// each area (no new colours appear). Both sizes 1 to the picture's.
filmstrip_tool::Canvas ShrinkPicture(const filmstrip_tool::Canvas& picture, int width, int height);

} // namespace roompicture
