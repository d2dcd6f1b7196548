#pragma once
// The baby's internal-state record, held by value in every baby
// (BabySprite::m_internals). Plain values that several parts of the baby
// and its behaviours share; members without a name of their own are read
// and written by the behaviour states by place.
//
// The constructor stamps the ledge event (no event, the empty sprite on
// both sides) and its wall-clock time, then runs Init; Init sets every other
// member to its start value and draws one die (the rare flag), so the order
// of draws of a new baby includes it. Copies re-point every link at the same
// sprite (the copy joins that sprite's ring) and copy both lists element by
// element.

#include <cstdint>
#include <ctime>

#include "Characters/BehaviorTypes.h"
#include "Characters/EventList.h"
#include "Characters/SocialAwareness.h"
#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"

class BabySprite;
class ZuraSprite;

class BabyInternals {
public:
    static constexpr int32_t cBodyWidth = 130;
    static constexpr int32_t cBodyHeight = 70;
    static constexpr int32_t cBiorhythmPassCountdown = 70;
    static constexpr int32_t cRareFlagPercent = 5;
    static constexpr int cNumStateCounters = 10;

    BabyInternals();
    BabyInternals(const BabyInternals& other);
    BabyInternals& operator=(const BabyInternals& other);
    ~BabyInternals();

    // Every member but the ledge event and its time to its start value.
    BabyInternals& Init();

    int32_t m_bodyWidth;
    int32_t m_bodyHeight;
    bool m_behindPetDoor;
    uint32_t m_figureSeed;
    int16_t m_realSessionID;
    int32_t m_lastScriptPopTick;
    int32_t m_framesAlive;
    int32_t m_locomotionState;
    int32_t m_spareValue;
    int32_t m_spareIndex1;
    int32_t m_spareIndex2;
    bool m_hiccuping;
    int32_t m_ageFrameCount;
    int32_t m_biorhythmPassCountdown;
    int32_t m_lastAge;
    int32_t m_lastFatness;
    int32_t m_dirtyDiaperFrames;
    int32_t m_hungryFrames;
    int32_t m_unheldFrames;
    int32_t m_stateCounters[cNumStateCounters];
    int32_t m_maltoscriptValue;
    int32_t m_maltoscriptScript;
    int32_t m_maltoscriptLayer;
    int32_t m_stateMark;
    int32_t m_stateValueA;
    int32_t m_stateValueB;
    int32_t m_stateValue42;
    int32_t m_stateValueC;
    bool m_eventMark;
    EventToken m_ledgeEvent;
    time_t m_ledgeEventTime;
    int32_t m_distantEventThrottle;
    bool m_stateSwitch;
    bool m_rareFlag; // true with cRareFlagPercent chance, drawn by Init
    XTSmartPtr<BabySprite*> m_babyLink1;
    XTSmartPtr<BabySprite*> m_babyLink2;
    XTSmartPtr<ZuraSprite*> m_spriteLink1;
    XTSmartPtr<ZuraSprite*> m_spriteLink2;
    XTSmartPtr<ZuraSprite*> m_spriteLink3;
    XTSmartPtr<ZuraSprite*> m_spriteLink4;
    // What the baby noticed and when, and where its attention is diverted.
    SocialAwareness m_socialAwareness;
    zqvector_safe<XTSmartPtr<ZuraSprite*>> m_spriteList;
    zqvector_safe<XTSmartPtr<ZuraSprite*>> m_pointList;
    // The behaviour library of the baby's goals and plans: the built-in tag
    // as a number.
    uint32_t m_goalLibraryTag;
    uint32_t m_planLibraryTag;
    int16_t m_dependentID; // -1 none
    int16_t m_guardianID;  // -1 none
    XTPoint<int> m_haulToPoint;
    int32_t m_stateScratch;
};
