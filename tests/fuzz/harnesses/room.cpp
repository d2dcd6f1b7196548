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
#include "ModuleHarness.h"
#include "Platform/Draw/Gdi.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

CUBBIT_FUZZ_HARNESS(room)
{
    fuzz::SetUpEnvironment();
    // Parts: the art word, the surface map, the sound list, the event
    // banners, the icon; a missing part is a resource the module lacks.
    const std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
    const std::string word(parts.empty() ? std::string_view() : parts[0].substr(0, 40));
    using plat::ResKey;
    std::vector<fuzz::ModuleResource> resources{{ResKey::Number(plat::rt::String), ResKey::Number(1002), word}};
    const char* const types[] = {"SRF", "TXT", "TXT", "BMP"};
    const std::string names[] = {word, "Sounds_Area_" + word, "BEvent_" + word, "Icon_" + word};
    for (size_t i = 0; i < 4 && i + 1 < parts.size(); ++i)
        resources.push_back({ResKey::Text(types[i]), ResKey::Text(names[i]), parts[i + 1]});
    plat::ModuleHandle module = fuzz::WriteDataModule("Resource/Area/Fuzz.env", "Fuzz Room", "FuzzRoom", resources);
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
