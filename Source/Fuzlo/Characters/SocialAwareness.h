#pragma once
// What a character keeps to notice the characters and objects around it:
// the margins it notices within, how long it waits before noticing the same
// sprite again, when it last noticed each sprite, and the sprite its
// attention is diverted to. A plain record held by value in the baby's and
// the pet's internal-state records; the baby's noticing step reads and
// writes it, the pet only resets and copies it.
//
// Distances are screen pixels, times frames of the shell's frame counter
// (14 to a second). The record is never saved.
//
// Copying re-aims the smart pointers at the source's sprites, so the record
// belongs only in containers that assign their elements (never in one that
// moves them as bytes).

#include <cstdint>

#include "Foundation/XTSmartPtr.h"

class ZuraSprite;

class SocialAwareness {
public:
    // Entries of the last-noticed table.
    static constexpr int cNoticedCount = 300;
    // The frame a sprite never noticed reads as: long ago.
    static constexpr int32_t cNeverNoticed = -1000;

    // One entry: a sprite by its session identifier (0: free) and the frame
    // it was last noticed at.
    struct Noticed {
        int16_t sessionID = 0;
        int32_t frame = 0;
    };

    SocialAwareness() { Init(); }
    SocialAwareness(const SocialAwareness& other) { *this = other; }
    // Copies the settings, the table and the report frame; each pointer
    // aims at the source's sprite (or empties with it).
    SocialAwareness& operator=(const SocialAwareness& other);
    ~SocialAwareness() = default;

    // Every member to its starting value, in member order (the interval
    // copied from the base once the base is set); the pointers emptied.
    SocialAwareness& Init();

    // The frame the sprite was last noticed at, cNeverNoticed when it never
    // was. The table is filled from the front: the scan stops at the first
    // free entry.
    int32_t LookUpFrameNoticed(int16_t sessionID) const;
    // Replaces the sprite's frame, or takes the first free entry; with every
    // entry used a new sprite is not recorded.
    void StoreFrameNoticed(int16_t sessionID, int32_t frame);

    int32_t m_characterMargin;    // other characters: the rectangle grown by this
    int32_t m_toyMargin;          // objects: the rectangle grown by this
    int32_t m_baseNoticeInterval; // frames before the same sprite is noticed again
    int32_t m_noticeInterval;     // the interval in force (redrawn per diversion)
    int32_t m_diversionDuration;  // frames the current diversion lasts
    Noticed m_noticed[cNoticedCount];
    int32_t m_lastUserHeldTick;   // when the held sprite was last reported
    XTSmartPtr<ZuraSprite*> m_lastUserHeldSprite; // the held sprite last reported
    XTSmartPtr<ZuraSprite*> m_divertedSprite;     // where the attention is diverted
    XTSmartPtr<ZuraSprite*> m_lookBeforeDiversion; // what it attended to before
};
