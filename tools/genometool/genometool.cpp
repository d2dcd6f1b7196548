// genometool: the genome section of a saved baby, written from text and
// printed back as text (the text form is described in GenomeText.h).
//
//   genometool write LISTING SECTION [--cut N]   text to section (--cut drops
//                                                the last N bytes, for
//                                                damaged fixtures)
//   genometool default SECTION                   the default genome's section
//   genometool print SECTION                     section to text, on stdout
//   genometool traits DESCRIPTION SEED PALETTE   the 25 figure traits of a
//                                                description, on stdout
//                                                (PALETTE: the game palette
//                                                bitmap, Art/palette.bmp)
//
// Exits 0 on success, 1 when a file cannot be read or written or its
// contents are refused (the reason on stderr), 2 on a wrong command line.
// Sections are replaced atomically, never left half-written.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "GenomeText.h"
#include "GenomeTraits.h"
#include "Heredity/Genome.h"
#include "Platform/Files/AtomicWrite.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: genometool write LISTING SECTION [--cut N]\n"
                 "       genometool default SECTION\n"
                 "       genometool print SECTION\n"
                 "       genometool traits DESCRIPTION SEED PALETTE\n");
    return 2;
}

bool ReadFile(const char* path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool Whole(const char* text, unsigned long long max, unsigned long long& out)
{
    if (*text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return errno == 0 && *end == '\0' && out <= max;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "genometool: %s\n", message.c_str());
    return 1;
}

int Write(const char* path, const std::string& section)
{
    const plat::AtomicWriteResult written = plat::WriteFileAtomic(path, std::string_view(section));
    if (!written.Ok())
        return Fail(std::string("cannot write ") + path + ": " + written.Reason());
    return 0;
}

int Print(const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return Fail("cannot write the output");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string mode = argv[1];
    std::string input, output, error;
    if (mode == "write" && (argc == 4 || argc == 6)) {
        unsigned long long cut = 0;
        if (argc == 6 && (std::strcmp(argv[4], "--cut") != 0 || !Whole(argv[5], 1u << 30, cut)))
            return Usage();
        if (!ReadFile(argv[2], input))
            return Fail(std::string("cannot read ") + argv[2]);
        if (!GenomeTextToSection(input, output, error))
            return Fail(std::string(argv[2]) + ": " + error);
        output.resize(output.size() - std::min<size_t>(output.size(), cut));
        return Write(argv[3], output);
    }
    if (mode == "default" && argc == 3) {
        std::ostringstream os;
        Genome().StreamOut(os);
        return Write(argv[2], os.str());
    }
    if (mode == "print" && argc == 3) {
        if (!ReadFile(argv[2], input))
            return Fail(std::string("cannot read ") + argv[2]);
        if (!GenomeSectionToText(input, output, error))
            return Fail(std::string(argv[2]) + ": " + error);
        return Print(output);
    }
    if (mode == "traits" && argc == 5) {
        unsigned long long seed = 0;
        if (!Whole(argv[3], UINT32_MAX, seed))
            return Usage();
        if (!DescriptionTraitsToText(argv[2], static_cast<uint32_t>(seed), argv[4], output, error))
            return Fail(error);
        return Print(output);
    }
    return Usage();
}
