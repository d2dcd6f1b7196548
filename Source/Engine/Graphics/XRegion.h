#pragma once
// A set of pixels held as a short list of axis-parallel rectangles and their
// bounding box: the dirt of sprites and of the stage, and the regions of
// world areas.
//
// RealAppend keeps the list short and free of overlap: a rectangle that
// overlaps one already present, or whose cheapest merge would waste fewer
// pixels than the merge threshold (or finds the list full), is joined with
// that cheapest partner and added again. So the rectangles can be redrawn one
// by one without touching a pixel twice, and the area of the region is the
// sum of their areas.
//
// The bounds are the union of everything added since the last SetNull; they
// never shrink when rectangles merge or are removed. The null rectangle
// (0, 0, 0, 0) as bounds means "nothing added".

#include "Foundation/XTRect.h"
#include "Foundation/zqvector.h"

class XRegion {
public:
    static constexpr int cDefaultCapacity = 50;
    static constexpr int cDefaultMergeThreshold = 2000;

    XRegion();
    XRegion(int capacity, int mergeThreshold);
    // The copy's lists hold exactly the source's rectangles (their capacity
    // is the source's count).
    XRegion(const XRegion& source);
    XRegion& operator=(const XRegion& source);
    ~XRegion();

    // Empties both lists (keeping their capacity) and nulls the bounds.
    void SetNull();

    const XRect& Append(const XRect& rect) { return RealAppend(rect); }
    // RealAppend of each rectangle of the other region, in list order.
    const XRegion& Append(const XRegion& other);

    // Adds the rectangle with ordering of its corners and merging.
    const XRect& RealAppend(const XRect& rect);
    // Adds the rectangle as it is: no ordering, no test, no merge.
    const XRect& JustAppend(const XRect& rect);
    // Empties the region and takes the other's rectangles as they are, in
    // their order: its bounds become theirs. Unlike assignment it keeps
    // this region's capacity and merge threshold.
    void CopyRects(const XRegion& other);

    // Moves every rectangle and the bounds (null bounds included).
    const XPoint& Offset(const XPoint& d);

    // The point lies in the bounds and in one of the rectangles.
    bool Contains(const XPoint& point) const;
    // The rectangle is covered by the rectangles of the region.
    bool Contains(const XRect& rect) const;

    const XRect& GetBounds() const { return m_Bounds; }
    int GetN() const { return m_Rects.GetSize(); }
    // Rectangles the list holds before a full list forces merges.
    int GetCapacity() const { return m_Rects.GetCapacity(); }
    XRect& operator[](int i) { return m_Rects[i]; }
    const XRect& operator[](int i) const { return m_Rects[i]; }

    // A random point of the region (through rand2), or (-1, -1) when 1000
    // draws found none. The _on_x and _on_y forms fix one coordinate and
    // give (-1, -1) at once when it lies outside the bounds.
    XPoint& get_random_point(XPoint& out) const;
    XPoint& get_random_point_on_x(XPoint& out, int x) const;
    XPoint& get_random_point_on_y(XPoint& out, int y) const;

private:
    // Grows the bounds by a rectangle; the null rectangle leaves them alone.
    void GrowBounds(const XRect& rect);

    zqvector<XRect> m_Rects;
    zqvector<int> m_Areas;  // area of each rectangle, at the same index
    int m_MergeThreshold;
    XRect m_Bounds;
};
