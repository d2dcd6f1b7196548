// palettegen: writes the game palette files of the starter content from
// their text source (content/palette/palette.txt, whose header describes the
// source format).
//
//   palettegen <source.txt> <output folder>
//
// Outputs, both read by the game at start-up:
// - palette.bmp: a Windows bitmap file of 16 x 16 pixels at 8 bits per
//   pixel, pixel (x, y) holding index 16 * y + x, so the picture shows the
//   palette. Layout (little-endian): the 14-byte file header ("BM", file
//   size, two reserved zero words, pixel offset 1078), the 40-byte
//   information header (size 40, width 16, height 16, planes 1, bit count 8,
//   no compression, size-image 256, resolutions 0, colours used 0, colours
//   important 0), 256 colour entries of blue, green, red, 0, then the rows
//   bottom-up (1334 bytes in all).
// - pal.out: text; three heading lines, then one line per entry, "ii: rr gg bb"
//   with the index and the channels in two-digit hexadecimal.
//
// Exits with 1 and a message naming the source line on any fault in the
// source, and with 2 when an output cannot be written.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/ByteStream.h"

namespace {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

constexpr int cFirstRamp = 10;
constexpr int cRampCount = 22;
constexpr int cShades = 10;
constexpr int cBaseShade = 4;

[[noreturn]] void Fail(const std::string& where, const std::string& message)
{
    std::fprintf(stderr, "palettegen: %s: %s\n", where.c_str(), message.c_str());
    std::exit(1);
}

bool ReadChannel(std::istringstream& in, int& value)
{
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || v < 0 || v > 255)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool ReadRgb(std::istringstream& in, Rgb& out)
{
    return ReadChannel(in, out.red) && ReadChannel(in, out.green) && ReadChannel(in, out.blue);
}

int Blend(int from, int to, int step, int steps)
{
    // Rounded to nearest, halves up; all values are non-negative.
    return (from * (steps - step) * 2 + to * step * 2 + steps) / (steps * 2);
}

// Shade s of a ramp: light at 0, base at 4, dark at 9.
Rgb Shade(const Rgb& light, const Rgb& base, const Rgb& dark, int s)
{
    if (s <= cBaseShade) {
        return Rgb{Blend(light.red, base.red, s, cBaseShade), Blend(light.green, base.green, s, cBaseShade),
                   Blend(light.blue, base.blue, s, cBaseShade)};
    }
    const int steps = cShades - 1 - cBaseShade;
    const int step = s - cBaseShade;
    return Rgb{Blend(base.red, dark.red, step, steps), Blend(base.green, dark.green, step, steps),
               Blend(base.blue, dark.blue, step, steps)};
}

std::array<Rgb, 256> ReadSource(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        Fail(path, "cannot be opened");
    std::array<Rgb, 256> palette{};
    std::array<bool, 256> given{};
    int ramps = 0;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        const std::string where = path + ":" + std::to_string(number);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream in(line);
        std::string keyword;
        if (!(in >> keyword) || keyword[0] == '#')
            continue;
        if (keyword == "entry") {
            int index = -1;
            Rgb color;
            if (!(in >> index) || !ReadRgb(in, color))
                Fail(where, "expected: entry <index> <red> <green> <blue> (0-255 each)");
            if (index < 0 || index > 255)
                Fail(where, "index out of 0-255");
            if (index >= cFirstRamp && index < cFirstRamp + cRampCount * cShades)
                Fail(where, "index " + std::to_string(index) + " belongs to a ramp");
            if (given[static_cast<size_t>(index)])
                Fail(where, "index " + std::to_string(index) + " given twice");
            given[static_cast<size_t>(index)] = true;
            palette[static_cast<size_t>(index)] = color;
        } else if (keyword == "ramp") {
            std::string name;
            Rgb light, base, dark;
            if (!(in >> name) || !ReadRgb(in, light) || !ReadRgb(in, base) || !ReadRgb(in, dark))
                Fail(where, "expected: ramp <name> <light r g b> <base r g b> <dark r g b>");
            if (ramps == cRampCount)
                Fail(where, "more than 22 ramps");
            for (int s = 0; s < cShades; ++s) {
                const int index = cFirstRamp + cShades * ramps + s;
                palette[static_cast<size_t>(index)] = Shade(light, base, dark, s);
                given[static_cast<size_t>(index)] = true;
            }
            ++ramps;
        } else {
            Fail(where, "unknown keyword \"" + keyword + "\"");
        }
        std::string rest;
        if (in >> rest && rest[0] != '#')
            Fail(where, "unexpected text \"" + rest + "\"");
    }
    if (ramps != cRampCount)
        Fail(path, "has " + std::to_string(ramps) + " ramps; 22 are needed");
    for (int i = 0; i < 256; ++i) {
        if (!given[static_cast<size_t>(i)])
            Fail(path, "entry " + std::to_string(i) + " is not given");
    }
    return palette;
}

std::vector<uint8_t> BitmapFile(const std::array<Rgb, 256>& palette)
{
    constexpr uint32_t side = 16;
    constexpr uint32_t pixelOffset = 14 + 40 + 256 * 4;
    constexpr uint32_t imageSize = side * side;
    std::vector<uint8_t> out;
    plat::ByteWriter w(out);
    w.Chars("BM");
    w.U32(pixelOffset + imageSize);
    w.U16(0);
    w.U16(0);
    w.U32(pixelOffset);

    w.U32(40);
    w.U32(side);
    w.U32(side);
    w.U16(1);
    w.U16(8);
    w.U32(0);
    w.U32(imageSize);
    w.U32(0);
    w.U32(0);
    w.U32(0);
    w.U32(0);

    for (const Rgb& c : palette) {
        out.push_back(static_cast<uint8_t>(c.blue));
        out.push_back(static_cast<uint8_t>(c.green));
        out.push_back(static_cast<uint8_t>(c.red));
        out.push_back(0);
    }
    for (uint32_t row = 0; row < side; ++row) {
        const uint32_t y = side - 1 - row;  // rows are stored bottom-up
        for (uint32_t x = 0; x < side; ++x)
            out.push_back(static_cast<uint8_t>(side * y + x));
    }
    return out;
}

std::string TextFile(const std::array<Rgb, 256>& palette)
{
    std::string out = "Cubbit game palette\n256 entries: index, red, green, blue (hexadecimal)\n\n";
    char line[32];
    for (int i = 0; i < 256; ++i) {
        const Rgb& c = palette[static_cast<size_t>(i)];
        std::snprintf(line, sizeof line, "%02x: %02x %02x %02x\n", i, c.red, c.green, c.blue);
        out += line;
    }
    return out;
}

// Replaces a file atomically, so a failed run never leaves a half-written
// output behind.
void WriteFile(const std::string& path, const void* data, size_t size)
{
    const plat::AtomicWriteResult written =
        plat::WriteFileAtomic(path, std::span(static_cast<const uint8_t*>(data), size));
    if (!written.Ok()) {
        std::fprintf(stderr, "palettegen: cannot write %s: %s\n", path.c_str(), written.Reason().c_str());
        std::exit(2);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: palettegen <source.txt> <output folder>\n");
        return 1;
    }
    const std::array<Rgb, 256> palette = ReadSource(argv[1]);
    const std::string folder = argv[2];
    const std::vector<uint8_t> bitmap = BitmapFile(palette);
    const std::string text = TextFile(palette);
    WriteFile(folder + "/palette.bmp", bitmap.data(), bitmap.size());
    WriteFile(folder + "/pal.out", text.data(), text.size());
    return 0;
}
