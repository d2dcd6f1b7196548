// balldata: builds a figure's ball animation data from its text description.
//
//   balldata INPUT.txt OUTPUT_FOLDER
//
// Writes TAG.bhd and TAG0.bdt, TAG1.bdt, ... into the folder (TAG from the
// text's "tag" line) and lists the files written.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "balldata/BallDataWriter.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: balldata INPUT.txt OUTPUT_FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "balldata: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        const balldata::Animation animation = balldata::ParseAnimation(text);
        for (const auto& path : balldata::WriteAnimation(animation, argv[2]))
            std::printf("%s\n", path.string().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "balldata: %s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}
