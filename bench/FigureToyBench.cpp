// Figure toys: one frame of a dozen figure toys in a room, each updated (the
// toy base, tumbling or resting, the script step at the hold point) and
// drawn into an 8-bit port, half of them spinning as thrown toys do; and one
// alignment of a toy between two points with a stretch. The starter rattle's
// figure is read from the content build's program folder.
//
// Beside each the limit is printed: the figure work alone that the step
// cannot do without (the dozen figures drawn, and the three ball-position
// computations an alignment makes). No library outside the project draws
// or aligns these figures, so there is no peer to print.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchBaby.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/XDrawPort.h"
#include "Objects/ToySprite3D.h"
#include "PeerTiming.h"
#include "Platform/Files/Module.h"
#include "World/Area_Limbo.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

namespace {

constexpr int cFigureToyToys = 12;

class BenchFigureToy : public ToySprite3D {
};

struct FigureToyWorld {
    std::unique_ptr<XDrawPort> port;
    std::vector<BenchFigureToy*> toys; // the world's

    FigureToyWorld()
    {
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, StarterProgramCopy(),
            sizeof g_ShlGlobals->m_programFolder);
        g_ShlGlobals->SetShlRect(XRect(0, 0, 800, 600));
        InitMath();
        for (int i = 0; i < 256; ++i)
            XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
        port = std::make_unique<XDrawPort>();
        const XRect r(0, 0, 800, 600);
        port->XInitPort(&r, 8, true, true, false);
        (new Area_Limbo)->InitArea();
        auto* room = new DownloadArea;
        room->SetAreaName("Bench Room");
        room->RealInitArea();
        g_Oberon.SetHere(*room);
        g_Oberon.RunTransitions();
        for (int i = 0; i < cFigureToyToys; ++i) {
            auto* toy = new BenchFigureToy;
            toy->m_MouthBall = 0;
            toy->m_HandBall = 4;
            toy->InitToyLnzAndScp("Shakelet", sizeof(BenchFigureToy), nullptr);
            g_Oberon.AddZura(*toy);
            g_Oberon.MoveZuraToHere(*toy, -1);
            toy->SetPhysical(false);
            toy->SetDrawPoint(XPoint(60 + (i % 6) * 120, 150 + (i / 6) * 250));
            if (i % 2 == 1)
                toy->Toss();
            toys.push_back(toy);
        }
    }
    ~FigureToyWorld()
    {
        g_Oberon.KillOberon();
        port.reset();
        XLibraryList::s_DLLsToFree.RemoveAll();
        DeleteGlobals();
    }

    void Frame()
    {
        for (BenchFigureToy* toy : toys) {
            toy->SetSpeed(toy->GetAdjValue(eAdjFriction) == ToySprite3D::cTossFriction ? 40 : 0);
            toy->RunUpdate();
            toy->Draw(nullptr, nullptr, port.get(), EStackDraw{});
        }
    }
    void DrawOnly()
    {
        for (BenchFigureToy* toy : toys)
            toy->GetOrbel()->DisplayOrbelFrame(port.get(), toy->GetDrawRect(), toy->GetNextBallState());
    }
};

void BM_FigureToysFrame(benchmark::State& state)
{
    FigureToyWorld world;
    if (world.toys[0]->GetOrbel() == nullptr) {
        state.SkipWithError("the starter rattle's figure is missing");
        return;
    }
    for (auto _ : state)
        world.Frame();
    const std::vector<double> micros = benchpeers::BestRoundMicros({[&] { world.Frame(); }, [&] { world.DrawOnly(); }});
    state.counters["toys"] = cFigureToyToys;
    state.counters["ours us"] = micros[0];
    state.counters["limit: drawing only us"] = micros[1];
}
BENCHMARK(BM_FigureToysFrame)->Unit(benchmark::kMicrosecond);

void BM_AlignToPoints(benchmark::State& state)
{
    FigureToyWorld world;
    BenchFigureToy& toy = *world.toys[0];
    if (toy.GetOrbel() == nullptr) {
        state.SkipWithError("the starter rattle's figure is missing");
        return;
    }
    AlignToyPoints options;
    options.m_MayStretch = true;
    options.m_MayShrink = true;
    int step = 0;
    auto align = [&] {
        const XPoint p1(200, 150);
        const XPoint p2(200 + (step % 40) - 20, 210 + (step % 17));
        ++step;
        toy.AlignToPoints(p1, p2, &options);
    };
    auto limit = [&] {
        // Three ball-position computations of changed states.
        BallState& next = toy.GetNextBallState();
        for (int i = 0; i < 3; ++i) {
            next.SetRoll((step + i) % 64);
            toy.GetOrbel()->GetCartesianCoordinates(next);
        }
        ++step;
    };
    for (auto _ : state)
        align();
    const std::vector<double> micros = benchpeers::BestRoundMicros({align, limit}, 15, 200);
    state.counters["ours us"] = micros[0];
    state.counters["limit: 3 ball computations us"] = micros[1];
}
BENCHMARK(BM_AlignToPoints)->Unit(benchmark::kMicrosecond);

} // namespace
