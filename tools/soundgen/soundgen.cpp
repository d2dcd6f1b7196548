// soundgen: writes a wave file from a sound description, or a sound list
// from a list description (the languages are in soundgen/SoundGen.h).
//
//   soundgen SOUND.txt OUT.wav
//   soundgen --list LIST.txt OUT.txt
//
// The output is written through a temporary file, so a failed run leaves
// no partial file behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "soundgen/SoundGen.h"

namespace {

bool WriteAtomically(const std::string& path, const void* bytes, size_t size)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool list = argc == 4 && std::string(argv[1]) == "--list";
    if (!(argc == 3 || list)) {
        std::fprintf(stderr, "usage: soundgen SOUND.txt OUT.wav\n       soundgen --list LIST.txt OUT.txt\n");
        return 2;
    }
    const char* input = argv[list ? 2 : 1];
    const char* output = argv[list ? 3 : 2];
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "soundgen: cannot read %s\n", input);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        bool written = false;
        if (list) {
            const std::string out = soundgen::WriteSoundList(text);
            written = WriteAtomically(output, out.data(), out.size());
        } else {
            const std::vector<uint8_t> out = soundgen::WriteWave(soundgen::ParseSound(text));
            written = WriteAtomically(output, out.data(), out.size());
        }
        if (!written) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", output);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "soundgen: %s: %s\n", input, error.what());
        return 1;
    }
    return 0;
}
