#include <benchmark/benchmark.h>

#include "Platform/Backend.h"
#include "Platform/System/Memory.h"
#include "Platform/System/Random.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Measured as the program runs: freed heap memory kept for reuse.
    plat::KeepFreedHeapMemory();
    plat::InstallHeadlessBackend();
    plat::SeedRandom(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
