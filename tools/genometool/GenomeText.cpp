/*
 * Converts a genome section between its binary form and an editable text, in both directions.
 * Reading text goes line by line: each "set" line opens a block, allele lines fill the newest
 * block, and bytes are produced once all six blocks have parsed. Printing goes the other way,
 * letting Genome read the bytes and then describing its chromosomes set by set. The parsing
 * helpers report a fault as a message, empty for success, to which the line loop adds the line
 * number. Both directions share the kind names and their order.
 */
#include "GenomeText.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "Foundation/StreamIO.h"
#include "Heredity/Chromosome.h"
#include "Heredity/ChromosomeNames.h"
#include "Heredity/Genome.h"

namespace {

// Indexed by chromosome kind; the reader demands these exact words in header lines and the printer
// emits them, so a change here alters both.
const char* const c_KindNames[Genome::eNumKinds] = {"sprite", "behavior", "looks"};

// Our labels for the looks chromosome's positions, the figure traits.
const char* const c_LooksNames[LooksChromosome::c_NumAlleles] = {
    "unused", "primary", "size", "ears", "head", "whiskers", "paws", "limbs", "tail",
    "body", "fur", "tongue", "eye-colour", "eyelid-colour", "fur-colour-0", "fur-colour-1", "fur-colour-2",
    "fur-colour-3", "fur-colour-4", "marking-factor", "spot-factor", "spot-ancestor-1", "spot-ancestor-2",
    "leg-drift", "body-drift"};

// Where the multi-state byte lies in an allele record.
constexpr size_t c_FlagOffset = 8;

// The fields of one line. They are kept as plain fields, not as an Allele:
// copying an allele that holds a state set would drop its range.
struct ParsedAllele {
    // These values stand for any field a line leaves out: a line holding just "0" gives
    // center=dontcare range=0 weight=100 weighttype=1 combine=0.
    int32_t value = Allele::cDontCareValue;
    int32_t range = 0;
    bool multiState = false;
    int32_t weight = 100;
    uint8_t weightType = 1;
    uint8_t combineType = 0;
    int flag = -1; // a raw multi-state byte to write, or -1

    // Builds a fresh Allele for each record and streams it at once, so no allele is copied. The
    // raw flag is not handled here; WriteChromosome patches it into the finished bytes.
    void WriteTo(std::ostream& os) const
    {
        Allele a;
        a.SetMultiState(multiState);
        a.SetCenter(value);
        a.SetRange(range);
        a.SetWeight(weight);
        a.SetWeightType(weightType);
        a.SetCombineType(combineType);
        a.StreamOut(os);
    }
};

// One "set" block. The count from the header is kept apart from the alleles, because the two may
// differ on purpose in a damaged fixture.
struct ParsedChromosome {
    std::vector<ParsedAllele> alleles;
    bool countGiven = false;
    int32_t count = 0;
};

bool ParseWide(const std::string& text, int64_t low, int64_t high, int64_t& out)
{
    // strtoll reads an empty string as 0 with end at the terminator, which would pass the checks
    // below.
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // errno catches numbers too large for 64 bits, and the test of end catches trailing characters
    // such as "12x". The result is left untouched on failure.
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    out = v;
    return true;
}

// With unsignedToo the upper limit rises to 4294967295, and values above INT32_MAX keep their
// 32-bit pattern: 4294967295 is stored as -1.
bool ParseI32(const std::string& text, int32_t& out, bool unsignedToo = false)
{
    int64_t v = 0;
    if (!ParseWide(text, INT32_MIN, unsignedToo ? int64_t(UINT32_MAX) : INT32_MAX, v))
        return false;
    out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

bool ParseByte(const std::string& text, uint8_t& out)
{
    int64_t v = 0;
    if (!ParseWide(text, 0, 255, v))
        return false;
    out = static_cast<uint8_t>(v);
    return true;
}

// Turns a list into a bit mask: "1,3" gives (1 << 1) | (1 << 3) = 10. Repeated states do no harm,
// since the bits are ORed. An empty item, as in "1,,3", fails in ParseWide.
bool ParseStates(const std::string& text, uint32_t& states)
{
    if (text == "dontcare") {
        states = Allele::cBitsDontCareValue;
        return true;
    }
    states = 0;
    if (text == "none")
        return true;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        int64_t k = 0;
        if (!ParseWide(item, 0, 31, k))
            return false;
        states |= 1u << k;
    }
    // getline yields no empty item after a final comma, so "1," would otherwise be accepted; empty
    // text never enters the loop and is refused here too.
    return !text.empty() && text.back() != ',';
}

// One "key=value" field into the allele; an error message or empty.
std::string ParseField(const std::string& key, const std::string& value, ParsedAllele& out, bool& centerSeen,
                       bool& statesSeen)
{
    if (key == "center") {
        int32_t v = Allele::cDontCareValue;
        if (value != "dontcare" && !ParseI32(value, v))
            return "bad center '" + value + "'";
        // Center and states share the value field, and multiState tells which meaning it has. A
        // repeated key simply overwrites the earlier one.
        out.multiState = false;
        out.value = v;
        centerSeen = true;
    } else if (key == "states") {
        uint32_t states = 0;
        if (!ParseStates(value, states))
            return "bad states '" + value + "' (states 0 to 31, none or dontcare)";
        out.multiState = true;
        out.value = static_cast<int32_t>(states);
        statesSeen = true;
    } else if (key == "range") {
        int32_t v = 0;
        if (!ParseI32(value, v, true))
            return "bad range '" + value + "'";
        out.range = v;
    } else if (key == "weight") {
        int32_t v = 0;
        if (!ParseI32(value, v))
            return "bad weight '" + value + "'";
        out.weight = v;
    } else if (key == "weighttype" || key == "combine" || key == "flag") {
        uint8_t v = 0;
        if (!ParseByte(value, v))
            return "bad " + key + " '" + value + "' (0 to 255)";
        if (key == "weighttype")
            out.weightType = v;
        else if (key == "combine")
            out.combineType = v;
        else
            out.flag = v;
    } else {
        return "unknown field '" + key + "'";
    }
    // The two flags belong to the caller and last for the whole allele line, so the clash is found
    // in whichever order the fields come.
    if (centerSeen && statesSeen)
        return "both center and states";
    return {};
}

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// A header line "set S KIND [count=N]"; an error message or empty.
std::string ParseHeader(const std::vector<std::string>& words, size_t block, ParsedChromosome& out)
{
    // The block's index fixes the header it must have: index 4 gives set 4 / 3 + 1 = 2 and kind 4
    // % 3 = 1, so "set 2 behavior". Blocks can thus be neither reordered nor left out in the
    // middle.
    const size_t set = block / Genome::eNumKinds + 1;
    const char* kind = c_KindNames[block % Genome::eNumKinds];
    if (words.size() < 3 || words.size() > 4 || words[0] != "set" || words[1] != std::to_string(set)
        || words[2] != kind)
        return "expected 'set " + std::to_string(set) + " " + kind + "'";
    if (words.size() == 4) {
        if (words[3].rfind("count=", 0) != 0 || !ParseI32(words[3].substr(6), out.count))
            return "bad count '" + words[3] + "'";
        out.countGiven = true;
    }
    return {};
}

std::string ParseAlleleLine(const std::vector<std::string>& words, ParsedChromosome& block)
{
    int32_t position = 0;
    // The position must equal the number of alleles already read, which rules out gaps, duplicates
    // and negative numbers.
    if (!ParseI32(words[0], position) || position != static_cast<int32_t>(block.alleles.size()))
        return "expected position " + std::to_string(block.alleles.size()) + " at the start of the line";
    ParsedAllele parsed;
    bool centerSeen = false, statesSeen = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos) {
            // Just the word right after the position may lack '='; its text is not compared with
            // the real name, so a wrong name goes unnoticed.
            if (i == 1)
                continue; // the position's name
            return "unexpected '" + words[i] + "'";
        }
        const std::string message =
            ParseField(words[i].substr(0, eq), words[i].substr(eq + 1), parsed, centerSeen, statesSeen);
        if (!message.empty())
            return message;
    }
    // Added after every field has parsed, so a faulty line leaves no allele behind.
    block.alleles.push_back(parsed);
    return {};
}

void WriteChromosome(const ParsedChromosome& block, std::string& section)
{
    std::ostringstream os;
    // A count given in the header is written even when it disagrees with the records that follow;
    // without one, the number of allele lines is used.
    StreamWriteI32(os, block.countGiven ? block.count : static_cast<int32_t>(block.alleles.size()));
    section += os.str();
    for (const ParsedAllele& p : block.alleles) {
        std::ostringstream record;
        p.WriteTo(record);
        std::string bytes = record.str();
        // ParsedAllele keeps multiState as a bool, so a raw byte such as 7 can reach the record
        // only by overwriting it after streaming.
        if (p.flag >= 0)
            bytes[c_FlagOffset] = static_cast<char>(p.flag);
        section += bytes;
    }
}

// Writes the fields in the syntax ParseField accepts. States come out in ascending order, so a
// mask of 10 prints as "states=1,3". The don't-care test comes before the others so that its
// special value is printed as a word, not as a list or number.
std::string Describe(const Allele& a)
{
    std::ostringstream os;
    if (a.IsMultiState()) {
        os << "states=";
        if (a.DontCare()) {
            os << "dontcare";
        } else if (a.GetStates() == 0) {
            os << "none";
        } else {
            const char* sep = "";
            for (int k = 0; k < 32; ++k) {
                if ((a.GetStates() >> k) & 1u) {
                    os << sep << k;
                    sep = ",";
                }
            }
        }
    } else if (a.DontCare()) {
        os << "center=dontcare";
    } else {
        os << "center=" << a.Center();
    }
    os << " range=" << a.Range() << " weight=" << a.GetWeight() << " weighttype=" << int(a.GetWeightType())
       << " combine=" << int(a.GetCombineType());
    return os.str();
}

} // namespace

// Each kind has its own table and bound, checked before indexing. The "-" fallback contains no
// '=', so the reader skips it as a name.
const char* GenomePositionName(int32_t kind, int32_t position)
{
    if (position < 0)
        return "-";
    switch (kind) {
    case Genome::eSprite:
        return position < eNumAdj ? ToyTraitStrings[position] : "-";
    case Genome::eBehavior:
        return position < eNumBehaviorTraits ? BehaviorTraitStrings[position] : "-";
    case Genome::eLooks:
        return position < LooksChromosome::c_NumAlleles ? c_LooksNames[position] : "-";
    default:
        return "-";
    }
}

bool GenomeTextToSection(const std::string& text, std::string& section, std::string& error)
{
    constexpr size_t c_NumBlocks = Genome::c_NumSets * Genome::eNumKinds;
    std::vector<ParsedChromosome> blocks;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // Comments are cut before splitting, so a line holding nothing else counts as blank; it
        // still advances lineNumber.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        const std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        std::string message;
        if (words[0] == "set") {
            if (blocks.size() == c_NumBlocks)
                message = "more than six chromosomes";
            else {
                // Taken before emplace_back grows the vector, as the order in which call arguments
                // are evaluated is not fixed.
                const size_t index = blocks.size();
                message = ParseHeader(words, index, blocks.emplace_back());
            }
        } else if (blocks.empty()) {
            message = "an allele before the first 'set' line";
        } else if (blocks.back().alleles.size() >= size_t(Chromosome::c_MaxStreamAlleles)) {
            message = "more than " + std::to_string(Chromosome::c_MaxStreamAlleles) + " alleles";
        } else {
            message = ParseAlleleLine(words, blocks.back());
        }
        if (!message.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + message;
            return false;
        }
    }
    // Too many blocks are refused in the loop; this catches too few, including empty text.
    if (blocks.size() != c_NumBlocks) {
        error = "six chromosomes expected, found " + std::to_string(blocks.size());
        return false;
    }
    // The caller's section is first touched here, so a failed parse leaves its old contents in
    // place.
    section.clear();
    for (const ParsedChromosome& block : blocks)
        WriteChromosome(block, section);
    return true;
}

bool GenomeSectionToText(const std::string& section, std::string& text, std::string& error)
{
    Genome genome;
    std::istringstream in(section);
    genome.StreamIn(in);
    if (in.fail()) {
        error = "not a whole genome section (cut short, a count outside 0 to "
            + std::to_string(Chromosome::c_MaxStreamAlleles) + ", or a multi-state byte other than 0 or 1)";
        return false;
    }
    // A successful read may stop before the end of the bytes; leftovers mean the input is more
    // than one section and are refused.
    const int64_t rest = StreamBytesRemaining(in);
    if (rest != 0) {
        error = std::to_string(rest) + " bytes after the genome section";
        return false;
    }
    std::ostringstream os;
    for (int32_t set = 0; set < Genome::c_NumSets; ++set) {
        for (int32_t kind = 0; kind < Genome::eNumKinds; ++kind) {
            const Chromosome& c = genome.GetChromosome(set, Genome::EKind(kind));
            os << "set " << set + 1 << ' ' << c_KindNames[kind] << '\n';
            for (int32_t i = 0; i < c.GetNumAlleles(); ++i)
                os << i << ' ' << GenomePositionName(kind, i) << ' ' << Describe(c.GetAllele(i)) << '\n';
        }
    }
    text = os.str();
    return true;
}
