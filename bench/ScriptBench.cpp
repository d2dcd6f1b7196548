// Animation scripts: the transition search on a matrix of 50 positions
// whose only chain between the two ends of the benchmark has the most links
// the search allows, and a failed search on the same matrix (every chain
// tried); and the interpreter's steps of the starter baby playing its
// actions with a layered action running on a track.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FigureViewerDraw.h"
#include "Figure/Linez.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "Platform/Files/Module.h"
#include "Script/ScriptSprite.h"
#include "Sound/CDxSound.h"
#include "scpasm/ScriptAssembler.h"

namespace {

// Positions 0 and 49 are the ends; 1-12, 13-24, 25-36 and 37-48 are four
// layers, each fully linked within itself. Position 0 leads into the first
// layer, each layer into the next, and the last layer into 49, except that
// from the second layer into the third only 24 -> 36 leads, and from the
// third into the fourth only 36 -> 48: every shorter try fails first.
std::string LayeredMatrixText(bool bridged)
{
    std::vector<std::pair<int, int>> links;
    const auto layer = [](int k) { return 1 + 12 * k; };
    for (int k = 0; k < 4; ++k)
        for (int a = layer(k); a < layer(k + 1); ++a)
            for (int b = layer(k); b < layer(k + 1); ++b)
                if (a != b)
                    links.emplace_back(a, b);
    for (int a = layer(0); a < layer(1); ++a)
        links.emplace_back(0, a);
    for (int a = layer(0); a < layer(1); ++a)
        for (int b = layer(1); b < layer(2); ++b)
            links.emplace_back(a, b);
    if (bridged)
        links.emplace_back(24, 36);
    links.emplace_back(36, 48);
    for (int a = layer(3); a < layer(4); ++a)
        links.emplace_back(a, 49);

    std::string text = "kind main\n";
    for (int p = 0; p < 50; ++p)
        text += "position p" + std::to_string(p) + " " + std::to_string(p) + "\n";
    text += "action idle 0 from p0 to p0 neutral\n  variant 0\nend\n";
    for (size_t i = 0; i < links.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        text += "action t" + number + " " + number + " from p" + std::to_string(links[i].first) + " to p" +
            std::to_string(links[i].second) + " transition\n  variant 1\nend\n";
    }
    return text;
}

void BuildTransition(benchmark::State& st, bool bridged)
{
    const scpasm::AssembleResult script = scpasm::AssembleText(LayeredMatrixText(bridged), "matrix.txt");
    if (!script.ok) {
        st.SkipWithError(script.errors.empty() ? "assembly failed" : script.errors.front().c_str());
        return;
    }
    NewGlobals(plat::ProgramModule());
    {
        ScriptSprite sprite;
        sprite.LoadScripts("\\matrix.scp", nullptr, script.bytes.data(), static_cast<int>(script.bytes.size()));
        int32_t path[ScriptSprite::cMaxTransitionPath] = {};
        if (sprite.BuildTransition(path, 0, 49) != bridged)
            st.SkipWithError("the matrix does not give the chain it was built for");
        for (auto _ : st) {
            benchmark::DoNotOptimize(sprite.BuildTransition(path, 0, 49));
            benchmark::ClobberMemory();
        }
    }
    DeleteGlobals();
}

// Globals and a program folder holding the starter baby, in the temporary
// folder under a name drawn afresh (benchmarks of other checkouts may run
// beside this one).
struct ScriptBenchWorld {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("cubbit-script-bench-" + std::to_string(std::random_device{}()));

    ScriptBenchWorld()
    {
        const std::filesystem::path baby = folder / "FzlFiles" / "Baby";
        std::filesystem::create_directories(baby);
        std::filesystem::copy(CUBBIT_STARTER_BABY_DIR, baby, std::filesystem::copy_options::recursive);
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, folder.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
        InitMath();
    }
    ~ScriptBenchWorld()
    {
        XLibraryList::s_DLLsToFree.RemoveAll();
        DeleteGlobals();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// One PopScript of the starter baby (both its script files) playing its
// idle, transition, crawling and rocking actions in turn (each queued with
// PushStoredAction when the words run out, so the transitions between them
// are queued too), with armReach playing endlessly on layered track 2 (the
// sitting idle plays its own reach on track 3).
void PopScriptSteps(benchmark::State& st)
{
    ScriptBenchWorld world;
    {
        const FigureViewerSource source = FigureViewerBaby();
        FigureViewerFigure description(source);
        ScriptSprite sprite;
        sprite.InitScriptSprite(source.folder.c_str(), description.Description(), source.tag.c_str(),
            static_cast<int32_t>(sizeof(ScriptSprite)), eInitModeFull);
        sprite.LoadScripts("\\FzlFiles\\Baby\\baby.scp", "\\FzlFiles\\Baby\\cu\\cu.scp", nullptr, 0);
        sprite.GetNextBallState().m_Scale = description.Description().m_DefaultScales[0];
        sprite.GetNextBallState().m_BallScale = description.Description().m_DefaultScales[1];
        sprite.SetDrawRect(XRect(200, 200, 200, 200));
        sprite.PushLayeredAction(8, -1, 999, 2, -1);
        const int32_t actions[] = {0, 9, 10, 11, 4, 5, 6, 7, 12};
        size_t next = 0;
        int result = 1;
        for (auto _ : st) {
            if (result & 1) {
                sprite.PushStoredAction(actions[next], -1, false);
                next = (next + 1) % std::size(actions);
                // The baby crawls away; it is brought back now and then.
                sprite.SetDrawRect(XRect(200, 200, 200, 200));
            }
            result = sprite.PopScript();
            benchmark::DoNotOptimize(result);
        }
        if (sprite.GetCloneBlock().m_TrackPlayCount[2] != 999)
            st.SkipWithError("the layered track did not keep playing");
    }
}

} // namespace

BENCHMARK(PopScriptSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildTransition, five_links_of_50_positions, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BuildTransition, failed_of_50_positions, false)->Unit(benchmark::kMicrosecond);
