#pragma once
// Playing with an item: the playWithSprite goal's filter decides whether an
// item (or one the baby finds itself) is worth playing with and how much;
// its Execute decides the way of playing afresh at each restart: fetch the
// item (pick it up, or swat it), play with it in the hand, throw it, or
// bring it to the player's hand. The playWithHeldSprite plan may walk to a
// point on the floor first and plays its play script, again now and then
// while its play group is young; letting go of the item fails it.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalPlayWithSprite : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_PlayWithSprite];
    // The ways of playing (the goal's stage).
    enum Stage { eGiveUp = 0, eFetch = 1, ePlay = 2, eThrow = 3, eBring = 4 };
    static constexpr int cCryingBonus = 200;
    static constexpr int cHungryFullness = 30;
    static constexpr int cMaxRetries = 3;
    BabyGoalPlayWithSprite() : BabyLibraryGoal(eBabyGoal_PlayWithSprite) {}
    BabyGoalPlayWithSprite* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;

    // The play score: the baby's playfulness and liveliness against full,
    // its independence against none, its liking of the subject (none for
    // the empty sprite); 200 in place of the traits while it cries for the
    // item; halved when the cursor was the object.
    static int PlayScore(BabySprite& baby, ZuraSprite* subject, bool cursorObject, bool cryingForIt);
};

class BabyPlanPlayWithHeldSprite : public BabyLibraryPlan {
public:
    static constexpr int cSmallPlayScript = 53;
    static constexpr int cBigPlayScript = 289;
    static constexpr int cBigFrom = 75;
    static constexpr int cNoWalkChance = 70;
    static constexpr int cReplayChance = 30;
    static constexpr int cReplaySeconds = 15;
    BabyPlanPlayWithHeldSprite() : BabyLibraryPlan(eBabyPlan_PlayWithHeldSprite) {}
    BabyPlanPlayWithHeldSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};
