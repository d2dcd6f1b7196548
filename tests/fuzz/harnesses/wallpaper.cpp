// The playpen's wallpaper: a BMP file of the wallpaper folder named by the
// "Playpen Wallpaper" setting, read as a one-frame film strip and tiled
// into the stage's tile port (Area::LoadBackground), then the stage's
// background filled from the tiles.
//
// Input: the file's bytes.

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "FuzzHarness.h"
#include "StageHarness.h"
#include "World/Area_Playpen.h"

CUBBIT_FUZZ_HARNESS(wallpaper)
{
    fuzz::SetUpEnvironment();
    fuzz::WriteProgramFile("Resource/Wallpaper/Fuzz", std::string_view(reinterpret_cast<const char*>(data), size));
    SafeStringCopy(g_ShlGlobals->m_playpenWallpaper, "Fuzz", sizeof g_ShlGlobals->m_playpenWallpaper);
    fuzz::Stage();
    fuzz::IgnoringEngineErrors([] {
        Area_Playpen pen;
        pen.LoadBackground();
        fuzz::CopyStageTiles();
    });
    fuzz::Stage().KillTilePort();
}
