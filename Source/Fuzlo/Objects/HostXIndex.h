#pragma once
// A host's contents by place, so that the objects that may overlap a
// rectangle are found without a walk of the whole room (the stack rectangle
// of room physics asks this for every object on every pass).
//
// The entries lie in bands of rows by the top edge of their levitate
// rectangles, each band ordered by left edge: a query walks, in each band
// its rectangle can reach, only the entries whose left edge lies in its
// window. In a crowded room most objects beside one lie above or below it,
// and the bands leave those out without reading them.
//
// An object whose levitate rectangle is its draw rectangle (the usual case:
// GetLevitateRect not overridden, GetDrawRect the stored one) is kept in
// the bands; every change of its draw rectangle reaches the index through
// the sprite's watcher, which moves its entry to its new place, so the
// bands always hold the live rectangles. Every other object (its own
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

#include <algorithm>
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
        FindNear(r, ordinalBelow, INT64_MIN, [&](ZuraSprite* zura) {
            offer(zura);
            return false;
        });
    }

    // As ForEachNear, offering only the objects whose levitate rectangle's
    // bottom edge may lie at `bottomFrom` or below, until offer(ZuraSprite*)
    // answers true; then true, else false.
    template <class Offer>
    bool FindNear(const XRect& r, int64_t ordinalBelow, int64_t bottomFrom, Offer&& offer) const
    {
        for (ZuraSprite* zura : m_Others) {
            if (offer(zura))
                return true;
        }
        if (m_Bands.empty())
            return false;
        // Entries whose top edge lies in (r.top - tallest, r.bottom) and
        // whose left edge lies in (r.left - widest, r.right); a bottom edge
        // at `bottomFrom` or below needs a top edge at `bottomFrom - tallest`
        // or below, which may leave out the first bands.
        const size_t firstBand = BandOf(std::max(int64_t(r.top), bottomFrom) - m_Tallest);
        const size_t lastBand = BandOf(int64_t(r.bottom));
        const int64_t after = int64_t(r.left) - m_Widest;
        const int64_t lowestBottom = std::max(int64_t(r.top) + 1, bottomFrom);
        for (size_t band = firstBand; band <= lastBand; ++band) {
            const std::vector<Entry>& entries = m_Bands[band];
            const Entry* lo = entries.data();
            const Entry* const end = lo + entries.size();
            size_t count = entries.size();
            while (count > 0) {
                const size_t half = count / 2;
                if (int64_t(lo[half].rect.left) <= after) {
                    lo += half + 1;
                    count -= half + 1;
                } else {
                    count = half;
                }
            }
            // The tests are combined without branches: in a crowd most
            // entries of the window fail one of them, in no order a branch
            // could learn.
            for (const Entry* e = lo; e != end && e->rect.left < r.right; ++e) {
                const bool hit = (e->rect.right > r.left) & (e->rect.top < r.bottom) &
                                 (int64_t(e->rect.bottom) >= lowestBottom) & (int64_t(e->ordinal) < ordinalBelow);
                if (hit && offer(e->zura))
                    return true;
            }
        }
        return false;
    }

private:
    struct Entry {
        XRect rect;
        int32_t ordinal;
        ZuraSprite* zura;
    };
    // Rows of a band: a query reaches its rectangle's height plus the
    // tallest entry's, about two or three bands for objects of this size.
    static constexpr int cBandShift = 5;
    // Bands kept beyond the tops at the last build, and the most bands
    // (a room whose objects lie farther apart shares the last one).
    static constexpr int64_t cSpareBands = 8;
    static constexpr int64_t cMostBands = 4096;

    // The band of a top edge; tops past the first or the last band fall in
    // it, so a query's clamped range still reaches them.
    size_t BandOf(int64_t top) const
    {
        const int64_t band = (top >> cBandShift) - m_FirstBand;
        return size_t(std::clamp<int64_t>(band, 0, int64_t(m_Bands.size()) - 1));
    }
    void Place(std::vector<Entry>& entries, size_t slot, const Entry& entry);
    // Puts the entry into its band at its place by left edge.
    void Insert(const Entry& entry);

    std::vector<std::vector<Entry>> m_Bands;  // each by left edge
    std::vector<ZuraSprite*> m_Others;
    int64_t m_FirstBand = 0;       // the top edge's band of m_Bands[0]
    int64_t m_Widest = 0;          // no entry is wider (never less than 0)
    int64_t m_Tallest = 0;         // nor taller
    uint64_t m_BuiltFor = ~uint64_t{0};
    uint32_t m_Build = 0;
};
