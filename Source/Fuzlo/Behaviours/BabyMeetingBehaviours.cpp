/*
 * Runs a meeting between two babies from one baby's side: walk up, play the action in a loop, then
 * reward. The plan checks on each call that the other baby is still there, and in step 5 that it
 * still faces this one. Its token carries the id of the meeting's emotion (m_temp1) and whether
 * the other baby has been seen facing it (m_bool1), both set up when the plan is new.
 */
#include "Behaviours/BabyMeetingBehaviours.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/Talking.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Foundation/FuzloMath.h"
#include "World/Oberon.h"

namespace {

// Whether the other baby's active goal is face to face with this one.
bool FacesMe(BabySprite& baby, ZuraSprite* other)
{
    int goal = -1;
    int plan = -1;
    XTSmartPtr<ZuraSprite*> subject;
    XTSmartPtr<ZuraSprite*> object;
    baby.GetGoalInfo5(other, goal, plan, subject, object);
    // The object is compared too, so a baby busy face to face with a third one does not count.
    return goal == eBabyGoal_FaceToFace && object.Get() == &baby;
}

// The meeting's emotion by the relationship to the other baby: angry and
// faint toward one of value 0, else mostly happy, sometimes curious.
void RenewMeetingEmotion(BabySprite& baby, PlanToken& token, ZuraSprite* other)
{
    if (baby.m_emotionManager == nullptr)
        return;
    PlanFields plan(token);
    const int relationship = baby.GetRelationshipValueToOtherBaby(other);
    const int emotion = relationship == 0 ? 2 : (baby.percentChance(90) ? 0 : 4);
    const int strength = relationship == 0 ? 1 : rand2(1, 75);
    // The old emotion goes before its id is overwritten, so the plan holds one meeting emotion at
    // a time.
    baby.m_emotionManager->DeleteEmotionByID(plan.m_temp1);
    plan.m_temp1 = AddBabyKeptEmotion(baby, emotion, g_EmptySprite, strength);
}

} // namespace

void BabyGoalFaceToFace::Execute(CharacterSprite&, GoalToken& token)
{
    ExecuteOnePlanBabyGoal(eBabyGoal_FaceToFace, token);
}

void BabyPlanFaceToFace::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields plan(token);
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        // An id of -1 means no emotion yet and makes the first call that gets to the end create
        // one.
        plan.m_temp1 = -1;
        plan.m_bool1 = false;
    }
    // The other baby is gone: the meeting fails (its clean-up removes the
    // emotion).
    ZuraSprite* other = token.m_Object.Get();
    if (!IsBabyBehaviourSprite(other)) {
        goals->PlanFailure();
        return;
    }
    baby->SetFreeToAutoTalk(false);
    baby->SetFreeToAutoLook(static_cast<LookMode>(1));
    switch (token.m_Step) {
    case 0:
        baby->ResetLocomoteVariables0();
        baby->m_locomoteFacingTolerance = cAimTolerance;
        BabyFields(*baby).m_locoReach = cReach;
        baby->LocomoteToSprite1(other);
        break;
    case 4:
        baby->SetWhenLastInteractedWithOtherBaby(other, XTimestamp());
        baby->PlayScript3(token.m_Param1, token.m_Subject.Get(), other);
        break;
    case 5:
        // A baby that has not turned to this one yet is given time; only one that did and then
        // stopped fails the plan.
        if (FacesMe(*baby, other)) {
            plan.m_bool1 = true;
        } else if (plan.m_bool1) {
            goals->PlanFailure();
            return;
        }
        break;
    case 6:
        // Draws of 80 to 99 end the meeting, 20 in 100, and only once the seconds have passed;
        // otherwise the action starts again at step 4.
        if (!(token.m_SecondsInStep > cMeetingSeconds && rand2(0, 99) >= cEndDraw)) {
            goals->SetupGoToStep(token, 4);
            return;
        }
        break;
    case 8:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    // The calls above may have left the token to another plan, whose m_temp1 must not be
    // overwritten with an emotion id.
    if (token.m_Index != eBabyPlan_FaceToFace)
        return;
    // Besides the first emotion, each call during phase 1 has a 1 % chance to draw a new one, so
    // the mood can change mid-meeting.
    if (plan.m_temp1 == -1 || (GoalManager::PhaseOf(token.m_Step) == 1 && baby->percentChance(1)))
        RenewMeetingEmotion(*baby, token, other);
    EndBabyPlanStep(character, token, eBabyPlan_FaceToFace);
}
