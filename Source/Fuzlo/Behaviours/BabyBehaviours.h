#pragma once
// The baby's built-in goal, plan and state classes, one per row of the
// tables BabyGoalTable.def, BabyPlanTable.def and BabyStateTable.def, each
// declared in its own header (included at the end): what they share is
// here, the library bases that carry a row's label, class identifier, plan
// identifier, caller tag and flags, and the helpers every behaviour uses.

#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/BehaviorPrototypes.h"
#include "Characters/BehaviorTokens.h"

class BabySprite;
class CharacterSprite;

// A goal of the library: class identifier 20001 + index, the catalogue's
// label, trainable, the library tag, and its row's flags.
class BabyLibraryGoal : public Goal {
protected:
    explicit BabyLibraryGoal(BabyGoalName index);
};

// A plan of the library: plan identifier -1, the catalogue's label, the
// library tag.
class BabyLibraryPlan : public Plan {
protected:
    explicit BabyLibraryPlan(BabyPlanName index);
};

// A state of the library: its id as class identifier, the library tag.
class BabyLibraryState : public State {
protected:
    explicit BabyLibraryState(BabyState id);
};

// What every goal, plan and state of the library shares (BabyBehaviours.cpp).
// The row's choice for a new goal: the plan (none for ChosenLater), the
// token flags, the parameters copied into the plan's.
void ApplyBabyGoalRow(BabyGoalName goal, GoalToken& token);
// A goal of one plan: the row's choice for a new goal; done once its plan
// succeeded or failed.
void ExecuteOnePlanBabyGoal(BabyGoalName goal, GoalToken& token);
// The common ending of a plan's Execute: only while the token still holds
// `plan` (the plan may have been replaced during the call), a step in its
// success phase advances to the next group at once (status 5 and
// UpdatePlan) and one in its failure phase fails the plan.
void EndBabyPlanStep(CharacterSprite& character, PlanToken& token, int plan);
// The last group of a plan: the baby rewards itself with the active goal's
// subject, then the plan succeeds. The caller returns after it.
void RewardBabyAndSucceed(BabySprite& baby);
// The clean-up of a plan that keeps the id of an emotion it added in its
// first work value: that emotion is deleted.
void DeleteBabyPlanEmotion(CharacterSprite& character, PlanToken& token);
// The plan's status goes from new to running (every plan's first act).
void StartBabyPlanCall(PlanToken& token);
// The landing at a place the player set the baby down at: automatic look
// 1, the action stack interrupted and the next transition suppressed, just
// dropped, the turn drifting, the hands letting go, the settling action.
void BeginBabyLanding(BabySprite& baby, int settleAction);
// The landing's glide: `uBall` carried to the point over `frames` frames.
void StartBabyLandingGlide(BabySprite& baby, XPoint target, int uBall, int frames);
// On the landing's first frame the baby follows the mouse's last step, so
// that it does not jump where the player let go.
void FollowBabyLastMouseStep(BabySprite& baby);
// A state's result to the running plan step; a state entered with no goal
// running (by hand) hands the baby back to no state instead. The caller
// returns after it: the plan may have chosen another state.
void ReportBabyStateStep(BabySprite& baby, PlanStatus status);
// The emotion a state keeps by id is replaced: the old one (-1 none)
// removed, the new one (emotion -1: none) added with priority 75, no subject
// or object, the strength, duration 1 and decay 2 (kept until removed),
// only if first; the new id (or -1).
int ReplaceBabyStateEmotion(BabySprite& baby, int oldId, int emotion, int strength);
// The goal filters' window margin: the baby's draw rectangle keeps
// cBabyWindowMargin from the window's left, right and bottom edges (the top
// is not tested).
constexpr int cBabyWindowMargin = 100;
bool BabyKeepsWindowMargin(BabySprite& baby);
// Neither null nor the empty sprite.
bool IsBabyBehaviourSprite(const ZuraSprite* sprite);

// The classes.
#include "Behaviours/BabyEatingBehaviours.h"
#include "Behaviours/BabyFeedingChairBehaviours.h"
#include "Behaviours/BabyFoodFightBehaviours.h"
#include "Behaviours/BabyIdleBehaviours.h"
#include "Behaviours/BabyLookAroundBehaviours.h"
#include "Behaviours/BabySleepBehaviours.h"
#include "Behaviours/BabySuckleBehaviours.h"
#include "Behaviours/EnterPlayscene.h"
#include "Behaviours/Locomotion.h"
#include "Behaviours/ScreenSaver.h"
#include "Behaviours/Held.h"
#include "Behaviours/Dropped.h"
#include "Behaviours/Crying.h"
#include "Behaviours/Reach.h"
#include "Behaviours/BringHoard.h"
#include "Behaviours/Investigating.h"
#include "Behaviours/PickUpDrop.h"
#include "Behaviours/PlayWithItem.h"
#include "Behaviours/Swatting.h"
#include "Behaviours/Throwing.h"
#include "Behaviours/Practice.h"
#include "Behaviours/Furniture.h"
#include "Behaviours/FurnitureStays.h"
#include "Behaviours/FeedingStates.h"
#include "Behaviours/Arrivals.h"
#include "Behaviours/Slide.h"
#include "Behaviours/Grandma.h"
#include "Behaviours/Chasing.h"
#include "Behaviours/Seeking.h"
#include "Behaviours/Dancing.h"
#include "Behaviours/Blocks.h"
#include "Behaviours/Music.h"
#include "Behaviours/Standing.h"
#include "Behaviours/BlockTower.h"
#include "Behaviours/Books.h"
#include "Behaviours/Tickling.h"
