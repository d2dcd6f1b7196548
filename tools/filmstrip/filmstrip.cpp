// filmstrip: builds a film strip, or a single picture, from its text
// description.
//
//   filmstrip INPUT.txt OUTPUT.flm
//       writes OUTPUT.flm and OUTPUT.flh (the description's format is in
//       FilmstripWriter.h) and lists the files written.
//   filmstrip --bmp INPUT.txt PALETTE.bmp OUTPUT.bmp
//       writes the description's one frame, on its whole canvas, as an 8-bit
//       BMP file whose colour table is that of PALETTE.bmp (the game
//       palette's picture), so the picture's indices are game colours.
//
// Exits with 2 on a wrong command line and with 1 on any fault in the
// description or the files; outputs are replaced atomically.
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Files/AtomicWrite.h"
#include "filmstrip/FilmstripWriter.h"

namespace {

bool ReadText(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int WritePicture(const char* input, const char* palette, const char* output, const std::string& text)
{
    const std::vector<filmstrip_tool::Canvas> frames =
        filmstrip_tool::DrawFrames(text, std::filesystem::path(input).parent_path());
    if (frames.size() != 1) {
        std::fprintf(stderr, "filmstrip: %s: a picture has exactly one frame\n", input);
        return 1;
    }
    const std::string bmp = filmstrip_tool::EncodeBmp8(frames[0], filmstrip_tool::ReadBmpColorTable(palette));
    const plat::AtomicWriteResult written = plat::WriteFileAtomic(output, bmp);
    if (!written.Ok()) {
        std::fprintf(stderr, "filmstrip: cannot write %s: %s\n", output, written.Reason().c_str());
        return 1;
    }
    std::printf("%s\n", output);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool picture = argc > 1 && std::strcmp(argv[1], "--bmp") == 0;
    if (picture ? argc != 5 : argc != 3) {
        std::fprintf(stderr, "usage: filmstrip INPUT.txt OUTPUT.flm\n"
                             "       filmstrip --bmp INPUT.txt PALETTE.bmp OUTPUT.bmp\n");
        return 2;
    }
    const char* input = argv[picture ? 2 : 1];
    std::string text;
    if (!ReadText(input, text)) {
        std::fprintf(stderr, "filmstrip: cannot read %s\n", input);
        return 1;
    }
    try {
        if (picture)
            return WritePicture(input, argv[3], argv[4], text);
        const filmstrip_tool::Strip strip = filmstrip_tool::ParseDescription(text, std::filesystem::path(input).parent_path());
        for (const auto& path : filmstrip_tool::WriteStrip(strip, argv[2]))
            std::printf("%s\n", path.string().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "filmstrip: %s: %s\n", input, error.what());
        return 1;
    }
    return 0;
}
