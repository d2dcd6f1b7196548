// Room furniture, on the furniture demo's room (the starter content copied
// into a program folder of the benchmark's own):
// BM_ClosetListing: one listing of the supply closet (its pictures dropped,
// then LoadVodaData) over a catalogue of 300 fixture items, copies of the
// four starter item modules, each catalogued under its own module path.
// BM_FurnitureRoomFrame: one world frame of the room after its script (the
// door, sash and drawer open, an item on a shelf, the closet listing the
// starter items, the mobile swinging) and its drawing through the stage.
//
// Beside each, after its loop: the limit and a plain loop doing the work
// the step cannot do without. For the listing, the 300 pictures alone, each
// made through its module and deleted (a plain loop of XDownload::NewFilm),
// and the budget of one frame at the demo's 30 frames a second. For the
// room's frame, the budget of a frame and a plain copy of the room's whole
// 640 x 480 picture (memcpy), which a whole redraw costs at the least.
//
// BM_PlayroomEntry: entering the playroom (its window, still picture and toy
// closet made, the closet listing 300 fixture items of its kind) and the
// first world frame there; BM_PlayroomExit: leaving it again (the
// decorations and the closet deleted). Beside them: the 300 pictures alone
// in a plain loop, and the 30 ms tick of the game's frame timer.
//
// BM_KitchenEntry: entering the kitchen (its twelve decorations made, its
// five containers made, filled or reloaded, the food closet behind the open
// right cabinet listing 300 fixture items of its kind) with its first
// frame, then leaving it;
// BM_KitchenFrame: a world frame in the kitchen with its ambience (the
// compressor and the sink running); BM_KitchenDirtyFrame: a frame in which
// the right cabinet is marked dirty, so that the other doors and their
// containers are redrawn. Beside each: the 30 ms tick, and a world frame of
// the playroom (for the entry, the playroom's entry and leaving).
// BM_KitchenFrameWithFood: a kitchen frame with the fridge full of bottles,
// the food closet listing its items, four food containers emptying on the
// floor and twenty crackers lying about; beside it the 30 ms tick and a
// frame of the same kitchen before the food was set out.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchBaby.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "FurnitureDemoScene.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "PeerTiming.h"
#include "Platform/Files/Module.h"
#include "Platform/WindowSystem/Window.h"
#include "World/Area_Kitchen.h"
#include "World/Area_Playroom.h"
#include "Items/Sprite_Food_Container.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "World/KitchenDoors.h"
#include "World/Oberon.h"
#include "World/RoomClosets.h"
#include "World/SpriteCabinet.h"
#include "World/SpriteCloset.h"

namespace {

namespace fs = std::filesystem;

// 300 in the timed runs; 30 in the run that looks for faults only, still
// more than a closet shows at once.
const int cFixtureItems = benchpeers::CheckRunOnly() ? 30 : 300;
constexpr double cFrameBudgetMicros = 1e6 / 30;
constexpr double cTickMicros = 30000;
constexpr const char* cStarterItems[] = {"Plinkbell", "Wobbler", "Chirpet", "Nubbin"};

// The demo's room in a program folder of its own, run to the end of its
// script.
class FurnitureRoom {
public:
    FurnitureRoom() : m_Folder(BenchFolder("furniture"))
    {
        const fs::path bin(CUBBIT_STARTER_PROGRAM_DIR);
        for (const char* folder : {"Art/Sprites/Area/Furniture", "Art/Sprites/Case", "Art/Sprites/Stain"}) {
            fs::create_directories(m_Folder / folder);
            fs::copy(bin / folder, m_Folder / folder, fs::copy_options::recursive);
        }
        fs::create_directories(m_Folder / "Resource" / "Voda");
        fs::copy_file(bin / "Art/palette.bmp", m_Folder / "Art/palette.bmp");
        fs::copy_file(bin / "Art/pal.out", m_Folder / "Art/pal.out");
        for (const char* item : cStarterItems) {
            const std::string file = std::string("Resource/Voda/") + item + ".toy";
            fs::copy_file(bin / file, m_Folder / file);
        }
        fs::create_directories(m_Folder / "Art/Sprites/Area/Playroom");
        fs::copy(bin / "Art/Sprites/Area/Playroom", m_Folder / "Art/Sprites/Area/Playroom",
            fs::copy_options::recursive);
        fs::copy_file(bin / "Resource/Voda/Tumblecube.toy", m_Folder / "Resource/Voda/Tumblecube.toy");
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Folder.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
        m_Window = plat::CreateMainWindow("furniture", cFurnitureDemoWidth, cFurnitureDemoHeight);
        g_ShlGlobals->mHwndCurrent = m_Window;
        g_ShlGlobals->m_hMainWindow = m_Window;
        g_ShlGlobals->SetShlRect(XRect(0, 0, cFurnitureDemoWidth, cFurnitureDemoHeight));
        m_Scene = std::make_unique<FurnitureDemoScene>();
        while (m_Scene->Frame() < FurnitureDemoScene::cLastFrame) {
            m_Scene->Step();
            m_Scene->ShowFrame();
        }
    }

    ~FurnitureRoom()
    {
        m_Scene.reset();
        XLibraryList::s_FreeDLLs();
        if (XDrawPort::theirScreenDC != nullptr)
            XDrawPort::CloseScreenDrawPort();
        if (m_Window != nullptr)
            plat::DestroyMainWindow(m_Window);
        DeleteGlobals();
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }

    FurnitureRoom(const FurnitureRoom&) = delete;
    FurnitureRoom& operator=(const FurnitureRoom&) = delete;

    FurnitureDemoScene& Scene() { return *m_Scene; }
    const fs::path& Folder() const { return m_Folder; }

private:
    fs::path m_Folder;
    plat::WindowHandle m_Window = nullptr;
    std::unique_ptr<FurnitureDemoScene> m_Scene;
};

// Copies of the starter item modules, each catalogued under its own path:
// the catalogue then lists `count` items the closet takes, besides the
// starter items themselves. The paths, for the plain loop.
std::vector<std::string> AddFixtureItems(const fs::path& folder, int count, uint32_t kind = 0x3)
{
    DownloadInfo& catalogue = DownloadInfo::GetToyInfo();
    std::vector<LoadInfo> originals;
    for (const char* item : cStarterItems) {
        const std::string path = std::string("\\Resource\\Voda\\") + item + ".toy";
        if (const LoadInfo* found = DownloadInfo::FindLoadInfo(eLoadType_Voda, path.c_str(), 0))
            originals.push_back(*found);
    }
    std::vector<std::string> paths;
    for (int i = 0; i < count && !originals.empty(); ++i) {
        LoadInfo record = originals[static_cast<size_t>(i) % originals.size()];
        const char* item = cStarterItems[static_cast<size_t>(i) % originals.size()];
        const std::string name = std::string("Fixture") + std::to_string(i) + ".toy";
        fs::copy_file(folder / "Resource" / "Voda" / (std::string(item) + ".toy"), folder / "Resource" / "Voda" / name,
            fs::copy_options::overwrite_existing);
        const std::string path = "\\Resource\\Voda\\" + name;
        SafeStringCopy(record.itsDLLName, path.c_str(), sizeof record.itsDLLName);
        // Every kind the closet takes (the demo's, unless told), none of them
        // once per room.
        record.itsFlags = kind;
        catalogue.Append(record);
        paths.push_back(path);
    }
    return paths;
}

// Times `ours` in turns with its peer, the items' pictures alone made and
// deleted in a plain loop, and counts both and `ours` against its budget.
void CountAgainstPictures(benchmark::State& state, const std::function<void()>& ours,
    const std::vector<std::string>& paths, const char* budgetKey, const char* ratioKey, double budgetMicros)
{
    auto pictures = [&] {
        for (const std::string& path : paths)
            delete XDownload::NewFilm(path.c_str(), 0);
    };
    const std::vector<double> best = benchpeers::BestRoundMicros({ours, pictures}, 3, 2);
    state.counters["us_ours"] = best[0];
    state.counters["us_pictures"] = best[1];
    state.counters["x_pictures"] = best[0] / best[1];
    state.counters[budgetKey] = budgetMicros;
    state.counters[ratioKey] = best[0] / budgetMicros;
}

void BM_ClosetListing(benchmark::State& state)
{
    FurnitureRoom room;
    const std::vector<std::string> paths = AddFixtureItems(room.Folder(), cFixtureItems);
    SpriteCloset& closet = room.Scene().Closet();
    auto list = [&] {
        closet.KillVodaData();
        closet.LoadVodaData();
    };
    list(); // every fixture item seen once: the names are known from here on
    for (auto _ : state) {
        list();
        benchmark::DoNotOptimize(closet.GetListedCount());
    }
    state.counters["items"] = closet.GetListedCount();
    if (closet.GetListedCount() < cFixtureItems) {
        state.SkipWithError("the closet did not list the fixture items");
        return;
    }
    CountAgainstPictures(state, list, paths, "us_frame_budget", "frames", cFrameBudgetMicros);
}
BENCHMARK(BM_ClosetListing)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FurnitureRoomFrame(benchmark::State& state)
{
    FurnitureRoom room;
    FurnitureDemoScene& scene = room.Scene();
    auto frame = [&] {
        scene.Step();
        benchmark::DoNotOptimize(scene.ShowFrame());
    };
    for (auto _ : state)
        frame();
    XDrawPort& port = *scene.Stage().GetDrawPort();
    const size_t bytes = static_cast<size_t>(port.GetByteSize());
    std::vector<unsigned char> copy(bytes);
    auto whole = [&] {
        std::memcpy(copy.data(), port.GetBits(), bytes);
        benchmark::ClobberMemory();
    };
    const std::vector<double> best = benchpeers::BestRoundMicros({frame, whole});
    state.counters["us_ours"] = best[0];
    state.counters["us_memcpy"] = best[1];
    state.counters["x_memcpy"] = best[0] / best[1];
    state.counters["us_frame_budget"] = cFrameBudgetMicros;
    state.counters["x_budget"] = best[0] / cFrameBudgetMicros;
}
BENCHMARK(BM_FurnitureRoomFrame)->Unit(benchmark::kMicrosecond);

// The furniture room's world with a playroom beside its room, and the
// catalogue holding 300 fixture items of the playroom closet's kind.
class PlayroomVisit {
public:
    PlayroomVisit()
    {
        m_Paths = AddFixtureItems(m_Room.Folder(), cFixtureItems, roomclosets::cPlayroomKind);
        m_Home = &g_Oberon.GetHere();
        m_Playroom = new Area_Playroom;
        m_Playroom->SetAreaName("Playroom");
        m_Playroom->RealInitArea();
    }

    // Into the playroom, and its first frame (the closet lists its items).
    void Enter()
    {
        g_Oberon.SetHere(*m_Playroom);
        g_Oberon.RunTransitions();
        g_Oberon.Run();
    }
    void Leave()
    {
        g_Oberon.SetHere(*m_Home);
        g_Oberon.RunTransitions();
    }
    int Listed() const { return g_playroom_toy_closet != nullptr ? g_playroom_toy_closet->GetListedCount() : 0; }

    // The peers: the pictures alone, the tick.
    void Counters(benchmark::State& state, const std::function<void()>& ours)
    {
        CountAgainstPictures(state, ours, m_Paths, "us_tick", "ticks", cTickMicros);
    }

private:
    FurnitureRoom m_Room;
    std::vector<std::string> m_Paths;
    Area* m_Home = nullptr;
    Area_Playroom* m_Playroom = nullptr;
};

void BM_PlayroomEntry(benchmark::State& state)
{
    PlayroomVisit visit;
    visit.Enter(); // every fixture item seen once
    visit.Leave();
    for (auto _ : state) {
        visit.Enter();
        state.PauseTiming();
        visit.Leave();
        state.ResumeTiming();
    }
    visit.Enter();
    state.counters["items"] = visit.Listed();
    if (visit.Listed() < cFixtureItems) {
        state.SkipWithError("the playroom's closet did not list the fixture items");
        return;
    }
    visit.Leave();
    visit.Counters(state, [&] {
        visit.Enter();
        visit.Leave();
    });
}
BENCHMARK(BM_PlayroomEntry)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlayroomExit(benchmark::State& state)
{
    PlayroomVisit visit;
    visit.Enter();
    visit.Leave();
    for (auto _ : state) {
        state.PauseTiming();
        visit.Enter();
        state.ResumeTiming();
        visit.Leave();
    }
    visit.Counters(state, [&] {
        visit.Enter();
        visit.Leave();
    });
}
BENCHMARK(BM_PlayroomExit)->Unit(benchmark::kMillisecond)->Iterations(10);

// The furniture room's world with a kitchen and a playroom beside its room,
// and 300 fixture items of the food closet's kind.
class KitchenVisit {
public:
    KitchenVisit()
    {
        m_Paths = AddFixtureItems(m_Room.Folder(), cFixtureItems, roomclosets::cFoodKind);
        m_Home = &g_Oberon.GetHere();
        m_Kitchen = new Area_Kitchen;
        m_Kitchen->SetAreaName("Kitchen");
        m_Kitchen->RealInitArea();
        m_Playroom = new Area_Playroom;
        m_Playroom->SetAreaName("Playroom");
        m_Playroom->RealInitArea();
        if (g_ShlGlobals != nullptr)
            g_ShlGlobals->m_playAreaSounds = true;
    }

    void Go(Area& area)
    {
        g_Oberon.SetHere(area);
        g_Oberon.RunTransitions();
    }
    // Into the kitchen with the right cabinet open (the food closet lists
    // its items only then), and its first frame.
    void Enter()
    {
        Go(*m_Kitchen);
        if (m_Kitchen->m_RightCabinetDoor != nullptr)
            m_Kitchen->m_RightCabinetDoor->m_State = e_bi_state_zura_non_default;
        Frame();
    }
    void Leave() { Go(*m_Home); }
    static void Frame()
    {
        ++g_ShlGlobals->m_frameTick;
        g_Oberon.Run();
    }
    Area_Kitchen& Kitchen() { return *m_Kitchen; }
    Area_Playroom& Playroom() { return *m_Playroom; }
    int Listed() const { return g_kitchen_food_closet != nullptr ? g_kitchen_food_closet->GetListedCount() : 0; }

    // `ours` in turns with a playroom frame (or `peer`), and the tick.
    static void Counters(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& peer)
    {
        const std::vector<double> best = benchpeers::BestRoundMicros({ours, peer}, 3, 2);
        state.counters["us_ours"] = best[0];
        state.counters["us_playroom"] = best[1];
        state.counters["x_playroom"] = best[0] / best[1];
        state.counters["us_tick"] = cTickMicros;
        state.counters["ticks"] = best[0] / cTickMicros;
    }

private:
    FurnitureRoom m_Room;
    std::vector<std::string> m_Paths;
    Area* m_Home = nullptr;
    Area_Kitchen* m_Kitchen = nullptr;
    Area_Playroom* m_Playroom = nullptr;
};

void BM_KitchenEntry(benchmark::State& state)
{
    KitchenVisit visit;
    visit.Enter(); // every fixture item seen once
    state.counters["items"] = visit.Listed();
    const bool listed = visit.Listed() >= cFixtureItems;
    visit.Leave();
    if (!listed) {
        state.SkipWithError("the food closet did not list the fixture items");
        return;
    }
    for (auto _ : state) {
        visit.Enter();
        visit.Leave();
    }
    visit.Counters(state, [&] {
        visit.Enter();
        visit.Leave();
    },
        [&] {
            visit.Go(visit.Playroom());
            KitchenVisit::Frame();
            visit.Leave();
        });
}
BENCHMARK(BM_KitchenEntry)->Unit(benchmark::kMillisecond)->Iterations(10);

// A kitchen figure beside its peer's (named `peer`) and the tick.
void KitchenCounters(benchmark::State& state, double ours, const std::string& peer, double theirs)
{
    state.counters["us_ours"] = ours;
    state.counters["us_" + peer] = theirs;
    state.counters["x_" + peer] = ours / theirs;
    state.counters["us_tick"] = cTickMicros;
    state.counters["ticks"] = ours / cTickMicros;
}

// A frame in the kitchen (`ours`, the kitchen current) against a frame of
// the playroom (the playroom current), each timed on its own.
void CountFrameAgainstPlayroom(benchmark::State& state, KitchenVisit& visit, const std::function<void()>& ours)
{
    visit.Go(visit.Kitchen());
    const double kitchen = benchpeers::BestRoundMicros({ours}, 3, 2)[0];
    visit.Go(visit.Playroom());
    const double playroom = benchpeers::BestRoundMicros({[] { KitchenVisit::Frame(); }}, 3, 2)[0];
    KitchenCounters(state, kitchen, "playroom", playroom);
    visit.Leave();
}

void BM_KitchenFrame(benchmark::State& state)
{
    KitchenVisit visit;
    visit.Enter();
    // The water runs and the fridge stands open: the ambience at work.
    visit.Kitchen().m_LeftFaucet->m_State = e_bi_state_zura_non_default;
    visit.Kitchen().m_Fridge->m_State = e_bi_state_zura_non_default;
    for (auto _ : state)
        KitchenVisit::Frame();
    CountFrameAgainstPlayroom(state, visit, [] { KitchenVisit::Frame(); });
}
BENCHMARK(BM_KitchenFrame)->Unit(benchmark::kMicrosecond);

void BM_KitchenDirtyFrame(benchmark::State& state)
{
    KitchenVisit visit;
    visit.Enter();
    auto dirty = [&] {
        visit.Kitchen().m_RightCabinetDoor->SetDirty(true);
        KitchenVisit::Frame();
    };
    for (auto _ : state)
        dirty();
    state.counters["redraws"] = visit.Kitchen().GetDirtyHackCalls();
    CountFrameAgainstPlayroom(state, visit, dirty);
}
BENCHMARK(BM_KitchenDirtyFrame)->Unit(benchmark::kMicrosecond);

// A toy of a starter module made and put into `host` (the room when null).
ToySprite* MakeKitchenItem(const char* module, Host* host, int x, int y)
{
    ToySprite* toy = ToySprite::InitNewToy(XDownload::NewVoda(module, 0), true, nullptr);
    if (toy == nullptr)
        return nullptr;
    if (host != nullptr && host->MoveZuraInside(*toy, nullptr))
        return toy;
    g_Oberon.MoveZuraToHere(*toy, -1);
    if (host != nullptr) {
        // Refused: gone at the next frame.
        toy->SetShouldIBeDeleted(true);
        return nullptr;
    }
    toy->SetPhysical(false);
    toy->SetDrawPoint(XPoint(x, y));
    toy->FixRects(true);
    return toy;
}

void BM_KitchenFrameWithFood(benchmark::State& state)
{
    KitchenVisit visit;
    visit.Enter();
    const double empty = benchpeers::BestRoundMicros({[] { KitchenVisit::Frame(); }}, 3, 2)[0];

    // The food modules and the bottle's figure into the room's program folder.
    const fs::path bin(CUBBIT_STARTER_PROGRAM_DIR);
    const fs::path folder(g_ShlGlobals->m_programFolder);
    for (const char* item : {"Lactobot", "Crunchbin", "Carrot Food Jar", "Veggies Food Bowl"}) {
        const std::string file = std::string("Resource/Voda/") + item + ".toy";
        fs::copy_file(bin / file, folder / file, fs::copy_options::overwrite_existing);
        XDownload::GetLoadInfoFromDLL(DownloadInfo::GetToyInfo(), eLoadType_Voda,
            (std::string("\\Resource\\Voda\\") + item + ".toy").c_str());
    }
    fs::create_directories(folder / "FzlFiles" / "Milk");
    fs::copy(bin / "FzlFiles" / "Milk", folder / "FzlFiles" / "Milk",
        fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    // The fridge filled spot by spot with bottles.
    SpriteCabinet* fridge = Area_Kitchen::s_FridgeCabinet;
    int fridgeSpots = 0;
    if (fridge != nullptr) {
        visit.Kitchen().m_Fridge->m_State = e_bi_state_zura_non_default;
        // The cabinet takes an item on the spot under the mouse.
        for (int spot = 0; spot < fridge->GetSpotCount(); ++spot) {
            if (fridge->GetSpotItem(spot) != nullptr)
                continue;
            g_ShlGlobals->m_mouseHistory[0] = xrect::Centre(fridge->GetSpotWindowRect(spot));
            MakeKitchenItem("\\Resource\\Voda\\Lactobot.toy", fridge, 0, 0);
        }
        for (int spot = 0; spot < fridge->GetSpotCount(); ++spot)
            fridgeSpots += fridge->GetSpotItem(spot) != nullptr ? 1 : 0;
    }
    // Four containers on the floor, each emptying portion by portion.
    std::vector<Sprite_Food_Container*> containers;
    for (int i = 0; i < 4; ++i) {
        auto* container = dynamic_cast<Sprite_Food_Container*>(MakeKitchenItem(
            i % 2 == 0 ? "\\Resource\\Voda\\Carrot Food Jar.toy" : "\\Resource\\Voda\\Veggies Food Bowl.toy",
            nullptr, 120 + 90 * i, 420));
        if (container == nullptr)
            continue;
        container->m_totalPortions = 1000000;
        container->m_portionsLeft = 1000000;
        container->m_countdownActive = true;
        containers.push_back(container);
    }
    // Twenty crackers taken out of a box, which makes a new one each time.
    ToySprite* box = MakeKitchenItem("\\Resource\\Voda\\Crunchbin.toy", nullptr, 560, 430);
    int treats = 0;
    for (int i = 0; box != nullptr && i < 20; ++i) {
        zqvector<ZuraSprite*> inside;
        box->GetHostList(inside, Match(), 0);
        if (inside.GetSize() == 0)
            break;
        ZuraSprite* cracker = inside[0];
        g_Oberon.MoveZuraToHere(*cracker, -1);
        cracker->SetPhysical(false);
        cracker->SetDrawPoint(XPoint(40 + 28 * i, 450 + (i % 3) * 12));
        ++treats;
    }
    if (fridge == nullptr || fridgeSpots < fridge->GetSpotCount() || containers.size() != 4 || treats != 20 ||
        visit.Listed() < cFixtureItems) {
        const std::string what = "the kitchen's food could not be set out from the starter modules: fridge " +
            std::to_string(fridgeSpots) + " of " + std::to_string(fridge != nullptr ? fridge->GetSpotCount() : 0) +
            ", containers " + std::to_string(containers.size()) + ", treats " + std::to_string(treats) +
            ", closet items " + std::to_string(visit.Listed());
        state.SkipWithError(what.c_str());
        return;
    }
    const auto frame = [&] {
        for (Sprite_Food_Container* container : containers)
            container->m_biteTimer = 0;
        KitchenVisit::Frame();
    };
    for (auto _ : state)
        frame();
    const double ours = benchpeers::BestRoundMicros({frame}, 3, 2)[0];
    state.counters["fridge_items"] = fridgeSpots;
    state.counters["closet_items"] = visit.Listed();
    KitchenCounters(state, ours, "empty_kitchen", empty);
    visit.Leave();
}
BENCHMARK(BM_KitchenFrameWithFood)->Unit(benchmark::kMicrosecond);

} // namespace
