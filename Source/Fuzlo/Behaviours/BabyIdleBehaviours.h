#pragma once
// Idling: the goals idle (nothing to do: play the idle script) and pause
// (a short pause between two goals, with a complaint when the diaper is
// dirty, repeated once when the baby is tired), the script-playing plan
// metascript and its state, which every behaviour that only plays one
// script uses (PlayScript3, WaitAndWatchSprite2), the fail-safe state, and
// three behaviours nothing reaches: the maltoscript plan and state and the
// zzztest goal, plan and state.

#include "Behaviours/BabyBehaviours.h"

class BabyGoalIdle : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_Idle];
    // The idle script, and the goal's priority and score.
    static constexpr int cIdleScript = 10;
    static constexpr int cIdlePriority = 75;
    static constexpr int cIdleScore = 50;

    BabyGoalIdle() : BabyLibraryGoal(eBabyGoal_Idle) {}
    BabyGoalIdle* Clone() const override { return CloneBehaviour(*this); }
    // Only with nothing to do (context 3) and no sprite offered.
    int Filter(CharacterSprite& character, GoalSearchContext context, EventName event, int& priority,
        XTSmartPtr<ZuraSprite*>& subject, XTSmartPtr<ZuraSprite*>& object, int& param1, int& param2,
        int& param3) override;
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyGoalPause : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_Pause];
    // The pause scripts: plain, and complaining of a dirty diaper.
    static constexpr int cPauseScript = 48;
    static constexpr int cDirtyPauseScript = 695;

    BabyGoalPause() : BabyLibraryGoal(eBabyGoal_Pause) {}
    BabyGoalPause* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

class BabyGoalZZZTest : public BabyLibraryGoal {
public:
    static constexpr const char* c_goalName = c_babyGoalNames[eBabyGoal_ZZZTest];

    BabyGoalZZZTest() : BabyLibraryGoal(eBabyGoal_ZZZTest) {}
    BabyGoalZZZTest* Clone() const override { return CloneBehaviour(*this); }
    // Starts over whenever its plan ends.
    void Execute(CharacterSprite& character, GoalToken& token) override;
};

// Plays the script of its first parameter about its subject and object:
// step 0 plays, 4 rewards and succeeds; with the third parameter 1 it first
// makes room (step 8, back to 0 at 10). The second parameter 0 sets the
// automatic look mode 1 before playing.
class BabyPlanMetascript : public BabyLibraryPlan {
public:
    BabyPlanMetascript() : BabyLibraryPlan(eBabyPlan_Metascript) {}
    BabyPlanMetascript* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

// Starts the maltoscript state, which never reports: the plan runs until its
// goal is replaced.
class BabyPlanMaltoscript : public BabyLibraryPlan {
public:
    BabyPlanMaltoscript() : BabyLibraryPlan(eBabyPlan_Maltoscript) {}
    BabyPlanMaltoscript* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

class BabyPlanZZZTest : public BabyLibraryPlan {
public:
    BabyPlanZZZTest() : BabyLibraryPlan(eBabyPlan_ZZZTest) {}
    BabyPlanZZZTest* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, PlanToken& token) override;
    void CleanUp(CharacterSprite&, PlanToken&) override {}
};

// Plays the stack (the script PlayScript3 pushed, or the one the action
// primitive named) and answers its cues: 5 look at the object, 4 look at
// the subject, 6 toss the subject (while m_stateFlag4 is set), 3 let go of
// what the figure carries with a push; reports step success when the script
// ends. Leaving deletes m_scriptProp's sprite and stops the body's turn.
class BabyStateMetascript : public BabyLibraryState {
public:
    // The push given to what the baby lets go of on cue 3.
    static constexpr int cLetGoSpeed = 100;

    BabyStateMetascript() : BabyLibraryState(eBabyState_Metascript) {}
    BabyStateMetascript* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

class BabyStateMaltoscript : public BabyLibraryState {
public:
    BabyStateMaltoscript() : BabyLibraryState(eBabyState_Maltoscript) {}
    BabyStateMaltoscript* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite&, bool, bool) override {}
};

class BabyStateZZZTest : public BabyLibraryState {
public:
    BabyStateZZZTest() : BabyLibraryState(eBabyState_ZZZTest) {}
    BabyStateZZZTest* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite&, bool, bool) override {}
};

// The baby recovers from an error (BabySprite::FailSafe): goal processing
// comes back on when the running script ends, or when the state is left.
class BabyStateFailSafeState : public BabyLibraryState {
public:
    BabyStateFailSafeState() : BabyLibraryState(eBabyState_FailSafeState) {}
    BabyStateFailSafeState* Clone() const override { return CloneBehaviour(*this); }
    void Execute(CharacterSprite& character, bool entering, bool leaving) override;
};

// 1 in 100 below p, by the same draw as ZuraSprite::percentChance.
bool RollPercent(int p);
// The head follows a sprite: the player when it is the cursor, else the
// sprite itself.
void BabyLookAt(BabySprite& baby, ZuraSprite* sprite);
