#pragma once
// STAND-IN bodies of the baby's walking states until the behaviours are
// built: the least that makes a walk visible (docs/stand-ins.md).
//   Locomote (27): a walk to a point aims the walk target at the baby's
//     first utility sprite, put at the point; then PerformLocomote.
//   PerformLocomote (33): heads for the target, crawling (the starter crawl)
//     whenever the main action has ended, turned toward the target through
//     the rotation fudger, until the arrival test and the requested screen
//     area hold; then the plan step succeeds, or the baby goes back to no
//     state.
//   WaitBelowHorizon (54): the head follows the target; once the target is
//     no longer above the horizon the walk goes on.
// The last two step the baby's script once a frame: only the state that
// runs steps it.

#include "Behaviours/BabyBehaviourNames.h"

class BabySprite;

// Runs the state's stand-in body; false for a state that has none here.
bool RunBabyWalkStandIn(BabyState state, BabySprite& baby, bool entering, bool leaving);
