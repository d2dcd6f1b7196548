// The figure mixer: one child (adult and young description) of the two
// starter babies with the ancestors already loaded, and the same including
// loading the ancestors from their files. The counter "mixer_bytes" is the
// size of one mixer, the call's largest block (DoLnzMate keeps at most one
// alive, beside a scratch description).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "BenchBaby.h"
#include "FigureViewerDraw.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "Heredity/XPhenotype.h"
#include "Heredity/XSex.h"
#include "Platform/Files/Module.h"

namespace {

struct MixBenchWorld {
    std::filesystem::path folder = BenchFolder("mix");
    std::unique_ptr<FigureViewerFigure> figure;

    MixBenchWorld()
    {
        InstallBenchBaby(folder);
        InitMath();
        figure = std::make_unique<FigureViewerFigure>(FigureViewerBaby());
    }
    ~MixBenchWorld()
    {
        figure.reset();
        XLibraryList::s_DLLsToFree.RemoveAll();
        DeleteGlobals();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// Both babies as ancestors: Pip's coat, ears, head, legs and spots, the first
// baby's everything else.
void LoadParents(XPhenotype& p)
{
    p.AppendAncestor("\\FzlFiles\\Baby\\baby.lnz", 1, nullptr);
    p.AppendAncestor("\\FzlFiles\\Baby\\pip.lnz", 1, nullptr);
    p.SetTrait(eTrait_FurPattern, 1);
    p.SetTrait(eTrait_EarSize, 1);
    p.SetTrait(eTrait_HeadSize, 1);
    p.SetTrait(eTrait_LegSize, 1);
    p.SetTrait(eTrait_Spot1, 1);
    p.SetTrait(eTrait_SpotFactor, 60);
    p.SetRandSeed(3);
}

void BM_MixLoaded(benchmark::State& state)
{
    MixBenchWorld world;
    XPhenotype p;
    LoadParents(p);
    Linez adult(nullptr);
    Linez young(nullptr);
    for (auto _ : state) {
        DoLnzMate(adult, young, p, world.figure->Figure());
        benchmark::DoNotOptimize(adult.m_NumLinez);
    }
    state.counters["mixer_bytes"] = static_cast<double>(sizeof(XSex));
}
BENCHMARK(BM_MixLoaded)->Unit(benchmark::kMillisecond);

void BM_MixWithLoading(benchmark::State& state)
{
    MixBenchWorld world;
    Linez adult(nullptr);
    Linez young(nullptr);
    for (auto _ : state) {
        XPhenotype p;
        LoadParents(p);
        DoLnzMate(adult, young, p, world.figure->Figure());
        benchmark::DoNotOptimize(adult.m_NumLinez);
    }
    state.counters["mixer_bytes"] = static_cast<double>(sizeof(XSex));
}
BENCHMARK(BM_MixWithLoading)->Unit(benchmark::kMillisecond);

} // namespace
