// The end-of-step work of a living figure: one interpreter step of the
// starter baby whose head, eyes, arms and torso follow a moving sprite,
// with a layered track running, every fudger of init mode 0 aiming, the
// clipping to a room's horizon and the window, and footstep cues on every
// frame; and the one-off cost of an align request, whose start simulates
// the frames ahead and puts the sprite back.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "BenchBaby.h"
#include "FigureViewerDraw.h"
#include "StarterBabyCharacter.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Platform/Files/Module.h"
#include "Script/ScriptSprite.h"
#include "Script/Stack.h"
#include "World/DownloadArea.h"
#include "World/Oberon.h"

namespace {

constexpr int32_t W(ScriptVerb verb)
{
    return VerbWord(verb);
}

// A floor whose horizon slopes, and footsteps that are counted.
class BenchRoom : public DownloadArea {
public:
    BenchRoom() { SetAreaName("Bench room"); }
    void RealGoToArea() override {}
    void RealExitArea() override {}
    int GetHorizonAt(const XPoint& p) const override { return 300 + p.x / 8; }
    void PlayFootstep(const XPoint&, bool, EFoot, bool, bool) override { ++m_Steps; }
    long m_Steps = 0;
};

// The starter baby, clipped as a character in a room.
using BenchBaby = StarterBabyCharacter;

// Globals, the starter baby in a program folder of its own, and a world
// whose current room is the bench room.
struct TrackingBenchWorld {
    std::filesystem::path folder = BenchFolder("tracking");
    std::unique_ptr<FigureViewerFigure> figure;

    TrackingBenchWorld()
    {
        InstallBenchBaby(folder);
        g_ShlGlobals->m_shlRect = XRect(0, 0, 800, 600);
        InitMath();
        figure = std::make_unique<FigureViewerFigure>(FigureViewerBaby());
        auto* room = new BenchRoom;
        g_Oberon.AddArea(*room);
        g_Oberon.SetHere(*room);
        g_Oberon.RunTransitions();
    }
    ~TrackingBenchWorld()
    {
        g_Oberon.KillOberon();
        figure.reset();
        DeleteGlobals();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::unique_ptr<BenchBaby> MakeBaby()
    {
        auto baby = std::make_unique<BenchBaby>();
        const FigureViewerSource source = FigureViewerBaby();
        baby->InitScriptSprite(source.folder.c_str(), figure->Description(), source.tag.c_str(), sizeof(BenchBaby),
            eInitModeFull);
        baby->GetNextBallState() = figure->StateOf(FigureViewerPose{});
        baby->GetCurBallState() = baby->GetNextBallState();
        baby->SetDrawRect(XRect(200, 150, 400, 450));
        return baby;
    }
};

// Frame words with a footstep cue before each.
void PushCrawl(Stack& stack, int frames)
{
    constexpr int32_t cues[] = {stepHandL, stepFootR, stepHandR, stepFootL};
    for (int f = 0; f < 8; ++f) {
        stack.Push(W(ScriptVerb::cueCode1));
        stack.Push(cues[f % 4]);
        stack.Push(f % frames);
    }
}

void TrackingStep(benchmark::State& st)
{
    TrackingBenchWorld w;
    std::unique_ptr<BenchBaby> baby = w.MakeBaby();
    const int frames = std::max(1, w.figure->FrameCount());
    ScriptSprite target;
    target.SetDrawRect(XRect(0, 0, 20, 20));
    baby->SetHeadTracking(true, &target, HeadTrackMode{0}, 700, false);
    baby->SetArmLTracking(true, &target, 700);
    baby->SetArmRTracking(true, &target, 700);
    baby->SetTorsoTracking(true, &target, 700);
    baby->EyesPleased(40);
    ScriptSprite::CloneBlock& b = baby->GetCloneBlock();
    b.m_TrackBaseFrame[0] = 0;
    b.m_TrackPlayCount[0] = 999;
    long step = 0;
    for (auto _ : st) {
        // The followed sprite circles the baby.
        const int x = 300 + theCosTable[(step * 3) % 256] / 2;
        const int y = 250 + theSinTable[(step * 3) % 256] / 2;
        target.SetDrawRect(XRect(x, y, x + 20, y + 20));
        if (baby->GetItsCurStack()->StackRemaining() < 3)
            PushCrawl(*baby->GetItsCurStack(), frames);
        if (baby->GetTrackStack(0)->IsStackEmpty())
            for (int f = 0; f < 8; ++f)
                baby->GetTrackStack(0)->Push((f + 3) % frames);
        if (step % 16 == 0) {
            // Every fudger aims somewhere new.
            for (int t = 0; t < cFudgerCount; ++t)
                baby->GetFudger(static_cast<FudgerType>(t)).SetAimTarget(static_cast<int>((step / 16 + t) % 21) - 10);
        }
        benchmark::DoNotOptimize(baby->PopScript());
        ++step;
    }
    st.counters["footsteps"] = static_cast<double>(static_cast<BenchRoom*>(&g_Oberon.GetHere())->m_Steps);
}

void AlignRequest(benchmark::State& st, int frames)
{
    TrackingBenchWorld w;
    std::unique_ptr<BenchBaby> baby = w.MakeBaby();
    const int count = std::max(1, w.figure->FrameCount());
    for (auto _ : st) {
        st.PauseTiming();
        Stack& s = *baby->GetItsCurStack();
        s.Reset();
        for (int32_t word : {W(ScriptVerb::alignBallToPtSetup3), 91, 320, 280, W(ScriptVerb::alignBallToPtGo0)})
            s.Push(word);
        for (int f = 0; f <= frames; ++f)
            s.Push(f % count);
        baby->GetCloneBlock().m_AlignRequestActive = false;
        st.ResumeTiming();
        // The step that starts the request simulates the frames ahead.
        benchmark::DoNotOptimize(baby->PopScript());
    }
}

} // namespace

BENCHMARK(TrackingStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AlignRequest, over_8_frames, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AlignRequest, over_30_frames, 30)->Unit(benchmark::kMicrosecond);
