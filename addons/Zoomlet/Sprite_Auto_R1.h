#pragma once
// The Zoomlet toy car: a toy that drives itself about the floor of a room in
// four diagonal headings (0 south-east, 1 south-west, 2 north-west, 3
// north-east). It runs goals from a queue (rest, forward, reverse, fast,
// turn, brake), ramping its speed by half a pixel a frame toward each
// goal's speed; it bumps the room's edges and other objects, pushes small
// toys along, backs off and turns, and honks its horn. While the player
// holds an arrow key it takes its goals from the keyboard instead.
//
// Its strip: for each heading (SE, SW, NW, NE) "Grabbed", "Dropped",
// "Resting", "Driving" and "Beeping", then the eight turns named by the
// heading before and after ("TurningSESW" ...). Sounds: 0-4 pick-ups, 5-9
// drops, 10-12 bumps, 13-14 engine start, 15-16 engine run, 17-18 engine
// stop, 19-30 the twelve horns.

#include <cstdint>
#include <string>

#include "Foundation/zqvector.h"
#include "Objects/ToySprite.h"

// The car's goals, stored as plain numbers in its queue.
enum EAutoGoal : int32_t {
    eAutoGoal_None = -1,
    eAutoGoal_Rest = 0,
    eAutoGoal_Forward = 1,
    eAutoGoal_Reverse = 2,
    eAutoGoal_Fast = 3,
    eAutoGoal_Turn = 4,
    eAutoGoal_Brake = 5,
};

class Sprite_Auto_R1 : public ToySprite {
public:
    static constexpr int cHeadings = 4;
    static constexpr int cHorns = 12;
    static constexpr int cLoudHorn = 11;
    // Arrow keys' virtual-key codes.
    static constexpr int cKeyLeft = 37, cKeyUp = 38, cKeyRight = 39, cKeyDown = 40;
    // Rest goals taken after the player's last arrow key.
    static constexpr int cKeyboardRests = 20;
    static constexpr int cBumpPause = 20;
    // Sound list entries.
    static constexpr int cSoundBump = 10, cSoundStart = 13, cSoundRun = 15, cSoundStop = 17, cSoundHorn = 19;
    // Events told to every character: a turn starts, or a horn sounds (the
    // loud horn outside the screen saver is event 9).
    static constexpr EventName cTurnEvent = eEvent_Appeared;
    static constexpr EventName cLoudHornEvent = static_cast<EventName>(9);

    Sprite_Auto_R1();
    // Writes the horn at shut-down, deletes its key at other times.
    ~Sprite_Auto_R1() override;

    // ---- overrides ----

    void RunClicksGrabbed(const char* group) override;
    void RunClicksDropped(const char* dropped, const char* resting) override;
    void RemInHostExtraCode(Host& host, const char* grabbed, const char* resting) override;
    // 10.0 whether it stands or drives.
    double GetSpeed() const override { return 10.0; }
    void PlayFoleySound(EFoleySound kind, EFlavor flavor) override;
    // The default physics only while the car falls.
    void DoPhysics() override;
    void InitToyExtraCode(bool fresh, Host* host) override;
    void RunUpdate() override;

    // ---- virtual operations added here, in table order ----

    // A query of the car's own that nothing asks: held by a pet by its ball
    // for universal ball 3, the middle of its width 30 below its top.
    virtual XPoint GetHoldPoint();
    using ZuraSprite::GetHoldPoint;
    virtual void SetNewGoalList();
    virtual void FixAlignment();
    virtual void BumpLove();
    // Whether an arrow key is down while the program is in front.
    virtual bool UserGoal();

    // ---- non-virtual ----

    // The heading's group: "<state>SE" at heading 0 and so on.
    static std::string HeadingGroup(const char* state, int heading);
    // The turning group from a heading to the next, or "" when they are
    // not neighbours.
    static const char* TurningGroup(int from, int to);
    // One ramp step toward the target: by 0.5 or what is left.
    static double Ramp(double speed, double target);
    // The goal's target speed.
    static double TargetSpeed(int goal);
    // The settings key of the horn.
    std::string HornKey() const;

    // ---- members, in order ----

    int32_t m_Heading = 1;
    int32_t m_NewHeading = -1;
    int32_t m_Goal = eAutoGoal_None;
    int32_t m_Horn;
    zqvector<int32_t> m_GoalQueue;
    bool m_NeedGoal = true;
    double m_CarSpeed = 0;
    int32_t m_KeyboardCount = 0;
    bool m_TurnLeft = false;
    int32_t m_BumpPause = 0;
    bool m_Realign = false;
    int16_t m_HornFrames[cHeadings] = {-1, -1, -1, -1};
    bool m_EngineRunning = false;
    int32_t m_SoundPause = 0;
    bool m_CarFalling = false;

private:
    // Pushes the heading's group of the state `times` times.
    void PushHeadingGroup(const char* state, int times = 1);
    void PushGroupNamed(const char* group);
    // 1 while the keyboard drives, else 1 to 5.
    int Repeats();
    // Brake, back off, turn; speed 0. With `sound` a bump sound.
    void BumpAnswer(bool sound);
    // The edge test after a drive step.
    void KeepInsideWorld();
    void TakeNextGoal();
    void FinishGoal();
    void PlayEngineSounds();
    void CheckHornFrame();
    void Drive();
};
