#pragma once
// The starter baby as the content build leaves it, copied into a sandbox's
// program folder: the headless backend, the settings with that program
// folder and the trigonometry tables, ready for FigureViewerBaby().

#include <filesystem>

#include "Engine/Figure/BallDataFixture.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"
#include "support/TestSandbox.h"

namespace fixture {

// Returns the baby's folder in the sandbox. DeleteGlobals() undoes it.
inline std::filesystem::path InstallStarterBaby(TestSandbox& sandbox)
{
    plat::InstallHeadlessBackend();
    NewGlobals(plat::ProgramModule());
    SafeStringCopy(g_ShlGlobals->m_programFolder, sandbox.Program().string().c_str(),
        sizeof g_ShlGlobals->m_programFolder);
    FillTrigTables();
    const std::filesystem::path baby = sandbox.Program() / "FzlFiles" / "Baby";
    std::filesystem::create_directories(baby);
    std::filesystem::copy(CUBBIT_STARTER_BABY_DIR, baby, std::filesystem::copy_options::recursive);
    return baby;
}

} // namespace fixture
