// A room's background picture read through its module: the BMP resource
// named after the room's art word (string 1002) in a room module opened as
// data, read as a one-frame film strip by the room (DownloadArea's
// LoadBackground) and tiled into the stage's tile port, then the stage's
// background filled from the tiles.
//
// Input: the picture's bytes.

#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "FuzzHarness.h"
#include "ModuleHarness.h"
#include "StageHarness.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

CUBBIT_FUZZ_HARNESS(roompicture)
{
    fuzz::SetUpEnvironment();
    using plat::ResKey;
    const std::string_view picture(reinterpret_cast<const char*>(data), size);
    plat::ModuleHandle module = fuzz::WriteDataModule("Resource/Area/FuzzPicture.env", "Fuzz Picture", "FuzzPicture",
        {{ResKey::Number(plat::rt::String), ResKey::Number(1002), "FuzzPicture"},
            {ResKey::Text("BMP"), ResKey::Text("FuzzPicture"), picture}});
    LoadInfo info(5101, "Fuzz Picture");
    info.itsLoadType = eLoadType_Area;
    SafeStringCopy(info.itsDLLName, "\\Resource\\Area\\FuzzPicture.env", sizeof info.itsDLLName);
    fuzz::Stage();
    auto* room = new DownloadArea;
    fuzz::IgnoringEngineErrors([&] {
        room->InitDownload(info, new XLibraryListSmall(module, nullptr));
        room->LoadBackground();
        fuzz::CopyStageTiles();
    });
    fuzz::Stage().KillTilePort();
    g_Oberon.RemArea(*room);
    delete room;
    XDownload::FreeDLLs();
}
