// cursorgen: writes the starter content's pointer images from their text
// source (content/cursors/cursors.txt).
//
//   cursorgen <source.txt> <output folder>
//
// Source format, one statement a line; '#' starts a comment line:
//   colour <c> <red> <green> <blue> [<alpha>]
//       Pixel character c stands for that colour (0..255 each; alpha 255
//       when left out). '.' is transparent unless redefined.
//   image <name> <width> <height>
//       followed by exactly <height> lines of exactly <width> pixel
//       characters (1..64 each way), then a line "end".
//   cursor <type>[-<last type>] <image> <hot x> <hot y> [mark]
//       The cursor types (0..999) get the image with its hot spot. With
//       "mark", each type of a range gets a small dot circling the image's
//       bottom-right corner, one eighth of a turn per type, so that the
//       frames of an animation differ.
//
// Outputs in the output folder, for each cursor type t:
// - cursor<1000 + t>.cur: the image in the cursor image format of
//   Source/Platform/Input/Cursor.h ("CCUR", version 1, width, height, hot spot,
//   RGBA rows top-down);
// - Cursors.rcs: a resource script fragment with one line
//   CURSOR <1000 + t> "cursor<1000 + t>.cur" per type, ready for the
//   program's resource script.
//
// Exits with 1 and a message naming the source line on any fault in the
// source, and with 2 when an output cannot be written.

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/ByteStream.h"

namespace {

constexpr int cMaxSide = 64;
constexpr int cMaxType = 999;
constexpr int cResourceBase = 1000;

struct Fault {
    int line;
    std::string message;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::array<uint8_t, 4>> pixels;   // rows top-down
};

struct Cursor {
    int type = 0;
    const Image* image = nullptr;
    int hotX = 0;
    int hotY = 0;
    int markStep = -1;   // -1 for no mark
};

int ParseNumber(const std::string& word, int low, int high, int line, const char* what)
{
    size_t used = 0;
    long value = 0;
    try {
        value = std::stol(word, &used, 10);
    } catch (...) {
        used = 0;
    }
    if (word.empty() || used != word.size() || value < low || value > high)
        throw Fault{line, std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                              std::to_string(high) + ", not '" + word + "'"};
    return static_cast<int>(value);
}

// A dot of 3 x 3 pixels (the corners left out) on a circle of radius 4
// around a point near the bottom-right corner, at `step` eighths of a turn.
void DrawMark(std::vector<std::array<uint8_t, 4>>& pixels, const Image& image, int step)
{
    static const int offsets[8][2] = {{4, 0}, {3, 3}, {0, 4}, {-3, 3}, {-4, 0}, {-3, -3}, {0, -4}, {3, -3}};
    int cx = image.width - 6 + offsets[step % 8][0];
    int cy = image.height - 6 + offsets[step % 8][1];
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx != 0 && dy != 0)
                continue;
            int x = cx + dx;
            int y = cy + dy;
            if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                continue;
            pixels[static_cast<size_t>(y * image.width + x)] = {200, 30, 30, 255};
        }
    }
}

std::vector<uint8_t> Encode(const Cursor& cursor)
{
    const Image& image = *cursor.image;
    std::vector<std::array<uint8_t, 4>> pixels = image.pixels;
    if (cursor.markStep >= 0)
        DrawMark(pixels, image, cursor.markStep);
    std::vector<uint8_t> out;
    plat::ByteWriter w(out);
    w.Chars("CCUR");
    w.U16(1);
    w.U16(static_cast<uint16_t>(image.width));
    w.U16(static_cast<uint16_t>(image.height));
    w.U16(static_cast<uint16_t>(cursor.hotX));
    w.U16(static_cast<uint16_t>(cursor.hotY));
    w.U16(0);
    for (const auto& p : pixels)
        w.Bytes(p.data(), p.size());
    return out;
}

std::vector<Cursor> ReadSource(std::istream& in, std::map<std::string, Image>& images)
{
    std::map<char, std::array<uint8_t, 4>> colours;
    colours['.'] = {0, 0, 0, 0};
    std::vector<Cursor> cursors;
    std::map<int, int> typeLines;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::istringstream words(text);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        std::vector<std::string> args;
        for (std::string a; words >> a;)
            args.push_back(a);
        if (word == "colour") {
            if (args.size() != 4 && args.size() != 5)
                throw Fault{line, "colour needs a character, red, green, blue and an optional alpha"};
            if (args[0].size() != 1)
                throw Fault{line, "a colour is named by one character"};
            std::array<uint8_t, 4> c{};
            for (size_t i = 1; i < args.size(); ++i)
                c[i - 1] = static_cast<uint8_t>(ParseNumber(args[i], 0, 255, line, "a colour channel"));
            if (args.size() == 4)
                c[3] = 255;
            colours[args[0][0]] = c;
        } else if (word == "image") {
            if (args.size() != 3)
                throw Fault{line, "image needs a name, a width and a height"};
            if (images.count(args[0]) != 0)
                throw Fault{line, "image '" + args[0] + "' is defined twice"};
            Image image;
            image.width = ParseNumber(args[1], 1, cMaxSide, line, "an image width");
            image.height = ParseNumber(args[2], 1, cMaxSide, line, "an image height");
            for (int row = 0; row < image.height; ++row) {
                if (!std::getline(in, text))
                    throw Fault{line, "image '" + args[0] + "' ends before its last row"};
                ++line;
                if (!text.empty() && text.back() == '\r')
                    text.pop_back();
                if (static_cast<int>(text.size()) != image.width)
                    throw Fault{line, "an image row must be exactly " + std::to_string(image.width) +
                                          " characters wide"};
                for (char c : text) {
                    auto found = colours.find(c);
                    if (found == colours.end())
                        throw Fault{line, std::string("no colour is defined for '") + c + "'"};
                    image.pixels.push_back(found->second);
                }
            }
            if (!std::getline(in, text) || text.substr(0, 3) != "end")
                throw Fault{line + 1, "image '" + args[0] + "' must be followed by 'end'"};
            ++line;
            images[args[0]] = std::move(image);
        } else if (word == "cursor") {
            if (args.size() != 4 && !(args.size() == 5 && args[4] == "mark"))
                throw Fault{line, "cursor needs types, an image, a hot spot and an optional 'mark'"};
            int first = 0;
            int last = 0;
            size_t dash = args[0].find('-');
            if (dash == std::string::npos) {
                first = last = ParseNumber(args[0], 0, cMaxType, line, "a cursor type");
            } else {
                first = ParseNumber(args[0].substr(0, dash), 0, cMaxType, line, "a cursor type");
                last = ParseNumber(args[0].substr(dash + 1), first, cMaxType, line, "the last cursor type");
            }
            auto image = images.find(args[1]);
            if (image == images.end())
                throw Fault{line, "no image '" + args[1] + "' is defined above"};
            int hotX = ParseNumber(args[2], 0, image->second.width - 1, line, "the hot spot's x");
            int hotY = ParseNumber(args[3], 0, image->second.height - 1, line, "the hot spot's y");
            bool mark = args.size() == 5;
            for (int type = first; type <= last; ++type) {
                if (typeLines.count(type) != 0)
                    throw Fault{line, "cursor type " + std::to_string(type) + " is already given on line " +
                                          std::to_string(typeLines[type])};
                typeLines[type] = line;
                cursors.push_back(Cursor{type, &image->second, hotX, hotY, mark ? type - first : -1});
            }
        } else {
            throw Fault{line, "unknown statement '" + word + "'"};
        }
    }
    if (cursors.empty())
        throw Fault{line, "the source defines no cursor"};
    return cursors;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: cursorgen <source.txt> <output folder>\n");
        return 1;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cursorgen: cannot open %s\n", argv[1]);
        return 1;
    }
    std::map<std::string, Image> images;
    std::vector<Cursor> cursors;
    try {
        cursors = ReadSource(in, images);
    } catch (const Fault& fault) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], fault.line, fault.message.c_str());
        return 1;
    }

    std::string folder = argv[2];
    std::ostringstream script;
    script << "# Generated by cursorgen from " << argv[1] << "\n";
    for (const Cursor& cursor : cursors) {
        std::string name = "cursor" + std::to_string(cResourceBase + cursor.type) + ".cur";
        std::vector<uint8_t> bytes = Encode(cursor);
        const plat::AtomicWriteResult written = plat::WriteFileAtomic(folder + "/" + name, bytes);
        if (!written.Ok()) {
            std::fprintf(stderr, "cursorgen: cannot write %s/%s: %s\n", folder.c_str(), name.c_str(),
                         written.Reason().c_str());
            return 2;
        }
        script << "CURSOR " << (cResourceBase + cursor.type) << " \"" << name << "\"\n";
    }
    const plat::AtomicWriteResult written = plat::WriteFileAtomic(folder + "/Cursors.rcs", script.str());
    if (!written.Ok()) {
        std::fprintf(stderr, "cursorgen: cannot write %s/Cursors.rcs: %s\n", folder.c_str(), written.Reason().c_str());
        return 2;
    }
    return 0;
}
