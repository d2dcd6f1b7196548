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
// own: the stand and walk attempts (the stand ends at the
// upright neutral position).
constexpr int cPlayStandAttempt = 600;
constexpr int cPlayWalkAttempt = 601;
constexpr int cPlayUprightPosition = 47;
// A stand counts from this stage of getting about; a failed stand may
// raise the stage up to it, a walk up to the walk's ceiling.
constexpr int cPlayStandingStage = 6;
constexpr int cPlayStandRaiseChance = 15;
constexpr int cPlayWalkRaiseChance = 40;
constexpr int cPlayWalkRaiseCeiling = 9;
// The practice's drama variable, marked with each stand attempt.
constexpr int cPlayStandDrama = 7;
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

// The stage of getting about may rise by one after an attempt, by chance
// and below a ceiling.
void MaybeRaiseMovingStage(BabySprite& baby, int chance, int ceiling)
{
    const DevelopmentStage stage = baby.GetDevelopmentStageForSkill(eDevelopment_Moving);
    if (stage < ceiling && baby.percentChance(chance))
        baby.SetDevelopmentStageForSkill(eDevelopment_Moving, static_cast<DevelopmentStage>(stage + 1));
}

void PlayAttempt(BabySprite& baby, int script)
{
    if (script == cPlayStandAttempt)
        baby.GetDramaManager().SetJustOccured(static_cast<DramaVariableIndex>(cPlayStandDrama));
    baby.PushScript(script);
}

// A stand attempt (TryToStand) or a walk attempt (TryToWalk): the attempt's
// action, again while the player holds the baby's hand.
void PlayTryToStand(BabySprite& baby, bool entering, bool leaving, bool walk)
{
    if (leaving) {
        baby.m_canBeHelpedToStand = false;
        return;
    }
    baby.m_canBeHelpedToStand = true;
    const int script = walk ? cPlayWalkAttempt : cPlayStandAttempt;
    if (entering) {
        PlayAttempt(baby, script);
        return;
    }
    baby.HandleBeingHelpedToStand();
    if (!PlayActionEnded(baby))
        return;
    if (baby.m_helpedToStand) {
        PlayAttempt(baby, script);
        return;
    }
    if (walk) {
        MaybeRaiseMovingStage(baby, cPlayWalkRaiseChance, cPlayWalkRaiseCeiling);
        PlayStepStatus(baby, ePlanStatus_StepSucceeded);
        return;
    }
    const bool upright = baby.GetCurNeutralPos() == cPlayUprightPosition &&
                         baby.GetDevelopmentStageForSkill(eDevelopment_Moving) >= cPlayStandingStage;
    if (upright) {
        PlayStepStatus(baby, ePlanStatus_StepSucceeded);
        return;
    }
    MaybeRaiseMovingStage(baby, cPlayStandRaiseChance, cPlayStandingStage);
    PlayStepStatus(baby, ePlanStatus_StepFailed);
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

// The host of the block's structure: its holder when that is a block, else
// the block itself.
Sprite_Block_X1* StructureHostOf(ZuraSprite* sprite)
{
    auto* block = dynamic_cast<Sprite_Block_X1*>(sprite);
    if (block == nullptr)
        return nullptr;
    if (auto* holder = dynamic_cast<Sprite_Block_X1*>(block->GetInHostZura()))
        return holder;
    return block;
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
            held->SetDrawPoint(baby.GetXPointForBlockTowerPosition(level));
            held->SetVelocity(XTPoint<int>(0, 0));
            // Laid on the tower when the structure takes it, on top or
            // beside.
            auto* laid = dynamic_cast<Sprite_Block_X1*>(held.Get());
            Sprite_Block_X1* host = top != held.Get() && level > 0 ? StructureHostOf(top) : nullptr;
            if (laid != nullptr && host != nullptr && host != laid
                && (host->CanStackOnTop(*laid, false) || host->CanStackToTheSide(*laid)))
                host->MoveZuraInside(*laid, nullptr);
        }
        if (held.Get() != nullptr) {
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
    } else if (auto* bucket = dynamic_cast<Sprite_Block_Bucket_X1*>(baby.m_blockBucket.Get())) {
        // The block on show: the bucket makes the next one as it leaves.
        const zqvector<ZuraSprite*>& inside = bucket->GetHostContents();
        for (int i = inside.GetSize() - 1; i >= 0 && block == nullptr; --i)
            block = inside[i];
    }
    if (block != nullptr) {
        // The tower is taken apart: what stays of it is the tower now.
        XTSmartPtr<ZuraSprite*> rest;
        const bool wasTower = block == baby.m_secondTargetSprite.Get();
        if (wasTower) {
            const zqvector<ZuraSprite*>& members = block->GetHostContents();
            for (int i = 0; i < members.GetSize() && rest.Get() == nullptr; ++i)
                rest = members[i];
            if (rest.Get() == nullptr)
                rest = StructureHostOf(block) != block ? StructureHostOf(block) : nullptr;
        }
        XTSmartPtr<ZuraSprite*> taken(block);
        if (auto* piece = dynamic_cast<Sprite_Block_X1*>(block))
            piece->SetUsed(&baby);
        else if (block->GetInHostZura() != nullptr && g_Oberon.HasHere())
            g_Oberon.MoveZuraToHere(*block, -1);
        block = taken.Get();
        if (wasTower) {
            Sprite_Block_X1* next = StructureHostOf(rest.Get());
            baby.m_secondTargetSprite = next != nullptr ? static_cast<ZuraSprite*>(next) : g_EmptySprite;
        }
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
        PlayTryToStand(baby, entering, leaving, state == eBabyState_TryToWalk);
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

void ExecuteBabyStandInPlan(BabyPlanName, CharacterSprite&, PlanToken&)
{
    // Every built-in plan that still stands in does nothing.
}
