#pragma once
// The dirt of a frame gathered into a region as rectangles that do not
// overlap and take in no pixel that nothing changed.
//
// XRegion::RealAppend merges any two overlapping rectangles into their box:
// figures that stand near each other, or one near the banner strip, become
// one box up to several times their size, all of which the stage refills,
// redraws and copies to the screen. While the list is short, a DirtList
// merges an overlapping rectangle only when the box wastes fewer pixels than
// the region's merge threshold (or one holds the other), and otherwise cuts
// the new rectangle around the one already held, into up to four pieces. An
// apart rectangle is merged under the same rule when the box overlaps
// nothing else held.
//
// Each placement weighs the new piece against every rectangle held, so the
// work grows with the list. Past cCutLimit rectangles (held and waiting to be
// placed), or past cWorkBudget weighings in one gathering, everything goes to
// the region, which takes the rest through RealAppend as before: a frame of
// very many rectangles costs no more than the region's own merging plus that
// budget.

#include <cstdint>
#include <vector>

#include "Foundation/XTRect.h"

class XRegion;

class DirtList {
public:
    static constexpr int cCutLimit = 24;
    static constexpr int64_t cWorkBudget = 16384;

    // Starts gathering into the region, from the rectangles it holds now.
    void Start(XRegion& region);
    void Add(const XRect& rect);
    // Adds each rectangle of the region, in list order.
    void Add(const XRegion& region);
    // Leaves the gathered rectangles in the region.
    void Finish();

    // ---- inspection ----

    // The gathering has handed everything to the region's merging.
    bool GetMerging() const { return m_Merging; }
    // Pairs of rectangles weighed since Start.
    int64_t GetWeighed() const { return m_Weighed; }

private:
    bool Place(XRect& piece);
    // Hands what the list holds and what waits to the region.
    void Spill();

    XRegion* m_Region = nullptr;
    bool m_Merging = false;
    int64_t m_Weighed = 0;
    std::vector<XRect> m_Rects;
    std::vector<XRect> m_Pending;
};
