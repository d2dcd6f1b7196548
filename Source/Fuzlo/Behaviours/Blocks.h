#pragma once
// Playing with blocks: a baby that can grasp takes up a block lying free
// (or the bucket), picks it up first, then builds. The plan asks the player
// for a block when it has none (reaching for the hand), turns side-on with
// the block and builds through the block states, then asks for the next,
// building on the block it put down last. A fallen tower makes it cross
// and ends the play; so do a moved build-on block, a long wait for the
// player, or, after 45 seconds, a chance on each cycle. Every end is a
// failure of the plan; its curious emotion goes with it.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalPlayBlocks : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_PlayBlocks];
    enum Stage { eGiveUp = 0, eFetch = 1, eBuild = 2 };
    static constexpr int cLeastEnergy = 15;
    BabyGoalPlayBlocks() : BabyLibraryGoal(eBabyGoal_PlayBlocks) {}
    BabyGoalPlayBlocks* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanPlayBlocks : public BabyLibraryPlan {
public:
    static constexpr int cBlocksConcept = 96;
    static constexpr int cCuriousEmotion = 4;
    static constexpr int cAngryEmotion = 2;
    // Asking: from this many whole seconds a 2 in 100 chance each frame to
    // give up; a block held near keeps it asking until cLongestAskSeconds.
    static constexpr int cPatientSeconds = 20;
    static constexpr int cLongestAskSeconds = 30;
    static constexpr int cGiveUpChance = 2;
    static constexpr int cNearBlock = 400;
    static constexpr int cLongPlaySeconds = 45;
    static constexpr int cEndChance = 20;
    static constexpr int cSideOnFrom = 55;
    static constexpr int cSideOnTo = 60;
    BabyPlanPlayBlocks() : BabyLibraryPlan(eBabyPlan_PlayBlocks) {}
    BabyPlanPlayBlocks* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite& character, PlanToken& token) override { DeleteBabyPlanEmotion(character, token); }
};
