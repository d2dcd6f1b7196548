/*
 * Fills idle time by turning the baby to the player and letting its head wander over the toys, and
 * holds it back while another character crowds it. The goal's filter accepts an idle search, its
 * plan walks through steps 0, 4 and 8, and the looking state ends the running step by marking it
 * succeeded. That state keeps its toy index and frame count in the shared state fields, so they
 * are set on entry before other calls use them. The make-room state stands apart from this chain
 * and hands control back through ResumeAfterHeld.
 */
#include "Behaviours/BabyLookAroundBehaviours.h"

#include <algorithm>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyIdleBehaviours.h"
#include "Characters/GoalManager.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// The look-around state: frames the head stays on a toy at least, the
// chance a frame after that to move on, the first stop chance and its growth
// with each toy looked at.
constexpr int cLookStayFrames = 8;
// Rolled once a frame, so after the minimum stay a toy holds the gaze for about ten more frames on
// average.
constexpr int cLookMoveOnChance = 10;
// The chance is 5 + 3 * index: 5 % at the first toy, 17 % at the fifth (index 4), and capped at
// 100 from index 32 on.
constexpr int cLookFirstStopChance = 5;
constexpr int cLookStopChanceStep = 3;
// The facing locomotion's mode.
constexpr int cFacingLocomotion = 11;
// What the baby tells itself about the toy it singles out.
constexpr auto cSpottedToyEvent = static_cast<EventName>(21);

ZuraSprite* ToyAt(BabySprite& baby, int index)
{
    // Callers rely on this check: they ask for index 0 of a list that may be empty, and for an
    // index that has run past the end.
    if (index < 0 || index >= baby.m_toyList.GetSize())
        return nullptr;
    ZuraSprite* toy = baby.m_toyList[index].Get();
    return IsBabyBehaviourSprite(toy) ? toy : nullptr;
}

} // namespace

int BabyGoalLookAroundAtToys::Filter(CharacterSprite& character, GoalSearchContext context, EventName,
    int& priority, XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int&, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || context != eSearch_Idle)
        return 0;
    if (baby->m_cryingStage != -1 || baby->AreWeAsleep())
        return 0;
    if (!BabyKeepsWindowMargin(*baby))
        return 0;
    if (IsBabyBehaviourSprite(subject.Get()) || IsBabyBehaviourSprite(object.Get()))
        return 0;
    // The goal is about no sprite, so both places get the empty sprite rather than staying null.
    subject = g_EmptySprite;
    object = g_EmptySprite;
    priority = cLookAroundPriority;
    return cLookAroundScore;
}

void BabyGoalLookAroundAtToys::Execute(CharacterSprite&, GoalToken& token)
{
    ExecuteOnePlanBabyGoal(eBabyGoal_LookAroundAtToys, token);
}

void BabyPlanLookAroundAtToys::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    StartBabyPlanCall(token);
    switch (token.m_Step) {
    case 0: {
        const int rotation = baby->GetSpriteRotation1(baby);
        // Both ends count as facing: 59 skips straight to step 4, 60 turns first. The turn aims
        // for the narrower 30 either way, which leaves the baby well inside the limit afterwards.
        if (rotation >= -cFacingLimit && rotation <= cFacingLimit) {
            goals->SetupGoToStep(token, 4);
            return;
        }
        // The reset comes first so that it cannot undo the mode and facing window set below.
        baby->ResetLocomoteVariables0();
        BabyFields fields(*baby);
        fields.m_locoMode = cFacingLocomotion;
        fields.m_locoFacingMin = -cTurnWindow;
        fields.m_locoFacingMax = cTurnWindow;
        baby->LocomoteToSprite1(g_CursorSprite);
        baby->LookAtUser();
        break;
    }
    case 4:
        baby->LookAroundAtToys1(cLookAroundScript);
        break;
    case 8:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_LookAroundAtToys);
}

void BabyStateLookAroundAtToys::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || leaving)
        return;
    BabyFields fields(*baby);
    if (entering) {
        // The list is gathered once per entry, so toys that appear later are not looked at, and
        // each later access goes through ToyAt again.
        baby->GetAllToys(false, nullptr, baby->m_toyList, false, false);
        fields.m_stateValue2 = 0;
        fields.m_stateCounter = 0;
        baby->m_stateOnce = false;
        baby->SetFreeToAutoLook(static_cast<LookMode>(1));
        if (fields.m_currentScript != -1)
            baby->PushScript(fields.m_currentScript);
        if (ZuraSprite* first = ToyAt(*baby, 0))
            BabyLookAt(*baby, first);
        else
            baby->LookAtRandomPoint();
    }
    baby->IfOffscreenThenAnimateOnscreen();
    int result = 0;
    // While this returns true neither the stay counter nor the stop decision moves on.
    if (baby->PopScript(&result))
        return;
    const int count = baby->m_toyList.GetSize();
    // The counter goes up before the test, so the first roll comes on the ninth counted frame.
    if (++fields.m_stateCounter > cLookStayFrames && RollPercent(cLookMoveOnChance)) {
        ++fields.m_stateValue2;
        // Skips entries that are no longer usable. When none is left the index reaches count,
        // ToyAt gives null and the head stays where it was.
        while (fields.m_stateValue2 < count && ToyAt(*baby, fields.m_stateValue2) == nullptr)
            ++fields.m_stateValue2;
        if (ZuraSprite* toy = ToyAt(*baby, fields.m_stateValue2))
            BabyLookAt(*baby, toy);
        fields.m_stateCounter = 0;
    }
    // Stopping is decided only when the script ends (bit 0), so the head may pass several toys
    // during one run of it.
    if ((result & 1) == 0)
        return;
    const int stopChance = std::min(cLookFirstStopChance + cLookStopChanceStep * fields.m_stateValue2, 100);
    // An index at or past count ends the looking without a roll; with no toys that is the first
    // script end.
    if (fields.m_stateValue2 < count && !RollPercent(stopChance)) {
        baby->PushScript(fields.m_currentScript);
        baby->PopScript(&result);
        return;
    }
    GoalManager* goals = baby->GetGoalManager();
    if (count > 0) {
        // Drawn from the whole list, so it need not be the toy last looked at. The count check
        // above keeps the range valid.
        ZuraSprite* toy = ToyAt(*baby, rand2(0, count - 1));
        const GoalToken* active = goals != nullptr ? goals->GetActiveGoalToken() : nullptr;
        // The look-around goal's own priority of 75 passes this limit of 76; an active goal of 76
        // or more gets no event.
        if (toy != nullptr && active != nullptr && active->m_Priority < cEventPriorityLimit)
            baby->PushEvent(cSpottedToyEvent, toy, g_EmptySprite);
    }
    if (goals != nullptr)
        goals->SetPlanStepStatus(ePlanStatus_StepSucceeded);
}

void BabyStateGimmeSpace::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr || leaving)
        return;
    // Read on each call, not just on entry, so the hand-back below uses the current setting.
    const bool resume = !goals->GetGoalProcessing();
    BabyFields fields(*baby);
    if (entering) {
        baby->m_tooCloseSprite = nullptr;
        fields.m_stateFlag3 = false;
        if (g_Oberon.HasHere()) {
            zqvector<ZuraSprite*> characters;
            g_Oberon.GetHere().GetHostList(characters, ChrzMatch(), 0);
            // Stops at the first match, in list order, which need not be the nearest character.
            for (int32_t i = 0; i < characters.GetSize() && baby->m_tooCloseSprite.Get() == nullptr; ++i) {
                ZuraSprite* other = characters[i];
                if (other == nullptr || other == baby || other == baby->m_spaceIgnoredSprite.Get())
                    continue;
                if (baby->AmITooCloseToSprite(other))
                    baby->m_tooCloseSprite = other;
            }
        }
        if (resume) {
            baby->m_dropTarget = nullptr;
            baby->SetFreeToAutoLook(eLook_Held);
        }
    }
    int result = 0;
    if (baby->PopScript(&result))
        return;
    // The end of the script releases the crowding character; the distance is not measured again.
    if ((result & 1) != 0 && baby->m_tooCloseSprite.Get() != nullptr)
        baby->m_tooCloseSprite = nullptr;
    // With nobody too close this can already pass on the entering call. The flag is set before the
    // hand-back so that it happens once per entry.
    if (baby->m_tooCloseSprite.Get() == nullptr && !fields.m_stateFlag3) {
        fields.m_stateFlag3 = true;
        baby->ResumeAfterHeld(resume);
    }
}
