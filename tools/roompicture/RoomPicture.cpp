/*
 * Paints a picture in two readings of the same text. The surface map parser takes the size, the
 * cell types and the horizons from it, then the paint statements run in order over a canvas that
 * starts as index 0, so a later statement covers an earlier one. A bad statement throws at once
 * with its line number, and no partly drawn picture is returned. Shrinking works on a finished
 * canvas and needs nothing from the text.
 */
#include "roompicture/RoomPicture.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

#include "surfacemap/SurfaceMapWriter.h"

namespace roompicture {

namespace {

using filmstrip_tool::Canvas;

[[noreturn]] void Fail(int line, const std::string& what)
{
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// The whole token must be used up: "12x" stops the conversion at the x and fails, as does a value
// too large for an int. Both limits are allowed values.
int Number(int line, const std::string& token, int low, int high)
{
    int value = 0;
    const char* end = token.data() + token.size();
    const auto [ptr, error] = std::from_chars(token.data(), end, value);
    if (error != std::errc{} || ptr != end)
        Fail(line, "'" + token + "' is not a number");
    if (value < low || value > high)
        Fail(line, token + " is outside " + std::to_string(low) + " to " + std::to_string(high));
    return value;
}

// The count takes in the word paint and the kind of statement, so "paint fill 7" counts as 3.
void Expect(int line, const std::vector<std::string>& t, size_t count, const char* form)
{
    if (t.size() != count)
        Fail(line, std::string("expected ") + form);
}

} // namespace

Canvas DrawRoomPicture(std::string_view text)
{
    const surfacemap::SurfaceMapImage map = surfacemap::ParseSurfaceMap(text);
    const int cs = map.cellSize;
    // Multiplied in 64 bits so that a huge map cannot overflow before it is compared; past this
    // test the int products below fit.
    if (static_cast<int64_t>(map.columns) * cs > 8192 || static_cast<int64_t>(map.rows) * cs > 8192)
        throw std::runtime_error("the picture would be larger than 8192 pixels a side");
    Canvas picture(map.columns * cs, map.rows * cs, 0);
    const int w = picture.width;
    const int h = picture.height;
    // There is one horizon per cell column, given as a pixel row. With cells of 8 pixels, x from
    // 16 to 23 reads horizon 2.
    auto horizonAt = [&](int x) { return map.horizons[static_cast<size_t>(x / cs)]; };

    for (const surfacemap::DescriptionLine& statement : surfacemap::SplitDescription(text)) {
        const std::vector<std::string>& t = statement.words;
        if (t[0] != "paint")
            continue;
        const int n = statement.number;
        if (t.size() < 2)
            Fail(n, "paint needs what to paint");
        const std::string& what = t[1];
        if (what == "fill") {
            Expect(n, t, 3, "paint fill INDEX");
            std::fill(picture.pixels.begin(), picture.pixels.end(), static_cast<uint8_t>(Number(n, t[2], 0, 255)));
        } else if (what == "surface") {
            Expect(n, t, 4, "paint surface TYPE INDEX");
            const int type = Number(n, t[2], 0, 255);
            const auto index = static_cast<uint8_t>(Number(n, t[3], 0, 255));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (map.At(y / cs, x / cs) == type)
                        picture.At(x, y) = index;
        } else if (what == "below") {
            Expect(n, t, 3, "paint below INDEX");
            const auto index = static_cast<uint8_t>(Number(n, t[2], 0, 255));
            // A horizon above the picture is raised to row 0, and one at or past the bottom paints
            // nothing in that column.
            for (int x = 0; x < w; ++x)
                for (int y = std::max(0, horizonAt(x)); y < h; ++y)
                    picture.At(x, y) = index;
        } else if (what == "rect") {
            Expect(n, t, 7, "paint rect L T R B INDEX");
            const int left = Number(n, t[2], 0, w);
            const int top = Number(n, t[3], 0, h);
            // The left edge is the lower limit for the right one, so swapped edges are an error
            // while equal edges paint nothing.
            const int right = Number(n, t[4], left, w);
            const int bottom = Number(n, t[5], top, h);
            const auto index = static_cast<uint8_t>(Number(n, t[6], 0, 255));
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    picture.At(x, y) = index;
        } else if (what == "line") {
            if (t.size() != 3 && t.size() != 4)
                Fail(n, "expected paint line INDEX [THICKNESS]");
            const auto index = static_cast<uint8_t>(Number(n, t[2], 0, 255));
            const int thickness = t.size() == 4 ? Number(n, t[3], 1, 64) : 2;
            for (int x = 0; x < w; ++x) {
                const int top = std::max(0, horizonAt(x));
                // Cut off at the bottom edge: horizon 95 with thickness 8 in a picture 100 high
                // paints rows 95 to 99.
                for (int y = top; y < std::min(h, top + thickness); ++y)
                    picture.At(x, y) = index;
            }
        } else {
            Fail(n, "unknown paint statement '" + what + "'");
        }
    }
    return picture;
}

Canvas ShrinkPicture(const Canvas& picture, int width, int height)
{
    if (width < 1 || height < 1 || width > picture.width || height > picture.height)
        throw std::runtime_error("the small picture must be 1 to " + std::to_string(picture.width) + " by 1 to " +
                                 std::to_string(picture.height) + " pixels");
    Canvas small(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Takes the centre of the source area in whole numbers. From 320 to 32 pixels, x = 0
            // reads column 320 / 64 = 5 and x = 31 reads 63 * 320 / 64 = 315, so the result stays
            // below the source width.
            const int64_t sx = (2 * static_cast<int64_t>(x) + 1) * picture.width / (2 * width);
            const int64_t sy = (2 * static_cast<int64_t>(y) + 1) * picture.height / (2 * height);
            small.At(x, y) = picture.At(static_cast<int>(sx), static_cast<int>(sy));
        }
    return small;
}

} // namespace roompicture
