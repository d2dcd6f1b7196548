// The catalogue's reading of an add-on from its resources, on a real code
// module: the first byte chooses the ELF part (even: a toy module of the
// game, "Food Blob.toy" of the content build, which exports "GetDLLVersion";
// odd: a shared object that is not one of the game's, the program's
// sound library),
// the rest is the resource pack attached after it (seeds: the toy's own
// marked pack and an unmarked one). The module is scanned as the toy
// folder's scan reads a new file, then each record it listed is made as a
// room's fill makes its items, and deleted.
// A module that is not the game's must list nothing either way, and one the
// reading from resources takes (its pack marked) must not be loaded as code
// by it (else a finding); no failure to make an item may escape
// (DLLNewOrTell tells and gives nothing).

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "FuzzHarness.h"
#include "Platform/Files/ResourcePack.h"
#include "WorldHarness.h"

namespace catalogueroute_harness {

struct Images {
    std::string game;    // the ELF part of a game module
    std::string foreign; // a shared object that is not a game module
};

// A file's bytes up to its pack (the whole file when it has none).
std::string ElfPart(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.size() >= 16 && bytes.compare(bytes.size() - 8, 8, "CubbPack") == 0) {
        uint32_t offset = 0;
        std::memcpy(&offset, bytes.data() + bytes.size() - 16, sizeof offset);
        if (offset <= bytes.size() - 16)
            bytes.resize(offset);
    }
    return bytes;
}

Images& TheImages()
{
    static Images s_Images;
    return s_Images;
}

} // namespace catalogueroute_harness

CUBBIT_FUZZ_SETUP(catalogueroute)
{
    using namespace catalogueroute_harness;
    fuzz::SetUpEnvironment();
    Images& images = TheImages();
    images.game = ElfPart(fuzz::StarterProgramFile("Resource/Voda/Food Blob.toy"));
    images.foreign = ElfPart(fuzz::StarterProgramFile("libHearloop.so"));
    if (images.game.empty() || images.foreign.empty())
        __builtin_trap(); // the harness's own modules must be there
}

CUBBIT_FUZZ_HARNESS(catalogueroute)
{
    using namespace catalogueroute_harness;
    fuzz::SetUpEnvironment();
    if (TheImages().game.empty())
        FuzzSetUp_catalogueroute();
    if (size == 0)
        return;
    const bool game = data[0] % 2 == 0;
    std::string file = game ? TheImages().game : TheImages().foreign;
    const std::string_view pack(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<uint8_t> trailer = plat::MakePackTrailer(uint32_t(file.size()), uint32_t(pack.size()));
    file.append(pack);
    file.append(trailer.begin(), trailer.end());
    // A new name per input: the loader keeps what it once opened by name.
    static unsigned s_Count = 0;
    const std::string name = "Route" + std::to_string(s_Count++ % 2) + ".toy";
    const std::string relative = "Resource/Voda/" + name;
    const std::string dll = "\\Resource\\Voda\\" + name;
    fuzz::RemoveProgramFile(relative);
    fuzz::WriteProgramFile(relative, file);

    DownloadInfo& toys = DownloadInfo::GetToyInfo();
    toys.RemoveAll();
    // The two ways of GetLoadInfoFromDLL, one after the other.
    bool fromResources = false;
    fuzz::IgnoringEngineErrors(
        [&] { fromResources = XDownload::GetLoadInfoFromResources(toys, eLoadType_Voda, dll.c_str()); });
    if (fromResources && !game) {
        if (void* held = dlopen(fuzz::ProgramPath(relative).c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
            dlclose(held);
            __builtin_trap(); // its code loaded by the reading from resources
        }
    }
    if (!fromResources)
        fuzz::IgnoringEngineErrors([&] { XDownload::GetLoadInfoFromCode(toys, eLoadType_Voda, dll.c_str()); });
    if (!game && toys.GetSize() != 0)
        __builtin_trap(); // a module that is not the game's listed
    std::vector<LoadInfo> listed;
    for (int32_t i = 0; i < toys.GetSize() && i < 5; ++i)
        listed.push_back(toys[i]);
    for (const LoadInfo& record : listed) {
        fuzz::IgnoringEngineErrors([&] {
            XDownload* made = XDownload::DLLNewOrTell(eLoadType_Voda, record.itsDLLName, record.itsItemIndex);
            delete made;
        });
    }
    toys.RemoveAll();
    XDownload::FreeDLLs();
}
