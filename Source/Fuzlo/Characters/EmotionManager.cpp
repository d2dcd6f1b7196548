/*
 * Keeps a character's emotions as a priority-ordered list packed into the front slots and passes
 * them to the owner. AddEmotion merges a token into a matching emotion or inserts it by priority,
 * and UpdateEmotions counts durations down, deletes what has run out and dispatches the rest.
 * Deletion closes the gap it makes, because the scans for stored emotions stop at the first empty
 * slot. Callers hold on to an emotion by its unique id, since its slot changes as others come and
 * go.
 */
#include "Characters/EmotionManager.h"

#include "Characters/CharacterSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Shell/DiagnosticWindows.h"
#include "Sound/CDxSound.h"
#include "World/Oberon.h"

namespace {

// A name for "%s": an owner without a name for an emotion answers null.
const char* EmotionNameText(const char* name)
{
    return name != nullptr ? name : "";
}

// A stored sprite's name; a destroyed one (an empty pointer) is written as
// the empty sprite.
const char* EmotionSpriteName(const ZuraSprite* sprite)
{
    if (sprite == nullptr)
        sprite = g_EmptySprite;
    // The empty sprite may itself be null, so the pointer is tested again after the substitution.
    return sprite != nullptr ? EmotionNameText(sprite->GetSName()) : "";
}

} // namespace

EmotionToken::~EmotionToken() = default;

void EmotionToken::Clear()
{
    InteractionToken::Initialize();
    m_Priority = cDefaultPriority;
    m_Strength = 0;
    m_Duration = 0;
    m_DecayType = cCountDown;
    m_OnlyIfFirst = false;
    m_UniqueID = -1;
}

EmotionManager::EmotionManager()
{
    m_Emotions.SetSize(cMaxEmotions);
}

EmotionManager::EmotionManager(const EmotionManager& other)
    : m_CurrentMood(other.m_CurrentMood), m_BaseMood(other.m_BaseMood), m_Owner(other.m_Owner),
      m_LastUniqueID(other.m_LastUniqueID)
{
    m_Emotions.SetSize(cMaxEmotions);
    for (int i = 0; i < cMaxEmotions; ++i)
        m_Emotions[i] = other.m_Emotions[i];
}

EmotionManager& EmotionManager::operator=(const EmotionManager& other)
{
    if (&other == this)
        return *this;
    m_CurrentMood = other.m_CurrentMood;
    m_BaseMood = other.m_BaseMood;
    for (int i = 0; i < cMaxEmotions; ++i)
        m_Emotions[i] = other.m_Emotions[i];
    m_Owner = other.m_Owner;
    m_LastUniqueID = other.m_LastUniqueID;
    return *this;
}

EmotionManager::~EmotionManager() = default;

void EmotionManager::InitEmotions(CharacterSprite* owner)
{
    m_CurrentMood.Clear();
    m_BaseMood = MoodToken(cBaseMoodLevel, 0);
    for (int i = 0; i < cMaxEmotions; ++i)
        m_Emotions[i] = EmotionToken();
    // The owner must be set before the refresh, which gets its window from the owner.
    m_Owner = owner;
    m_LastUniqueID = 0;
    DoEmotionsWatchWindow();
}

void EmotionManager::UpdateEmotions()
{
    for (int i = 0; i < cMaxEmotions && !m_Emotions[i].IsEmpty(); ++i) {
        EmotionToken& emotion = m_Emotions[i];
        if (emotion.m_DecayType == EmotionToken::cCountDown)
            --emotion.m_Duration;
        // The test covers all decay types, so an emotion that does not count down also needs a
        // duration of at least 1 to stay. A counting emotion added with 3 is dispatched at 2 and
        // at 1, then deleted at 0.
        if (emotion.m_Duration < 1)
            DeleteEmotion(i); // the emotion moving up is handled next update
        else if (m_Owner != nullptr)
            m_Owner->DispatchEmotions(emotion);
    }
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_frameTick % CharacterSprite::cFramesPerSecond == 0)
        DoEmotionsWatchWindow();
}

// Empties one slot without closing the gap or checking the range; DeleteEmotion uses it only on
// the last slot, after the shift.
void EmotionManager::ClearEmotion(int slot)
{
    m_Emotions[slot].Clear();
}

void EmotionManager::CopyEmotion(int from, int to)
{
    m_Emotions[to] = m_Emotions[from];
}

int EmotionManager::AddEmotion(const EmotionToken& token)
{
    // While a top-priority emotion is current, another is refused before the merge below, so even
    // an equal one cannot extend it.
    if (m_Emotions[0].m_Priority == EmotionToken::cTopPriority && !m_Emotions[0].IsEmpty() &&
        token.m_Priority == EmotionToken::cTopPriority)
        return -1;

    int stored = 0;
    for (; stored < cMaxEmotions && !m_Emotions[stored].IsEmpty(); ++stored) {
        EmotionToken& existing = m_Emotions[stored];
        if (static_cast<const InteractionToken&>(existing) == token && existing.m_Priority == token.m_Priority &&
            existing.m_DecayType == token.m_DecayType && existing.m_OnlyIfFirst == token.m_OnlyIfFirst) {
            // Duration and strength are raised separately and never lowered: 20 and 40 merged with
            // 10 and 60 give 20 and 60. The existing id is returned, so several callers may share
            // one emotion, and deleting it by id ends it for all of them.
            if (token.m_Duration > existing.m_Duration)
                existing.m_Duration = token.m_Duration;
            if (token.m_Strength > existing.m_Strength)
                existing.m_Strength = token.m_Strength;
            return existing.m_UniqueID;
        }
    }
    if (stored == cMaxEmotions) {
        CDxSound::dsprintf("## WARNING: Cannot add emotion %s, list is full!!",
            EmotionNameText(m_Owner != nullptr ? m_Owner->GetEmotionStringName(token.m_Index) : nullptr));
        return -1;
    }

    int at = 0;
    // Equal priorities do not stop the insertion, so the newest stands first among its equals: a
    // 50 added to 80, 50, 50 lands in slot 1. The full-list check above guarantees an empty slot
    // to end the loop.
    while (!m_Emotions[at].IsEmpty() && m_Emotions[at].m_Priority > token.m_Priority)
        ++at;
    if (token.m_OnlyIfFirst && at != 0)
        return -1;
    // A current emotion that may stand only at the top is not shifted down when a newcomer takes
    // slot 0; it is overwritten, and its id then finds nothing.
    if (!(at == 0 && m_Emotions[0].m_OnlyIfFirst && !m_Emotions[0].IsEmpty())) {
        // Copying runs from the back so that each slot is read before it is overwritten; the last
        // slot is empty here, so nothing is lost.
        for (int k = cMaxEmotions - 1; k > at; --k)
            CopyEmotion(k - 1, k);
    }
    m_Emotions[at] = token;
    m_Emotions[at].m_UniqueID = ++m_LastUniqueID;
    DoEmotionsWatchWindow();
    return m_LastUniqueID;
}

void EmotionManager::DeleteEmotion(int slot)
{
    if (slot < 0 || slot >= cMaxEmotions)
        return;
    // The unique ids travel with the tokens, so ids held by callers still find their emotions
    // after the shift. The last slot has to be cleared afterwards, or a full list would keep its
    // final emotion twice.
    for (int k = slot; k < cMaxEmotions - 1; ++k)
        CopyEmotion(k + 1, k);
    ClearEmotion(cMaxEmotions - 1);
    DoEmotionsWatchWindow();
}

// An id of -1, as returned by a refused AddEmotion, matches the first empty slot at most; deleting
// that one leaves the stored emotions as they were.
void EmotionManager::DeleteEmotionByID(int uniqueID)
{
    for (int i = 0; i < cMaxEmotions; ++i) {
        if (m_Emotions[i].m_UniqueID == uniqueID) {
            DeleteEmotion(i);
            return;
        }
    }
}

void EmotionManager::SetEmotionStrengthByID(int strength, int uniqueID)
{
    // A strength out of range is ignored, not clamped.
    if (strength < 0 || strength > 100)
        return;
    for (int i = 0; i < cMaxEmotions; ++i) {
        if (m_Emotions[i].m_UniqueID == uniqueID) {
            m_Emotions[i].m_Strength = strength;
            return;
        }
    }
}

void EmotionManager::DoEmotionsWatchWindow()
{
    WatchWindow* window = m_Owner != nullptr ? m_Owner->GetEmotionWatchWindow() : nullptr;
    if (window == nullptr)
        return;
    window->SetLine(0, "EMOTIONS of %s (%d)", EmotionNameText(m_Owner->GetSName()), m_Owner->GetSessionID());
    for (int i = 0; i < cMaxEmotions; ++i) {
        const EmotionToken& emotion = m_Emotions[i];
        if (emotion.IsEmpty()) {
            // Pads to 41 blanks so that the line of a vanished emotion is overwritten.
            window->SetLine(i + 1, "%41s", "");
            continue;
        }
        const char* name = EmotionNameText(m_Owner->GetEmotionStringName(emotion.m_Index));
        const ZuraSprite* object = emotion.m_Object.Get();
        // Only the empty sprite as object gives the short line; a null object takes the long one
        // and is written with the empty sprite's name.
        if (object != nullptr && object == g_EmptySprite)
            window->SetLine(i + 1, "%d (%d): %s of %d of %s", i, emotion.m_UniqueID, name, emotion.m_Duration,
                EmotionSpriteName(emotion.m_Subject.Get()));
        else
            window->SetLine(i + 1, "%d (%d): %s of %d of %s with %s", i, emotion.m_UniqueID, name,
                emotion.m_Duration, EmotionSpriteName(emotion.m_Subject.Get()), EmotionSpriteName(object));
    }
}

void EmotionManager::DeleteAllEmotionsWithSprite(ZuraSprite* sprite)
{
    int i = 0;
    while (i < cMaxEmotions && !m_Emotions[i].IsEmpty()) {
        if (m_Emotions[i].m_Subject.Get() == sprite || m_Emotions[i].m_Object.Get() == sprite) {
            DeleteEmotion(i);
            // The next emotion has moved into this slot, so going on to the following one would
            // miss it. Each restart follows a deletion, so the loop ends.
            i = 0;
        } else {
            ++i;
        }
    }
}

EmotionToken EmotionManager::GetCurrentEmotion()
{
    return m_Emotions[0];
}

MoodToken EmotionManager::GetCurrentMood()
{
    return m_CurrentMood.m_Level != 0 ? m_CurrentMood : m_BaseMood;
}

int EmotionManager::GetEmotionCount() const
{
    int count = 0;
    while (count < cMaxEmotions && !m_Emotions[count].IsEmpty())
        ++count;
    return count;
}
