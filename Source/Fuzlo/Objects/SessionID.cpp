/*
 * Hands out 16-bit identifiers by asking the world's index for a free one and then checking it
 * against the adopted-baby records. The index remembers what it last read from each sprite, and
 * derives from that a tally of users per identifier and a bitmap of those with a live user. Add,
 * Remove and Update pass their changes through Count, which keeps tally and bitmap in step.
 * Touched sprites wait until UsedByOther or NextFree calls Refresh.
 */
#include "Objects/SessionID.h"

#include <bit>

#include "Objects/ZuraSprite.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"

namespace {

int16_t NextID(int16_t id)
{
    return static_cast<int16_t>(static_cast<uint16_t>(id) + 1u);
}

} // namespace

int16_t GetNewSessionID(int16_t start)
{
    const zqvector_unsafe<LoadInfo>& adopted = FuzloInfo::s_AdoptedPetLoadInfo;
    // Each step can only raise the identifier, past one that is used; there
    // are fewer users than identifiers, so a free one exists and the steps
    // end.
    int16_t id = g_Oberon.GetSessionIDs().NextFree(start);
    for (int32_t i = 0; i < adopted.GetSize();) {
        if (adopted[i].itsClassID == id) {
            id = g_Oberon.GetSessionIDs().NextFree(NextID(id));
            // The new identifier may belong to a record already passed: with records 6 and 5 and
            // start 5, the second record moves it to 6, which the first one uses.
            i = 0;
        } else {
            ++i;
        }
    }
    return id;
}

int GetAdoptedRecordIndex(int16_t id)
{
    const zqvector_unsafe<LoadInfo>& adopted = FuzloInfo::s_AdoptedPetLoadInfo;
    for (int32_t i = 0; i < adopted.GetSize(); ++i) {
        if (adopted[i].itsClassID == id)
            return i;
    }
    return -1;
}

// ---- SessionIDIndex ----

void SessionIDIndex::Count(const Entry& entry, int step)
{
    Users& users = m_Users[entry.id];
    // A step of -1 becomes 0xFFFFFFFF, and the unsigned wraparound makes adding it a subtraction
    // of one.
    users.all += static_cast<uint32_t>(step);
    if (entry.live)
        users.live += static_cast<uint32_t>(step);
    // Identifier 130 is bit 2 of word 2.
    uint64_t& word = m_LiveBits[entry.id >> 6];
    const uint64_t bit = uint64_t{1} << (entry.id & 63);
    word = users.live != 0 ? word | bit : word & ~bit;
    if (users.all == 0)
        m_Users.erase(entry.id);
}

void SessionIDIndex::Add(const ZuraSprite& sprite)
{
    const Entry entry{static_cast<uint16_t>(sprite.GetSessionID()), !sprite.GetShouldIBeDeleted()};
    if (m_Entries.emplace(&sprite, entry).second)
        Count(entry, +1);
}

void SessionIDIndex::Remove(const ZuraSprite& sprite)
{
    const auto found = m_Entries.find(&sprite);
    if (found == m_Entries.end())
        return;
    // The stored entry is what was counted; the sprite's own identifier may have changed since.
    Count(found->second, -1);
    m_Entries.erase(found);
    m_Touched.erase(&sprite);
}

void SessionIDIndex::Update(const ZuraSprite& sprite)
{
    const auto found = m_Entries.find(&sprite);
    if (found == m_Entries.end())
        return;
    const Entry now{static_cast<uint16_t>(sprite.GetSessionID()), !sprite.GetShouldIBeDeleted()};
    if (now.id == found->second.id && now.live == found->second.live)
        return;
    Count(found->second, -1);
    found->second = now;
    Count(now, +1);
}

void SessionIDIndex::Touch(const ZuraSprite& sprite)
{
    if (m_Entries.contains(&sprite))
        m_Touched.insert(&sprite);
}

void SessionIDIndex::Clear()
{
    m_Entries.clear();
    m_Touched.clear();
    m_Users.clear();
    m_LiveBits.fill(0);
}

void SessionIDIndex::Refresh()
{
    if (m_Touched.empty())
        return;
    const std::unordered_set<const ZuraSprite*> touched = std::move(m_Touched);
    m_Touched.clear();
    for (const ZuraSprite* sprite : touched)
        Update(*sprite);
}

bool SessionIDIndex::UsedByOther(int16_t id, const ZuraSprite* self)
{
    Refresh();
    const auto users = m_Users.find(static_cast<uint16_t>(id));
    if (users == m_Users.end())
        return false;
    const auto own = self != nullptr ? m_Entries.find(self) : m_Entries.end();
    const bool selfUses = own != m_Entries.end() && own->second.id == static_cast<uint16_t>(id);
    // The sprite's own use is taken off, so a count of 1 that is its own means no other user.
    return users->second.all > (selfUses ? 1u : 0u);
}

int16_t SessionIDIndex::NextFree(int16_t start)
{
    Refresh();
    // A word at a time: the free bits from the identifier on.
    uint32_t id = static_cast<uint16_t>(start);
    for (uint32_t looked = 0; looked < 65536;) {
        const uint32_t bit = id & 63;
        // The inversion comes before the shift, so the zeros shifted in at the top never pass for
        // free identifiers. From 5, with 5 and 6 used and 7 free, two trailing zeros give 7.
        const uint64_t free = ~m_LiveBits[id >> 6] >> bit;
        if (free != 0)
            return static_cast<int16_t>(static_cast<uint16_t>(id + static_cast<uint32_t>(std::countr_zero(free))));
        // A start inside a word leaves its lower bits for last: from 5 the first step covers 59
        // identifiers, and after all 1024 words 65531 are covered, so the first word is read once
        // more from bit 0.
        looked += 64 - bit;
        id = (id + 64 - bit) & 0xFFFF;
    }
    // Every identifier is taken (more objects than identifiers): the start.
    return start;
}
