// The dispatch of the built-in baby states that still run stand-in
// bodies: the landing states entered from Held (BabyLandingStandIns.cpp).
// A state whose work is over hands the baby back to no state, where its
// idle actions play (docs/stand-ins.md).
#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviours.h"
#include "Behaviours/Dropped.h"

void ExecuteBabyStandInState(BabyState state, CharacterSprite& character, bool entering, bool leaving)
{
    auto* baby = dynamic_cast<BabySprite*>(&character);
    if (baby == nullptr)
        return;
    RunBabyLandingStandIn(state, *baby, entering, leaving);
}

void ExecuteBabyStandInPlan(BabyPlanName, CharacterSprite&, PlanToken&)
{
}
