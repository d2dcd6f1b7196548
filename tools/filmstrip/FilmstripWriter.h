#pragma once
// The film strip writer: frames drawn from a small text description or taken
// from 8-bit BMP files, trimmed to their visible pixels and written as a
// ".flh" header file and a ".flm" pixel file (layout in
// Graphics/FilmstripFormat.h).
//
// Description, one statement a line; '#' starts a comment:
//
//   canvas W H             the artist's canvas (required, first); every
//                          frame's placement is (0, 0, W, H)
//   scale S                draws everything S times larger (0.25 to 16,
//                          decimals allowed; before "hold" and the first
//                          frame): the canvas, every coordinate and radius
//                          below, a "hold" point, and "bmp" pictures, whose
//                          pixels are repeated; shapes are drawn at the new
//                          size, not enlarged from their pixels
//   hold X Y [AT_X AT_Y]   the canvas point a hand holds the object by
//                          (before the first frame): every frame is stored
//                          moved so that this point lies at (AT_X, AT_Y),
//                          the point the item's class holds it by, by
//                          default (128, 90), the point the game holds an
//                          object by when the object names no other; bounds
//                          and placement move alike
//   color NAME INDEX       names a palette index for the lines below
//   group NAME             the next frame begins group NAME (at most 15
//                          characters); the group ends with the frame before
//                          the next "group" line or with the last frame
//   frame                  a new frame: the canvas, all transparent (253),
//     fill C               the whole canvas
//     rect L T R B C       right and bottom exclusive
//     disc X Y R C         pixels whose centre lies within R of (X, Y)
//     ellipse X Y RX RY C
//     star X Y OUTER INNER POINTS C [DEGREES]
//                          a filled star, its first point straight up,
//                          turned clockwise by DEGREES
//     bmp FILE [X Y]       the pixels of an 8-bit BMP file (path relative
//                          to the description), indices as stored, its
//                          top-left corner at (X, Y); 253 stays transparent
//   end                    ends the frame
//
// Colours C are palette indices 0..255 or names given by "color". Frames
// are trimmed to the smallest rectangle holding every pixel that is not 253;
// frames with the same pixels share one place in the pixel file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace filmstrip_tool {

constexpr uint8_t cTransparent = 253;

// A picture as rows top-down, one palette index per pixel.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height, row 0 at the top

    Canvas() = default;
    Canvas(int w, int h, uint8_t fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    uint8_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// One frame as it is stored.
struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0;  // on the canvas
    std::string comment;                            // group name on a group's first frame
    int32_t flags = 0;
    std::vector<uint8_t> rows;  // (bottom - top) rows of RowBytes(width), bottom-up
};

// The point of a frame's stored coordinates by which the game holds an
// object (its default hold point).
constexpr int cHoldX = 128;
constexpr int cHoldY = 90;

struct Strip {
    int canvasWidth = 0;
    int canvasHeight = 0;
    // Where the canvas's top left corner is stored ("hold" moves it).
    int originX = 0;
    int originY = 0;
    std::vector<Frame> frames;
};

// The two files' bytes.
struct Files {
    std::string header;  // ".flh"
    std::string pixels;  // ".flm"
};

// The bytes of a colour table of 256 entries (blue, green, red, 0).
constexpr size_t cBmpColorTableSize = 1024;

// Parses a description; "bmp" paths are taken relative to `baseDir`.
// Throws std::runtime_error naming the line for any mistake.
Strip ParseDescription(const std::string& text, const std::filesystem::path& baseDir);

// The frames of a description as drawn, each on the whole canvas, untrimmed:
// a picture that keeps its size (a thumbnail). Throws as ParseDescription.
std::vector<Canvas> DrawFrames(const std::string& text, const std::filesystem::path& baseDir);

// The frame of a canvas trimmed to its pixels that are not `transparent`
// (bounds (0, 0, 0, 0) when there are none).
Frame TrimCanvas(const Canvas& canvas, uint8_t transparent = cTransparent);

// Marks the groups: `starts` holds (frame index, name) pairs in order; each
// group runs to the frame before the next start, or to the last frame.
void SetGroups(Strip& strip, const std::vector<std::pair<size_t, std::string>>& starts);

// Reads an 8-bit uncompressed BMP file (bottom-up or top-down). Throws
// std::runtime_error for anything else.
Canvas ReadBmp8(const std::filesystem::path& path);

// The bytes of both files; identical frames share their pixels. Throws
// std::runtime_error when a value does not fit its field.
Files Encode(const Strip& strip);

// The 1024-byte colour table of an 8-bit BMP file (the game palette's
// "palette.bmp"). Throws std::runtime_error for any other file.
std::vector<uint8_t> ReadBmpColorTable(const std::filesystem::path& path);

// An 8-bit uncompressed BMP file of the canvas (rows bottom-up) with that
// colour table. Throws std::runtime_error for a table of another size.
std::string EncodeBmp8(const Canvas& canvas, const std::vector<uint8_t>& colorTable);

// Writes `pixelFile` and the header beside it (same name, ".flh");
// returns both paths, header first.
std::vector<std::filesystem::path> WriteStrip(const Strip& strip, const std::filesystem::path& pixelFile);

} // namespace filmstrip_tool
