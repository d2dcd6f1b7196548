/*
 * Puts a baby's shared state record into its starting condition, both when it is built and
 * whenever Init is run again on a used one.
 */
#include "Baby/BabyInternals.h"

#include "Baby/BabySprite.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XTimestamp.h"
#include "World/Oberon.h"

BabyInternals::BabyInternals()
    : m_ledgeEvent(-1, g_EmptySprite, g_EmptySprite), m_ledgeEventTime(static_cast<int32_t>(XTimestamp()))
{
    // The plain members have no initialisers in the class, so they are indeterminate until this
    // call; a new member needs its own line in Init.
    Init();
}

BabyInternals::BabyInternals(const BabyInternals& other) = default;
BabyInternals& BabyInternals::operator=(const BabyInternals& other) = default;
BabyInternals::~BabyInternals() = default;

BabyInternals& BabyInternals::Init()
{
    m_bodyWidth = cBodyWidth;
    m_bodyHeight = cBodyHeight;
    m_behindPetDoor = false;
    m_figureSeed = 0;
    // In screen saver mode GetMyAdoptedPetIndex searches the adopted records for this ID instead
    // of GetSessionID.
    m_realSessionID = -1;
    m_lastScriptPopTick = -1;
    m_framesAlive = 0;
    m_locomotionState = 0;
    m_spareValue = 0;
    m_spareIndex1 = -1;
    m_spareIndex2 = -1;
    m_hiccuping = false;
    m_ageFrameCount = 0;
    m_biorhythmPassCountdown = cBiorhythmPassCountdown;
    m_lastAge = -1;
    m_lastFatness = -1;
    m_dirtyDiaperFrames = 0;
    m_hungryFrames = 0;
    m_unheldFrames = 0;
    // The loop variable must be a reference, or only copies would be zeroed.
    for (int32_t& counter : m_stateCounters)
        counter = 0;
    m_maltoscriptValue = 0;
    m_maltoscriptScript = -1;
    m_maltoscriptLayer = -1;
    m_stateMark = 0;
    m_stateValueA = 0;
    m_stateValueB = 0;
    m_stateValue42 = 42;
    m_stateValueC = 0;
    m_eventMark = false;
    m_distantEventThrottle = 0;
    m_stateSwitch = false;
    // With a threshold of 5, draws 0 to 4 set the flag and 5 to 99 clear it.
    m_rareFlag = rand2(0, 99) < cRareFlagPercent;
    m_babyLink1 = nullptr;
    m_babyLink2 = nullptr;
    m_spriteLink1 = nullptr;
    m_spriteLink2 = nullptr;
    m_spriteLink3 = nullptr;
    m_spriteLink4 = nullptr;
    m_socialAwareness.Init();
    // On a repeated Init the lists may still hold entries from earlier use.
    m_spriteList.RemoveAll();
    m_pointList.RemoveAll();
    m_goalLibraryTag = c_BuiltInCallerID;
    m_planLibraryTag = c_BuiltInCallerID;
    m_dependentID = -1;
    m_guardianID = -1;
    m_stateScratch = 0;
    return *this;
}
