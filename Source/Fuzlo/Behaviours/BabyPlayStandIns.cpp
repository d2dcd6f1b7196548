#include "Behaviours/BabyPlayStandIns.h"

#include "Baby/BabySprite.h"
#include "Characters/BehaviorTokens.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Items/Sprite_Block_Bucket_X1.h"
#include "Items/Sprite_Block_X1.h"
#include "Objects/Sprite_Util.h"
#include "World/Oberon.h"

namespace {

// The starter script's actions these states play until the behaviours'
// own: its sitting idle for the standing attempt.
constexpr int cPlayStandInStand = 0;
constexpr int cPlayStandInAttempts = 3;
constexpr int cPlayBlockPutDown = 559;
constexpr int cPlayBlockTakeTop = 552;
constexpr int cPlayBlockBucketRight = 627;
constexpr int cPlayBlockBucketLeft = 643;
constexpr int cPlayBlockThrow = 392;
constexpr int cPlayHandUBall = 20;

bool PlayActionEnded(BabySprite& baby)
{
    int result = 0;
    return !baby.PopScript(&result) && (result & 1) != 0;
}

void PlayStepStatus(BabySprite& baby, PlanStatus status)
{
    const int state = baby.GetCurState();
    GoalManager* goals = baby.GetGoalManager();
    const GoalToken* active = goals != nullptr ? goals->GetActiveGoalToken() : nullptr;
    if (active != nullptr && active->m_Index != -1)
        goals->SetPlanStepStatus(status);
    if (baby.GetCurState() == state)
        baby.NewState(eBabyState_None);
}

void PlayTryToStand(BabySprite& baby, bool entering, bool leaving)
{
    if (leaving) {
        baby.m_canBeHelpedToStand = false;
        return;
    }
    baby.m_canBeHelpedToStand = true;
    if (entering) {
        baby.m_stateCounter = 0;
        baby.PushScript(cPlayStandInStand);
        return;
    }
    baby.HandleBeingHelpedToStand();
    if (!PlayActionEnded(baby))
        return;
    // A few attempts, and as many more as the user holds the hand.
    if (baby.m_helpedToStand || ++baby.m_stateCounter < cPlayStandInAttempts)
        baby.PushScript(cPlayStandInStand);
    else
        PlayStepStatus(baby, ePlanStatus_StepSucceeded);
}

void PlayBlocksState(BabySprite& baby, bool entering, bool leaving)
{
    if (leaving)
        return;
    if (entering) {
        if (baby.m_targetSprite.Get() == nullptr)
            baby.m_targetSprite = g_EmptySprite;
        if (baby.m_secondTargetSprite.Get() == nullptr)
            baby.m_secondTargetSprite = g_EmptySprite;
        baby.m_stateCounter = -1;
        baby.m_stateOnce = true;
        return;
    }
    // A step waits for its script; the first asks at once.
    if (!PlayActionEnded(baby) && !baby.m_stateOnce)
        return;
    baby.m_stateOnce = false;
    const bool holding = baby.GetWhatThisSpriteIsHolding1(&baby) != nullptr;
    const int bucketScript = baby.GetSpriteRotation1(&baby) > 0 ? cPlayBlockBucketLeft : cPlayBlockBucketRight;
    if (baby.m_stateParameter == bucketScript && !holding) {
        PlayStepStatus(baby, ePlanStatus_StepFailed);
        return;
    }
    int script = baby.m_stateParameter;
    if (!baby.ChooseNextPlayBlockScript(script)) {
        PlayStepStatus(baby, ePlanStatus_StepSucceeded);
        return;
    }
    baby.m_stateParameter = script;
    if (script == cPlayBlockPutDown)
        baby.NewState(eBabyState_DropBlock);
    else if (script == cPlayBlockTakeTop || script == cPlayBlockBucketLeft || script == cPlayBlockBucketRight)
        baby.NewState(eBabyState_PickUpBlock);
    else if (script == cPlayBlockThrow)
        baby.NewState(eBabyState_ThrowSpriteAtSprite);
    else if (baby.IsOKAction(script))
        baby.PushScript(script);
    else
        baby.m_stateOnce = true; // no such script: asked again next frame
}

void PlayDropBlock(BabySprite& baby, bool entering)
{
    if (!entering)
        return;
    ZuraSprite* block = baby.GetWhatThisSpriteIsHolding1(&baby);
    if (block != nullptr) {
        XTSmartPtr<ZuraSprite*> held(block);
        baby.DetachSprites(-1, 0);
        const int level = baby.m_stateCounter;
        int topLevel = -1;
        ZuraSprite* top = baby.GetReachableTopBlock(topLevel, baby.m_secondTargetSprite.Get());
        if (held.Get() != nullptr) {
            if (top != nullptr && top != held.Get() && level > 0)
                g_Oberon.MoveZuraToHost(*held, *top, -1);
            held->SetDrawPoint(baby.GetXPointForBlockTowerPosition(level));
            held->SetVelocity(XTPoint<int>(0, 0));
            baby.m_lastDroppedSprite = held.Get();
            baby.m_lastDroppedPoint = held->GetDrawPoint();
            ZuraSprite* tower = baby.m_secondTargetSprite.Get();
            if (tower == nullptr || tower == g_EmptySprite)
                baby.m_secondTargetSprite = held.Get();
        }
    }
    baby.NewState(eBabyState_PlayBlocks);
}

void PlayPickUpBlock(BabySprite& baby, bool entering)
{
    if (!entering)
        return;
    ZuraSprite* block = nullptr;
    if (baby.m_stateParameter == cPlayBlockTakeTop) {
        block = baby.m_targetSprite.Get();
        if (block == g_EmptySprite)
            block = nullptr;
        // The top of the tower went: the tower is the block below, if any.
        if (block != nullptr && block == baby.m_secondTargetSprite.Get()) {
            auto* below = dynamic_cast<Sprite_Block_X1*>(block);
            baby.m_secondTargetSprite = below != nullptr && below->GetBlockBelow() != nullptr
                                            ? static_cast<ZuraSprite*>(below->GetBlockBelow())
                                            : g_EmptySprite;
        }
        if (block != nullptr && block->GetInHostZura() != nullptr && g_Oberon.HasHere())
            g_Oberon.MoveZuraToHere(*block, -1);
    } else if (auto* bucket = dynamic_cast<Sprite_Block_Bucket_X1*>(baby.m_blockBucket.Get())) {
        block = bucket->TakeBlock();
    }
    if (block != nullptr)
        baby.AttachSprite(block, baby.MapFromUBall(static_cast<UBall>(cPlayHandUBall)), false,
            static_cast<E3DToyAttach>(0), -1, nullptr, false, EStackMode{});
    baby.NewState(eBabyState_PlayBlocks);
}

} // namespace

bool RunBabyPlayStandIn(BabyState state, BabySprite& baby, bool entering, bool leaving)
{
    switch (state) {
    case eBabyState_TryToStand:
    case eBabyState_TryToWalk:
        PlayTryToStand(baby, entering, leaving);
        return true;
    case eBabyState_PlayBlocks:
        PlayBlocksState(baby, entering, leaving);
        return true;
    case eBabyState_DropBlock:
        if (!leaving)
            PlayDropBlock(baby, entering);
        return true;
    case eBabyState_PickUpBlock:
        if (!leaving)
            PlayPickUpBlock(baby, entering);
        return true;
    default:
        return false;
    }
}

void ExecuteBabyStandInPlan(BabyPlanName plan, CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || plan != eBabyPlan_PlayBlocks)
        return;
    GoalManager* goals = baby->GetGoalManager();
    // Step 0: the spell of play begins; its end ends the plan.
    if (token.m_Step == 0) {
        baby->m_stateParameter = -1;
        baby->m_blockBucket = nullptr;
        ZuraSprite* subject = token.m_Subject.Get();
        ZuraSprite* tower = g_EmptySprite;
        if (subject != nullptr && subject->GetAdjValue(eAdjVoda) == Sprite_Block_Bucket_X1::cItemKind) {
            baby->m_blockBucket = subject;
            baby->m_blockBucketPoint = subject->GetDrawPoint();
        } else if (subject != nullptr && subject->GetAdjValue(eAdjVoda) == Sprite_Block_X1::cItemKind) {
            tower = subject;
        }
        baby->PlayBlocks2(g_EmptySprite, tower);
    } else if (goals != nullptr && token.m_Step == 2) {
        goals->PlanSuccess();
    } else if (goals != nullptr && token.m_Step == 3) {
        goals->PlanFailure();
    }
}
