#pragma once
// STAND-IN bodies of three feeding states until they are built
// (docs/stand-ins.md), doing what the eating, suckling and feeding-chair
// plans rely on:
//   EatSprite (16): the bite (376; 451 in the feeding chair); it fails when
//     the food is missing, no treat or not in the hand before the bite; at
//     cue 3 a blob of the food becomes the chewing sprite with 4 to 8 chews,
//     the food is let go of and deleted, and the hand becomes the action's,
//     the running goal's and its plan's subject; when the action ends, the
//     step succeeded when the bite was taken, else failed.
//   SuckleSprite (46): sucks (action 380, in the drinking position 24) while
//     the bottle stays in the player's hand within 100 of the mouth (else
//     the step fails); each suck fills the baby by 4, a medicine bottle
//     raises biorhythm 4 by 25; success when medicine brought it to 100, or
//     after more than 10 sucks when the full baby (96 or more) stops by
//     chance (25 %).
//   Perchlet (25): the seated baby (433, 449 holding, 677 with an empty
//     hand after a spat bite, the value it reads and clears on entry) kept
//     on the chair; holding nothing, after 3 frames it reports success for
//     an item the player holds near its face (edible, a bottle at its mouth,
//     or a small item; m_actionSubject empty), or at the end of an action
//     for a tray item it chooses (3 % a small treat, 1 % another;
//     m_actionSubject the item). It never reports failure.

#include "Behaviours/BabyBehaviourNames.h"

class BabySprite;

// Runs the state's stand-in body; false for a state that has none here.
bool RunBabyFeedingStandIn(BabyState state, BabySprite& baby, bool entering, bool leaving);
