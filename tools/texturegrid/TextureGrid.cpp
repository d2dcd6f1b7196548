/*
 * Turns a character drawing into a canvas of palette indexes, and such a canvas with a colour
 * table into the bytes of a PNG. Parsing is one pass over the lines that moves from statements to
 * grid rows to the end, looking each row's characters up in the keys gathered so far, so keys must
 * come before the grid. Encoding builds the scaled RGBA rows in memory, deflates them with zlib
 * and wraps them in chunks. The two halves share no state but the canvas, and both report faults
 * by throwing std::runtime_error.
 */
#include "texturegrid/TextureGrid.h"

#include <array>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <zlib.h>

namespace texturegrid {

namespace {

// Never returns, so callers may use an optional straight after the check that calls it.
[[noreturn]] void Fail(int line, const std::string& what)
{
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// The line without its comment and without blanks at both ends.
std::string Trimmed(const std::string& raw)
{
    // Without a '#', find gives npos and substr keeps the whole line.
    std::string s = raw.substr(0, raw.find('#'));
    // '\r' counts as a blank so that text with CRLF line ends parses the same.
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// A whole decimal number 0..255, or nothing.
std::optional<int> PaletteIndex(const std::string& word)
{
    // The limit of three digits keeps std::stoi within range. Leading zeros pass: "007" gives 7,
    // while "256" gets through here and is refused below.
    if (word.empty() || word.size() > 3 || word.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi(word);
    return value <= 255 ? std::optional<int>(value) : std::nullopt;
}

} // namespace

filmstrip_tool::Canvas ParseGrid(const std::string& text)
{
    // Indexed by the character as unsigned char, so bytes above 127 don't become negative indexes.
    // An empty slot means no key, which differs from a key for index 0.
    std::array<std::optional<uint8_t>, 256> keys{};
    filmstrip_tool::Canvas picture;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    bool inGrid = false;
    bool ended = false;
    while (std::getline(in, raw)) {
        ++line;
        // Grid rows may hold any character but '#', so a row is read as it
        // stands, only its line end and trailing blanks dropped.
        const std::string s = Trimmed(raw);
        if (s.empty())
            continue;
        // Blank and comment lines were skipped above, so they may still follow the end.
        if (ended)
            Fail(line, "nothing may follow the grid's end");
        if (inGrid) {
            // Tested before the row is read, so "end" closes the grid even when e, n and d all
            // have keys.
            if (s == "end") {
                inGrid = false;
                ended = true;
                continue;
            }
            // The first row sets the width that later rows must match.
            if (picture.height == 0)
                picture.width = static_cast<int>(s.size());
            else if (static_cast<int>(s.size()) != picture.width)
                Fail(line, "row of " + std::to_string(s.size()) + " pixels in a grid " +
                               std::to_string(picture.width) + " wide");
            for (const char c : s) {
                const auto& index = keys[static_cast<unsigned char>(c)];
                if (!index)
                    Fail(line, std::string("no key for '") + c + "'");
                picture.pixels.push_back(*index);
            }
            ++picture.height;
            continue;
        }
        std::istringstream words(s);
        std::string word;
        words >> word;
        if (word == "key") {
            std::string c;
            std::string value;
            std::string extra;
            // Missing words leave their strings empty, and a fourth word lands in extra; the check
            // below refuses both.
            words >> c >> value >> extra;
            if (c.size() != 1 || value.empty() || !extra.empty())
                Fail(line, "expected: key C INDEX");
            const std::optional<int> index = PaletteIndex(value);
            if (!index)
                Fail(line, "palette index '" + value + "' is not 0..255");
            auto& slot = keys[static_cast<unsigned char>(c[0])];
            if (slot)
                Fail(line, "key '" + c + "' given twice");
            slot = static_cast<uint8_t>(*index);
        } else if (word == "grid") {
            if (s != "grid")
                Fail(line, "expected: grid");
            if (picture.height > 0)
                Fail(line, "a second grid");
            inGrid = true;
        } else {
            Fail(line, "unknown statement '" + word + "'");
        }
    }
    if (inGrid)
        Fail(line, "the grid has no \"end\"");
    // Also catches a "grid" followed at once by "end".
    if (picture.height == 0)
        Fail(line, "no grid rows");
    return picture;
}

namespace {

// PNG numbers are big-endian, unlike every format of our own
// (Platform/Files/ByteStream.h): this is the one place that writes them.
std::string TextureGridBigEndian(uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return std::string(bytes, 4);
}

// One PNG chunk: length, type, data, CRC-32 of type and data.
void TextureGridPngChunk(std::string& out, const char* type, const std::string& data)
{
    // The CRC covers type and data but the length counts the data alone, so IEND has length 0 and
    // a CRC of its four type letters.
    std::string typed(type, 4);
    typed += data;
    out += TextureGridBigEndian(static_cast<uint32_t>(data.size()));
    out += typed;
    out += TextureGridBigEndian(static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

} // namespace

std::string EncodePng(const filmstrip_tool::Canvas& canvas, const std::vector<uint8_t>& colorTable, int scale,
                      int clearIndex)
{
    if (colorTable.size() != filmstrip_tool::cBmpColorTableSize)
        throw std::runtime_error("the colour table is not 256 entries");
    if (scale < 1 || scale > 16)
        throw std::runtime_error("the scale is not 1..16");
    const uint32_t width = uint32_t(canvas.width) * uint32_t(scale);
    const uint32_t height = uint32_t(canvas.height) * uint32_t(scale);
    // Each row: filter type 0, then red, green, blue, alpha per pixel.
    std::string raw;
    // A 16 x 16 canvas at scale 2 takes 32 * (1 + 32 * 4) = 4128 bytes.
    raw.reserve(size_t(height) * (1 + size_t(width) * 4));
    for (uint32_t y = 0; y < height; ++y) {
        raw += '\0';
        for (uint32_t x = 0; x < width; ++x) {
            // Integer division repeats each pixel: at scale 3, x 0 to 2 read column 0 and x 3 to 5
            // column 1.
            const uint8_t index = canvas.At(int(x / uint32_t(scale)), int(y / uint32_t(scale)));
            const uint8_t* quad = colorTable.data() + size_t(index) * 4;
            // Table entries run blue, green, red, so they are taken backwards.
            raw += char(quad[2]);
            raw += char(quad[1]);
            raw += char(quad[0]);
            raw += char(index == clearIndex ? 0 : 255);
        }
    }
    // Starts as the worst-case size; compress2 replaces it with the real one, to which the buffer
    // is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("the picture cannot be compressed");
    packed.resize(packedSize);

    std::string header = TextureGridBigEndian(width) + TextureGridBigEndian(height);
    header += char(8); // bits per channel
    header += char(6); // RGBA
    header += std::string(3, '\0'); // deflate, adaptive filters, no interlace
    std::string out("\x89PNG\r\n\x1a\n", 8);
    TextureGridPngChunk(out, "IHDR", header);
    TextureGridPngChunk(out, "IDAT", packed);
    TextureGridPngChunk(out, "IEND", std::string());
    return out;
}

} // namespace texturegrid
