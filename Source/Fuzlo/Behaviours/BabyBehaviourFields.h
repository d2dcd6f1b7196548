#pragma once
// The behaviours' names for the fields they share with the baby and the
// goal manager's tokens, once for the whole library: each name is a
// reference to the member that holds it, so a behaviour writes
// `BabyFields(baby).m_currentScript` where the member is m_stateParameter.
// No behaviour file keeps a mapping of its own. Fields the behaviours name
// as the members are named (m_scriptProp, m_toyList, m_tooCloseSprite, ...)
// are used directly.
//
// The running state's working fields carry the meaning the baby's sleep
// and held services give them: m_stateFlag is "asleep", m_stateValue1 the
// sleep emotion's id, m_stateValue2 the turn the sleep cues aim for,
// m_stateValue5 the snoring phase (and the held state's emotion id).

#include <cstdint>

#include "Baby/BabySprite.h"
#include "Characters/BehaviorTokens.h"

struct BabyFields {
    explicit BabyFields(BabySprite& baby)
        : m_actionSubject(baby.m_targetSprite), m_actionObject(baby.m_secondTargetSprite),
          m_currentScript(baby.m_stateParameter), m_stateFlag(baby.m_stateFlagA), m_stateFlag2(baby.m_stateFlagB),
          m_stateFlag3(baby.m_stateFlagC), m_stateFlag4(baby.m_stateFlagD), m_stateCounter(baby.m_stateFrames),
          m_stateValue1(baby.m_stateCounter), m_stateValue2(baby.m_stateValue1), m_stateValue3(baby.m_stateValue2),
          m_stateValue4(baby.m_stateValues[0]), m_stateValue5(baby.m_stateResult),
          m_stateValue6(baby.m_stateValues[1]), m_stateValue7(baby.m_stateValues[2]),
          m_stateValue8(baby.m_stateValue8), m_stateValue9(baby.m_stateValue9), m_autoDropStep(baby.m_glideFrame),
          m_floorHandling(baby.m_obeyHorizon), m_ticksSinceHeld(baby.m_internals.m_unheldFrames),
          m_ticksSinceInit(baby.m_internals.m_framesAlive), m_edgeMargin(baby.m_internals.m_bodyWidth),
          m_edgeMarginY(baby.m_internals.m_bodyHeight), m_haulToPoint(baby.m_internals.m_haulToPoint),
          m_sittingIn(baby.m_seatSprite), m_onLedge(baby.m_ledge), m_cryingAboutConcept(baby.m_cryingFor),
          m_chewsLeft(baby.m_chewCount), m_whatICurrentlyWant(baby.m_currentWant), m_jamType(baby.m_musicJam),
          m_blocksToppled(baby.m_blockTowerFell), m_hitByThrower(baby.m_hitThrower),
          m_heardUnrecognisedVoice(baby.m_heardVoice), m_locoMode(baby.m_locomoteKind),
          m_locoFacingMin(baby.m_locomoteFacingMin), m_locoFacingMax(baby.m_locomoteFacingMax),
          m_locoReach(baby.m_locomoteReachDistance), m_locoTarget(baby.m_locomoteTarget),
          // The locomotion family's settings and working fields.
          m_locoPoint(baby.m_locomoteTargetPoint), m_locoAimTolerance(baby.m_locomoteFacingTolerance),
          m_locoScreenArea(baby.m_locomoteArrivalScreenArea), m_locoNextAction(baby.m_locomoteAction),
          m_locoHeadTrackMode(baby.m_locomoteHeadTrackMode), m_locoLookAtSprite(baby.m_locomoteLookSprite),
          m_locoLookingAtUser(baby.m_locomoteLookAtUser), m_locoDetouring(baby.m_locomoteDetouring),
          m_locoNoWaitBelowHorizon(baby.m_locomoteNoWaitBelowHorizon),
          m_locoMustMoveOnce(baby.m_locomoteMustMoveOnce),
          m_locoStartWithCorePose(baby.m_locomoteStartWithCorePose), m_locoFrames(baby.m_locomoteFrames),
          m_locoAimSprite(baby.m_utilSprite1), m_locoDetourSprite(baby.m_utilSprite2),
          m_dodgeKind(baby.m_dodgeSide), m_dodgeSprite(baby.m_dodgedSprite), m_dodgeAheadSprite(baby.m_spriteInPath),
          m_cryingLayerAction(baby.m_sobScript), m_tickleInProgress(baby.m_tickleFlags[0]),
          m_noTickleReaction(baby.m_noTickleThisFrame), m_stateTimer(baby.m_stateValues[3]),
          m_anchorPoint(baby.m_statePoint2)
    {
    }

    XTSmartPtr<ZuraSprite*>& m_actionSubject;
    XTSmartPtr<ZuraSprite*>& m_actionObject;
    int32_t& m_currentScript;
    bool& m_stateFlag;
    bool& m_stateFlag2;
    bool& m_stateFlag3;
    bool& m_stateFlag4;
    int32_t& m_stateCounter;
    int32_t& m_stateValue1;
    int32_t& m_stateValue2;
    int32_t& m_stateValue3;
    int32_t& m_stateValue4;
    int32_t& m_stateValue5;
    int32_t& m_stateValue6;
    int32_t& m_stateValue7;
    int32_t& m_stateValue8;
    int32_t& m_stateValue9;
    int32_t& m_autoDropStep;
    bool& m_floorHandling;
    int32_t& m_ticksSinceHeld;
    int32_t& m_ticksSinceInit;
    int32_t& m_edgeMargin;
    int32_t& m_edgeMarginY;
    XTPoint<int>& m_haulToPoint;
    XTSmartPtr<ZuraSprite*>& m_sittingIn;
    XTSmartPtr<Ledge*>& m_onLedge;
    int32_t& m_cryingAboutConcept;
    int32_t& m_chewsLeft;
    int32_t& m_whatICurrentlyWant;
    int32_t& m_jamType;
    bool& m_blocksToppled;
    XTSmartPtr<ZuraSprite*>& m_hitByThrower;
    bool& m_heardUnrecognisedVoice;
    int32_t& m_locoMode;
    int32_t& m_locoFacingMin;
    int32_t& m_locoFacingMax;
    int32_t& m_locoReach;
    XTSmartPtr<ZuraSprite*>& m_locoTarget;
    // The locomotion family's (the dodging fields are set by the baby's
    // per-frame dodging: the kind of bump, the item bumped, the item ahead).
    XTPoint<int>& m_locoPoint;
    int32_t& m_locoAimTolerance;
    int32_t& m_locoScreenArea;
    int32_t& m_locoNextAction;
    int32_t& m_locoHeadTrackMode;
    XTSmartPtr<ZuraSprite*>& m_locoLookAtSprite;
    bool& m_locoLookingAtUser;
    bool& m_locoDetouring;
    bool& m_locoNoWaitBelowHorizon;
    bool& m_locoMustMoveOnce;
    bool& m_locoStartWithCorePose;
    int32_t& m_locoFrames;
    XTSmartPtr<Sprite_Util*>& m_locoAimSprite;
    XTSmartPtr<Sprite_Util*>& m_locoDetourSprite;
    int32_t& m_dodgeKind;
    XTSmartPtr<ZuraSprite*>& m_dodgeSprite;
    XTSmartPtr<ZuraSprite*>& m_dodgeAheadSprite;
    // The crying variant the crying handler chose last (105, 106, 107, 112;
    // -1 at the start of a bout).
    int32_t& m_cryingLayerAction;
    bool& m_tickleInProgress;
    bool& m_noTickleReaction;
    // The standing and walking attempts keep the id of their emotion here;
    // the furniture stays keep their patience in the same value
    // (StayFields::m_stateTimer).
    int32_t& m_stateTimer;
    // Block play: where universal ball 8 stays pinned (x -666: not yet);
    // the baby's second state point.
    XTPoint<int>& m_anchorPoint;
    // m_stateValue5 of the held state; m_lastHeldBaby is the shell's
    // CShlGlobals::m_currentCharacter. m_heldSleepLevel (0 awake .. 100
    // asleep in the arms) and m_dropTarget (what the baby was let go at)
    // are the baby's members of those names.
};

// The furniture stays' names (FurnitureStays.cpp) beside the shared ones.
// The sleep operations' fields keep the meaning above: m_asleep is
// m_stateFlag, m_sleepEmotionID m_stateValue1, m_sleepFacing m_stateValue2,
// m_snoring m_stateValue5. m_stateTimer is the patience in seconds here (the
// standing states keep an emotion id in the same value).
struct StayFields {
    explicit StayFields(BabySprite& baby)
        : m_furniture(baby.m_seatSprite), m_tableCouchLedge(baby.m_ledge), m_actionSprite(baby.m_targetSprite),
          m_attendedSprite(baby.m_secondTargetSprite), m_currentScript(baby.m_stateParameter),
          m_stateFrames(baby.m_stateFrames), m_restless(baby.m_stateFlagB), m_drowsy(baby.m_stateFlagC),
          m_diaperWorn(baby.m_stateFlagD), m_stateTimer(baby.m_stateValues[3]),
          m_driftFrames(baby.m_stateValues[2]), m_cribStatus(baby.m_stateValues[1]),
          m_stateEmotionID(baby.m_stateEmotionID), m_lastComplaintFrame(baby.m_lastComplaintFrame),
          m_asleep(baby.m_stateFlagA), m_sleepEmotionID(baby.m_stateCounter), m_sleepFacing(baby.m_stateValue1),
          m_snoring(baby.m_stateResult), m_statePoint(baby.m_statePoint1), m_placeGone(baby.m_stateOnce)
    {
    }

    XTSmartPtr<ZuraSprite*>& m_furniture;
    XTSmartPtr<Ledge*>& m_tableCouchLedge;
    XTSmartPtr<ZuraSprite*>& m_actionSprite;
    XTSmartPtr<ZuraSprite*>& m_attendedSprite;
    int32_t& m_currentScript;
    int32_t& m_stateFrames;
    bool& m_restless;
    bool& m_drowsy;
    bool& m_diaperWorn;
    int32_t& m_stateTimer;
    int32_t& m_driftFrames;
    int32_t& m_cribStatus;
    int32_t& m_stateEmotionID;
    int32_t& m_lastComplaintFrame;
    bool& m_asleep;
    int32_t& m_sleepEmotionID;
    int32_t& m_sleepFacing;
    int32_t& m_snoring;
    XTPoint<int>& m_statePoint;
    // The stay's place was found gone (told once).
    bool& m_placeGone;
};

// A plan token's working storage by the behaviours' names. m_data1 ..
// m_data20 are Data(1) .. Data(20).
struct PlanFields {
    explicit PlanFields(PlanToken& token)
        : m_temp1(token.m_WorkInts1[0]), m_temp2(token.m_WorkInts1[1]), m_temp3(token.m_WorkInts1[2]),
          m_temp4(token.m_WorkInts1[3]), m_temp5(token.m_WorkInts1[4]), m_tempSprite(token.m_WorkSprite),
          m_count1(token.m_WorkInts2[0]), m_count2(token.m_WorkInts2[1]), m_count3(token.m_WorkInts2[2]),
          m_count4(token.m_WorkInts2[3]), m_count5(token.m_WorkInts2[4]), m_count6(token.m_WorkInts2[5]),
          m_bool1(token.m_WorkFlags[0]), m_bool2(token.m_WorkFlags[1]), m_bool3(token.m_WorkFlags[2]),
          m_bool4(token.m_WorkFlags[3]), m_bool5(token.m_WorkFlags[4]), m_bool6(token.m_WorkFlags[5]),
          m_bool7(token.m_WorkFlags[6]), m_ledgeA(token.m_WorkLedges[0]), m_ledgeB(token.m_WorkLedges[1]),
          m_tempIndex(token.m_WorkValue), m_tempSprite2(token.m_WorkSprite2), m_token(token)
    {
    }

    int32_t& Data(int n) { return m_token.m_WorkInts3[n - 1]; }

    int32_t& m_temp1;
    int32_t& m_temp2;
    int32_t& m_temp3;
    int32_t& m_temp4;
    int32_t& m_temp5;
    XTSmartPtr<ZuraSprite*>& m_tempSprite;
    int32_t& m_count1;
    int32_t& m_count2;
    int32_t& m_count3;
    int32_t& m_count4;
    int32_t& m_count5;
    int32_t& m_count6;
    bool& m_bool1;
    bool& m_bool2;
    bool& m_bool3;
    bool& m_bool4;
    bool& m_bool5;
    bool& m_bool6;
    bool& m_bool7;
    XTSmartPtr<Ledge*>& m_ledgeA;
    XTSmartPtr<Ledge*>& m_ledgeB;
    int32_t& m_tempIndex;
    XTSmartPtr<ZuraSprite*>& m_tempSprite2;

private:
    PlanToken& m_token;
};

// A goal token's flags and counters by the behaviours' names; the plan
// token is m_PlanToken.
struct GoalFields {
    explicit GoalFields(GoalToken& token)
        : m_abandonOnInterrupt(token.m_ReplaceOnInterrupt), m_heedsSpokenWords(token.m_BehaviorFlag1),
          m_heedsScolding(token.m_BehaviorFlag2), m_ignoresOtherBabies(token.m_Flag4), m_goalStage(token.m_WorkInt),
          m_goalCount(token.m_WorkInt2)
    {
    }

    bool& m_abandonOnInterrupt;
    bool& m_heedsSpokenWords;
    bool& m_heedsScolding;
    bool& m_ignoresOtherBabies;
    int32_t& m_goalStage;
    int32_t& m_goalCount;
};

// The furniture arrivals' names (Arrivals.cpp). m_stateFrames counts the
// frames in the tub (the chair or tub arrival) or the pillow's squash
// countdown (the pillow arrival).
struct ArrivalFields {
    explicit ArrivalFields(BabySprite& baby)
        : m_tableCouchLedge(baby.m_ledge), m_furniture(baby.m_seatSprite), m_droppedOnSprite(baby.m_dropTarget),
          m_rotationTarget(baby.m_stateValues[0]), m_stateFrames(baby.m_stateFrames), m_stateFlag(baby.m_stateFlagA),
          m_heldAsleepLevel(baby.m_heldSleepLevel), m_keepOnHorizon(baby.m_obeyHorizon),
          m_justDropped(baby.m_justDropped)
    {
    }

    XTSmartPtr<Ledge*>& m_tableCouchLedge;
    XTSmartPtr<ZuraSprite*>& m_furniture;
    XTSmartPtr<ZuraSprite*>& m_droppedOnSprite;
    int32_t& m_rotationTarget;
    int32_t& m_stateFrames;
    bool& m_stateFlag;
    int32_t& m_heldAsleepLevel;
    bool& m_keepOnHorizon;
    bool& m_justDropped;
};
