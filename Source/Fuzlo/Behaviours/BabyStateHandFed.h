#pragma once
// The hand-feeding state (HandFed, 23): the player feeds the baby from a
// loaded spoon or by holding food to its mouth. Each frame the hand's and
// the food's distances to the mouth drive the baby's five feeding steps
// (open the mouth, eating noises, bite, spoon food in the mouth, spit or
// throw). Around them the baby waits (2; 433 in the feeding chair), looks
// at the food, the player or about, and refuses a disliked food or when
// full (347; 463 in the chair). Its plan step:
//   - fails at once for no target or one that is no food (Edible below 99),
//     and after 20 seconds (10 in the chair) of frames without food in the
//     mouth (each bite starts the count again);
//   - succeeds at an action's end: a disliked food given up after 12
//     seconds (m_stateResult 1), an inedible item held out instead, the food
//     taken away while the seated baby's mouth is open, or a full baby
//     stopping by chance; a bite about to be thrown ends it with
//     m_stateResult 2 (the feeding steps).
// Leaving gives the spoon back.
#include "Behaviours/BabyBehaviourNames.h"
#include "Characters/BehaviorPrototypes.h"

class BabySprite;

class BabyStateHandFed : public State {
public:
    static constexpr int cWait = 2;
    static constexpr int cChairWait = 433;
    static constexpr int cRefuse = 347;
    static constexpr int cChairRefuse = 463;
    static constexpr int cLeastFood = 99;
    static constexpr int cSpoonKind = 50;
    static constexpr int cGiveUpFrames = 280;
    static constexpr int cChairGiveUpFrames = 140;
    static constexpr int cDislikeFrames = 168;
    static constexpr int cRefused = 1;

    BabyStateHandFed();
    BabyStateHandFed* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;

    // What a frame hands the feeding steps.
    struct Feed {
        bool hasFood = false;
        int foodDistance = 0;
        int handDistance = 0;
        bool full = false;
    };
    static Feed Measure(BabySprite& baby);

private:
    static bool Enter(BabySprite& baby);
    static void Leave(BabySprite& baby);
    // At the end of an action: the next turn, or the end of the feeding
    // (true, the step reported).
    static bool TurnEnded(BabySprite& baby, const Feed& feed, bool chair);
};
