// HouseRoomsDemo: opens a window on the house's own rooms, the playroom, the
// nursery, the attic and the kitchen, one after the other, driven by a fixed
// script of mouse moves and clicks (see HouseRoomsDemoScene.h). It copies what it
// needs from next to the program into a folder of its own, with settings of
// its own (so the rooms' first fill shows every time and the game's settings
// stay untouched), and removes the folder at the end.
//
//   HouseRoomsDemo [milliseconds]
//
// Runs for the given time (default 20000 ms) or until a key or mouse button
// is pressed in the window, at about 30 frames a second. Runs under a
// virtual display too:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<config>/bin/HouseRoomsDemo 6000

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "DemoRunner.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "HouseRoomsDemoScene.h"
#include "Platform/Files/Module.h"
#include "Platform/Settings/SettingsStore.h"

namespace {

// The scene in the demo's own program folder.
class HouseRoomsLoop : public SceneLoop<HouseRoomsDemoScene> {
public:
    using SceneLoop<HouseRoomsDemoScene>::SceneLoop;
};

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path source = fs::path(plat::ModuleFileName(plat::ProgramModule())).parent_path();
    std::string pattern = (fs::temp_directory_path(error) / "cubbit-house-rooms-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "HouseRoomsDemo: no folder of its own could be made\n");
        return 1;
    }
    const fs::path folder(pattern);
    const fs::path program = folder / "program";
    int result = 1;
    try {
        HouseRoomsDemoScene::PrepareProgramFolder(source, program);
        plat::SetSettingsFolderForTesting((folder / "settings").string());
        result = RunDemo({"HouseRoomsDemo", "Cubbit house rooms", cHouseRoomsDemoWidth, cHouseRoomsDemoHeight, 33},
            DemoDuration(argc, argv, 20000), [&] {
                SafeStringCopy(g_ShlGlobals->m_programFolder, program.string().c_str(),
                    sizeof g_ShlGlobals->m_programFolder);
                return std::make_unique<HouseRoomsLoop>();
            });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "HouseRoomsDemo: %s\n", e.what());
    }
    fs::remove_all(folder, error);
    return result;
}
