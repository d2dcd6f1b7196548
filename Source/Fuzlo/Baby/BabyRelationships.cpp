// The babies this one has met, kept in its record: one value (settled at the
// first meeting) and the time they last played together, found by the other
// baby's identifier (the first match wins). And how the baby relates to any
// sprite.
#include <cstdint>

#include "Baby/BabySprite.h"
#include "Characters/Personality.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"

namespace {

// Walks the list from the front and answers null both for a missing record and for a baby not met,
// so callers need a single test. The pointer leads into the record's own list: use it before
// anything is added there.
FuzloInfo::LinkRecord* FindBabyRelationship(FuzloInfo* record, const ZuraSprite& other)
{
    if (record == nullptr)
        return nullptr;
    for (FuzloInfo::LinkRecord& entry : record->m_Relationships) {
        if (entry.m_other == other.GetInstanceID())
            return &entry;
    }
    return nullptr;
}

// The chance in percent that an unknown sprite looked up aloud makes the
// baby tell itself of it.
constexpr int cRelationshipUnfamiliarChance = 30;
constexpr int cRelationshipUnknownAttitude = 50;
// The favourite toy is the personality's favourite of this type.
constexpr auto cRelationshipToyType = static_cast<EType>(6);

} // namespace

// Answers -1 alike for a null sprite, a baby without a record and one never met, so a stored value
// of -1 could not be told from "not met".
int BabySprite::GetRelationshipValueToOtherBaby(ZuraSprite* other)
{
    const FuzloInfo::LinkRecord* entry =
        other != nullptr ? FindBabyRelationship(m_fuzloInfo.Get(), *other) : nullptr;
    return entry != nullptr ? entry->m_value : -1;
}

void BabySprite::SetRelationshipValueToOtherBaby(ZuraSprite* other, int value)
{
    FuzloInfo* record = m_fuzloInfo.Get();
    if (other == nullptr || record == nullptr)
        return;
    // A known baby's entry is changed in place and keeps its time; appending instead would leave
    // the new value hidden behind the older entry, since the first match wins.
    if (FuzloInfo::LinkRecord* entry = FindBabyRelationship(record, *other)) {
        entry->m_value = value;
        return;
    }
    // The time starts at 0, the same answer GetWhenLastInteractedWithOtherBaby gives for a baby
    // not in the list.
    record->m_Relationships.push_back({other->GetInstanceID(), 0, value});
}

// Two different "no" answers: -1 when there is no sprite to ask about, 0 when the baby has no
// entry.
XTimestamp BabySprite::GetWhenLastInteractedWithOtherBaby(ZuraSprite* other)
{
    if (other == nullptr)
        return XTimestamp(-1);
    const FuzloInfo::LinkRecord* entry = FindBabyRelationship(m_fuzloInfo.Get(), *other);
    return XTimestamp(entry != nullptr ? static_cast<int32_t>(entry->m_time) : 0);
}

void BabySprite::SetWhenLastInteractedWithOtherBaby(ZuraSprite* other, XTimestamp time)
{
    if (other == nullptr)
        return;
    // Only an existing entry takes the time; none is made here, so SetRelationshipValueToOtherBaby
    // has to come first. The signed time is stored as unsigned and cast back on reading, so -1
    // comes back as -1.
    if (FuzloInfo::LinkRecord* entry = FindBabyRelationship(m_fuzloInfo.Get(), *other))
        entry->m_time = static_cast<uint32_t>(static_cast<int32_t>(time));
}

void BabySprite::GetSpriteRelationship(ZuraSprite* sprite, RelationshipType& out, bool quiet)
{
    const XTSmartPtr<ZuraSprite*> link(sprite);
    const bool screenSaver = g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
    const AffinityDescriptor neutral(eAffinity_Neutral, AffinityModifier(0));
    out.m_known = sprite != nullptr && m_personality != nullptr && m_personality->DoIKnowOfSprite(link);
    // In the screen saver even a known sprite gets the neutral answer below, though m_known stays
    // true.
    if (out.m_known && !screenSaver) {
        out.m_attitude = m_personality->GetAttitudeTowardsSprite(link);
        out.m_affinity = neutral;
        // Neutral is set again when the lookup fails, so nothing it may have written into the
        // result survives.
        if (IsThisAPet(sprite) && !m_personality->GetAffinity(sprite->GetInstanceID(), out.m_affinity))
            out.m_affinity = neutral;
        return;
    }
    out.m_attitude = cRelationshipUnknownAttitude;
    out.m_affinity = neutral;
    // A known sprite gets this far only in the screen saver, which the test excludes, so the event
    // concerns unknown sprites alone. The chance stands last: no draw is made for a quiet lookup,
    // a pet or a trainable treat.
    if (!quiet && sprite != nullptr && !IsThisAPet(sprite) && !IsThisATrainableTreat(sprite) && !screenSaver &&
        percentChance(cRelationshipUnfamiliarChance))
        PushEvent(eEvent_Relationship, sprite, g_EmptySprite);
}

void BabySprite::SetFreshBabyAffinity(BabySprite* other)
{
    if (other == nullptr || m_personality == nullptr)
        return;
    AffinityDescriptor affinity(eAffinity_Neutral, AffinityModifier(0));
    if (other != this) {
        const int d = rand2(1, 16);
        // A draw of 1 to 8 gives neutral, 9 to 13 positive and 14 or more negative. The baby
        // itself makes no draw and stays neutral.
        affinity.SetType(d < 9 ? eAffinity_Neutral : d < 14 ? eAffinity_Positive : eAffinity_Negative);
    }
    m_personality->LearnAboutSprite(XTSmartPtr<ZuraSprite*>(other));
    m_personality->SetAffinity(other->GetInstanceID(), affinity);
}

ZuraSprite* BabySprite::GetFavoriteAssociation()
{
    // The favourite counts only if it is also among the toys gathered below, compared by pointer;
    // otherwise the answer is null.
    ZuraSprite* favourite = m_personality != nullptr ? m_personality->GetFavoriteSprite(cRelationshipToyType) : nullptr;
    if (favourite == nullptr)
        return nullptr;
    zqvector<XTSmartPtr<ZuraSprite*>> toys;
    GetAllToys(true, nullptr, toys, true, false);
    for (int32_t i = 0; i < toys.GetSize(); ++i)
        if (toys[i].Get() == favourite)
            return favourite;
    return nullptr;
}
