#pragma once
// The behaviours the baby's speech reactions start. STAND-IN until the
// behaviours are built: the least the speech reactions need of them.
//   TeachingConversation (goal 36, plan 40): the goal takes (concept,
//     phrase, -1) and clears its interruptible and scoldable flags when it
//     starts. The plan says the baby's word for the concept, then hands each
//     new answer of the player to ReactToUserTeaching and says the reply;
//     it ends after cTeachingAnswers answers or cTeachingQuietSeconds
//     without one (fails on another baby's name). At its end the goal looks
//     for the thing talked about: when found, its priority goes to 100, it
//     adds playWithSprite at 98 with the thing and the baby's teaching
//     countdown becomes 42.
//   ReactToNo (goal 28, plan 31): a short sulk toward the player.
//   ReactToSound (goal 29): a look toward the player, then done.

#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/BehaviorPrototypes.h"

class BabyGoalTeachingConversation : public Goal {
public:
    // The play goal it hands over to, and the countdown it sets.
    static constexpr int32_t cHandOverPriority = 98;
    static constexpr int32_t cTeachingCountdown = 42;

    BabyGoalTeachingConversation();
    BabyGoalTeachingConversation* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanTeachingConversation : public Plan {
public:
    static constexpr int cTeachingAnswers = 3;
    static constexpr int cTeachingQuietSeconds = 5;

    BabyPlanTeachingConversation();
    BabyPlanTeachingConversation* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
};

class BabyGoalReactToNo : public Goal {
public:
    BabyGoalReactToNo();
    BabyGoalReactToNo* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanReactToNo : public Plan {
public:
    // How long the sulk lasts.
    static constexpr int cSulkSeconds = 2;

    BabyPlanReactToNo();
    BabyPlanReactToNo* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
};

class BabyGoalReactToSound : public Goal {
public:
    BabyGoalReactToSound();
    BabyGoalReactToSound* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};
