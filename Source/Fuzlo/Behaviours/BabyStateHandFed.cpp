#include "Behaviours/BabyStateHandFed.h"

#include <cmath>

#include "Baby/BabySprite.h"
#include "Characters/GoalManager.h"
#include "Characters/SBehaviorRegistry.h"
#include "Foundation/CShlGlobals.h"
#include "Items/Sprite_Spoon.h"
#include "Objects/ToySprite3D.h"
#include "World/Oberon.h"

namespace {

constexpr int cHandFedGiveUpSeconds = 20;
constexpr int cHandFedChairGiveUpSeconds = 10;
constexpr int cHandFedFeedingChair = 30;
// The starter script's feeding actions (content/scripts/baby/feeding.txt):
// sitting up for food, which ends in the eating position whose number the
// mouth test knows (3), and the idle of that position.
constexpr int cHandFedSitUpScript = 348;
constexpr int cHandFedWaitScript = 349;
// The outcomes: a hated food is refused after 12 seconds, one action in
// four; a full baby stops one action in four; Edible below 99 is no food.
constexpr int cHandFedRefuseAfterSeconds = 12;
constexpr int cHandFedRefuseChance = 25;
constexpr int cHandFedStopChance = 25;
constexpr int cHandFedLeastFood = 99;
constexpr int cHandFedRefused = 1;

int HandFedDistance(const XPoint& a, const XPoint& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

} // namespace

BabyStateHandFed::BabyStateHandFed() : State(static_cast<int16_t>(eBabyState_HandFed), c_BuiltInCallerID) {}

BabyStateHandFed::Feed BabyStateHandFed::Measure(BabySprite& baby)
{
    Feed feed;
    const XPoint mouth = baby.GetMouthPoint();
    ZuraSprite* utensil = baby.m_mouthUtensil.Get();
    if (utensil != nullptr) {
        auto* spoon = dynamic_cast<Sprite_Spoon*>(utensil);
        feed.hasFood = spoon != nullptr && spoon->GetFood();
        auto* toy = dynamic_cast<ToySprite3D*>(utensil);
        feed.foodDistance = toy != nullptr ? toy->GetToyDistFromChrzMouth(&baby) : 0;
        feed.handDistance = toy != nullptr ? toy->GetHandDistFromChrzMouth(&baby) : 0;
    } else {
        ZuraSprite* food = baby.m_targetSprite.Get();
        feed.hasFood = food != g_CursorSprite;
        feed.foodDistance =
            food == nullptr || food == g_CursorSprite ? 0 : HandFedDistance(baby.GetSpriteLocation1(food), mouth);
        const XPoint mouse = g_ShlGlobals != nullptr ? g_ShlGlobals->m_mouseHistory[0] : XPoint(0, 0);
        feed.handDistance = HandFedDistance(mouse, mouth);
    }
    feed.full = baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fullness) > 95;
    return feed;
}

bool BabyStateHandFed::Outcome(BabySprite& baby, const Feed& feed, bool chair)
{
    GoalManager* goals = baby.GetGoalManager();
    if (goals == nullptr)
        return false;
    ZuraSprite* food = baby.m_targetSprite.Get();
    const bool offeredItem = food != nullptr && food != g_CursorSprite && food != g_EmptySprite;
    bool done = false;
    if (offeredItem && food->GetAdjValue(eAdjEdible) < cHandFedLeastFood) {
        // Something inedible is held out instead.
        done = true;
    } else if (baby.m_stateFlagC && baby.m_stateValues[3] > cHandFedRefuseAfterSeconds * 14 &&
               baby.percentChance(cHandFedRefuseChance)) {
        baby.m_stateResult = cHandFedRefused;
        done = true;
    } else if (feed.full && baby.m_chewCount <= 0 && baby.percentChance(cHandFedStopChance)) {
        done = true;
    } else if (chair && baby.m_stateValue9 != 0 && baby.m_chewCount <= 0 && baby.m_offeredSprite.Get() == nullptr &&
               ZuraSprite::GetUserGrab() == nullptr) {
        // In the chair: a bite eaten and nothing more held out.
        done = true;
    }
    if (done)
        goals->SetPlanStepStatus(ePlanStatus_StepSucceeded);
    return done;
}

void BabyStateHandFed::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    if (entering) {
        baby->m_stateFlagA = false;
        baby->m_stateFlagB = false;
        baby->m_stateFlagD = false;
        baby->m_stateCounter = 0;
        baby->m_stateValue1 = -1;
        baby->m_stateValue2 = 0;
        baby->m_stateEmotionID = -1;
        baby->m_stateResult = 0;
        baby->m_stateValues[3] = 0;
        baby->m_stateValue9 = 0;
        baby->m_stateParameter = cHandFedSitUpScript;
        baby->PushScript(cHandFedSitUpScript);
        ZuraSprite* offered = baby->m_targetSprite.Get();
        // Whether the food is hated is decided afresh: the flag is shared
        // scratch that the state before may have left set.
        baby->m_stateFlagC = offered != nullptr && offered != g_CursorSprite &&
                             baby->DoIHateConcept(offered->GetWordConceptIndex());
        if (offered != nullptr && offered != g_CursorSprite && offered != g_EmptySprite &&
            offered->GetAdjValue(eAdjEdible) < cHandFedLeastFood && baby->GetGoalManager() != nullptr)
            baby->GetGoalManager()->SetPlanStepStatus(ePlanStatus_StepFailed);
        return;
    }
    if (leaving) {
        baby->RestoreSpoon(baby->m_mouthUtensil.Get());
        return;
    }
    const int tick = g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
    ZuraSprite* food = baby->m_targetSprite.Get();
    if (tick % 14 == 0 && food != nullptr && baby->percentChance(25))
        baby->m_stateFlagC = baby->DoIHateConcept(food->GetWordConceptIndex());
    const Feed feed = Measure(*baby);
    baby->PossiblyOpenMouthForFood(*baby, feed.hasFood, feed.foodDistance, feed.full);
    baby->DoEatingTalkingAndSound(*baby);
    baby->PossiblyChompDownOnFood(*baby, feed.hasFood, feed.foodDistance);
    baby->DoSpoonFoodInMouth(*baby, feed.foodDistance, feed.handDistance);
    if (baby->PossiblyVomitOrThrowFood(*baby, feed.full))
        return;
    ++baby->m_stateValues[3];
    if (baby->m_chewCount > 0)
        baby->m_stateValue9 = 1;
    const ZuraSprite* seat = baby->m_seatSprite.Get();
    const bool chair = seat != nullptr && seat->GetAdjValue(eAdjVoda) == cHandFedFeedingChair;
    // The actions play on; when one has played out the feeding may be over,
    // else the baby waits for food in the eating position.
    int popped = 0;
    if (!baby->PopScript(&popped) && (popped & 1) != 0) {
        if (Outcome(*baby, feed, chair))
            return;
        baby->m_stateParameter = cHandFedWaitScript;
        baby->PushScript(cHandFedWaitScript);
    }
    if (baby->m_chewCount > 0)
        return;
    if (++baby->m_stateValue2 >= (chair ? cHandFedChairGiveUpSeconds : cHandFedGiveUpSeconds) * 14 &&
        baby->GetGoalManager() != nullptr)
        baby->GetGoalManager()->SetPlanStepStatus(ePlanStatus_StepFailed);
}
