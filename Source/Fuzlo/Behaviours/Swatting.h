#pragma once
// Swatting: the baby crawls up to an item it does not pick up (too big, or
// it cannot grasp yet, or by chance) and bats at it again and again for a
// drawn 30 to 50 seconds, following it whenever it is knocked out of reach.
// The strike at cue 6 knocks the item away slower the bigger it is.

#include "Behaviours/BabyBehaviours.h"

class BabyPlanSwatSprite : public BabyLibraryPlan {
public:
    static constexpr int cShortestSeconds = 30;
    static constexpr int cLongestSeconds = 50;
    // The item must lie this far below the horizon line.
    static constexpr int cBelowHorizon = 100;
    static constexpr int cAimTolerance = 32;
    BabyPlanSwatSprite() : BabyLibraryPlan(eBabyPlan_SwatSprite) {}
    BabyPlanSwatSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

class BabyStateSwatSprite : public BabyLibraryState {
public:
    static constexpr int cSwatAction = 422;
    static constexpr int cOtherSwatAction = 421;
    static constexpr int cStrikeCue = 6;
    static constexpr int cStrikeBall = 7;
    static constexpr int cHitChance = 90;
    // The item's rectangle is grown by these for the strike test.
    static constexpr int cGrowSides = 20;
    static constexpr int cGrowEnds = 10;
    BabyStateSwatSprite() : BabyLibraryState(eBabyState_SwatSprite) {}
    BabyStateSwatSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    // The strike's speed for an item of the Size adjective (read within
    // 0..100): 100 for the lightest, 50 for the biggest.
    static int StrikeSpeed(const ZuraSprite& item);
};
