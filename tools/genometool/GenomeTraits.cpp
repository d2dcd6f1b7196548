/*
 * Reads a figure description and lists the value of each looks trait as text, one line per trait.
 * It first loads the game palette from a bitmap into XAbstractDraw's shared table, then parses the
 * description into a Linez and asks XPhenotype for each value. The one seed serves both the
 * parsing and the random draws made while reading traits.
 */
#include "GenomeTraits.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "Figure/Linez.h"
#include "Foundation/XApex.h"
#include "GenomeText.h"
#include "Graphics/XAbstractDraw.h"
#include "Heredity/Genome.h"
#include "Heredity/Traits.h"
#include "Heredity/XPhenotype.h"
#include "Platform/System/Random.h"

namespace {

bool ReadWhole(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Reads a little-endian number from its highest byte down: 28 00 00 00 in hex gives 40. The caller
// must make sure that at + width lies within the bytes.
uint32_t Le(const std::string& b, size_t at, int width)
{
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

// The colour table of an 8-bit bitmap with a full table into the game
// palette; false when the bytes are no such bitmap.
bool LoadPalette(const std::string& bytes)
{
    // The 14-byte file header and the 40-byte info header put the table at byte 54, so at least 54
    // + 1024 = 1078 bytes are needed before any field is read.
    constexpr size_t info = 14;
    constexpr size_t table = info + 40;
    if (bytes.size() < table + 256 * 4 || bytes[0] != 'B' || bytes[1] != 'M' || Le(bytes, info, 4) != 40 ||
        Le(bytes, info + 14, 2) != 8)
        return false;
    // In an 8-bit bitmap, 0 colours used means the full 256. All checks come before the first
    // write, so a refused bitmap leaves the palette unchanged.
    const uint32_t used = Le(bytes, info + 32, 4);
    if (used != 0 && used != 256)
        return false;
    for (size_t i = 0; i < 256; ++i) {
        plat::ColorQuad& c = XAbstractDraw::theirIdealBitmap.bmiColors[i];
        c.blue = static_cast<uint8_t>(bytes[table + 4 * i]);
        c.green = static_cast<uint8_t>(bytes[table + 4 * i + 1]);
        c.red = static_cast<uint8_t>(bytes[table + 4 * i + 2]);
        c.reserved = 0;
    }
    return true;
}

} // namespace

bool DescriptionTraitsToText(const std::string& descriptionPath, uint32_t seed, const std::string& palettePath,
                             std::string& text, std::string& error)
{
    text.clear();
    std::string description, palette;
    if (!ReadWhole(descriptionPath, description)) {
        error = "cannot read " + descriptionPath;
        return false;
    }
    if (!ReadWhole(palettePath, palette) || !LoadPalette(palette)) {
        error = palettePath + ": not an 8-bit bitmap with a full colour table";
        return false;
    }
    auto lnz = std::make_unique<Linez>(nullptr);
    // The text already read is handed over before LoadLinezFile runs.
    lnz->m_CachedText = new std::ostringstream(description);
    try {
        lnz->LoadLinezFile(descriptionPath.c_str(), nullptr, seed);
    } catch (...) {
        // Clears the error state so that a failed load ends as an ordinary false with a message.
        XApex::ClearError();
        error = "cannot read the description " + descriptionPath;
        return false;
    }
    if (!lnz->IsValid()) {
        error = "cannot read the description " + descriptionPath;
        return false;
    }
    // A fur colour area without a ball reads another area's colour, drawn:
    // the draws start from the seed so that a run repeats.
    plat::SeedRandom(seed);
    std::ostringstream os;
    // The trait number also serves as the looks position when the name is looked up, so the two
    // numberings must stay in step.
    for (int32_t t = 0; t < c_NumTraits; ++t) {
        const int32_t value = XPhenotype::GetTraitValueFromLnz(static_cast<ETrait>(t), *lnz);
        os << t << ' ' << GenomePositionName(Genome::eLooks, t) << ' ' << value << '\n';
    }
    text = os.str();
    return true;
}
