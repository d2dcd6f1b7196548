// filmstrip: builds a film strip from its text description.
//
//   filmstrip INPUT.txt OUTPUT.flm
//
// Writes OUTPUT.flm and OUTPUT.flh (the description's format is in
// FilmstripWriter.h) and lists the files written.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "filmstrip/FilmstripWriter.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: filmstrip INPUT.txt OUTPUT.flm\n");
        return 2;
    }
    const std::filesystem::path input = argv[1];
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "filmstrip: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        const filmstrip_tool::Strip strip = filmstrip_tool::ParseDescription(text, input.parent_path());
        for (const auto& path : filmstrip_tool::WriteStrip(strip, argv[2]))
            std::printf("%s\n", path.string().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "filmstrip: %s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}
