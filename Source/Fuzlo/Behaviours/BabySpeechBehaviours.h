#pragma once
// The behaviours the baby's speech and dressing reactions start; none is
// chosen by a goal search (base filter).
//   TeachingConversation: the player teaches the baby a word. With an item
//     the baby walks up to it first; it turns to the player, says its word
//     for the concept and takes turns: each fresh phrase goes through
//     ReactToUserTeaching (praise and repetition strengthen, scolding and
//     correction weaken, bring the questioning sound and then the corrected
//     word); another baby's name ends it. Afterwards the baby goes to play
//     with the item.
//   ReactToNo: turn to the player, sulk with a protest sound, and keep a sad
//     emotion for a few seconds after the end.
//   ReactToSound: turn to the player and answer heard words: a general
//     babble for a word of the first concepts, the heard word imitated for an
//     item's word (and learned once the baby talks).
//   ReactToClothing: after being dressed, a sound and a look; with a mirror
//     near, perhaps a crawl over to it to look at itself.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalTeachingConversation : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_TeachingConversation];
    // The play goal it hands over to, the priority it takes meanwhile, and
    // the frames no heard sound starts a reaction afterwards.
    static constexpr int32_t cHandOverPriority = 98;
    static constexpr int32_t cTopPriority = 100;
    static constexpr int32_t cSoundHoldOff = 42;

    BabyGoalTeachingConversation() : BabyLibraryGoal(eBabyGoal_TeachingConversation) {}
    BabyGoalTeachingConversation* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// Steps: 40-42 walk to the item (given up after cWalkSeconds), 0 turn to
// the player, 4-6 talk (again until the deadline), 8 end.
class BabyPlanTeachingConversation : public BabyLibraryPlan {
public:
    static constexpr int cQuestionSound = 111;
    static constexpr int cWalkSeconds = 29;
    // With an item the talk ends after this much plan time.
    static constexpr int cItemSeconds = 10;

    BabyPlanTeachingConversation() : BabyLibraryPlan(eBabyPlan_TeachingConversation) {}
    BabyPlanTeachingConversation* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

class BabyGoalReactToNo : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_ReactToNo];
    BabyGoalReactToNo() : BabyLibraryGoal(eBabyGoal_ReactToNo) {}
    BabyGoalReactToNo* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanReactToNo : public BabyLibraryPlan {
public:
    static constexpr int cSadEmotion = 1;
    static constexpr int cProtestSound = 20;
    static constexpr int cMinSeconds = 4;

    BabyPlanReactToNo() : BabyLibraryPlan(eBabyPlan_ReactToNo) {}
    BabyPlanReactToNo* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite& character, PlanToken& token) override;
};

class BabyGoalReactToSound : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_ReactToSound];
    BabyGoalReactToSound() : BabyLibraryGoal(eBabyGoal_ReactToSound) {}
    BabyGoalReactToSound* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyPlanReactToSound : public BabyLibraryPlan {
public:
    // Phrases this many ticks apart or less count as one.
    static constexpr int cSamePhraseTicks = 2;
    // Concepts up to this one are answered with a general babble.
    static constexpr int cLastGeneralConcept = 30;
    static constexpr int cStartTalkingChance = 50;
    static constexpr int cFirstSyllableChance = 30;

    BabyPlanReactToSound() : BabyLibraryPlan(eBabyPlan_ReactToSound) {}
    BabyPlanReactToSound* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    // The word just heard becomes the word the baby wants to say.
    void CleanUp(CharacterSprite& character, PlanToken& token) override;
};

class BabyGoalReactToClothing : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_ReactToClothing];
    BabyGoalReactToClothing() : BabyLibraryGoal(eBabyGoal_ReactToClothing) {}
    BabyGoalReactToClothing* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// Step 0 the first look (action 479), 2 the choice, 4-6 the crawl to a spot
// in front of the mirror, 8-10 up to it, 12-14 the look in it (480), 16
// the end.
class BabyPlanReactToClothing : public BabyLibraryPlan {
public:
    static constexpr int cLookDownAction = 479;
    static constexpr int cMirrorAction = 480;
    static constexpr int cMirrorKind = 26;
    static constexpr int cMirrorRange = 900;
    static constexpr int cCuriousEmotion = 4;

    BabyPlanReactToClothing() : BabyLibraryPlan(eBabyPlan_ReactToClothing) {}
    BabyPlanReactToClothing* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite& character, PlanToken& token) override { DeleteBabyPlanEmotion(character, token); }
};
