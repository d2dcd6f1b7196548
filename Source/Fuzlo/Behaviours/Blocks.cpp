/*
 * Decides when the baby wants to play with blocks and carries that wish through a goal and a plan.
 * The filter scores a block; the goal first fetches it if it is not in hand, then restarts and
 * starts the building plan. The plan asks for a block, turns the baby side-on, runs the play and,
 * when the play ends, goes back to asking with the tower it now has. The tower's base is
 * token.m_Object and its remembered place is Data(1) and Data(2), which must be set together.
 */
#include "Behaviours/Blocks.h"

#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BlockTower.h"
#include "Behaviours/PickUpDrop.h"
#include "Behaviours/PlayWithItem.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"

namespace {

constexpr int cBlockKind = 6;
constexpr int cBucketKind = 7;
// Turns differences of m_frameTick into seconds.
constexpr int cBlockTicksPerSecond = 14;
constexpr int cBlockUrgent = 98;
constexpr int cBlockEventPriority = 25;
constexpr int cBlockPlainPriority = 75;
constexpr int cBlockNotedEvents[] = {4, 5, 6, 20, 21};
// The value 1 fills two of the four places, so it comes up about twice as often as either of the
// others.
constexpr BabySoundType cToppledSounds[] = {static_cast<BabySoundType>(6), static_cast<BabySoundType>(21),
    static_cast<BabySoundType>(1), static_cast<BabySoundType>(1)};

int Kind(const ZuraSprite* sprite)
{
    // A sprite that cannot be played with gives 0, which matches neither the block nor the bucket.
    return IsBabyBehaviourSprite(sprite) ? sprite->GetAdjValue(eAdjVoda) : 0;
}

int32_t Now()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

// The tower fell: a cry, the curious emotion replaced by a short angry one,
// and the play ends. True when it did.
bool TowerFell(BabySprite& baby, PlanFields& temps)
{
    BabyFields fields(baby);
    if (!fields.m_blocksToppled)
        return false;
    baby.RequestBabyVocalization(cToppledSounds[rand2(0, 3)], static_cast<DramaVariableIndex>(1));
    if (baby.m_emotionManager != nullptr) {
        // m_temp1 is the ID that step 0 got when it added the curious emotion. The angry one is
        // given a length of 42 to 70 ticks, from 3 to 5 seconds of 14 ticks.
        baby.m_emotionManager->DeleteEmotionByID(temps.m_temp1);
        baby.m_emotionManager->AddEmotion(EmotionToken(BabyPlanPlayBlocks::cAngryEmotion, g_EmptySprite,
            g_EmptySprite, 75, rand2(1, 75), rand2(3, 5) * cBlockTicksPerSecond, 1, false));
    }
    baby.GetGoalManager()->PlanFailure();
    return true;
}

// The block built on was moved (or is gone): the play ends. True when so.
bool BuildOnBlockMoved(BabySprite& baby, PlanToken& token, PlanFields& temps)
{
    ZuraSprite* base = token.m_Object.Get();
    // The empty sprite means that no tower was begun, so nothing can have moved. Null is
    // different: the base is gone, and the plan fails.
    if (base == g_EmptySprite)
        return false;
    if (base != nullptr && base->GetDrawPoint() == XPoint(temps.Data(1), temps.Data(2)))
        return false;
    baby.GetGoalManager()->PlanFailure();
    return true;
}

} // namespace

// Returns 0 to turn the goal down, otherwise the score from PlayScore. It also fills in the token:
// a block found for a missing subject, an emptied object and the priority.
int BabyGoalPlayBlocks::Filter(CharacterSprite& character, GoalSearchContext context, EventName event,
    int& priority, XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr || (context != eSearch_Event && context != eSearch_Idle))
        return 0;
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver)
        return 0;
    if (IsBabyExcludedSubject(subject.Get()))
        return 0;
    if (!baby->AmIOKToDoStuff())
        return 0;
    GoalToken* found = nullptr;
    // An index of 0 or more means such a goal already exists; a second one is refused.
    if (goals->GetCurrentGoalOf(found, eBabyGoal_PlayBlocks, nullptr, nullptr, 0, static_cast<EVoda>(-1)) >= 0)
        return 0;
    bool cryingForIt = false;
    if (baby->FilterCryingForIt(subject, cryingForIt))
        return 0;
    if (!baby->AreWeAbleToGrasp())
        return 0;
    if (baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy) < cLeastEnergy)
        return 0;
    ZuraSprite* block = subject.Get();
    // Without a usable subject the baby looks for a block itself; a subject that is some other
    // kind of thing, even the bucket, is refused.
    if (!IsBabyBehaviourSprite(block)) {
        block = baby->FindBlockToy(nullptr, false);
        if (block == nullptr)
            return 0;
        subject = block;
    } else if (block->GetAdjValue(eAdjVoda) != cBlockKind) {
        return 0;
    }
    // A block inside another sprite, or with others inside it, is part of a structure and is left
    // alone.
    if (dynamic_cast<ZuraSprite*>(block->GetInHost()) != nullptr || block->GetHostSize(0) > 0)
        return 0;
    if (baby->IsSpriteInStrongContainer1(block) || !baby->IFeelOKAbout(block) || baby->IFeelFinickyAbout(block))
        return 0;
    bool noted = false;
    for (int e : cBlockNotedEvents)
        noted |= static_cast<int>(event) == e;
    ZuraSprite* other = object.Get();
    // Remembered now because the object is emptied below, while the score still depends on it.
    const bool cursorObject = other != nullptr && other == g_CursorSprite;
    // An event outside the list gives 25, even with the cursor as object. A listed event or an
    // idle search gives 75, or 98 with the cursor. Wanting the block or crying for it raises any
    // of these to 98.
    if (context == eSearch_Event && !noted)
        priority = cBlockEventPriority;
    else
        priority = cursorObject ? cBlockUrgent : cBlockPlainPriority;
    if (baby->IsThisWhatICurrentlyWant(block->GetWordConceptIndex()))
        priority = cBlockUrgent;
    // The cursor is accepted as the object; another real sprite is not.
    if (!cursorObject && IsBabyBehaviourSprite(other))
        return 0;
    object = g_EmptySprite;
    if (cryingForIt)
        priority = cBlockUrgent;
    param1 = 0;
    return BabyGoalPlayWithSprite::PlayScore(*baby, block, cursorObject, cryingForIt);
}

// The stage is chosen afresh whenever the goal is new, so it depends on what the baby holds at
// that moment.
void BabyGoalPlayBlocks::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr) {
        token.m_Status = eGoalStatus_Done;
        return;
    }
    GoalFields fields(token);
    switch (token.m_Status) {
    case eGoalStatus_New: {
        // Once started, the goal runs at 99 whatever priority the filter gave it.
        token.m_Priority = 99;
        ZuraSprite* item = token.m_Subject.Get();
        if (item == nullptr)
            token.m_Subject = item = g_EmptySprite;
        // No block at all also leads to building, as the plan itself asks for one. A block in a
        // container or rooted in place cannot be fetched, so the goal ends.
        if (item == g_EmptySprite || Kind(item) == cBucketKind)
            fields.m_goalStage = eBuild;
        else if (baby->IsSpriteInContainer1(item) || item->GetRooted())
            fields.m_goalStage = eGiveUp;
        else
            fields.m_goalStage = BabyHolds(*baby, item) ? eBuild : eFetch;
        switch (fields.m_goalStage) {
        case eFetch:
            fields.m_heedsSpokenWords = true;
            StartBabyPickUpPlan(token);
            token.m_PlanToken.m_Param1 = 0;
            return;
        case eBuild:
            fields.m_abandonOnInterrupt = true;
            fields.m_ignoresOtherBabies = true;
            fields.m_heedsSpokenWords = false;
            token.m_PlanToken.m_Index = eBabyPlan_PlayBlocks;
            return;
        default:
            token.m_Status = eGoalStatus_Done;
            return;
        }
    }
    case eGoalStatus_PlanSucceeded:
        // A finished fetch restarts the goal; with the block now in hand the next pass chooses
        // eBuild.
        if (fields.m_goalStage < eBuild)
            RestartActiveBabyGoal(*baby);
        else
            token.m_Status = eGoalStatus_Done;
        return;
    case eGoalStatus_PlanFailed:
        token.m_Status = eGoalStatus_Done;
        return;
    default:
        return;
    }
}

// The first call picks the entry step from the token: 8 with a tower or the bucket, 4 with a block
// to build with, 0 with nothing. Later calls run the current step; those that jump, fail or finish
// early return before EndBabyPlanStep.
void BabyPlanPlayBlocks::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields temps(token);
    BabyFields fields(*baby);
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        fields.m_currentScript = -1;
        baby->m_statePoint2.x = -666;
        fields.m_stateCounter = 0;
        baby->m_blockBucket = nullptr;
        fields.m_blocksToppled = false;
        ZuraSprite* subject = token.m_Subject.Get();
        ZuraSprite* base = token.m_Object.Get();
        if (IsBabyBehaviourSprite(base)) {
            // The base's place is stored before the jump, because step 8 copies it for the play's
            // own check.
            temps.Data(1) = base->GetDrawPoint().x;
            temps.Data(2) = base->GetDrawPoint().y;
            goals->SetupGoToStep(token, 8);
            return;
        }
        token.m_Object = g_EmptySprite;
        if (IsBabyBehaviourSprite(subject)) {
            if (Kind(subject) == cBucketKind) {
                // The bucket moves out of the subject, which from here on means the block to build
                // with.
                baby->m_blockBucket = subject;
                baby->m_blockBucketPoint = subject->GetDrawPoint();
                token.m_Subject = g_EmptySprite;
                goals->SetupGoToStep(token, 8);
            } else {
                goals->SetupGoToStep(token, 4);
            }
            return;
        }
        token.m_Subject = g_EmptySprite;
    }
    switch (token.m_Step) {
    case 0:
        baby->SetFreeToAutoLook(static_cast<LookMode>(0));
        if (baby->m_emotionManager != nullptr)
            temps.m_temp1 = baby->m_emotionManager->AddEmotion(
                EmotionToken(cCuriousEmotion, g_EmptySprite, g_EmptySprite, 75, 50, 1, 2, true));
        baby->DetachSprites(-1, 666);
        baby->SetWhatICurrentlyWant(static_cast<WordConceptIndex>(cBlocksConcept), 50);
        baby->ReachOutForCursorHeldSprite1(nullptr);
        fields.m_blocksToppled = false;
        // Starts the clock that step 1 measures patience by.
        temps.m_temp2 = Now();
        break;
    case 1: {
        temps.m_tempSprite = ZuraSprite::GetUserGrab();
        // Whole seconds: 150 ticks count as 10. Past cPatientSeconds each call has a chance of
        // giving up, but a block held close by the user prevents that until cLongestAskSeconds.
        const int seconds = (Now() - temps.m_temp2) / cBlockTicksPerSecond;
        if (seconds > cPatientSeconds && baby->percentChance(cGiveUpChance)) {
            ZuraSprite* offered = temps.m_tempSprite.Get();
            const bool blockNear = Kind(offered) == cBlockKind && baby->GetDistanceToSprite1(offered) < cNearBlock;
            if (!(seconds < cLongestAskSeconds && blockNear)) {
                goals->PlanFailure();
                return;
            }
        }
        if (BuildOnBlockMoved(*baby, token, temps) || TowerFell(*baby, temps))
            return;
        break;
    }
    case 4: {
        ZuraSprite* held = baby->GetWhatThisSpriteIsHolding1(baby);
        if (!IsBabyBehaviourSprite(held)) {
            goals->PlanFailure();
            return;
        }
        // The block in the hand replaces the subject, which may be empty or another block.
        token.m_Subject = held;
        baby->ResetLocomoteVariables0();
        // Mode 11 turns the body in place without walking. It is set after the reset so that the
        // reset cannot undo it.
        fields.m_locoMode = 11;
        const bool left = baby->GetSpriteRotation1(baby) > 0;
        // On the negative side the limits swap as well as change sign, which keeps the minimum
        // below the maximum. The play needs this pose, as it fails when the baby is not side-on.
        fields.m_locoFacingMin = left ? cSideOnFrom : -cSideOnTo;
        fields.m_locoFacingMax = left ? cSideOnTo : -cSideOnFrom;
        baby->LocomoteToSprite1(held);
        break;
    }
    case 8:
        // Gives the play the place to compare the base with. Without a tower there is none to
        // give.
        if (token.m_Object.Get() != g_EmptySprite)
            baby->m_statePoint1 = XPoint(temps.Data(1), temps.Data(2));
        fields.m_blocksToppled = false;
        baby->PlayBlocks2(token.m_Subject.Get(), token.m_Object.Get());
        break;
    case 9:
        if (TowerFell(*baby, temps))
            return;
        break;
    case 10: {
        ZuraSprite* top = fields.m_actionObject.Get();
        if (top != nullptr && top != g_EmptySprite) {
            // After a long play each round may be the last; otherwise the tower becomes the object
            // and the plan asks for another block.
            if (token.m_SecondsInPlan > cLongPlaySeconds && baby->percentChance(cEndChance)) {
                goals->SetupGoToStep(token, 72);
                return;
            }
            token.m_Object = top;
            // A base not yet at rest is remembered where it is now.
            const bool settling = baby->m_statePoint1.x == BabyStatePlayBlocks::cTowerSettling;
            // Copying the settling mark here would make step 1 see a moved base and fail the plan.
            temps.Data(1) = settling ? top->GetDrawPoint().x : baby->m_statePoint1.x;
            temps.Data(2) = settling ? top->GetDrawPoint().y : baby->m_statePoint1.y;
        }
        goals->SetupGoToStep(token, 0);
        return;
    }
    case 72:
        // A play that has gone on long enough also ends as a failure, which makes the goal finish
        // instead of starting another round.
        goals->PlanFailure();
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_PlayBlocks);
}
