// Test entry shared by every suite: the headless backend stands in for the
// machine, the project generator starts from a fixed seed, and the global
// state is put back after every test (support/GlobalReset.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform/Backend.h"
#include "Platform/System/Random.h"
#include "support/BatchResults.h"
#include "support/GlobalReset.h"

// Options the sanitizers read at start-up (each only in a build with that
// sanitizer). The undefined-behaviour checker prints where it fired. The
// thread checker cannot see the synchronisation inside OpenMP's runtime,
// which FluidSynth uses while it loads a SoundFont: that runtime's own
// allocations on its worker threads would be reported as races.
extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libgomp.so.1\n"
           "race:libgomp.so.1\n";
}

// Libraries that keep blocks for the process's life, not ours to report:
// the speech recogniser's library keeps each grammar it parses (its JSGF
// parser never frees them), SDL's video start-up keeps its D-Bus
// connection's buffers in libdbus, and fontconfig's configuration parser
// keeps a block for the dialog font's configuration.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libsphinxbase.so\n"
           "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
    // No test may touch the real user's settings: until a test points the
    // store elsewhere it lives in a folder of this run.
    std::string config = (std::filesystem::temp_directory_path() /
                          ("cubbit-config-" + std::to_string(::getpid()))).string();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    plat::InstallHeadlessBackend();
    plat::SeedRandom(1);
    InstallGlobalReset();
    InstallBatchResults();
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
    return result;
}
