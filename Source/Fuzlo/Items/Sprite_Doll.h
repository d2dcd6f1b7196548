#pragma once
// A soft doll: a figure toy with its own scripts and a small state machine.
// In the player's hand it flops (its ball under the pointer); let go, it
// settles into one of its resting poses. A character holding it switches it
// to its carried pose and back to a resting one when it lets go.
//
// Add-on modules derive their dolls from this class and load the figure
// through InitDollLnzAndScp: the figure of the given name in the "doll"
// folder, the scripts always "doll.scp" there. A doll whose figure does not
// load leaves the world at the end of the frame.

#include "Characters/StateMachine.h"
#include "Objects/ToySprite3D.h"

enum DollState : int32_t {
    eDollState_Held = 1,
    // Never dispatched; like the held state it keeps the tilt and roll.
    eDollState_Unused = 2,
    eDollState_Resting = 3,
};

class Sprite_Doll : public ToySprite3D, public StateMachine {
public:
    static constexpr const char* cDollFolder = "doll";
    static constexpr const char* cDollScript = "doll";
    // The figure's balls a character holds it by.
    static constexpr int cMouthBall = 18;
    static constexpr int cHandBall = 6;
    // The ball under the pointer while held, with and without the hang flag.
    static constexpr int cHangBall = 1;
    static constexpr int cHoldBall = 6;
    // Pose actions: held with and without the hang flag, the resting poses,
    // carried by a character.
    static constexpr int cHangPose = 4;
    static constexpr int cHeldPose = 7;
    static constexpr int cRestPoseA = 3;
    static constexpr int cRestPoseB = 9;
    static constexpr int cRestPoseC = 4;
    static constexpr int cCarriedPose = 16;
    // Loose and slower than this, it straightens up.
    static constexpr double cStraightenSpeed = 20.0;
    static constexpr const char* cResetNote = "###NOTE:  Doing extra special tilt/roll reset";

    Sprite_Doll();
    ~Sprite_Doll() override = default;

    // ---- overrides ----

    // The figure switches, the turn's aim rate, the added balls, state 3.
    void InitToyExtraCode(bool fresh, Host* host) override;
    // At rest 0; else on an even coin a small tilt or a near half-turn.
    int GetRestingX(bool now) override { return RestingTurn(now); }
    int GetRestingY(bool now) override { return RestingTurn(now); }
    void RunClicks() override { ZuraSprite::RunClicks(); }
    // The figure toy's frame, straightening up, the states.
    void RunUpdate() override;
    void Dispatch(bool entering, bool leaving) override;
    // The resting pose is kept with the room's record of the doll (word 0):
    // rebuilt, the doll settles into the pose it lay in.
    void save_registry_information(ZuraInfo& info) override;
    void receive_registry_information(ZuraInfo* info) override;

    // ---- virtual operations added here, in table order ----

    // The figure `name` of the "doll" folder and the script "doll.scp".
    // Paths that would leave the folder, or files that do not load, leave
    // the doll without a figure.
    virtual void InitDollLnzAndScp(const char* name, unsigned int seed);
    virtual void StateDollResting(bool entering, bool leaving);
    virtual void StateDollHeld(bool entering, bool leaving);
    // 3 one time in four, else 9 one time in four, else 4.
    virtual int ChooseRestingPose();

    // ---- non-virtual operations ----

    // The state machine's change; outside states 1 and 2 a doll that is
    // tilted or rolled is aligned back to 0 over 5 steps.
    void NewState(int state);
    int GetPoseAction() const { return m_PoseAction; }

    // ---- members, in table order ----

    bool m_HangFlag = false;
    int32_t m_PoseAction = cRestPoseC;
    bool m_ActionDone = false;

private:
    int RestingTurn(bool now);
    // Moves the doll so that its ball lies under the mouse.
    void PutBallUnderMouse(int ball);
};
