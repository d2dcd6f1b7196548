/*
 * Turns a text description of a room's surfaces into a grid of typed cells with a horizon and a
 * wall value per column, and writes that as a binary map. ParseSurfaceMap reads the statements
 * from SplitDescription and only collects floor lines, bands and rectangles; the grid is filled
 * after the last one. The sizes must therefore come before any per-column content, while "above"
 * and "floor" may stand anywhere. BuildSurfaceMap then writes the finished image field by field.
 */
#include "surfacemap/SurfaceMapWriter.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "Platform/Files/ByteStream.h"

namespace surfacemap {

namespace {

// With at most 4096 rows or columns of 1024 units, a cell position stays within 4,194,304, so the
// 32-bit products below cannot overflow.
constexpr int64_t cMaxCell = 1024;
constexpr int64_t cMaxCount = 4096;
// Background coordinates and wall values: far beyond any room, well within
// 32 bits.
constexpr int64_t cMaxCoordinate = 1 << 24;

[[noreturn]] void Fail(int line, const std::string& message)
{
    throw SurfaceMapError("line " + std::to_string(line) + ": " + message);
}

// Accepts a decimal integer with an optional minus that fills the whole token. A plus sign, an
// empty token and a value beyond 64 bits are all reported as not a number.
int64_t Number(int line, std::string_view token)
{
    int64_t value = 0;
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc() || ptr != end || token.empty())
        Fail(line, "not a number: \"" + std::string(token) + "\"");
    return value;
}

// Compares in 64 bits before narrowing, so a large number is refused instead of wrapping into the
// range. Both ends are included, and callers pass bounds that fit 32 bits.
int32_t NumberIn(int line, std::string_view token, int64_t low, int64_t high, const char* what)
{
    const int64_t value = Number(line, token);
    if (value < low || value > high)
        Fail(line, std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) + " to "
                + std::to_string(high));
    return static_cast<int32_t>(value);
}

int32_t Coordinate(int line, std::string_view token, const char* what)
{
    return NumberIn(line, token, -cMaxCoordinate, cMaxCoordinate, what);
}

uint8_t Type(int line, std::string_view token)
{
    return static_cast<uint8_t>(NumberIn(line, token, 0, 255, "surface type"));
}

// The count includes the statement word. It must run before the tokens are indexed.
void Expect(int line, const std::vector<std::string>& t, size_t count, const char* usage)
{
    if (t.size() != count)
        Fail(line, std::string("expected: ") + usage);
}

// "0-10,15": the listed columns, each below `columns`.
std::vector<int32_t> Columns(int line, std::string_view list, int32_t columns)
{
    std::vector<int32_t> out;
    size_t start = 0;
    // The comparison includes the end, so an empty list or a trailing comma yields an empty item,
    // which Number refuses.
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view item = list.substr(start, comma - start);
        // The search starts at the second character, so the minus of "-3" is read as a sign and
        // refused by the range check, not taken as a range separator.
        const size_t dash = item.find('-', 1);
        const int32_t first = NumberIn(line, item.substr(0, dash), 0, columns - 1, "column");
        const int32_t last =
            dash == std::string_view::npos ? first : NumberIn(line, item.substr(dash + 1), 0, columns - 1, "column");
        if (last < first)
            Fail(line, "column range " + std::string(item) + " runs backwards");
        for (int32_t c = first; c <= last; ++c)
            out.push_back(c);
        // For "0-10,15" the first item adds columns 0 to 10 and the second adds 15, 12 entries in
        // all. Repeated columns stay repeated; the callers just store the same value again.
        start = comma + 1;
    }
    return out;
}

struct FloorBand {
    // Compared with the top edge of a row, in background coordinates.
    std::optional<int32_t> from; // none: every floor cell
    uint8_t type = 3;
};

struct Rect {
    // Left and top are included, right and bottom are not; the test uses a cell's top left corner.
    // With cells of 16, a rectangle from 8 to 32 takes column 1 but not column 0.
    int32_t left, top, right, bottom;
    uint8_t type;
};

// The floor line through the profile's points at x.
double ProfileAt(const std::vector<std::pair<int32_t, int32_t>>& points, double x)
{
    // Left of the first point and right of the last the floor continues level. The points must be
    // sorted by x and there must be at least one.
    if (x <= points.front().first)
        return points.front().second;
    for (size_t i = 1; i < points.size(); ++i) {
        const auto [x0, y0] = points[i - 1];
        const auto [x1, y1] = points[i];
        // Linear between two points: from 0:100 to 64:132, x = 8 gives 104. Where two points share
        // an x, that exact x takes the earlier height and anything to its right starts from the
        // later one.
        if (x <= x1)
            return x1 == x0 ? y1 : y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    }
    return points.back().second;
}

} // namespace

// Cuts each line at the first '#', even inside a word, and splits the rest at white space, which
// also drops a '\r'. Blank lines give no statement but are counted, so numbers match the text;
// lineCount may be null.
std::vector<DescriptionLine> SplitDescription(std::string_view text, int* lineCount)
{
    std::vector<DescriptionLine> statements;
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        ++number;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        if (const size_t hash = raw.find('#'); hash != std::string_view::npos)
            raw = raw.substr(0, hash);
        std::istringstream in{std::string(raw)};
        DescriptionLine line{number, {}};
        for (std::string token; in >> token;)
            line.words.push_back(token);
        if (!line.words.empty())
            statements.push_back(std::move(line));
    }
    if (lineCount != nullptr)
        *lineCount = number;
    return statements;
}

SurfaceMapImage ParseSurfaceMap(std::string_view text)
{
    SurfaceMapImage map;
    uint8_t above = 13;
    // The default band covers every floor cell, so each one gets a type even without a "floor"
    // statement.
    std::vector<FloorBand> floors{FloorBand{}};
    std::vector<Rect> rects;
    std::vector<int32_t> lines;
    std::vector<std::optional<int32_t>> givenHorizons;

    // The first statement with per-column content runs this and fixes the sizes. As columns is at
    // least 1, a filled `lines` serves as the mark that the sizes are settled.
    auto needSizes = [&](int line) {
        if (map.cellSize == 0 || map.rows == 0 || map.columns == 0)
            Fail(line, "cell, rows and columns come first");
        if (lines.empty()) {
            // Until a line is given the floor lies below the map.
            lines.assign(static_cast<size_t>(map.columns), map.rows * map.cellSize);
            givenHorizons.assign(static_cast<size_t>(map.columns), std::nullopt);
            map.walls.assign(static_cast<size_t>(map.columns), 0);
        }
    };

    int lineCount = 0;
    for (const DescriptionLine& statement : SplitDescription(text, &lineCount)) {
        const std::vector<std::string>& t = statement.words;
        const std::string& word = t[0];
        const int n = statement.number;
        // The room picture writer's statements share the description.
        if (word == "paint")
            continue;

        if (word == "cell" || word == "rows" || word == "columns") {
            Expect(n, t, 2, (word + " N").c_str());
            if (!lines.empty())
                Fail(n, word + " must come before the map's contents");
            int32_t& field = word == "cell" ? map.cellSize : word == "rows" ? map.rows : map.columns;
            // Zero means not given yet, which works because the smallest size accepted is 1.
            if (field != 0)
                Fail(n, word + " given twice");
            field = NumberIn(n, t[1], 1, word == "cell" ? cMaxCell : cMaxCount, word.c_str());
        } else if (word == "above") {
            Expect(n, t, 2, "above TYPE");
            above = Type(n, t[1]);
        } else if (word == "floor") {
            if (t.size() != 2 && !(t.size() == 4 && t[2] == "from"))
                Fail(n, "expected: floor TYPE [from Y]");
            FloorBand band{std::nullopt, Type(n, t[1])};
            if (t.size() == 4)
                band.from = Coordinate(n, t[3], "y");
            floors.push_back(band);
        } else if (word == "line") {
            needSizes(n);
            if (t.size() == 2) {
                lines.assign(lines.size(), Coordinate(n, t[1], "y"));
            } else {
                Expect(n, t, 3, "line [COLUMNS] Y");
                const int32_t y = Coordinate(n, t[2], "y");
                // Later "line" and "profile" statements overwrite earlier ones column by column,
                // so a general line can be followed by exceptions.
                for (int32_t c : Columns(n, t[1], map.columns))
                    lines[static_cast<size_t>(c)] = y;
            }
        } else if (word == "profile") {
            needSizes(n);
            if (t.size() < 2)
                Fail(n, "expected: profile X:Y X:Y ...");
            std::vector<std::pair<int32_t, int32_t>> points;
            for (size_t i = 1; i < t.size(); ++i) {
                const size_t colon = t[i].find(':');
                if (colon == std::string::npos)
                    Fail(n, "a profile point is X:Y, not \"" + t[i] + "\"");
                const int32_t x = Coordinate(n, std::string_view(t[i]).substr(0, colon), "x");
                const int32_t y = Coordinate(n, std::string_view(t[i]).substr(colon + 1), "y");
                if (!points.empty() && x < points.back().first)
                    Fail(n, "profile points must go left to right");
                points.emplace_back(x, y);
            }
            for (int32_t c = 0; c < map.columns; ++c) {
                // The profile is sampled at the middle of each column: 8, 24, 40 and so on for
                // cells of 16.
                const double centre = c * double(map.cellSize) + map.cellSize / 2.0;
                lines[static_cast<size_t>(c)] = static_cast<int32_t>(std::lround(ProfileAt(points, centre)));
            }
        } else if (word == "rect") {
            needSizes(n);
            Expect(n, t, 6, "rect L T R B TYPE");
            rects.push_back(Rect{Coordinate(n, t[1], "left"), Coordinate(n, t[2], "top"), Coordinate(n, t[3], "right"),
                Coordinate(n, t[4], "bottom"), Type(n, t[5])});
        } else if (word == "horizon" || word == "wall") {
            needSizes(n);
            Expect(n, t, 3, (word + " COLUMNS VALUE").c_str());
            const int32_t value = Coordinate(n, t[2], word.c_str());
            for (int32_t c : Columns(n, t[1], map.columns)) {
                if (word == "horizon")
                    givenHorizons[static_cast<size_t>(c)] = value;
                else
                    map.walls[static_cast<size_t>(c)] = value;
            }
        } else {
            Fail(n, "unknown statement \"" + word + "\"");
        }
    }
    // Covers a description without per-column content, which still needs its sizes and default
    // values. Missing sizes are reported on the line after the last.
    needSizes(lineCount + 1);

    const int32_t cs = map.cellSize;
    map.grid.assign(static_cast<size_t>(map.rows) * static_cast<size_t>(map.columns), above);
    map.horizons.assign(static_cast<size_t>(map.columns), 0);
    for (int32_t c = 0; c < map.columns; ++c) {
        const int32_t line = lines[static_cast<size_t>(c)];
        // The first row whose top is at or below the line.
        int32_t first = line <= 0 ? 0 : (line + cs - 1) / cs;
        // A line below the map leaves the column without floor cells, and its derived horizon is
        // the map's bottom edge.
        first = std::min(first, map.rows);
        for (int32_t r = first; r < map.rows; ++r) {
            uint8_t type = above;
            // The last band that fits wins, so a "floor" without "from" overrides all bands given
            // before it.
            for (const FloorBand& band : floors)
                if (!band.from || r * cs >= *band.from)
                    type = band.type;
            map.grid[static_cast<size_t>(r) * map.columns + c] = type;
        }
        // A given horizon replaces the derived one, which is the top of the first floor row.
        // Rectangles come later and do not change it.
        map.horizons[static_cast<size_t>(c)] = givenHorizons[static_cast<size_t>(c)].value_or(first * cs);
    }
    // Applied after the floor, so rectangles can cover both floor and the area above it; where
    // they overlap, the later one wins.
    for (const Rect& rect : rects)
        for (int32_t r = 0; r < map.rows; ++r)
            for (int32_t c = 0; c < map.columns; ++c)
                if (c * cs >= rect.left && c * cs < rect.right && r * cs >= rect.top && r * cs < rect.bottom)
                    map.grid[static_cast<size_t>(r) * map.columns + c] = rect.type;
    return map;
}

// The order is three sizes, the grid row by row at one byte per cell, then all horizons and all
// walls. Two rows of three columns take 12 + 6 + 12 + 12 = 42 bytes. The sizes are not checked
// against the vectors, so the image must be consistent, as ParseSurfaceMap leaves it.
std::vector<uint8_t> BuildSurfaceMap(const SurfaceMapImage& map)
{
    std::vector<uint8_t> bytes;
    plat::ByteWriter out(bytes);
    out.I32(map.cellSize);
    out.I32(map.rows);
    out.I32(map.columns);
    out.Bytes(map.grid.data(), map.grid.size());
    for (int32_t h : map.horizons)
        out.I32(h);
    for (int32_t w : map.walls)
        out.I32(w);
    return bytes;
}

} // namespace surfacemap
