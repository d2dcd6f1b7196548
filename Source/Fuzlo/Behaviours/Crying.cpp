/*
 * Runs the baby's crying and its prepared emotional displays. The cry goal's Filter weighs the
 * crying stage against the urgency of a drama variable, and its plan then loops through steps 4 to
 * 6: play an action, watch over it while it runs, decide whether to go round again. Plan data slot
 * 17 carries the next action from one part of the loop to another, and a crying stage of -1 breaks
 * the loop from inside. The cry and emotional plans share TurnBabyToPlayer as step 0 and finish
 * with a reward in step 8.
 */
#include "Behaviours/Crying.h"

#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "World/Oberon.h"
#include "Characters/BehaviorTypes.h"

namespace {

constexpr int cCryingFacingLimit = 60;
constexpr int cCryingTurnLocomotion = 11;
constexpr int cCryingTurnWindow = 30;
constexpr int cCryingHeadTiltAim = 20;
constexpr int cCryingOfferedEvery = 28;
constexpr auto cCryingDramaSound = static_cast<DramaVariableIndex>(1);

bool CryIsTearful(int action)
{
    return action == BabyPlanCry::cTearfulAction1 || action == BabyPlanCry::cTearfulAction2;
}

// Step 5 of the cry plan, every frame while the crying action plays.
// True when the plan jumped (the caller returns).
bool CryWhileCrying(BabySprite& baby, PlanToken& token, GoalManager& goals)
{
    PlanFields plan(token);
    // The crying has stopped: cut the action short and go straight to the rewarding step instead
    // of finishing the loop.
    if (baby.m_cryingStage == -1) {
        baby.ResetStack(eResetInterruptNow, 5);
        goals.SetupGoToStep(token, 8);
        return true;
    }
    ZuraSprite* held = ZuraSprite::GetUserGrab();
    // Only in the first seconds of the plan does the baby look at a held item, and only if that is
    // what it cries about.
    if (token.m_SecondsInPlan <= 3 && held != nullptr && baby.IsThisWhatIAmCryingAbout(held->GetWordConceptIndex()))
        baby.LookAtSprite1(held, false);
    const int layer = BabyFields(baby).m_cryingLayerAction;
    int32_t& next = plan.Data(17);
    // These two layer actions go with a tilted head. m_bool1 remembers the tilt, so that the
    // branch below straightens the head once when the layer changes.
    if (layer == 105 || layer == 107) {
        Fudger& head = baby.GetFudger(headTilt);
        head.EnableAiming();
        head.SetAimTarget(cCryingHeadTiltAim);
        plan.m_bool1 = true;
        // Interrupts once: with 358 queued the stack is reset and 390 or 391 takes its place, and
        // on the next call the queued tearful action keeps this from firing again. m_bool4 does
        // the same while a tearful action is playing.
        if (!plan.m_bool4 && !CryIsTearful(next)) {
            baby.ResetStack(eResetInterruptNow, 5);
            next = PickFrom2(BabyPlanCry::cTearfulAction1, BabyPlanCry::cTearfulAction2);
        }
    } else if (plan.m_bool1) {
        Fudger& head = baby.GetFudger(headTilt);
        head.EnableAiming();
        head.SetAimTarget(0);
        plan.m_bool1 = false;
    }
    // Every 28 ticks the next action is chosen anew, until the offered one is queued. A refused
    // offer puts the plain action back, even over a queued tearful one.
    if (CurrentFrameTick() % cCryingOfferedEvery == 0 && next != BabyPlanCry::cOfferedAction) {
        ZuraSprite* offered = baby.m_offeredSprite.Get();
        const int position = baby.GetCurNeutralPos();
        // The turn from an offered item is for something the baby is not crying about, and needs
        // neutral position 24 or 3.
        if (offered != nullptr && baby.percentChance(80) &&
            !baby.IsThisWhatIAmCryingAbout(offered->GetWordConceptIndex()) && (position == 24 || position == 3)) {
            baby.ResetStack(eResetInterruptNow, 5);
            next = BabyPlanCry::cOfferedAction;
        } else {
            next = BabyPlanCry::cCryAction;
        }
    }
    return false;
}

} // namespace

bool TurnBabyToPlayer(BabySprite& baby, PlanToken& token)
{
    GoalManager* goals = baby.GetGoalManager();
    // Without a goal manager no step can be set, so the caller is told to return.
    if (goals == nullptr)
        return true;
    // A rotation of 59 either way counts as facing the player; 60 starts a turn.
    if (std::abs(baby.GetSpriteRotation1(&baby)) < cCryingFacingLimit) {
        goals->SetupGoToStep(token, 4);
        return true;
    }
    baby.ResetLocomoteVariables0();
    BabyFields fields(baby);
    fields.m_locoMode = cCryingTurnLocomotion;
    // The turn aims for 30 either way, well inside the limit of 60 that starts it, so a finished
    // turn does not end on the edge.
    fields.m_locoFacingMin = -cCryingTurnWindow;
    fields.m_locoFacingMax = cCryingTurnWindow;
    baby.LocomoteToSprite1(g_CursorSprite);
    baby.LookAtUser();
    return false;
}

int BabyGoalCry::Filter(CharacterSprite& character, GoalSearchContext context, EventName, int& priority,
    XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int&, int&, int&)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || baby->m_cryingStage == -1 || baby->AreWeAsleep())
        return 0;
    if (!BabyKeepsWindowMargin(*baby))
        return 0;
    const int urgency = baby->GetDramaManager().GetUrgencyOfOccuring(static_cast<DramaVariableIndex>(cCryingDrama));
    // Below 100 the urgency is itself the chance, and only in an idle search: 40 accepts 40 in
    // 100. From 100 on, any search will do and 75 in 100 are accepted.
    if (urgency < 100) {
        if (context != eSearch_Idle)
            return 0;
        GoalManager* goals = baby->GetGoalManager();
        ZuraSprite* about = goals != nullptr ? goals->GetActiveGoalToken()->m_Subject.Get() : nullptr;
        // The baby is already busy with the thing it cries about, so that goal is left to go on.
        if (IsBabyBehaviourSprite(about) && baby->IsThisWhatIAmCryingAbout(about->GetWordConceptIndex()))
            return 0;
        if (!baby->percentChance(urgency))
            return 0;
    } else if (baby->percentChance(25)) {
        return 0;
    }
    subject = g_EmptySprite;
    object = g_EmptySprite;
    priority = cPriority;
    return cScore;
}

void BabyGoalCry::Execute(CharacterSprite& character, GoalToken& token)
{
    if (token.m_Status == eGoalStatus_New) {
        GoalFields(token).m_abandonOnInterrupt = true;
        auto* baby = dynamic_cast<BabySprite*>(&character);
        // Clears the goals past index 0 before the plan is chosen, so that they do not compete
        // with the crying.
        if (GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr)
            goals->DeleteAllGoalsBeyondIndex(0, false);
        token.m_PlanToken.m_Index = eBabyPlan_Cry;
    } else if (token.m_Status == eGoalStatus_PlanSucceeded || token.m_Status == eGoalStatus_PlanFailed) {
        token.m_Status = eGoalStatus_Done;
    }
}

void BabyPlanCry::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields plan(token);
    // Slot 17 must hold an action before step 4 first reads it. The flags mean: 1 head tilted, 2
    // bout recorded, 3 a tearful action has played in this plan, 4 the present action is tearful.
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        plan.m_bool1 = plan.m_bool2 = plan.m_bool3 = plan.m_bool4 = false;
        plan.Data(17) = cCryAction;
    }
    switch (token.m_Step) {
    case 0:
        if (TurnBabyToPlayer(*baby, token))
            return;
        break;
    case 4: {
        const int action = plan.Data(17);
        baby->PlayScript3(action, token.m_Subject.Get(), token.m_Object.Get());
        plan.m_bool1 = false;
        // The sound is added only when layer 0 has no frames left to play.
        if (action == cOfferedAction && baby->GetLayeredFramesRemaining(0) <= 0)
            baby->RequestBabyVocalization(static_cast<BabySoundType>(PickFrom4(6, 21, 1, 8)), cCryingDramaSound);
        plan.m_bool4 = CryIsTearful(action);
        // m_bool3 stays set once a tearful action has played, while m_bool4 follows the present
        // action; step 6 depends on the first.
        plan.m_bool3 = plan.m_bool3 || plan.m_bool4;
        // Back to the plain action, so that a special one plays once unless step 5 queues it
        // again.
        plan.Data(17) = cCryAction;
        break;
    }
    case 5:
        if (CryWhileCrying(*baby, token, *goals))
            return;
        break;
    case 6:
        // The loop can pass here many times, but the bout is recorded once per plan.
        if (!plan.m_bool2) {
            baby->GetDramaManager().SetJustOccured(static_cast<DramaVariableIndex>(BabyGoalCry::cCryingDrama));
            plan.m_bool2 = true;
        }
        // Without a tearful action so far, the loop goes on. After one it repeats 20 times in 100,
        // or 90 if step 5 has queued the offered action.
        if (!plan.m_bool3 || baby->percentChance(plan.Data(17) == cOfferedAction ? 90 : 20)) {
            goals->SetupGoToStep(token, 4);
            return;
        }
        // Ends the step and has the goal manager move the plan on in this same call.
        token.m_StepStatus = ePlanStatus_Advance;
        goals->UpdatePlan(token);
        return;
    case 8:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_Cry);
}

void BabyGoalEmotional::Execute(CharacterSprite&, GoalToken& token)
{
    if (token.m_Status == eGoalStatus_New) {
        GoalFields fields(token);
        fields.m_abandonOnInterrupt = true;
        fields.m_heedsSpokenWords = false;
        fields.m_heedsScolding = false;
        fields.m_ignoresOtherBabies = true;
        PlanToken& plan = token.m_PlanToken;
        plan.m_Index = eBabyPlan_Emotional;
        // A given object takes the subject's place in both tokens, so the goal and its plan agree
        // on whom the display is about.
        if (token.m_Object.Get() != g_EmptySprite) {
            plan.m_Subject = token.m_Object;
            token.m_Subject = token.m_Object;
        }
        plan.m_Param1 = token.m_Param1;
        plan.m_Param2 = token.m_Param2;
        plan.m_Param3 = token.m_Param3;
        // Cleared after the copies above, since the plan works from its own parameters.
        token.m_Param1 = token.m_Param2 = token.m_Param3 = -1;
    } else if (token.m_Status == eGoalStatus_PlanSucceeded || token.m_Status == eGoalStatus_PlanFailed) {
        token.m_Status = eGoalStatus_Done;
    }
}

void BabyPlanEmotional::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        // The eyes are set once, at the start. With parameters 358 and 0 in first and third place,
        // the baby gets sad eyes, turns and then plays 358.
        if (token.m_Param3 == 1)
            baby->EyesMean(baby->GetTiredLevel());
        else if (token.m_Param3 == 0)
            baby->EyesSad(baby->GetTiredLevel());
    }
    baby->SetFreeToAutoTalk(false);
    switch (token.m_Step) {
    case 0:
        if (TurnBabyToPlayer(*baby, token))
            return;
        break;
    case 4:
        baby->SetFreeToAutoLook(static_cast<LookMode>(0));
        baby->PlayScript3(token.m_Param1, token.m_Subject.Get(), token.m_Object.Get());
        break;
    case 8:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_Emotional);
}

void BabyPlanComfortedBySprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    StartBabyPlanCall(token);
    // Reaching step 4 is the success; until then each call just goes through the common step
    // ending.
    if (token.m_Step == 4) {
        RewardBabyAndSucceed(*baby);
        return;
    }
    EndBabyPlanStep(character, token, eBabyPlan_ComfortedBySprite);
}
