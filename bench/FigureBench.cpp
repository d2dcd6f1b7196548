// The figure engine's hot path: one frame of the starter baby (120 balls
// and its added balls, lines, eyes and paint balls) computed from its pose
// and drawn into an 8-bit port, and the same for ten figures. Each
// iteration changes the pose, so the frame is computed anew (no cache
// hit); a variant that repeats the pose measures drawing alone.
//
// Dressed: the same frame of the baby as a character (the figure viewer's
// dressing mode), bare and in the starter diaper, striped shirt and cap,
// and the cost of putting the shirt and the cap on and taking them off.
//
// Saved babies: the starter baby's description written as its cached text,
// read back from that text, a whole figure record (both texts) read and
// loaded as at start-up, and one growth step (averaging the adult and the
// young description and reloading the figure).
// Pictures and breeds: a head shot of the baby (a snapshot into a picture),
// the cat's breed sequence on a loaded frame group of the long cat, and the
// leg extension on one expanded frame, as drawing asks for it.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FigureViewerDraw.h"
#include "FigureViewerDress.h"
#include "FigureViewerGrow.h"
#include "Figure/LnzInfo.h"
#include "Foundation/XLibraryList.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Characters/PetSprite.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/System/Memory.h"
#include "PeerTiming.h"

namespace {

constexpr int cPortSide = 320;
constexpr int cBackground = 138;

// Globals, a program folder in the temporary folder, the port and the
// identity colour translation of a headless run. The folder's name is
// drawn afresh for every world: benchmarks run side by side (other
// builds, other checkouts) must not fill or remove each other's folder.
struct FigureBenchWorld {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("cubbit-figure-bench-" + std::to_string(std::random_device{}()));
    std::unique_ptr<XDrawPort> port;

    FigureBenchWorld()
    {
        // The starter baby and clothes as the content build leaves them.
        const std::filesystem::path baby = folder / "FzlFiles" / "Baby";
        const std::filesystem::path clothes = folder / "Resource" / "Clothes";
        std::filesystem::create_directories(baby);
        std::filesystem::create_directories(clothes);
        const auto replace = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy(CUBBIT_STARTER_BABY_DIR, baby, replace);
        std::filesystem::copy(CUBBIT_STARTER_CLOTHES_DIR, clothes, replace);
        const std::filesystem::path cat = folder / "FzlFiles" / "Cat";
        std::filesystem::create_directories(cat);
        std::filesystem::copy(std::filesystem::path(CUBBIT_STARTER_FIGURES_DIR) / "Cat", cat, replace);
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, folder.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
        InitMath();
        for (int i = 0; i < 256; ++i)
            XDrawPort::sColorIndexTranslateTable[i] = static_cast<unsigned char>(i);
        port = std::make_unique<XDrawPort>();
        const XRect r(0, 0, cPortSide, cPortSide);
        port->XInitPort(&r, 8, true, true, false);
    }
    ~FigureBenchWorld()
    {
        port.reset();
        XLibraryList::s_DLLsToFree.RemoveAll();
        DeleteGlobals();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void DrawFigures(benchmark::State& st, int figureCount, bool samePose)
{
    FigureBenchWorld world;
    std::vector<std::unique_ptr<FigureViewerFigure>> figures;
    for (int i = 0; i < figureCount; ++i)
        figures.push_back(
            std::make_unique<FigureViewerFigure>(FigureViewerBaby()));
    FigureViewerPose pose;
    int step = 0;
    for (auto _ : st) {
        if (!samePose) {
            ++step;
            pose.yaw = step % 256 - 128;
            pose.frame = (step / 7) % figures[0]->FrameCount();
        }
        for (auto& figure : figures)
            figure->Draw(*world.port, pose, cBackground);
        benchmark::DoNotOptimize(world.port->GetBits()[0]);
    }
    st.counters["balls"] = figures[0]->Figure().ActiveCount();
}

void BM_FigureFrame(benchmark::State& st)
{
    DrawFigures(st, 1, false);
}
BENCHMARK(BM_FigureFrame)->Unit(benchmark::kMicrosecond);

void BM_FigureFrameCached(benchmark::State& st)
{
    DrawFigures(st, 1, true);
}
BENCHMARK(BM_FigureFrameCached)->Unit(benchmark::kMicrosecond);

// The starter baby's frame beside its limits, timed in turns after the loop
// (benchpeers::BestRoundMicros) so that the ratios hold under a shared
// machine's load: the frame with a new pose each call (`us_frame`), the
// same frame's drawing alone, its pose repeated (`us_drawing`: what is left
// when nothing is computed), and the port's clearing by memset (`us_clear`,
// the floor of any frame into it); `us_target` is the frame's goal of 25 us.
void BM_FigureFrameBesideLimits(benchmark::State& st)
{
    constexpr double cTargetMicros = 25.0;
    FigureBenchWorld world;
    FigureViewerFigure figure(FigureViewerBaby());
    FigureViewerPose pose;
    int step = 0;
    const auto newPose = [&] {
        ++step;
        pose.yaw = step % 256 - 128;
        pose.frame = (step / 7) % figure.FrameCount();
        figure.Draw(*world.port, pose, cBackground);
        benchmark::DoNotOptimize(world.port->GetBits()[0]);
    };
    const auto samePose = [&] {
        figure.Draw(*world.port, pose, cBackground);
        benchmark::DoNotOptimize(world.port->GetBits()[0]);
    };
    const auto clear = [&] {
        std::memset(world.port->GetBits(), cBackground, size_t(world.port->GetByteSize()));
        benchmark::DoNotOptimize(world.port->GetBits()[0]);
        benchmark::ClobberMemory();
    };
    for (auto _ : st)
        newPose();
    const std::vector<double> micros = benchpeers::BestRoundMicros({newPose, samePose, clear}, 15, 50);
    st.counters["us_frame"] = micros[0];
    st.counters["us_drawing"] = micros[1];
    st.counters["us_clear"] = micros[2];
    st.counters["us_target"] = cTargetMicros;
    st.counters["of_target"] = micros[0] / cTargetMicros;
}
BENCHMARK(BM_FigureFrameBesideLimits)->Unit(benchmark::kMicrosecond);

void BM_TenFigureFrames(benchmark::State& st)
{
    DrawFigures(st, 10, false);
}
BENCHMARK(BM_TenFigureFrames)->Unit(benchmark::kMicrosecond);

// The baby dressed (diaper, shirt, cap) or bare, each iteration a new pose.
void DrawCharacter(benchmark::State& st, bool dressed)
{
    FigureBenchWorld world;
    FigureViewerDresser baby(FigureViewerBaby(), XSize(cPortSide, cPortSide), FigureViewerPose{});
    if (dressed) {
        for (int32_t item : {eViewerItem_Diaper, eViewerItem_Shirt, eViewerItem_Cap}) {
            if (!baby.Toggle(item)) {
                st.SkipWithError("a starter item did not go on");
                return;
            }
        }
    }
    FigureViewerPose pose;
    int step = 0;
    for (auto _ : st) {
        ++step;
        pose.yaw = step % 256 - 128;
        pose.frame = (step / 7) % baby.FrameCount();
        baby.SetPose(pose);
        baby.Draw(*world.port, cBackground);
        benchmark::DoNotOptimize(world.port->GetBits()[0]);
    }
    st.counters["balls"] = baby.Description().GetTotalNumOrbel();
}

void BM_CharacterFrameBare(benchmark::State& st)
{
    DrawCharacter(st, false);
}
BENCHMARK(BM_CharacterFrameBare)->Unit(benchmark::kMicrosecond);

void BM_CharacterFrameDressed(benchmark::State& st)
{
    DrawCharacter(st, true);
}
BENCHMARK(BM_CharacterFrameDressed)->Unit(benchmark::kMicrosecond);

// The striped shirt (a flat item with a texture and a replaced line) and
// the cap (an add item) put on and taken off the character, keeping it in
// place, once each per iteration.
void BM_ShirtAndCapOnAndOff(benchmark::State& st)
{
    FigureBenchWorld world;
    FigureViewerDresser baby(FigureViewerBaby(), XSize(cPortSide, cPortSide), FigureViewerPose{});
    for (auto _ : st) {
        for (int32_t item : {eViewerItem_Shirt, eViewerItem_Cap, eViewerItem_Shirt, eViewerItem_Cap}) {
            if (!baby.Toggle(item)) {
                st.SkipWithError("a starter item did not change");
                return;
            }
        }
    }
}
BENCHMARK(BM_ShirtAndCapOnAndOff)->Unit(benchmark::kMicrosecond);

// ---- saved babies ----

constexpr unsigned int cBabySeed = 7;

// The starter baby's adult description written as text into a new cached
// text (the cached-text record of a first save).
void BM_BabyCachedTextWrite(benchmark::State& st)
{
    FigureBenchWorld world;
    Linez baby(nullptr);
    baby.LoadLinezFile(FigureViewerBaby().description.c_str(), nullptr, cBabySeed);
    size_t bytes = 0;
    for (auto _ : st) {
        baby.DeleteCachedBytes();
        std::ostringstream os;
        baby.StreamOutCache(os);
        bytes = os.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes));
}
BENCHMARK(BM_BabyCachedTextWrite)->Unit(benchmark::kMicrosecond);

// The same record read back and the description loaded from its text.
void BM_BabyLoadFromCachedText(benchmark::State& st)
{
    FigureBenchWorld world;
    Linez baby(nullptr);
    baby.LoadLinezFile(FigureViewerBaby().description.c_str(), nullptr, cBabySeed);
    std::ostringstream os;
    baby.StreamOutCache(os);
    const std::string record = os.str();
    for (auto _ : st) {
        Linez back(nullptr);
        std::istringstream is(record);
        back.StreamInCache(is);
        back.LoadLinezFile(FigureViewerBaby().description.c_str(), nullptr, cBabySeed);
        benchmark::DoNotOptimize(back.IsValid());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * record.size()));
}
BENCHMARK(BM_BabyLoadFromCachedText)->Unit(benchmark::kMicrosecond);

// A saved baby's figure record read from its bytes and loaded (both
// descriptions from their texts), as every baby is at start-up.
void BM_BabyFigureRecordLoad(benchmark::State& st)
{
    FigureBenchWorld world;
    std::string record;
    {
        LnzInfo saved;
        saved.Load(nullptr, FigureViewerBaby().description.c_str(), cBabySeed);
        std::ostringstream os;
        saved.StreamOut(os);
        record = os.str();
    }
    for (auto _ : st) {
        LnzInfo info;
        std::istringstream is(record);
        info.StreamIn(is);
        info.Load(nullptr, FigureViewerBaby().description.c_str(), info.GetRandSeed());
        benchmark::DoNotOptimize(info.GetKittenLinez().IsValid());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * record.size()));
}
BENCHMARK(BM_BabyFigureRecordLoad)->Unit(benchmark::kMicrosecond);

// One growth step: the working description averaged from the adult and the
// young one, alone and with the figure's reload.
void BM_BabyGrowthAverage(benchmark::State& st)
{
    FigureBenchWorld world;
    LnzInfo info;
    info.Load(nullptr, FigureViewerBaby().description.c_str(), cBabySeed);
    int32_t percent = 0;
    for (auto _ : st) {
        percent = (percent + 7) % 101;
        info.Average(percent);
        benchmark::DoNotOptimize(info.GetLinez().m_DefaultScales[0]);
    }
}
BENCHMARK(BM_BabyGrowthAverage)->Unit(benchmark::kMicrosecond);

void BM_BabyGrowthStepWithReload(benchmark::State& st)
{
    FigureBenchWorld world;
    FigureViewerGrower baby(FigureViewerBaby(), cBabySeed);
    int32_t growth = 0;
    for (auto _ : st) {
        growth = (growth + 7) % 101;
        baby.SetGrowth(growth);
        benchmark::DoNotOptimize(baby.Figure().ActiveCount());
    }
}
BENCHMARK(BM_BabyGrowthStepWithReload)->Unit(benchmark::kMicrosecond);

} // namespace

// Hit tests on the starter baby, drawn once in a pose so that its balls
// stand in drawing order: each iteration asks at one point of a 16 x 16
// grid over the figure's rectangle (most points hit a ball, some miss).
void HitTests(benchmark::State& st, bool colourGroup)
{
    FigureBenchWorld world;
    FigureViewerFigure baby(FigureViewerBaby());
    FigureViewerPose pose;
    pose.yaw = 40;
    baby.Draw(*world.port, pose, cBackground);
    BallState state = baby.StateOf(pose);
    const XRect rect(0, 0, cPortSide, cPortSide);
    const BallFrameEx& f = baby.Figure().GetCartesianCoordinates(state);
    const int w = f.m_Bounds[3] - f.m_Bounds[0];
    const int h = f.m_Bounds[4] - f.m_Bounds[1];
    int step = 0;
    int hits = 0;
    for (auto _ : st) {
        const XPoint p(w * (step % 16) / 16, h * (step / 16 % 16) / 16);
        ++step;
        const int found = colourGroup ? baby.Figure().HitColorGroupTest(rect, state, p)
                                      : baby.Figure().HitTest(rect, state, p);
        hits += found >= 0;
        benchmark::DoNotOptimize(found);
    }
    st.counters["hit share"] = step > 0 ? double(hits) / step : 0;
}

void BM_FigureHitTest(benchmark::State& st)
{
    HitTests(st, false);
}
BENCHMARK(BM_FigureHitTest)->Unit(benchmark::kNanosecond);

void BM_FigureHitColorGroupTest(benchmark::State& st)
{
    HitTests(st, true);
}
BENCHMARK(BM_FigureHitColorGroupTest)->Unit(benchmark::kNanosecond);

namespace {

// The drawing contexts that a port-to-port copy goes through, which the
// screen port makes in the program.
struct PortCopies {
    PortCopies()
    {
        XDrawPort::theirSrcWinGDC = plat::OpenMemoryContext(nullptr);
        XDrawPort::theirDstWinGDC = plat::OpenMemoryContext(nullptr);
    }
    ~PortCopies()
    {
        for (plat::DcHandle* dc : {&XDrawPort::theirSrcWinGDC, &XDrawPort::theirDstWinGDC}) {
            plat::DestroyContext(*dc);
            *dc = nullptr;
        }
    }
};

} // namespace

// The baby's head shot: its pose's bounds in a 200 x 150 window on
// background 177, each iteration a new pose: the frame computed and drawn
// into a fresh port 32 pixels larger, and packed as a picture that is then
// freed.
void BM_FigureHeadShot(benchmark::State& st)
{
    FigureBenchWorld world;
    PortCopies copies;
    FigureViewerFigure baby(FigureViewerBaby());
    FigureViewerPose pose;
    int step = 0;
    for (auto _ : st) {
        ++step;
        pose.yaw = step % 256 - 128;
        pose.frame = (step / 7) % baby.FrameCount();
        BallState state = baby.StateOf(pose);
        BallState probe(state);
        baby.Figure().GetCartesianCoordinates(probe);
        const XRect& b = probe.m_Bounds;
        const int cx = (b.left + b.right) / 2;
        const int cy = (b.top + b.bottom) / 2;
        const XRect window(cx - 100, cy - 75, cx + 100, cy + 75);
        void* picture = baby.Figure().Snapshot(&state, &b, &window, 177, nullptr, nullptr);
        benchmark::DoNotOptimize(picture);
        plat::FreeMemory(static_cast<plat::MemoryHandle>(picture));
    }
}
BENCHMARK(BM_FigureHeadShot)->Unit(benchmark::kMicrosecond);

// The limit of a pet's head shot: a game frame (30 ms).
constexpr double cHeadShotFrameMicros = 30000.0;

namespace {

// A concrete dog of the starter dog's figure for the whole head shot: the
// class library's pets are abstract.
class HeadShotBenchDog : public DogSprite {
public:
    void InitBreedSprite(const LoadInfo&, bool) override {}
    void InitBreedBiorhythms() override {}
    void PushBreedLayeredAction(int, int, int) override {}
};

// A dog in the world, its figure's first frame turned by `yaw` as its
// sprite's pose and its record's head-shot pose.
HeadShotBenchDog* HeadShotBenchMakeDog(FigureViewerFigure& figure, int16_t id, int yaw)
{
    auto* dog = new HeadShotBenchDog;
    dog->SetSessionID(id);
    dog->InitScriptSprite("\\FzlFiles\\Dog\\", figure.Description(), "dog",
        static_cast<int32_t>(sizeof(HeadShotBenchDog)), eInitModeFull);
    FigureViewerPose pose;
    pose.yaw = yaw;
    dog->GetNextBallState() = figure.StateOf(pose);
    dog->GetCurBallState() = dog->GetNextBallState();
    dog->GetFuzloInfo()->m_ThumbnailPose = figure.StateOf(pose);
    g_Oberon.AddZura(*dog);
    return dog;
}

} // namespace

// The whole head shot of a pet with its young one at the side
// (PetSprite::CreateHeadShot on the starter dog, a pup as its dependent):
// both pictures snapshot from the records' poses, the pup's composed in,
// the record's picture made; beside it the composition alone, a plain copy
// of both pictures and SDL's colour-keyed blit of the inset, on the same
// pictures (the composition moves the parent left to its first used column
// and lays the inset's used pixels over its right edge, one row down).
void BM_PetCreateHeadShot(benchmark::State& st)
{
    FigureBenchWorld world;
    PortCopies copies;
    const std::filesystem::path dogFolder = world.folder / "FzlFiles" / "Dog";
    std::filesystem::create_directories(dogFolder);
    std::filesystem::copy(std::filesystem::path(CUBBIT_STARTER_FIGURES_DIR) / "Dog", dogFolder,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const FigureViewerSource source{"\\FzlFiles\\Dog\\mutt.lnz", "\\FzlFiles\\Dog\\", "dog"};
    FigureViewerFigure adult(source, 5);
    FigureViewerFigure young(source, 9);
    HeadShotBenchDog* dog = HeadShotBenchMakeDog(adult, 3001, 0);
    HeadShotBenchDog* pup = HeadShotBenchMakeDog(young, 3002, 16);
    dog->GetInternals().m_DependentID = pup->GetSessionID();

    const auto whole = [&] {
        dog->CreateHeadShot(eColorType_Highlight);
        benchmark::ClobberMemory();
    };
    for (auto _ : st)
        whole();

    // The pictures the head shot composes: the parent's and the pup's, as
    // their snapshots leave them (the pup's alone: no dependent of its own).
    const auto snapshotOf = [](HeadShotBenchDog& pet) {
        pet.CreateHeadShot(eColorType_Highlight);
        plat::MemoryHandle dib = pet.GetFuzloInfo()->m_Thumbnail->GetDib();
        const size_t bytes = plat::MemorySize(dib);
        std::vector<unsigned char> copy(bytes);
        std::memcpy(copy.data(), plat::LockMemory(dib), bytes);
        plat::UnlockMemory(dib);
        return copy;
    };
    dog->GetInternals().m_DependentID = -1;
    const std::vector<unsigned char> parentBytes = snapshotOf(*dog);
    dog->GetInternals().m_DependentID = pup->GetSessionID();
    const std::vector<unsigned char> insetBytes = snapshotOf(*pup);
    const auto block = [](const std::vector<unsigned char>& bytes) {
        auto handle = plat::AllocateMemory(bytes.size(), 0);
        std::memcpy(plat::LockMemory(handle), bytes.data(), bytes.size());
        plat::UnlockMemory(handle);
        return handle;
    };
    plat::MemoryHandle parent = block(parentBytes);
    plat::MemoryHandle inset = block(insetBytes);
    const auto compose = [&] {
        std::memcpy(plat::LockMemory(parent), parentBytes.data(), parentBytes.size());
        plat::UnlockMemory(parent);
        PetSprite::ComposeHeadShotInset(parent, inset);
        benchmark::ClobberMemory();
    };
    std::vector<unsigned char> to(parentBytes.size() + insetBytes.size());
    const auto copyBoth = [&] {
        std::memcpy(to.data(), parentBytes.data(), parentBytes.size());
        std::memcpy(to.data() + parentBytes.size(), insetBytes.data(), insetBytes.size());
        benchmark::ClobberMemory();
    };
    constexpr int cW = PetSprite::cHeadShotWidth;
    constexpr int cH = PetSprite::cHeadShotHeight;
    constexpr int cIW = PetSprite::cInsetWidth;
    constexpr int cIH = PetSprite::cInsetHeight;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, cW, cH, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, cIW, cIH, 8, SDL_PIXELFORMAT_INDEX8);
    const int insetStride = (cIW + 3) / 4 * 4;
    for (int y = 0; y < cIH; ++y)
        std::memcpy(static_cast<unsigned char*>(small->pixels) + y * small->pitch,
            insetBytes.data() + 40 + 1024 + y * insetStride, size_t(cIW));
    SDL_SetColorKey(small, SDL_TRUE, PetSprite::cHeadShotBackground);
    const auto sdlBlit = [&] {
        SDL_Rect at{cW - cIW, 1, 0, 0};
        SDL_BlitSurface(small, nullptr, target, &at);
        benchmark::ClobberMemory();
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({whole, compose, copyBoth, sdlBlit});
    st.counters["us_headshot"] = micros[0];
    st.counters["us_compose"] = micros[1];
    st.counters["us_copy_both"] = micros[2];
    st.counters["us_sdl_keyed_blit"] = micros[3];
    st.counters["us_limit_frame"] = cHeadShotFrameMicros;
    st.counters["of_limit"] = micros[0] / cHeadShotFrameMicros;
    SDL_FreeSurface(small);
    SDL_FreeSurface(target);
    plat::FreeMemory(parent);
    plat::FreeMemory(inset);
    delete pup;
    delete dog;
}
BENCHMARK(BM_PetCreateHeadShot)->Unit(benchmark::kMicrosecond);

namespace {

// The long cat's walking group, loaded and kept: its frames' bytes as
// loaded (already reshaped once) are put back before each run of the
// sequence, so every run starts from the same frames.
struct LoadedCatGroup {
    static constexpr int cGroup = 1;
    FigureViewerFigure cat{FigureViewerSource{"\\FzlFiles\\Cat\\lanky.lnz", "\\FzlFiles\\Cat\\", "cat"}};
    std::vector<BallFrame*> frames;
    std::vector<std::vector<unsigned char>> saved;

    LoadedCatGroup()
    {
        XOrbel& f = cat.Figure();
        for (int32_t i = f.GroupStart(cGroup); i < f.GroupEnd(cGroup); ++i) {
            BallFrame* raw = f.GetRawFramePtr(f.GetStartFrame() + i);
            frames.push_back(raw);
            const auto* bytes = reinterpret_cast<const unsigned char*>(raw);
            saved.emplace_back(bytes, bytes + raw->RecordSize(f.GetNumOrbel()));
        }
    }
    ~LoadedCatGroup()
    {
        XOrbel& f = cat.Figure();
        for (int32_t i = f.GroupStart(cGroup); i < f.GroupEnd(cGroup); ++i)
            f.ReleaseRawFramePtr(f.GetStartFrame() + i);
    }
    void Restore()
    {
        for (size_t i = 0; i < frames.size(); ++i)
            std::memcpy(reinterpret_cast<unsigned char*>(frames[i]), saved[i].data(), saved[i].size());
    }
};

} // namespace

// The cat sequence (heading, body, legs, face, head, ears, feet) on the
// long cat's five walking frames, each run on the frames as loaded; and,
// for the limit, putting those frames' bytes back alone.
void BM_CatBreedSequence(benchmark::State& st)
{
    FigureBenchWorld world;
    LoadedCatGroup group;
    for (auto _ : st) {
        group.Restore();
        group.cat.Figure().PurrixModifyRawOrbelData(LoadedCatGroup::cGroup);
        benchmark::DoNotOptimize(group.frames[0]);
    }
    st.counters["frames"] = static_cast<double>(group.frames.size());
}
BENCHMARK(BM_CatBreedSequence)->Unit(benchmark::kMicrosecond);

void BM_CatBreedSequenceRestoreOnly(benchmark::State& st)
{
    FigureBenchWorld world;
    LoadedCatGroup group;
    for (auto _ : st) {
        group.Restore();
        benchmark::DoNotOptimize(group.frames[0]);
    }
}
BENCHMARK(BM_CatBreedSequenceRestoreOnly)->Unit(benchmark::kMicrosecond);

// The leg extension on one expanded frame of the long cat (as drawing asks
// for it when a pose sets the legs' extension), on a fresh copy of the
// frame's balls each time.
void BM_CatLegExtensionPerFrame(benchmark::State& st)
{
    FigureBenchWorld world;
    FigureViewerFigure cat(FigureViewerSource{"\\FzlFiles\\Cat\\lanky.lnz", "\\FzlFiles\\Cat\\", "cat"});
    BallState state = cat.StateOf(FigureViewerPose{});
    const BallFrameEx& computed = cat.Figure().GetCartesianCoordinates(state);
    const int32_t balls = computed.m_Balls.GetSize();
    BallFrameEx frame(balls);
    for (auto _ : st) {
        for (int32_t b = 0; b < balls; ++b)
            frame.m_Balls[b] = computed.m_Balls[b];
        cat.Figure().PurrixExtendLegLength(frame, 8, 12);
        benchmark::DoNotOptimize(frame.m_Balls[0]);
    }
}
BENCHMARK(BM_CatLegExtensionPerFrame)->Unit(benchmark::kNanosecond);
