#pragma once
// A character's noticing record: how far around itself it notices others,
// how long before it notices the same sprite again, when it last noticed
// each sprite, and the sprite its attention is diverted to. Stand-in of the
// awareness record: its members, reset and copy, which the pet's internal
// record carries; the noticing itself arrives with the awareness.

#include <cstdint>

#include "Foundation/XTSmartPtr.h"

class ZuraSprite;

class SocialAwareness {
public:
    static constexpr int cNumNoticed = 300;

    struct Noticed {
        int32_t sessionID; // a 16-bit identifier in a 32-bit slot; 0 is free
        int32_t frame;
    };

    SocialAwareness() { Init(); }
    SocialAwareness(const SocialAwareness& other) { *this = other; }
    SocialAwareness& operator=(const SocialAwareness& other)
    {
        if (this == &other)
            return *this;
        m_CharacterMargin = other.m_CharacterMargin;
        m_ObjectMargin = other.m_ObjectMargin;
        m_BaseRenotice = other.m_BaseRenotice;
        m_Renotice = other.m_Renotice;
        m_DiversionLength = other.m_DiversionLength;
        for (int i = 0; i < cNumNoticed; ++i)
            m_LastNoticed[i] = other.m_LastNoticed[i];
        m_HeldReportFrame = other.m_HeldReportFrame;
        m_ReportedHeld = other.m_ReportedHeld;
        m_Diverted = other.m_Diverted;
        m_PreviousAttention = other.m_PreviousAttention;
        return *this;
    }
    ~SocialAwareness() = default;

    SocialAwareness& Init()
    {
        m_CharacterMargin = 300;
        m_ObjectMargin = 150;
        m_BaseRenotice = 70;
        m_Renotice = m_BaseRenotice;
        m_DiversionLength = 0;
        for (Noticed& entry : m_LastNoticed)
            entry = Noticed{0, 0};
        m_HeldReportFrame = 0;
        m_ReportedHeld = nullptr;
        m_Diverted = nullptr;
        m_PreviousAttention = nullptr;
        return *this;
    }

    int32_t m_CharacterMargin = 300;
    int32_t m_ObjectMargin = 150;
    int32_t m_BaseRenotice = 70;
    int32_t m_Renotice = 70;
    int32_t m_DiversionLength = 0;
    Noticed m_LastNoticed[cNumNoticed] = {};
    int32_t m_HeldReportFrame = 0;
    XTSmartPtr<ZuraSprite*> m_ReportedHeld;
    XTSmartPtr<ZuraSprite*> m_Diverted;
    XTSmartPtr<ZuraSprite*> m_PreviousAttention;
};
