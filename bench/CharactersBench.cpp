// The behaviour framework's cost per frame. BM_CharacterStatesFrame: four
// babies each run one frame of their state machine (UpdateState, the baby's
// Dispatch, the registry's DispatchState, the registered state's Execute),
// the work every character adds to a game frame before its behaviours do
// anything. Beside it, the same four frames as calls through std::function
// (the library's type-erased call, a peer of the registry's virtual
// dispatch) and as four bare virtual calls (the floor), and the share of the
// 30 ms frame tick.
// BM_CharacterGoalsRoomFrame: a room frame of 50 moving toys with four
// characters, each running its goal manager and state machine every frame
// and a goal search for every drop event (a toy dropped every fifth frame),
// their goals stepping plans that switch states. Beside it, the same room
// frame with the characters idle (the world's own work), and the share of
// the 30 ms frame tick.
// BM_CryingCharactersFrame: a room frame of 50 moving toys with two crying
// characters, each animating its two tears (the starter tear strips) at its
// eyes while its head turns, with the voice focus's update the game frame
// makes. Beside it, the same room frame without the characters' tears and
// focus, and the share of the 30 ms frame tick.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "Baby/BabySprite.h"
#include "BenchBaby.h"
#include "BenchWorld.h"
#include "DemoModuleRoom.h"
#include "MouseDemoScene.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/CharacterVoiceFocus.h"
#include "Characters/MouseSprite.h"
#include "Characters/PetSprite.h"
#include "Characters/Sprite_Tears.h"
#include "Foundation/PathUtil.h"
#include "Objects/SessionID.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Characters/StateMachine.h"
#include "Objects/Match.h"
#include "PeerTiming.h"
#include "Platform/Backend.h"
#include "Platform/System/Random.h"

namespace {

constexpr int cBenchBabies = 4;
constexpr double cFrameTickMicros = 30000.0;

// The floor: a virtual call that does nothing, per baby.
struct BenchFloorState {
    virtual ~BenchFloorState() = default;
    virtual void Run(bool, bool) {}
};

void BM_CharacterStatesFrame(benchmark::State& state)
{
    plat::InstallHeadlessBackend();
    SBehaviorRegistry::Initialize();
    std::vector<std::unique_ptr<BabySprite>> babies;
    const BabyState states[cBenchBabies] = {eBabyState_Held, eBabyState_Sleep, eBabyState_PlayBlocks,
        eBabyState_Locomote};
    for (int i = 0; i < cBenchBabies; ++i) {
        babies.push_back(std::make_unique<BabySprite>());
        babies.back()->BaseNewState(states[i]);
    }
    const auto frame = [&] {
        for (auto& baby : babies)
            baby->UpdateState();
    };
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }

    std::vector<std::function<void(bool, bool)>> functions(cBenchBabies, [](bool, bool) {});
    const auto peer = [&] {
        for (auto& f : functions)
            f(false, false);
        benchmark::ClobberMemory();
    };
    std::vector<std::unique_ptr<BenchFloorState>> floors;
    for (int i = 0; i < cBenchBabies; ++i)
        floors.push_back(std::make_unique<BenchFloorState>());
    const auto floor = [&] {
        for (auto& f : floors)
            f->Run(false, false);
        benchmark::ClobberMemory();
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({frame, peer, floor}, 15, 2000);
    state.counters["us_frame"] = micros[0];
    state.counters["us_std_function"] = micros[1];
    state.counters["us_virtual_floor"] = micros[2];
    state.counters["of_tick"] = micros[0] / cFrameTickMicros;
    babies.clear();
    SBehaviorRegistry::Finalize();
}
BENCHMARK(BM_CharacterStatesFrame)->Unit(benchmark::kNanosecond);

// ---- a room of characters with goals ----

constexpr int cBenchGoalToys = 50;
constexpr int cBenchDropEvery = 5;
constexpr uint32_t cBenchGoalTag = 0x424E4348;

// A character that runs its goals and state each frame while active and
// searches for a goal at every drop it hears.
class BenchGoalCharacter : public CharacterSprite, public StateMachine {
public:
    explicit BenchGoalCharacter(int index)
    {
        SetDrawRect(XRect(100 + 150 * index, 300, 140 + 150 * index, 360));
        m_Goals.InitGoalManager(this);
        m_Goals.SetGoalProcessing(true);
    }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    void InitFillOnce() override {}
    void RunUpdate() override
    {
        CharacterSprite::RunUpdate();
        if (!s_Active)
            return;
        m_Goals.UpdateGoals();
        UpdateState();
    }
    void Dispatch(bool entering, bool leaving) override
    {
        s_StatesEntered += entering ? 1 : 0;
        SBehaviorRegistry::DispatchState(*this, entering, leaving, GetCurState());
    }
    void PushEvent(EventName event, ZuraSprite* subject, ZuraSprite* object) override
    {
        if (s_Active && event == eEvent_PutDown)
            m_Goals.SearchAndAddGoal(eSearch_Event, event, subject, object, false);
    }
    void GenerateNewGoal() override
    {
        m_Goals.SearchAndAddGoal(eSearch_Idle, static_cast<EventName>(-1), nullptr, nullptr, false);
    }
    void DispatchGoals(int goal, GoalToken& token) override { SBehaviorRegistry::DispatchGoal(*this, token, goal); }
    void DispatchPlans(PlanToken& token, bool cleanUp) override
    {
        SBehaviorRegistry::DispatchPlan(*this, token, token.m_Index, cleanUp);
    }
    GoalManager& Goals() { return m_Goals; }

    static bool s_Active;
    static int64_t s_StatesEntered; // shows that the plans do step

private:
    zqvector<XBrain> m_Brains;
    GoalManager m_Goals;
};
bool BenchGoalCharacter::s_Active = true;
int64_t BenchGoalCharacter::s_StatesEntered = 0;

// States 0 and 1 of the bench plan's two groups (registry indexes).
int g_BenchGoalStates[2] = {-1, -1};

// Two groups of two seconds each, each entering a state; then success.
class BenchGoalPlan : public Plan {
public:
    BenchGoalPlan() : Plan(-1, "benchPlan", cBenchGoalTag) {}
    Plan* Clone() const override { return new BenchGoalPlan(*this); }
    void Execute(CharacterSprite& character, PlanToken& plan) override
    {
        auto& bench = static_cast<BenchGoalCharacter&>(character);
        if (plan.m_StepStatus == ePlanStatus_New)
            plan.m_StepStatus = ePlanStatus_Running;
        const int group = plan.m_Step / 4;
        const int phase = GoalManager::PhaseOf(plan.m_Step);
        if (phase == 0)
            bench.BaseNewState(g_BenchGoalStates[group % 2]);
        else if (phase == 1 && plan.m_SecondsInStep >= 2 && group == 0)
            bench.Goals().SetPlanStepStatus(ePlanStatus_StepSucceeded);
        else if (phase == 1 && plan.m_SecondsInStep >= 2)
            bench.Goals().PlanSuccess();
        else if (phase == 2) {
            plan.m_StepStatus = ePlanStatus_Advance;
            bench.Goals().UpdatePlan(plan);
        }
    }
};

// Scores drops (near toys more) and idleness; chooses the bench plan.
class BenchGoal : public Goal {
public:
    BenchGoal(int16_t classID, bool onDrops) : Goal(classID, "benchGoal", false, cBenchGoalTag), m_OnDrops(onDrops) {}
    Goal* Clone() const override { return new BenchGoal(*this); }
    void Execute(CharacterSprite&, GoalToken& token) override
    {
        if (token.m_Status == eGoalStatus_New)
            token.m_PlanToken.m_Index = m_Plan;
        else if (token.m_Status != eGoalStatus_Running)
            token.m_Status = eGoalStatus_Done;
    }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>&, int&, int&, int&) override
    {
        if (m_OnDrops != (context == eSearch_Event) || (m_OnDrops && subject.Get() == nullptr))
            return 0;
        priority = m_OnDrops ? 60 : 20;
        return m_OnDrops ? 1 + 400 / (1 + std::abs(subject->GetDrawPoint().x - character.GetDrawPoint().x)) : 3;
    }
    int32_t m_Plan = -1;

private:
    bool m_OnDrops;
};

void BM_CharacterGoalsRoomFrame(benchmark::State& state)
{
    plat::InstallHeadlessBackend();
    SBehaviorRegistry::Initialize();
    g_BenchGoalStates[0] = SBehaviorRegistry::RegisterState(State(26101, cBenchGoalTag), nullptr);
    g_BenchGoalStates[1] = SBehaviorRegistry::RegisterState(State(26102, cBenchGoalTag), nullptr);
    const int plan = SBehaviorRegistry::RegisterPlan(BenchGoalPlan(), nullptr);
    for (const bool onDrops : {true, false}) {
        BenchGoal goal(static_cast<int16_t>(onDrops ? 30101 : 30102), onDrops);
        goal.m_Plan = plan;
        SBehaviorRegistry::RegisterGoal(goal, nullptr);
    }
    {
        benchworld::BenchWorld world(cBenchGoalToys, 0, 0);
        zqvector<ZuraSprite*> toys;
        g_Oberon.GetHere().GetHostList(toys, Match(), 0);
        for (int i = 0; i < cBenchBabies; ++i) {
            auto* character = new BenchGoalCharacter(i);
            g_Oberon.AddZura(*character);
            g_Oberon.MoveZuraToHere(*character, -1);
        }
        int frame = 0;
        const auto roomFrame = [&] {
            if (++frame % cBenchDropEvery == 0 && toys.GetSize() > 0)
                PushEventToAllChrz(eEvent_PutDown, toys[frame / cBenchDropEvery % toys.GetSize()], nullptr, nullptr);
            g_Oberon.Run();
            ++g_ShlGlobals->m_frameTick;
        };
        const auto withCharacters = [&] {
            BenchGoalCharacter::s_Active = true;
            roomFrame();
        };
        const auto withoutCharacters = [&] {
            BenchGoalCharacter::s_Active = false;
            roomFrame();
        };
        BenchGoalCharacter::s_StatesEntered = 0;
        for (auto _ : state) {
            withCharacters();
            benchmark::ClobberMemory();
        }
        state.counters["states_entered_per_frame"] = static_cast<double>(BenchGoalCharacter::s_StatesEntered) /
                                                     static_cast<double>(state.iterations());
        const std::vector<double> micros = benchpeers::BestRoundMicros({withCharacters, withoutCharacters}, 15, 200);
        state.counters["us_frame"] = micros[0];
        state.counters["us_without_characters"] = micros[1];
        state.counters["of_tick"] = micros[0] / cFrameTickMicros;
        BenchGoalCharacter::s_Active = true;
    }
    SBehaviorRegistry::Finalize();
}
BENCHMARK(BM_CharacterGoalsRoomFrame)->Unit(benchmark::kMicrosecond);

// ---- crying characters ----

constexpr int cBenchCriers = 2;

class BenchCrier : public CharacterSprite {
public:
    explicit BenchCrier(int index) { SetDrawRect(XRect(200 + 300 * index, 250, 260 + 300 * index, 350)); }
    int16_t GetClassID() const override { return ZuraSprite::GetClassID(); }
    zqvector<XBrain>& GetBiorhythms() override { return m_Brains; }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    void InitFillOnce() override {}

private:
    zqvector<XBrain> m_Brains;
};

void BM_CryingCharactersFrame(benchmark::State& state)
{
    plat::InstallHeadlessBackend();
    benchworld::BenchWorld world(cBenchGoalToys, 0, 0);
    char savedFolder[sizeof g_ShlGlobals->m_programFolder];
    std::memcpy(savedFolder, g_ShlGlobals->m_programFolder, sizeof savedFolder);
    SafeStringCopy(g_ShlGlobals->m_programFolder, StarterProgramCopy(), sizeof g_ShlGlobals->m_programFolder);
    plat::SeedRandom(126);
    BenchCrier* criers[cBenchCriers] = {};
    Sprite_Tears* tears[cBenchCriers][2] = {};
    for (int i = 0; i < cBenchCriers; ++i) {
        criers[i] = new BenchCrier(i);
        g_Oberon.AddZura(*criers[i]);
        g_Oberon.MoveZuraToHere(*criers[i], -1);
        for (Sprite_Tears*& tear : tears[i]) {
            tear = new Sprite_Tears;
            tear->InitTears(GetNewSessionID(1000));
        }
    }
    g_CharacterVoiceFocus.SetCharacter(criers[0]);
    int frame = 0;
    const auto crying = [&] {
        g_CharacterVoiceFocus.Update();
        // The head swings 72 units either way over 48 frames.
        const int phase = frame % 48;
        const int head = -72 + 6 * (phase < 24 ? phase : 48 - phase);
        for (int i = 0; i < cBenchCriers; ++i) {
            const XPoint at = criers[i]->GetDrawPoint();
            tears[i][0]->Animate(XPoint(at.x - 10, at.y - 30), true, head, criers[i]);
            tears[i][1]->Animate(XPoint(at.x + 10, at.y - 30), false, head, criers[i]);
        }
        g_Oberon.Run();
        ++g_ShlGlobals->m_frameTick;
        ++frame;
    };
    const auto plain = [&] {
        g_Oberon.Run();
        ++g_ShlGlobals->m_frameTick;
        ++frame;
    };
    for (auto _ : state) {
        crying();
        benchmark::ClobberMemory();
    }
    const std::vector<double> micros = benchpeers::BestRoundMicros({crying, plain}, 15, 200);
    state.counters["us_frame"] = micros[0];
    state.counters["us_without_tears"] = micros[1];
    state.counters["of_tick"] = micros[0] / cFrameTickMicros;
    g_CharacterVoiceFocus.Clear();
    std::memcpy(g_ShlGlobals->m_programFolder, savedFolder, sizeof savedFolder);
}
BENCHMARK(BM_CryingCharactersFrame)->Unit(benchmark::kMicrosecond);

// ---- mice ----

constexpr int cBenchMice = 5;
constexpr int cBenchMicePets = 2;

class BenchMiceDog : public DogSprite {
public:
    explicit BenchMiceDog(int index) { SetDrawRect(XRect(150 + 400 * index, 420, 210 + 400 * index, 470)); }
    void InitBreedSprite(const LoadInfo&, bool) override {}
    void InitBreedBiorhythms() override {}
    void PushBreedLayeredAction(int, int, int) override {}
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    void InitFillOnce() override {}
};

// The demo room module with its two lairs, cheese, jar and type-31 item, in
// a program folder of the benchmark's own (with the starter mouse files),
// entered in an emptied world; the world and the folder go with it.
class BenchLairRoom {
public:
    BenchLairRoom()
    {
        if (g_ShlGlobals == nullptr) {
            NewGlobals(plat::ProgramModule());
            m_OwnGlobals = true;
        }
        std::memcpy(m_SavedFolder, g_ShlGlobals->m_programFolder, sizeof m_SavedFolder);
        std::string pattern = (std::filesystem::temp_directory_path() / "cubbit-bench-mice-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no folder for the mice benchmark");
        m_Folder = pattern;
        MouseDemoScene::PrepareProgramFolder(CUBBIT_STARTER_PROGRAM_DIR, CUBBIT_PET_DEMO_DIR, m_Folder);
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Folder.string().c_str(), sizeof g_ShlGlobals->m_programFolder);
        g_ShlGlobals->SetShlRect(XRect(0, 0, cMouseDemoWidth, cMouseDemoHeight));
        g_Oberon.KillOberon();
        demoworld::EnterModuleRoom(MouseDemoScene::cRoomModule);
    }
    ~BenchLairRoom()
    {
        const bool ending = g_ShlGlobals->m_shuttingDown;
        g_ShlGlobals->m_shuttingDown = true;
        g_Oberon.KillOberon();
        g_ShlGlobals->m_shuttingDown = ending;
        std::memcpy(g_ShlGlobals->m_programFolder, m_SavedFolder, sizeof m_SavedFolder);
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        if (m_OwnGlobals)
            DeleteGlobals();
    }
    BenchLairRoom(const BenchLairRoom&) = delete;
    BenchLairRoom& operator=(const BenchLairRoom&) = delete;

private:
    char m_SavedFolder[sizeof g_ShlGlobals->m_programFolder] = {};
    std::filesystem::path m_Folder;
    bool m_OwnGlobals = false;
};

void BM_MiceFrame(benchmark::State& state)
{
    plat::InstallHeadlessBackend();
    const int toyCount = static_cast<int>(state.range(0));
    BenchLairRoom room;
    // Every tenth toy is food, every tenth after it a toy of type 6.
    for (int i = 0; i < toyCount; ++i) {
        auto* toy = new benchworld::WalkingObject(i);
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
        if (i % 10 == 0)
            toy->SetAdjValue(eAdjEdible, 2);
        else if (i % 10 == 5)
            toy->SetAdjValue(eAdjType, 6);
    }
    plat::SeedRandom(70);
    for (int i = 0; i < cBenchMicePets; ++i) {
        auto* dog = new BenchMiceDog(i);
        g_Oberon.AddZura(*dog);
        g_Oberon.MoveZuraToHere(*dog, -1);
    }
    g_MouseSprite.SetSize(cBenchMice);
    std::vector<MouseSprite*> mice;
    for (int i = 0; i < cBenchMice; ++i) {
        auto* mouse = new MouseSprite;
        g_MouseSprite[i] = mouse;
        mouse->InitMouseSprite(GetNewSessionID(200));
        mouse->SetDrawPoint(XPoint(100 + 140 * i, 380));
        mouse->GetGlobalStateMachine()->NewState(eMouseGS_explore);
        mice.push_back(mouse);
    }
    const auto creatures = [&] {
        for (MouseSprite* mouse : mice) {
            // Kept out and calm, so every frame is a roaming one.
            mouse->SetBrain(eMouseBiorhythm_Fear, 20);
            mouse->SetBrain(eMouseBiorhythm_Energy, 80);
            if (mouse->GetGlobalState() != eMouseGS_explore)
                mouse->GetGlobalStateMachine()->NewState(eMouseGS_explore);
            mouse->RunUpdate();
        }
        ++g_ShlGlobals->m_frameTick;
    };
    const zqvector<ZuraSprite*>& all = g_Oberon.GetFastList();
    int64_t answers = 0;
    const auto floor = [&] {
        for (int32_t i = 0; i < all.GetSize(); ++i)
            answers += all[i]->GetIsMice() ? 1 : 0;
        benchmark::DoNotOptimize(answers);
    };
    for (auto _ : state) {
        creatures();
        benchmark::ClobberMemory();
    }
    const std::vector<double> micros = benchpeers::BestRoundMicros({creatures, floor}, 15, 200);
    state.counters["us_creatures"] = micros[0];
    state.counters["us_bare_pass_floor"] = micros[1];
    state.counters["of_tick"] = micros[0] / cFrameTickMicros;
    for (int i = 0; i < cBenchMice; ++i)
        g_MouseSprite[i] = nullptr;
    g_MouseSprite.SetSize(0);
}
BENCHMARK(BM_MiceFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
