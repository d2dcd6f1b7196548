// Rooms of room modules: the parts a room reads by its art word (string
// 1002) put into a module's resource pack (the word, its surface map, its
// sound list, its event-banner table and its menu icon), the module opened
// as data and a room made on it as a room module's factory makes one, then
// used: the surface queried inside and past its edges, the icon loaded, the
// room taken out of the world again.

#include <string>
#include <vector>

#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XDownload.h"
#include "Foundation/XDownloadLoader.h"
#include "Foundation/XLibraryList.h"
#include "FuzzHarness.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ResourcePack.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

namespace {

std::vector<uint8_t> RoomBytes(std::string_view part)
{
    return std::vector<uint8_t>(part.begin(), part.end());
}

} // namespace

CUBBIT_FUZZ_HARNESS(room)
{
    fuzz::SetUpEnvironment();
    // Parts: the art word, the surface map, the sound list, the event
    // banners, the icon; a missing part is a resource the module lacks.
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    const std::string word(parts.empty() ? std::string_view() : parts[0].substr(0, 40));
    using plat::ResKey;
    plat::ResourcePackWriter writer;
    std::string error;
    writer.Add(ResKey::Number(plat::rt::String), ResKey::Number(cAddonNameString), RoomBytes("Fuzz Room"), error);
    writer.Add(ResKey::Number(plat::rt::String), ResKey::Number(cAddonBreedNameString), RoomBytes("FuzzRoom"), error);
    writer.Add(ResKey::Number(plat::rt::String), ResKey::Number(1002), RoomBytes(word), error);
    const char* const types[] = {"SRF", "TXT", "TXT", "BMP"};
    const std::string names[] = {word, "Sounds_Area_" + word, "BEvent_" + word, "Icon_" + word};
    for (size_t i = 0; i < 4 && i + 1 < parts.size(); ++i)
        writer.Add(ResKey::Text(types[i]), ResKey::Text(names[i]), RoomBytes(parts[i + 1]), error);
    std::vector<uint8_t> pack = writer.Build();
    const std::vector<uint8_t> trailer = plat::MakePackTrailer(0, uint32_t(pack.size()));
    pack.insert(pack.end(), trailer.begin(), trailer.end());
    fuzz::WriteProgramFile("Resource/Area/Fuzz.env", std::string_view(reinterpret_cast<const char*>(pack.data()), pack.size()));

    plat::ModuleHandle module = plat::LoadModuleAsData(fuzz::ProgramPath("Resource/Area/Fuzz.env"));
    if (module == nullptr)
        __builtin_trap(); // the harness's own module must open
    LoadInfo info(5100, "Fuzz Room");
    info.itsLoadType = eLoadType_Area;
    SafeStringCopy(info.itsDLLName, "\\Resource\\Area\\Fuzz.env", sizeof info.itsDLLName);
    auto* room = new DownloadArea;
    fuzz::IgnoringEngineErrors([&] {
        room->InitDownload(info, new XLibraryListSmall(module, nullptr));
        for (const int x : {-100000, -1, 0, 1, 37, 640, 1023, 1024, 100000}) {
            for (const int y : {-100000, -1, 0, 300, 767, 768, 100000}) {
                const XPoint p(x, y);
                room->GetSurfaceAt(p);
                room->GetHorizonAt(p);
                room->GetSmoothHorizonAt(p);
                room->GetTheWallAt(p);
                room->GetBounceyAt(p, 3.0);
            }
            room->GetLowestHorizonAt(x, x + 500);
        }
        if (plat::BitmapHandle icon = room->LoadAreaIcon("Fuzz Room"))
            plat::DestroyBitmap(icon);
    });
    g_Oberon.RemArea(*room);
    delete room;
    XDownload::FreeDLLs();
}
