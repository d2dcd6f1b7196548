#pragma once
// The pet's internal-state record: its working numbers and flags, an event
// slot, its creation time, six sprite pointers, its noticing record, two
// sprite lists and the session identifiers tying a mother and her young.
// A plain record of 53 members in a fixed order (m_NN is member NN); the
// members the pet gives a meaning carry names. Init gives every member its
// reset value except the event slot (34) and the creation time (35).

#include <cstdint>

#include "Characters/EventList.h"
#include "Characters/SocialAwareness.h"
#include "Foundation/XTimestamp.h"
#include "Foundation/XTSmartPtr.h"
#include "Foundation/zqvector.h"

class PetSprite;
class ZuraSprite;

class FuzloInternals {
public:
    // "DEF ": the D in the high byte, the blank in the low one.
    static constexpr uint32_t cDefaultCode = 0x44454620u;

    // The empty event (-1, the empty sprite as both sprites), the time now,
    // empty pointers and lists, then Init.
    FuzloInternals();
    // Member by member in order; the pointers aim at the same sprites and
    // each list is sized to the source's count first.
    FuzloInternals(const FuzloInternals& other);
    FuzloInternals& operator=(const FuzloInternals& other);
    ~FuzloInternals();

    // The reset values in member order; member 38 is true 5 times in 100
    // (project generator). Keeps members 34 and 35 and the lists' blocks.
    FuzloInternals& Init();

    int32_t m_Reach;          // 1: the pet's reach in pixels
    int32_t m_02;             // 2
    bool m_IsBehindPetDoor;   // 3
    int32_t m_FigureSeed;     // 4: the figure's seed when not adopted
    int16_t m_SavedSessionID; // 5: used in the screen saver
    int32_t m_LastScriptFrame; // 6: frame of the last script step
    int32_t m_07;
    int32_t m_08;
    int32_t m_09;
    int32_t m_10;
    int32_t m_11;
    int32_t m_12;
    bool m_13;
    bool m_14;
    int32_t m_15;
    int32_t m_16;
    int32_t m_17;
    int32_t m_18; // -1 again when the biorhythms are loaded
    int32_t m_19;
    int32_t m_20[10];
    int32_t m_21;
    int32_t m_22;
    int32_t m_23;
    int32_t m_24;
    int32_t m_25;
    int32_t m_26;
    int32_t m_27;
    int32_t m_28;
    int32_t m_29;
    int32_t m_30;
    int32_t m_31;
    bool m_32;
    bool m_IsNewborn; // 33
    EventToken m_Event; // 34
    XTimestamp m_Created; // 35
    int32_t m_36;
    bool m_37;
    bool m_38;
    XTSmartPtr<PetSprite*> m_HoldingPet; // 39: while set, the pet stays held
    XTSmartPtr<PetSprite*> m_40;
    XTSmartPtr<ZuraSprite*> m_41;
    XTSmartPtr<ZuraSprite*> m_42;
    XTSmartPtr<ZuraSprite*> m_43;
    XTSmartPtr<ZuraSprite*> m_44;
    SocialAwareness m_Awareness; // 45
    zqvector_safe<XTSmartPtr<ZuraSprite*>> m_46;
    zqvector_safe<XTSmartPtr<ZuraSprite*>> m_47;
    uint32_t m_CallerCode48;
    uint32_t m_CallerCode49;
    int16_t m_DependentID; // 50: the dependent young one, -1 for none
    int16_t m_GuardianID;  // 51: the guardian (mother), -1 for none
    int32_t m_HaulToX;     // 52
    int32_t m_HaulToY;     // 53
};
