// A benchmark's own program folder under the temporary folder, holding the
// starter baby, set up as the program folder of fresh shell globals.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Platform/Files/Module.h"

inline std::filesystem::path BenchFolder(const char* tag)
{
    return std::filesystem::temp_directory_path() /
           ("cubbit-" + std::string(tag) + "-bench-" + std::to_string(std::random_device{}()));
}

inline void InstallBenchBaby(const std::filesystem::path& folder)
{
    const std::filesystem::path baby = folder / "FzlFiles" / "Baby";
    std::filesystem::create_directories(baby);
    std::filesystem::copy(CUBBIT_STARTER_BABY_DIR, baby,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    NewGlobals(plat::ProgramModule());
    SafeStringCopy(g_ShlGlobals->m_programFolder, folder.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
}
