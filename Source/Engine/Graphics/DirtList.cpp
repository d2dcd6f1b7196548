#include "Graphics/DirtList.h"

#include <array>
#include <cstddef>
#include <utility>

#include "Graphics/XRegion.h"

namespace {

// Areas in 128 bits (xrect::AreaOf).
using Area = xrect::WideArea;
using xrect::AreaOf;

XRect Ordered(XRect r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// Pixels the box of a and b holds beyond a and b (common: their common part,
// or null).
Area Waste(const XRect& a, const XRect& b, const XRect& common)
{
    XRect box = a;
    box.Union(b);
    return AreaOf(box) - (AreaOf(a) + AreaOf(b) - (xrect::AllZero(common) ? 0 : AreaOf(common)));
}

bool Inside(const XRect& inner, const XRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

void DirtList::Start(XRegion& region)
{
    m_Region = &region;
    m_Weighed = 0;
    m_Rects.clear();
    m_Pending.clear();
    m_Merging = region.GetN() > cCutLimit;
    if (m_Merging)
        return;
    // The region's rectangles are placed again like any others: one added
    // as it is (JustAppend) may overlap another.
    std::array<XRect, cCutLimit> held;
    const int n = region.GetN();
    for (int i = 0; i < n; ++i)
        held[size_t(i)] = region[i];
    region.SetNull();
    for (int i = 0; i < n; ++i)
        Add(held[size_t(i)]);
}

void DirtList::Add(const XRegion& region)
{
    for (int i = 0; i < region.GetN(); ++i)
        Add(region[i]);
}

void DirtList::Add(const XRect& rect)
{
    if (m_Region == nullptr)
        return;
    if (m_Merging) {
        m_Region->RealAppend(rect);
        return;
    }
    const XRect copy = Ordered(rect);
    if (copy.left >= copy.right || copy.top >= copy.bottom)
        return;
    m_Pending.clear();
    m_Pending.push_back(copy);
    while (!m_Pending.empty()) {
        if (m_Rects.size() + m_Pending.size() > size_t(cCutLimit) || m_Weighed > cWorkBudget) {
            Spill();
            return;
        }
        XRect piece = m_Pending.back();
        m_Pending.pop_back();
        if (Place(piece))
            m_Rects.push_back(piece);
    }
}

void DirtList::Finish()
{
    if (m_Region == nullptr)
        return;
    if (!m_Merging) {
        // A region too small for the list takes it through its merging,
        // which keeps it within its capacity.
        const bool fits = int(m_Rects.size()) <= m_Region->GetCapacity();
        for (const XRect& r : m_Rects) {
            if (fits)
                m_Region->JustAppend(r);
            else
                m_Region->RealAppend(r);
        }
    }
    m_Rects.clear();
    m_Pending.clear();
    m_Region = nullptr;
}

void DirtList::Spill()
{
    for (const XRect& r : m_Rects)
        m_Region->RealAppend(r);
    for (const XRect& r : m_Pending)
        m_Region->RealAppend(r);
    m_Rects.clear();
    m_Pending.clear();
    m_Merging = true;
}

// Weighs the piece against the list: true when it is to be appended (as it
// stands after its merges); false when the list holds it, or when it was cut
// and its parts wait in m_Pending. Every merge takes a rectangle out of the
// list, so one call makes at most as many passes as the list is long.
bool DirtList::Place(XRect& piece)
{
    for (;;) {
        bool merged = false;
        size_t apart = m_Rects.size();
        Area apartWaste = XRegion::cDefaultMergeThreshold;
        for (size_t i = 0; i < m_Rects.size(); ++i) {
            ++m_Weighed;
            const XRect r = m_Rects[i];
            XRect common;
            common.Intersect(piece, r);
            const Area waste = Waste(piece, r, common);
            if (xrect::AllZero(common)) {
                if (waste < apartWaste) {
                    apart = i;
                    apartWaste = waste;
                }
                continue;
            }
            if (Inside(piece, r))
                return false;
            if (Inside(r, piece) || waste < XRegion::cDefaultMergeThreshold) {
                piece.Union(r);
                m_Rects.erase(m_Rects.begin() + std::ptrdiff_t(i));
                merged = true;
                break;
            }
            // The rows above and below the common part, then the columns
            // beside it.
            if (piece.top < common.top)
                m_Pending.push_back(XRect(piece.left, piece.top, piece.right, common.top));
            if (common.bottom < piece.bottom)
                m_Pending.push_back(XRect(piece.left, common.bottom, piece.right, piece.bottom));
            if (piece.left < common.left)
                m_Pending.push_back(XRect(piece.left, common.top, common.left, common.bottom));
            if (common.right < piece.right)
                m_Pending.push_back(XRect(common.right, common.top, piece.right, common.bottom));
            return false;
        }
        if (merged)
            continue;
        if (apart == m_Rects.size())
            return true;
        // A cheap apart partner is taken in only when their box overlaps
        // nothing else held.
        XRect box = piece;
        box.Union(m_Rects[apart]);
        for (size_t i = 0; i < m_Rects.size(); ++i) {
            ++m_Weighed;
            XRect common;
            if (i != apart && !xrect::AllZero(common.Intersect(box, m_Rects[i])))
                return true;
        }
        piece = box;
        m_Rects.erase(m_Rects.begin() + std::ptrdiff_t(apart));
    }
}
