// roompicture: draws a room's background picture (and, with --icon, its
// menu icon) from the room's description (the language is in
// RoomPicture.h) as an 8-bit BMP in the game palette.
//
//   roompicture INPUT.txt PALETTE.bmp OUTPUT.bmp
//   roompicture --icon WIDTH HEIGHT INPUT.txt PALETTE.bmp OUTPUT.bmp
//
// PALETTE.bmp is the game palette's picture, whose colour table the output
// takes. Exits with 2 on a wrong command line and with 1 on any fault in the
// description or the files; the output is replaced atomically.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Files/AtomicWrite.h"
#include "roompicture/RoomPicture.h"

namespace {

bool ParseSize(const char* text, int& value)
{
    const char* end = text + std::strlen(text);
    const auto [ptr, error] = std::from_chars(text, end, value);
    return error == std::errc{} && ptr == end && value > 0;
}

} // namespace

int main(int argc, char** argv)
{
    int iconWidth = 0;
    int iconHeight = 0;
    const bool icon = argc == 7 && std::strcmp(argv[1], "--icon") == 0;
    if (icon && (!ParseSize(argv[2], iconWidth) || !ParseSize(argv[3], iconHeight)))
        argc = 0;
    if (argc != 4 && !icon) {
        std::fprintf(stderr, "usage: roompicture [--icon WIDTH HEIGHT] INPUT.txt PALETTE.bmp OUTPUT.bmp\n");
        return 2;
    }
    char** files = icon ? argv + 4 : argv + 1;
    std::ifstream in(files[0], std::ios::binary);
    if (!in.is_open()) {
        std::fprintf(stderr, "roompicture: cannot read %s\n", files[0]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string bmp;
    try {
        filmstrip_tool::Canvas picture = roompicture::DrawRoomPicture(text);
        if (icon)
            picture = roompicture::ShrinkPicture(picture, iconWidth, iconHeight);
        bmp = filmstrip_tool::EncodeBmp8(picture, filmstrip_tool::ReadBmpColorTable(files[1]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "roompicture: %s: %s\n", files[0], error.what());
        return 1;
    }
    const plat::AtomicWriteResult written = plat::WriteFileAtomic(files[2], bmp);
    if (!written.Ok()) {
        std::fprintf(stderr, "roompicture: cannot write %s: %s\n", files[2], written.Reason().c_str());
        return 1;
    }
    std::printf("%s\n", files[2]);
    return 0;
}
