#pragma once
// The feeding chair. STAND-IN until the toys are built: it carries the
// chair's item type and the two operations a character's seat search asks,
// with the occupant a test (or the baby's seating, later) sets, and the
// three places of its tray, each holding at most one item. A figure toy, so
// an add-on can give it its figure (addons/FeedingChair/).

#include "Foundation/XTRect.h"
#include "Foundation/XTSmartPtr.h"
#include "Objects/ToySprite3D.h"

class Sprite_Perchlet_X1 : public ToySprite3D {
public:
    // The chair's item type (adjective 2; PerchletMatch).
    static constexpr int cItemType = 30;

    Sprite_Perchlet_X1() { SetAdjValue(eAdjVoda, cItemType); }

    // A baby sits in the chair.
    virtual bool GetOccupied() { return m_occupant.Get() != nullptr; }
    // Where a seated baby is aligned: 50 pixels above the draw point.
    virtual XPoint GetSitAlignPoint()
    {
        const XPoint p = GetDrawPoint();
        return XPoint(p.x, p.y - 50);
    }

    void SetOccupant(ZuraSprite* baby) { m_occupant = baby; }

    // The tray places, first to third.
    XTSmartPtr<ZuraSprite*> m_first;
    XTSmartPtr<ZuraSprite*> m_second;
    XTSmartPtr<ZuraSprite*> m_third;

private:
    XTSmartPtr<ZuraSprite*> m_occupant;
};
