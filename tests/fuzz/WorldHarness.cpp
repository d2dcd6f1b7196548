/*
 * Prepares and tears down the worlds that harnesses run against, either the full program on copied
 * starter content or a bare two-area one built in memory. The full run copies the content first,
 * starts the shell, draws frames and shuts down again, even when the start or a frame raised an
 * engine error. Both kinds work on the same global shell and Oberon state, so each has to be ended
 * before the next begins. Adopted records go into static tables that outlive the call.
 */
#include "WorldHarness.h"

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "Figure/LnzInfo.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "FuzzHarness.h"
#include "Graphics/XDrawPort.h"
#include "Records/FuzloInfo.h"
#include "Shell/FuzloApp.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"
#include "World/PetModule.h"
#include "support/FixtureWorld.h"

namespace fuzz {

void InstallStarterProgram()
{
    static bool s_Installed = false;
    if (s_Installed)
        return;
    // Set before the copying, so a copy that throws is not tried again by a later call.
    s_Installed = true;
    namespace fs = std::filesystem;
    const auto replace = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    for (const char* folder : {"Art", "Resource", "FzlFiles"})
        fs::copy(fs::path(CUBBIT_STARTER_PROGRAM_DIR) / folder, fs::path(ProgramPath(folder)), replace);
    // The first frame makes a baby from the generator profile in the
    // program's folder.
    fs::copy_file(fs::path(CUBBIT_STARTER_PROGRAM_DIR) / "baby.dat", fs::path(ProgramPath("baby.dat")),
        fs::copy_options::overwrite_existing);
    IgnoringEngineErrors([] { DownloadInfo::LoadAll(); });
}

std::string StarterProgramFile(std::string_view relative)
{
    return (std::filesystem::path(CUBBIT_STARTER_PROGRAM_DIR) / relative).string();
}

void InstallStarterFolder(const char* folder)
{
    static std::set<std::string> s_Installed;
    // The name is recorded before the copy and copy errors are dropped, so a folder that fails to
    // copy is not retried.
    if (!s_Installed.insert(folder).second)
        return;
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::copy(fs::path(CUBBIT_STARTER_PROGRAM_DIR) / folder, fs::path(ProgramPath(folder)),
        fs::copy_options::recursive | fs::copy_options::overwrite_existing, ignored);
}

void RunStarterWorld(int frames, const std::function<void()>& during)
{
    InstallStarterProgram();
    // Declared outside the lambda so that the shutdown below can tell a finished start from one
    // that threw, which leaves this null.
    PetModule* module = nullptr;
    IgnoringEngineErrors([&] {
        module = testsupport::StartShellAndWorld();
        XDrawPort::ScreenPortScope port;
        for (int frame = 0; frame < frames; ++frame) {
            module->DoDrawFrame();
            // With `frames` at 0 the loop body never runs, and neither does `during`.
            if (frame == 0 && during)
                during();
        }
    });
    IgnoringEngineErrors([&] {
        g_ShlGlobals->m_shuttingDown = true;
        // A start that failed part way left its module with the application.
        testsupport::EndShellAndWorld(module != nullptr ? module : g_FuzloApp.m_PetModule);
        g_ShlGlobals->m_shuttingDown = false;
    });
    g_ShlGlobals->m_started = false;
}

void MakeSmallWorld()
{
    g_Oberon.KillOberon();
    // Has to come before the room is set up, since its boundary is read back from this rectangle.
    g_ShlGlobals->SetShlRect(XRect(0, 0, 640, 480));
    auto* room = new DownloadArea;
    room->SetAreaName("Room");
    room->RealInitArea();
    room->SetWorldBoundary(g_ShlGlobals->GetShlRect());
    auto* limbo = new Area_Limbo;
    limbo->InitArea();
    g_Oberon.SetHere(*room);
    g_Oberon.RunTransitions();
}

void EndSmallWorld()
{
    g_Oberon.KillOberon();
}

FuzloInfo* AdoptRecordFromParts(const std::vector<std::string_view>& parts, LoadInfo& info)
{
    if (parts.empty())
        return nullptr;
    std::istringstream header{std::string(parts[0])};
    info.StreamIn(header);
    // Returning here leaves both tables untouched, though `info` may be partly filled.
    if (!header)
        return nullptr;
    auto* record = new FuzloInfo;
    FuzloInfo::s_AdoptedPetLoadInfo.Append(info);
    FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
    if (parts.size() > 1) {
        std::istringstream figure{std::string(parts[1])};
        // The record is already in both tables, so a figure that fails to read does not remove it.
        record->GetLnzInfo().StreamIn(figure);
    }
    return record;
}

} // namespace fuzz
