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
    // The object's draw rectangle changed: its entry follows.
    void Moved(ZuraSprite& zura);

    // Calls offer(ZuraSprite*) for every object that may overlap `r`
    // strictly (rectangles that only touch do not).
    template <class Offer>
    void ForEachNear(const XRect& r, Offer&& offer) const
    {
        for (ZuraSprite* zura : m_Others)
            offer(zura);
        // Entries whose left edge lies in (r.left - widest, r.right).
        const int64_t after = int64_t(r.left) - m_Widest;
        size_t lo = 0, hi = m_Entries.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (int64_t(m_Entries[mid].rect.left) <= after)
                lo = mid + 1;
            else
                hi = mid;
        }
        for (size_t i = lo; i < m_Entries.size() && m_Entries[i].rect.left < r.right; ++i) {
            const XRect& e = m_Entries[i].rect;
            if (e.right > r.left && e.top < r.bottom && e.bottom > r.top)
                offer(m_Entries[i].zura);
        }
    }

private:
    struct Entry {
        XRect rect;
        ZuraSprite* zura;
    };
    void Place(size_t slot, const Entry& entry);

    std::vector<Entry> m_Entries;  // by left edge
    std::vector<ZuraSprite*> m_Others;
    int64_t m_Widest = 0;          // no entry is wider (never less than 0)
    uint64_t m_BuiltFor = ~uint64_t{0};
    uint32_t m_Build = 0;
};
