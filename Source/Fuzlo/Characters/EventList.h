#pragma once
// A character's queue of world events. PushEventToAllChrz reaches every
// character's PushEvent; the characters that keep their events (the baby,
// the pets) wrap each into an EventToken and queue it here, and their next
// update handles the queue and empties it.

#include <cstdint>

#include "Characters/BehaviorTokens.h"
#include "Objects/ObjectTypes.h"

class CharacterSprite;

// One queued event: its value (the token's index) and the sprite it is
// about and the other party. A negative value is an empty, invalid token.
class EventToken : public InteractionToken {
public:
    EventToken() = default;
    EventToken(int name, XTSmartPtr<ZuraSprite*> first, XTSmartPtr<ZuraSprite*> second)
        : InteractionToken(name, first, second)
    {
    }
    EventToken(const EventToken&) = default;
    EventToken& operator=(const EventToken&) = default;
    ~EventToken() override;

    bool IsValid() const { return m_Index >= 0; }
    EventName GetEventName() const { return EventName(m_Index); }
};

class EventList {
public:
    // Empty: no token, a block of its own from the allocator.
    EventList();
    // The copy holds exactly the tokens of the original (its capacity is
    // the count) and its flag.
    EventList(const EventList& other);
    EventList& operator=(const EventList& other);
    ~EventList();

    // The index must be below GetCount().
    EventToken& operator[](int index) { return m_Events[index]; }
    const EventToken& operator[](int index) const { return m_Events[index]; }

    // Destroys every token; count and flag back to zero, the block kept.
    void Clear();

    // Event 11 (a sprite destroyed) sets the immediate flag and reaches the
    // owner's HandleSpriteDestroyed at once; it is never queued. Any other
    // event is queued only while the owner lies directly in an area, and
    // only once: an equal token already queued takes it. The first invalid
    // slot is reused before the queue grows.
    void PushEvent(CharacterSprite& owner, const EventToken& event);

    int32_t GetCount() const { return m_Count; }
    int32_t GetCapacity() const { return m_Capacity; }
    bool GetImmediateEvent() const { return m_ImmediateEvent; }

private:
    // Moves the tokens into a block of `capacity` slots (at least the
    // count), freeing the old one.
    void Regrow(int32_t capacity);
    void DestroyAll();

    EventToken* m_Events = nullptr; // block of m_Capacity slots, m_Count constructed
    int32_t m_Count = 0;
    int32_t m_Capacity = 0;
    bool m_ImmediateEvent = false;
};
