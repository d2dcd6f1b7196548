// A character's mind on the paths the goal search will use. The matrix is
// the size of a long-lived baby: 40 sprite keys (items and characters),
// every built-in goal as a goal key and 600 cells.
//
// BM_MindAttitudeTowardsSprite: the attitude towards an item (the 43-value
// similarity of the character's attitudes with the item's own descriptor,
// plus the average of its learned cells) and towards a goal with a subject;
// the goal filters ask these for every event. Beside them the same look-ups
// in a std::unordered_map keyed by (sprite, goal) (the peer) and the share
// of the 30 ms frame tick.
//
// BM_MindRecordRoundTrip: the matrix record written and read back; beside
// it a memcpy of the record's bytes (the limit).
//
// BM_MindEmotionCycle: an emotion added and deleted by its unique id on a
// list of 29.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "Baby/BabySprite.h"
#include "Characters/AssociationMatrix.h"
#include "Characters/BehaviorDescriptor.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/EmotionManager.h"
#include "Characters/Personality.h"
#include "Characters/SBehaviorRegistry.h"
#include "PeerTiming.h"
#include "Platform/Backend.h"
#include "Records/FuzloInfo.h"

namespace {

constexpr double cMindFrameTickMicros = 30000.0;
constexpr int cMindSpriteKeys = 40;
constexpr int cMindCells = 600;

class MindBenchItem : public ZuraSprite {
public:
    explicit MindBenchItem(int16_t classID)
    {
        m_ClassID = classID;
        for (int adj = 0; adj < eNumAdj; ++adj)
            SetAdjValue(static_cast<EAdj>(adj), (adj * 7 + classID) % 90);
    }
};

// A baby whose record holds a long-lived matrix and full attitudes.
struct MindBenchBaby {
    MindBenchBaby()
    {
        plat::InstallHeadlessBackend();
        SBehaviorRegistry::Initialize();
        for (int k = 0; k < cMindSpriteKeys; ++k)
            items.push_back(std::make_unique<MindBenchItem>(static_cast<int16_t>(100 + k)));
        AssociationMatrix& matrix = *baby.GetFuzloInfo()->GetAssociationMatrix();
        const int goals = SBehaviorRegistry::GetGoalCount();
        for (int c = 0; c < cMindCells; ++c) {
            const int goal = (c * 7) % goals;
            matrix.ReinforceAssociation(items[c % cMindSpriteKeys].get(), SBehaviorRegistry::GetGoal(goal)->GetClassID(),
                (c * 37) % 201 - 100);
        }
        SpriteDescriptor& sprites = *baby.GetFuzloInfo()->GetSpriteAttitudes();
        for (int i = 0; i < sprites.GetSize(); ++i)
            sprites[i] = i < c_NumCategoryAdj ? DataValue(true) : DataValue(40 + i, 10);
        for (int i = 0; i < c_NumCategoryAdj; ++i)
            sprites[i].AddState(i * 3);
        GoalDescriptor& goalAttitudes = *baby.GetFuzloInfo()->GetGoalAttitudes();
        for (int i = 0; i < goalAttitudes.GetSize(); ++i)
            goalAttitudes[i] = DataValue(50 + i, 5);
    }
    ~MindBenchBaby() { SBehaviorRegistry::Finalize(); }

    std::vector<std::unique_ptr<MindBenchItem>> items;
    BabySprite baby;
};

struct MindBenchPairHash {
    size_t operator()(const std::pair<int, int>& p) const { return std::hash<int64_t>()((int64_t(p.first) << 32) | p.second); }
};

void BM_MindAttitudeTowardsSprite(benchmark::State& state)
{
    MindBenchBaby mind;
    const Personality personality{XTSmartPtr<ZuraSprite*>(&mind.baby)};
    const GoalToken token(5, 50, mind.items[17].get(), nullptr, 0, 0, 0);
    int sink = 0;
    const auto lookups = [&] {
        sink += personality.GetAttitudeTowardsSprite(mind.items[31].get());
        sink += personality.GetAttitudeTowardsGoal(token);
        benchmark::DoNotOptimize(sink);
    };
    for (auto _ : state)
        lookups();

    // The peer: the learned cells in a hash map by (sprite class, goal
    // class), the sprite's cells summed through its list of goals.
    std::unordered_map<std::pair<int, int>, int, MindBenchPairHash> cells;
    std::unordered_map<int, std::vector<int>> goalsOf;
    const AssociationMatrix& matrix = *mind.baby.GetFuzloInfo()->GetAssociationMatrix();
    for (int k = 0; k < matrix.GetSpriteKeyCount(); ++k) {
        const SpriteKey& key = matrix.GetSpriteKey(k);
        for (int p = 0; p < key.GetKeyCount(); ++p) {
            const int cell = key.GetKey(p);
            const int goal = matrix.GetGoalKey(matrix.FindGoalKeyFor(cell)).GetIdentifier();
            cells[{key.GetIdentifier().GetClassID(), goal}] = matrix.GetCellAssociation(cell);
            goalsOf[key.GetIdentifier().GetClassID()].push_back(goal);
        }
    }
    const int goalClass = SBehaviorRegistry::GetGoal(5)->GetClassID();
    const auto peer = [&] {
        int sum = 0;
        const std::vector<int>& goals = goalsOf[131];
        for (int goal : goals)
            sum += cells[{131, goal}];
        sink += sum / static_cast<int>(goals.size());
        const auto it = cells.find({117, goalClass});
        sink += it == cells.end() ? 0 : it->second;
        benchmark::DoNotOptimize(sink);
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({lookups, peer}, 15, 2000);
    state.counters["us_mind"] = micros[0];
    state.counters["us_unordered_map"] = micros[1];
    state.counters["of_tick"] = micros[0] / cMindFrameTickMicros;
}
BENCHMARK(BM_MindAttitudeTowardsSprite)->Unit(benchmark::kMicrosecond);

void BM_MindRecordRoundTrip(benchmark::State& state)
{
    MindBenchBaby mind;
    const AssociationMatrix& matrix = *mind.baby.GetFuzloInfo()->GetAssociationMatrix();
    std::ostringstream sample;
    matrix.StreamOut(sample);
    const std::string bytes = sample.str();
    const auto roundTrip = [&] {
        std::ostringstream out;
        matrix.StreamOut(out);
        AssociationMatrix read;
        std::istringstream in(out.str());
        read.StreamIn(in);
        benchmark::DoNotOptimize(read.GetCellCount());
    };
    for (auto _ : state)
        roundTrip();
    std::vector<char> copy(bytes.size());
    const auto limit = [&] {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    };
    const std::vector<double> micros = benchpeers::BestRoundMicros({roundTrip, limit}, 15, 500);
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["us_round_trip"] = micros[0];
    state.counters["us_memcpy_limit"] = micros[1];
}
BENCHMARK(BM_MindRecordRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_MindEmotionCycle(benchmark::State& state)
{
    EmotionManager manager;
    manager.InitEmotions(nullptr);
    for (int i = 0; i < EmotionManager::cMaxEmotions - 1; ++i)
        manager.AddEmotion(EmotionToken(i, nullptr, nullptr, 50 + (i % 3) * 25, 10, 140, 2, false));
    for (auto _ : state) {
        const int id = manager.AddEmotion(EmotionToken(99, nullptr, nullptr, 75, 10, 140, 2, false));
        manager.DeleteEmotionByID(id);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MindEmotionCycle)->Unit(benchmark::kNanosecond);

} // namespace
