// midigen IN.txt OUT.mid: a tune in our notation (tools/midigen/MidiGen.h)
// to a Standard MIDI File. Exit code 1 with the line and the reason on the
// standard error when the text is wrong, 2 on a usage or file error.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "midigen/MidiGen.h"
#include "Platform/Files/AtomicWrite.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: midigen IN.txt OUT.mid\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "midigen: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    midigen::Song song;
    std::string error;
    if (!midigen::ParseSong(text.str(), song, error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    const std::vector<uint8_t> bytes = midigen::WriteSong(song);
    const plat::AtomicWriteResult written = plat::WriteFileAtomic(argv[2], std::span<const uint8_t>(bytes));
    if (!written.Ok()) {
        std::cerr << "midigen: " << argv[2] << ": " << written.Reason() << "\n";
        return 2;
    }
    return 0;
}
