// surfacemap: builds a room's ".srf" surface map from its text description.
//
//   surfacemap INPUT.txt OUTPUT.srf
//
// The description's format is in SurfaceMapWriter.h. Exits with 2 on a wrong
// command line and with 1 on any fault in the description or the file; the
// output is replaced atomically, so a failed run leaves the old map whole.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Files/AtomicWrite.h"
#include "surfacemap/SurfaceMapWriter.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: surfacemap INPUT.txt OUTPUT.srf\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "surfacemap: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> bytes;
    try {
        bytes = surfacemap::BuildSurfaceMap(surfacemap::ParseSurfaceMap(text));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "surfacemap: %s: %s\n", argv[1], error.what());
        return 1;
    }
    const plat::AtomicWriteResult written = plat::WriteFileAtomic(argv[2], std::span<const uint8_t>(bytes));
    if (!written.Ok()) {
        std::fprintf(stderr, "surfacemap: %s: %s\n", argv[2], written.Reason().c_str());
        return 1;
    }
    return 0;
}
