// Item tables of add-on modules (resource 1003, RCDATA): the bytes put into a
// module file as the table beside the module's name strings, the module
// opened from its path and the table read into a catalogue as the loader
// reads a toy module's, then the records looked up and sorted. The module
// bears the default reader's mark (RCDATA "LOADINFO"), so the catalogue's
// reading from resources looks at it too; a file that is nothing but a pack
// would not load as code, so that way lists nothing and leaves it to the
// module's code.

#include <string>

#include "Foundation/DownloadInfo.h"
#include "Foundation/XDownload.h"
#include "Foundation/XDownloadLoader.h"
#include "Foundation/XLibraryList.h"
#include "FuzzHarness.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"

namespace {

std::vector<uint8_t> Text(const char* s)
{
    return std::vector<uint8_t>(s, s + std::char_traits<char>::length(s));
}

} // namespace

CUBBIT_FUZZ_HARNESS(itemtable)
{
    fuzz::SetUpEnvironment();
    using plat::ResKey;
    plat::ResourcePackWriter writer;
    std::string error;
    writer.Add(ResKey::Number(plat::rt::String), ResKey::Number(cAddonNameString), Text("Fuzz"), error);
    writer.Add(ResKey::Number(plat::rt::String), ResKey::Number(cAddonBreedNameString), Text("FuzzBreed"), error);
    writer.Add(ResKey::Number(plat::rt::RcData), ResKey::Number(cItemTableResource),
        std::vector<uint8_t>(data, data + size), error);
    writer.Add(ResKey::Number(plat::rt::RcData), ResKey::Text("LOADINFO"), {1, 0, 0, 0}, error);
    std::vector<uint8_t> pack = writer.Build();
    const std::vector<uint8_t> trailer = plat::MakePackTrailer(0, uint32_t(pack.size()));
    pack.insert(pack.end(), trailer.begin(), trailer.end());
    fuzz::WriteProgramFile("Resource/Voda/Fuzz.toy", std::string_view(reinterpret_cast<const char*>(pack.data()), pack.size()));

    plat::ModuleHandle module = plat::LoadModuleAsData(fuzz::ProgramPath("Resource/Voda/Fuzz.toy"));
    if (module == nullptr)
        __builtin_trap(); // the harness's own module must open
    fuzz::IgnoringEngineErrors([&] {
        DownloadInfo catalogue;
        auto* list = new XLibraryListSmall(module, nullptr);
        XDownload::GetDefaultLoadInfoFromDLL(catalogue, eLoadType_Voda, "\\Resource\\Voda\\Fuzz.toy", list);
        delete list;
        for (int32_t i = 0; i < catalogue.GetSize(); ++i)
            catalogue.FindLoadInfo(DownloadInfo::_MatchByClassID(catalogue[i].itsClassID));
        catalogue.RelockList();
        DownloadInfo fromResources;
        if (XDownload::GetLoadInfoFromResources(fromResources, eLoadType_Voda, "\\Resource\\Voda\\Fuzz.toy"))
            __builtin_trap(); // not a module that loads as code
    });
    XDownload::FreeDLLs();
}
