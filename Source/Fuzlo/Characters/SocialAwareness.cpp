/*
 * Resets and copies a character's noticing record, and remembers in a fixed table the frame at
 * which each session identifier was last noticed. The table fills from the front, and an
 * identifier of 0 marks the first free slot, where both lookup and store stop searching.
 */
#include "Characters/SocialAwareness.h"

#include "Objects/ZuraSprite.h"

SocialAwareness& SocialAwareness::operator=(const SocialAwareness& other)
{
    m_characterMargin = other.m_characterMargin;
    m_toyMargin = other.m_toyMargin;
    m_baseNoticeInterval = other.m_baseNoticeInterval;
    m_noticeInterval = other.m_noticeInterval;
    m_diversionDuration = other.m_diversionDuration;
    for (int i = 0; i < cNoticedCount; ++i)
        m_noticed[i] = other.m_noticed[i];
    m_lastUserHeldTick = other.m_lastUserHeldTick;
    m_lastUserHeldSprite = other.m_lastUserHeldSprite.Get();
    m_divertedSprite = other.m_divertedSprite.Get();
    m_lookBeforeDiversion = other.m_lookBeforeDiversion.Get();
    return *this;
}

SocialAwareness& SocialAwareness::Init()
{
    m_characterMargin = 300;
    m_toyMargin = 150;
    m_baseNoticeInterval = 70;
    m_noticeInterval = m_baseNoticeInterval;
    m_diversionDuration = 0;
    for (Noticed& entry : m_noticed)
        entry = Noticed();
    m_lastUserHeldTick = 0;
    m_lastUserHeldSprite = nullptr;
    m_divertedSprite = nullptr;
    m_lookBeforeDiversion = nullptr;
    return *this;
}

int32_t SocialAwareness::LookUpFrameNoticed(int16_t sessionID) const
{
    // With identifiers 7, 9, 0 in the table, a search for 12 ends at the third slot. This holds
    // only while no gap is left between used entries.
    for (const Noticed& entry : m_noticed) {
        if (entry.sessionID == 0)
            break;
        if (entry.sessionID == sessionID)
            return entry.frame;
    }
    return cNeverNoticed;
}

void SocialAwareness::StoreFrameNoticed(int16_t sessionID, int32_t frame)
{
    for (Noticed& entry : m_noticed) {
        // A free slot is claimed here and then matches the test below, which writes its frame.
        // When the table is full, a new identifier is dropped silently.
        if (entry.sessionID == 0)
            entry.sessionID = sessionID;
        if (entry.sessionID == sessionID) {
            entry.frame = frame;
            return;
        }
    }
}
