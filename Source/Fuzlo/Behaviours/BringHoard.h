#pragma once
// Bringing and hoarding. bringSpriteToSprite: the baby picks the item up,
// crawls to the receiver (another baby or the player's hand), may say the
// item's word (a baby receiver hears event 26 about it), puts it down and,
// to a baby, plays the giving action; to the hand it watches the item it
// put down. hoardSprites: an older baby with energy left carries the toys of
// the room one after another to its hoard point, until every toy of the
// hoarded type lies near it.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalBringSpriteToSprite : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_BringSpriteToSprite];
    BabyGoalBringSpriteToSprite() : BabyLibraryGoal(eBabyGoal_BringSpriteToSprite) {}
    BabyGoalBringSpriteToSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyGoalHoardSprites : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_HoardSprites];
    static constexpr int cScore = 50;
    static constexpr int cPriority = 75;
    // The skill (and its least stage) and the least energy hoarding needs.
    static constexpr int cHoardSkill = 3;
    static constexpr int cHoardStage = 7;
    static constexpr int cLeastEnergy = 25;
    BabyGoalHoardSprites() : BabyLibraryGoal(eBabyGoal_HoardSprites) {}
    BabyGoalHoardSprites* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanBringSpriteToSprite : public BabyLibraryPlan {
public:
    static constexpr int cGiveAction = 667;
    static constexpr int cBroughtEvent = 26;
    static constexpr int cAimTolerance = 50;
    static constexpr int cReach = 200;
    BabyPlanBringSpriteToSprite() : BabyLibraryPlan(eBabyPlan_BringSpriteToSprite) {}
    BabyPlanBringSpriteToSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

class BabyPlanHoardSprite : public BabyLibraryPlan {
public:
    BabyPlanHoardSprite() : BabyLibraryPlan(eBabyPlan_HoardSprite) {}
    BabyPlanHoardSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};
