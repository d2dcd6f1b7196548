// mindrec: a character's mind records (association matrix, sprite and goal
// attitudes), written from text, derived from a genome section, and printed
// back as text (the text forms are described in MindText.h).
//
//   mindrec matrix LISTING RECORD [--cut N]       matrix text to record
//   mindrec descriptor LISTING RECORD [--cut N]   descriptor text to record
//   mindrec brains LISTING RECORD [--cut N]       brain-value list to record
//   mindrec attitudes SECTION SPRITE GOAL          the attitudes of a genome
//                                                 section (genometool's)
//   mindrec print matrix|sprite|goal|brains RECORD
//                                                 a record as text, on stdout
//
// --cut drops the last N bytes, for damaged fixtures. Exits 0 on success, 1
// when a file cannot be read or written or its contents are refused (the
// reason on stderr), 2 on a wrong command line. Records are replaced
// atomically, never left half-written.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "MindText.h"
#include "Platform/Files/AtomicWrite.h"

namespace {

int MindUsage()
{
    std::fprintf(stderr,
                 "usage: mindrec matrix LISTING RECORD [--cut N]\n"
                 "       mindrec descriptor LISTING RECORD [--cut N]\n"
                 "       mindrec brains LISTING RECORD [--cut N]\n"
                 "       mindrec attitudes SECTION SPRITE GOAL\n"
                 "       mindrec print matrix|sprite|goal|brains RECORD\n");
    return 2;
}

bool MindReadFile(const char* path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int MindFail(const std::string& message)
{
    std::fprintf(stderr, "mindrec: %s\n", message.c_str());
    return 1;
}

int MindWrite(const char* path, const std::string& bytes)
{
    const plat::AtomicWriteResult written = plat::WriteFileAtomic(path, std::string_view(bytes));
    if (!written.Ok())
        return MindFail(std::string("cannot write ") + path + ": " + written.Reason());
    return 0;
}

bool MindCut(const char* text, size_t& cut)
{
    if (*text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || v > (1u << 30))
        return false;
    cut = static_cast<size_t>(v);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return MindUsage();
    const std::string mode = argv[1];
    std::string input, output, error;
    if ((mode == "matrix" || mode == "descriptor" || mode == "brains") && (argc == 4 || argc == 6)) {
        size_t cut = 0;
        if (argc == 6 && (std::strcmp(argv[4], "--cut") != 0 || !MindCut(argv[5], cut)))
            return MindUsage();
        if (!MindReadFile(argv[2], input))
            return MindFail(std::string("cannot read ") + argv[2]);
        const bool ok = mode == "matrix"       ? MatrixTextToRecord(input, output, error)
                         : mode == "brains" ? BrainsTextToRecord(input, output, error)
                                            : DescriptorTextToRecord(input, output, error);
        if (!ok)
            return MindFail(std::string(argv[2]) + ": " + error);
        output.resize(output.size() - std::min(output.size(), cut));
        return MindWrite(argv[3], output);
    }
    if (mode == "attitudes" && argc == 5) {
        std::string sprite, goal;
        if (!MindReadFile(argv[2], input))
            return MindFail(std::string("cannot read ") + argv[2]);
        if (!GenomeSectionToAttitudes(input, sprite, goal, error))
            return MindFail(std::string(argv[2]) + ": " + error);
        const int written = MindWrite(argv[3], sprite);
        return written != 0 ? written : MindWrite(argv[4], goal);
    }
    if (mode == "print" && argc == 4) {
        const std::string kind = argv[2];
        if (kind != "matrix" && kind != "sprite" && kind != "goal" && kind != "brains")
            return MindUsage();
        if (!MindReadFile(argv[3], input))
            return MindFail(std::string("cannot read ") + argv[3]);
        const bool ok = kind == "matrix"       ? MatrixRecordToText(input, output, error)
                         : kind == "brains" ? BrainsRecordToText(input, output, error)
                                            : DescriptorRecordToText(input, kind, output, error);
        if (!ok)
            return MindFail(std::string(argv[3]) + ": " + error);
        if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() || std::fflush(stdout) != 0)
            return MindFail("cannot write the output");
        return 0;
    }
    return MindUsage();
}
