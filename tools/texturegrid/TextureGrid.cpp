#include "texturegrid/TextureGrid.h"

#include <array>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace texturegrid {

namespace {

[[noreturn]] void Fail(int line, const std::string& what)
{
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// The line without its comment and without blanks at both ends.
std::string Trimmed(const std::string& raw)
{
    std::string s = raw.substr(0, raw.find('#'));
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// A whole decimal number 0..255, or nothing.
std::optional<int> PaletteIndex(const std::string& word)
{
    if (word.empty() || word.size() > 3 || word.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi(word);
    return value <= 255 ? std::optional<int>(value) : std::nullopt;
}

} // namespace

filmstrip_tool::Canvas ParseGrid(const std::string& text)
{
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
        if (ended)
            Fail(line, "nothing may follow the grid's end");
        if (inGrid) {
            if (s == "end") {
                inGrid = false;
                ended = true;
                continue;
            }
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
    if (picture.height == 0)
        Fail(line, "no grid rows");
    return picture;
}

} // namespace texturegrid
