#pragma once
// Picking up and putting down: the pickUpSprite plan walks the baby to an
// item and picks it up; the PickUpSprite state plays the reach chosen by the
// item's distance and direction (or the seated reach by the tray place),
// times the grab from cue 2 by the simulated nearest approach of the hand
// ball and attaches the item in the frame after it; the dropSprite goal and
// plan and the DropSprite state put whatever the baby holds down, into a
// container when one was given.
//
// Goals that need the item in the hand first (throwing, bringing, hoarding,
// playing, eating, block play) start pickUpSprite and, on its success,
// restart themselves at once: RestartActiveBabyGoal.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalDropSprite : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_DropSprite];
    BabyGoalDropSprite() : BabyLibraryGoal(eBabyGoal_DropSprite) {}
    BabyGoalDropSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanPickUpSprite : public BabyLibraryPlan {
public:
    // The walk's chance of starting from a core pose, its aim tolerance and
    // the screen area it must end in.
    static constexpr int cCorePoseChance = 10;
    static constexpr int cAimTolerance = 32;
    static constexpr int cArrivalScreenArea = 2;
    BabyPlanPickUpSprite() : BabyLibraryPlan(eBabyPlan_PickUpSprite) {}
    BabyPlanPickUpSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

class BabyPlanDropSprite : public BabyLibraryPlan {
public:
    BabyPlanDropSprite() : BabyLibraryPlan(eBabyPlan_DropSprite) {}
    BabyPlanDropSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

class BabyStatePickUpSprite : public BabyLibraryState {
public:
    // The reach actions: the fallback, seated, and by direction.
    static constexpr int cReachFallback = 3;
    static constexpr int cReachSeated = 433;
    static constexpr int cReachTrayFirst = 448;
    static constexpr int cReachTrayThird = 447;
    static constexpr int cReachTrayOther = 446;
    static constexpr int cReachFarRight = 259;
    static constexpr int cReachRight = 256;
    static constexpr int cReachAhead = 247;
    static constexpr int cReachLeft = 250;
    static constexpr int cReachFarLeft = 253;
    // Beyond this distance the fallback reach plays.
    static constexpr int cReachLimit = 200;
    // The hand must come this near for the grab to be timed.
    static constexpr int cAttachLimit = 30;
    // The balls: the seat alignment, the hand that takes the item, the
    // reach's origin and the second holding hand.
    static constexpr int cSeatBall = 17;
    static constexpr int cHandBall = 20;
    static constexpr int cReachBall = 22;
    static constexpr int cSecondHandBall = 23;
    // The chair the seated reach is for (its item kind).
    static constexpr int cChairKind = 30;

    BabyStatePickUpSprite() : BabyLibraryState(eBabyState_PickUpSprite) {}
    BabyStatePickUpSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    // The reach for an item at distance d (from the reach ball) and
    // relative direction r (the baby's rotation minus the angle to it).
    static int ReachFor(int distance, int relative);
    // The chair's tray place (1 to 3) the item lies in, 0 for none.
    static int TrayPlaceOf(ZuraSprite& chair, ZuraSprite& item);
};

class BabyStateDropSprite : public BabyLibraryState {
public:
    // The put-down actions: the five of the drop plan, the two of the bring
    // and hoard plans.
    static constexpr int cPutDownActions[5] = {69, 37, 263, 588, 589};
    static constexpr int cCarryPutDownActions[2] = {37, 588};
    BabyStateDropSprite() : BabyLibraryState(eBabyState_DropSprite) {}
    BabyStateDropSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

// What the goals that need the item in the hand share.
// The goal's plan becomes pickUpSprite for its subject.
void StartBabyPickUpPlan(GoalToken& token);
// The active goal goes back to new and the goals are updated at once, so it
// runs again in this frame (after a pick-up, with the item in the hand).
void RestartActiveBabyGoal(BabySprite& baby);
// Restarts the active goal at once when `restart` holds, else the goal is
// done.
void RestartBabyGoalOrEnd(BabySprite& baby, GoalToken& token, bool restart);
// The goals' retry rule after a failed plan: the item lies in no container
// and not above the horizon, and the failure count, raised first, is at
// most cMaxBabyGoalRetries.
constexpr int cMaxBabyGoalRetries = 3;
bool BabyGoalMayRetry(BabySprite& baby, GoalToken& token);
// The item is the one the baby carries.
bool BabyHolds(BabySprite& baby, ZuraSprite* item);
// Whether a held item moves to the second holding hand (its
// m_holdAtSecondHand mark: blocks, bottles, jars, the bouncing star).
bool HoldsAtSecondHand(const ZuraSprite& item);
// The item's word, when the baby is sure of it and the word means a thing
// (its wordConcept above cFirstThingConcept), drawn with the spoken tone 0 or
// 4 at even chance into `wordConcept` and `tone`; false (and -1) otherwise.
constexpr int cFirstThingConcept = 30;
bool PrepareBabyItemWord(BabySprite& baby, ZuraSprite* item, int32_t& wordConcept, int32_t& tone);
// Says a prepared word (drama variable 1); nothing for wordConcept -1.
void SayBabyItemWord(BabySprite& baby, int32_t wordConcept, int32_t tone);
// The adjective clamped into 0..100, so that an add-on's value outside the
// range reads as the nearest end.
int BabyItemPercentAdjective(const ZuraSprite& item, EAdj adjective);
// The item the baby's figure carries (its shift sprite), or null.
ZuraSprite* BabyCarriedItem(BabySprite& baby);
// Item values the item behaviours share: the toy types never played with,
// thrown or hoarded, the size too big to hold, the spoon's kind, and the
// angle a letting-go without a throw passes (unused).
constexpr int cBabyExcludedType1 = 4;
constexpr int cBabyExcludedType2 = 5;
constexpr int cBabyTooBigToHold = 100;
constexpr int cBabySpoonKind = 50;
constexpr int cBabyLetGoAngle = 666;
// Whether a goal's subject is of a type babies leave alone (a null subject
// is not).
bool IsBabyExcludedSubject(const ZuraSprite* subject);
// The first step of the plans that crawl to their subject: the subject
// ends a cry or a want for it, and the baby crawls to within 200 of it,
// without waiting below the horizon.
void BabyCrawlsToWantedSubject(BabySprite& baby, ZuraSprite& subject);
