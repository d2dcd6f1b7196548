#pragma once
// Session identifiers: every object of the world carries a 16-bit number,
// unique among the world's objects and the records of the adopted babies, in
// the first field of its catalogue record.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "Foundation/NewSessionID.h"

class ZuraSprite;

// GetNewSessionID (Foundation/NewSessionID.h): the smallest identifier at
// or above `start` that no object of the world (but those marked for
// deletion) and no adopted-baby record uses; the arithmetic is 16-bit (after
// 32767 comes -32768). The world's identifiers are looked up in its
// SessionIDIndex, not by a pass over the world.

// The index of the adopted-baby record whose session identifier is `id`, or
// -1 when there is none.
int GetAdoptedRecordIndex(int16_t id);

// The identifiers the objects of the world list use, kept as objects join
// and leave the list and as their identifiers and deletion marks change, so
// that a free identifier is found in a few steps whatever the world holds
// (restoring a room of N objects would otherwise look at every object N
// times). An object's identifier changes through ZuraSprite (SetLoadInfo,
// SetSessionID, FixSessionID), which updates the index; a caller that takes
// the object's writable record (ZuraSprite::GetLoadInfo) may change it
// itself, so that object is read again at the next question. Its deletion
// mark is read when it joins and whenever ZuraSprite::SetShouldIBeDeleted
// sets it.
class SessionIDIndex {
public:
    SessionIDIndex() { m_LiveBits.fill(0); }

    void Add(const ZuraSprite& sprite);
    void Remove(const ZuraSprite& sprite);
    // Reads the object's identifier and mark again now.
    void Update(const ZuraSprite& sprite);
    // The object is read again before the next question.
    void Touch(const ZuraSprite& sprite);
    void Clear();

    // Whether an object of the list other than `self` (marked or not) uses
    // the identifier.
    bool UsedByOther(int16_t id, const ZuraSprite* self);
    // The smallest identifier at or above `start`, in 16-bit order, that no
    // object of the list not marked for deletion uses.
    int16_t NextFree(int16_t start);

private:
    struct Entry {
        uint16_t id = 0;
        bool live = false;
    };
    struct Users {
        uint32_t all = 0;
        uint32_t live = 0;
    };

    void Count(const Entry& entry, int step);
    void Refresh();

    std::unordered_map<const ZuraSprite*, Entry> m_Entries;
    std::unordered_set<const ZuraSprite*> m_Touched;
    std::unordered_map<uint16_t, Users> m_Users;
    // Bit i: identifier i has a user not marked for deletion.
    std::array<uint64_t, 65536 / 64> m_LiveBits;
};
