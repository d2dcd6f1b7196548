/*
 * Brings a baby into a newly shown area by choosing a start point outside the window and a walk to
 * a point inside it. The goal does nothing but run the one plan. On its first call the plan stores
 * its random choices and the walk's target in the plan token, and the later steps read them back
 * from there. The height comes from two plain functions that work on numbers alone, so they depend
 * on no sprite or area.
 */
#include "Behaviours/EnterPlayscene.h"

#include <algorithm>
#include <cstring>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/Locomotion.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Records/FuzloInfo.h"
#include "World/Area.h"
#include "World/Oberon.h"


namespace babyentering {
namespace {

bool InBackYard(BabySprite& baby)
{
    const Area* host = baby.GetInHostArea();
    const char* name = host != nullptr ? host->GetAreaName() : nullptr;
    return name != nullptr && std::strcmp(name, cBackYard) == 0;
}

void ChooseStart(BabySprite& baby, PlanFields& fields)
{
    const XRect window = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
    // Without an area the horizon is taken at the window's top.
    const int horizon =
        g_Oberon.HasHere() ? g_Oberon.GetHere().GetHorizonAt(XPoint(window.left + 10, 0)) : window.top;
    const int top = EnteringBandTop(horizon, InBackYard(baby));
    const int y = EnteringHeight(top, window.bottom, FuzloInfo::s_AdoptedPetFuzloInfo.GetSize(),
        baby.GetMyAdoptedPetIndex(true));
    baby.SetDrawPoint(XPoint(cStartX, y));
    fields.m_temp1 = rand2(-70, -50);
    fields.m_temp2 = rand2(20, 50);
    // The target has the same height as the start, so the baby crawls in level.
    fields.Data(1) = ClampToInt(static_cast<int64_t>(window.left) + cWalkInside);
    fields.Data(2) = y;
}

} // namespace


int EnteringBandTop(int horizon, bool backYard)
{
    // A horizon of 200 gives 250, or 400 in the back yard.
    return ClampToInt(static_cast<int64_t>(horizon) + cBelowHorizon + (backYard ? cBackYardDrop : 0));
}

int EnteringHeight(int top, int windowBottom, int adopted, int place)
{
    const int64_t y0 = top;
    // The band keeps a least height even in a low window: top 250 and bottom 300 give 300, not
    // 200. With bottom 600 it ends at 500.
    const int64_t yMax = std::max<int64_t>(y0 + cLeastBand, static_cast<int64_t>(windowBottom) - cAboveBottom);
    if (adopted == 1)
        return rand2(ClampToInt(y0), ClampToInt(yMax));
    // For a band from 250 to 500 a pair enters at 300 and 450. At a height of exactly 150 there is
    // no inset and the two take the ends.
    const bool wide = yMax - y0 > cWideBand;
    if (adopted == 2) {
        if (place == 1)
            return ClampToInt(wide ? y0 + cPairInset : y0);
        return ClampToInt(wide ? yMax - cPairInset : yMax);
    }
    if (place == 1)
        return ClampToInt(y0);
    if (place == 2)
        return ClampToInt(yMax);
    // A third baby, or one whose place was not found, takes the middle: 375 for a band from 250 to
    // 500.
    return ClampToInt(y0 + (yMax - y0) / 2);
}

} // namespace babyentering

void BabyGoalEnterPlayscene::Execute(CharacterSprite&, GoalToken& token)
{
    ExecuteOnePlanBabyGoal(eBabyGoal_EnterPlayscene, token);
}

void BabyPlanEnterPlayscene::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields fields(token);
    if (token.m_StepStatus == ePlanStatus_New) {
        StartBabyPlanCall(token);
        babyentering::ChooseStart(*baby, fields);
    }
    switch (token.m_Step) {
    case 0:
        baby->ResetLocomoteVariables0();
        baby->LocomoteToPoint2(fields.Data(1), fields.Data(2));
        break;
    case 1: {
        const int left = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect().left : 0;
        const XRect& drawn = baby->GetDrawRect();
        if (drawn.left < left)
            babylocomotion::SetBabyRotationNow(*baby, fields.m_temp1);
        // With the window's left at 0 and m_temp2 at 30, a left edge at 31 ends the walk and one
        // at 30 does not. The return skips EndBabyPlanStep, which would otherwise handle the step
        // just replaced.
        if (static_cast<int64_t>(drawn.left) > static_cast<int64_t>(left) + fields.m_temp2) {
            goals->SetupGoToStep(token, 4);
            return;
        }
        break;
    }
    case 4:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_EnterPlayscene);
}
