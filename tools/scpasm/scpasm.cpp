// scpasm: the animation script assembler.
//
//   scpasm <script text> -o <file.scp>
//   scpasm --list [--kind main|second|downloaded] <file.scp>
//
// The first form assembles the text (docs/scripts.md); each error is printed
// as "file:line: message" and the run exits with 1, leaving no output file
// (the file is written through a temporary one, and an older output is
// removed). The second prints a compiled file back as script text. A bad
// command line exits with 2.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scpasm/ScriptAssembler.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: scpasm <script text> -o <file.scp>\n"
                         "       scpasm --list [--kind main|second|downloaded] <file.scp>\n");
    return 2;
}

int List(const char* kindName, const char* path)
{
    scpasm::FileKind kind = scpasm::FileKind::Main;
    if (std::strcmp(kindName, "second") == 0)
        kind = scpasm::FileKind::Second;
    else if (std::strcmp(kindName, "downloaded") == 0)
        kind = scpasm::FileKind::Downloaded;
    else if (std::strcmp(kindName, "main") != 0)
        return Usage();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the file\n", path);
        return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    std::string error;
    if (!scpasm::ListScript(bytes, kind, text, error)) {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return 1;
    }
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--list") == 0) {
        if (argc == 3)
            return List("main", argv[2]);
        if (argc == 5 && std::strcmp(argv[2], "--kind") == 0)
            return List(argv[3], argv[4]);
        return Usage();
    }
    if (argc != 4 || std::strcmp(argv[2], "-o") != 0)
        return Usage();
    std::vector<std::string> errors;
    if (scpasm::AssembleToFile(argv[1], argv[3], errors))
        return 0;
    for (const std::string& e : errors)
        std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
}
