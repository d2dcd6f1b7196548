#pragma once
// Eating: the eat goal chooses a route for one food (fetch it, eat what the
// baby carries, be fed from the player's hand, throw a bite taken back out
// of the mouth, then back to being fed); the eatSprite plan eats a carried
// treat bite by bite, the handFed plan takes food from the hand (crawling
// to it first when far, turning away from a refused food), and the
// GrabFoodFromMouth state pulls a chewed bite back out into the hand.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalEat : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_Eat];
    // The routes, kept in the goal's stage.
    enum Route : int32_t { eRoute_InContainer = 0, eRoute_Fetch, eRoute_Eat, eRoute_HandFed, eRoute_ThrowBack };
    // Route decisions in a row (routes 0 to 2) before the goal gives up.
    static constexpr int cMostDecisions = 3;
    // The event the baby raises about the item the player holds.
    static constexpr int cHeldItemEvent = 20;
    // Edible values: a treat, and the least that is food.
    static constexpr int cTreat = 100;
    static constexpr int cFood = 99;
    // The hunger tiers by fullness and energy.
    static constexpr int cStarving = 10;
    static constexpr int cAwake = 10;
    static constexpr int cNotFull = 95;
    static constexpr int cHungry = 20;
    static constexpr int cBaseScore = 50;
    static constexpr int cHandBaseScore = 2000;
    static constexpr int cUrgentMultiplier = 10;

    BabyGoalEat() : BabyLibraryGoal(eBabyGoal_Eat) {}
    BabyGoalEat* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;

private:
    static void StartRoute(BabySprite& baby, GoalToken& token);
};

// Step 0 bites a carried treat through the EatSprite state; step 4 rewards
// and succeeds.
class BabyPlanEatSprite : public BabyLibraryPlan {
public:
    BabyPlanEatSprite() : BabyLibraryPlan(eBabyPlan_EatSprite) {}
    BabyPlanEatSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

// Step 0 crawls to the hand when the food is 500 or farther; step 4 is the
// HandFed state; its result sends the plan to success (12), to turning away
// angry (8) or to taking the bite back out (36).
class BabyPlanHandFed : public BabyLibraryPlan {
public:
    static constexpr int cNearFood = 500;
    // The HandFed state's results in the baby's m_stateValue5.
    static constexpr int cRefused = 1;
    static constexpr int cTakingBack = 2;
    static constexpr int cAngry = 2;
    static constexpr int cRefusalFrames = 42;
    static constexpr int cTurnAwayDistance = 200;
    static constexpr int cTurnAwaySeconds = 5;

    BabyPlanHandFed() : BabyLibraryPlan(eBabyPlan_HandFed) {}
    BabyPlanHandFed* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

class BabyStateGrabFoodFromMouth : public BabyLibraryState {
public:
    static constexpr int cTakeBackScript = 393;
    static constexpr int cHandBall = 20;

    BabyStateGrabFoodFromMouth() : BabyLibraryState(eBabyState_GrabFoodFromMouth) {}
    BabyStateGrabFoodFromMouth* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

// What the feeding behaviours share.
// A sprite a behaviour may act on: neither null, the empty sprite nor
// marked for deletion.
bool IsLiveFeedingSprite(const ZuraSprite* sprite);
// The baby's attitude to a sprite (0 for none or the empty sprite).
int FeedingAttitude(BabySprite& baby, ZuraSprite* sprite);
// The feeding filters' last tests: the baby feels OK about the item, the
// object is the player's hand and the baby feels OK and not finicky about
// it; then both attitudes. False when a test fails.
bool FeedingAttitudes(BabySprite& baby, ZuraSprite* item, ZuraSprite* object, int& itemAttitude, int& handAttitude);
// A made blob goes into the current area and is attached at the baby's
// universal ball (a grabbing hand).
void HoldNewFoodBlob(BabySprite& baby, ZuraSprite& blob, int uball);
// Lets go of what the baby carries and crawls to a sprite the player holds,
// arriving within 64 of facing it.
void CrawlToHeldFeedingSprite(BabySprite& baby, ZuraSprite* target);
// A plain, time-limited emotion about a subject (decay type 1).
int AddFeedingEmotion(BabySprite& baby, int emotion, ZuraSprite* subject, int strength, int frames);
