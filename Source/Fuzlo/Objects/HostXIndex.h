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
//
// A search that offered nothing can be kept (HostXIndexMemo): the index
// keeps, for every band and for every column of 64 pixels of left edges
// (columns 4,096 pixels apart share a count), the time of the last change
// of an entry's rectangle there (where it was and where it went). The memo
// holds the question and the few entries whose rectangles passed its tests
// but whose z ordinals did not. Asked again while no rectangle of the bands
// and columns it walks has changed, the walk would meet the same entries:
// it is not walked when none of those few has come behind the asker since
// (the ordinals of a room change all frame long as objects in front of
// others pass them, their order only where something moved). An object at
// rest among objects at rest asks the same question every frame.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"

class Host;
class HostXIndex;
class ZuraSprite;

// A search of the bands that offered no entry, with its question and the
// entries that failed only on their z ordinals (HostXIndex).
struct HostXIndexMemo {
    static constexpr int cMostInFront = 6;
    const HostXIndex* index = nullptr;
    uint32_t build = 0;
    int32_t inFront = 0;
    uint64_t time = 0;
    XRect r;
    int64_t bottomFrom = 0;
    int64_t widest = 0;
    int64_t tallest = 0;
    ZuraSprite* front[cMostInFront] = {};
};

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
    // answers true; then true, else false. With a memo, a walk of the bands
    // that offered nothing is kept there, and the same question is not
    // walked again while nothing it walked changed (the objects outside the
    // bands are offered every time).
    template <class Offer>
    bool FindNear(const XRect& r, int64_t ordinalBelow, int64_t bottomFrom, Offer&& offer,
                  HostXIndexMemo* memo = nullptr) const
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
        if (memo != nullptr && Unchanged(*memo, r, ordinalBelow, bottomFrom, firstBand, lastBand, after))
            return false;
        bool offered = false;
        int32_t inFront = 0;
        ZuraSprite* front[HostXIndexMemo::cMostInFront];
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
                const bool hit =
                    (e->rect.right > r.left) & (e->rect.top < r.bottom) & (int64_t(e->rect.bottom) >= lowestBottom);
                if (hit) {
                    if (int64_t(e->ordinal) >= ordinalBelow) {
                        if (inFront < HostXIndexMemo::cMostInFront)
                            front[inFront] = e->zura;
                        ++inFront;
                        continue;
                    }
                    offered = true;
                    if (offer(e->zura))
                        return true;
                }
            }
        }
        if (memo != nullptr) {
            if (offered || inFront > HostXIndexMemo::cMostInFront) {
                memo->index = nullptr;
            } else {
                *memo = HostXIndexMemo{this, m_Build, inFront, m_Time, r, bottomFrom, m_Widest, m_Tallest};
                std::copy(front, front + inFront, memo->front);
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
    // Columns of left edges for the times of change: 64 of 64 pixels each.
    static constexpr int cColumnShift = 6;
    static constexpr int64_t cColumns = 64;

    // The band of a top edge; tops past the first or the last band fall in
    // it, so a query's clamped range still reaches them.
    size_t BandOf(int64_t top) const
    {
        const int64_t band = (top >> cBandShift) - m_FirstBand;
        return size_t(std::clamp<int64_t>(band, 0, int64_t(m_Bands.size()) - 1));
    }
    static size_t ColumnOf(int64_t left) { return size_t((left >> cColumnShift) & (cColumns - 1)); }
    // Notes a change of an entry in the band at the left edge.
    void Touch(size_t band, int64_t left) { m_Changed[band * cColumns + ColumnOf(left)] = ++m_Time; }
    // Whether the memo holds this question, no rectangle of the bands and
    // columns it walks changed since, and the entries it kept are still not
    // behind the asker.
    bool Unchanged(const HostXIndexMemo& memo, const XRect& r, int64_t ordinalBelow, int64_t bottomFrom,
                   size_t firstBand, size_t lastBand, int64_t after) const;
    void Place(std::vector<Entry>& entries, size_t slot, const Entry& entry);
    // Puts the entry into its band at its place by left edge.
    void Insert(const Entry& entry);

    std::vector<std::vector<Entry>> m_Bands;  // each by left edge
    std::vector<ZuraSprite*> m_Others;
    // For every band and column, the time of the last change there.
    std::vector<uint64_t> m_Changed;
    uint64_t m_Time = 0;           // counts the changes
    int64_t m_FirstBand = 0;       // the top edge's band of m_Bands[0]
    int64_t m_Widest = 0;          // no entry is wider (never less than 0)
    int64_t m_Tallest = 0;         // nor taller
    uint64_t m_BuiltFor = ~uint64_t{0};
    uint32_t m_Build = 0;
};
