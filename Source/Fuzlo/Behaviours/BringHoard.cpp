/*
 * Lets a baby carry things, either bringing one item to another sprite or hauling hoard items to a
 * point one after another. Each goal looks at what the baby carries: if it is not yet the item,
 * the shared pick-up plan runs first, and the goal then restarts and chooses its carrying plan.
 * The goal stage, kept in the goal's fields, tells on success which half has just ended. Both
 * plans walk, let go of the item and reward the baby, and may say the item's word on the way.
 */
#include "Behaviours/BringHoard.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/PickUpDrop.h"
#include "Characters/GoalManager.h"
#include "World/Oberon.h"

namespace {

// The chances of telling the receiver the word, of telling it again and of
// saying it on the way (per frame).
constexpr int cTellChance = 80;
constexpr int cTellAgainChance = 75;
constexpr int cWordOnTheWayChance = 1;

// The plan keeps the prepared word in its first work values.
struct PreparedWord {
    // The members refer into the plan's token, so this struct can be built anew on each call and
    // still find the word prepared at step 0. It must not outlive the token. A concept of -1 means
    // there is no word to say.
    explicit PreparedWord(PlanToken& token) : wordConcept(PlanFields(token).m_temp2), tone(PlanFields(token).m_temp3) {}
    int32_t& wordConcept;
    int32_t& tone;
    bool IsSet() const { return wordConcept != -1; }
};

void Done(GoalToken& token)
{
    token.m_Status = eGoalStatus_Done;
}

} // namespace

// Stage 0 means the item cannot be taken, 1 that it must be picked up, 2 that it is in hand. A
// restart comes back through the New case, which works the stage out again.
void BabyGoalBringSpriteToSprite::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr) {
        Done(token);
        return;
    }
    GoalFields fields(token);
    switch (token.m_Status) {
    case eGoalStatus_New: {
        // Without a live subject the baby looks for a small toy of its own. The plan token has its
        // own subject, so both must be set.
        if (!IsBabyBehaviourSprite(token.m_Subject.Get())) {
            ZuraSprite* toy = baby->FindSmallDesktopToy();
            if (!IsBabyBehaviourSprite(toy)) {
                Done(token);
                return;
            }
            token.m_Subject = toy;
            token.m_PlanToken.m_Subject = toy;
        }
        ZuraSprite* item = token.m_Subject.Get();
        if ((baby->IsSpriteInStrongContainer1(item) && !item->GetRooted()) ||
            item->GetAdjValue(eAdjSize) == cBabyTooBigToHold) {
            Done(token);
            return;
        }
        // An item in a container, or a rooted one, gives stage 0 and ends the goal without a plan.
        if (baby->IsSpriteInContainer1(item) || item->GetRooted())
            fields.m_goalStage = 0;
        else
            fields.m_goalStage = item == BabyCarriedItem(*baby) ? 2 : 1;
        if (fields.m_goalStage == 0) {
            Done(token);
        } else if (fields.m_goalStage == 1) {
            StartBabyPickUpPlan(token);
        } else {
            fields.m_abandonOnInterrupt = true;
            token.m_PlanToken.m_Index = eBabyPlan_BringSpriteToSprite;
        }
        return;
    }
    case eGoalStatus_PlanSucceeded:
        // After the pick-up (stage 1) this restarts the goal, which now finds the item carried;
        // after the bringing (stage 2) it ends it.
        RestartBabyGoalOrEnd(*baby, token, fields.m_goalStage < 2);
        return;
    case eGoalStatus_PlanFailed:
        RestartBabyGoalOrEnd(*baby, token, BabyGoalMayRetry(*baby, token));
        return;
    default:
        return;
    }
}

// The baby walks to the receiver at steps 0 and 1, may tell it the word at 4 and 6, and lets go at
// 8. Another baby is then given the item at 12, while for any other receiver the baby watches the
// item at 36. Both ways meet at 16, the reward.
void BabyPlanBringSpriteToSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    StartBabyPlanCall(token);
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(1));
    PreparedWord word(token);
    ZuraSprite* receiver = token.m_Object.Get();
    if (!IsBabyBehaviourSprite(receiver)) {
        // The receiver is gone (or was never given): nothing to bring to.
        goals->PlanFailure();
        return;
    }
    ZuraSprite* item = token.m_Subject.Get();
    switch (token.m_Step) {
    case 0:
        word.wordConcept = -1;
        // The subject becomes whatever the baby really holds, and item is read again because it
        // was taken from the token before this change.
        token.m_Subject = baby->GetWhatThisSpriteIsHolding1(baby);
        item = token.m_Subject.Get();
        if (item != nullptr)
            PrepareBabyItemWord(*baby, item, word.wordConcept, word.tone);
        // The reset comes first, so that the tolerance and reach set after it apply to this walk.
        baby->ResetLocomoteVariables0();
        baby->m_locomoteFacingTolerance = cAimTolerance;
        BabyFields(*baby).m_locoReach = cReach;
        baby->LocomoteToSprite1(receiver);
        break;
    case 1:
        // An item lost on the way fails the plan, and the goal then asks whether it may retry.
        if (baby->GetWhatThisSpriteIsHolding1(baby) == nullptr) {
            goals->PlanFailure();
            return;
        }
        if (word.IsSet() && baby->percentChance(cWordOnTheWayChance))
            SayBabyItemWord(*baby, word.wordConcept, word.tone);
        break;
    case 2:
        // Without a word the baby goes straight to letting go; with one, it still does so 20 times
        // in 100. A receiving baby hears of the item through an event before the word is said.
        if (word.IsSet() && baby->percentChance(cTellChance)) {
            auto* other = dynamic_cast<CharacterSprite*>(receiver);
            if (other != nullptr && receiver->GetIsBaby() && item != nullptr)
                other->PushEvent(static_cast<EventName>(cBroughtEvent), item, baby);
            goals->SetupGoToStep(token, 4);
        } else {
            goals->SetupGoToStep(token, 8);
        }
        return;
    case 4:
        SayBabyItemWord(*baby, word.wordConcept, word.tone);
        baby->WaitAndWatchSprite2(receiver, baby->GetNearestActionForCorePose(0));
        break;
    case 6:
        // Each telling is followed by another 3 times in 4, which makes four on average.
        if (baby->percentChance(cTellAgainChance)) {
            goals->SetupGoToStep(token, 4);
            return;
        }
        break;
    case 8:
        BabyFields(*baby).m_stateFlag = false;
        baby->DropSprite1(nullptr);
        break;
    case 10:
        if (!receiver->GetIsBaby()) {
            goals->SetupGoToStep(token, 36);
            return;
        }
        break;
    case 12:
        baby->SetWhenLastInteractedWithOtherBaby(receiver, XTimestamp());
        baby->PlayScript3(cGiveAction, item, receiver);
        break;
    case 16:
        RewardBabyAndSucceed(*baby);
        return;
    case 36:
        // The item has been let go by now and may have vanished, leaving nothing to watch.
        if (item == nullptr) {
            goals->PlanFailure();
            return;
        }
        baby->WaitAndWatchSprite2(item, baby->GetNearestActionForCorePose(0));
        break;
    case 38:
        goals->SetupGoToStep(token, 16);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_BringSpriteToSprite);
}

int BabyGoalHoardSprites::Filter(CharacterSprite& character, GoalSearchContext context, EventName,
    int& priority, XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int&, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || context != eSearch_Idle)
        return 0;
    if (baby->m_cryingStage != -1 || baby->AreWeAsleep() || !baby->AmIOKToDoStuff())
        return 0;
    if (ZuraSprite* item = subject.Get(); IsBabyBehaviourSprite(item)) {
        const int type = item->GetAdjValue(eAdjType);
        if (type == cBabyExcludedType1 || type == cBabyExcludedType2)
            return 0;
    }
    // Both the skill's stage and the energy must reach their least values; equal is enough.
    if (static_cast<int>(baby->GetDevelopmentStageForSkill(static_cast<DevelopmentSkill>(cHoardSkill))) < cHoardStage ||
        baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy) < cLeastEnergy)
        return 0;
    // A search that already offers a live subject or object is refused. Hoarding chooses its own
    // item when the goal runs, so both are handed back empty.
    if (IsBabyBehaviourSprite(subject.Get()) || IsBabyBehaviourSprite(object.Get()))
        return 0;
    subject = g_EmptySprite;
    object = g_EmptySprite;
    priority = cPriority;
    return cScore;
}

// The goal goes round: stage 2 picks an item up, stage 3 hauls it, and stage 0 asks for the next.
// It ends when no live item is offered or a plan fails.
void BabyGoalHoardSprites::Execute(CharacterSprite& character, GoalToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr) {
        Done(token);
        return;
    }
    GoalFields fields(token);
    switch (token.m_Status) {
    case eGoalStatus_New: {
        // Only stage 0 asks for an item. After a pick-up the stage is 3, and asking again could
        // swap the subject for one the baby does not hold.
        if (fields.m_goalStage == 0) {
            ZuraSprite* next = baby->GetHoardingSprite();
            token.m_Subject = next;
            token.m_PlanToken.m_Subject = next;
        }
        ZuraSprite* item = token.m_Subject.Get();
        if (!IsBabyBehaviourSprite(item)) {
            Done(token);
            return;
        }
        // The stage follows what the baby carries now, so an item lost since the pick-up sends it
        // back from 3 to 2.
        fields.m_goalStage = item == BabyCarriedItem(*baby) ? 3 : 2;
        if (fields.m_goalStage == 2)
            StartBabyPickUpPlan(token);
        else
            token.m_PlanToken.m_Index = eBabyPlan_HoardSprite;
        return;
    }
    case eGoalStatus_PlanSucceeded:
        fields.m_goalStage = fields.m_goalStage == 2 ? 3 : 0;
        RestartActiveBabyGoal(*baby);
        return;
    // There is no retry here, unlike when bringing an item to a sprite.
    case eGoalStatus_PlanFailed:
        Done(token);
        return;
    default:
        return;
    }
}

void BabyPlanHoardSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    StartBabyPlanCall(token);
    ZuraSprite* item = token.m_Subject.Get();
    switch (token.m_Step) {
    case 0: {
        baby->SetFreeToAutoLook(static_cast<LookMode>(1));
        baby->ResetLocomoteVariables0();
        // The destination is kept with the baby, not in the plan's token.
        const XTPoint<int> point = BabyFields(*baby).m_haulToPoint;
        baby->LocomoteToPoint2(point.x, point.y);
        break;
    }
    case 1:
        // Being held by somebody else counts as lost, just as being held by nobody does.
        if (item == nullptr || baby->GetSpriteHoldingSprite1(item) != baby) {
            goals->PlanFailure();
            return;
        }
        break;
    case 4:
        baby->SetFreeToAutoLook(static_cast<LookMode>(1));
        token.m_GoToStep = 0;
        BabyFields(*baby).m_stateFlag = false;
        baby->DropSprite1(nullptr);
        break;
    case 8:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    // The word is prepared afresh each time the chance of 1 in 100 comes up, so nothing about it
    // needs keeping between calls. An item without a word leaves the baby silent.
    if (token.m_Index == eBabyPlan_HoardSprite && GoalManager::PhaseOf(token.m_Step) == 1 &&
        baby->percentChance(cWordOnTheWayChance)) {
        int32_t wordConcept = -1;
        int32_t tone = 0;
        if (PrepareBabyItemWord(*baby, token.m_Subject.Get(), wordConcept, tone))
            SayBabyItemWord(*baby, wordConcept, tone);
    }
    EndBabyPlanStep(character, token, eBabyPlan_HoardSprite);
}
