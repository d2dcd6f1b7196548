/*
 * Keeps a sprite's rectangle and the dirt gathered on it since it was last clean. The setters that
 * move it place the rectangle first and then mark the sprite dirty, while SetClean turns the
 * current rectangle and dirt into the old ones. FixStage hands those old ones to the global stage
 * when a draw-dead sprite is revived.
 */
#include "Graphics/XSprite.h"

#include "Graphics/XStage.h"

XSprite::XSprite() = default;

XSprite::~XSprite() = default;

const XRect& XSprite::SetDrawRect(const XRect& rect)
{
    PlaceDrawRect(rect);
    SetDirty(true);
    return m_DrawRect;
}

XPoint XSprite::SetDrawPoint(const XPoint& point)
{
    PlaceDrawRect(XRect(m_DrawRect).Offset(point - CentreOf(m_DrawRect)));
    SetDirty(true);
    return point;
}

XPoint XSprite::SetHoldPoint(const XPoint& point)
{
    // Where the centre must go so that the hold point lands on `point`; both
    // asked through the virtual table so a derived hold point is honoured.
    const XPoint toCentre = GetDrawPoint() - GetHoldPoint();
    const XPoint target(point.x + toCentre.x, point.y + toCentre.y);
    PlaceDrawRect(XRect(m_DrawRect).Offset(target - CentreOf(m_DrawRect)));
    SetDirty(true);
    return point;
}

// Passing false still records the region and counts a mark; it never lowers m_Dirty.
const XRegion& XSprite::SetDirty(const XRegion& region, bool dirty)
{
    ++m_DirtMarks;
    if (dirty)
        m_Dirty = true;
    for (int i = 0; i < region.GetN(); ++i)
        m_DrawDirt.RealAppend(region[i]);
    return region;
}

const XRect& XSprite::SetDirty(const XRect& rect, bool dirty)
{
    ++m_DirtMarks;
    if (dirty)
        m_Dirty = true;
    // RealAppend orders swapped corners and ignores a rectangle without width or height.
    m_DrawDirt.RealAppend(rect);
    return rect;
}

bool XSprite::SetDirty(bool dirty)
{
    ++m_DirtMarks;
    if (dirty)
        m_Dirty = true;
    // Set even when dirty is false.
    m_BlitFull = true;
    return dirty;
}

void XSprite::SetClean()
{
    m_Dirty = false;
    m_BlitFull = false;
    m_OldRect = m_DrawRect;
    // Must be copied before m_DrawDirt is emptied below.
    m_OldDirt = m_DrawDirt;
    m_DrawDirt.SetNull();
}

// Strict, so sprites with equal bottoms are neither before nor behind each other; bottom 120 is
// before bottom 100.
bool XSprite::GetIsBefore(const XSprite* other) const
{
    return m_DrawRect.bottom > other->GetDrawRect().bottom;
}

bool XSprite::GetIsBehind(const XSprite* other) const
{
    return m_DrawRect.bottom < other->GetDrawRect().bottom;
}

bool XSprite::SetShouldIBeDeleted(bool shouldI)
{
    return m_ShouldIBeDeleted = shouldI;
}

void XSprite::DrawStacked(XDrawPort* port, EStackDraw pass)
{
    Draw(&m_DrawRect, &m_DrawRect, port, pass);
}

XSprite* XSprite::Clone(bool) const
{
    return nullptr;
}

bool XSprite::SetDrawDead(bool drawDead)
{
    if (drawDead == m_DrawDead)
        return drawDead;
    ++m_DirtMarks;
    m_Dirty = true;
    m_BlitFull = true;
    // Runs while m_DrawDead is still true, since FixStage passes that flag to the stage; assigning
    // first would pass false.
    if (!drawDead)
        FixStage();
    m_DrawDead = drawDead;
    return drawDead;
}

void XSprite::CloneCopy(const XSprite& other)
{
    m_DrawDead = other.m_DrawDead;
    m_Dirty = other.m_Dirty;
    // Counted up on this sprite's own tally, not copied.
    ++m_DirtMarks;
    m_DrawFull = other.m_DrawFull;
    m_BlitFull = other.m_BlitFull;
    m_CThrough = other.m_CThrough;
    m_OldRect = other.m_OldRect;
    m_DrawDirt = other.m_DrawDirt;
    m_OldDirt = other.m_OldDirt;
    m_ShouldIBeDeleted = other.m_ShouldIBeDeleted;
    PlaceDrawRect(other.m_DrawRect);
}

void XSprite::FixStage()
{
    if (g_Stage != nullptr) {
        g_Stage->SetDirty(m_OldRect, m_DrawDead);
        g_Stage->SetDirty(m_OldDirt, m_DrawDead);
    }
    // Emptied so that a second call does not hand over the same area again.
    m_OldRect = XRect();
    m_OldDirt.SetNull();
    m_DrawDirt.SetNull();
}
