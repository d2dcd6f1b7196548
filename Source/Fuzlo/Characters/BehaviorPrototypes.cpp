/*
 * Supplies default bodies for the three prototype bases; none touches its arguments, so an
 * inherited Filter leaves priority, sprites and parameters as the caller set them.
 */
#include "Characters/BehaviorPrototypes.h"

State::~State() = default;

void State::Execute(CharacterSprite&, bool, bool)
{
}

Goal::~Goal() = default;

void Goal::Execute(CharacterSprite&, GoalToken&)
{
}

int Goal::Filter(CharacterSprite&, GoalSearchContext, EventName, int&, XTSmartPtr<ZuraSprite*>&,
    XTSmartPtr<ZuraSprite*>&, int&, int&, int&)
{
    return 0;
}

Plan::~Plan() = default;

void Plan::Execute(CharacterSprite&, PlanToken&)
{
}

void Plan::CleanUp(CharacterSprite&, PlanToken&)
{
}
