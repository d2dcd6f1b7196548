#pragma once
// Talking about an item and babbling. A baby that has begun to speak names
// an item it notices (the player's held item, event 20, or now and then a
// toy near it, event 19) in its own baby talk: it plays its resting action,
// looks at the item, glances at the player and says its word for the item's
// concept every now and then, in the hate tone for a concept it hates,
// fitted to how sure it is of the word. Nothing is learned here. An idle
// baby babbles: it turns to the player and says one random syllable now and
// then. Also the few pieces the talking behaviours share: the baby's word
// memory, its word for a concept, and the turn to face the player.

#include "Behaviours/BabyBehaviours.h"
#include "Speech/WordTokens.h"

class BabySprite;
class PlanToken;

class BabyGoalTalkAboutSprite : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_TalkAboutSprite];
    // One event 19 in ten passes (a draw of 90 or more).
    static constexpr int cToyNearDraw = 90;
    // The eat goal at this priority keeps the baby from talking about food.
    static constexpr int cEatingPriority = 98;
    // Item kinds that count as food, with any edible item.
    static constexpr int cFoodKind1 = 50;
    static constexpr int cFoodKind2 = 35;
    // Item categories never talked about.
    static constexpr int cPropCategory1 = 4;
    static constexpr int cPropCategory2 = 5;
    // The priorities: the player's held item, anything else.
    static constexpr int cHeldPriority = 98;
    static constexpr int cPriority = 75;
    static constexpr int cBaseScore = 50;

    BabyGoalTalkAboutSprite() : BabyLibraryGoal(eBabyGoal_TalkAboutSprite) {}
    BabyGoalTalkAboutSprite* Clone() const override { return CloneBehaviour(*this); }
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// Steps 0-2 play the resting action and talk, again for at least
// cMinSeconds of plan time and then with a 75 % chance each time; step 4
// rewards and succeeds.
class BabyPlanTalkAboutSprite : public BabyLibraryPlan {
public:
    static constexpr int cMinSeconds = 5;
    static constexpr int cAgainChance = 75;
    static constexpr int cSayChance = 3;
    // The tones: plain, and for a hated concept.
    static constexpr int cPlainTone = 0;
    static constexpr int cHateTone = 2;

    BabyPlanTalkAboutSprite() : BabyLibraryPlan(eBabyPlan_TalkAboutSprite) {}
    BabyPlanTalkAboutSprite* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

class BabyGoalBabble : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_Babble];
    static constexpr int cPriority = 75;
    static constexpr int cScore = 200;

    BabyGoalBabble() : BabyLibraryGoal(eBabyGoal_Babble) {}
    BabyGoalBabble* Clone() const override { return CloneBehaviour(*this); }
    // Only with nothing to do (context 3), awake, not crying, clear of the
    // window's edges, and no subject offered.
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// Step 0 turns to the player; steps 4-6 play the resting action with the
// syllable now and then, again for at least cMinSeconds and then with a
// 90 % chance; step 8 rewards and succeeds.
class BabyPlanBabble : public BabyLibraryPlan {
public:
    static constexpr int cMinSeconds = 5;
    static constexpr int cAgainChance = 90;
    // The tone of the syllable.
    static constexpr int cTone = 5;

    BabyPlanBabble() : BabyLibraryPlan(eBabyPlan_Babble) {}
    BabyPlanBabble* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

// What the talking behaviours share.
// The baby's learned words; null without a record.
BabyTalkWordMemory* BabyWordMemory(const BabySprite& baby);
// The baby's word for the concept (the strongest, or a drawn one), -1 when
// it has none.
BabyTalkWordIndex BabyWordForConcept(const BabySprite& baby, WordConceptIndex wordConcept, bool random);
// The word of the baby's memory with that index into `out`; false when the
// memory lacks it (an index of -1 or past the end included).
bool BabyKnownWord(const BabySprite& baby, BabyTalkWordIndex word, BabyTalkWordToken& out);
// Adds an emotion the plan keeps until it removes it by id (priority 75,
// duration 1, decay type 2, only if first); its id, -1 without an emotion
// manager.
int AddBabyKeptEmotion(BabySprite& baby, int emotion, ZuraSprite* subject, int strength);
// Frames between two utterances of a talking plan.
constexpr int cBabyUtteranceGap = 28;
// The step-0 turn to the player: a baby whose rotation is already within
// cFacingRotation of the player goes straight to step 4 (true: the run
// ends); otherwise it turns on the spot into the window -30..30 toward the
// cursor, and looks at the player, cocking its ear when asked.
constexpr int cBabyFacingRotation = 60;
bool TurnBabyToPlayer(BabySprite& baby, PlanToken& token, bool earCock);
// The silence since the newest heard phrase in whole seconds; one more
// than the plan's seconds when nothing was heard.
int BabySilenceSeconds(BabySprite& baby, const PlanToken& token);
