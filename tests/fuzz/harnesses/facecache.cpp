// The font code's use of the remembered faces ("faces" in the player's cache
// folder): the file at the memory's place as a start finds it, then the game
// faces' fonts made through it, as the first texts of a start make them.
//
// The first byte chooses what stands at the memory's place:
//   0  the rest of the input as the whole file;
//   1  the memory this system wrote, its fingerprint kept (so that the
//      searches are reached), with the rest of the input as its searches;
//   2  the memory this system wrote with its first remembered file moved to
//      a scratch file holding the rest of the input (a file that may be no
//      font);
//   3  a symbolic link to a scratch file holding the rest of the input;
//   4  a named pipe.
// A face that had a font through fontconfig must still get one (else a
// finding); a file that a link names must keep its bytes (else a finding:
// the memory was written through the link); nothing may wait on the pipe.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzHarness.h"
#include "Platform/Draw/Font.h"

namespace facecache_harness {

namespace fs = std::filesystem;

struct GameFace {
    const char* face;
    int weight;
    bool italic;
};

constexpr GameFace kFaces[] = {
    {"MS Sans Serif", 400, false}, {"Arial", 700, false}, {"Times New Roman", 400, true},
    {"Courier New", 400, false},   {"No Such Face", 400, false},
};

struct FaceCacheState {
    std::string folder;  // the scratch cache folder
    std::string memory;  // the memory's place
    std::string written; // the memory this system wrote
    std::vector<bool> hadFont;
};

FaceCacheState& TheState()
{
    static FaceCacheState s_State;
    return s_State;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWhole(const std::string& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// The fonts of the game faces, made afresh from the memory; whether each got one.
std::vector<bool> MakeFonts()
{
    plat::ForgetFaceSearchesForTesting();
    std::vector<bool> made;
    for (const GameFace& f : kFaces) {
        plat::FontSpec spec;
        spec.height = -11;
        spec.face = f.face;
        spec.weight = f.weight;
        spec.italic = f.italic;
        plat::FontHandle font = plat::CreateTextFont(spec);
        made.push_back(font != nullptr);
        plat::DestroyFont(font);
    }
    return made;
}

// Clears the memory's place of whatever the last input left there.
void ClearPlace(const FaceCacheState& s)
{
    std::error_code ignored;
    fs::remove(s.memory, ignored);
}

} // namespace facecache_harness

CUBBIT_FUZZ_SETUP(facecache)
{
    using namespace facecache_harness;
    fuzz::SetUpEnvironment();
    FaceCacheState& s = TheState();
    s.folder = fuzz::ProgramPath("facecache");
    fs::create_directories(s.folder);
    s.memory = s.folder + "/faces";
    plat::SetRememberedFacesFile(s.memory);
    ClearPlace(s);
    s.hadFont = MakeFonts();
    s.written = ReadWhole(s.memory);
}

CUBBIT_FUZZ_HARNESS(facecache)
{
    using namespace facecache_harness;
    fuzz::SetUpEnvironment();
    FaceCacheState& s = TheState();
    if (s.memory.empty())
        FuzzSetUp_facecache();
    if (size == 0)
        return;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string scratch = s.folder + "/scratch";
    std::error_code ignored;
    fs::remove(scratch, ignored);
    ClearPlace(s);
    std::string linked;
    switch (data[0] % 5) {
    case 0: WriteWhole(s.memory, rest); break;
    case 1: {
        const size_t searches = s.written.find("\nface ");
        WriteWhole(s.memory, s.written.substr(0, searches == std::string::npos ? s.written.size() : searches + 1)
                                 + std::string(rest));
        break;
    }
    case 2: {
        std::string text = s.written;
        const size_t file = text.find("\nfile ");
        if (file != std::string::npos) {
            const size_t start = file + 6;
            const size_t end = text.find(' ', start);
            if (end != std::string::npos)
                text.replace(start, end - start, scratch);
        }
        WriteWhole(scratch, rest);
        WriteWhole(s.memory, text);
        break;
    }
    case 3:
        WriteWhole(scratch, rest);
        linked = std::string(rest);
        fs::create_symlink(scratch, s.memory, ignored);
        break;
    default: ::mkfifo(s.memory.c_str(), 0600); break;
    }
    const std::vector<bool> made = MakeFonts();
    for (size_t i = 0; i < made.size(); ++i)
        if (s.hadFont[i] && !made[i])
            __builtin_trap(); // a face lost its font through the memory
    if (data[0] % 5 == 3 && ReadWhole(scratch) != linked)
        __builtin_trap(); // the memory was written through a link
    ClearPlace(s);
    fs::remove(scratch, ignored);
}
