/*
 * Keeps the baby batting at one item for a limited time. The plan brings the baby to the item,
 * starts a swat, checks the reach and then swats again or approaches anew until the drawn seconds
 * are over. The state plays the swat script and lands the blow at its strike cue. The state takes
 * its item from the baby's action subject, while the plan takes it from its token.
 */
#include "Behaviours/Swatting.h"

#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/PickUpDrop.h"
#include "Characters/GoalManager.h"
#include "Foundation/FuzloMath.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// The word said now and then while swatting: its chance per frame.
constexpr int cWordChance = 1;
constexpr int cTurnSpread = 50;

} // namespace

int BabyStateSwatSprite::StrikeSpeed(const ZuraSprite& item)
{
    // Halving the size keeps a big item moving: size 60 gives 100 - 30 = 70, and an odd 75 gives
    // 100 - 37 = 63.
    return 100 - BabyItemPercentAdjective(item, eAdjSize) / 2;
}

void BabyPlanSwatSprite::Execute(CharacterSprite& character, PlanToken& token)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    GoalManager* goals = baby != nullptr ? baby->GetGoalManager() : nullptr;
    if (goals == nullptr)
        return;
    PlanFields temps(token);
    if (token.m_StepStatus == ePlanStatus_New) {
        token.m_StepStatus = ePlanStatus_Running;
        // Drawn once per plan, so going back to step 0 or 4 does not extend the time.
        temps.m_temp1 = rand2(cShortestSeconds, cLongestSeconds);
    }
    BabyFields fields(*baby);
    ZuraSprite* item = token.m_Subject.Get();
    // Tested on every run and before the switch, because the steps below use the item without a
    // null check.
    if (!IsBabyBehaviourSprite(item)) {
        goals->PlanFailure();
        return;
    }
    switch (token.m_Step) {
    case 0: {
        const XPoint p = baby->GetSpriteLocation1(item);
        if (g_Oberon.HasHere() && p.y - cBelowHorizon < g_Oberon.GetHere().GetHorizonAt(p)) {
            goals->PlanFailure();
            return;
        }
        baby->ResetLocomoteVariables0();
        baby->m_locomoteFacingTolerance = cAimTolerance;
        fields.m_locoReach = 2 * fields.m_edgeMargin / 3;
        baby->LocomoteToSprite1(item);
        break;
    }
    case 1:
        if (item->GetDrawPoint().y < baby->GetDrawPoint().y) {
            goals->PlanFailure();
            return;
        }
        break;
    case 4:
        token.m_GoToStep = 0;
        baby->SwatSprite1(item);
        break;
    case 5:
        // An item knocked beyond the edge margin sends the plan back to the approach; one in the
        // baby's container counts as in reach at any distance.
        if (!baby->IsSpriteInContainer1(item) && baby->GetDistanceToSprite1(item) > fields.m_edgeMargin) {
            goals->SetupGoToStep(token, 0);
            return;
        }
        break;
    case 6:
        goals->SetupGoToStep(token, 4);
        return;
    case 8:
        RewardBabyAndSucceed(*baby);
        return;
    default:
        break;
    }
    // The calls above may have ended this plan, and the timing and word below must not run on
    // another plan's token.
    if (token.m_Index != eBabyPlan_SwatSprite)
        return;
    if (GoalManager::PhaseOf(token.m_Step) == 1) {
        if (token.m_SecondsInPlan > temps.m_temp1) {
            RewardBabyAndSucceed(*baby);
            return;
        }
        int32_t wordConcept = -1;
        int32_t tone = 0;
        if (baby->percentChance(cWordChance) && PrepareBabyItemWord(*baby, item, wordConcept, tone))
            SayBabyItemWord(*baby, wordConcept, tone);
    }
    EndBabyPlanStep(character, token, eBabyPlan_SwatSprite);
}

void BabyStateSwatSprite::Execute(CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr || leaving)
        return;
    if (entering)
        baby->PushScript(cSwatAction);
    int flags = 0;
    // The strike test and the choice of the next swat wait until PopScript returns false.
    if (baby->PopScript(&flags))
        return;
    ZuraSprite* item = BabyFields(*baby).m_actionSubject.Get();
    if (baby->IsCued(static_cast<CueType>(cStrikeCue)) && IsBabyBehaviourSprite(item)) {
        const XPoint h = baby->GetBallPoint(baby->MapFromUBall(static_cast<UBall>(cStrikeBall)));
        const XRect& drawn = item->GetDrawRect();
        // The right and bottom edges are exclusive: an item drawn from x 100 to 140 is struck from
        // 80 up to 159.
        const bool inside = h.x >= drawn.left - cGrowSides && h.x < drawn.right + cGrowSides &&
                            h.y >= drawn.top - cGrowEnds && h.y < drawn.bottom + cGrowEnds;
        if (inside && baby->percentChance(cHitChance)) {
            if (!item->GetRooted()) {
                // The item flies off up to 49 degrees to one side of the baby's own rotation, so
                // repeated hits scatter it.
                const int angle = NormalizeAngleFunc(baby->GetSpriteRotation1(baby) - rand2(0, cTurnSpread - 1));
                XPoint v(0, 0);
                ProjectPoint(v, angle, StrikeSpeed(*item));
                item->SetVelocity(XTPoint<int>(v.x, v.y));
            }
            // Outside the rooted test, so a rooted item counts as used though it does not move.
            item->SetUsed(baby);
        }
    }
    if ((flags & 1) != 0) {
        baby->PushScript(baby->percentChance(50) ? cOtherSwatAction : cSwatAction);
        baby->PopScript(&flags);
    }
}
