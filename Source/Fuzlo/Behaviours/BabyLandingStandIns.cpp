// STAND-IN bodies of the landing states entered from Held that have no
// behaviour of their own yet, in one shared body: the hands let go, the
// landing action plays, and when it ends the goal of the place is added and
// the goals resume (docs/stand-ins.md).
#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/Dropped.h"
#include "Behaviours/Held.h"
#include "Characters/GoalManager.h"
#include "World/Oberon.h"
#include "World/Sprite_Hand.h"

namespace {

constexpr EAddY cLandingNormalAddY = 50;

bool IsBabyLandingStandIn(BabyState state)
{
    switch (state) {
    case eBabyState_DroppedAtFoodBowl:
        return true;
    default:
        return false;
    }
}

// The goal of the place: its index, priority, subject, object and first
// parameter. Index -1 when the place is gone.
GoalToken LandingPlaceGoal(BabyState state, BabySprite& baby)
{
    BabyFields fields(baby);
    ZuraSprite* target = baby.m_dropTarget.Get();
    const bool hasTarget = IsBabyBehaviourSprite(target);
    switch (state) {
    case eBabyState_DroppedAtFoodBowl:
        if (hasTarget)
            return GoalToken(eBabyGoal_FoodFight, 99, target, g_EmptySprite, -1, -1, -1);
        break;
    default:
        break;
    }
    GoalToken none;
    none.m_Index = -1;
    return none;
}

} // namespace

bool RunBabyLandingStandIn(BabyState state, BabySprite& baby, bool entering, bool leaving)
{
    if (!IsBabyLandingStandIn(state))
        return false;
    BabyFields fields(baby);
    fields.m_floorHandling = false;
    if (leaving) {
        baby.m_heldSleepLevel = 0;
        baby.SetAddY(cLandingNormalAddY);
        return true;
    }
    if (entering) {
        for (Sprite_Hand* hand : {g_HandL, g_HandR})
            if (hand != nullptr && hand->GetBabyHandIsWith() == &baby)
                hand->HandEndHoldingBaby(false);
        baby.ResetStack(eResetInterruptNow, 5);
        baby.SupressNextAutoTransition();
        baby.PushScript(BabyStateDropped::cLandingScript);
        // The landing is handed back once (m_stateFlag2).
        fields.m_stateFlag2 = false;
    }
    int result = 0;
    if (baby.PopScript(&result) || (result & 1) == 0 || fields.m_stateFlag2)
        return true;
    fields.m_stateFlag2 = true;
    GoalManager* goals = baby.GetGoalManager();
    if (goals == nullptr)
        return true;
    const GoalToken goal = LandingPlaceGoal(state, baby);
    if (goal.m_Index >= 0)
        goals->AddGoal(goal);
    baby.ResumeAfterHeld(true);
    return true;
}
