/*
 * Builds, copies and resets the pet's internal-state record. Construction fills the plain members
 * with zeros and then runs Init, which supplies the real starting values and can be called again
 * later as a reset. Both kinds of copying go through the assignment operator, which lists the
 * members one by one. A new member therefore needs a line in the constructor, in the assignment
 * and, if it is to be reset, in Init.
 */
#include "Characters/FuzloInternals.h"

#include "Characters/PetSprite.h"
#include "Foundation/FuzloMath.h"
#include "World/Oberon.h"

// The event slot gets its empty value here because Init leaves it alone.
FuzloInternals::FuzloInternals()
    : m_Event(-1, XTSmartPtr<ZuraSprite*>(g_EmptySprite), XTSmartPtr<ZuraSprite*>(g_EmptySprite))
{
    // Every member gets a value here; Init then gives the reset values.
    m_Reach = 0;
    m_02 = 0;
    m_IsBehindPetDoor = false;
    m_FigureSeed = 0;
    m_SavedSessionID = 0;
    m_LastScriptFrame = 0;
    m_07 = m_08 = m_09 = m_10 = m_11 = m_12 = 0;
    m_13 = m_14 = false;
    m_15 = m_16 = m_17 = m_18 = m_19 = 0;
    for (int32_t& value : m_20)
        value = 0;
    m_21 = m_22 = m_23 = m_24 = m_25 = m_26 = m_27 = m_28 = m_29 = m_30 = m_31 = 0;
    m_32 = m_IsNewborn = false;
    m_36 = 0;
    m_37 = m_38 = false;
    m_CallerCode48 = m_CallerCode49 = 0;
    m_DependentID = m_GuardianID = 0;
    m_HaulToX = m_HaulToY = 0;
    Init();
}

// The plain members have no value until the assignment runs, so one left out of operator= would
// stay indeterminate in the copy.
FuzloInternals::FuzloInternals(const FuzloInternals& other)
    : m_Event(other.m_Event), m_Created(other.m_Created), m_Awareness(other.m_Awareness)
{
    *this = other;
}

FuzloInternals& FuzloInternals::operator=(const FuzloInternals& other)
{
    if (this == &other)
        return *this;
    m_Reach = other.m_Reach;
    m_02 = other.m_02;
    m_IsBehindPetDoor = other.m_IsBehindPetDoor;
    m_FigureSeed = other.m_FigureSeed;
    m_SavedSessionID = other.m_SavedSessionID;
    m_LastScriptFrame = other.m_LastScriptFrame;
    m_07 = other.m_07;
    m_08 = other.m_08;
    m_09 = other.m_09;
    m_10 = other.m_10;
    m_11 = other.m_11;
    m_12 = other.m_12;
    m_13 = other.m_13;
    m_14 = other.m_14;
    m_15 = other.m_15;
    m_16 = other.m_16;
    m_17 = other.m_17;
    m_18 = other.m_18;
    m_19 = other.m_19;
    for (int i = 0; i < 10; ++i)
        m_20[i] = other.m_20[i];
    m_21 = other.m_21;
    m_22 = other.m_22;
    m_23 = other.m_23;
    m_24 = other.m_24;
    m_25 = other.m_25;
    m_26 = other.m_26;
    m_27 = other.m_27;
    m_28 = other.m_28;
    m_29 = other.m_29;
    m_30 = other.m_30;
    m_31 = other.m_31;
    m_32 = other.m_32;
    m_IsNewborn = other.m_IsNewborn;
    m_Event = other.m_Event;
    // A copy takes over the source's creation time instead of getting one of its own.
    m_Created = other.m_Created;
    m_36 = other.m_36;
    m_37 = other.m_37;
    m_38 = other.m_38;
    m_HoldingPet = other.m_HoldingPet;
    m_40 = other.m_40;
    m_41 = other.m_41;
    m_42 = other.m_42;
    m_43 = other.m_43;
    m_44 = other.m_44;
    m_Awareness = other.m_Awareness;
    // The list's assignment sizes it to the source's count, then copies
    // element by element.
    m_46 = other.m_46;
    m_47 = other.m_47;
    m_CallerCode48 = other.m_CallerCode48;
    m_CallerCode49 = other.m_CallerCode49;
    m_DependentID = other.m_DependentID;
    m_GuardianID = other.m_GuardianID;
    m_HaulToX = other.m_HaulToX;
    m_HaulToY = other.m_HaulToY;
    return *this;
}

// The members go in reverse order: lists, awareness, pointers, event slot.
FuzloInternals::~FuzloInternals() = default;

// Starts the record afresh but leaves the event slot, so sprites referred to there stay referred
// to after a reset. Returns the record itself so that calls can be chained.
FuzloInternals& FuzloInternals::Init()
{
    m_Reach = 130;
    m_02 = 70;
    m_IsBehindPetDoor = false;
    m_FigureSeed = 0;
    m_SavedSessionID = -1;
    m_LastScriptFrame = -1;
    m_07 = m_08 = m_09 = 0;
    m_10 = m_11 = -1;
    m_12 = 0;
    m_13 = m_14 = false;
    m_15 = m_16 = 0;
    m_17 = 70;
    m_18 = -1;
    m_19 = -1;
    for (int32_t& value : m_20)
        value = 0;
    m_21 = m_22 = m_23 = m_24 = m_25 = m_26 = m_27 = m_28 = m_29 = 0;
    m_30 = 42;
    m_31 = 0;
    m_32 = false;
    m_IsNewborn = false;
    m_36 = 0;
    m_37 = false;
    // Remainders 0 to 4 give true: a draw of 203 leaves 3 and sets the flag, 250 leaves 50 and
    // does not. Each Init takes a new draw, while copying keeps the source's result.
    m_38 = RandomDraw() % 100 < 5;
    m_HoldingPet = nullptr;
    m_40 = nullptr;
    m_41 = nullptr;
    m_42 = nullptr;
    m_43 = nullptr;
    m_44 = nullptr;
    m_Awareness.Init();
    m_46.RemoveAll();
    m_47.RemoveAll();
    m_CallerCode48 = cDefaultCode;
    m_CallerCode49 = cDefaultCode;
    // Here -1 stands for no pet, whereas the constructor's zeros are only placeholders until this
    // point.
    m_DependentID = -1;
    m_GuardianID = -1;
    m_HaulToX = 0;
    m_HaulToY = 0;
    return *this;
}
