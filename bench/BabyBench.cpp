// The baby. BM_StarterBabyFrame: one whole DoDrawFrame of the starter world
// (the playroom with the toy chest, screen port and stage) with 1 or 4
// babies sitting in the playroom playing their starter idle actions
// (argument: the number of babies, 1 or 4; the first is the baby the
// starter world makes on an early frame), beside the 30 ms frame tick
// (counter "tick_ms").
// BM_BabyGrowth: UpdateLinezFileStuff, which a baby runs in a frame
// whenever its age changes (the figure blended by age and reloaded with its
// colours), stepping the age through 0..100; its peer is
// BM_BabyGrowthStepWithReload (FigureBench.cpp), the blend and reload alone.
// BM_BabyInit: one whole InitBabySprite and the baby's deletion (screen-saver
// visits make babies inside frames); both beside the 30 ms frame tick.
// BM_BabyNewState: four babies each switched between two registered states
// (the exit and entry calls through the registry, the levelling of a tilted
// body), per switch of all four.
// BM_BabyFaceFrame: one whole DoDrawFrame of the starter world with six
// babies in the playroom, each given a new emotion strength every frame
// (so its face chooses new layers), crying (its voice, eyes, tears and
// phases) and tested for arrival at a toy (argument 1), beside the same
// babies at rest with an unchanging face (argument 0: the layering and
// voice handlers have nothing to do); beside the 30 ms frame tick.
// BM_BabyHandleEvents: three babies in the starter playroom with eight toys,
// each given a full queue of mixed events (drops, throws, sounds, noticing,
// the other babies, the hand, one sprite gone) and working it through, per
// queue of all three; BM_BabyNeedsPass: one needs pass of one baby; their
// peer is BM_BabyRoomFrame/0/8, a whole frame of that room with its eight
// toys and no baby. All beside the 30 ms frame tick.
// BM_BabyClicksAndUpdate: RunClicks and RunUpdate of the starter baby in
// the playroom, the pointer moving over it, per frame.
// BM_BabyRoomFrame: one whole DoDrawFrame of the starter playroom with
// toys of the starter modules on the floor (second argument: 8 or 50) and
// the babies (first argument: 1 to 8, each in its real update, or 0). A room
// without babies: the starter world would bring its adopted baby back into
// an empty room, so the baby sleeps in the nursery's crib (the cursor's
// crib list, out of the room as the game keeps it), the others are deleted.
// BM_BabyHeldFrame: the starter baby held in the playroom among 50 toys
// (the right button down), rocked to and fro with a jolt now and then: its
// RunUpdate per frame (the hands, the jolt test, the held animations);
// BM_BabyHeldLandingTest: the landing table's queries the release runs for
// that baby over the room's floor, toys and furniture. Both beside
// BM_BabyClicksAndUpdate and the 30 ms frame tick.
// BM_BabyGoalSearch: the search for something to do (context 3: every
// goal's filter, the to-do list filled, nothing added) of four babies in the
// starter playroom among 50 toys, per search of all four; beside
// BM_BabyRoomFrame/0/50 and /4/50 (now with the babies' own goal choice)
// and the 30 ms frame tick.
// BM_BabyFoodFightFrame: one whole DoDrawFrame of four babies in a food
// fight, each at a bowl of its own in the playroom among 50 toys, with the
// blobs they grab and throw in flight (a fixed run of 300 frames after 60
// into the fight); beside BM_BabyRoomFrame/0/50 and /4/50 and the 30 ms
// frame tick.
// BM_BabyPlayFilter: the play goal's filter of four babies in the starter
// playroom among 50 starter toys they may play with (the top, the bird, the
// ball, the cube, the book and the tin in turn), asked about every toy and
// once about none (the baby's own search for a toy), per frame of all four;
// BM_BabyPlayRoomFrame: one whole DoDrawFrame of those four babies playing
// with the toys (each given the play goal about a toy whenever it has none:
// crawling, reaching, holding, swatting the cube, throwing), over a fixed
// run of frames. Both beside BM_BabyRoomFrame/0/50 and /4/50 and the 30 ms
// frame tick.
// BM_BabyTalkFrame: one whole DoDrawFrame of four babies among 50 toys, two
// face to face, one babbling and one in a teaching conversation with the
// player's word heard every second (a fixed run of 300 frames); beside
// BM_BabyRoomFrame/0/50 and /4/50 and the 30 ms frame tick.
// BM_BabyHeadShot: CreateHeadShot of the starter baby (its record's pose
// snapshot into the thumbnail); its peer is BM_FigureHeadShot
// (FigureBench.cpp), the snapshot of a pose alone; beside the 30 ms tick.
// BM_BabyDodgingFrame: the dodging and collision passes of one frame for
// three babies stepped down the playroom's floor among 50 things (every
// third dodgeable furniture), per frame of all three;
// BM_BabyBallPointAfterSimulation: one free GetBallPointAfterSimulation
// run to its 100-step cap. Both beside the physical limit,
// BM_BabySavedEnvironmentCopy (the baby's bytes copied out and back, what a
// simulation's save and restore cannot beat), a visible frame of the same
// figure (BM_StarterBabyFrame/1) and the 30 ms frame tick.
// BM_BabyLocomotionFrame: one whole DoDrawFrame of four babies crawling
// from toy to toy across the playroom among the 50 toys and ten pieces of
// furniture they go around; BM_BabyScreenSaverFrame: one of four babies
// drifting pass after pass as the screen saver moves them, in the same room.
// Both beside BM_BabyRoomFrame/0/50 (the room without babies) and /4/50
// (four babies choosing their own goals) and the 30 ms frame tick.
// BM_BabyFeedingFrame: four babies in the feeding chair, hand-fed, sucking
// and arriving on a pillow (at the end of the file).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Baby/BabyPetting.h"
#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Behaviours/PickUpDrop.h"
#include "Behaviours/PlayWithItem.h"
#include "Behaviours/Held.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/XDownload.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_Block_X1.h"
#include "Items/Sprite_Food_Container.h"
#include "Items/Sprite_Milk.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_Pill.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "Items/Sprite_Record_X1.h"
#include "Objects/CursorSprite.h"
#include "Objects/ToySprite.h"
#include "Records/FuzloInfo.h"
#include "Speech/CustomDictionary.h"
#include "Objects/Match.h"
#include "PeerTiming.h"
#include "StarterWorld.h"
#include "World/Area.h"
#include "World/Ledge.h"
#include "World/Oberon.h"

namespace {

constexpr double cFrameTickMs = 30.0;

// The babies of the current room.
std::vector<BabySprite*> BabiesInTheRoomForBench()
{
    zqvector<ZuraSprite*> found;
    g_Oberon.GetHere().GetHostList(found, BabyMatch(), 0);
    std::vector<BabySprite*> babies;
    for (int32_t i = 0; i < found.GetSize(); ++i)
        if (auto* baby = dynamic_cast<BabySprite*>(found[i]))
            babies.push_back(baby);
    return babies;
}

// The starter world's first baby (made on an early frame) and more made as
// the game makes them from session id `firstId` on, or the extra ones put
// in "Limbo", until `wanted` babies play in the room.
std::vector<BabySprite*> StarterBabiesForBench(benchworld::StarterWorld& world, size_t wanted, int16_t firstId)
{
    std::vector<BabySprite*> babies;
    for (int frame = 0; frame < 10 && babies.empty(); ++frame) {
        world.Module().DoDrawFrame();
        babies = BabiesInTheRoomForBench();
    }
    while (babies.size() > wanted) {
        g_Oberon.MoveZuraToHost(*babies.back(), *g_Oberon.GetArea("Limbo"), -1);
        babies.pop_back();
    }
    for (int16_t id = firstId; babies.size() < wanted; ++id) {
        auto* baby = new BabySprite;
        baby->InitBabySprite(LoadInfo(id, "Bench"), nullptr, nullptr, nullptr, false, false);
        babies.push_back(baby);
    }
    return babies;
}

void BM_StarterBabyFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    XDrawPort::ScreenPortScope port;
    const std::vector<BabySprite*> babies =
        StarterBabiesForBench(world, static_cast<size_t>(state.range(0)), 2000);
    int drawn = 0;
    for (BabySprite* baby : babies)
        drawn += baby->HasFigure() ? 1 : 0;
    for (auto _ : state) {
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    state.counters["babies"] = static_cast<double>(BabiesInTheRoomForBench().size());
    state.counters["drawn"] = drawn;
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_StarterBabyFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_BabyFaceFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!g_Oberon.HasHere()) {
        state.SkipWithError("the starter world has no current room");
        return;
    }
    XDrawPort::ScreenPortScope port;
    const std::vector<BabySprite*> babies = StarterBabiesForBench(world, 6, 2400);
    const bool busy = state.range(0) != 0;
    std::vector<int> emotionIds;
    const XTSmartPtr<ZuraSprite*> none(g_EmptySprite);
    for (BabySprite* baby : babies) {
        baby->m_locomoteTarget = babies.front();
        if (busy)
            baby->SetCryingStage(0, static_cast<WordConceptIndex>(33));
        EmotionManager* emotions = baby->GetEmotionManager();
        emotionIds.push_back(emotions != nullptr
                ? emotions->AddEmotion(EmotionToken(2, none, none, 60, 50, 1000000, 2, false))
                : -1);
    }
    int strength = 50;
    long reached = 0;
    for (auto _ : state) {
        if (busy) {
            strength = strength == 50 ? 51 : 50;
            for (size_t i = 0; i < babies.size(); ++i) {
                if (EmotionManager* emotions = babies[i]->GetEmotionManager())
                    emotions->SetEmotionStrengthByID(strength, emotionIds[i]);
                reached += babies[i]->IsLocomotionTargetReached(babies.front(), false) ? 1 : 0;
            }
        }
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    benchmark::DoNotOptimize(reached);
    state.counters["babies"] = static_cast<double>(BabiesInTheRoomForBench().size());
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyFaceFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BabyGrowth(benchmark::State& state)
{
    benchworld::StarterWorld world;
    auto* baby = new BabySprite;
    baby->InitBabySprite(LoadInfo(2100, "Bench"), nullptr, nullptr, nullptr, false, true);
    FuzloInfo* record = baby->GetFuzloInfo();
    int32_t age = 0;
    for (auto _ : state) {
        age = (age + 7) % 101;
        record->SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, age);
        baby->UpdateLinezFileStuff();
        benchmark::DoNotOptimize(baby->GetCurBallState().m_Scale);
    }
    state.counters["tick_ms"] = cFrameTickMs;
    delete baby;
}
BENCHMARK(BM_BabyGrowth)->Unit(benchmark::kMicrosecond);

void BM_BabyInit(benchmark::State& state)
{
    benchworld::StarterWorld world;
    int16_t id = 2200;
    for (auto _ : state) {
        auto* baby = new BabySprite;
        baby->InitBabySprite(LoadInfo(id, "Bench"), nullptr, nullptr, nullptr, false, true);
        benchmark::DoNotOptimize(baby->GetIsFullyInitialized());
        delete baby;
        id = static_cast<int16_t>(id == 2299 ? 2200 : id + 1);
    }
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyInit)->Unit(benchmark::kMillisecond);

// A state prototype that does nothing but count its calls.
class CountingStateForBench : public State {
public:
    explicit CountingStateForBench(long* calls) : m_Calls(calls) {}
    void Execute(CharacterSprite&, bool, bool) override { ++*m_Calls; }
    State* Clone() const override { return new CountingStateForBench(*this); }

private:
    long* m_Calls;
};

void BM_BabyNewState(benchmark::State& state)
{
    SBehaviorRegistry::Initialize();
    long calls = 0;
    const int states[2] = {eBabyState_DockToDrum, eBabyState_Sleep};
    for (int s : states)
        delete SBehaviorRegistry::ReplaceState(CountingStateForBench(&calls), s);
    {
        BabySprite babies[4];
        int turn = 0;
        for (auto _ : state) {
            for (BabySprite& baby : babies) {
                baby.GetNextBallState().SetTilt(12);
                baby.UpdateFudgers();
                baby.NewState(states[turn & 1]);
            }
            ++turn;
        }
        state.counters["calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    }
    SBehaviorRegistry::Finalize();
}
BENCHMARK(BM_BabyNewState)->Unit(benchmark::kNanosecond);

// Whether the starter world has its room; the benchmark is skipped if not.
bool StarterRoomForBench(benchmark::State& state)
{
    if (g_Oberon.HasHere())
        return true;
    state.SkipWithError("the starter world has no current room");
    return false;
}

// The starter world's playroom with at least `count` babies and eight
// toys; the babies are returned.
std::vector<BabySprite*> PlayroomWithBabiesForBench(benchworld::StarterWorld& world, size_t count,
    std::vector<ZuraSprite*>& toys)
{
    std::vector<BabySprite*> babies;
    for (int frame = 0; frame < 10 && babies.empty(); ++frame) {
        world.Module().DoDrawFrame();
        babies = BabiesInTheRoomForBench();
    }
    for (int16_t id = 2400; babies.size() < count; ++id) {
        auto* baby = new BabySprite;
        baby->InitBabySprite(LoadInfo(id, "Bench"), nullptr, nullptr, nullptr, false, true);
        babies.push_back(baby);
    }
    for (int i = 0; i < 8; ++i) {
        auto* toy = new ZuraSprite;
        toy->SetAdjValue(eAdjType, 6);
        toy->SetAdjValue(eAdjVoda, i % 2 == 0 ? 6 : 2);
        toy->SetAdjValue(eAdjNiceNoisy, i % 3 == 0 ? 40 : 0);
        toy->SetDrawPoint(XPoint(80 + 60 * i, 380));
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
        toys.push_back(toy);
    }
    return babies;
}

void BM_BabyHandleEvents(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    std::vector<ZuraSprite*> toys;
    const std::vector<BabySprite*> babies = PlayroomWithBabiesForBench(world, 3, toys);
    const EventName kinds[] = {eEvent_PutDown, eEvent_Thrown, eEvent_MadeMusic, eEvent_MadeNoise, eEvent_Appeared,
        eEvent_IntoCase, eEvent_PickedUp, eEvent_CursorWiggled};
    long handled = 0;
    for (auto _ : state) {
        for (BabySprite* baby : babies) {
            for (ZuraSprite* toy : toys)
                for (EventName kind : kinds)
                    baby->PushEvent(kind, toy, kind == eEvent_Appeared ? babies[0] : g_CursorSprite);
            baby->PushEvent(EventName(12), g_EmptySprite, nullptr);
            handled += baby->m_eventList.GetCount();
            baby->HandleEvents();
            baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        }
    }
    state.counters["events"] = benchmark::Counter(static_cast<double>(handled), benchmark::Counter::kAvgIterations);
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyHandleEvents)->Unit(benchmark::kMicrosecond);

void BM_BabyNeedsPass(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    std::vector<ZuraSprite*> toys;
    const std::vector<BabySprite*> babies = PlayroomWithBabiesForBench(world, 3, toys);
    BabySprite& baby = *babies.front();
    for (auto _ : state) {
        baby.m_internals.m_biorhythmPassCountdown = 0;
        baby.HandleBiorhythms();
        baby.GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    }
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyNeedsPass)->Unit(benchmark::kMicrosecond);

void BM_BabyClicksAndUpdate(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    const std::vector<BabySprite*> babies = StarterBabiesForBench(world, 1, 2500);
    BabySprite& baby = *babies.front();
    // Enough frames for the baby to have arrived and be drawn.
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    CShlGlobals& shell = *g_ShlGlobals;
    const XRect body = baby.GetDrawRect();
    int step = 0;
    for (auto _ : state) {
        // The pointer wanders across the baby, no button down.
        for (int i = cMouseHistory - 1; i > 0; --i)
            shell.m_mouseHistory[i] = shell.m_mouseHistory[i - 1];
        step = (step + 7) % 200;
        shell.m_mouseHistory[0] = XPoint(body.left + step * (body.right - body.left) / 200, (body.top + body.bottom) / 2);
        baby.RunClicks();
        baby.RunUpdate();
        ++shell.m_frameTick;
    }
    benchmark::DoNotOptimize(baby.GetCurState());
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyClicksAndUpdate)->Unit(benchmark::kMicrosecond);

// Toys of the starter toy modules (the bell, the shaker and the record, in
// turn; or, `playable`, the six starter items babies play with) spread over
// the playroom's floor.
void ToysOnTheFloorForBench(int count, bool playable = false)
{
    const char* const instruments[] = {
        "\\Resource\\Voda\\Plinkbell.toy", "\\Resource\\Voda\\Shakelet.toy", "\\Resource\\Voda\\Record.toy"};
    const char* const items[] = {"\\Resource\\Voda\\Wobbler.toy", "\\Resource\\Voda\\Chirpet.toy",
        "\\Resource\\Voda\\Nubbin.toy", "\\Resource\\Voda\\Tumblecube.toy", "\\Resource\\Voda\\Leafbook.toy",
        "\\Resource\\Voda\\Tinbox.toy"};
    for (int i = 0; i < count; ++i) {
        ToySprite* toy = XDownload::NewVoda(playable ? items[i % 6] : instruments[i % 3], 0);
        if (toy == nullptr)
            continue;
        toy->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*toy, -1);
        toy->SetDrawPoint(XPoint(60 + (i % 10) * 90, 450 + (i / 10) * 50));
    }
}

// The room without babies: the adopted baby asleep in the nursery's crib,
// out of the room, so the game leaves the room empty; the other babies
// deleted.
void EmptyTheRoomOfBabiesForBench(const std::vector<BabySprite*>& babies)
{
    auto* cursor = dynamic_cast<CursorSprite*>(g_CursorSprite);
    for (BabySprite* baby : babies) {
        if (baby == babies.front() && cursor != nullptr) {
            g_Oberon.MoveZuraToHost(*baby, *g_Oberon.GetArea("Limbo"), -1);
            cursor->SetBabyInCribList(baby, eBabyInOtherRoom_Asleep);
        } else {
            delete baby;
        }
    }
}

// One measured frame of BM_BabyRoomFrame, out of line so that a profiler
// can count the timed frames alone, without the set-up and settling frames
// (valgrind --tool=callgrind --toggle-collect='*RoomFrameForBench*').
[[gnu::noinline]] void RoomFrameForBench(PetModule& module)
{
    module.DoDrawFrame();
}

void BM_BabyRoomFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    const size_t wanted = static_cast<size_t>(state.range(0));
    const std::vector<BabySprite*> babies = StarterBabiesForBench(world, wanted == 0 ? 1 : wanted, 2600);
    if (wanted == 0)
        EmptyTheRoomOfBabiesForBench(babies);
    ToysOnTheFloorForBench(static_cast<int>(state.range(1)));
    // Past the babies' arrival, the toys settled.
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    for (auto _ : state) {
        RoomFrameForBench(world.Module());
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    const std::vector<BabySprite*> inRoom = BabiesInTheRoomForBench();
    state.counters["babies"] = static_cast<double>(inRoom.size());
    // The life the run took, folded from the random generator's state and
    // the babies' places and states: two builds given the same number of
    // frames show the same value when the change kept the behaviour (a
    // fixed run's instructions compare only then).
    uint32_t life = plat::RandomState();
    for (BabySprite* baby : inRoom) {
        const XPoint at = baby->GetDrawPoint();
        life = life * 31u + static_cast<uint32_t>(at.x) * 7u + static_cast<uint32_t>(at.y) * 13u +
               static_cast<uint32_t>(baby->GetCurState());
    }
    state.counters["life"] = static_cast<double>(life % 1000000u);
    state.counters["tick_ms"] = cFrameTickMs;
}
// 50 toys with 0, 1, 2, 4 and 8 babies: the cost of each baby beside the
// room without babies. The run that looks for faults only takes the room
// without babies and the room with two (each path once, not each size: a
// world is built for every argument).
void BabyRoomLadder(benchmark::internal::Benchmark* b)
{
    if (benchpeers::CheckRunOnly()) {
        b->Args({0, 8})->Args({2, 50});
        return;
    }
    b->Args({0, 8})->Args({0, 50})->Args({1, 50})->Args({2, 50})->Args({4, 50})->Args({8, 50});
}
BENCHMARK(BM_BabyRoomFrame)->Apply(BabyRoomLadder)->Unit(benchmark::kMicrosecond);
// The room with four babies over a fixed run of 150 frames, the same frames
// in every build: for counting instructions (callgrind), where a timed run's
// length, and so which frames it takes, follows the machine's load.
BENCHMARK(BM_BabyRoomFrame)
    ->Name("BM_BabyRoomFrameFixedRun")
    ->Args({4, 50})
    ->Iterations(benchpeers::FixedRun(150))
    ->Unit(benchmark::kMicrosecond);
// The same room over a fixed run of 2,000 frames, about as many as a timed
// run of the room takes: the babies' later frames (a minute of their lives)
// counted the same in every build (the sanitizers' run of the whole program,
// which looks for faults, takes a short pass: benchpeers::FixedRun).
BENCHMARK(BM_BabyRoomFrame)
    ->Name("BM_BabyRoomFrameLongRun")
    ->Args({4, 50})
    ->Iterations(benchpeers::FixedRun(2000))
    ->Unit(benchmark::kMicrosecond);

// Babies busy in the places of the playroom among 50 toys. Arg 0: four
// practising to stand and walk (old enough, the practice goal given again
// whenever it ends) and one sliding down a slide ledge (put back at the top
// once down). Arg 1: four staying in the furniture, put there by the places'
// own actions with their goals held back: a crib place, a changing table,
// a tub and a pillow (each with no art of its own). Beside
// BM_BabyRoomFrame/0/50 (the room without babies) and the 30 ms tick.
void BM_BabyPlacesRoomFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    const bool stays = state.range(0) == 1;
    const std::vector<BabySprite*> babies = StarterBabiesForBench(world, stays ? 4 : 5, 2800);
    ToysOnTheFloorForBench(50);
    Area& room = g_Oberon.GetHere();
    const XPoint slideTop(150, 160);
    Ledge* slide = room.AddTableCouch(new Ledge(XRect(90, 120, 210, 180)));
    slide->SetSeatValues(slideTop, 0, 20, eBabyGoal_SlideDownSlide);
    Sprite_Sudsvat_X1 tub;
    tub.SetAdjValue(eAdjVoda, Sprite_Sudsvat_X1::cItemType);
    ToySprite pillow;
    const auto seated = [&](int goal, XPoint at) {
        Ledge* ledge = room.AddTableCouch(new Ledge(XRect(at.x - 70, at.y - 60, at.x + 70, at.y)));
        ledge->SetSeatValues(at, 0, 20, goal);
        ledge->SetOccupied(true);
        return ledge;
    };
    const auto practise = [](BabySprite& baby) {
        GoalManager& goals = *baby.GetGoalManager();
        if (goals.GetActiveGoalToken()->m_Index != eBabyGoal_TryToStandAndWalk)
            goals.AddGoal(GoalToken(eBabyGoal_TryToStandAndWalk, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    };
    const auto slideDown = [&](BabySprite& baby) {
        if (baby.GetCurState() == eBabyState_SlideDownSlide || baby.GetCurState() == eBabyState_DroppedOntoTableCouch)
            return;
        baby.SetDrawPoint(slideTop);
        slide->SetOccupied(true);
        baby.m_ledge = slide;
        baby.NewState(eBabyState_DroppedOntoTableCouch);
    };
    for (size_t i = 0; i < babies.size(); ++i) {
        BabySprite& baby = *babies[i];
        baby.GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Energy), 80);
        if (!stays) {
            baby.SetDevelopmentStageForSkill(static_cast<DevelopmentSkill>(0), static_cast<DevelopmentStage>(6));
            continue;
        }
        baby.GetGoalManager()->SetGoalProcessingFlag(false);
        const XPoint at(200 + static_cast<int>(i) * 200, 420);
        switch (i) {
        case 0:
            baby.m_ledge = seated(eBabyGoal_InCrib, at);
            baby.InCrib0();
            break;
        case 1:
            baby.m_ledge = seated(eBabyGoal_ChangingTable, at);
            baby.ChangingTable0();
            break;
        case 2:
            tub.SetDrawPoint(XPoint(at.x, at.y - 10));
            baby.Sudsvat1(&tub);
            break;
        default:
            pillow.SetDrawPoint(at);
            baby.OnPillow1(&pillow);
            break;
        }
    }
    const auto keepBusy = [&] {
        if (stays)
            return;
        for (size_t i = 0; i + 1 < babies.size(); ++i)
            practise(*babies[i]);
        slideDown(*babies.back());
    };
    for (int frame = 0; frame < 30; ++frame) {
        keepBusy();
        world.Module().DoDrawFrame();
    }
    for (auto _ : state) {
        keepBusy();
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    state.counters["babies"] = static_cast<double>(BabiesInTheRoomForBench().size());
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyPlacesRoomFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The starter baby picked up in the playroom among 50 toys: the right
// button down, the state switched to Held as the pick-up does.
BabySprite* HeldBabyForBench(benchworld::StarterWorld& world)
{
    const std::vector<BabySprite*> babies = StarterBabiesForBench(world, 1, 2700);
    ToysOnTheFloorForBench(50);
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    BabySprite& baby = *babies.front();
    CShlGlobals& shell = *g_ShlGlobals;
    for (int i = 0; i < cMouseHistory; ++i) {
        shell.m_mouseHistory[i] = baby.GetDrawPoint();
        shell.m_rightButtonHistory[i] = true;
    }
    baby.NewState(eBabyState_Held);
    return &baby;
}

void BM_BabyHeldFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    BabySprite& baby = *HeldBabyForBench(world);
    CShlGlobals& shell = *g_ShlGlobals;
    const XPoint at = baby.GetDrawPoint();
    int frame = 0;
    for (auto _ : state) {
        // Rocked: 20 pixels to and fro every seven frames, now and then a
        // jolt of 150.
        for (int i = cMouseHistory - 1; i > 0; --i)
            shell.m_mouseHistory[i] = shell.m_mouseHistory[i - 1];
        ++frame;
        const int dx = frame % 97 == 0 ? 150 : (frame / 7 % 2) * 20;
        shell.m_mouseHistory[0] = XPoint(at.x + dx, at.y);
        shell.m_rightButtonHistory[0] = true;
        baby.RunUpdate();
        ++shell.m_frameTick;
    }
    state.counters["held"] = baby.GetCurState() == eBabyState_Held ? 1 : 0;
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyHeldFrame)->Unit(benchmark::kMicrosecond);

// The landing table's queries as the release runs them, for the baby held
// over the playroom's floor among 50 toys and the room's furniture.
void BM_BabyHeldLandingTest(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    BabySprite& baby = *HeldBabyForBench(world);
    int landing = 0;
    for (auto _ : state) {
        landing = ChooseHeldLanding(baby);
        benchmark::DoNotOptimize(landing);
    }
    state.counters["landing"] = landing;
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyHeldLandingTest)->Unit(benchmark::kMicrosecond);

// Four babies in a food fight, each at a bowl of food of its own in the
// playroom among 50 toys, grabbing blobs of the food blob module and
// throwing them at the others (more than 100 apart) or anywhere: one whole
// DoDrawFrame with blobs in flight, over a fixed run of frames.
void BM_BabyFoodFightFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    const std::vector<BabySprite*> babies = StarterBabiesForBench(world, 4, 2700);
    ToysOnTheFloorForBench(50);
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    int i = 0;
    for (BabySprite* baby : babies) {
        auto* bowl = new Sprite_Food_Container;
        bowl->m_capacity = 100000;
        bowl->SetAdjValue(eAdjFlavor, 3);
        bowl->m_FoodColor = 101;
        bowl->SetPhysical(false);
        g_Oberon.AddZura(*bowl);
        g_Oberon.MoveZuraToHere(*bowl, -1);
        bowl->SetDrawPoint(XPoint(160 + i * 200, 380));
        // The baby's grabbing hand at the bowl.
        const XPoint hand = baby->GetBallPoint(baby->MapFromUBall(20));
        const XPoint at = baby->GetDrawPoint();
        baby->SetDrawPoint(XPoint(at.x + 160 + i * 200 - hand.x, at.y + 380 - hand.y));
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_FoodFight, 99, bowl, g_EmptySprite, -1, -1, -1));
        ++i;
    }
    // Into the fight: the first blobs grabbed and thrown.
    for (int frame = 0; frame < 60; ++frame)
        world.Module().DoDrawFrame();
    for (auto _ : state) {
        world.Module().DoDrawFrame();
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    int fighting = 0;
    for (BabySprite* baby : BabiesInTheRoomForBench())
        fighting += baby->GetCurState() == eBabyState_FoodFight ? 1 : 0;
    state.counters["fighting"] = fighting;
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyFoodFightFrame)->Iterations(benchpeers::FixedRun(300))->Unit(benchmark::kMicrosecond);

void BM_BabyGoalSearch(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    StarterBabiesForBench(world, 4, 2600);
    ToysOnTheFloorForBench(50);
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    const std::vector<BabySprite*> searching = BabiesInTheRoomForBench();
    for (auto _ : state) {
        for (BabySprite* baby : searching) {
            GoalManager& goals = *baby->GetGoalManager();
            goals.NewResetToDoList();
            goals.SearchGoals(eSearch_Idle, static_cast<EventName>(-1), g_EmptySprite, g_EmptySprite);
            benchmark::DoNotOptimize(goals.GetToDoList().GetSize());
        }
    }
    state.counters["babies"] = static_cast<double>(searching.size());
    state.counters["goals"] = static_cast<double>(SBehaviorRegistry::GetGoalCount());
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyGoalSearch)->Unit(benchmark::kMicrosecond);

// The toys of the current room a baby may be asked to play with.
std::vector<ZuraSprite*> ToysInTheRoomForBench()
{
    zqvector<ZuraSprite*> found;
    g_Oberon.GetHere().GetHostList(found, AdjMatch(eAdjType, eTest_Equal, 6), 0);
    std::vector<ZuraSprite*> toys;
    for (int32_t i = 0; i < found.GetSize(); ++i)
        if (dynamic_cast<ToySprite*>(found[i]) != nullptr)
            toys.push_back(found[i]);
    return toys;
}

// Four babies in the starter playroom with 50 starter toys to play with,
// settled; the babies are returned and the toys given in `toys`.
std::vector<BabySprite*> FourBabiesAmongToysToPlayWithForBench(
    benchworld::StarterWorld& world, std::vector<ZuraSprite*>& toys)
{
    StarterBabiesForBench(world, 4, 2600);
    ToysOnTheFloorForBench(50, true);
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    toys = ToysInTheRoomForBench();
    return BabiesInTheRoomForBench();
}

void BM_BabyPlayFilter(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    std::vector<ZuraSprite*> toys;
    const std::vector<BabySprite*> babies = FourBabiesAmongToysToPlayWithForBench(world, toys);
    BabyGoalPlayWithSprite play;
    int accepted = 0;
    for (auto _ : state) {
        accepted = 0;
        for (BabySprite* baby : babies) {
            for (size_t i = 0; i <= toys.size(); ++i) {
                XTSmartPtr<ZuraSprite*> subject(i < toys.size() ? toys[i] : g_EmptySprite);
                XTSmartPtr<ZuraSprite*> object(g_EmptySprite);
                int priority = 0;
                int p1 = 0;
                int p2 = 0;
                int p3 = 0;
                const int score = play.Filter(
                    *baby, eSearch_Idle, static_cast<EventName>(-1), priority, subject, object, p1, p2, p3);
                accepted += score > 0 ? 1 : 0;
                benchmark::DoNotOptimize(score);
            }
        }
    }
    state.counters["babies"] = static_cast<double>(babies.size());
    state.counters["toys"] = static_cast<double>(toys.size());
    state.counters["accepted"] = accepted;
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyPlayFilter)->Unit(benchmark::kMicrosecond);

void BM_BabyPlayRoomFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    std::vector<ZuraSprite*> toys;
    const std::vector<BabySprite*> babies = FourBabiesAmongToysToPlayWithForBench(world, toys);
    size_t next = 0;
    // Each baby without the play goal is given it about the next toy.
    const auto keepPlaying = [&] {
        for (BabySprite* baby : babies) {
            GoalManager& goals = *baby->GetGoalManager();
            const GoalToken* active = goals.GetActiveGoalToken();
            if ((active == nullptr || active->m_Index != eBabyGoal_PlayWithSprite) && !toys.empty())
                goals.AddGoal(GoalToken(eBabyGoal_PlayWithSprite, 99, toys[next++ % toys.size()], g_EmptySprite, 0, -1,
                    -1));
        }
    };
    int holding = 0;
    int playing = 0;
    for (auto _ : state) {
        keepPlaying();
        world.Module().DoDrawFrame();
        for (BabySprite* baby : babies) {
            const GoalToken* active = baby->GetGoalManager()->GetActiveGoalToken();
            playing += active != nullptr && active->m_Index == eBabyGoal_PlayWithSprite ? 1 : 0;
            holding += BabyCarriedItem(*baby) != nullptr ? 1 : 0;
        }
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    // Per baby and frame: how often it was at play, and holding a toy.
    const double babyFrames = static_cast<double>(state.iterations()) * static_cast<double>(babies.size());
    state.counters["playing"] = babyFrames > 0 ? playing / babyFrames : 0;
    state.counters["holding"] = babyFrames > 0 ? holding / babyFrames : 0;
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyPlayRoomFrame)->Iterations(benchpeers::FixedRun(600))->Unit(benchmark::kMicrosecond);
// Four babies talking and meeting in the playroom among 50 toys: two face
// to face, one babbling and one in a teaching conversation about a building
// block, the player's word for it heard every second. One whole DoDrawFrame
// over a fixed run of frames; a baby whose behaviour ended is put back to
// it before the frame.
void BM_BabyTalkFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    // The word lists, as the program's start reads them: new babies know
    // every word.
    g_Dictionary.ConstructDictionary();
    const VoiceRecWordIndex said = g_Dictionary.GetVoiceRecWordIndexForString("block");
    const std::vector<BabySprite*> babies = StarterBabiesForBench(world, 4, 2800);
    ToysOnTheFloorForBench(50);
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    if (said == eVoiceRecWord_None || babies.size() < 4) {
        state.SkipWithError("no word for the block in the starter word lists");
        g_Dictionary.DeleteAllConcepts();
        return;
    }
    BabySprite& ava = *babies[0];
    BabySprite& pip = *babies[1];
    BabySprite& babbler = *babies[2];
    BabySprite& pupil = *babies[3];
    const XPoint places[] = {XPoint(300, 420), XPoint(520, 420), XPoint(760, 470), XPoint(140, 520)};
    for (size_t i = 0; i < 4; ++i)
        babies[i]->SetDrawPoint(places[i]);
    auto* block = new Sprite_Block_X1;
    block->SetWordConceptIndex(eWordConceptIndex_blocks);
    g_Oberon.AddZura(*block);
    g_Oberon.MoveZuraToHere(*block, -1);
    block->SetDrawRect(XRect(240, 540, 270, 570));
    const auto active = [](BabySprite& baby) {
        const GoalToken* token = baby.GetGoalManager()->GetActiveGoalToken();
        return token != nullptr ? token->m_Index : -1;
    };
    const auto restart = [](BabySprite& baby, const GoalToken& token) {
        baby.GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby.GetGoalManager()->AddGoal(token);
    };
    const auto keepAtIt = [&] {
        if (active(ava) != eBabyGoal_FaceToFace || active(pip) != eBabyGoal_FaceToFace) {
            restart(ava, GoalToken(eBabyGoal_FaceToFace, 98, g_EmptySprite, &pip, 664, 200, -1));
            restart(pip, GoalToken(eBabyGoal_FaceToFace, 98, g_EmptySprite, &ava, 664, 200, -1));
        }
        if (active(babbler) != eBabyGoal_Babble)
            restart(babbler, GoalToken(eBabyGoal_Babble, 75, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        if (active(pupil) != eBabyGoal_TeachingConversation)
            restart(pupil, GoalToken(eBabyGoal_TeachingConversation, 98, block, g_EmptySprite,
                eWordConceptIndex_blocks, said, -1));
    };
    int frame = 0;
    int atIt = 0;
    for (auto _ : state) {
        keepAtIt();
        if (frame % CharacterSprite::cFramesPerSecond == 0)
            pupil.m_voicePhraseHistory.PushPhrase(VoicePhraseToken(said, CurrentFrameTick()));
        world.Module().DoDrawFrame();
        ++frame;
        atIt += (active(ava) == eBabyGoal_FaceToFace) + (active(pip) == eBabyGoal_FaceToFace) +
                (active(babbler) == eBabyGoal_Babble) + (active(pupil) == eBabyGoal_TeachingConversation);
    }
    // How many of the four were at their behaviour after a frame, on average.
    state.counters["at_it"] = static_cast<double>(atIt) / std::max(frame, 1);
    state.counters["tick_ms"] = cFrameTickMs;
    g_Dictionary.DeleteAllConcepts();
}
BENCHMARK(BM_BabyTalkFrame)->Iterations(benchpeers::FixedRun(300))->Unit(benchmark::kMicrosecond);

// BM_BabyRoomFrame/4/50 with the four babies' voices busy: each talks on its
// own (two wanting to say a word again and again), the third tickled (put
// back into the tickle whenever it has wound down) and the fourth reading
// the numbers book Countleaf (taken back to it whenever it leaves). One
// whole DoDrawFrame over a fixed run of frames; registered under
// BM_BabyRoomFrame's name beside /0/50 and /4/50 and the 30 ms tick.
void BM_BabyRoomVoicesFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    g_Dictionary.ConstructDictionary();
    const std::vector<BabySprite*> babies = StarterBabiesForBench(world, 4, 3000);
    ToysOnTheFloorForBench(50);
    ToySprite* book = XDownload::NewVoda("\\Resource\\Voda\\Countleaf.toy", 0);
    if (babies.size() < 4 || book == nullptr) {
        state.SkipWithError("no four babies or no numbers book");
        g_Dictionary.DeleteAllConcepts();
        return;
    }
    book->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*book, -1);
    book->SetDrawPoint(XPoint(760, 420));
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    BabySprite& tickled = *babies[2];
    BabySprite& reader = *babies[3];
    for (size_t i = 0; i < 2; ++i)
        babies[i]->SetCurrentWordIWantToSay(i == 0 ? eWordConceptIndex_blocks : eWordConceptIndex_ball, false);
    int talking = 0;
    int frames = 0;
    for (auto _ : state) {
        if (!tickled.AmITickling())
            tickled.PetRegionSwitch(ePettingRegion_Body);
        if (reader.GetCurState() != eBabyState_PictureBook && reader.GetCurState() != eBabyState_DroppedAtBook)
            reader.PictureBook1(book);
        world.Module().DoDrawFrame();
        ++frames;
        for (BabySprite* baby : babies)
            talking += baby->m_CurrentVocalization.IsSet() ? 1 : 0;
    }
    // How many of the four were saying something after a frame, on average.
    state.counters["talking"] = static_cast<double>(talking) / std::max(frames, 1);
    state.counters["tick_ms"] = cFrameTickMs;
    g_Dictionary.DeleteAllConcepts();
}
[[maybe_unused]] const benchmark::internal::Benchmark* const cRoomVoices =
    benchmark::RegisterBenchmark("BM_BabyRoomFrame/4/50/voices", BM_BabyRoomVoicesFrame)
        ->Iterations(benchpeers::FixedRun(300))
        ->Unit(benchmark::kMicrosecond);

// BM_BabyRoomFrame/4/50 with the four babies at play: two at music stage 7
// jamming, one on the drum and one on the piano (each sent back to its
// instrument whenever it stops), one building a tower from the block bucket
// (dropped at it again whenever the play ends) and one trying to walk (again
// whenever the attempt ends). One whole DoDrawFrame over a fixed run of
// frames; registered under BM_BabyRoomFrame's name beside /0/50 and /4/50
// and the 30 ms tick.
void BM_BabyRoomPlayFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    const std::vector<BabySprite*> babies = StarterBabiesForBench(world, 4, 3100);
    ToysOnTheFloorForBench(50);
    const auto setOut = [](const char* module, const XPoint& at) {
        ToySprite* toy = XDownload::NewVoda(module, 0);
        if (toy != nullptr) {
            toy->InitToy(true, nullptr);
            g_Oberon.MoveZuraToHere(*toy, -1);
            toy->SetPhysical(false);
            toy->SetDrawPoint(at);
            toy->FixRects(true);
        }
        return toy;
    };
    ToySprite* drum = setOut("\\Resource\\Voda\\Drum.toy", XPoint(300, 640));
    ToySprite* piano = setOut("\\Resource\\Voda\\Floor Piano.toy", XPoint(520, 650));
    ToySprite* bucket = setOut("\\Resource\\Voda\\BlockBucket.toy", XPoint(760, 600));
    if (babies.size() < 4 || drum == nullptr || piano == nullptr || bucket == nullptr) {
        state.SkipWithError("no four babies, or no drum, piano or block bucket");
        return;
    }
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    BabySprite& drummer = *babies[0];
    BabySprite& pianist = *babies[1];
    BabySprite& builder = *babies[2];
    BabySprite& walker = *babies[3];
    // The musicians keep to their music: their own goals wait.
    for (BabySprite* baby : {&drummer, &pianist}) {
        baby->GetGoalManager()->SetGoalProcessingFlag(false);
        baby->SetDevelopmentStageForSkill(eDevelopment_Music, static_cast<DevelopmentStage>(7));
        baby->SetDrawPoint(XPoint(baby == &drummer ? 300 : 520, 560));
    }
    builder.SetDevelopmentStageForSkill(eDevelopment_Hands, static_cast<DevelopmentStage>(6));
    walker.SetDevelopmentStageForSkill(eDevelopment_Moving, static_cast<DevelopmentStage>(7));
    const auto keepPlaying = [](BabySprite& baby, ZuraSprite* instrument) {
        if (baby.GetCurState() == eBabyState_PlayMusic)
            return;
        baby.GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby.m_targetSprite = instrument;
        baby.NewState(eBabyState_PlayMusic);
    };
    int jamming = 0;
    int building = 0;
    int frames = 0;
    for (auto _ : state) {
        keepPlaying(drummer, drum);
        keepPlaying(pianist, piano);
        switch (builder.GetCurState()) {
        case eBabyState_DroppedAtBlocks:
        case eBabyState_PlayBlocks:
        case eBabyState_PickUpBlock:
        case eBabyState_DropBlock:
            break;
        default:
            // Set down at the bucket as the player's let-go does: its goals
            // wait for the landing, which starts the play.
            builder.GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
            builder.GetGoalManager()->SetGoalProcessing(false);
            builder.m_blockBucket = bucket;
            builder.m_blockBucketPoint = bucket->GetDrawPoint();
            builder.m_dropTarget = bucket;
            builder.SetDrawPoint(XPoint(840, 580));
            builder.NewState(eBabyState_DroppedAtBlocks);
            break;
        }
        if (walker.GetCurState() != eBabyState_TryToWalk)
            walker.TryToWalk0();
        world.Module().DoDrawFrame();
        ++frames;
        jamming += drummer.m_jamRole != 0 ? 1 : 0;
        building += builder.GetCurState() == eBabyState_PlayBlocks || builder.GetCurState() == eBabyState_PickUpBlock ||
                            builder.GetCurState() == eBabyState_DropBlock
                        ? 1
                        : 0;
    }
    // The shares of frames the drummer was in a jam and the builder at its
    // tower.
    state.counters["jamming"] = static_cast<double>(jamming) / std::max(frames, 1);
    state.counters["building"] = static_cast<double>(building) / std::max(frames, 1);
    state.counters["tick_ms"] = cFrameTickMs;
}
[[maybe_unused]] const benchmark::internal::Benchmark* const cRoomPlay =
    benchmark::RegisterBenchmark("BM_BabyRoomFrame/4/50/play", BM_BabyRoomPlayFrame)
        ->Iterations(benchpeers::FixedRun(600))
        ->Unit(benchmark::kMicrosecond);

void BM_BabyHeadShot(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    BabySprite& baby = *StarterBabiesForBench(world, 1, 2700).front();
    for (auto _ : state) {
        baby.CreateHeadShot(eColorType_Highlight);
        benchmark::DoNotOptimize(baby.GetFuzloInfo());
    }
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyHeadShot)->Unit(benchmark::kMicrosecond);

// A piece of furniture for the dodging benchmark: dodgeable or not.
class DodgeThingForBench : public ZuraSprite {
public:
    DodgeThingForBench(const XRect& rect, bool dodgeable)
    {
        SetDrawRect(rect);
        m_Dodgeable = dodgeable;
        m_DodgeZFixable = dodgeable;
    }
};

void BM_BabyDodgingFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    std::vector<ZuraSprite*> toys;
    const std::vector<BabySprite*> babies = PlayroomWithBabiesForBench(world, 3, toys);
    // 50 things on the floor in five rows, every third one dodgeable
    // furniture, the rest loose toys.
    for (int i = static_cast<int>(toys.size()); i < 50; ++i) {
        const int x = 60 + (i % 10) * 52;
        const int y = 280 + (i / 10) * 30;
        auto* thing = new DodgeThingForBench(XRect(x, y, x + (i % 3 == 0 ? 70 : 24), y + 24), i % 3 == 0);
        thing->SetAdjValue(eAdjType, 6);
        thing->SetAdjValue(eAdjVoda, 2);
        g_Oberon.AddZura(*thing);
        g_Oberon.MoveZuraToHere(*thing, -1);
        toys.push_back(thing);
    }
    for (size_t i = 0; i < babies.size(); ++i) {
        babies[i]->m_obeyHorizon = true;
        babies[i]->SetDrawPoint(XPoint(150 + 170 * static_cast<int>(i), 260));
    }
    // The babies step 3 pixels down each frame through the rows and start
    // again every 40 frames, so the passes meet contacts, pushes and kicks.
    int frame = 0;
    long dodged = 0;
    for (auto _ : state) {
        ++g_ShlGlobals->m_frameTick;
        for (size_t i = 0; i < babies.size(); ++i) {
            BabySprite& baby = *babies[i];
            const XPoint at = baby.GetDrawPoint();
            baby.SetDrawPoint(frame % 40 == 0 ? XPoint(at.x, 260) : XPoint(at.x, at.y + 3));
            baby.HandleDodging();
            baby.HandleCollisions();
            dodged += baby.m_dodgedSprite.Get() != nullptr ? 1 : 0;
        }
        ++frame;
    }
    state.counters["things"] = static_cast<double>(toys.size());
    state.counters["dodges"] = benchmark::Counter(static_cast<double>(dodged), benchmark::Counter::kAvgIterations);
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyDodgingFrame)->Unit(benchmark::kMicrosecond);

// Whether a baby is in one of the locomotion states.
bool LocomotingForBench(BabySprite& baby)
{
    const int state = baby.GetCurState();
    return state == eBabyState_Locomote || state == eBabyState_PerformLocomote || state == eBabyState_SpinOnAFoot ||
           state == eBabyState_WaitBelowHorizon;
}

// Four babies old enough to crawl, each sent across the playroom from toy
// to toy among the 50 toys of BM_BabyRoomFrame and ten pieces of furniture
// they bump into and go around: one whole DoDrawFrame. A baby that has
// arrived, left the locomotion or spent 300 frames on a trip (a toy it
// cannot reach) is sent on to another toy before the frame.
void BM_BabyLocomotionFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    const std::vector<BabySprite*> babies = StarterBabiesForBench(world, 4, 2800);
    ToysOnTheFloorForBench(50);
    std::vector<ZuraSprite*> targets;
    {
        zqvector<ZuraSprite*> found;
        g_Oberon.GetHere().GetHostList(found, VodaMatch(), 0);
        for (int32_t i = 0; i < found.GetSize(); ++i)
            targets.push_back(found[i]);
    }
    for (int i = 0; i < 10; ++i) {
        const int x = 120 + (i % 5) * 160;
        const int y = 330 + (i / 5) * 90;
        auto* thing = new DodgeThingForBench(XRect(x, y, x + 70, y + 30), true);
        thing->SetAdjValue(eAdjType, 6);
        g_Oberon.AddZura(*thing);
        g_Oberon.MoveZuraToHere(*thing, -1);
    }
    if (targets.size() < 2) {
        state.SkipWithError("the starter toys are missing");
        return;
    }
    for (size_t i = 0; i < babies.size(); ++i) {
        BabySprite& baby = *babies[i];
        baby.SetDevelopmentStageForSkill(eDevelopment_Moving, static_cast<DevelopmentStage>(1));
        baby.GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby.GetGoalManager()->SetGoalProcessingFlag(false);
    }
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    std::vector<size_t> next(babies.size());
    std::vector<int> onTrip(babies.size(), 0);
    for (size_t i = 0; i < babies.size(); ++i)
        next[i] = (i * targets.size()) / babies.size();
    long trips = 0;
    long arrivals = 0;
    long detourFrames = 0;
    const auto sendOn = [&] {
        for (size_t i = 0; i < babies.size(); ++i) {
            BabySprite& baby = *babies[i];
            ZuraSprite* target = baby.m_locomoteTarget.Get();
            const bool reached = target != nullptr && baby.IsLocomotionTargetReached(target, false);
            if (LocomotingForBench(baby) && target != nullptr && !reached && ++onTrip[i] < 300)
                continue;
            arrivals += reached ? 1 : 0;
            onTrip[i] = 0;
            // Across the room: the toy half the list on.
            next[i] = (next[i] + targets.size() / 2 + 1) % targets.size();
            baby.ResetLocomoteVariables0();
            baby.LocomoteToSprite1(targets[next[i]]);
            ++trips;
        }
    };
    sendOn();
    trips = 0;
    arrivals = 0;
    for (auto _ : state) {
        sendOn();
        world.Module().DoDrawFrame();
        for (BabySprite* baby : babies)
            detourFrames += baby->m_locomoteDetouring ? 1 : 0;
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    state.counters["trips"] = static_cast<double>(trips);
    state.counters["arrivals"] = static_cast<double>(arrivals);
    state.counters["toys_aimed_at"] = static_cast<double>(targets.size());
    state.counters["frames"] = static_cast<double>(state.iterations());
    // Babies on a detour, on average over the frames.
    state.counters["detouring"] = benchmark::Counter(static_cast<double>(detourFrames), benchmark::Counter::kAvgIterations);
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyLocomotionFrame)->Unit(benchmark::kMicrosecond);

// Four babies drifting across the playroom (with its 50 things) as the
// screen saver moves them, pass after pass: one whole DoDrawFrame.
void BM_BabyScreenSaverFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    const std::vector<BabySprite*> babies = StarterBabiesForBench(world, 4, 2900);
    ToysOnTheFloorForBench(50);
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    // As a baby arriving in the saver: its next update gives it the
    // saver's goal.
    g_ShlGlobals->m_inScreenSaver = true;
    for (BabySprite* baby : babies) {
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby->m_entryCountdown = 1;
    }
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    long moving = 0;
    for (auto _ : state) {
        world.Module().DoDrawFrame();
        for (BabySprite* baby : babies)
            moving += baby->GetCurState() == eBabyState_ScreenSaver && baby->m_stateFlagC ? 1 : 0;
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    g_ShlGlobals->m_inScreenSaver = false;
    state.counters["moving"] = benchmark::Counter(static_cast<double>(moving), benchmark::Counter::kAvgIterations);
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyScreenSaverFrame)->Unit(benchmark::kMicrosecond);

// A baby whose actions asked for inside a simulation are queued many times
// over, so a free simulation runs to its step cap.
class CappedSimulationBabyForBench : public BabySprite {
public:
    int PushStoredAction(int32_t action, int variant, bool flag) override
    {
        int played = -1;
        for (int i = 0; i < (IsSaved() ? 30 : 1); ++i)
            played = BabySprite::PushStoredAction(action, variant, flag);
        return played;
    }
};

void BM_BabyBallPointAfterSimulation(benchmark::State& state)
{
    benchworld::StarterWorld world;
    auto* baby = new CappedSimulationBabyForBench;
    baby->InitBabySprite(LoadInfo(2500, "Bench"), nullptr, nullptr, nullptr, false, true);
    if (!baby->HasFigure()) {
        state.SkipWithError("the starter baby has no figure");
        delete baby;
        return;
    }
    const int hand = baby->MapFromUBall(static_cast<UBall>(6));
    long sum = 0;
    for (auto _ : state) {
        const XTPoint<int> p = baby->GetBallPointAfterSimulation(hand, 7, 7, 0, XTPoint<int>(0, 0), -1);
        sum += p.x + p.y;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["env_bytes"] = static_cast<double>(sizeof(BabySprite));
    state.counters["tick_ms"] = cFrameTickMs;
    delete baby;
}
BENCHMARK(BM_BabyBallPointAfterSimulation)->Unit(benchmark::kMicrosecond);

// The physical limit of a simulation's save and restore: copying the
// baby's own bytes there and back (its figure state lives inside it).
void BM_BabySavedEnvironmentCopy(benchmark::State& state)
{
    std::vector<unsigned char> live(sizeof(BabySprite), 1);
    std::vector<unsigned char> saved(sizeof(BabySprite), 0);
    for (auto _ : state) {
        std::memcpy(saved.data(), live.data(), live.size());
        benchmark::ClobberMemory();
        std::memcpy(live.data(), saved.data(), saved.size());
        benchmark::ClobberMemory();
    }
    state.counters["env_bytes"] = static_cast<double>(sizeof(BabySprite));
}
BENCHMARK(BM_BabySavedEnvironmentCopy)->Unit(benchmark::kNanosecond);

// A record player whose song never ends and sounds nowhere: the frame's
// cost is the babies' and the player's, not the synthesizer's.
class EndlessRecordPlayerForBench : public Sprite_Record_Player_X1 {
protected:
    void music_load_and_play(const char*, const char*) override {}
    bool music_is_playing() const override { return true; }
    void music_stop() override {}
};

// BM_BabyDanceFrame: one whole DoDrawFrame of four babies dancing to a
// lively record on a playing record player in the starter playroom among
// 50 toys (a fixed run of frames; a baby taken off the music by something
// else is given it again); beside BM_BabyRoomFrame/0/50 and /4/50 and the
// 30 ms frame tick.
void BM_BabyDanceFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    const std::vector<BabySprite*> babies = StarterBabiesForBench(world, 4, 2900);
    ToysOnTheFloorForBench(50);
    auto* player = new EndlessRecordPlayerForBench;
    player->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*player, -1);
    player->SetDrawRect(XRect(480, 420, 520, 450));
    auto* record = dynamic_cast<Sprite_Record_X1*>(XDownload::NewVoda("\\Resource\\Voda\\Record.toy", 0));
    if (record == nullptr) {
        state.SkipWithError("the record module made no record");
        return;
    }
    // Bound as the record closet binds it, then dropped on the player.
    record->set_song_file("Pop Goes.mid");
    record->GetRecordInfo().m_ColorIndex = 0;
    record->InitToy(true, nullptr);
    player->MoveZuraInside(*record, nullptr);
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    const auto keepDancing = [&] {
        for (BabySprite* baby : babies) {
            GoalManager& goals = *baby->GetGoalManager();
            const GoalToken* active = goals.GetActiveGoalToken();
            if (active == nullptr || active->m_Index != eBabyGoal_ReactToMusic)
                goals.AddGoal(GoalToken(eBabyGoal_ReactToMusic, 99, player, g_EmptySprite, -1, -1, -1));
        }
    };
    int dancing = 0;
    for (auto _ : state) {
        keepDancing();
        world.Module().DoDrawFrame();
        for (BabySprite* baby : babies)
            dancing += baby->GetCurAction() == 382 ? 1 : 0;
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    const double babyFrames = static_cast<double>(state.iterations()) * static_cast<double>(babies.size());
    state.counters["dancing"] = babyFrames > 0 ? dancing / babyFrames : 0;
    state.counters["playing"] = player->GetPlaying() ? 1 : 0;
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyDanceFrame)->Iterations(benchpeers::FixedRun(600))->Unit(benchmark::kMicrosecond);

// BM_BabySeekSearch: the seeking plan's search of the room for an item of
// the wanted concept (`GenericFindDesktopConceptMatch`), made every tenth
// frame while a baby seeks, among 50 toys of which none or the last is the
// wanted one (named a building block); beside BM_BabyRoomFrame/0/50 and the
// 30 ms frame tick.
void BM_BabySeekSearch(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    BabySprite& baby = *StarterBabiesForBench(world, 1, 2950).front();
    ToysOnTheFloorForBench(50);
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    // The last toy of the room's list is named a block: the one wanted.
    const std::vector<ZuraSprite*> toys = ToysInTheRoomForBench();
    if (state.range(0) != 0 && !toys.empty())
        toys.back()->SetWordConceptIndex(eWordConceptIndex_blocks);
    int found = 0;
    for (auto _ : state) {
        ZuraSprite* match = baby.GenericFindDesktopConceptMatch(eWordConceptIndex_blocks);
        found += match != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(match);
    }
    state.counters["found"] = state.iterations() > 0 ? static_cast<double>(found) / state.iterations() : 0;
    state.counters["tick_ms"] = cFrameTickMs;
}
// 0: nothing wanted in the room; 1: the wanted block last among 50.
BENCHMARK(BM_BabySeekSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- feeding and arriving ----

// BM_BabyFeedingFrame: one whole DoDrawFrame of four babies among 50 toys in
// the feeding states: one seated in a feeding chair, one hand-fed a food
// held in the hand, one sucking a bottle at its mouth, one gliding onto a
// pillow (let go over it again whenever it has settled); beside
// BM_BabyRoomFrame/0/50 and /4/50 and the 30 ms frame tick.
class BenchFeedFood : public ToySprite3D {
public:
    void InitToyResources() override {}
};
class BenchFeedBottle : public Sprite_Milk {
public:
    BenchFeedBottle() { SetAdjValue(eAdjVoda, 36); }
    bool GetIsSuckleable() const override { return true; }
    void InitToyResources() override {}
    int GetToyDistFromChrzMouth(CharacterSprite*) override { return 5; }
    int GetHandDistFromChrzMouth(CharacterSprite*) override { return 5; }
};

void BM_BabyFeedingFrame(benchmark::State& state)
{
    benchworld::StarterWorld world;
    if (!StarterRoomForBench(state))
        return;
    XDrawPort::ScreenPortScope port;
    const std::vector<BabySprite*> babies = StarterBabiesForBench(world, 4, 2900);
    ToysOnTheFloorForBench(50);
    for (int frame = 0; frame < 30; ++frame)
        world.Module().DoDrawFrame();
    if (babies.size() < 4) {
        state.SkipWithError("four babies");
        return;
    }
    const auto place = [](ZuraSprite* item, XPoint at) {
        item->SetPhysical(false);
        g_Oberon.AddZura(*item);
        g_Oberon.MoveZuraToHere(*item, -1);
        item->SetDrawPoint(at);
        return item;
    };
    for (BabySprite* baby : babies) {
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby->GetGoalManager()->SetGoalProcessingFlag(false);
        baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 20);
    }
    auto* chair = static_cast<Sprite_Perchlet_X1*>(place(new Sprite_Perchlet_X1, XPoint(200, 420)));
    chair->SetAdjValue(eAdjVoda, Sprite_Perchlet_X1::cItemType);
    babies[0]->Perchlet1(chair);
    auto* food = static_cast<ToySprite3D*>(place(new BenchFeedFood, XPoint(520, 300)));
    food->SetAdjValue(eAdjEdible, 100);
    babies[1]->HandFed1(food);
    auto* bottle = static_cast<Sprite_Milk*>(place(new BenchFeedBottle, XPoint(700, 300)));
    bottle->SetGrabbing(g_CursorSprite, nullptr);
    babies[2]->SuckleSprite1(bottle);
    auto* pillow = static_cast<Sprite_Pill*>(place(new Sprite_Pill, XPoint(880, 460)));
    pillow->SetDrawRect(XRect(820, 420, 940, 470));
    const auto arrive = [&] {
        babies[3]->m_dropTarget = pillow;
        babies[3]->NewState(eBabyState_DroppedOnPillow);
    };
    arrive();
    int arrivals = 1;
    for (auto _ : state) {
        world.Module().DoDrawFrame();
        // Each baby kept in its state: the plans that would move them on
        // are off.
        if (babies[3]->GetCurState() != eBabyState_DroppedOnPillow || babies[3]->m_glideFrame < 0) {
            arrive();
            ++arrivals;
        }
        if (babies[1]->GetCurState() != eBabyState_HandFed)
            babies[1]->HandFed1(food);
        if (babies[2]->GetCurState() != eBabyState_SuckleSprite)
            babies[2]->SuckleSprite1(bottle);
        benchmark::DoNotOptimize(g_Oberon.GetSortList().GetData());
    }
    state.counters["seated"] = babies[0]->GetCurState() == eBabyState_Perchlet ? 1 : 0;
    state.counters["arrivals"] = arrivals;
    state.counters["tick_ms"] = cFrameTickMs;
}
BENCHMARK(BM_BabyFeedingFrame)->Iterations(benchpeers::FixedRun(300))->Unit(benchmark::kMicrosecond);

} // namespace
