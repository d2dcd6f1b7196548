// The play demo's builders: three babies on the rug and one block bucket,
// carried to each in turn and the baby set down at it. Each settles side-on
// and builds from the bucket, its tower's levels no more than its hands
// allow: Ava (hands stage 7) and Kit (stage 9) never fumble a grasp and
// stack; Pip (stage 2) fumbles half her grasps, and a fumble before her
// tower is begun ends the building and has her ask the player for a block.
// The overlay tells each baby's state, goal and plan, its hands stage, the
// blocks of its tower and the most it had, whether it asked for blocks and
// whether it is angry.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BabyPlayDemoScene.h"
#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourNames.h"
#include "Behaviours/Blocks.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "DemoSeed.h"
#include "Items/Sprite_Block_Bucket_X1.h"
#include "Items/Sprite_Block_X1.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// Each builder's seat and the bucket's place beside it, its hands stage,
// and its part of the scene. Ava's hands never fumble a grasp: she stacks
// from the bucket. Pip's fumble half the time: a fumble with no tower yet
// ends the building, and she asks the player for a block instead.
// The bucket stands to the builder's left, so that turned side-on its tower
// rises between them.
constexpr XPoint cBuilderAt[3] = {{300, 540}, {550, 540}, {800, 540}};
constexpr XPoint cBucketAt[3] = {{200, 580}, {450, 580}, {700, 580}};
constexpr int cBuilderHands[3] = {7, 2, 9};
constexpr const char* cBuilderSegments[3] = {"Ava builds", "Pip builds", "Kit builds"};
constexpr int cBuilderFrames[3] = {170, 170, 170};

constexpr const char* cBuilderNames[3] = {"Ava", "Pip", "Kit"};

struct BlocksPart {
    BabySprite* babies[3] = {};
    int tallest[3] = {};
    bool asked[3] = {};
};


// The blocks of the structure `block` belongs to.
int StructureBlocks(ZuraSprite* block)
{
    auto* base = dynamic_cast<Sprite_Block_X1*>(block);
    if (base == nullptr || base->GetShouldIBeDeleted())
        return 0;
    if (auto* host = dynamic_cast<Sprite_Block_X1*>(base->GetInHost()))
        base = host;
    int count = 1;
    for (int i = 0; i < base->GetHostContents().GetSize(); ++i)
        count += dynamic_cast<Sprite_Block_X1*>(base->GetHostContents()[i]) != nullptr ? 1 : 0;
    return count;
}

bool Angry(const BabySprite& baby)
{
    const EmotionManager* emotions = baby.m_emotionManager;
    if (emotions == nullptr)
        return false;
    for (int slot = 0; slot < emotions->GetEmotionCount(); ++slot)
        if (emotions->GetEmotion(slot).m_Index == BabyPlanPlayBlocks::cAngryEmotion)
            return true;
    return false;
}

bool Building(BabySprite& baby)
{
    const GoalToken* active = baby.GetGoalManager()->GetActiveGoalToken();
    return active != nullptr && active->m_PlanToken.m_Index == eBabyPlan_PlayBlocks;
}

// The tallest tower each baby built and whether it asked for blocks.
void EachFrame(BlocksPart& part)
{
    for (int i = 0; i < 3; ++i) {
        BabySprite& baby = *part.babies[i];
        part.tallest[i] = std::max(part.tallest[i], StructureBlocks(baby.m_secondTargetSprite.Get()));
        part.asked[i] = part.asked[i] || (Building(baby) && baby.m_currentWant == BabyPlanPlayBlocks::cBlocksConcept);
    }
}

std::vector<std::string> Lines(const BlocksPart& part)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i) {
        BabySprite& baby = *part.babies[i];
        char line[120];
        std::snprintf(line, sizeof line, ", hands stage %d, tower %d (tallest %d)%s%s",
            static_cast<int>(baby.GetDevelopmentStageForSkill(eDevelopment_Hands)),
            StructureBlocks(baby.m_secondTargetSprite.Get()), part.tallest[i],
            part.asked[i] ? ", asked for blocks" : "", Angry(baby) ? ", angry" : "");
        lines.push_back(BabyPlayStateLine(cBuilderNames[i], baby) + line);
    }
    return lines;
}

using BlocksSegment = SeededTimedSegment<BabyPlayDemoScene>;

} // namespace

void AddBabyPlayBlocksScene(BabyPlayDemoScene& scene)
{
    auto part = std::make_shared<BlocksPart>();
    Sprite_Block_Bucket_X1* bucket = &scene.AddBucket(cBucketAt[0]);
    for (int i = 0; i < 3; ++i) {
        part->babies[i] = &scene.AddBaby(cBuilderNames[i], cBuilderAt[i], {cBuilderHands[i], -1, -1});
        scene.GiveBlockMarker(*part->babies[i]);
    }
    scene.SetFrameHook([part](BabyPlayDemoScene&) { EachFrame(*part); });
    scene.SetLines([part](const BabyPlayDemoScene&) { return Lines(*part); });

    for (int i = 0; i < 3; ++i)
        scene.AddSegment(std::make_unique<BlocksSegment>(
            cBuilderSegments[i], cBuilderFrames[i], [part, bucket, i](BabyPlayDemoScene& s, int f) {
                if (f == 1) {
                    // The bucket is carried to the next builder.
                    bucket->SetDrawPoint(cBucketAt[i]);
                    s.SetDownAtBucket(*part->babies[i]);
                }
            }));
}
