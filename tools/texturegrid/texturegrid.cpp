// texturegrid: writes a texture drawn as a character grid (the language is
// in TextureGrid.h) as an 8-bit BMP file in the game palette.
//
//   texturegrid INPUT.txt PALETTE.bmp OUTPUT.bmp
//
// PALETTE.bmp is the game palette's picture, whose colour table the output
// takes. Exits with 2 on a wrong command line and with 1 on any fault in the
// grid or the files; the output is replaced atomically.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Files/AtomicWrite.h"
#include "texturegrid/TextureGrid.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: texturegrid INPUT.txt PALETTE.bmp OUTPUT.bmp\n");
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
        bmp = filmstrip_tool::EncodeBmp8(texturegrid::ParseGrid(text), filmstrip_tool::ReadBmpColorTable(argv[2]));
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
