/*
 * Puts tokens back to their start values so one object can serve behaviour after behaviour. Each
 * derived Initialize resets its base before its own fields, except the request's, which leaves the
 * base alone. Resetting a goal token also resets the plan token inside it.
 */
#include "Characters/BehaviorTokens.h"

#include "Characters/BehaviorTypes.h"
#include "Foundation/CShlGlobals.h"

int32_t CurrentFrameTick()
{
    // Plan token constructors come through here, so one built before the shell globals exist gets
    // tick 0.
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

InteractionToken::~InteractionToken() = default;

void InteractionToken::Initialize()
{
    m_Index = -1;
    m_Subject = nullptr;
    m_Object = nullptr;
}

BehaviorToken::~BehaviorToken() = default;

void BehaviorToken::Initialize()
{
    InteractionToken::Initialize();
    m_Param1 = -1;
    m_Param2 = -1;
    m_Param3 = -1;
}

GoalRequestToken::~GoalRequestToken() = default;

void GoalRequestToken::Initialize()
{
    m_Score = -1;
    m_Priority = 0;
}

PlanToken::PlanToken()
{
    // The member initializers leave both start ticks at 0; this stamps them with the current
    // frame.
    ResetPlanFields();
}

PlanToken::PlanToken(int index, XTSmartPtr<ZuraSprite*> subject, XTSmartPtr<ZuraSprite*> object, int param1,
    int param2, int param3)
    : BehaviorToken(index, subject, object, param1, param2, param3)
{
    ResetPlanFields();
}

PlanToken::~PlanToken() = default;

void PlanToken::Initialize()
{
    BehaviorToken::Initialize();
    ResetPlanFields();
}

void PlanToken::ResetPlanFields()
{
    m_StepStatus = ePlanStatus_New;
    m_Step = -1;
    m_SecondsInPlan = 0;
    m_SecondsInStep = 0;
    m_PlanStartTick = CurrentFrameTick();
    // Copied, not read again, so plan and step time count from the same tick.
    m_StepStartTick = m_PlanStartTick;
    m_GoToStep = -1;
    for (int32_t& v : m_WorkInts1)
        v = 0;
    for (int32_t& v : m_WorkInts2)
        v = 0;
    for (bool& f : m_WorkFlags)
        f = false;
    for (int32_t& v : m_WorkInts3)
        v = 0;
    for (XTSmartPtr<Ledge*>& ledge : m_WorkLedges)
        ledge = nullptr;
    m_WorkValue = -1;
    m_WorkSprite2 = nullptr;
}

GoalToken::~GoalToken() = default;

void GoalToken::Initialize()
{
    BehaviorToken::Initialize();
    m_Status = eGoalStatus_New;
    m_Priority = 0;
    m_WorkInt = 0;
    // Sets the plan index back to -1, so the previous goal's plan does not linger.
    m_PlanToken.Initialize();
    m_WorkInt2 = 0;
    m_ReplaceOnInterrupt = false;
    m_BehaviorFlag1 = true;
    m_BehaviorFlag2 = true;
    m_Flag4 = false;
    m_WorkInt3 = 0;
}

GoalHistoryToken::~GoalHistoryToken() = default;
