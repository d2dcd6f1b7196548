#pragma once
// What the demos that run in a room module's room share: their program
// folder filled piece by piece, and the room made from its module and
// entered, with the hand.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "DemoWorld.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "support/FixtureWorld.h"

namespace demoworld {

// Copies `relative` (a file or a folder) from `from` to the same place under
// `program`, over what is there. Throws std::runtime_error naming what is
// missing.
inline void CopyIntoProgramFolder(const std::filesystem::path& from, const std::filesystem::path& relative,
    const std::filesystem::path& program)
{
    namespace fs = std::filesystem;
    if (!fs::exists(from / relative))
        throw std::runtime_error("the demo needs " + (from / relative).string());
    fs::create_directories((program / relative).parent_path());
    fs::copy(from / relative, program / relative, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// In a world just emptied: the catalogues loaded, "Limbo" made, the room of
// the module at `module` (a path in the program folder) made, the hand and
// the empty sprite made, and the room entered. Throws std::runtime_error
// when the module does not load or makes no room.
inline DownloadArea& EnterModuleRoom(const char* module)
{
    DownloadInfo::LoadAll();
    (new Area_Limbo)->InitArea();
    DownloadArea* room = nullptr;
    try {
        room = dynamic_cast<DownloadArea*>(g_Oberon.NewArea(module));
    } catch (ErrorType code) {
        XApex::ClearError();
        throw std::runtime_error("the demo room " + std::string(module) + " could not be loaded (error " +
                                 std::to_string(static_cast<int>(code)) + ")");
    }
    if (room == nullptr)
        throw std::runtime_error("the demo room module made no room");
    testsupport::MakeHandAndEmptySprite();
    g_Oberon.SetHere(*room);
    g_Oberon.RunTransitions();
    return *room;
}

} // namespace demoworld
