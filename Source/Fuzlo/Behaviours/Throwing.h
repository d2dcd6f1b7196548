#pragma once
// Throwing: the throwSpriteAtSprite goal picks the item up first when the
// baby does not carry it, then throws it at another baby, a wall or just
// away; started with its first parameter set it is the baby's reaction to
// being hit. A naughty throw (the goal found by the search about another
// baby) that hits appends one meeting record to the thrower's record, with
// the current time, and stamps the time of the last interaction with that
// baby. The ThrowSpriteAtSprite state plays the throw (392; the starter
// script's action 1 is its entrance, so no wind-up is pushed before it),
// lets the carried item go at cue 3 and throws that item; a block throw that hits nothing while block play runs
// goes back to block play.

#include <cstdint>

#include "Behaviours/BabyBehaviours.h"
#include "Records/FuzloInfo.h"

class BabyGoalThrowSpriteAtSprite : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_ThrowSpriteAtSprite];
    static constexpr int cScore = 200;
    static constexpr int cPriority = 98;
    // The development skill (and its least stage) throwing needs.
    static constexpr int cThrowSkill = 3;
    static constexpr int cThrowStage = 4;
    BabyGoalThrowSpriteAtSprite() : BabyLibraryGoal(eBabyGoal_ThrowSpriteAtSprite) {}
    BabyGoalThrowSpriteAtSprite* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanThrowSpriteAtSprite : public BabyLibraryPlan {
public:
    // Steps: 0 approach, 4 throw, 8 watch, 12 react, 16 reward; 36 the hit
    // reaction, 40 its reward.
    static constexpr int cReactAction = 65;
    static constexpr int cHitReactionAction = 672;
    static constexpr int cFlingSpeed = 50;
    BabyPlanThrowSpriteAtSprite() : BabyLibraryPlan(eBabyPlan_ThrowSpriteAtSprite) {}
    BabyPlanThrowSpriteAtSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite& character, PlanToken& token) override;
};

class BabyStateThrowSpriteAtSprite : public BabyLibraryState {
public:
    static constexpr int cThrowAction = 392;
    static constexpr int cOopsAction = 679;
    static constexpr int cAccidentConcept = 37;
    BabyStateThrowSpriteAtSprite() : BabyLibraryState(eBabyState_ThrowSpriteAtSprite) {}
    BabyStateThrowSpriteAtSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

// Appends a meeting record about `other` at calendar time `now` (kept as an
// unsigned 32-bit count of seconds) to the record's thrown-at list; a list
// holding the most records a saved record may hold gives up its oldest one
// first. When the list cannot grow, the out-of-memory error goes through the engine's
// error path, the list keeps what it held and the answer is false.
bool AppendThrownAtRecord(FuzloInfo& record, const XGUID& other, int64_t now);
