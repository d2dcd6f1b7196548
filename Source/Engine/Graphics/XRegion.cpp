#include "Graphics/XRegion.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Platform/WindowSystem/Display.h"

namespace {

constexpr int cRandomAttempts = 1000;

// Areas are worked out in 128 bits (xrect::AreaOf); the stored area
// saturates at the int range.
using Area = xrect::WideArea;
using xrect::AreaOf;

int StoredArea(const XRect& r)
{
    const Area a = AreaOf(r);
    if (a > INT_MAX)
        return INT_MAX;
    if (a < INT_MIN)
        return INT_MIN;
    return static_cast<int>(a);
}

// All four sides of `inner` lie within `outer`, edges included.
bool LiesInside(const XRect& inner, const XRect& outer)
{
    return inner.left >= outer.left && inner.left <= outer.right
        && inner.right >= outer.left && inner.right <= outer.right
        && inner.top >= outer.top && inner.top <= outer.bottom
        && inner.bottom >= outer.top && inner.bottom <= outer.bottom;
}

// Distance between two spans [lo1, hi1) and [lo2, hi2) on one axis: 0 when
// they overlap or touch.
int64_t Gap(int lo1, int hi1, int lo2, int hi2)
{
    return std::max<int64_t>({0, int64_t(lo2) - hi1, int64_t(lo1) - hi2});
}

// A floor under the pixels wasted by the bounding box of two rectangles that
// lie gx apart across and gy apart down: the box spans the gap across at
// least the taller one's height, and the gap down at least the wider one's
// width. Cheap beside the exact sum, and enough to pass over the partners
// too far away to be the cheapest.
Area LeastWaste(int64_t gx, int64_t gy, const XRect& a, const XRect& b)
{
    const int64_t h = std::max(int64_t(a.bottom) - a.top, int64_t(b.bottom) - b.top);
    const int64_t w = std::max(int64_t(a.right) - a.left, int64_t(b.right) - b.left);
    return Area(gx) * h + Area(gy) * w;
}

bool HalfOpenContains(const XRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The area of the whole screen: no merge that wastes this much is ever made.
Area ScreenArea()
{
    XRect screen;
    if (g_ShlGlobals != nullptr) {
        screen = g_ShlGlobals->m_displayRect;
    } else {
        const plat::DisplayInfo display = plat::GetDisplayInfo();
        screen = XRect(0, 0, display.width, display.height);
    }
    return AreaOf(screen);
}

// What a walk of the list found for the rectangle being added.
struct RegionWalk {
    int best = -1;          // the cheapest partner
    Area bestWaste = 0;     // its waste (the screen's area when none)
    bool overlapping = false;  // a partner overlaps the rectangle
    bool passedAtCap = false;  // a partner was passed over at the cap alone
    bool holder = false;    // a rectangle holds the one being added
};

// One walk of the list for the rectangle being added: removes the
// rectangles that lie inside it, stops at one that holds it, and weighs the
// rest as partners. Apart partners whose floor of waste reaches the cap are
// passed over (and counted).
RegionWalk WalkRegionPartners(zqvector<XRect>& rects, zqvector<int>& areas, const XRect& copy, Area screenArea, Area cap)
{
    RegionWalk walk;
    walk.bestWaste = screenArea;
    Area overlapWaste = screenArea;
    const Area a = AreaOf(copy);
    for (int i = 0; i < rects.GetSize();) {
        const XRect& r = rects[i];
        if (LiesInside(copy, r)) {
            walk.holder = true;
            return walk;
        }
        if (LiesInside(r, copy)) {
            rects.RemoveAt(i);
            areas.RemoveAt(i);
            // Candidates behind i move down with the list; those before
            // it keep their places.
            continue;
        }
        // Apart rectangles have no common part, so they never force a merge;
        // when the floor of their waste reaches the best one found, they
        // cannot become the cheapest partner either, and when it reaches the
        // cap they are passed over and counted. (Rectangles added by
        // JustAppend may have their corners swapped; they get the exact sum.)
        const int64_t gx = Gap(copy.left, copy.right, r.left, r.right);
        const int64_t gy = Gap(copy.top, copy.bottom, r.top, r.bottom);
        if ((gx | gy) != 0 && r.left <= r.right && r.top <= r.bottom) {
            const Area floor = LeastWaste(gx, gy, copy, r);
            if (floor >= walk.bestWaste) {
                ++i;
                continue;
            }
            if (floor >= cap) {
                walk.passedAtCap = true;
                ++i;
                continue;
            }
        }
        XRect u = copy;
        u.Union(r);
        XRect common;
        common.Intersect(copy, r);
        const Area waste = AreaOf(u) - (a + areas[i] - AreaOf(common));
        if (waste < walk.bestWaste) {
            walk.best = i;
            walk.bestWaste = waste;
        }
        // Tested on its own, so that an overlap always forces a merge even
        // when a cheaper partner elsewhere is the one chosen.
        if (waste < overlapWaste && !xrect::AllZero(common)) {
            walk.overlapping = true;
            overlapWaste = waste;
        }
        ++i;
    }
    return walk;
}

} // namespace

XRegion::XRegion() : XRegion(cDefaultCapacity, cDefaultMergeThreshold) {}

XRegion::XRegion(int capacity, int mergeThreshold)
    : m_Rects(capacity), m_Areas(capacity), m_MergeThreshold(mergeThreshold)
{
}

XRegion::XRegion(const XRegion& source)
    : m_Rects(source.m_Rects), m_Areas(source.m_Areas),
      m_MergeThreshold(source.m_MergeThreshold), m_Bounds(source.m_Bounds)
{
}

XRegion& XRegion::operator=(const XRegion& source)
{
    if (&source != this) {
        m_Rects = source.m_Rects;
        m_Areas = source.m_Areas;
        m_MergeThreshold = source.m_MergeThreshold;
        m_Bounds = source.m_Bounds;
    }
    return *this;
}

XRegion::~XRegion() = default;

void XRegion::SetNull()
{
    m_Rects.RemoveAll();
    m_Areas.RemoveAll();
    m_Bounds = XRect();
}

const XRegion& XRegion::Append(const XRegion& other)
{
    // Appending a region to itself walks a list that grows and shrinks under
    // the walk; every rectangle is already present, so nothing would change.
    if (&other == this)
        return other;
    for (int i = 0; i < other.GetN(); ++i)
        RealAppend(other[i]);
    return other;
}

void XRegion::GrowBounds(const XRect& rect)
{
    if (xrect::AllZero(rect))
        return;
    if (xrect::AllZero(m_Bounds))
        m_Bounds = rect;
    else
        m_Bounds.Union(rect);
}

const XRect& XRegion::JustAppend(const XRect& rect)
{
    m_Rects.Append(rect);
    m_Areas.Append(StoredArea(rect));
    GrowBounds(rect);
    return rect;
}

void XRegion::CopyRects(const XRegion& other)
{
    if (&other == this)
        return;
    SetNull();
    for (int i = 0; i < other.GetN(); ++i) {
        m_Rects.Append(other.m_Rects[i]);
        m_Areas.Append(other.m_Areas[i]);
    }
    m_Bounds = other.m_Bounds;
}

const XRect& XRegion::RealAppend(const XRect& rect)
{
    XRect copy = rect;
    if (copy.left > copy.right)
        std::swap(copy.left, copy.right);
    if (copy.top > copy.bottom)
        std::swap(copy.top, copy.bottom);
    if (copy.left >= copy.right || copy.top >= copy.bottom)
        return rect;

    // The screen does not change while one rectangle is added.
    const Area screenArea = ScreenArea();
    // Each merge replaces the copy with its union with the cheapest partner
    // and runs the walk again; the partner then lies inside the copy and is
    // removed, so every pass shortens the list and the loop ends.
    for (;;) {
        if (GetN() == 0) {
            m_Rects.Append(copy);
            m_Areas.Append(StoredArea(copy));
            GrowBounds(copy);
            return rect;
        }

        // While the list has room, a partner matters only when it wastes
        // less than the threshold, or when an overlap forces a merge with the
        // cheapest one whatever it wastes. So the first walk passes over the
        // partners whose floor reaches the threshold, and a second, full walk
        // is made only when an overlap is found and nothing under the
        // threshold was.
        const bool full = m_Rects.GetSize() >= m_Rects.GetCapacity();
        RegionWalk walk = WalkRegionPartners(m_Rects, m_Areas, copy, screenArea, full ? screenArea : Area(m_MergeThreshold));
        if (walk.holder)
            return rect;
        if (walk.passedAtCap && walk.overlapping && walk.bestWaste >= m_MergeThreshold)
            walk = WalkRegionPartners(m_Rects, m_Areas, copy, screenArea, screenArea);

        if (walk.best < 0
            || (walk.bestWaste >= m_MergeThreshold && !walk.overlapping
                && m_Rects.GetSize() < m_Rects.GetCapacity())) {
            JustAppend(copy);
            return rect;
        }
        // The partner is taken in as the rectangle it spans: one added by
        // JustAppend with swapped corners would otherwise stay outside the
        // union, never be removed, and be chosen again without end.
        XRect partner = m_Rects[walk.best];
        if (partner.left > partner.right)
            std::swap(partner.left, partner.right);
        if (partner.top > partner.bottom)
            std::swap(partner.top, partner.bottom);
        copy.Union(partner);
    }
}

const XPoint& XRegion::Offset(const XPoint& d)
{
    for (int i = 0; i < GetN(); ++i)
        m_Rects[i].Offset(d);
    m_Bounds.Offset(d);
    return d;
}

bool XRegion::Contains(const XPoint& point) const
{
    if (!HalfOpenContains(m_Bounds, point.x, point.y))
        return false;
    for (int i = 0; i < GetN(); ++i) {
        if (HalfOpenContains(m_Rects[i], point.x, point.y))
            return true;
    }
    return false;
}

bool XRegion::Contains(const XRect& rect) const
{
    const XRect& b = m_Bounds;
    if (rect.left < b.left || rect.left > b.right || rect.right < b.left || rect.right > b.right
        || rect.top < b.top || rect.top > b.bottom || rect.bottom < b.top
        || rect.bottom > b.bottom)
        return false;

    const Area target = AreaOf(rect);
    Area covered = 0;
    for (int i = 0; i < GetN(); ++i) {
        XRect common;
        common.Intersect(rect, m_Rects[i]);
        covered += AreaOf(common);
        if (covered >= target)
            return true;
    }
    return false;
}

XPoint& XRegion::get_random_point(XPoint& out) const
{
    for (int attempt = 0; attempt < cRandomAttempts; ++attempt) {
        out.x = rand2(m_Bounds.left, m_Bounds.right);
        out.y = rand2(m_Bounds.top, m_Bounds.bottom);
        if (Contains(out))
            return out;
    }
    out = XPoint(-1, -1);
    return out;
}

XPoint& XRegion::get_random_point_on_x(XPoint& out, int x) const
{
    if (x < m_Bounds.left || x > m_Bounds.right) {
        out = XPoint(-1, -1);
        return out;
    }
    out.x = x;
    for (int attempt = 0; attempt < cRandomAttempts; ++attempt) {
        out.y = rand2(m_Bounds.top, m_Bounds.bottom);
        if (Contains(out))
            return out;
    }
    out = XPoint(-1, -1);
    return out;
}

XPoint& XRegion::get_random_point_on_y(XPoint& out, int y) const
{
    if (y < m_Bounds.top || y > m_Bounds.bottom) {
        out = XPoint(-1, -1);
        return out;
    }
    out.y = y;
    for (int attempt = 0; attempt < cRandomAttempts; ++attempt) {
        out.x = rand2(m_Bounds.left, m_Bounds.right);
        if (Contains(out))
            return out;
    }
    out = XPoint(-1, -1);
    return out;
}
