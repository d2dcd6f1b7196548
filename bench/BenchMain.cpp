#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "Platform/Backend.h"
#include "Platform/System/Memory.h"
#include "Platform/System/Random.h"

namespace {

// The benchmarks that start the world write settings (the current room, the
// furniture's states, the closets' seen names): they get a home folder of
// their own, made before anything reads the settings store and removed at
// the end, so that the user's own store is never read nor written.
class OwnSettingsFolder {
public:
    OwnSettingsFolder()
    {
        std::error_code error;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        std::string pattern = (error ? std::filesystem::path("/tmp") : temp).string() + "/cubbit-bench-home-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("bench: no settings folder of its own");
            std::exit(1);
        }
        m_Folder = pattern;
        const std::string config = m_Folder + "/.config";
        setenv("HOME", m_Folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    ~OwnSettingsFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    OwnSettingsFolder(const OwnSettingsFolder&) = delete;
    OwnSettingsFolder& operator=(const OwnSettingsFolder&) = delete;

private:
    std::string m_Folder;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const OwnSettingsFolder settings;
    // Measured as the program runs: freed heap memory kept for reuse.
    plat::KeepFreedHeapMemory();
    plat::InstallHeadlessBackend();
    plat::SeedRandom(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
