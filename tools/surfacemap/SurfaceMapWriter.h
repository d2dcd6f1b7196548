#pragma once
// The surface-map writer: reads a text description of a room's floor and
// builds its ".srf" surface map (the layout is documented beside the game's
// reader, World/SurfaceMap.cpp).
//
// The text, one statement per line; '#' starts a comment. Sizes come first:
//
//   cell N                 pixels per cell edge (1 to 1024)
//   rows N                 number of rows (1 to 4096)
//   columns N              number of columns (1 to 4096)
//
// Then, in any order (later statements win where they overlap):
//
//   above TYPE             the surface above the floor line (default 13)
//   floor TYPE [from Y]    the floor type of the cells below the floor line
//                          (default 3); with "from Y" only of the floor cells
//                          whose top is at background y Y or lower
//   line Y                 the floor line at background y Y in every column
//   line COLUMNS Y         the floor line of some columns
//   profile X:Y X:Y ...    the floor line through the points (x ascending),
//                          taken at each column's centre, straight between
//                          the points and level beyond the first and last
//   rect L T R B TYPE      the cells whose top-left corner lies in the
//                          background rectangle (L <= x < R, T <= y < B)
//                          get TYPE, over the floor and the wall alike
//   horizon COLUMNS Y      the horizon given for some columns
//   wall COLUMNS V         the wall value of some columns (default 0)
//
// Statements beginning with "paint" draw the room's picture from the same
// text (roompicture/RoomPicture.h); the map skips them.
//
// COLUMNS is a list of columns and ranges: "0-10,15". TYPE is 0 to 255.
// A cell is below the floor line when its top is at or below the line; a
// column's horizon is the top of its first cell below the line (the map's
// bottom when none is), unless given. Rectangles are painted after the
// floor and do not move the horizon. Every value is range-checked; an error
// names its line.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace surfacemap {

class SurfaceMapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A whole map as the file holds it.
struct SurfaceMapImage {
    int32_t cellSize = 0;
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<uint8_t> grid;     // rows x columns, top row first
    std::vector<int32_t> horizons; // one per column
    std::vector<int32_t> walls;    // one per column

    uint8_t At(int32_t row, int32_t column) const { return grid[static_cast<size_t>(row) * columns + column]; }
};

// A statement of a description: the number of its line and its words, the
// comment ('#' on) cut off. The room picture writer reads the same text.
struct DescriptionLine {
    int number = 0;
    std::vector<std::string> words;
};

// Every line of the text that holds a word, in order; `lineCount`, when
// given, receives the number of lines read.
std::vector<DescriptionLine> SplitDescription(std::string_view text, int* lineCount = nullptr);

// Parses the text. Throws SurfaceMapError ("line N: ...") on any fault.
SurfaceMapImage ParseSurfaceMap(std::string_view text);

// The file's bytes: the header, the grid, the horizons and the walls.
std::vector<uint8_t> BuildSurfaceMap(const SurfaceMapImage& map);

} // namespace surfacemap
