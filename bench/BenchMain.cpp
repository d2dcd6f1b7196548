#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Foundation/XApex.h"
#include "StarterWorld.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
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

// Passes every report on to the reporter the flags chose and counts the
// runs that ended in an error, so that the program's exit status tells.
class ErrorCountingReporter : public benchmark::BenchmarkReporter {
public:
    ErrorCountingReporter() : m_Display(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context& context) override { return m_Display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (run.error_occurred) {
                ++m_Errors;
                std::fprintf(stderr, "bench: %s failed: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
            }
        }
        m_Display->ReportRuns(reports);
    }
    void Finalize() override { m_Display->Finalize(); }

    int Errors() const { return m_Errors; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_Display;
    int m_Errors = 0;
};

// Ends whatever world a benchmark left, here rather than in the static
// destructors after main: by then the modules its objects came from may be
// gone. Normally nothing is left; a benchmark that threw may leave the world
// it was making.
void EndWhatIsLeft()
{
    if (g_FuzloApp.m_PetModule != nullptr)
        testsupport::EndShellAndWorld(g_FuzloApp.m_PetModule);
    XLibraryList::s_FreeDLLs();
    DeleteGlobals();
}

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
    // No benchmark may save a baby into the build's program folder (the
    // starter content's copy is the benchmarks' own, BenchBaby.h).
    const std::filesystem::path adopted = std::filesystem::path(CUBBIT_STARTER_PROGRAM_DIR) / "Adopted Cubbit";
    std::error_code ignored;
    const bool adoptedBefore = std::filesystem::exists(adopted, ignored);
    ErrorCountingReporter reporter;
    // A benchmark that throws ends the program with a message and a failing
    // status rather than through std::terminate.
    try {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: a benchmark threw: %s\n", e.what());
        EndWhatIsLeft();
        return 1;
    } catch (ErrorType code) {
        // The engine's own errors (a missing palette or art file in the
        // benchmark's program folder, for one), with the texts they carry.
        std::fprintf(stderr, "bench: a benchmark raised engine error %d (\"%s\", \"%s\")\n", static_cast<int>(code),
                     XApex::theirErrorParamString1, XApex::theirErrorParamString2);
        if (!plat::LastModuleError().empty())
            std::fprintf(stderr, "bench: the last module that did not load: %s\n", plat::LastModuleError().c_str());
        EndWhatIsLeft();
        return 1;
    } catch (...) {
        std::fprintf(stderr, "bench: a benchmark threw an error that is neither an engine error nor a std::exception\n");
        EndWhatIsLeft();
        return 1;
    }
    benchmark::Shutdown();
    EndWhatIsLeft();
    if (benchworld::StarterWorld::LeakedModuleWorlds() > 0) {
        std::fprintf(stderr, "bench: %d world(s) left modules loaded\n", benchworld::StarterWorld::LeakedModuleWorlds());
        return 1;
    }
    if (!adoptedBefore && std::filesystem::exists(adopted, ignored)) {
        std::fprintf(stderr, "bench: a benchmark saved babies into the build's program folder: %s\n",
                     adopted.string().c_str());
        return 1;
    }
    if (reporter.Errors() > 0) {
        std::fprintf(stderr, "bench: %d benchmark run(s) failed\n", reporter.Errors());
        return 1;
    }
    return 0;
}
