#include "Characters/EventList.h"

#include <algorithm>
#include <limits>
#include <new>

#include "Characters/CharacterSprite.h"
#include "Foundation/FuzloNew.h"
#include "Foundation/XApex.h"
#include "World/Area.h"

EventToken::~EventToken() = default;

namespace {

// A block of `count` slots from the one allocator. The byte size is checked
// before it is formed: a count that cannot be allocated is the allocator's
// out-of-memory error.
EventToken* AllocateEventSlots(int32_t count)
{
    const size_t slots = static_cast<size_t>(std::max(count, 1));
    if (slots > std::numeric_limits<size_t>::max() / sizeof(EventToken))
        RaiseEngineErrorNumber(eErrOutOfMemory, -1);
    return static_cast<EventToken*>(FuzloNew(slots * sizeof(EventToken)));
}

} // namespace

EventList::EventList() : m_Events(AllocateEventSlots(0))
{
}

EventList::EventList(const EventList& other)
    : m_Events(AllocateEventSlots(other.m_Count)), m_Capacity(other.m_Count),
      m_ImmediateEvent(other.m_ImmediateEvent)
{
    for (; m_Count < other.m_Count; ++m_Count)
        new (&m_Events[m_Count]) EventToken(other.m_Events[m_Count]);
}

EventList& EventList::operator=(const EventList& other)
{
    if (this == &other)
        return *this;
    EventList copy(other);
    DestroyAll();
    FuzloDelete(m_Events);
    m_Events = copy.m_Events;
    m_Count = copy.m_Count;
    m_Capacity = copy.m_Capacity;
    m_ImmediateEvent = copy.m_ImmediateEvent;
    copy.m_Events = nullptr;
    copy.m_Count = 0;
    copy.m_Capacity = 0;
    return *this;
}

EventList::~EventList()
{
    DestroyAll();
    FuzloDelete(m_Events);
}

void EventList::DestroyAll()
{
    for (int32_t i = 0; i < m_Count; ++i)
        m_Events[i].~EventToken();
    m_Count = 0;
}

void EventList::Clear()
{
    DestroyAll();
    m_ImmediateEvent = false;
}

void EventList::Regrow(int32_t capacity)
{
    EventToken* block = AllocateEventSlots(capacity);
    // Each old token is copied into a fresh empty one, then destroyed: the
    // tokens' smart pointers are linked to the slot they live in.
    for (int32_t i = 0; i < m_Count; ++i)
        new (&block[i]) EventToken();
    for (int32_t i = 0; i < m_Count; ++i)
        block[i] = m_Events[i];
    for (int32_t i = 0; i < m_Count; ++i)
        m_Events[i].~EventToken();
    FuzloDelete(m_Events);
    m_Events = block;
    m_Capacity = capacity;
}

void EventList::PushEvent(CharacterSprite& owner, const EventToken& event)
{
    if (event.m_Index == eEvent_Destroyed) {
        m_ImmediateEvent = true;
        ZuraSprite* dying = event.m_Subject.Get();
        owner.HandleSpriteDestroyed(dying, dying != nullptr ? dying->GetSessionID() : int16_t(-1));
        return;
    }
    // Only a character standing in a room keeps its events.
    Host* host = owner.GetInHost();
    if (host == nullptr || host->GetHostArea() == nullptr)
        return;

    int32_t freeSlot = -1;
    for (int32_t i = 0; i < m_Count; ++i) {
        if (m_Events[i] == event)
            return;
        if (freeSlot < 0 && !m_Events[i].IsValid())
            freeSlot = i;
    }
    if (freeSlot >= 0) {
        m_Events[freeSlot] = event;
        return;
    }
    if (m_Count == m_Capacity) {
        if (m_Capacity > std::numeric_limits<int32_t>::max() / 2)
            RaiseEngineErrorNumber(eErrOutOfMemory, -1);
        Regrow(std::max({m_Count + 1, 2 * m_Capacity, int32_t{1}}));
    }
    new (&m_Events[m_Count]) EventToken();
    m_Events[m_Count] = event;
    ++m_Count;
}
