#pragma once
// A character's emotions: at most 30, in priority order (the first is the
// current emotion), and a pair of moods. Behaviours add an emotion when
// something happens to the character, keep the unique id handed back, and
// delete the emotion by that id when the cause ends.
//
// The emotion slots are always exactly 30 tokens; stored emotions stand in
// slots 0, 1, 2 ... without gaps, their priorities never rising from one slot
// to the next; an empty slot has emotion id -1 and unique id -1. Tokens hold
// ring-linked smart pointers, so slots are only ever assigned, never moved as
// bytes.
//
// The manager's virtual operations follow a fixed slot order (InitEmotions
// to GetCurrentMood) because add-on modules call them; it has no virtual
// destructor and is final, so it is deleted through its own type only.
// Main thread only.

#include <cstdint>

#include "Characters/BehaviorTokens.h"
#include "Foundation/zqvector.h"

class CharacterSprite;

using EmotionPriority = int32_t;
// 1: the duration counts down at each update; any other kind lasts until
// deleted.
using EmotionDecayType = int32_t;

class EmotionToken : public InteractionToken {
public:
    static constexpr EmotionPriority cTopPriority = 100;
    static constexpr EmotionPriority cDefaultPriority = 50;
    static constexpr EmotionDecayType cCountDown = 1;

    EmotionToken() = default;
    EmotionToken(int emotion, XTSmartPtr<ZuraSprite*> subject, XTSmartPtr<ZuraSprite*> object,
        EmotionPriority priority, int strength, int duration, EmotionDecayType decay, bool onlyIfFirst)
        : InteractionToken(emotion, subject, object), m_Priority(priority), m_Strength(strength),
          m_Duration(duration), m_DecayType(decay), m_OnlyIfFirst(onlyIfFirst)
    {
    }
    // Copying copies every field, the unique id included.
    EmotionToken(const EmotionToken&) = default;
    EmotionToken& operator=(const EmotionToken&) = default;
    ~EmotionToken() override;

    // Everything but the unique id.
    bool operator==(const EmotionToken& other) const
    {
        return InteractionToken::operator==(other) && m_Priority == other.m_Priority &&
               m_Strength == other.m_Strength && m_Duration == other.m_Duration &&
               m_DecayType == other.m_DecayType && m_OnlyIfFirst == other.m_OnlyIfFirst;
    }
    // Empty again: emotion id -1, no sprites, the defaults, unique id -1.
    void Clear();
    bool IsEmpty() const { return m_Index == -1; }

    EmotionPriority m_Priority = cDefaultPriority;
    int32_t m_Strength = 0;                      // 0 to 100
    int32_t m_Duration = 0;                      // frames left (14 a second)
    EmotionDecayType m_DecayType = cCountDown;
    bool m_OnlyIfFirst = false;                  // may stand only at the top
    int32_t m_UniqueID = -1;                     // handed out when stored
};

// A mood level (the bands 20..100 and -100..-20 pick a face) and a kind.
class MoodToken {
public:
    MoodToken() = default;
    MoodToken(int32_t level, int32_t kind) : m_Level(level), m_Kind(kind) {}
    void Clear() { m_Level = m_Kind = 0; }
    bool operator==(const MoodToken&) const = default;

    int32_t m_Level = 0;
    int32_t m_Kind = 0;
};

class EmotionManager final {
public:
    static constexpr int cMaxEmotions = 30;
    // The base mood InitEmotions sets.
    static constexpr int32_t cBaseMoodLevel = 10;

    // 30 empty slots, no owner.
    EmotionManager();
    EmotionManager(const EmotionManager& other);
    EmotionManager& operator=(const EmotionManager& other);
    ~EmotionManager();

    // Resets the manager for the owner (not owned): moods, empty slots,
    // unique ids from 1 again; refreshes the watch window.
    virtual void InitEmotions(CharacterSprite* owner);
    // One step of decay and dispatch.
    virtual void UpdateEmotions();
    virtual void ClearEmotion(int slot);
    virtual void CopyEmotion(int from, int to);
    // The unique id of the stored or merged emotion, or -1 when refused.
    virtual int AddEmotion(const EmotionToken& token);
    virtual void DeleteEmotion(int slot);
    virtual void DeleteEmotionByID(int uniqueID);
    // Only for a strength of 0 to 100.
    virtual void SetEmotionStrengthByID(int strength, int uniqueID);
    virtual void DoEmotionsWatchWindow();
    virtual void DeleteAllEmotionsWithSprite(ZuraSprite* sprite);
    // A copy of slot 0.
    virtual EmotionToken GetCurrentEmotion();
    // The current mood while its level is not 0, else the base mood.
    virtual MoodToken GetCurrentMood();

    const EmotionToken& GetEmotion(int slot) const { return m_Emotions[slot]; }
    int GetEmotionCount() const;
    CharacterSprite* GetOwner() const { return m_Owner; }
    void SetCurrentMood(const MoodToken& mood) { m_CurrentMood = mood; }

private:
    MoodToken m_CurrentMood;
    MoodToken m_BaseMood;
    zqvector<EmotionToken> m_Emotions;
    CharacterSprite* m_Owner = nullptr;
    int32_t m_LastUniqueID = 0;
};
