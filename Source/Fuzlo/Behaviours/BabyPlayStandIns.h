#pragma once
// STAND-IN bodies of the baby's hands-on play states until the behaviours
// are built (docs/stand-ins.md):
//   TryToStand (51), TryToWalk (52): m_canBeHelpedToStand held while
//     current, HandleBeingHelpedToStand each frame; the attempt's action
//     (600 stand, marking drama variable 7; 601 walk), again while the hand
//     is held. A stand succeeds when it ends upright (neutral position 47)
//     at stage 6 or more of getting about, else fails, first raising the
//     stage by one with 15 % below 6; a walk succeeds, first raising the
//     stage with 40 % below 9.
//   PlayBlocks (38): null targets become the empty sprite, the tower level
//     -1; then ChooseNextPlayBlockScript for each step, acting on the
//     answer (false: step succeeded; 559: DropBlock; 552, 627, 643:
//     PickUpBlock; 392: ThrowSpriteAtSprite; others played). A script the
//     baby lacks counts as played, and the next step is asked a frame later.
//   DropBlock (6): the held block goes to the marker's place (on the top
//     block when the level is above 0), recorded in m_lastDroppedSprite and
//     m_lastDroppedPoint; the first block put down becomes the tower.
//   PickUpBlock (35): m_targetSprite (the top block) or a block from the
//     bucket into the hand.

#include "Behaviours/BabyBehaviourNames.h"

class BabySprite;
class CharacterSprite;
class PlanToken;

// Runs the state's stand-in body; false for a state that has none here.
bool RunBabyPlayStandIn(BabyState state, BabySprite& baby, bool entering, bool leaving);
// The stand-in body of a built-in plan; nothing for a plan without one.
void ExecuteBabyStandInPlan(BabyPlanName plan, CharacterSprite& character, PlanToken& token);
