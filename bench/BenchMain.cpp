#include <benchmark/benchmark.h>

#include "Platform/Backend.h"
#include "Platform/System/Random.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    plat::InstallHeadlessBackend();
    plat::SeedRandom(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
