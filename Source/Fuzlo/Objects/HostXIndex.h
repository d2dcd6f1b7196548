#pragma once
// A host's contents ordered by the left edge of their levitate rectangles,
// so that the objects that may overlap a rectangle are found without a walk
// of the whole room (the stack rectangle of room physics asks this for every
// object on every pass).
//
// An object whose levitate rectangle is its draw rectangle (the usual case:
// GetLevitateRect not overridden, GetDrawRect the stored one) is kept in
// the ordered list; every change of its draw rectangle reaches the index
// through the sprite's watcher, which moves its entry to its new place, so
// the list always holds the live rectangles. Every other object (its own
// levitate rectangle, marked for deletion, or held by another host) is
// offered on every query. When the host's contents change (an object added
// or removed) the index is neither asked nor told of moves until the host
// builds it anew, so no entry is used after its object is gone.
//
// A query offers a superset of the contents whose levitate rectangles
// overlap the rectangle, each object once; the caller tests each one as it
// would in a walk of the contents. Nothing a query offers depends on the
// contents' order, only on their set.
//
// Each entry also carries its object's z ordinal (the depth order of the
// frame), kept as the ordinal changes, so that a query can leave out the
// objects that are not behind the asking one without reading them: in a
// crowded room that is about half of those that overlap.

#include <cstdint>
#include <vector>

#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"

class Host;
class ZuraSprite;

class HostXIndex {
public:
    // The contents change count the index was built for.
    uint64_t GetBuiltFor() const { return m_BuiltFor; }
    // Takes in the host's contents afresh.
    void Build(Host& host, const zqvector<ZuraSprite*>& contents, uint64_t changeCount);
    // The object's draw rectangle or z ordinal changed: its entry follows.
    void Moved(ZuraSprite& zura);

    // No limit on the z ordinal for ForEachNear.
    static constexpr int64_t cAnyOrdinal = INT64_MAX;

    // Calls offer(ZuraSprite*) for every object that may overlap `r`
    // strictly (rectangles that only touch do not) and whose z ordinal may
    // be less than `ordinalBelow`. Objects outside the ordered list are
    // offered whatever their ordinal.
    template <class Offer>
    void ForEachNear(const XRect& r, int64_t ordinalBelow, Offer&& offer) const
    {
        for (ZuraSprite* zura : m_Others)
            offer(zura);
        // Entries whose left edge lies in (r.left - widest, r.right).
        const int64_t after = int64_t(r.left) - m_Widest;
        const Entry* lo = m_Entries.data();
        const Entry* const end = lo + m_Entries.size();
        size_t count = m_Entries.size();
        while (count > 0) {
            const size_t half = count / 2;
            if (int64_t(lo[half].rect.left) <= after) {
                lo += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        // The tests are combined without branches: in a crowd most entries
        // of the window fail one of them, in no order a branch could learn.
        for (const Entry* e = lo; e != end && e->rect.left < r.right; ++e) {
            const bool hit = (e->rect.right > r.left) & (e->rect.top < r.bottom) & (e->rect.bottom > r.top) &
                              (int64_t(e->ordinal) < ordinalBelow);
            if (hit)
                offer(e->zura);
        }
    }

private:
    struct Entry {
        XRect rect;
        int32_t ordinal;
        ZuraSprite* zura;
    };
    void Place(size_t slot, const Entry& entry);

    std::vector<Entry> m_Entries;  // by left edge
    std::vector<ZuraSprite*> m_Others;
    int64_t m_Widest = 0;          // no entry is wider (never less than 0)
    uint64_t m_BuiltFor = ~uint64_t{0};
    uint32_t m_Build = 0;
};
