// lnzwrite: reads a figure description through the engine, with a seed, and
// writes it back as text. The text holds the values that seed chose in every
// variation group, so it is the description normalised and frozen: content
// authors compare and edit it, and it is what a saved character keeps of its
// figure.
//
//   lnzwrite [--seed N] [--tag TAG] [--young YOUNG_OUT] PROGRAM_FOLDER LNZ OUT
//
// LNZ is the description's path in the game's form below PROGRAM_FOLDER
// (for example \FzlFiles\Baby\baby.lnz). Its ball animation data is the
// folder's TAG.bhd (TAG defaults to the description's own name). Seed 0, the
// default, draws a fresh seed; the seed used is printed on stdout. With
// --young, the young figure the description names is read from the same
// folder with the same seed and written to YOUNG_OUT.
//
// Exit codes: 0 written; 1 the figure cannot be read or a file cannot be
// written (a file is never left half-written); 2 a wrong command line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "FigureViewerDraw.h"
#include "Figure/Linez.h"
#include "HeadlessEngineRun.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: lnzwrite [--seed N] [--tag TAG] [--young YOUNG_OUT] PROGRAM_FOLDER LNZ OUT\n");
    return 2;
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
    unsigned long seed = 0;
    std::string tag;
    std::string youngOut;
    int i = 1;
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
        } else if (option == "--tag") {
            tag = value;
        } else if (option == "--young") {
            youngOut = value;
        } else {
            return Usage();
        }
    }
    if (argc - i != 3)
        return Usage();
    const std::string lnz = argv[i + 1];
    const std::string out = argv[i + 2];
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(argv[i], ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "lnzwrite: %s is not a folder\n", argv[i]);
        return 2;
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
