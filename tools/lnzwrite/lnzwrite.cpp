// lnzwrite: reads a figure description through the engine, with a seed, and
// writes it back as text. The text holds the values that seed chose in every
// variation group, so it is the description normalised and frozen: content
// authors compare and edit it, and it is what a saved character keeps of its
// figure.
//
//   lnzwrite [--seed N] [--tag TAG] [--young YOUNG_OUT] PROGRAM_FOLDER LNZ OUT
//   lnzwrite --record [--seed N] [--cloth SLOT:MODULE:TEXT]... [--breed ID:PATH]...
//            PROGRAM_FOLDER LNZ OUT
//   lnzwrite --show-record RECORD
//
// LNZ is the description's path in the game's form below PROGRAM_FOLDER
// (for example \FzlFiles\Baby\baby.lnz). Its ball animation data is the
// folder's TAG.bhd (TAG defaults to the description's own name). Seed 0, the
// default, draws a fresh seed; the seed used is printed on stdout. With
// --young, the young figure the description names is read from the same
// folder with the same seed and written to YOUNG_OUT.
//
// With --record, OUT gets a character's figure record as a saved baby holds
// it (LnzInfo.h): the description and its young figure read with the seed
// (as LnzInfo::Load reads them) and kept as their cached texts, the seed,
// the clothing references given by --cloth (slot 1 to 20, the clothes
// module and the item's text, each a game path) and the ancestor breeds
// given by --breed (class identifier and module path), in order. Such files
// are the saved-baby reader's fixtures.
//
// --show-record reads a figure record file as a saved baby's is read and
// prints its seed, the sizes of its two texts, its clothing references and
// its breeds, one a line; a damaged record (cut short, a wrong end mark,
// impossible counts or lengths) or bytes after it end with exit code 1.
//
// Exit codes: 0 written; 1 the figure cannot be read or a file cannot be
// written (a file is never left half-written); 2 a wrong command line.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FigureViewerDraw.h"
#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "HeadlessEngineRun.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
        "usage: lnzwrite [--seed N] [--tag TAG] [--young YOUNG_OUT] PROGRAM_FOLDER LNZ OUT\n"
        "       lnzwrite --record [--seed N] [--cloth SLOT:MODULE:TEXT]... [--breed ID:PATH]... PROGRAM_FOLDER LNZ OUT\n"
        "       lnzwrite --show-record RECORD\n");
    return 2;
}

// A whole decimal number within [min, max]; false for anything else.
bool ParseNumber(const std::string& text, long long min, long long max, long long& value)
{
    if (text.empty() || text.size() > 12)
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end == text.c_str() + text.size() && value >= min && value <= max;
}

// "--cloth SLOT:MODULE:TEXT" into a clothing reference; false when it does
// not read or a path does not fit its field.
bool ParseCloth(const std::string& text, ClothingSpec& spec)
{
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    long long slot = 0;
    if (second == std::string::npos || !ParseNumber(text.substr(0, first), 1, 20, slot))
        return false;
    const std::string module = text.substr(first + 1, second - first - 1);
    const std::string item = text.substr(second + 1);
    if (module.empty() || item.empty() || module.size() >= sizeof spec.m_DLLName
        || item.size() >= sizeof spec.m_LnzFileName)
        return false;
    spec.SetSlot(static_cast<int32_t>(slot));
    spec.SetDLLFileName(module.c_str());
    spec.SetLNZFileName(item.c_str());
    return true;
}

// "--breed ID:PATH" into an ancestor breed; the path as a saved record may
// hold it (at most 259 bytes).
bool ParseBreed(const std::string& text, AncestorBreed& breed)
{
    const size_t colon = text.find(':');
    long long id = 0;
    if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), -32768, 32767, id))
        return false;
    const std::string path = text.substr(colon + 1);
    if (path.size() > LnzInfoExtra::c_MaxBreedPathLength)
        return false;
    breed.Set(static_cast<int16_t>(id), path);
    return true;
}

// The length of a description's cached text (0 for none).
size_t CachedTextLength(const Linez& lnz)
{
    if (!lnz.HasCachedBytes())
        return 0;
    const std::string text = lnz.m_CachedText->str();
    return std::min(text.find('\0'), text.size());
}

int ShowRecord(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "lnzwrite: cannot read %s\n", path);
        return 1;
    }
    LnzInfo record;
    record.StreamIn(in);
    if (!in || in.peek() != std::char_traits<char>::eof()) {
        std::fprintf(stderr, "lnzwrite: %s is not a whole figure record\n", path);
        return 1;
    }
    std::printf("seed %u\n", record.GetRandSeed());
    std::printf("adult text %zu bytes\n", CachedTextLength(record.GetAdultLinez()));
    std::printf("young text %zu bytes\n", CachedTextLength(record.GetKittenLinez()));
    const LnzInfoExtra& extra = record.GetExtra();
    for (int32_t slot = 0; slot < c_NumClothSlots; ++slot) {
        const ClothingSpec& spec = extra.m_ClothingSpecs[slot];
        if (spec.GetSlot() != 0 || spec.m_DLLName[0] != '\0')
            std::printf("cloth %d %s %s\n", static_cast<int>(spec.GetSlot()), spec.GetDLLFileName().c_str(),
                spec.GetLNZFileName().c_str());
    }
    for (int32_t i = 0; i < extra.m_AncestorBreeds.GetSize(); ++i)
        std::printf("breed %d %s\n", static_cast<int>(extra.m_AncestorBreeds[i].GetClassID()),
            extra.m_AncestorBreeds[i].GetPath().c_str());
    return 0;
}

// Writes the text beside the target and renames it into place, so that a
// failed write leaves no partial file at the target.
bool WriteFile(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "lnzwrite: cannot write %s\n", path.c_str());
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::fprintf(stderr, "lnzwrite: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::string TextOf(const Linez& description)
{
    std::ostringstream os;
    description.StreamOut(os);
    return os.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--show-record") == 0)
        return argc == 3 ? ShowRecord(argv[2]) : Usage();

    unsigned long seed = 0;
    std::string tag;
    std::string youngOut;
    bool record = false;
    std::vector<ClothingSpec> clothes;
    std::vector<AncestorBreed> breeds;
    int i = 1;
    if (i < argc && std::strcmp(argv[i], "--record") == 0) {
        record = true;
        ++i;
    }
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[i + 1];
        if (option == "--seed") {
            char* end = nullptr;
            errno = 0;
            seed = std::strtoul(value, &end, 10);
            if (errno != 0 || end == value || *end != '\0' || value[0] == '-' || seed > 0xFFFFFFFFul) {
                std::fprintf(stderr, "lnzwrite: %s is no seed (0 to 4294967295)\n", value);
                return 2;
            }
        } else if (option == "--tag" && !record) {
            tag = value;
        } else if (option == "--young" && !record) {
            youngOut = value;
        } else if (option == "--cloth" && record) {
            ClothingSpec spec;
            if (!ParseCloth(value, spec)) {
                std::fprintf(stderr, "lnzwrite: %s is no clothing reference (SLOT:MODULE:TEXT, slot 1 to 20)\n", value);
                return 2;
            }
            clothes.push_back(spec);
        } else if (option == "--breed" && record) {
            AncestorBreed breed;
            if (!ParseBreed(value, breed)) {
                std::fprintf(stderr, "lnzwrite: %s is no breed (ID:PATH, a path of at most 259 bytes)\n", value);
                return 2;
            }
            breeds.push_back(breed);
        } else {
            return Usage();
        }
    }
    if (argc - i != 3)
        return Usage();
    const std::string lnz = argv[i + 1];
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(argv[i], ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "lnzwrite: %s is not a folder\n", argv[i]);
        return 2;
    }
    // The program folder becomes the current folder while the figure is
    // read: the output paths are made absolute first, so that a relative
    // one names a file of the folder the tool was started in.
    const std::string out = std::filesystem::absolute(argv[i + 2], ec).string();
    if (ec) {
        std::fprintf(stderr, "lnzwrite: %s is no path\n", argv[i + 2]);
        return 2;
    }
    if (!youngOut.empty()) {
        youngOut = std::filesystem::absolute(youngOut, ec).string();
        if (ec) {
            std::fprintf(stderr, "lnzwrite: the young figure's path is no path\n");
            return 2;
        }
    }
    // The animation data sits beside the description.
    const size_t cut = lnz.find_last_of("\\/");
    FigureViewerSource source;
    source.description = lnz;
    source.folder = cut == std::string::npos ? std::string() : lnz.substr(0, cut + 1);
    if (tag.empty()) {
        const std::string name = lnz.substr(cut == std::string::npos ? 0 : cut + 1);
        tag = name.substr(0, name.find_last_of('.'));
    }
    source.tag = tag;

    if (record) {
        return RunOnProgramFolder("lnzwrite", lnz.c_str(), folder, [&] {
            LnzInfo info;
            info.Load(nullptr, lnz.c_str(), static_cast<uint32_t>(seed));
            if (!info.GetAdultLinez().IsValid())
                throw std::runtime_error("the description " + lnz + " cannot be read");
            if (!info.GetKittenLinez().IsValid())
                throw std::runtime_error("the young figure of " + lnz + " cannot be read");
            for (const ClothingSpec& spec : clothes)
                info.GetExtra().m_ClothingSpecs[spec.GetSlot()].SetSpec(spec);
            for (const AncestorBreed& breed : breeds)
                info.GetExtra().m_AncestorBreeds.Append(breed);
            std::ostringstream os;
            info.StreamOut(os);
            if (!os || !WriteFile(out, os.str()))
                return 1;
            std::printf("seed %u\n", info.GetRandSeed());
            return 0;
        });
    }

    return RunOnProgramFolder("lnzwrite", lnz.c_str(), folder, [&] {
        FigureViewerFigure figure(source, static_cast<unsigned int>(seed));
        Linez& adult = figure.Description();
        if (!adult.IsValid())
            throw std::runtime_error("the description " + lnz + " cannot be read");
        const unsigned int used = adult.GetRandSeed();
        std::string youngText;
        if (!youngOut.empty()) {
            char youngName[cMaxPath];
            adult.GetKittenLnzFileName(youngName);
            if (adult.m_KittenLnzFileName[0] == '\0')
                throw std::runtime_error("the description " + lnz + " names no young figure");
            Linez young(nullptr);
            young.LoadLinezFile(youngName, &figure.Figure(), used);
            if (!young.IsValid())
                throw std::runtime_error(std::string("the young figure ") + youngName + " cannot be read");
            youngText = TextOf(young);
        }
        if (!WriteFile(out, TextOf(adult)) || (!youngOut.empty() && !WriteFile(youngOut, youngText)))
            return 1;
        std::printf("seed %u\n", used);
        return 0;
    });
}
