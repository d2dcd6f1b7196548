// A benchmark's own program folder under the temporary folder, holding the
// starter baby, set up as the program folder of fresh shell globals.
#pragma once

#include <cstdlib>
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

// The content build's program folder (art, resources, figures and the new
// baby's profile), copied on first use into the benchmark program's own
// home folder, which the program removes at its end. The benchmarks whose
// frames make the first baby run on this copy: that baby is saved into the
// program folder's "Adopted Cubbit", which must never be the build's.
inline const char* StarterProgramCopy()
{
    static const std::string folder = [] {
        const char* home = std::getenv("HOME"); // the program's own (BenchMain.cpp)
        const std::filesystem::path to =
            std::filesystem::path(home != nullptr ? home : std::filesystem::temp_directory_path().string()) /
            "program";
        const std::filesystem::path from(CUBBIT_STARTER_PROGRAM_DIR);
        std::filesystem::create_directories(to);
        for (const char* part : {"Art", "Resource", "FzlFiles"})
            std::filesystem::copy(from / part, to / part,
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(from / "baby.dat", to / "baby.dat",
            std::filesystem::copy_options::overwrite_existing);
        return to.string();
    }();
    return folder.c_str();
}
