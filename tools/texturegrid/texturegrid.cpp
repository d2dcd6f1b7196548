// texturegrid: writes a texture drawn as a character grid (the language is
// in TextureGrid.h) as an 8-bit BMP file in the game palette.
//
//   texturegrid INPUT.txt PALETTE.bmp OUTPUT.bmp
//   texturegrid --png SCALE INPUT.txt PALETTE.bmp OUTPUT.png
//
// The second form writes an RGBA PNG picture, each grid pixel SCALE x SCALE
// (1..16) pixels, the palette's transparent index 253 transparent (the
// program's icon on the desktop).
//
// PALETTE.bmp is the game palette's picture, whose colour table the output
// takes. Exits with 2 on a wrong command line and with 1 on any fault in the
// grid or the files; the output is replaced atomically.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Files/AtomicWrite.h"
#include "texturegrid/TextureGrid.h"

int main(int argc, char** argv)
{
    int scale = 0;
    if (argc == 6 && std::string(argv[1]) == "--png") {
        const std::string text = argv[2];
        if (text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos || text.empty() ||
            std::stoi(text) < 1 || std::stoi(text) > 16) {
            std::fprintf(stderr, "texturegrid: the scale '%s' is not 1..16\n", argv[2]);
            return 2;
        }
        scale = std::stoi(text);
        argv += 2;
        argc -= 2;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: texturegrid [--png SCALE] INPUT.txt PALETTE.bmp OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in.is_open()) {
        std::fprintf(stderr, "texturegrid: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string bmp;
    try {
        const filmstrip_tool::Canvas canvas = texturegrid::ParseGrid(text);
        const std::vector<uint8_t> table = filmstrip_tool::ReadBmpColorTable(argv[2]);
        bmp = scale > 0 ? texturegrid::EncodePng(canvas, table, scale, 253) : filmstrip_tool::EncodeBmp8(canvas, table);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "texturegrid: %s: %s\n", argv[1], error.what());
        return 1;
    }
    const plat::AtomicWriteResult written = plat::WriteFileAtomic(argv[3], bmp);
    if (!written.Ok()) {
        std::fprintf(stderr, "texturegrid: cannot write %s: %s\n", argv[3], written.Reason().c_str());
        return 1;
    }
    std::printf("%s\n", argv[3]);
    return 0;
}
