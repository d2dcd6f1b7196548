/*
 * Carries a slide from goal to landing. The goal fills its token once and is done when the plan
 * ends. The plan starts the slide at step 0 and rewards the baby at step 4. The state moves the
 * baby's draw rectangle frame by frame, with m_stateFlag3 false while sliding and true once the
 * landing action is pushed; only the end of that landing reports the step as succeeded.
 */
#include "Behaviours/Slide.h"

#include <cstring>

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyIdleBehaviours.h"
#include "Behaviours/EnterPlayscene.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "World/Area.h"
#include "World/Ledge.h"
#include "World/Oberon.h"

namespace {

constexpr int cLookAroundChance = 2;
constexpr int cLookForwardChance = 2;
constexpr int cLookAtUserChance = 4;
constexpr int cFirstLandingChance = 50;
constexpr DramaVariableIndex cSlideDrama = static_cast<DramaVariableIndex>(1);

// False when there is no area or it has no name, so strcmp is not handed a null pointer.
bool SlideInBackYard(BabySprite& baby)
{
    const Area* area = baby.GetInHostArea();
    const char* name = area != nullptr ? area->GetAreaName() : nullptr;
    return name != nullptr && std::strcmp(name, babyentering::cBackYard) == 0;
}

// The slide's ledge is free again and forgotten.
void FreeSlideLedge(BabyFields& fields)
{
    // Forgetting the ledge makes a second call harmless: the landing frees it, and leaving the
    // state afterwards finds null here.
    if (Ledge* ledge = fields.m_onLedge.Get()) {
        ledge->SetOccupied(false);
        fields.m_onLedge = nullptr;
    }
}

} // namespace

void BabyGoalSlideDownSlide::Execute(CharacterSprite&, GoalToken& token)
{
    if (token.m_Status == eGoalStatus_New) {
        token.m_Priority = cPriority;
        ApplyBabyGoalRow(eBabyGoal_SlideDownSlide, token);
    } else if (token.m_Status == eGoalStatus_PlanSucceeded || token.m_Status == eGoalStatus_PlanFailed) {
        // A failed slide ends the goal just as a finished one does.
        token.m_Status = eGoalStatus_Done;
    }
}

void BabyPlanSlideDownSlide::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || baby->GetGoalManager() == nullptr)
        return;
    StartBabyPlanCall(token);
    switch (token.m_Step) {
    case 0:
        baby->SlideDownSlide1(nullptr);
        break;
    case 4:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    EndBabyPlanStep(character, token, eBabyPlan_SlideDownSlide);
}

void BabyStateSlideDownSlide::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    BabyFields fields(*baby);
    if (leaving) {
        baby->SetZFix(nullptr, eZFix_None);
        // A baby going into the held state keeps its ledge, still occupied; for another next state
        // it is freed.
        if (baby->GetNextState() != eBabyState_Held)
            FreeSlideLedge(fields);
        return;
    }
    // Frames slid (a value of the state's own: the baby counts the frames
    // of every state in m_stateCounter itself), the speed in pixels a
    // frame, the squeal's frame.
    int32_t& frames = fields.m_stateValue3;
    // References into the baby's fields, so the values last from one call to the next.
    int32_t& speed = fields.m_stateValue1;
    int32_t& squealFrame = fields.m_stateValue2;
    if (entering) {
        fields.m_currentScript = cSlideScript;
        baby->PushScript(cSlideScript);
        frames = 0;
        speed = 1;
        fields.m_stateFlag3 = false;
        // Drawn once on entering, so a slide has at most one squeal.
        squealFrame = rand2(1, 3);
    }
    if (!fields.m_stateFlag3) {
        if (SlideInBackYard(*baby)) {
            const Area* area = baby->GetInHostArea();
            ZuraSprite* fixture = area != nullptr ? area->GetFixtureSprite() : nullptr;
            baby->SetZFix(fixture, fixture != nullptr ? eZFix_DirectlyBehind : eZFix_None);
            // Each roll is made only if the one before missed, so a look starts in about 8% of
            // these frames.
            if (RollPercent(cLookAroundChance))
                baby->LookAtRandomPoint();
            else if (RollPercent(cLookForwardChance))
                baby->LookForward();
            else if (RollPercent(cLookAtUserChance))
                baby->LookAtUser();
        }
        const XPoint p = baby->GetBallPoint(baby->MapFromUBall(static_cast<UBall>(cBodyBall)));
        ++frames;
        // The speed is 1 plus half the frame count, rounded down: at frame 10 it is 6, so the baby
        // goes 12 down and 6 or 12 sideways.
        if (frames % 2 == 0)
            ++speed;
        const int sideways = frames < cWobbleFrom || frames > cWobbleTo ? 1 : rand2(1, 2);
        const XPoint q(p.x + speed * sideways, p.y + 2 * speed);
        if (frames == squealFrame && RollPercent(cSquealChance) && baby->m_cryingStage == -1)
            baby->RequestBabyVocalization(static_cast<BabySoundType>(cSquealSound), cSlideDrama);
        XRect drawn = baby->GetSpriteDrawRect1(baby);
        // The rectangle is shifted by the step, not placed at the ball's point, so the body keeps
        // its place within it.
        drawn.Offset(XPoint(q.x - p.x, q.y - p.y));
        baby->SetDrawRect(drawn);
        if (q.y > cDownAt) {
            // From the next frame the moving part is skipped, and an action's end below means the
            // landing's end.
            fields.m_stateFlag3 = true;
            baby->ResetStack(eResetInterruptNow, 5);
            baby->SupressNextAutoTransition();
            const XRect window = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
            const bool shortWindow = window.bottom - window.top < cShortWindow;
            baby->PushScript(RollPercent(cFirstLandingChance) || shortWindow ? cLandingScript : cOtherLandingScript);
            baby->SetZFix(nullptr, eZFix_None);
        }
    }
    int result = 0;
    if (baby->PopScript(&result) || (result & 1) == 0)
        return;
    if (!fields.m_stateFlag3) {
        // The slide action ran out before the baby was down, so it is pushed again and popped once
        // in the same call.
        baby->PushScript(fields.m_currentScript);
        baby->PopScript(&result);
        return;
    }
    baby->RequestBabyVocalization(static_cast<BabySoundType>(PickFrom3(11, 5, 18)), cSlideDrama);
    FreeSlideLedge(fields);
    if (GoalManager* goals = baby->GetGoalManager())
        goals->SetPlanStepStatus(ePlanStatus_StepSucceeded);
}
