/*
 * Plays three feeding states: biting a treat, sucking a bottle and sitting in the feeding chair.
 * Each body is called again and again, pushes its script on entry, keeps its progress in the
 * baby's shared fields, and reports the outcome to the goal manager as the status of the plan
 * step. The sitting state also chooses the next item for the chair's plan: it leaves a tray item
 * in m_actionSubject, or empties that field to point the plan to the offered sprite.
 */
#include "Behaviours/BabyFeedingStandIns.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyEatingBehaviours.h"
#include "Behaviours/BabyFeedingChairBehaviours.h"
#include "Behaviours/BabySuckleBehaviours.h"
#include "Characters/GoalManager.h"
#include "Foundation/FuzloMath.h"
#include "Items/Sprite_FoodBlob.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Objects/ToySprite3D.h"

namespace {

constexpr int cFeedStandInBiteScript = 376;
constexpr int cFeedStandInChairBiteScript = 451;
constexpr int cFeedStandInSuckScript = 380;
// Compared with >=, so a bottle 100 away can still be drunk from and one at 101 ends the drinking.
constexpr int cFeedStandInBottleNear = 101;
constexpr int cFeedStandInFillPerSuck = 4;
constexpr int cFeedStandInMedicinePerSuck = 25;
constexpr int cFeedStandInFull = 96;
constexpr int cFeedStandInEnoughSucks = 10;
constexpr int cFeedStandInChairIdleScript = 433;
constexpr int cFeedStandInChairHoldingScript = 449;
constexpr int cFeedStandInChairAfterSpitScript = 677;
constexpr int cFeedStandInSmall = 100;

// True when the running script has finished. The end is bit 0 of the result, so 1 and 3 count and
// 2 does not; the result is zeroed first so that no old value can be read as an end.
bool FeedStandInStepEnded(BabySprite& baby, int& result)
{
    result = 0;
    return !baby.PopScript(&result) && (result & 1) != 0;
}

void FeedStandInReport(BabySprite& baby, PlanStatus status)
{
    if (GoalManager* goals = baby.GetGoalManager())
        goals->SetPlanStepStatus(status);
}

// m_stateFlag: the bite was taken.
void FeedStandInEatSprite(BabySprite& baby, bool entering, bool leaving)
{
    BabyFields fields(baby);
    if (leaving)
        return;
    if (entering) {
        fields.m_stateFlag = false;
        fields.m_currentScript = BabySitsInFeedingChair(baby) ? cFeedStandInChairBiteScript : cFeedStandInBiteScript;
        baby.PushScript(fields.m_currentScript);
    }
    ZuraSprite* food = fields.m_actionSubject.Get();
    // Tested until the bite is taken. After it the food is marked for deletion and the subject is
    // the cursor sprite, so these tests would turn a finished bite into a failure.
    if (!fields.m_stateFlag && (!IsLiveFeedingSprite(food) || food->GetAdjValue(eAdjEdible) != BabyGoalEat::cTreat ||
                                   baby.GetWhatThisSpriteIsHolding1(&baby) != food)) {
        FeedStandInReport(baby, ePlanStatus_StepFailed);
        return;
    }
    int result = 0;
    if (baby.PopScript(&result))
        return;
    if (!fields.m_stateFlag && baby.IsCued(releaseObject)) {
        if (Sprite_FoodBlob* blob = BabySprite::MakeFoodBlob()) {
            // The blob must get its food while the treat is still there. If no blob could be made,
            // the treat is eaten all the same, without a new chewing sprite.
            BabySprite::GiveFoodToBlob(*blob, *food);
            baby.SetChewingSprite(blob);
        }
        fields.m_chewsLeft = rand2(3, 7) + 1;
        baby.DetachSprites(-1, 666);
        food->SetShouldIBeDeleted(true);
        // The action, the running goal and its plan all stop pointing at the treat in the same
        // call that marks it for deletion, so later steps work with the hand instead.
        fields.m_actionSubject = g_CursorSprite;
        if (GoalManager* goals = baby.GetGoalManager()) {
            if (GoalToken* active = goals->GetActiveGoalToken()) {
                active->m_Subject = g_CursorSprite;
                active->m_PlanToken.m_Subject = g_CursorSprite;
            }
        }
        fields.m_stateFlag = true;
    }
    // A script that ends without ever reaching the release cue leaves the flag false and fails the
    // step.
    if ((result & 1) != 0)
        FeedStandInReport(baby, fields.m_stateFlag ? ePlanStatus_StepSucceeded : ePlanStatus_StepFailed);
}

// m_stateCounter: sucks so far.
void FeedStandInSuckleSprite(BabySprite& baby, bool entering, bool leaving)
{
    BabyFields fields(baby);
    if (leaving)
        return;
    if (entering) {
        fields.m_stateCounter = 0;
        fields.m_currentScript = cFeedStandInSuckScript;
        baby.PushScript(cFeedStandInSuckScript);
    }
    ZuraSprite* bottle = fields.m_actionSubject.Get();
    auto* toy = dynamic_cast<ToySprite3D*>(bottle);
    // Tested on each call, not just between sucks, so pulling the bottle away ends the drinking in
    // the middle of a script.
    if (!IsLiveFeedingSprite(bottle) || toy == nullptr || !baby.IsSpriteBeingHeldByCursor1(bottle) ||
        toy->GetToyDistFromChrzMouth(&baby) >= cFeedStandInBottleNear) {
        FeedStandInReport(baby, ePlanStatus_StepFailed);
        return;
    }
    int result = 0;
    if (!FeedStandInStepEnded(baby, result))
        return;
    ++fields.m_stateCounter;
    baby.IncrementBabyBiorhythm3(&baby, BabyBiorhythm::Fullness, cFeedStandInFillPerSuck);
    const bool medicine = bottle->GetAdjValue(eAdjMedicine) > 0;
    // A medicine bottle stops on the medicine level alone, however full the baby is: from 0, four
    // sucks of 25 reach 100. With other bottles the eleventh suck is the first that can end it,
    // and a full baby then stops with a 25 % chance after each suck.
    if (medicine) {
        baby.IncrementBabyBiorhythm3(&baby, BabyBiorhythm::Medicined, cFeedStandInMedicinePerSuck);
        if (baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Medicined) >= 100) {
            FeedStandInReport(baby, ePlanStatus_StepSucceeded);
            return;
        }
    } else if (fields.m_stateCounter > cFeedStandInEnoughSucks &&
               baby.GetBabyBiorhythm2(&baby, BabyBiorhythm::Fullness) >= cFeedStandInFull && baby.percentChance(25)) {
        FeedStandInReport(baby, ePlanStatus_StepSucceeded);
        return;
    }
    // Reached when the baby wants more; each suck is one run of the script, pushed again here.
    baby.PushScript(cFeedStandInSuckScript);
}

bool FeedStandInOfferedInterests(BabySprite& baby, ZuraSprite* offered)
{
    if (!IsLiveFeedingSprite(offered))
        return false;
    // A suckleable item is judged as a bottle and nothing else, so its size or edible value cannot
    // make it interesting. The limit of 20 is tighter than the plan's 100, so a bottle noticed
    // here is still near enough when the plan chooses drinking.
    if (offered->GetIsSuckleable()) {
        auto* toy = dynamic_cast<ToySprite3D*>(offered);
        return toy != nullptr && toy->GetToyDistFromChrzMouth(&baby) < 20 && BabyTakesFromBottle(baby, *offered);
    }
    return offered->GetAdjValue(eAdjEdible) >= BabyGoalEat::cFood || offered->GetAdjValue(eAdjSize) < cFeedStandInSmall;
}

ZuraSprite* FeedStandInChooseTrayItem(BabySprite& baby)
{
    auto* chair = dynamic_cast<Sprite_Perchlet_X1*>(baby.m_seatSprite.Get());
    if (chair == nullptr)
        return nullptr;
    // The places are rolled in order, and a later item gets its roll when the earlier ones failed.
    // Three ordinary items give about a 3 % chance of a pick each time a script ends, three small
    // treats about 9 %.
    for (ZuraSprite* item : {chair->m_first.Get(), chair->m_second.Get(), chair->m_third.Get()}) {
        if (!IsLiveFeedingSprite(item))
            continue;
        const bool smallTreat =
            item->GetAdjValue(eAdjSize) < cFeedStandInSmall && item->GetAdjValue(eAdjEdible) == BabyGoalEat::cTreat;
        if (baby.percentChance(smallTreat ? 3 : 1))
            return item;
    }
    return nullptr;
}

void FeedStandInPerchlet(BabySprite& baby, bool entering, bool leaving)
{
    BabyFields fields(baby);
    if (leaving)
        return;
    const bool holding = baby.GetWhatThisSpriteIsHolding1(&baby) != nullptr;
    if (entering) {
        // The script after a spat bite needs an empty hand as well as the 2; the value is cleared
        // just below, so it plays for one entry.
        fields.m_currentScript = !holding && fields.m_stateValue5 == 2 ? cFeedStandInChairAfterSpitScript
                                 : holding                              ? cFeedStandInChairHoldingScript
                                                                        : cFeedStandInChairIdleScript;
        baby.PushScript(fields.m_currentScript);
        fields.m_stateValue5 = 0;
        // An item left over from the last activity would be taken by the plan for a new tray
        // choice.
        fields.m_actionSubject = nullptr;
        fields.m_stateCounter = 0;
    }
    // The entry call counts as 1, so an offered item is first looked at on the fourth call.
    ++fields.m_stateCounter;
    if (!holding && fields.m_stateCounter > 3 && FeedStandInOfferedInterests(baby, baby.m_offeredSprite.Get())) {
        // Empty on purpose: it tells the plan that the interest is in the offered sprite and not
        // in the tray.
        fields.m_actionSubject = nullptr;
        FeedStandInReport(baby, ePlanStatus_StepSucceeded);
        return;
    }
    int result = 0;
    if (FeedStandInStepEnded(baby, result)) {
        if (!holding) {
            if (ZuraSprite* item = FeedStandInChooseTrayItem(baby)) {
                fields.m_actionSubject = item;
                FeedStandInReport(baby, ePlanStatus_StepSucceeded);
                return;
            }
        }
        // Chosen again for each run, because the hand may have been filled or emptied since the
        // last script was pushed.
        fields.m_currentScript = holding ? cFeedStandInChairHoldingScript : cFeedStandInChairIdleScript;
        baby.PushScript(fields.m_currentScript);
    }
    KeepBabyOnChair(baby);
}

} // namespace

// The return value says whether the state was handled, not how it went; the outcome goes through
// the plan step status.
bool RunBabyFeedingStandIn(BabyState state, BabySprite& baby, bool entering, bool leaving)
{
    switch (state) {
    case eBabyState_EatSprite:
        FeedStandInEatSprite(baby, entering, leaving);
        return true;
    case eBabyState_SuckleSprite:
        FeedStandInSuckleSprite(baby, entering, leaving);
        return true;
    case eBabyState_Perchlet:
        FeedStandInPerchlet(baby, entering, leaving);
        return true;
    default:
        return false;
    }
}
