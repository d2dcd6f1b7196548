#pragma once
// The slide: a baby put down at the top of a slide (a ledge naming the
// slide's goal) slides down it, down and to the right with a speed that
// grows every second frame, until it has come down to a fixed screen
// height; then it plays a landing action and the plan succeeds. In the
// back yard its depth is tied to the area's fixture sprite while it slides.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalSlideDownSlide : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_SlideDownSlide];
    static constexpr int cPriority = 100;
    BabyGoalSlideDownSlide() : BabyLibraryGoal(eBabyGoal_SlideDownSlide) {}
    BabyGoalSlideDownSlide* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanSlideDownSlide : public BabyLibraryPlan {
public:
    BabyPlanSlideDownSlide() : BabyLibraryPlan(eBabyPlan_SlideDownSlide) {}
    BabyPlanSlideDownSlide* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

class BabyStateSlideDownSlide : public BabyLibraryState {
public:
    static constexpr int cSlideScript = 610;
    static constexpr int cLandingScript = 611;
    static constexpr int cOtherLandingScript = 612;
    // The baby has come down when its body ball passes this window height.
    static constexpr int cDownAt = 500;
    // Below this window height the landing is always the first one.
    static constexpr int cShortWindow = 700;
    // Between these frames the sideways step may double.
    static constexpr int cWobbleFrom = 8;
    static constexpr int cWobbleTo = 15;
    static constexpr int cSquealChance = 80;
    static constexpr int cSquealSound = 19;
    static constexpr int cBodyBall = 17;

    BabyStateSlideDownSlide() : BabyLibraryState(eBabyState_SlideDownSlide) {}
    BabyStateSlideDownSlide* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};
